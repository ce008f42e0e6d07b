// Text made safe to show on one line: every control a blank, every character kept whole.
#include <gtest/gtest.h>

#include <string>

#include "output.h"

namespace {

TEST(ShownText, ControlsBecomeBlanksAndCharactersStayWhole)
{
    // Bytes 0x80 to 0x9F are blanked unless they belong to a whole UTF-8 character: C5 9B keeps
    // its 9B, but in E2 9B "A" the character is incomplete, so E2 stays and 9B becomes a blank. An
    // encoded control, C2 9B, gives one blank, not two.
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text", "Book (1).pdf", "Book (1).pdf"},
        {"C0 controls, DEL", "a\x1b[2Jb\r\n\tc\x7f", "a [2Jb   c "},
        {"a C1 control encoded in UTF-8",
         "a\xC2\x9B"
         "2J",
         "a 2J"},
        {"a lone C1 byte",
         "a\x9B"
         "2J\x85z",
         "a 2J z"},
        {"C1 bytes inside UTF-8 characters", "\xC5\x9B \xE2\x9B\xB8 \xF0\x9F\x93\x9A",
         "\xC5\x9B \xE2\x9B\xB8 \xF0\x9F\x93\x9A"},
        {"a character cut short before a C1 byte",
         "\xE2\x9B"
         "A",
         "\xE2 A"},
        {"a Latin-1 letter", "caf\xE9", "caf\xE9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OnOneLine(c.text), c.shown);
    }
}

}  // namespace
