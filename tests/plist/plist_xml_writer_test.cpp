#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "plist/plist_load.h"
#include "plist/plist_xml_writer.h"
#include "plist_test_support.h"

namespace {

const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                     "<plist version=\"1.0\">\n";
const char kTail[] = "</plist>\n";

std::string Saved(const PlistValue& value)
{
    TempFolder folder;
    SavePlistXml(folder / "out.plist", value);
    return ReadFileBytes(folder / "out.plist");
}

// The lines for value v of a root dictionary that holds only it.
std::string SavedEntry(const PlistValue& value)
{
    PlistDict root;
    root["v"] = value;
    const std::string file = Saved(root);
    const std::string prefix = std::string(kHead) + "\t<dict>\n\t\t<key>v</key>\n";
    const std::string suffix = std::string("\t</dict>\n") + kTail;
    EXPECT_EQ(file.substr(0, prefix.size()), prefix);
    EXPECT_EQ(file.substr(file.size() - suffix.size()), suffix);
    return file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
}

PlistData Bytes(const std::string& text)
{
    return PlistData(text.begin(), text.end());
}

struct LeafCase {
    const char* what;
    PlistValue value;
    std::string lines;
};

TEST(PlistXmlWriter, WritesEachKindOnItsOwnLine)
{
    const LeafCase cases[] = {
        {"int32", int32_t{0}, "\t\t<integer>0</integer>\n"},
        {"int64", int64_t{5000000000}, "\t\t<integer>5000000000</integer>\n"},
        {"int64 min", INT64_MIN, "\t\t<integer>-9223372036854775808</integer>\n"},
        {"long", long{-12}, "\t\t<integer>-12</integer>\n"},
        {"int16", int16_t{-3}, "\t\t<integer>-3</integer>\n"},
        {"real 1", 1.0, "\t\t<real>1</real>\n"},
        {"real pi", 3.14159265, "\t\t<real>3.14159</real>\n"},
        {"real half", 0.5, "\t\t<real>0.5</real>\n"},
        {"real 1500", 1500.0, "\t\t<real>1500</real>\n"},
        {"real third", 1.0 / 3, "\t\t<real>0.333333</real>\n"},
        {"real large", 1234567.0, "\t\t<real>1.23457e+06</real>\n"},
        {"real small", 0.00001, "\t\t<real>1e-05</real>\n"},
        {"real negative", -0.0001, "\t\t<real>-0.0001</real>\n"},
        {"float", 0.25f, "\t\t<real>0.25</real>\n"},
        {"true", true, "\t\t<true />\n"},
        {"false", false, "\t\t<false />\n"},
        {"string", std::string("Book"), "\t\t<string>Book</string>\n"},
        {"empty string", std::string(), "\t\t<string></string>\n"},
        {"escaped", std::string("a&b<c>\"'"), "\t\t<string>a&amp;b&lt;c&gt;\"'</string>\n"},
        {"control bytes", std::string("\x01x\x1f\ty\nz"), "\t\t<string>&#01;x&#31;\ty\nz</string>\n"},
        {"utf-8", std::string("\xE4\xB9\xA6"), "\t\t<string>\xE4\xB9\xA6</string>\n"},
        {"up to NUL", std::string("ab\0cd", 5), "\t\t<string>ab</string>\n"},
        {"date", PlistDate(1356662186), "\t\t<date>2012-12-28T02:36:26Z</date>\n"},
        {"data", Bytes("abc"), "\t\t<data>YWJj</data>\n"},
        {"empty data", PlistData(), "\t\t<data></data>\n"},
        {"data of 54 bytes", PlistData(54, '\0'), "\t\t<data>" + std::string(72, 'A') + "\r\n</data>\n"},
        {"data of 55 bytes", PlistData(55, '\0'), "\t\t<data>" + std::string(72, 'A') + "\r\nAA==</data>\n"},
        {"empty array", PlistArray(), "\t\t<array />\n"},
        {"empty dict", PlistDict(), "\t\t<dict />\n"},
        {"array", PlistArray{int64_t{1}, PlistArray{true}},
         "\t\t<array>\n\t\t\t<integer>1</integer>\n\t\t\t<array>\n\t\t\t\t<true />\n"
         "\t\t\t</array>\n\t\t</array>\n"},
    };
    for (const LeafCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SavedEntry(c.value), c.lines);
    }
}

