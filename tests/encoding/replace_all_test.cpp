#include <gtest/gtest.h>

#include "text_encoding.h"

namespace {

struct ReplaceCase {
    const char* text;
    const char* find;
    const char* replacement;
    const char* expected;
};

const ReplaceCase replaceCases[] = {
    // device paths typed with backslashes
    {"\\Books\\Purchases\\a.pdf", "\\", "/", "/Books/Purchases/a.pdf"},
    {"/Books/a.pdf", "\\", "/", "/Books/a.pdf"},
    {"", "\\", "/", ""},
    // a replacement is never searched again
    {"aa", "a", "aa", "aaaa"},
    {"a////b", "//", "/", "a//b"},
    // longer and shorter replacements, at both ends
    {"xabx", "x", "", "ab"},
    {"abab", "ab", "c", "cc"},
    {"abc", "c", "\xc3\xa9", "ab\xc3\xa9"},
    {"abc", "abcd", "x", "abc"},
    // an empty text to find matches nothing
    {"abc", "", "x", "abc"},
};

TEST(ReplaceAll, ReplacesEveryOccurrenceLeftToRight)
{
    for (const ReplaceCase& c : replaceCases) {
        std::string text = c.text;
        ReplaceAll(text, c.find, c.replacement);
        EXPECT_EQ(text, c.expected) << "in \"" << c.text << "\" replacing \"" << c.find << "\"";
    }
}

}  // namespace
