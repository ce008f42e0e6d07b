// RTF's lexical rules. No token grows with the input: a word longer than any the format defines is
// cut, a parameter beyond 32 bits is held at the largest, and binary data is a view of the document.
#include "rtf/rtf_tokens.h"

#include <algorithm>

namespace foliomake {
namespace {

constexpr size_t kLongestWord = 32;
constexpr long kLargestParameter = 2147483647;

bool IsLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(unsigned char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(unsigned char c)
{
    return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

}  // namespace

RtfToken RtfTokenizer::Next()
{
    RtfToken token;
    while (at_ < rtf_.size()) {
        switch (rtf_[at_]) {
        case '{':
            ++at_;
            token.kind = RtfToken::GroupStart;
            return token;
        case '}':
            ++at_;
            token.kind = RtfToken::GroupEnd;
            return token;
        case '\\':
            ++at_;
            return Control();
        case '\r':
        case '\n':
            // Line ends in RTF are for the writer's convenience, no part of the text.
            ++at_;
            continue;
        default:
            const size_t end = std::min(rtf_.find_first_of("{}\\\r\n", at_), rtf_.size());
            token.kind = RtfToken::Text;
            token.text = rtf_.substr(at_, end - at_);
            at_ = end;
            return token;
        }
    }
    return token;
}

bool RtfTokenizer::At(size_t at, bool (*test)(unsigned char)) const
{
    return at < rtf_.size() && test(static_cast<unsigned char>(rtf_[at]));
}

RtfToken RtfTokenizer::Control()
{
    RtfToken token;
    if (at_ >= rtf_.size())
        return token;
    if (At(at_, IsLetter))
        return ControlWord();
    const auto symbol = static_cast<unsigned char>(rtf_[at_++]);
    if (symbol == '\'' && At(at_, IsHexDigit) && At(at_ + 1, IsHexDigit)) {
        token.kind = RtfToken::HexByte;
        token.value = static_cast<unsigned char>(HexValue(static_cast<unsigned char>(rtf_[at_])) * 16 +
                                                 HexValue(static_cast<unsigned char>(rtf_[at_ + 1])));
        at_ += 2;
        return token;
    }
    token.kind = RtfToken::Symbol;
    token.value = symbol;
    return token;
}

RtfToken RtfTokenizer::ControlWord()
{
    RtfToken token;
    token.kind = RtfToken::Word;
    const size_t start = at_;
    while (At(at_, IsLetter))
        ++at_;
    token.word = rtf_.substr(start, std::min(at_ - start, kLongestWord));

    const bool negative = at_ < rtf_.size() && rtf_[at_] == '-' && At(at_ + 1, IsDigit);
    if (negative)
        ++at_;
    while (At(at_, IsDigit)) {
        token.hasParameter = true;
        token.parameter = std::min(token.parameter * 10 + (rtf_[at_++] - '0'), kLargestParameter);
    }
    if (negative)
        token.parameter = -token.parameter;
    // A space ends the word and is no part of the text.
    if (at_ < rtf_.size() && rtf_[at_] == ' ')
        ++at_;

    if (token.word == "bin" && token.parameter > 0) {
        token.kind = RtfToken::Binary;
        token.text = rtf_.substr(at_, static_cast<size_t>(token.parameter));
        at_ += token.text.size();
    }
    return token;
}

}  // namespace foliomake
