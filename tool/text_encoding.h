// Conversions between the locale's character set (local file names and command-line
// texts), UTF-8 (catalogue strings) and UTF-16 (book identifiers).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Has the first conversion take the character set of the environment's locale, so that a run
// that converts nothing (-ping, every few seconds) never reads the locale's files.
void UseEnvironmentLocaleWhenNeeded();

// Decodes the UTF-8 character at text[pos] and moves pos past it. A malformed sequence gives
// U+FFFD and is passed over one byte at a time, as the system conversion does.
char32_t DecodeUtf8(std::string_view text, size_t& pos);

std::optional<std::u16string> Utf8ToWide(const char* utf8);
// Writes a UTF-8 book name to standard output.
void PrintUtf8(const char* utf8);
bool WideToUtf8(const std::u16string& wide, std::string& utf8);
bool AnsiToWide(const char* ansi, std::u16string& wide);
bool AnsiToUtf8(const char* ansi, std::string& utf8);
// "" when the text cannot be converted.
std::string WideToAnsi(const std::u16string& wide);
// Replacements are never searched again: "a" -> "aa" in "aa" gives "aaaa".
void ReplaceAll(std::string& text, const std::string& find, const std::string& replacement);
