// The bytes of an RTF picture, as its \pict group gives them: pairs of hex digits, or binary data
// after \binN. Whatever its format word says, what the bytes are is told by their content.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace foliomake {

class RtfPictureData {
public:
    // Text of the group: hex digits, blanks between them passed over.
    void AddHex(std::string_view text);
    void AddBinary(std::string_view bytes);
    // The bytes; nothing once they passed kLargestPicture, the bound of every picture.
    std::optional<std::string> Take();

private:
    // Beyond the bound: the bytes are let go, and the rest of the group is read for nothing.
    void GiveUp();

    std::string bytes_;
    int highNibble_ = -1;  // the first digit of a byte whose second is still to come
    bool tooLarge_ = false;
};

}  // namespace foliomake
