// A picture's hex digits come in many pieces, broken by line ends anywhere, even inside a byte.
#include "rtf/rtf_picture.h"

#include <algorithm>
#include <array>
#include <utility>

#include "input_file.h"

namespace foliomake {
namespace {

// The value of each hex digit; -1 for any other byte.
const std::array<signed char, 256> kHexValues = [] {
    std::array<signed char, 256> values;
    values.fill(-1);
    for (int digit = 0; digit < 10; ++digit)
        values['0' + digit] = static_cast<signed char>(digit);
    for (int digit = 0; digit < 6; ++digit) {
        values['a' + digit] = static_cast<signed char>(10 + digit);
        values['A' + digit] = static_cast<signed char>(10 + digit);
    }
    return values;
}();

}  // namespace

void RtfPictureData::AddHex(std::string_view text)
{
    if (tooLarge_)
        return;
    // At most the bound, whatever the text holds.
    bytes_.reserve(std::min(bytes_.size() + text.size() / 2 + 1, kLargestPicture));
    for (const char c : text) {
        const int value = kHexValues[static_cast<unsigned char>(c)];
        if (value < 0)
            continue;
        if (highNibble_ < 0) {
            highNibble_ = value;
            continue;
        }
        if (bytes_.size() == kLargestPicture) {
            GiveUp();
            return;
        }
        bytes_ += static_cast<char>(highNibble_ * 16 + value);
        highNibble_ = -1;
    }
}

void RtfPictureData::AddBinary(std::string_view bytes)
{
    if (tooLarge_)
        return;
    if (bytes_.size() + bytes.size() > kLargestPicture)
        GiveUp();
    else
        bytes_ += bytes;
}

void RtfPictureData::GiveUp()
{
    tooLarge_ = true;
    bytes_.clear();
    bytes_.shrink_to_fit();
}

std::optional<std::string> RtfPictureData::Take()
{
    if (tooLarge_)
        return std::nullopt;
    return std::exchange(bytes_, {});
}

}  // namespace foliomake
