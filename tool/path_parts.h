// Pieces of "/"-separated paths, local and device alike.
#pragma once

#include <string>

// The folder of a path: "." for a bare name, "/" for one at the top.
std::string FileFolder(const std::string& path);

// The last path element.
std::string FileName(const std::string& path);

// The extension of the last path element, from its last "." on ("" when it has none).
std::string FileExtension(const std::string& path);

// The last path element without its extension.
std::string FileStem(const std::string& path);

// ASCII comparison without regard to case, as extensions are compared.
bool EqualsNoCase(const std::string& a, const std::string& b);
