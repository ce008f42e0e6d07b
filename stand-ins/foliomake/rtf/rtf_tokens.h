// RTF split into its tokens: braces, control words with their parameters, control symbols, hex
// escapes, binary data and runs of text bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace foliomake {

struct RtfToken {
    enum Kind { End, GroupStart, GroupEnd, Word, Symbol, HexByte, Binary, Text };
    Kind kind = End;
    std::string_view word;  // Word: its name, at most 32 letters kept
    bool hasParameter = false;
    long parameter = 0;       // Word: the number after it
    unsigned char value = 0;  // Symbol: its character; HexByte: its byte
    std::string_view text;    // Text: bytes without braces, backslashes or line ends; Binary: the data
};

class RtfTokenizer {
public:
    explicit RtfTokenizer(std::string_view rtf) : rtf_(rtf) { }

    // The next token; End at the end of the document.
    RtfToken Next();

private:
    RtfToken ControlWord();
    RtfToken Control();
    bool At(size_t at, bool (*test)(unsigned char)) const;

    std::string_view rtf_;
    size_t at_ = 0;
};

}  // namespace foliomake
