/*
 * Tests how XML property lists become values, using tables of markup and the text expected from
 * Describe or from the failure. Document supplies the declaration, document type and plist
 * element, and LoadValue puts a single value under the key v inside it; the tests of whole
 * documents and of entities write their own markup. All of them load through LoadDescribed, so the
 * choice of reader is part of what is tested. The tests at the end cover encodings, declared
 * entities, and the limits on elements and nesting.
 */
#include <gtest/gtest.h>

#include <string>

#include "plist/plist_limits.h"
#include "plist/plist_load.h"
#include "plist_test_support.h"

namespace {

std::string Document(const std::string& plistContent)
{
    // The line breaks around the content put blank text next to the root value, which the reader
    // has to pass over to find the first child.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           plistContent + "\n</plist>\n";
}

// The value element under the key "v" of a root dictionary.
std::string LoadValue(const std::string& valueElement)
{
    // A success comes back as {"v": ...} and a failure as the bare exception text, so callers have
    // to tell the two apart.
    return LoadDescribed(Document("<dict><key>v</key>" + valueElement + "</dict>"));
}

// One value element and what it should give, without the dictionary that LoadValue wraps around
// it.
struct ValueCase {
    const char* element;
    const char* described;  // Describe of the value, or the failure
};

// Each element kind and its readings.
const ValueCase kValues[] = {
    // strings: their text, byte for byte
    {"<string>Book</string>", "s\"Book\""},
    {"<string/>", "s\"\""},
    {"<string></string>", "s\"\""},
    {"<string>   </string>", "s\"   \""},
    {"<string>\t\n</string>", "s\"\\x09\\x0A\""},
    {"<string> a </string>", "s\" a \""},
    {"<string>a &amp; b &lt;&gt; &#x41;&#66;</string>", "s\"a & b <> AB\""},
    {"<string><![CDATA[x <y> &amp;]]></string>", "s\"x <y> &amp;\""},
    {"<string>line1\r\nline2</string>", "s\"line1\\x0Aline2\""},
    // a carriage return survives only as a reference
    {"<string>a&#13;b&#13;\n</string>", "s\"a\\x0Db\\x0D\\x0A\""},
    {"<string>&#13;</string>", "s\"\\x0D\""},
    {"<string>&#xD;\r</string>", "s\"\\x0D\\x0A\""},
    {"<string>\xE4\xB9\xA6</string>", "s\"\\xE4\\xB9\\xA6\""},
    {"<string><b>x</b></string>", "s\"x\""},
    {"<string attr=\"x\">a</string>", "s\"a\""},
    // integers: strtoll-like, to 2^64 - 1 with the unsigned kind from 2^63 on, saturating beyond
    {"<integer>0</integer>", "i0"},
    {"<integer>12abc</integer>", "i12"},
    {"<integer>abc</integer>", "i0"},
    {"<integer> -7</integer>", "i-7"},
    {"<integer>+8</integer>", "i8"},
    {"<integer>5000000000</integer>", "i5000000000"},
    {"<integer>9223372036854775807</integer>", "i9223372036854775807"},
    {"<integer>9223372036854775808</integer>", "u9223372036854775808"},
    {"<integer>+18446744073709551615</integer>", "u18446744073709551615"},
    {"<integer>18446744073709551616</integer>", "u18446744073709551615"},
    {"<integer>99999999999999999999</integer>", "u18446744073709551615"},
    {"<integer>-9223372036854775808</integer>", "i-9223372036854775808"},
    {"<integer>  </integer>", "i0"},
    {"<integer>-99999999999999999999</integer>", "i-9223372036854775808"},
    {"<integer>0x1F</integer>", "i0"},
    {"<integer/>", "i0"},
    // reals: atof-like
    {"<real>0.5</real>", "r0.5"},
    {"<real>1.5e3x</real>", "r1500"},
    {"<real> -2.25E-1</real>", "r-0.22500000000000001"},
    {"<real>.5</real>", "r0.5"},
    {"<real>abc</real>", "r0"},
    {"<real/>", "r0"},
    // booleans: content not looked at
    {"<true/>", "true"},
    {"<true>no</true>", "true"},
    {"<false />", "false"},
    // data: base64 with anything outside the alphabet skipped
    {"<data>YWJj</data>", "data<616263>"},
    {"<data>\n\t\tYW\n\t\tJj\n\t</data>", "data<616263>"},
    {"<data></data>", "data<>"},
    // dates
    {"<date>2012-12-28T02:36:26Z</date>", "date1356662186"},
    {"<date>2012-12-28T02:36:26</date>", "date1356662186"},
    {"<date>1900-01-01T00:00:00Z</date>", "date-2208988800"},
    {"<date>1969-04-24T00:00:00Z</date>", "date-21772800"},
    {"<date>0000-01-01T00:00:00Z</date>", "date-62167219200"},
    {"<date/>", "runtime_error: PlistDate::set() date invalid"},
    // containers
    {"<array/>", "[]"},
    {"<array></array>", "[]"},
    {"<array><integer>1</integer><string>x</string><array><true/></array></array>", "[i1, s\"x\", [true]]"},
    {"<dict/>", "{}"},
    {"<dict></dict>", "{}"},
    {"<dict>\n\t</dict>", "{}"},
    {"<array>\n\t</array>", "[]"},
    // names are matched exactly
    {"<Dict/>", "runtime_error: Plist: XML unknown node type Dict"},
    {"<int>1</int>", "runtime_error: Plist: XML unknown node type int"},
    {"<array>text</array>", "runtime_error: Plist: XML unknown node type "},
    {"<array><string>a</string>text</array>", "runtime_error: Plist: XML unknown node type "},
    {"<array>text<true/></array>", "runtime_error: Plist: XML unknown node type "},
    // an element's text is all the text in it, however comments, processing instructions, CDATA
    // sections or elements split it
    {"<string>ab<!--x-->cd</string>", "s\"abcd\""},
    {"<string>a<?pi x?>b<!-- y -->c</string>", "s\"abc\""},
    {"<string>a<![CDATA[<b>]]>c</string>", "s\"a<b>c\""},
    {"<string><![CDATA[a<]]>c</string>", "s\"a<c\""},
    {"<string>a<b/>c</string>", "s\"ac\""},
    {"<string><b>a</b>c</string>", "s\"ac\""},
    {"<integer>12<!--x-->34</integer>", "i1234"},
    {"<integer><b>1</b>2</integer>", "i12"},
    {"<real>1.<!--x-->5e<![CDATA[2]]></real>", "r150"},
    {"<data>YW<!--x-->Jj</data>", "data<616263>"},
    {"<date>2012-12-28T02:<?pi?>36:26Z</date>", "date1356662186"},
};

TEST(PlistXmlReader, ReadsEachElementKind)
{
    for (const ValueCase& c : kValues) {
        SCOPED_TRACE(c.element);
        const std::string loaded = LoadValue(c.element);
        // rfind with position 0 can only match at the start, so this tests for a prefix; a string
        // value that merely contains the word is no failure.
        const bool failed = loaded.rfind("runtime_error", 0) == 0;
        // An error stands alone and is compared as it is, while a value is expected inside the
        // dictionary: i5 becomes {"v": i5}. If a case fails unexpectedly, the output shows its
        // message.
        EXPECT_EQ(loaded, failed ? std::string(c.described) : "{\"v\": " + std::string(c.described) + "}");
    }
}

struct DictCase {
    const char* content;  // inside <plist>
    const char* described;
};

// Dictionary structure: key, value, key, value ..., every node counted.
const DictCase kDicts[] = {
    {"<dict><key>b</key><integer>2</integer><key>a</key><integer>1</integer></dict>", "{\"a\": i1, \"b\": i2}"},
    {"<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>", "{\"a\": i2}"},
    {"<dict><key>b</key><integer>1</integer><key>a</key><integer>2</integer><key>b</key><integer>3</integer>"
     "<key>c</key><integer>4</integer></dict>",
     "{\"a\": i2, \"b\": i3, \"c\": i4}"},
    {"<dict>\n\n  <key>a</key>\n  <!-- comment -->\n\n  <integer>1</integer>\n</dict>", "{\"a\": i1}"},
    {"<dict><key>a</key><?pi x?><integer>1</integer></dict>", "{\"a\": i1}"},
    {"<dict><key></key><string>empty key</string></dict>", "{\"\": s\"empty key\"}"},
    {"<dict><key>  </key><string> </string></dict>", "{\"  \": s\" \"}"},
    {"<dict><!-- c --><key> </key><string>  </string></dict>", "{\" \": s\"  \"}"},
    {"<dict>\n<!-- c -->\n</dict>", "{}"},
    {"<dict><key>a<b/></key><true/></dict>", "{\"a\": true}"},
    {"<dict><key>Na<!--x-->me</key><string>Sea</string></dict>", "{\"Name\": s\"Sea\"}"},
    {"<dict><key>a</key><true/>x<key>b</key><true/></dict>",
     "runtime_error: Plist: XML dictionary key expected but not found"},
    {"<dict><string>a</string><true/></dict>", "runtime_error: Plist: XML dictionary key expected but not found"},
    {"<dict>x<key>a</key><true/></dict>", "runtime_error: Plist: XML dictionary key expected but not found"},
    {"<dict><key>Name</key></dict>", "runtime_error: Plist: XML dictionary value expected for key Namebut not found"},
    {"<dict><key>Name</key><key>Path</key><string>p</string></dict>",
     "runtime_error: Plist: XML dictionary value expected for key Namebut found another key node"},
    {"<dict><key>a</key><dict><key>b</key></dict></dict>",
     "runtime_error: Plist: XML dictionary value expected for key bbut not found"},
    {"<dict><key>a</key><unknown/></dict>", "runtime_error: Plist: XML unknown node type unknown"},
};

TEST(PlistXmlReader, ReadsDictionariesEntryByEntry)
{
    // Three rules meet in this table. A repeated key keeps its last value, so a = 1 followed by a
    // = 2 gives {"a": i2}. Comments, processing instructions and blank text between entries are
    // skipped. Other text counts as a node: an x between two entries stands where a key is due and
    // ends the load.
    for (const DictCase& c : kDicts) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(LoadDescribed(Document(c.content)), c.described);
    }
}

