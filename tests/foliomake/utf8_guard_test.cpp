// The guard every document of a book passes on its way out: whatever bytes a reader let through,
// only UTF-8 reaches the book, each ill-formed sequence one U+FFFD as browsers decode it.
#include <gtest/gtest.h>

#include "xml_text.h"

namespace {

TEST(FoliomakeUtf8Guard, IllFormedSequencesBecomeReplacementCharacters)
{
    const struct {
        const char* label;
        std::string bytes;
        std::string kept;
    } kCases[] = {
        {"ASCII and well-formed UTF-8 unchanged", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x96 <p/>",
         "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x96 <p/>"},
        {"a stray byte of another encoding", "A\xC7" "B", "A\xEF\xBF\xBD" "B"},
        {"a continuation byte alone", "A\x80" "B", "A\xEF\xBF\xBD" "B"},
        {"a sequence cut off by another character", "A\xE2\x82" "B", "A\xEF\xBF\xBD" "B"},
        {"a sequence cut off at the end", "A\xF0\x9F\x93", "A\xEF\xBF\xBD"},
        {"an overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"an overlong three-byte form", "\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"an encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a byte no UTF-8 holds", "\xFF", "\xEF\xBF\xBD"},
        {"U+10FFFF itself", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"a NUL stays for the XML filter to drop", std::string("A\0B", 3), std::string("A\0B", 3)},
    };
    for (const auto& text : kCases) {
        SCOPED_TRACE(text.label);
        EXPECT_EQ(foliomake::ValidUtf8(text.bytes), text.kept);
    }
}

}  // namespace
