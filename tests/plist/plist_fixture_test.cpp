// The fixtures that tests/fixtures/make_plist_fixtures.py writes with Python's plistlib.
#include <gtest/gtest.h>

#include <string>

#include "plist/plist_load.h"
#include "plist/plist_xml_writer.h"
#include "plist_test_support.h"

namespace {

std::string Fixture(const std::string& name)
{
    // The macro is wrapped in std::string first because two string literals cannot be joined with
    // +.
    return std::string(PLIST_FIXTURE_DIR) + "/" + name;
}

// Returns either the Describe text of the dictionary or the text of the exception, so one
// EXPECT_EQ can check a load or a refusal. Two loads that fail in the same way therefore compare
// equal; a test that compares two results must also check that one of them is real content.
std::string LoadFixture(const std::string& name)
{
    PlistDict dict;
    const std::string failure = ThrowsWhat([&] { LoadPlistFile(Fixture(name), dict); });
    return failure == "no exception" ? Describe(dict) : failure;
}

// The sizes are the byte widths of an entry in the offset table and of an object reference.
// catalog_2000 has 4 and 2: its offsets pass 65535, while its object count still fits 16 bits.
struct TwinCase {
    const char* name;
    int offsetSize;
    int refSize;
};

// Binary lists whose sizes plistlib chose, each with an XML twin of the same content.
const TwinCase kTwins[] = {
    {"catalog_tiny", 1, 1}, {"every_kind", 2, 1},       {"catalog_400", 2, 2},
    {"catalog_2000", 4, 2}, {"catalog_accented", 2, 1},
};

TEST(PlistFixtures, BinaryAndXmlTwinsLoadAlike)
{
    for (const TwinCase& c : kTwins) {
        SCOPED_TRACE(c.name);
        const std::string binary = ReadFileBytes(Fixture(std::string(c.name) + ".bplist"));
        // The trailer is the last 32 bytes, with the two widths at its bytes 6 and 7: 32 - 6 = 26
        // and 32 - 7 = 25 from the end. A regenerated fixture that no longer covers its widths
        // stops the test here.
        ASSERT_EQ(binary[binary.size() - 26], c.offsetSize);
        ASSERT_EQ(binary[binary.size() - 25], c.refSize);
        const std::string loaded = LoadFixture(std::string(c.name) + ".bplist");
        // rfind from position 0 matches only at the start. Without this check, two identical error
        // texts would pass as equal twins.
        EXPECT_EQ(loaded.rfind("{\"Books\": [{", 0), 0u) << loaded.substr(0, 200);
        EXPECT_EQ(loaded, LoadFixture(std::string(c.name) + ".xml"));
    }
    EXPECT_EQ(LoadFixture("every_kind_utf16.xml"), LoadFixture("every_kind.xml"));
}

TEST(PlistFixtures, ReadsEveryKindAsWritten)
{
    const std::string loaded = LoadFixture("every_kind.bplist");
    // 200, 60000 and 3000000000 have the top bit of 1, 2 and 4 bytes set, so sign extension would
    // turn 200 into -56. Binary dates count from 2001, so a stored 0 must come out as 978307200.
    // The last fragment is left open and checks only the first three bytes.
    const char* parts[] = {
        "\"Integers\": [i0, i200, i60000, i3000000000, i1099511627776, i-5, i9223372036854775807]",
        "\"Reals\": [r0.10000000000000001, r-2.5, r1.0000000000000001e+300, r0]",
        "\"Dates\": [date1356662186, date978307200]",
        "\"Booleans\": [true, false]",
        "\"Nested\": {\"a\": [[[]], {}], \"b\": {\"c\": {\"d\": [i1, [i2, [i3]]]}}}",
        "\"Markup\": s\"a & b <c> \\\"d\\\"\"",
        "\"Data\": [data<>, data<616263>, data<000102",
    };
    for (const char* part : parts)
        EXPECT_NE(loaded.find(part), std::string::npos) << part;
}

// plistlib, like Apple's writer, stores every string that is not ASCII as UTF-16.
TEST(PlistFixtures, ReadsUtf16StringsAndDatesBefore1970)
{
    const std::string loaded = LoadFixture("catalog_accented.bplist");
    // Expected text is UTF-8 with its bytes escaped. The last character of the first name, F0 9F
    // 93 9A, is U+1F4DA, which UTF-16 holds as the pair D83D DCDA, so surrogates must be joined.
    const char* parts[] = {
        "{\"Inserted\": date-21772800, \"Name\": s\"Caf\\xC3\\xA9 cr\\xC3\\xA8me \\xE2\\x80\\x93 \\xE6\\x9B\\xB8 "
        "\\xF0\\x9F\\x93\\x9A\"",
        "{\"Inserted\": date-62135596800, \"Name\": s\"Tom\\xC3\\xA9\"",
        "\"\\xC3\\x9Cbersicht\": s\"\\xC3\\xBC\"}",
    };
    for (const char* part : parts)
        EXPECT_NE(loaded.find(part), std::string::npos) << part << "\nin " << loaded;
}

// What the tool writes back after reading a catalogue it reads again, to the same bytes.
TEST(PlistFixtures, WritesReadCataloguesSoThatTheyReadBackTheSame)
{
    for (const TwinCase& c : kTwins) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // Declared inside the loop so that no entries carry over from the previous case.
        PlistDict fromBinary, fromXml, reloaded;
        LoadPlistFile(Fixture(std::string(c.name) + ".bplist"), fromBinary);
        LoadPlistFile(Fixture(std::string(c.name) + ".xml"), fromXml);
        SavePlistXml(folder / "binary.plist", fromBinary);
        SavePlistXml(folder / "xml.plist", fromXml);
        ASSERT_EQ(ThrowsWhat([&] { LoadPlistFile(folder / "binary.plist", reloaded); }), "no exception");
        EXPECT_EQ(Describe(reloaded), Describe(fromBinary));
        SavePlistXml(folder / "again.plist", reloaded);
        // Equal descriptions show that the content survived; equal bytes also show that a second
        // save changes nothing in the layout.
        EXPECT_EQ(ReadFileBytes(folder / "again.plist"), ReadFileBytes(folder / "binary.plist"));
        EXPECT_EQ(ReadFileBytes(folder / "xml.plist"), ReadFileBytes(folder / "binary.plist"));
    }
}

