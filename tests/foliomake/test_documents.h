// Small input documents made by the tests: pictures, a PDF and a Word document.
#pragma once

#include <string>
#include <vector>

// A PNG of the given size in one colour.
void MakePng(const std::string& path, int width, int height);

// A picture in the format Qt writes under that name ("BMP", "TIFF", "JPEG").
void MakePicture(const std::string& path, const char* format);

// A one-page PDF holding the text, written by QPdfWriter.
void MakePdf(const std::string& path, const std::string& text);

// A .docx whose word/document.xml holds one paragraph per text.
void MakeDocx(const std::string& path, const std::vector<std::string>& paragraphs);