struct DocumentCase {
    std::string bytes;
    const char* described;
};

TEST(PlistXmlReader, FindsThePlistElementAndItsFirstChild)
{
    // These are whole documents, most without a declaration or document type, which the reader
    // does not require. Only the first child of plist counts, so <dict/><array/> gives {}, but
    // text before the dictionary is itself the first child and is refused. An array or string as
    // root is a readable value that then fails the cast to a dictionary, hence bad_any_cast.
    // bplist01 and bplist0 miss the binary signature and are parsed as XML.
    const DocumentCase cases[] = {
        {"<plist><dict/></plist>", "{}"},
        {"<plist version=\"9\"><dict/><array/></plist>", "{}"},
        {"<!-- before --><plist>\n<!-- inside -->\n<dict/></plist>", "{}"},
        {"<plist version=\"1.0\"/>", "runtime_error: Plist: XML unknown node type "},
        {"<plist></plist>", "runtime_error: Plist: XML unknown node type "},
        {"<plist>text</plist>", "runtime_error: Plist: XML unknown node type "},
        {"<plist>text<dict/></plist>", "runtime_error: Plist: XML unknown node type "},
        {"<other><dict/></other>", "runtime_error: Plist: XML unknown node type "},
        {"<PLIST><dict/></PLIST>", "runtime_error: Plist: XML unknown node type "},
        {"<plist><array/></plist>", "bad_any_cast"},
        {"<plist><string>x</string></plist>", "bad_any_cast"},
        {"x", "runtime_error: Plist: XML parsed with error No document element found"},
        // not well formed
        {"<plist><dict></plist>", "runtime_error: Plist: XML parsed with error Start-end tags mismatch"},
        {"<plist><dict/>", "runtime_error: Plist: XML parsed with error Start-end tags mismatch"},
        {"<", "runtime_error: Plist: XML parsed with error Could not determine tag type"},
        {"bplist01", "runtime_error: Plist: XML parsed with error No document element found"},
        {"bplist0", "runtime_error: Plist: XML parsed with error No document element found"},
    };
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(LoadDescribed(c.bytes), c.described);
    }
}

