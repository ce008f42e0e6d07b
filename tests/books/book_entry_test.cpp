#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <string>

#include "book_entry.h"
#include "text_encoding.h"

namespace {

bool IsUpperHex(const std::string& text)
{
    return text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

TEST(MakeBookId, GivesSixteenUpperCaseHexDigitsFreshEachTime)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string identifier = WideToAnsi(MakeBookId());
        ASSERT_EQ(identifier.size(), 16u) << identifier;
        EXPECT_TRUE(IsUpperHex(identifier)) << identifier;
        seen.insert(identifier);
    }
    EXPECT_EQ(seen.size(), 200u);
}

// Local file names are in the locale's character set; these run under a UTF-8 locale.
class MakeBookNameTest : public testing::Test {
protected:
    void SetUp() override
    {
        previous_ = setlocale(LC_ALL, nullptr);
        if (!setlocale(LC_ALL, "C.UTF-8"))
            GTEST_SKIP() << "no C.UTF-8 locale";
    }
    void TearDown() override { setlocale(LC_ALL, previous_.c_str()); }

private:
    std::string previous_;
};

struct NameCase {
    const char* fileName;
    const char* name;
};

const NameCase kNameCases[] = {
    {"My Book", "My Book"},
    {"it's \"quoted\" $HOME `id`; x", "it's \"quoted\" $HOME `id`; x"},
    {"\xC3\xA9t\xC3\xA9 \xC3\x9F \xE4\xB8\xAD\xE6\x96\x87", "\xC3\xA9t\xC3\xA9 \xC3\x9F \xE4\xB8\xAD\xE6\x96\x87"},
    // Control characters the catalogue's XML cannot carry are left out; tab, line feed and
    // carriage return stay.
    {"a\x01"
     "b\x1F\x7F\tc\nd\re\x1B[0m",
     "ab\x7F\tc\nd\re[0m"},
    // Nothing to show: the stand-in title.
    {"", "No name"},
    {"\x01\x02", "No name"},
};

TEST_F(MakeBookNameTest, ConvertsLocalNameToUtf8)
{
    for (const NameCase& row : kNameCases)
        EXPECT_EQ(MakeBookName(row.fileName), row.name) << row.fileName;
}

}  // namespace
