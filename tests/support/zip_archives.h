// Zip archives made and read by Python's zipfile, apart from the 7-Zip under test.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ZipEntry {
    // UnreadableFile: a file whose permission bits let no one read it once unpacked.
    enum Kind { File, Link, UnreadableFile } kind;
    std::string name;
    std::string data;  // a link's target
};

void MakeZip(const std::string& path, const std::vector<ZipEntry>& entries);

// Every entry's name with its bytes; folders end in "/" and hold "".
std::map<std::string, std::string> ReadZip(const std::string& path);

// How an archive lays out an entry: what an ePub reader looks at in its first entry.
struct ZipEntryLayout {
    std::string name;
    bool stored;       // not compressed
    int extraBytes;    // of the extra field in its local header
    long long offset;  // of its local header in the archive
};
// The entries in archive order.
std::vector<ZipEntryLayout> ReadZipLayout(const std::string& path);
