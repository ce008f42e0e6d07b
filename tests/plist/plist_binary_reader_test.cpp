/*
 * Assembles small binary property lists with BinaryPlistBuilder, loads them and compares a text
 * that shows either the loaded values or the exception. Objects are numbered from 0 in the order
 * of the Add calls, and Dict and Array refer to them by these numbers, so moving an Add call
 * changes what the references mean. Object 0 is the root dictionary wherever a load is to succeed.
 * Some tests then change single bytes of a finished file, counting from its start, from the offset
 * table or from the 32-byte trailer at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "plist/plist_load.h"
#include "plist_test_support.h"

namespace {

using B = BinaryPlistBuilder;

// The part before the colon names the kind of exception, so a comparison also tells these refusals
// from a bad_any_cast.
const char kOutOfBounds[] = "runtime_error: Out of bounds getRange";
const char kUnpaired[] = "runtime_error: Plist: UTF-16 string with an unpaired surrogate";
const char kCountTooLarge[] = "runtime_error: Plist: count of more than 32 bits";

// A file whose root dictionary holds one entry "v"; valueObjects are added after the root and
// the key, and the last of them is the value.
std::string RootWithValue(const std::vector<std::string>& valueObjects, int offsetSize = 1, int refSize = 1)
{
    B builder(offsetSize, refSize);
    const uint32_t count = static_cast<uint32_t>(valueObjects.size());
    // The root is object 0 and the key object 1, so the values begin at 2 and the last is 1 +
    // count: number 2 for one object, number 4 for three.
    builder.Add(builder.Dict({1}, {1 + count}));
    builder.Add(B::Ascii("v"));
    for (const std::string& object : valueObjects)
        builder.Add(object);
    return builder.Build();
}

std::string LoadValue(const std::string& valueObject)
{
    return LoadDescribed(RootWithValue({valueObject}));
}

struct ValueCase {
    const char* what;
    std::string object;
    const char* described;  // Describe of the value, or the failure
};

// Takes integers so that values above 0x7F need no casts in the tables. Each is appended as one
// char, which keeps zero bytes that a plain string literal would end at.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string text;
    for (int byte : bytes)
        text += static_cast<char>(byte);
    return text;
}

// An object begins with a marker: the high four bits give its kind, the low four its size or
// count. For numbers the size is a power of two, so 0x13 is an integer of 2^3 = 8 bytes. For
// strings, data and containers a low half of 15 means that the count follows as an integer object:
// 0x5F 0x10 0x14 starts a string of 20 bytes.
TEST(PlistBinaryReader, ReadsEachObjectKind)
{
    // The value is the last object, followed by three table entries and the trailer, 35 bytes in
    // all. A string of 5 that holds one byte could take the rest from there, yet is refused:
    // objects end where the table begins. Dates add 978307200, the seconds from 1970 to 2001,
    // before the fraction goes: -0.9 gives 978307199.1 and so 978307199, where cutting first would
    // give 978307200.
    const ValueCase cases[] = {
        {"false", Bytes({0x08}), "false"},
        {"true", Bytes({0x09}), "true"},
        // integers: unsigned up to 4 bytes, two's complement at 8; wider ones keep their value up
        // to 2^64 - 1 (the unsigned kind from 2^63, as writers store them) and saturate beyond
        {"1-byte 0xFF", B::Int(0xFF, 0), "i255"},
        {"2-byte 256", Bytes({0x11, 0x01, 0x00}), "i256"},
        {"4-byte", B::Int(0xFFFFFFFF, 2), "i4294967295"},
        {"8-byte -1", B::Int(UINT64_MAX, 3), "i-1"},
        {"8-byte", B::Int(5000000000, 3), "i5000000000"},
        {"16-byte", Bytes({0x14}) + std::string(8, '\0') + B::BigEndian(42, 8), "i42"},
        {"16-byte 2^63", Bytes({0x14}) + std::string(8, '\0') + B::BigEndian(uint64_t{1} << 63, 8),
         "u9223372036854775808"},
        {"16-byte 2^64 - 1", Bytes({0x14}) + std::string(8, '\0') + B::BigEndian(UINT64_MAX, 8),
         "u18446744073709551615"},
        {"16-byte -1", Bytes({0x14}) + std::string(16, '\xff'), "i-1"},
        {"16-byte -2^63", Bytes({0x14}) + std::string(8, '\xff') + B::BigEndian(uint64_t{1} << 63, 8),
         "i-9223372036854775808"},
        {"16-byte beyond 2^64", Bytes({0x14}) + std::string(8, '\x7f') + B::BigEndian(42, 8),
         "u18446744073709551615"},
        {"16-byte below -2^63", Bytes({0x14}) + std::string(8, '\xff') + B::BigEndian(42, 8),
         "i-9223372036854775808"},
        {"32-byte", Bytes({0x15}) + std::string(24, '\0') + B::BigEndian(7, 8), "i7"},
        {"integer past the end", Bytes({0x13, 1, 2}), "runtime_error: Out of bounds getRange"},
        // reals of 4 and 8 bytes; others refused
        {"8-byte real", Bytes({0x23, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}), "r1"},
        {"4-byte real", Bytes({0x22, 0x3F, 0x80, 0, 0}), "r1"},
        {"4-byte real widened", B::Real4(0.1f), "r0.10000000149011612"},
        {"8-byte real", B::Real(-2.5), "r-2.5"},
        {"1-byte real", Bytes({0x20, 0x01}), "runtime_error: Plist: real of 1 bytes not supported"},
        {"2-byte real", Bytes({0x21, 0x01, 0x02}), "runtime_error: Plist: real of 2 bytes not supported"},
        {"16-byte real", Bytes({0x24}) + std::string(16, '\0'), "runtime_error: Plist: real of 16 bytes not supported"},
        // dates: whole seconds after 2001-01-01, fraction dropped after the addition
        {"date 0", B::Date(0.0), "date978307200"},
        {"date 0.9", B::Date(0.9), "date978307200"},
        {"date -0.9", B::Date(-0.9), "date978307199"},
        {"date 2012", B::Date(378354986.0), "date1356662186"},
        {"date before 1970", B::Date(-1e9), "date-21692800"},
        {"date size bits ignored", Bytes({0x30}) + B::Date(0.0).substr(1), "date978307200"},
        {"date NaN", B::Date(std::nan("")), "runtime_error: Plist: date outside the range of 64-bit seconds"},
        {"date huge", B::Date(1e19), "runtime_error: Plist: date outside the range of 64-bit seconds"},
        {"date -huge", B::Date(-1e19), "runtime_error: Plist: date outside the range of 64-bit seconds"},
        {"date infinite", B::Date(std::numeric_limits<double>::infinity()),
         "runtime_error: Plist: date outside the range of 64-bit seconds"},
        // strings: bytes as they are, counts in the marker or in a following integer
        {"empty string", Bytes({0x50}), "s\"\""},
        {"string", B::Ascii("Book"), "s\"Book\""},
        {"14 bytes", B::Ascii("fourteen chars"), "s\"fourteen chars\""},
        {"20 bytes, 0x5F 0x10 0x14", Bytes({0x5F, 0x10, 0x14}) + "0123456789ABCDEF.pdf", "s\"0123456789ABCDEF.pdf\""},
        {"count in 2 bytes", Bytes({0x5F, 0x11, 0x00, 0x03}) + "abc", "s\"abc\""},
        {"count in 8 bytes", Bytes({0x5F, 0x13, 0, 0, 0, 0, 0, 0, 0, 2}) + "ab", "s\"ab\""},
        {"count marker not checked", Bytes({0x5F, 0x70, 0x02}) + "ab", "s\"ab\""},
        {"count in 16 bytes", Bytes({0x5F, 0x14}) + std::string(15, '\0') + Bytes({2}) + "ab", "s\"ab\""},
        {"bytes above 0x7F as Latin-1", Bytes({0x54, 0xC3, 0xA9, 0x80, 0xFF}),
         "s\"\\xC3\\x83\\xC2\\xA9\\xC2\\x80\\xC3\\xBF\""},
        {"NUL kept", Bytes({0x53, 'a', 0, 'b'}), "s\"a\\x00b\""},
        {"string past the end", Bytes({0x55, 'a'}), "runtime_error: Out of bounds getRange"},
        {"count past the end", Bytes({0x5F, 0x12, 0}), "runtime_error: Out of bounds getRange"},
        {"4 GB claimed", Bytes({0x5F, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}), "runtime_error: Out of bounds getRange"},
        // data
        {"empty data", Bytes({0x40}), "data<>"},
        {"data", B::Data("abc"), "data<616263>"},
        {"long data", B::Data(std::string(20, '\x01')), "data<0101010101010101010101010101010101010101>"},
        {"4 GB of data claimed", Bytes({0x4F, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}), "runtime_error: Out of bounds getRange"},
        // refused markers
        {"null", Bytes({0x00}), "runtime_error: Plist: null byte encountered, unsure how to parse"},
        {"fill", Bytes({0x0F}), "runtime_error: Plist: fill byte encountered, unsure how to parse"},
        {"0x0C", Bytes({0x0C}), "runtime_error: Plist: unknown header \x0C"},
        {"0x01", Bytes({0x01}), "runtime_error: Plist: unknown header \x01"},
        {"0x07", Bytes({0x07}), "runtime_error: Plist: unknown header \x07"},
        {"0x0A", Bytes({0x0A}), "runtime_error: Plist: unknown header \x0A"},
        {"0x0E", Bytes({0x0E}), "runtime_error: Plist: unknown header \x0E"},
        {"UID", Bytes({0x80, 0x01}), "runtime_error: This type is not supported"},
        {"set", Bytes({0xC0}), "runtime_error: This type is not supported"},
        {"0x7n", Bytes({0x70}), "runtime_error: This type is not supported"},
        {"0x9n", Bytes({0x90}), "runtime_error: This type is not supported"},
        {"0xBn", Bytes({0xB0}), "runtime_error: This type is not supported"},
        {"0xEn", Bytes({0xE0}), "runtime_error: This type is not supported"},
        {"0xFn", Bytes({0xF0}), "runtime_error: This type is not supported"},
        // UTF-16 strings: big-endian units, surrogate pairs joined, into UTF-8
        {"UTF-16 empty", Bytes({0x60}), "s\"\""},
        {"UTF-16 ASCII", B::Utf16(u"Book"), "s\"Book\""},
        {"UTF-16 two and three bytes", B::Utf16(u"\u00e9\u4e66"), "s\"\\xC3\\xA9\\xE4\\xB9\\xA6\""},
        {"UTF-16 pair", B::Utf16(u"a\U0001F4DAb"), "s\"a\\xF0\\x9F\\x93\\x9Ab\""},
        {"UTF-16 first and last pair", B::Utf16(u"\U00010000\U0010FFFF"),
         "s\"\\xF0\\x90\\x80\\x80\\xF4\\x8F\\xBF\\xBF\""},
        {"UTF-16 NUL and U+FFFF kept", B::Utf16(std::u16string(u"a\0\uffff", 3)), "s\"a\\x00\\xEF\\xBF\\xBF\""},
        {"UTF-16 count past 14", B::Utf16(u"abcdefghijklmno\u00e9"), "s\"abcdefghijklmno\\xC3\\xA9\""},
        {"UTF-16 past the end", Bytes({0x62, 0x00, 0x41}), kOutOfBounds},
        {"UTF-16 half a unit", Bytes({0x61, 0x00}), kOutOfBounds},
        {"UTF-16 high surrogate last", Bytes({0x62, 0x00, 0x41, 0xD8, 0x3D}), kUnpaired},
        {"UTF-16 high surrogate alone", Bytes({0x62, 0xD8, 0x3D, 0x00, 0x41}), kUnpaired},
        {"UTF-16 two high surrogates", Bytes({0x62, 0xD8, 0x3D, 0xD8, 0x3D}), kUnpaired},
        {"UTF-16 low surrogate alone", Bytes({0x61, 0xDC, 0xDA}), kUnpaired},
        {"UTF-16 pair reversed", Bytes({0x62, 0xDC, 0xDA, 0xD8, 0x3D}), kUnpaired},
        // counts that cannot be what they say
        {"string count past 32 bits", Bytes({0x5F, 0x13, 0, 0, 0, 1, 0, 0, 0, 2}) + "ab", kCountTooLarge},
        {"count with a high byte in 16", Bytes({0x5F, 0x14, 1}) + std::string(14, '\0') + Bytes({2}) + "ab",
         kCountTooLarge},
        {"count of -1", Bytes({0x5F, 0x13}) + std::string(8, '\xff') + "ab", kCountTooLarge},
        {"data count past 32 bits", Bytes({0x4F, 0x13, 0, 0, 0, 1, 0, 0, 0, 0}), kCountTooLarge},
        {"UTF-16 count past 32 bits", Bytes({0x6F, 0x13, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0x41}), kCountTooLarge},
        {"2^40 elements", Bytes({0xAF, 0x13, 0, 0, 1, 0, 0, 0, 0, 0}), kCountTooLarge},
        {"2^40 entries", Bytes({0xDF, 0x13, 0, 0, 1, 0, 0, 0, 0, 0}), kCountTooLarge},
        // containers whose references run past the objects
        {"array past the end", Bytes({0xA3, 0x00}), "runtime_error: Out of bounds getRange"},
        {"4 G elements claimed", Bytes({0xAF, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}), "runtime_error: Out of bounds getRange"},
        {"4 G entries claimed", Bytes({0xDF, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}), "runtime_error: Out of bounds getRange"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string loaded = LoadValue(c.object);
        // A search that may start only at position 0 asks whether the text begins with this word.
        const bool failed = loaded.rfind("runtime_error", 0) == 0;
        // A failure is compared as it stands, a value inside the root dictionary. The form follows
        // what was loaded, but a wrong outcome still differs: a value where a failure was expected
        // is compared with the failure text inside braces.
        EXPECT_EQ(loaded, failed ? std::string(c.described) : "{\"v\": " + std::string(c.described) + "}");
    }
}

TEST(PlistBinaryReader, ReadsTheSmallestDictionary)
{
    // Written by hand, so that this one file does not depend on the builder. The header takes 8
    // bytes, the empty dictionary 0xD0 lies at position 8, and the one table entry after it holds
    // that 8.
    std::string file = "bplist00";
    file += Bytes({0xD0, 0x08});
    // The trailer: 6 unused bytes, offset size 1, reference size 1, then three 8-byte numbers for
    // 1 object, top object 0 and the table at position 9. That is 6 + 2 + 24 = 32 bytes, and 8 + 1
    // + 1 + 32 = 42 for the file.
    file += std::string(6, '\0') + Bytes({1, 1}) + B::BigEndian(1, 8) + B::BigEndian(0, 8) + B::BigEndian(9, 8);
    ASSERT_EQ(file.size(), 42u);
    EXPECT_EQ(LoadDescribed(file), "{}");
}

// Arrays and dictionaries: references in order, keys before values, later equal keys win.
TEST(PlistBinaryReader, ReadsNestedContainers)
{
    B builder;
    // The first three numbers are keys, the last three their values: "b" gets object 4, "a" object
    // 5, and the second "b" object 6, which replaces the 1 with 2. The result is sorted by key, so
    // "a" comes first.
    builder.Add(builder.Dict({1, 2, 3}, {4, 5, 6}));  // 0
    builder.Add(B::Ascii("b"));                       // 1
    builder.Add(B::Ascii("a"));                       // 2
    builder.Add(B::Ascii("b"));                       // 3: a second "b"
    builder.Add(B::Int(1, 0));                        // 4
    // Object 7 stands both first and last here; one object may be referred to several times, and
    // each place gets its own value.
    builder.Add(builder.Array({7, 8, 4, 7}));         // 5
    builder.Add(B::Int(2, 0));                        // 6
    builder.Add(builder.Array({}));                   // 7
    builder.Add(builder.Dict({1}, {9}));              // 8
    builder.Add(builder.Dict({}, {}));                // 9
    EXPECT_EQ(LoadDescribed(builder.Build()), "{\"a\": [[], {\"b\": {}}, i1, []], \"b\": i2}");
}

TEST(PlistBinaryReader, ReadsExtendedContainerCounts)
{
    B builder;
    // 20 references are more than the 14 that fit in the marker, so the count has to follow it.
    std::vector<uint32_t> refs(20, 2);
    builder.Add(builder.Dict({1}, {3}));
    builder.Add(B::Ascii("v"));
    builder.Add(B::Int(7, 0));
    builder.Add(builder.Array(refs));
    // Makes sure that the builder really writes the long form, 0xAF and a one-byte integer 20;
    // otherwise the load below would not test it.
    ASSERT_EQ(builder.Array(refs).substr(0, 3), Bytes({0xAF, 0x10, 20}));
    std::string expected = "{\"v\": [i7";
    for (int i = 1; i < 20; ++i)
        expected += ", i7";
    EXPECT_EQ(LoadDescribed(builder.Build()), expected + "]}");
}

TEST(PlistBinaryReader, RefusesKeysThatAreNotStrings)
{
    struct KeyCase {
        const char* what;
        std::string key;
        const char* failure;
    };
    // A key that reads well but is no string gives the message about keys. A key that cannot be
    // read at all fails earlier, with the message of its own kind.
    const KeyCase cases[] = {
        {"integer", B::Int(1, 0), "runtime_error: Error parsing dictionary.  Key can't be parsed as a string"},
        {"data", B::Data("k"), "runtime_error: Error parsing dictionary.  Key can't be parsed as a string"},
        {"array", Bytes({0xA0}), "runtime_error: Error parsing dictionary.  Key can't be parsed as a string"},
        {"UID", Bytes({0x80, 0x01}), "runtime_error: This type is not supported"},
        {"UTF-16 with a lone surrogate", Bytes({0x61, 0xD8, 0x00}), kUnpaired},
        {"null", Bytes({0x00}), "runtime_error: Plist: null byte encountered, unsure how to parse"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        B builder;
        builder.Add(builder.Dict({1}, {2}));
        builder.Add(c.key);
        builder.Add(B::Int(1, 0));
        EXPECT_EQ(LoadDescribed(builder.Build()), c.failure);
    }
}

// Keys of both string kinds, held as UTF-8 and sorted by those bytes.
TEST(PlistBinaryReader, ReadsUtf16AndLatin1Keys)
{
    B builder;
    // The four keys share one value, so the output shows only their order. By UTF-8 bytes "z" (7A)
    // comes before C3 A9, that before the longer C3 A9 74 C3 A9, and F0 9F 93 9A comes last.
    builder.Add(builder.Dict({1, 2, 3, 4}, {5, 5, 5, 5}));
    builder.Add(B::Utf16(u"\u00e9t\u00e9"));
    builder.Add(B::Ascii("z"));
    builder.Add(B::Utf16(u"\U0001F4DA"));
    builder.Add(Bytes({0x51, 0xE9}));  // Latin-1 e acute, the same key as UTF-16 00 E9
    builder.Add(B::Int(1, 0));
    builder.Add(B::Utf16(u"\u00e9"));
    EXPECT_EQ(LoadDescribed(builder.Build()),
              "{\"z\": i1, \"\\xC3\\xA9\": i1, \"\\xC3\\xA9t\\xC3\\xA9\": i1, \"\\xF0\\x9F\\x93\\x9A\": i1}");
}

// The same catalogue, laid out with every offset and reference size up to 8 and some wider
// ones, of which only the low bytes count.
TEST(PlistBinaryReader, ReadsEveryOffsetAndReferenceSize)
{
    // Each size is one byte in the trailer, so 255 is the largest possible. The loops below load
    // 11 * 11 - 1 = 120 layouts.
    const int sizes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 255};
    for (int offsetSize : sizes) {
        for (int refSize : sizes) {
            // Objects this wide lie past the positions one byte can hold.
            if (offsetSize == 1 && refSize == 255)
                continue;
            SCOPED_TRACE("offset size " + std::to_string(offsetSize) + ", reference size " + std::to_string(refSize));
            B builder(offsetSize, refSize);
            // Object 4 is the value of "n" and also the second element of "Books", so a reference
            // read with the wrong width shows in more than one place.
            builder.Add(builder.Dict({1, 2}, {3, 4}));
            builder.Add(B::Ascii("Books"));
            builder.Add(B::Ascii("n"));
            builder.Add(builder.Array({5, 4}));
            builder.Add(B::Int(3, 1));
            builder.Add(B::Ascii("x"));
            EXPECT_EQ(LoadDescribed(builder.Build()), "{\"Books\": [s\"x\", i3], \"n\": i3}");
        }
    }
}

// References of no bytes serve only containers that hold nothing.
TEST(PlistBinaryReader, RefusesReferenceSizeZeroWithReferencesToRead)
{
    const std::string refused = "runtime_error: Plist: reference size 0 with references to read";
    B dict(1, 0);
    dict.Add(dict.Dict({1}, {1}));
    dict.Add(B::Ascii("k"));
    EXPECT_EQ(LoadDescribed(dict.Build()), refused);

    // The size is checked when a container with references is read, not when the trailer is: this
    // array of two lies beside an empty root and does no harm.
    B array(1, 0);
    array.Add(array.Dict({}, {}));
    array.Add(array.Array({0, 0}));
    EXPECT_EQ(LoadDescribed(array.Build()), "{}") << "an object nothing refers to is never read";

    B empty(1, 0);
    empty.Add(empty.Dict({}, {}));
    EXPECT_EQ(LoadDescribed(empty.Build()), "{}");
}

std::string SmallFile()
{
    // The objects lie at 8 (dictionary, 3 bytes), 11 (key, 2 bytes) and 13 (integer, 2 bytes). The
    // table at 15 holds these three positions in a byte each, and the trailer makes the file 50
    // bytes long. Several tests below change bytes counted from this layout.
    B builder;
    builder.Add(builder.Dict({1}, {2}));
    builder.Add(B::Ascii("k"));
    builder.Add(B::Int(5, 0));
    return builder.Build();
}

// Trailer fields by their position in the last 32 bytes.
void SetTrailer(std::string& file, int position, const std::string& bytes)
{
    // The bytes are overwritten, not inserted. Position and length together must stay within 32,
    // or the file would grow and its trailer would shift.
    file.replace(file.size() - 32 + position, bytes.size(), bytes);
}

TEST(PlistBinaryReader, UsesOnlyTheTrailerFieldsItNeeds)
{
    const std::string expected = "{\"k\": i5}";
    struct TrailerCase {
        const char* what;
        int position;
        std::string bytes;
        std::string described;
    };
    // Reading starts at object 0 whatever the top object says: number 3 does not exist here, and
    // the same dictionary is loaded. The object count sets no limit either, as neither 1000 nor 0
    // changes the result. The sizes and the table's position do matter. UINT64_MAX there is -1 as
    // a signed number, and with a table at 0 no room for objects is left before it.
    const TrailerCase cases[] = {
        {"top object 3", 16, B::BigEndian(3, 8), expected},
        {"object count 1000", 8, B::BigEndian(1000, 8), expected},
        {"object count 0", 8, B::BigEndian(0, 8), expected},
        {"sort version and unused bytes", 0, Bytes({1, 2, 3, 4, 5, 6}), expected},
        {"offset size 0", 6, Bytes({0}), "runtime_error: Plist: offset size 0"},
        {"reference size 0", 7, Bytes({0}), "runtime_error: Plist: reference size 0 with references to read"},
        {"table past the trailer", 24, B::BigEndian(1000, 8), kOutOfBounds},
        {"table offset negative", 24, B::BigEndian(UINT64_MAX, 8), kOutOfBounds},
        {"table offset huge", 24, B::BigEndian(INT64_MAX, 8), kOutOfBounds},
        {"table offset 0", 24, B::BigEndian(0, 8), kOutOfBounds},
    };
    for (const TrailerCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = SmallFile();
        SetTrailer(file, c.position, c.bytes);
        EXPECT_EQ(LoadDescribed(file), c.described);
    }
}

// Offsets and references are taken whole, not cut to 32 bits: one that does not fit names no
// object. Of those wider than 8 bytes only the low 8 count.
TEST(PlistBinaryReader, RefusesOffsetsAndReferencesPast32Bits)
{
    B offsets(8, 1);
    offsets.Add(offsets.Dict({1}, {2}));
    offsets.Add(B::Ascii("k"));
    offsets.Add(B::Int(5, 0));
    std::string file = offsets.Build();
    // The entry is 8 bytes, highest first, so byte 3 weighs 2^32. Cut to 32 bits the offset would
    // be 8 again and the file would load.
    file[offsets.OffsetTableOffset() + 3] = 1;  // object 0 at 2^32 + 8
    EXPECT_EQ(LoadDescribed(file), kOutOfBounds);

    B references(1, 8);
    references.Add(references.Dict({1}, {2}));
    references.Add(B::Ascii("k"));
    references.Add(B::Int(5, 0));
    file = references.Build();
    // Past the header of 8, the marker and the 8-byte key reference begins the value reference.
    // Cut to 32 bits it would name object 2, the integer.
    file[8 + 1 + 8 + 3] = 1;  // the value reference: 2^32 + 2
    EXPECT_EQ(LoadDescribed(file), kOutOfBounds);

    B wide(9, 9);
    wide.Add(wide.Dict({1}, {2}));
    wide.Add(B::Ascii("k"));
    wide.Add(B::Int(5, 0));
    file = wide.Build();
    // In a 9-byte number the first byte weighs 2^64 and is dropped, which leaves 8 here and 2 in
    // the reference below, so the file loads as if both were unchanged.
    file[wide.OffsetTableOffset()] = 1;  // object 0 at 2^64 + 8
    file[8 + 1 + 9] = 1;                 // the value reference: 2^64 + 2
    EXPECT_EQ(LoadDescribed(file), "{\"k\": i5}");
}

TEST(PlistBinaryReader, RefusesTruncatedFiles)
{
    const std::string file = SmallFile();
    struct TruncatedCase {
        const char* what;
        std::string bytes;
        std::string described;
    };
    B twoByteOffsets(2, 1);
    twoByteOffsets.Add(twoByteOffsets.Dict({}, {}));
    std::string partialEntry = twoByteOffsets.Build();
    // A stray byte between the table and the trailer: the table now spans 3 bytes, which is one
    // entry of 2 bytes and half of another.
    partialEntry.insert(partialEntry.size() - 32, 1, '\0');
    B tableOnly;
    // With 31 bytes after the header, the last 32 would begin at the header's final character and
    // show sizes of 1 and 1, yet a trailer must not overlap the header. Cutting the last byte of a
    // valid file moves the trailer back by one, so the offset size is read from an unused zero
    // byte. Without objects the table is empty and object 0 has no entry.
    const TruncatedCase cases[] = {
        {"header only", "bplist00", kOutOfBounds},
        {"header and 31 bytes", "bplist00" + std::string(31, '\0'), kOutOfBounds},
        {"header and 31 bytes that would make a trailer",
         "bplist00" + std::string(5, '\0') + Bytes({1, 1}) + std::string(24, '\0'), kOutOfBounds},
        {"header and 32 zero bytes", "bplist00" + std::string(32, '\0'), "runtime_error: Plist: offset size 0"},
        {"partial last table entry", partialEntry, kOutOfBounds},
        {"no objects", tableOnly.Build(), kOutOfBounds},
        {"trailer cut", file.substr(0, file.size() - 1), "runtime_error: Plist: offset size 0"},
    };
    for (const TruncatedCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadDescribed(c.bytes), c.described);
    }
    // Every prefix of a valid file fails cleanly.
    for (size_t length = 1; length < file.size(); ++length) {
        const std::string loaded = LoadDescribed(file.substr(0, length));
        // Only the kind of failure is compared, because the message depends on where the cut
        // falls.
        EXPECT_EQ(loaded.rfind("runtime_error: ", 0), 0u) << length << ": " << loaded;
    }
}

TEST(PlistBinaryReader, RefusesReferencesOutsideTheFile)
{
    B builder;
    // Only objects 0 to 2 exist. The reference lies beyond them whether it is stored whole or by
    // its low byte alone, 1000 - 3 * 256 = 232.
    builder.Add(builder.Dict({1}, {1000}));
    builder.Add(B::Ascii("k"));
    builder.Add(B::Int(5, 0));
    EXPECT_EQ(LoadDescribed(builder.Build()), kOutOfBounds);

    std::string offsetPastObjects = SmallFile();
    // The three one-byte entries lie just before the trailer, that of object 0 first. Its 8
    // becomes 100, beyond the end of the 50-byte file.
    offsetPastObjects[offsetPastObjects.size() - 32 - 3] = 100;  // table entry of object 0
    EXPECT_EQ(LoadDescribed(offsetPastObjects), kOutOfBounds);
}

TEST(PlistBinaryReader, RefusesTheTopValueWhenItIsNotADictionary)
{
    B builder;
    // The array itself reads well and only its cast to a dictionary fails. A caller therefore has
    // to expect boost::bad_any_cast as well as runtime_error.
    builder.Add(builder.Array({}));
    EXPECT_EQ(LoadDescribed(builder.Build()), "bad_any_cast");
}

TEST(PlistBinaryReader, RefusesObjectsThatContainThemselves)
{
    const std::string contains = "runtime_error: Plist: binary object contains itself";
    B direct;
    direct.Add(direct.Dict({1}, {2}));
    direct.Add(B::Ascii("k"));
    direct.Add(direct.Array({2}));
    EXPECT_EQ(LoadDescribed(direct.Build()), contains);

    B throughOthers;
    throughOthers.Add(throughOthers.Dict({1}, {2}));
    throughOthers.Add(B::Ascii("k"));
    // The array holds dictionary 3, whose value is the array again, so the cycle closes only after
    // one more container.
    throughOthers.Add(throughOthers.Array({3}));
    throughOthers.Add(throughOthers.Dict({1}, {2}));
    EXPECT_EQ(LoadDescribed(throughOthers.Build()), contains);

    B root;
    root.Add(root.Dict({1}, {0}));
    root.Add(B::Ascii("k"));
    EXPECT_EQ(LoadDescribed(root.Build()), contains);

    B asKey;
    // The key is the root itself. The cycle is reported, not the key's wrong type, since the key
    // has to be read before its type can be judged.
    asKey.Add(asKey.Dict({0}, {1}));
    asKey.Add(B::Ascii("k"));
    EXPECT_EQ(LoadDescribed(asKey.Build()), contains);

    // Entries are read key, value, key, value: the cycle under the first value comes before
    // the bad second key.
    B beforeABadKey;
    beforeABadKey.Add(beforeABadKey.Dict({1, 1000}, {2, 1}));
    beforeABadKey.Add(B::Ascii("k"));
    beforeABadKey.Add(beforeABadKey.Array({2}));
    EXPECT_EQ(LoadDescribed(beforeABadKey.Build()), contains);
}

// A chain of arrays, each holding the next: the root dictionary, then levels arrays.
std::string NestedArrays(int levels)
{
    // 10000 arrays need object numbers up to 10001 and positions up to about 50000, more than one
    // byte can hold.
    B builder(4, 4);
    builder.Add(builder.Dict({1}, {2}));
    builder.Add(B::Ascii("v"));
    // Array i is object i + 2 and holds object i + 3; the last one is empty and ends the chain.
    for (int i = 0; i < levels; ++i)
        builder.Add(i + 1 < levels ? builder.Array({static_cast<uint32_t>(i + 3)}) : builder.Array({}));
    return builder.Build();
}

TEST(PlistBinaryReader, RefusesNestingDeeperThan512Containers)
{
    const std::string tooDeep = "runtime_error: Plist: containers nested deeper than 512 levels";
    // The root counts as a level: 511 arrays below it make exactly 512 and still load, one more is
    // refused. Only the first 10 characters are compared, enough to show that a value was loaded.
    EXPECT_EQ(LoadDescribed(NestedArrays(511)).substr(0, 10), "{\"v\": [[[[");
    EXPECT_EQ(LoadDescribed(NestedArrays(512)), tooDeep);
    EXPECT_EQ(LoadDescribed(NestedArrays(10000)), tooDeep);

    // A chain of 505 arrays under "a" ends at level 506; reached again under "b" through ten
    // more arrays it would end at level 516.
    B builder(2, 2);
    // Objects 3 to 12 are the ten arrays of the detour, and the chain starts at 13. The last
    // detour array holds 3 + 9 + 1 = 13, the chain's first. Under "b" the root is level 1, the
    // detour takes 2 to 11 and the chain 12 to 516. A depth remembered from the visit under "a"
    // would miss this.
    const uint32_t detour = 3, chain = 13, chainLength = 505;
    builder.Add(builder.Dict({1, 2}, {chain, detour}));
    builder.Add(B::Ascii("a"));
    builder.Add(B::Ascii("b"));
    for (uint32_t i = 0; i < 10; ++i)
        builder.Add(builder.Array({detour + i + 1}));
    for (uint32_t i = 0; i < chainLength; ++i)
        builder.Add(i + 1 < chainLength ? builder.Array({chain + i + 1}) : builder.Array({}));
    EXPECT_EQ(LoadDescribed(builder.Build()), tooDeep);
}

// Each of levels arrays holds the next one twice: 2^levels leaves from a few hundred bytes.
std::string Doubling(int levels)
{
    B builder(2, 2);
    builder.Add(builder.Dict({1}, {2}));
    builder.Add(B::Ascii("v"));
    for (int i = 0; i < levels; ++i) {
        const uint32_t next = static_cast<uint32_t>(i + 3);
        // Array i is object i + 2, and the last one refers to the integer added after the loop,
        // object levels + 2.
        builder.Add(builder.Array({next, next}));
    }
    builder.Add(B::Int(1, 0));
    return builder.Build();
}

TEST(PlistBinaryReader, BuildsSharedObjectsOncePerReference)
{
    B builder;
    builder.Add(builder.Dict({1}, {2}));
    builder.Add(B::Ascii("v"));
    builder.Add(builder.Array({3, 3}));
    builder.Add(builder.Dict({1}, {4}));
    builder.Add(B::Int(9, 0));
    // The inner dictionary is one object in the file but appears twice in the result, once for
    // each reference.
    EXPECT_EQ(LoadDescribed(builder.Build()), "{\"v\": [{\"v\": i9}, {\"v\": i9}]}");
    std::string expected = "i1";
    // Ten rounds double the text to 2^10 = 1024 leaves, matching the ten arrays in the file.
    for (int level = 0; level < 10; ++level)
        expected = "[" + expected + ", " + expected + "]";
    EXPECT_EQ(LoadDescribed(Doubling(10)), "{\"v\": " + expected + "}");
}

TEST(PlistBinaryReader, RefusesFilesThatWouldBuildMillionsOfValues)
{
    // 2^24 leaves are 16777216 values, far above the limit, from a file of a little over 200
    // bytes. Neither the size of the file nor its depth of 25 containers would give it away.
    const std::string file = Doubling(24);
    EXPECT_LT(file.size(), 300u);
    EXPECT_EQ(LoadDescribed(file), "runtime_error: Plist: binary property list would build more than 2500000 values");
}

// One data object of dataBytes under levels arrays that each hold the next one twice: the build
// would make 2^levels copies of it.
std::string SharedDataTree(int levels, size_t dataBytes)
{
    B builder(4, 2);
    builder.Add(builder.Dict({1}, {2}));
    builder.Add(B::Ascii("v"));
    for (int i = 0; i < levels; ++i) {
        const uint32_t next = static_cast<uint32_t>(i + 3);
        builder.Add(builder.Array({next, next}));
    }
    builder.Add(B::Data(std::string(dataBytes, 'x')));
    return builder.Build();
}

// One data object of dataBytes referred to copies times from one array.
std::string SharedDataArray(int copies, size_t dataBytes)
{
    B builder(4, 2);
    builder.Add(builder.Dict({1}, {2}));
    builder.Add(B::Ascii("v"));
    // All references name object 3, the data added next; one flat array gives any number of
    // copies, not just powers of two.
    builder.Add(builder.Array(std::vector<uint32_t>(static_cast<size_t>(copies), 3)));
    builder.Add(B::Data(std::string(dataBytes, 'x')));
    return builder.Build();
}

// The bytes of strings and data are bounded as well as the values: 32 MiB, or 16 bytes for
// each byte of a larger file.
TEST(PlistBinaryReader, RefusesFilesThatWouldBuildTooManyBytes)
{
    const std::string floorRefused = "runtime_error: Plist: binary property list would build more than 33554432 bytes";
    // 2^20 copies of 65536 bytes would be 64 GiB. Leaves and arrays together stay near 2.1 million
    // values, below the limit on values, so it takes the limit on bytes to stop this file.
    const std::string gigabytes = SharedDataTree(20, 65536);
    EXPECT_LT(gigabytes.size(), 70000u);
    EXPECT_EQ(LoadDescribed(gigabytes), floorRefused);
    // 1024 * 32769 = 33555456 bytes, 1024 above the 33554432 allowed.
    EXPECT_EQ(LoadDescribed(SharedDataTree(10, 32769)), floorRefused);
    PlistDict dict;
    // 1024 * 32767 = 33553408 bytes, 1024 below the limit. Sixteen times the size of this file is
    // only about half a million, so the fixed 32 MiB applies.
    const std::string belowTheFloor = SharedDataTree(10, 32767);
    EXPECT_EQ(ThrowsWhat([&] { LoadPlistBytes(belowTheFloor.data(), belowTheFloor.size(), dict); }), "no exception");

    const size_t dataBytes = 5 << 19;  // 2.5 MiB: 16 copies lie above the floor
    // 17 copies make 44564480 bytes. The limit here is 16 times the file, a little over 41943040,
    // because that is more than 32 MiB.
    const std::string proportional = SharedDataArray(17, dataBytes);
    EXPECT_EQ(LoadDescribed(proportional), "runtime_error: Plist: binary property list would build more than " +
                                               std::to_string(16 * proportional.size()) + " bytes");
    // 16 copies are 16 times the data alone. The file is longer than its data by the header, the
    // other objects, the table and the trailer, so the limit lies just above what is built.
    const std::string sixteenCopies = SharedDataArray(16, dataBytes);
    EXPECT_EQ(ThrowsWhat([&] { LoadPlistBytes(sixteenCopies.data(), sixteenCopies.size(), dict); }), "no exception");
    // The earlier load left an array of two under "v", so a size of 16 also shows that this load
    // replaced it.
    EXPECT_EQ(boost::any_cast<const PlistArray&>(dict["v"]).size(), 16u);
}

}  // namespace