TEST(PlistXmlWriter, WritesKeysInByteOrder)
{
    PlistDict dict;
    dict["isSample"] = false;
    dict["PlaylistID"] = int32_t{0};
    dict["Persistent ID"] = std::string("0123456789ABCDEF");
    dict["Path"] = std::string("0123456789ABCDEF.pdf");
    dict["Name"] = std::string("A");
    dict["Books"] = PlistArray();
    dict["\xC3\xA9"] = std::string("non-ASCII last");
    dict[""] = std::string("empty first");
    EXPECT_EQ(Saved(dict), std::string(kHead) +
                               "\t<dict>\n"
                               "\t\t<key></key>\n\t\t<string>empty first</string>\n"
                               "\t\t<key>Books</key>\n\t\t<array />\n"
                               "\t\t<key>Name</key>\n\t\t<string>A</string>\n"
                               "\t\t<key>Path</key>\n\t\t<string>0123456789ABCDEF.pdf</string>\n"
                               "\t\t<key>Persistent ID</key>\n\t\t<string>0123456789ABCDEF</string>\n"
                               "\t\t<key>PlaylistID</key>\n\t\t<integer>0</integer>\n"
                               "\t\t<key>isSample</key>\n\t\t<false />\n"
                               "\t\t<key>\xC3\xA9</key>\n\t\t<string>non-ASCII last</string>\n"
                               "\t</dict>\n" +
                               kTail);
}

TEST(PlistXmlWriter, WritesAnEmptyRootDictionaryAsOneLine)
{
    EXPECT_EQ(Saved(PlistDict()), std::string(kHead) + "\t<dict />\n" + kTail);
}

