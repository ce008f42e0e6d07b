/*
 * Checks Base64Encode and Base64Decode against tables of fixed texts, then against each other. Two
 * helpers turn strings into PlistData and back, so that the cases can be written as plain strings,
 * zero bytes included.
 */
#include <gtest/gtest.h>

#include <string>

#include "plist/plist_base64.h"

namespace {

std::string Encode(const std::string& bytes)
{
    // The old content has to be gone afterwards: the case of no bytes expects an empty text, not
    // "stale".
    std::string text = "stale";
    Base64Encode(text, PlistData(bytes.begin(), bytes.end()));
    return text;
}

std::string Decode(const std::string& text)
{
    const PlistData data = Base64Decode(text.c_str());
    return std::string(data.begin(), data.end());
}

std::string Repeat(char c, size_t n)
{
    return std::string(n, c);
}

struct EncodeCase {
    std::string bytes;
    std::string text;
};

TEST(Base64Encode, WritesGroupsPaddingAndABreakAfterEvery72Characters)
{
    // 54 bytes are 18 groups of 3, so 18 * 4 = 72 characters. 53 bytes also fill 72 characters,
    // but the last group is padded and no break follows it.
    const EncodeCase cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {std::string("\0\xff\x10", 3), "AP8Q"},
        // 54 bytes fill one line exactly, and the break follows it.
        {Repeat('\0', 54), Repeat('A', 72) + "\r\n"},
        {Repeat('\0', 55), Repeat('A', 72) + "\r\nAA=="},
        {Repeat('\0', 56), Repeat('A', 72) + "\r\nAAA="},
        {Repeat('\0', 108), Repeat('A', 72) + "\r\n" + Repeat('A', 72) + "\r\n"},
        {Repeat('\0', 53), Repeat('A', 68) + "AAA="},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Encode(c.bytes), c.text);
    }
}

struct DecodeCase {
    const char* text;
    std::string bytes;
};

TEST(Base64Decode, SkipsForeignBytesAndStopsAtPadding)
{
    // One character carries 6 bits, too few for a byte, so "Y=" gives nothing; "YW=" carries 12
    // bits and gives one byte even with a single padding sign.
    const DecodeCase cases[] = {
        {"YWJj", "abc"},
        {"YW Jj\n", "abc"},
        {"\tYW\r\nJj\t", "abc"},
        {"Y!W@J#j\x80\xff", "abc"},
        {"YQ==", "a"},
        {"YQ=", "a"},
        {"YWI=", "ab"},
        {"YQ", ""},  // a group cut short gives nothing
        {"YWJjY", "abc"},
        {"YWJjYQ==ZGVm", "abca"},  // nothing after padding counts
        {"=YWJj", ""},
        {"Y=WJj", ""},
        {"YW=Jj", "a"},
        {"YWJ=j", "ab"},
        {"", ""},
        {"AP8Q", std::string("\0\xff\x10", 3)},
        {"+/+/", "\xfb\xff\xbf"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Decode(c.text), c.bytes);
    }
}

TEST(Base64, DecodingAnEncodingGivesTheBytesBack)
{
    std::string bytes;
    for (int i = 0; i < 1000; ++i) {
        // 37 is odd, so 256 steps in a row pass through each byte value once; the growing length
        // covers full and padded groups and several line breaks.
        bytes += static_cast<char>(i * 37);
        ASSERT_EQ(Decode(Encode(bytes)), bytes) << "length " << bytes.size();
    }
}

}  // namespace
