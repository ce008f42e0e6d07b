// Book files written under a hidden temporary name and renamed into place when complete, so that a
// failed or killed run never leaves half a book under a real name.
#pragma once

#include <string>

namespace foliomake {

// Writes the book to exactly that path, replacing a file of that name; throws ConversionError.
void SaveBookAs(const std::string& bytes, const std::string& path);

// Writes the book into the folder as "<baseName>.epub", or as "<baseName>N.epub" with the first
// N from 0 whose name is free; never replaces a file. Returns the path; throws ConversionError.
std::string SaveBookInFolder(const std::string& bytes, const std::string& folder, const std::string& baseName);

}  // namespace foliomake