TEST(PlistXmlWriter, RefusesValuesOfNoKindAndLeavesAnEmptyFile)
{
    struct RefusedCase {
        const char* what;
        PlistValue value;
        std::string failure;
    };
    const RefusedCase cases[] = {
        {"char", 'x', std::string("Plist Error: Can't serialize type ") + typeid(char).name()},
        {"empty", PlistValue(), std::string("Plist Error: Can't serialize type ") + typeid(void).name()},
        {"unsigned", 5u, std::string("Plist Error: Can't serialize type ") + typeid(unsigned).name()},
        {"nested char", PlistArray{int64_t{1}, 'x'},
         std::string("Plist Error: Can't serialize type ") + typeid(char).name()},
        {"date beyond year 9999", PlistDate(253402300800), "Plist: date year outside 0 to 9999 cannot be written"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder / "out.plist";
        WriteFileBytes(path, "old content");
        EXPECT_EQ(ThrowsWhat([&] { SavePlistXml(path, c.value); }), "runtime_error: " + c.failure);
        EXPECT_EQ(ReadFileBytes(path), "");
    }
}

TEST(PlistXmlWriter, ReportsNothingWhenTheFileCannotBeCreated)
{
    TempFolder folder;
    EXPECT_EQ(ThrowsWhat([&] { SavePlistXml(folder / "missing/out.plist", PlistDict()); }), "no exception");
}

// A catalogue with every kind the readers produce, nested.
PlistDict CatalogueOfEveryKind()
{
    PlistDict book;
    book["Name"] = std::string("A & B <\xE4\xB9\xA6>");
    book["Path"] = std::string("0123456789ABCDEF.pdf");
    book["Persistent ID"] = std::string("0123456789ABCDEF");
    book["PlaylistID"] = int64_t{0};
    book["isSample"] = false;
    book["Inserted"] = PlistDate(1356662186);
    book["Cover"] = PlistData(200, '\x7f');
    book["Rating"] = 4.5;
    book["Pages"] = int64_t{-123456789012};
    book["Tags"] = PlistArray{std::string("x"), true, PlistArray(), PlistDict()};
    book["Empty"] = std::string();
    PlistDict root;
    root["Books"] = PlistArray{book, book, PlistDict()};
    root["Version"] = int64_t{3};
    return root;
}

TEST(PlistXmlWriter, WriteLoadWriteGivesTheSameBytes)
{
    TempFolder folder;
    const PlistDict catalogue = CatalogueOfEveryKind();
    SavePlistXml(folder / "first.plist", catalogue);
    PlistDict loaded;
    LoadPlistFile(folder / "first.plist", loaded);
    EXPECT_EQ(Describe(loaded), Describe(catalogue));
    SavePlistXml(folder / "second.plist", loaded);
    EXPECT_EQ(ReadFileBytes(folder / "second.plist"), ReadFileBytes(folder / "first.plist"));
}

// Writes value as a root dictionary's entries, loads the file and writes it again.
struct RoundTrip {
    std::string first;
    std::string second;
    std::string loaded;
};

RoundTrip WriteLoadWrite(const PlistDict& root)
{
    TempFolder folder;
    SavePlistXml(folder / "first.plist", root);
    PlistDict loaded;
    const std::string failure = ThrowsWhat([&] { LoadPlistFile(folder / "first.plist", loaded); });
    if (failure != "no exception")
        return {ReadFileBytes(folder / "first.plist"), "", failure};
    SavePlistXml(folder / "second.plist", loaded);
    return {ReadFileBytes(folder / "first.plist"), ReadFileBytes(folder / "second.plist"), Describe(loaded)};
}

TEST(PlistXmlWriter, ReadsBackEveryDateItWrites)
{
    const int64_t firstSecondOfYear0 = -62167219200, lastSecondOfYear9999 = 253402300799;
    PlistArray dates;
    for (int64_t time : {firstSecondOfYear0, lastSecondOfYear9999, int64_t{-1}, int64_t{0}, int64_t{-21772800}})
        dates.push_back(PlistDate(time));
    // Every few weeks from year 0 to 9999, at a different second of the day each time.
    for (int64_t time = firstSecondOfYear0; time <= lastSecondOfYear9999; time += 9999991)
        dates.push_back(PlistDate(time));
    PlistDict root;
    root["Dates"] = dates;
    const RoundTrip trip = WriteLoadWrite(root);
    EXPECT_EQ(trip.loaded, Describe(root));
    EXPECT_EQ(trip.second, trip.first);
    EXPECT_NE(trip.first.find("<date>0000-01-01T00:00:00Z</date>"), std::string::npos);
    EXPECT_NE(trip.first.find("<date>1969-04-24T00:00:00Z</date>"), std::string::npos);
    EXPECT_NE(trip.first.find("<date>9999-12-31T23:59:59Z</date>"), std::string::npos);
}

TEST(PlistXmlWriter, WritesTheExpectedFile)
{
    PlistDict book;
    book["Name"] = std::string("Moby Dick");
    book["Path"] = std::string("00AA11BB22CC33DD.epub");
    book["PlaylistID"] = int32_t{0};
    book["isSample"] = false;
    book["Cover"] = Bytes("abcd");
    book["Added"] = PlistDate(0);
    PlistDict root;
    root["Books"] = PlistArray{book};
    root["Ratio"] = 0.1f;
    EXPECT_EQ(Saved(root), std::string(kHead) +
                               "\t<dict>\n"
                               "\t\t<key>Books</key>\n"
                               "\t\t<array>\n"
                               "\t\t\t<dict>\n"
                               "\t\t\t\t<key>Added</key>\n"
                               "\t\t\t\t<date>1970-01-01T00:00:00Z</date>\n"
                               "\t\t\t\t<key>Cover</key>\n"
                               "\t\t\t\t<data>YWJjZA==</data>\n"
                               "\t\t\t\t<key>Name</key>\n"
                               "\t\t\t\t<string>Moby Dick</string>\n"
                               "\t\t\t\t<key>Path</key>\n"
                               "\t\t\t\t<string>00AA11BB22CC33DD.epub</string>\n"
                               "\t\t\t\t<key>PlaylistID</key>\n"
                               "\t\t\t\t<integer>0</integer>\n"
                               "\t\t\t\t<key>isSample</key>\n"
                               "\t\t\t\t<false />\n"
                               "\t\t\t</dict>\n"
                               "\t\t</array>\n"
                               "\t\t<key>Ratio</key>\n"
                               "\t\t<real>0.1</real>\n"
                               "\t</dict>\n" +
                               kTail);
}

}  // namespace