// Widens each char to one 16-bit unit with a zero high byte, so the input has to be ASCII. A
// becomes 00 41 in big-endian order and 41 00 in little-endian order.
std::string Utf16(const std::string& ascii, bool bigEndian)
{
    // The byte order mark, U+FEFF written in the chosen order, is what tells the reader the
    // encoding.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        if (bigEndian)
            bytes += '\0';
        bytes += c;
        if (!bigEndian)
            bytes += '\0';
    }
    return bytes;
}

TEST(PlistXmlReader, ReadsUtf16WithAByteOrderMarkAsUtf8Strings)
{
    // "Tom" with U+00E9 (e acute) written as a character reference, which arrives as UTF-8.
    const std::string document = Document("<dict><key>Name</key><string>Tom&#xE9;</string></dict>");
    // Document still declares UTF-8 in its first line, so the test also shows that the byte order
    // mark wins over the declaration.
    for (bool bigEndian : {false, true}) {
        EXPECT_EQ(LoadDescribed(Utf16(document, bigEndian)), "{\"Name\": s\"Tom\\xC3\\xA9\"}");
    }
    std::string withRawAccent = Utf16(Document("<dict><key>Name</key><string>Tom#</string></dict>"), false);
    // The # holds the place of a character that Utf16 cannot write. Its unit is 23 00 in
    // little-endian order; changing the low byte makes it E9 00, which is U+00E9. The length 2
    // keeps the zero byte in the search text, which would otherwise end at the #.
    withRawAccent[withRawAccent.find(std::string("#\0", 2))] = '\xE9';
    EXPECT_EQ(LoadDescribed(withRawAccent), "{\"Name\": s\"Tom\\xC3\\xA9\"}");
}

