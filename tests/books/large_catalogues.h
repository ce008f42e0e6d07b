// Catalogues as large as the readers take, written a block at a time: a run's peak memory, as
// wait4 reports it, counts the test it was forked from, which must stay small.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// What every run keeps its peak memory within, in the kB that wait4 reports.
long RunMemoryBoundKb();

// count, or a quarter of it under AddressSanitizer: there the largest catalogues take ten times as
// long to read, and the memory a run takes is the sanitizer's more than its own.
size_t Largest(size_t count);

// An XML catalogue: open, then piece(0), piece(1) ... while the file stays within the readers'
// byte limit, at most `pieces` of them, then close. Through the element tree, a comment at its
// start keeps the plain reader off it.
struct XmlCatalogue {
    std::string open;  // after <plist version="1.0">
    std::function<std::string(size_t)> piece;
    size_t pieces;
    std::string close;  // before </plist>
};
// The number of pieces written.
size_t WriteXmlCatalogue(const std::string& path, const XmlCatalogue& catalogue, bool throughTree);

// The XML of a catalogue of `books` book entries laid out as bookferry writes one, so that it
// keeps its size when written back: book i is named "Book i" and lies at BookPath(i).
void WriteBooksCatalogue(const std::string& path, size_t books);
std::string BookPath(size_t book);

// A binary catalogue {"Books": [], "Notes": [text, text, ...]}, text named `count` times: one
// string object, so the file takes four bytes a value.
void WriteSharedTextCatalogue(const std::string& path, const std::string& text, size_t count);
