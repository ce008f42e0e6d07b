// The string objects of binary property lists, turned into the UTF-8 the codec holds.
#pragma once

#include <cstddef>
#include <string>

// One-byte strings: ASCII as it is, bytes above 0x7F read as Latin-1.
std::string Latin1ToUtf8(const unsigned char* bytes, size_t count);
// units big-endian UTF-16 code units, surrogate pairs joined. Throws runtime_error
// "Plist: UTF-16 string with an unpaired surrogate".
std::string Utf16ToUtf8(const unsigned char* bytes, size_t units);