// Start tags are counted before the element tree is built, whatever the encoding: the zero bytes
// of UTF-16 hide no end tag, and millions of "</" in a comment are no elements.
TEST(PlistXmlReader, CountsNoEndTagOfUtf16AsAStartTag)
{
    // The loop runs to kMaxPlistValues inclusive, giving 2500001 pairs, one more than the elements
    // allowed, so counting them as start tags would refuse the document. In UTF-16 a zero byte
    // stands between < and / in either byte order, so a look at the next byte alone would miss the
    // slash. At about 10 MB the text stays under the limit on bytes.
    std::string slashes;
    for (uint64_t i = 0; i <= kMaxPlistValues; ++i)
        slashes += "</";
    const std::string document = Document("<dict><!-- " + slashes + " --><key>v</key><true/></dict>");
    for (bool bigEndian : {false, true}) {
        EXPECT_EQ(LoadDescribed(Utf16(document, bigEndian)), "{\"v\": true}");
    }
}

TEST(PlistXmlReader, LeavesDeclaredEntitiesUnexpanded)
{
    // A document type that declares entities is skipped, not expanded: no exponential growth.
    std::string doctype = "<!DOCTYPE plist [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    // Each entity names the one before it ten times. With 10 letters in a, b would expand to 100
    // and k, ten steps on, to 10^11 characters.
    for (char level = 'b'; level <= 'k'; ++level) {
        doctype += std::string("<!ENTITY ") + level + " \"";
        // level - 1 is an int after promotion, and the cast makes it a letter again: for c the
        // text is &b; ten times.
        for (int i = 0; i < 10; ++i)
            doctype += std::string("&") + static_cast<char>(level - 1) + ";";
        doctype += "\">\n";
    }
    doctype += "]>\n";
    // The reference stays in the value as the three characters &k; and is not reported as an
    // error.
    EXPECT_EQ(LoadDescribed(doctype + "<plist><dict><key>v</key><string>&k;</string></dict></plist>"),
              "{\"v\": s\"&k;\"}");
}

std::string Nested(const std::string& open, const std::string& close, int levels, const std::string& inner)
{
    std::string text;
    // Sized in advance because callers ask for up to a million levels.
    text.reserve((open.size() + close.size()) * levels + inner.size());
    for (int i = 0; i < levels; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

TEST(PlistXmlReader, RefusesNestingDeeperThan512Containers)
{
    const std::string tooDeep = "runtime_error: Plist: containers nested deeper than 512 levels";
    // The root dictionary is the first level.
    const std::string arrays511 = Nested("<array>", "</array>", 511, "");
    // 511 arrays inside the root dictionary make exactly 512 levels. Comparing the first 10
    // characters, the key and four brackets, is enough to show that the load succeeded.
    EXPECT_EQ(LoadValue(arrays511).substr(0, 10), "{\"v\": [[[[");
    // One more array makes 513 levels, the first depth refused.
    EXPECT_EQ(LoadValue("<array>" + arrays511 + "</array>"), tooDeep);
    // Dictionaries count towards the depth just as arrays do.
    EXPECT_EQ(LoadValue(Nested("<dict><key>k</key>", "</dict>", 600, "<true/>")), tooDeep);
    EXPECT_EQ(LoadValue(Nested("<array>", "</array>", 100000, "")), tooDeep);
}

// Elements inside a value are part of its text however deep they nest: reading them, and freeing
// them once their value is built, recurses nowhere.
TEST(PlistXmlReader, ReadsTextNestedAMillionElementsDeep)
{
    // The limit of 512 applies to containers, and b elements inside a string are none. Their
    // number stays below the 2500000 elements allowed, and the true after the string shows that
    // reading goes on correctly behind the deep part.
    EXPECT_EQ(LoadValue("<array><string>" + Nested("<b>", "</b>", 1000000, "a") + "</string><true/></array>"),
              "{\"v\": [s\"a\", true]}");
}

}  // namespace
