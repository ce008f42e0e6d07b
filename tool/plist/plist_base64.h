// Base64 text of XML <data> elements.
#pragma once

#include <string>

#include "plist/plist_value.h"

// Replaces text with the base64 form of data, with "\r\n" after every 72 characters.
void Base64Encode(std::string& text, const PlistData& data);
// Decodes a NUL-terminated text; bytes outside the alphabet are skipped, "=" ends the decoding,
// and a group cut short gives nothing. Never fails.
PlistData Base64Decode(const char* text);
