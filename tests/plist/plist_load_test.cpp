/*
 * Tests loading a property list from bytes, from a file and from a stream. Results are compared as
 * text, through Describe for a dictionary and ThrowsWhat for a failure. kSmallXml is a minimal
 * document with one integer, and Previous gives a dictionary whose entry must be gone after a
 * success and still be there after a failure.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "plist/plist_load.h"
#include "plist_test_support.h"

namespace {

const char kSmallXml[] = "<plist><dict><key>k</key><integer>5</integer></dict></plist>";

PlistDict Previous()
{
    PlistDict dict;
    dict["old"] = std::string("entry");
    return dict;
}

TEST(PlistLoad, ReplacesTheWholeDictionaryOnSuccess)
{
    PlistDict dict = Previous();
    // sizeof counts the terminating NUL of the literal, which is no part of the document.
    LoadPlistBytes(kSmallXml, sizeof kSmallXml - 1, dict);
    EXPECT_EQ(Describe(dict), "{\"k\": i5}");
}

TEST(PlistLoad, LeavesTheDictionaryAsItWasOnFailure)
{
    // The second input is the telling one: entry a is complete before key b turns out to have no
    // value, so a loader that filled dict directly would leave a behind.
    const std::string failures[] = {
        "<plist><array/></plist>",
        "<plist><dict><key>a</key><integer>1</integer><key>b</key></dict></plist>",
        "<plist><dict>",
        "bplist00",
    };
    for (const std::string& bytes : failures) {
        SCOPED_TRACE(bytes);
        PlistDict dict = Previous();
        EXPECT_NE(ThrowsWhat([&] { LoadPlistBytes(bytes.data(), bytes.size(), dict); }), "no exception");
        EXPECT_EQ(Describe(dict), Describe(Previous()));
    }
}

TEST(PlistLoad, RefusesEmptyData)
{
    PlistDict dict;
    EXPECT_EQ(ThrowsWhat([&] { LoadPlistBytes(nullptr, 5, dict); }), "runtime_error: Plist: Empty plist data");
    EXPECT_EQ(ThrowsWhat([&] { LoadPlistBytes("x", 0, dict); }), "runtime_error: Plist: Empty plist data");
}

TEST(PlistLoad, ReadsLoadedIntegersOnlyAs64Bit)
{
    PlistDict dict;
    LoadPlistBytes(kSmallXml, sizeof kSmallXml - 1, dict);
    EXPECT_EQ(boost::any_cast<int64_t>(dict["k"]), 5);
    // any_cast asks for the exact stored type and converts nothing, so the 5 is not given out as
    // int32_t.
    EXPECT_THROW(boost::any_cast<int32_t>(dict["k"]), boost::bad_any_cast);
    EXPECT_THROW(boost::any_cast<std::string>(dict["k"]), boost::bad_any_cast);
}

TEST(PlistLoadFile, ReadsAFileAndReportsOnesThatCannotBeOpened)
{
    TempFolder folder;
    WriteFileBytes(folder / "good.plist", kSmallXml);
    WriteFileBytes(folder / "empty.plist", "");
    PlistDict dict;
    LoadPlistFile(folder / "good.plist", dict);
    EXPECT_EQ(Describe(dict), "{\"k\": i5}");
    EXPECT_EQ(ThrowsWhat([&] { LoadPlistFile(folder / "empty.plist", dict); }),
              "runtime_error: Can't read zero length data");
    EXPECT_EQ(ThrowsWhat([&] { LoadPlistFile(folder / "missing.plist", dict); }),
              "runtime_error: Can't open file: " + folder / "missing.plist");
    EXPECT_EQ(ThrowsWhat([&] { LoadPlistFile(folder / "", dict); }), "runtime_error: Can't open file: " + folder / "");
    // The three failures have left the first load in place.
    EXPECT_EQ(Describe(dict), "{\"k\": i5}");
}

// The count is taken from the current position, the bytes from the beginning.
TEST(PlistLoadStream, ReadsFromTheBeginningAsManyBytesAsRemain)
{
    PlistDict dict;
    std::istringstream stream(std::string(kSmallXml) + "12345");
    // The text is 60 + 5 bytes long, so 60 remain after position 5; reading 60 from the beginning
    // gives the document without the 12345.
    stream.seekg(5);
    LoadPlistStream(stream, dict);
    EXPECT_EQ(Describe(dict), "{\"k\": i5}");

    std::istringstream atEnd(kSmallXml);
    atEnd.seekg(0, std::ios::end);
    EXPECT_EQ(ThrowsWhat([&] { LoadPlistStream(atEnd, dict); }), "runtime_error: Can't read zero length data");
    std::istringstream empty("");
    EXPECT_EQ(ThrowsWhat([&] { LoadPlistStream(empty, dict); }), "runtime_error: Can't read zero length data");
}

}  // namespace
