/*
 * Checks SavePlistXml byte for byte against expected XML, then by loading what it wrote and
 * writing that again. The fixed-text tests go through Saved or SavedEntry, which write into a
 * temporary folder and return the file's bytes. The round-trip tests go through WriteLoadWrite,
 * which hands back both files and a text form of the loaded dictionary, so that lost content and
 * unstable output show up separately. Failures have two forms that the tests keep apart: a value
 * the writer cannot express throws, while a file that cannot be created or written whole makes it
 * return false.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <pugixml.hpp>

#include "plist/plist_load.h"
#include "plist/plist_xml_writer.h"
#include "plist_test_support.h"

namespace {

const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                     "<plist version=\"1.0\">\n";
const char kTail[] = "</plist>\n";
const std::string kFffd = "\xEF\xBF\xBD";  // U+FFFD

// The result of SavePlistXml is dropped here, so a failed write shows only as different bytes. The
// bytes are read into the return value before folder goes out of scope.
std::string Saved(const PlistValue& value)
{
    TempFolder folder;
    SavePlistXml(folder / "out.plist", value);
    return ReadFileBytes(folder / "out.plist");
}

// The lines for value v of a root dictionary that holds only it.
std::string SavedEntry(const PlistValue& value)
{
    // Wrapping the value in a one-entry dictionary lets a table row state just its own lines. The
    // fixed text around them is checked and cut off below, and the value sits two tabs deep: one
    // for the root dictionary, one for its entry.
    PlistDict root;
    root["v"] = value;
    const std::string file = Saved(root);
    const std::string prefix = std::string(kHead) + "\t<dict>\n\t\t<key>v</key>\n";
    const std::string suffix = std::string("\t</dict>\n") + kTail;
    // These checks do not stop the function, so the text between is still returned and compared.
    // The file has to be at least as long as the suffix, because the subtraction in the next check
    // is unsigned.
    EXPECT_EQ(file.substr(0, prefix.size()), prefix);
    EXPECT_EQ(file.substr(file.size() - suffix.size()), suffix);
    return file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
}

PlistData Bytes(const std::string& text)
{
    // Built from the string's own range, so no closing NUL gets into the data: "abc" is three
    // bytes and encodes as YWJj.
    return PlistData(text.begin(), text.end());
}

// One row of the table: the value to save and the exact lines it must give, two leading tabs and
// final line feed included. The text in what only labels a failure.
struct LeafCase {
    const char* what;
    PlistValue value;
    std::string lines;
};

// Malformed UTF-8 gets one U+FFFD for a valid beginning that is cut short, so E4 B9 before "x"
// gives one mark. Bytes that cannot start or continue a sequence get one each: ED may not be
// followed by A0, so ED A0 80 gives three. Carriage returns must be references because an XML
// parser turns a raw CR or CR LF into a single line feed.
TEST(PlistXmlWriter, WritesEachKindOnItsOwnLine)
{
    // The type of each initializer matters, since the writer chooses by the type held. Reals show
    // six significant digits unless more are needed to read the value back: 1e6 becomes 1e+06,
    // while 1234567 needs its seventh digit. Base64 lines hold 72 characters, which is 54 bytes
    // (54 / 3 * 4). So 54 bytes fill one line and its CR LF, and a 55th byte starts a second line
    // with AA==. The NUL row passes its length explicitly, or the string would end at "ab" before
    // reaching the writer.
    const LeafCase cases[] = {
        {"int32", int32_t{0}, "\t\t<integer>0</integer>\n"},
        {"int64", int64_t{5000000000}, "\t\t<integer>5000000000</integer>\n"},
        {"int64 min", INT64_MIN, "\t\t<integer>-9223372036854775808</integer>\n"},
        {"long", long{-12}, "\t\t<integer>-12</integer>\n"},
        {"int16", int16_t{-3}, "\t\t<integer>-3</integer>\n"},
        {"uint64 max", UINT64_MAX, "\t\t<integer>18446744073709551615</integer>\n"},
        {"real 1", 1.0, "\t\t<real>1</real>\n"},
        {"real pi", 3.14159265, "\t\t<real>3.14159265</real>\n"},
        {"real half", 0.5, "\t\t<real>0.5</real>\n"},
        {"real 1500", 1500.0, "\t\t<real>1500</real>\n"},
        {"real third", 1.0 / 3, "\t\t<real>0.3333333333333333</real>\n"},
        {"real large", 1234567.0, "\t\t<real>1234567</real>\n"},
        {"real million", 1e6, "\t\t<real>1e+06</real>\n"},
        {"real tenth", 0.1, "\t\t<real>0.1</real>\n"},
        {"real huge", 1e300, "\t\t<real>1e+300</real>\n"},
        {"real smallest", 5e-324, "\t\t<real>4.94066e-324</real>\n"},
        {"real small", 0.00001, "\t\t<real>1e-05</real>\n"},
        {"real negative", -0.0001, "\t\t<real>-0.0001</real>\n"},
        {"float", 0.25f, "\t\t<real>0.25</real>\n"},
        {"float tenth", 0.1f, "\t\t<real>0.1</real>\n"},
        {"float of eight digits", 16777216.0f, "\t\t<real>16777216</real>\n"},
        {"true", true, "\t\t<true />\n"},
        {"false", false, "\t\t<false />\n"},
        {"string", std::string("Book"), "\t\t<string>Book</string>\n"},
        {"empty string", std::string(), "\t\t<string></string>\n"},
        {"string of a megabyte", std::string(1 << 20, 's'), "\t\t<string>" + std::string(1 << 20, 's') + "</string>\n"},
        {"escaped", std::string("a&b<c>\"'"), "\t\t<string>a&amp;b&lt;c&gt;\"'</string>\n"},
        // what XML 1.0 cannot carry becomes U+FFFD; a carriage return a reference
        {"control bytes", std::string("\x01x\x1f\ty\nz\x7f"),
         "\t\t<string>" + kFffd + "x" + kFffd + "\ty\nz\x7f</string>\n"},
        {"carriage returns", std::string("a\rb\r\n"), "\t\t<string>a&#13;b&#13;\n</string>\n"},
        {"only a carriage return", std::string("\r"), "\t\t<string>&#13;</string>\n"},
        {"lone lead byte", std::string("a\xC3"), "\t\t<string>a" + kFffd + "</string>\n"},
        {"sequence cut short", std::string("\xE4\xB9x"), "\t\t<string>" + kFffd + "x</string>\n"},
        {"stray continuation", std::string("\x80\xBF"), "\t\t<string>" + kFffd + kFffd + "</string>\n"},
        {"longer form of /", std::string("\xC0\xAF"), "\t\t<string>" + kFffd + kFffd + "</string>\n"},
        {"surrogate in UTF-8", std::string("\xED\xA0\x80"), "\t\t<string>" + kFffd + kFffd + kFffd + "</string>\n"},
        {"above U+10FFFF", std::string("\xF4\x90\x80\x80"),
         "\t\t<string>" + kFffd + kFffd + kFffd + kFffd + "</string>\n"},
        {"byte 0xFF", std::string("\xFF"), "\t\t<string>" + kFffd + "</string>\n"},
        {"U+FFFE and U+FFFF", std::string("\xEF\xBF\xBE\xEF\xBF\xBF"), "\t\t<string>" + kFffd + kFffd + "</string>\n"},
        {"characters kept", std::string("\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF0\x9F\x93\x9A\xF4\x8F\xBF\xBF"),
         "\t\t<string>\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF0\x9F\x93\x9A\xF4\x8F\xBF\xBF</string>\n"},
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
    // Keys go in out of order, so the expected order cannot come from insertion. Upper case sorts
    // before lower case, which puts PlaylistID (P is 0x50) ahead of isSample (i is 0x69).
    PlistDict dict;
    dict["isSample"] = false;
    dict["PlaylistID"] = int32_t{0};
    dict["Persistent ID"] = std::string("0123456789ABCDEF");
    dict["Path"] = std::string("0123456789ABCDEF.pdf");
    dict["Name"] = std::string("A");
    dict["Books"] = PlistArray();
    // Comes last only if bytes compare as unsigned; as a signed char, 0xC3 would be negative and
    // sort before the ASCII keys.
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

// A refused value must leave neither the old content nor a partial document behind, wherever in
// the tree it sits.
TEST(PlistXmlWriter, RefusesValuesOfNoKindAndLeavesAnEmptyFile)
{
    struct RefusedCase {
        const char* what;
        PlistValue value;
        std::string failure;
    };
    // Type names come from typeid because their spelling depends on the compiler. The row with
    // megabytes of text puts 40000 strings of 100 characters before the bad value, so output
    // already produced must not remain in the file. The date is one second past
    // 9999-12-31T23:59:59Z, which is 253402300799.
    const RefusedCase cases[] = {
        {"char", 'x', std::string("Plist Error: Can't serialize type ") + typeid(char).name()},
        {"empty", PlistValue(), std::string("Plist Error: Can't serialize type ") + typeid(void).name()},
        {"unsigned", 5u, std::string("Plist Error: Can't serialize type ") + typeid(unsigned).name()},
        {"nested char", PlistArray{int64_t{1}, 'x'},
         std::string("Plist Error: Can't serialize type ") + typeid(char).name()},
        {"char after megabytes of text", PlistArray{PlistArray(40000, std::string(100, 't')), 'x'},
         std::string("Plist Error: Can't serialize type ") + typeid(char).name()},
        {"date beyond year 9999", PlistDate(253402300800), "Plist: date year outside 0 to 9999 cannot be written"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder / "out.plist";
        // With old content in place, an empty file afterwards proves that the call emptied it.
        WriteFileBytes(path, "old content");
        EXPECT_EQ(ThrowsWhat([&] { SavePlistXml(path, c.value); }), "runtime_error: " + c.failure);
        EXPECT_EQ(ReadFileBytes(path), "");
    }
}

// A catalogue cut short by a full disk must never pass for a written one.
TEST(PlistXmlWriter, TellsAFileThatWasNotWrittenWhole)
{
    TempFolder folder;
    // The names alone come to 200000 characters, enough to force writes to the device before the
    // file is closed.
    PlistArray books(2000, PlistDict{{"Name", std::string(100, 'n')}});
    const std::pair<const char*, PlistDict> large = {"larger than the stream's buffer", {{"Books", books}}};
    const std::pair<const char*, PlistDict> small = {"left in the stream's buffer until closed", {}};
    EXPECT_FALSE(SavePlistXml(folder / "missing/out.plist", PlistDict())) << "a file that cannot be created";
    // The same large value succeeds on an ordinary folder, so its failure on /dev/full below comes
    // from the device and not from the value.
    EXPECT_TRUE(SavePlistXml(folder / "out.plist", large.second));
    // Writes to /dev/full fail with "no space left" on Linux. The skip comes after the two checks
    // above so that they run on every platform.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full to stand for a full disk";
    for (const auto& [what, value] : {large, small}) {
        SCOPED_TRACE(what);
        // For the small value no write may fail before the buffer is flushed, so false here
        // requires the writer to check the outcome of flushing or closing as well.
        EXPECT_FALSE(SavePlistXml("/dev/full", value));
    }
}

// A catalogue with every kind the readers produce, nested.
PlistDict CatalogueOfEveryKind()
{
    // Use only types that the loader gives back, because the loaded copy is compared with this one
    // through Describe. A float, for example, would return as a double.
    PlistDict book;
    book["Name"] = std::string("A & B <\xE4\xB9\xA6>");
    book["Path"] = std::string("0123456789ABCDEF.pdf");
    book["Persistent ID"] = std::string("0123456789ABCDEF");
    book["PlaylistID"] = int64_t{0};
    book["isSample"] = false;
    book["Inserted"] = PlistDate(1356662186);
    // 200 bytes encode to more than one line: three full lines of 54 bytes and a fourth with the
    // remaining 38.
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
    // Equal files alone would also result if the first write had already dropped an entry; this
    // compares with the dictionary built in memory.
    EXPECT_EQ(Describe(loaded), Describe(catalogue));
    SavePlistXml(folder / "second.plist", loaded);
    EXPECT_EQ(ReadFileBytes(folder / "second.plist"), ReadFileBytes(folder / "first.plist"));
}

// Writes value as a root dictionary's entries, loads the file and writes it again.
struct RoundTrip {
    std::string first;
    std::string second;
    // Describe's text of the loaded dictionary or, when loading threw, the exception's text. A
    // test that expects Describe(root) then fails with the reason in its message.
    std::string loaded;
};

// Loading is the only step guarded against exceptions; one from SavePlistXml leaves the function.
// When the load fails, second stays empty and first still holds the bytes that could not be read.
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
    // Both ends are inclusive: one second earlier or later falls outside the years 0 to 9999 that
    // a date can be written for.
    const int64_t firstSecondOfYear0 = -62167219200, lastSecondOfYear9999 = 253402300799;
    PlistArray dates;
    // The times before 1970 test division that must round down: -1 belongs to 1969-12-31, and
    // -21772800 is exactly 252 days before 1970, so it must stay at midnight of 1969-04-24.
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
    // The round trip shows only that writer and loader agree with each other; these literal dates
    // catch an error that both share.
    EXPECT_NE(trip.first.find("<date>0000-01-01T00:00:00Z</date>"), std::string::npos);
    EXPECT_NE(trip.first.find("<date>1969-04-24T00:00:00Z</date>"), std::string::npos);
    EXPECT_NE(trip.first.find("<date>9999-12-31T23:59:59Z</date>"), std::string::npos);
}

// Reals of every size and shape, denormal ones and those next to a power of two among them, come
// back bit for bit; a float comes back as a double that narrows to that float again.
TEST(PlistXmlWriter, ReadsBackEveryRealItWrites)
{
    PlistArray reals;
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937_64 random(20240518);
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns spread the values over all exponents, whereas evenly spread numbers
        // would nearly all be large ones.
        uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        // Drops patterns whose exponent bits are all ones, which are NaN and the infinities. The
        // infinities are added by hand below; NaN is not tested.
        if (std::isfinite(value))
            reals.push_back(value);
    }
    // Starts at the smallest denormal, 2^-1074, and ends at 2^1019, the last step of 7 within the
    // limit, so 2 * power below stays finite.
    for (int exponent = -1074; exponent <= 1023; exponent += 7) {
        const double power = std::ldexp(1.0, exponent);
        // Doubles lie twice as close together below a power of two as above it, so too few digits
        // are most easily missed here. For 2^-1074 the neighbour below is zero itself.
        for (double value : {power, std::nextafter(power, 0.0), std::nextafter(power, 2 * power)})
            reals.push_back(value);
    }
    for (double value : {0.1, 1.0 / 3, 1e300, 5e-324, -0.0, 0.0, std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        reals.push_back(value);
    PlistDict root;
    root["Reals"] = reals;
    const RoundTrip trip = WriteLoadWrite(root);
    EXPECT_EQ(trip.loaded, Describe(root));
    EXPECT_EQ(trip.second, trip.first);

    const float floats[] = {0.1f, 1.0f / 3, 16777216.0f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max()};
    // Floats are checked apart from the doubles because they change type on the way: 0.1f is
    // written as 0.1 and loads as the double 0.1, which Describe need not show like the float.
    for (float value : floats) {
        PlistDict single;
        single["f"] = value;
        TempFolder folder;
        SavePlistXml(folder / "float.plist", single);
        PlistDict loaded;
        LoadPlistFile(folder / "float.plist", loaded);
        // any_cast throws if the loaded value is not a double, so the type is checked along with
        // the number.
        EXPECT_EQ(static_cast<float>(boost::any_cast<double>(loaded["f"])), value);
    }
}

bool IsXmlChar(uint32_t c)
{
    // The character ranges of XML 1.0. Left out are the control characters other than tab, line
    // feed and carriage return, the surrogates, and U+FFFE and U+FFFF; 0x7F is allowed.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The first place where file is not UTF-8 made of XML 1.0 characters, raw or as character
// references; empty when there is none.
std::string XmlCharProblem(const std::string& file)
{
    for (size_t i = 0; i < file.size();) {
        const auto lead = static_cast<unsigned char>(file[i]);
        // A lead of 0x80 to 0xC1 counts as length 2 and one above 0xF4 as length 4; the range
        // check further down refuses both.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // Keeps the payload bits of the lead: 0x7F >> 3 is 0x0F for three bytes. E4 B9 A6 starts
        // as 4, becomes 0x139 with the next six bits and ends as 0x4E66.
        uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            // Past the end a zero stands in, which is no continuation byte, so a sequence cut off
            // by the end of the file is reported and not read beyond it.
            const auto next = i + k < file.size() ? static_cast<unsigned char>(file[i + k]) : 0;
            if ((next & 0xC0) != 0x80)
                return "not UTF-8 at " + std::to_string(i);
        }
        for (size_t k = 1; k < length; ++k)
            c = c << 6 | (static_cast<unsigned char>(file[i + k]) & 0x3F);
        // Smallest code point that needs each length, indexed by length. E0 80 AF decodes to 0x2F,
        // below 0x800, and is refused as an overlong form.
        const uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (lead >= 0x80 && (lead < 0xC2 || lead > 0xF4 || c < shortest[length]))
            return "not UTF-8 at " + std::to_string(i);
        // Also catches what the checks above let through: ED A0 80 decodes to the surrogate
        // 0xD800, and F4 90 80 80 to 0x110000.
        if (!IsXmlChar(c))
            return "character " + std::to_string(c) + " at " + std::to_string(i);
        i += length;
    }
    // An ampersand in the text is written as &amp;, so "&#" in the output can only begin a
    // reference.
    for (size_t at = file.find("&#"); at != std::string::npos; at = file.find("&#", at + 1)) {
        const bool hex = file[at + 2] == 'x';
        // stoul stops at the semicolon: "&#13;" gives 13. It throws if no digit follows.
        const auto c = static_cast<uint32_t>(std::stoul(file.substr(at + (hex ? 3 : 2)), nullptr, hex ? 16 : 10));
        if (!IsXmlChar(c))
            return "reference to " + std::to_string(c) + " at " + std::to_string(at);
    }
    return "";
}

// Strings of every byte an outside catalogue or a file name may bring.
TEST(PlistXmlWriter, WritesWellFormedXmlThatReadsBackTheSame)
{
    PlistDict root;
    PlistArray strings;
    // Starts at 1 because the writer ends a string at NUL. The brackets show that a broken
    // sequence does not swallow its neighbour: a lead byte followed by ">" must leave the ">" in
    // place.
    for (int byte = 1; byte < 256; ++byte)
        strings.push_back("<" + std::string(1, static_cast<char>(byte)) + ">");
    std::string everyByte;
    // In ascending order no lead byte is followed by a continuation byte, so every byte from 0x80
    // up is malformed here.
    for (int byte = 1; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    strings.push_back(everyByte);
    strings.push_back(std::string("\r\n\r\r\n \xED\xA0\xBD\xED\xB3\x9A \xEF\xBF\xBE"));
    root["Strings"] = strings;
    // Keys need the same replacement and escaping as strings.
    root["Key \x01\r&\xFF"] = std::string("key");
    const RoundTrip trip = WriteLoadWrite(root);
    EXPECT_EQ(XmlCharProblem(trip.first), "");
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(trip.first.c_str())) << "not well formed";
    // The loaded text is not compared with Describe(root), since replaced bytes come back as
    // U+FFFD. What must hold is that a second write changes nothing more.
    EXPECT_EQ(trip.second, trip.first);
    EXPECT_EQ(trip.first.find("&#0"), std::string::npos);
    EXPECT_NE(trip.loaded.find("\"Key \\xEF\\xBF\\xBD\\x0D&\\xEF\\xBF\\xBD\": s\"key\""), std::string::npos)
        << trip.loaded;
    // The carriage returns survive in their exact order only because they were written as
    // references.
    EXPECT_NE(trip.loaded.find("s\"\\x0D\\x0A\\x0D\\x0D\\x0A \\xEF\\xBF\\xBD\\xEF\\xBF\\xBD\\xEF\\xBF\\xBD"),
              std::string::npos)
        << trip.loaded;
}

// A one-byte string of a binary list holds Latin-1, not UTF-8: written as its UTF-8 form.
TEST(PlistXmlWriter, WritesBinaryStringsOfRawBytesAsWellFormedXml)
{
    BinaryPlistBuilder builder;
    // The dictionary's numbers refer to objects by position: it is object 0, its key is object 1
    // and its value object 2, so the order of the Add calls matters.
    builder.Add(builder.Dict({1}, {2}));
    builder.Add(BinaryPlistBuilder::Ascii("Name"));
    // The literal is split because a hex escape takes every hex digit that follows; joined up,
    // "Caf" would become part of \x01.
    builder.Add(BinaryPlistBuilder::Ascii("\x01"
                                          "Caf\xE9\r"));
    const std::string binary = builder.Build();
    PlistDict catalogue;
    LoadPlistBytes(binary.data(), binary.size(), catalogue);
    const RoundTrip trip = WriteLoadWrite(catalogue);
    // The single byte E9 becomes C3 A9, its UTF-8 form, while 01 is replaced and the carriage
    // return becomes a reference.
    EXPECT_NE(trip.first.find("<string>" + kFffd + "Caf\xC3\xA9&#13;</string>"), std::string::npos) << trip.first;
    EXPECT_EQ(XmlCharProblem(trip.first), "");
    EXPECT_EQ(trip.second, trip.first);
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
    // Spelled out in full to pin the indentation: each level of nesting adds one tab, and a key
    // stands on its own line at the same depth as its value.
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
