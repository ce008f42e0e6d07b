// Small input documents made by the tests: pictures, a PDF and a Word document.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A PNG of the given size in one colour.
void MakePng(const std::string& path, int width, int height);

// A picture in the format Qt writes under that name ("BMP", "TIFF", "JPEG").
void MakePicture(const std::string& path, const char* format);

// The bytes of a small picture in the format Qt writes under that name ("PNG", "JPEG", "BMP").
std::string PictureBytes(const char* format);

// Windows metafiles as Word and RTF documents hold them, known by their headers: an EMF drawing a
// triangle, and a WMF that draws nothing, as RTF holds it or, placeable, as .wmf files do.
std::string EmfBytes();
std::string WmfBytes(bool placeable);
// The line the converter prints, once a document, when it leaves such pictures out.
extern const char kMetafilesLeftOut[];

// A one-page PDF holding the text, written by QPdfWriter.
void MakePdf(const std::string& path, const std::string& text);

// A .docx whose word/document.xml holds one paragraph per text.
void MakeDocx(const std::string& path, const std::vector<std::string>& paragraphs);

// A .docx whose word/document.xml unpacks to entryBytes bytes of Word paragraphs, from a file a
// thousand times smaller. With honestSize the archive says how large the entry is; without, it
// claims a few bytes.
void MakeDocxBomb(const std::string& path, size_t entryBytes, bool honestSize);

// An ePub book as other programs write them: its package in OPS/, one page, and an NCX table of
// contents; version "2.0" (its page declaring XHTML 1.1) or "3.0" (with a navigation document too).
void MakeForeignEpub(const std::string& path, const std::string& version, const std::string& title);