// Every value plistlib wrote comes back exactly from both forms, and again once the tool has
// written it: other books' values survive an upload or a deletion.
TEST(PlistFixtures, KeepsEveryValueWhenWrittenBack)
{
    // The u values start at 2^63, the first integer too large for int64_t. Seventeen digits
    // identify a double exactly, -0 must keep its sign, and the blank strings would be lost if the
    // reader trimmed text.
    const std::string expected =
        "{\"  \": s\" \", \"Books\": [{\"Name\": s\"Book number 1\", \"Path\": s\"0000000000001001.pdf\", "
        "\"Persistent ID\": s\"0000000000001001\", \"PlaylistID\": i0, \"isSample\": true}], "
        "\"Integers\": [u9223372036854775808, u18446744073709551615, i-9223372036854775808], "
        "\"Reals\": [r0.10000000000000001, r0.33333333333333331, r1.0000000000000001e+300, r4.9406564584124654e-324, "
        "r-0, r123456789.125], \"Strings\": [s\"  \", s\" a \", s\"\\x09\"]}";
    for (const char* form : {"values_kept.bplist", "values_kept.xml"}) {
        SCOPED_TRACE(form);
        EXPECT_EQ(LoadFixture(form), expected);
        TempFolder folder;
        PlistDict loaded, reloaded;
        LoadPlistFile(Fixture(form), loaded);
        ASSERT_TRUE(SavePlistXml(folder / "written.plist", loaded));
        ASSERT_EQ(ThrowsWhat([&] { LoadPlistFile(folder / "written.plist", reloaded); }), "no exception");
        EXPECT_EQ(Describe(reloaded), expected);
    }
}

TEST(PlistFixtures, RefusesABombOfSharedData)
{
    // The limit is 32 * 1024 * 1024 bytes and applies to what is built, not to the file's size,
    // since many references can share one object.
    EXPECT_EQ(LoadFixture("bomb_shared_data.bplist"),
              "runtime_error: Plist: binary property list would build more than 33554432 bytes");
}

TEST(PlistFixtures, RefusesKindsOutsideTheCatalogues)
{
    // The first is refused for its kind of object; the second fails on the cast of its top object,
    // as the caller needs a dictionary.
    EXPECT_EQ(LoadFixture("uid.bplist"), "runtime_error: This type is not supported");
    EXPECT_EQ(LoadFixture("top_array.bplist"), "bad_any_cast");
}

}  // namespace
