// Reading a binary ("bplist00") property list.
#pragma once

#include <cstdint>

#include "plist/plist_value.h"

// Gives the value of object 0 of the size bytes at data, which begin with "bplist00".
PlistValue ParseBinaryPlist(const char* data, int64_t size);
