#pragma once

#include <string>

// Makes a relative computer path absolute against the current folder, in place.
// An empty path, an absolute one, and one the current folder cannot be had for stay unchanged.
void MakeFullPath(std::string& path);
