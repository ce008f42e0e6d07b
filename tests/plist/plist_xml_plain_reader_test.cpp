/*
 * Holds ReadPlainXmlPlist, which reads a restricted form of XML property list without an element
 * tree, to the results of the tree. Its return value says whether it took the document; ReadsPlain
 * checks that alone, while LoadDescribed gives the outcome of a whole load. Most tests load a body
 * twice, once directly behind kHead and once with a comment in between, and expect equal text. The
 * later tests do the same for deep nesting and for long arrays, and vary the part size in which an
 * array is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plist/plist_xml_plain_reader.h"
#include "plist/plist_xml_writer.h"
#include "plist_test_support.h"

namespace {

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

bool ReadsPlain(const std::string& bytes)
{
    // The value read is dropped, because callers compare values through LoadDescribed.
    PlistValue root;
    return ReadPlainXmlPlist(bytes.data(), static_cast<int64_t>(bytes.size()), root);
}

TEST(PlistXmlPlainReader, ReadsWhatTheWriterWrites)
{
    PlistDict book;
    // Covers the characters that XML escapes, bytes outside ASCII and carriage returns. A raw
    // carriage return would be read back as a line feed, so the comparison holds only if the
    // writer puts out a reference for it.
    book["Name"] = std::string("A & B <\xE4\xB9\xA6> \"q\" 'a' line\r\nend\r");
    book["Persistent ID"] = std::string("0123456789ABCDEF");
    // Too large for 32 bits, so a narrowing on either side would show.
    book["PlaylistID"] = int64_t{-123456789012};
    book["isSample"] = false;
    book["Inserted"] = PlistDate(1356662186);
    // 200 is not a multiple of 3, so the base64 text ends in padding.
    book["Cover"] = PlistData(200, '\x7f');
    book["Rating"] = 4.5;
    book["Tags"] = PlistArray{std::string("x"), true, PlistArray(), PlistDict(), std::string()};
    PlistDict catalogue;
    catalogue["Books"] = PlistArray{book, PlistDict()};
    TempFolder folder;
    ASSERT_TRUE(SavePlistXml(folder / "catalogue.plist", catalogue));
    const std::string bytes = ReadFileBytes(folder / "catalogue.plist");

    PlistValue root;
    // Calls the plain reader directly: through LoadPlistBytes, a refusal could go unnoticed
    // because the element tree would still give the right values.
    ASSERT_TRUE(ReadPlainXmlPlist(bytes.data(), static_cast<int64_t>(bytes.size()), root));
    EXPECT_EQ(Describe(root), Describe(catalogue));
}

// A body with the expected return value of the plain reader, which is not the same as whether the
// document loads.
struct BodyCase {
    std::string body;  // what follows the document type
    bool plain;
};

// Both readers give the same values or the same error: the element tree reads the body when a
// comment comes before it.
TEST(PlistXmlPlainReader, ReadsAsTheElementTreeDoes)
{
    // The start tag is spelled with its version attribute because the plain form requires it; a
    // bare <plist> is among the refused cases below.
    const std::string open = "<plist version=\"1.0\">\n";
    const std::string close = "\n</plist>\n";
    // False covers two kinds of body. Some are valid and load through the tree, such as &#x41;,
    // which gives A; others fail whichever way they are read, such as an empty date. Expected
    // values are not listed, since the tree's result is the measure.
    const BodyCase cases[] = {
        // what the template and other writers lay out
        {open + "<dict>\r\n<key>Books</key>\r\n\t<array>\r\n\t</array>\r\n</dict>" + close, true},
        {open + "<dict><key>a</key><true/><key>b</key><false /><key>c</key><dict ></dict></dict>" + close, true},
        {open + "<dict><key>b</key><integer> 7</integer><key>a</key><real>1.5e3x</real></dict>" + close, true},
        {open + "<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>" + close, true},
        {open + "<dict><key/><string/><key>d</key><data>\n\tYW\n\tJj\n</data></dict>" + close, true},
        {open + "<dict><key>s</key><string>   </string><key>t</key><string> a </string></dict>" + close, true},
        {open + "<dict><key>  </key><string>\t</string><key>\n</key><string>\r\n</string></dict>" + close, true},
        {open + "<dict>  </dict>" + close, true},
        {open + "<array>\n</array>" + close, true},
        {open + "<dict><key>i</key><integer> </integer><key>d</key><data> </data></dict>" + close, true},
        {open + "<dict><key>i</key><integer>18446744073709551615</integer></dict>" + close, true},
        {open + "<dict><key>v</key><date> </date></dict>" + close, false},
        {open + "<dict><key>a&amp;b</key><string>&lt;&gt;&quot;&apos;&#13;\xE9\xFF\x01</string></dict>" + close,
         true},
        {open + "<dict><key>v</key><true>  </true></dict>" + close, true},
        {open + "<dict><key>v</key><string>a\r\nb\rc\r\r\nd\r</string><key>w</key><string>\r\n</string></dict>" + close,
         true},
        {open + "<array><string>x</string></array>" + close, true},
        {open + "<dict><key>v</key><date>10000-01-01T00:00:00Z</date></dict>" + close, true},
        {open + "<string>x</string>" + close, true},
        {open + "<dict/>" + close + "\r\n\t ", true},
        // other references, NUL, CDATA, comments and attributes
        {open + "<dict><key>v</key><string>&#x41;&#66;&#10;</string></dict>" + close, false},
        {open + "<dict><key>v</key><string>&foo;&amp</string></dict>" + close, false},
        {open + "<dict><key>v</key><string>a" + std::string(1, '\0') + "b</string></dict>" + close, false},
        {open + "<dict><key>v</key><string><![CDATA[x <y>]]></string></dict>" + close, false},
        {open + "<dict><!-- c --><key>v</key><true/></dict>" + close, false},
        {open + "<dict><key>v</key><?pi x?><true/></dict>" + close, false},
        {open + "<dict><key>v</key><string a=\"1\">x</string></dict>" + close, false},
        {open + "<dict><key>v</key><true>no</true></dict>" + close, false},
        {open + "<dict><key>v</key><string>a<b/>c</string></dict>" + close, false},
        {open + "<dict><key>v</key><string>a</string ></dict>" + close, false},
        {"<plist>\n<dict/>" + close, false},
        {open + "<dict/><array/>" + close, false},
        {open + "<dict/>" + close + "<!-- after -->", false},
        // names and structure the property list does not allow
        {open + "<dict><key>v</key><Dict/></dict>" + close, false},
        {open + "<dict><key>v</key><int>1</int></dict>" + close, false},
        {open + "<dict><key>v</key><dict2/></dict>" + close, false},
        {open + "<dict><key>v</key><ns:dict/></dict>" + close, false},
        {open + "<dict><key>a</key><true/>x<key>b</key><true/></dict>" + close, false},
        {open + "<dict><string>a</string><true/></dict>" + close, false},
        {open + "<dict><key>Name</key></dict>" + close, false},
        {open + "<dict><key>Name</key><key>Path</key><string>p</string></dict>" + close, false},
        {open + "<array>text</array>" + close, false},
        {open + "<dict><key>v</key><date/></dict>" + close, false},
        // not well formed: the XML error comes first, even after a value the reader refuses
        {open + "<dict><key>v</key><date/></dict><" + close, false},
        {open + "<dict><key>v</key><string>x</strin></dict>" + close, false},
        {open + "<dict><key>v</key><string>x</string>" + close, false},
        {open + "<dict><key>v</key><string>x", false},
        {open, false},
        {"", false},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.body);
        // This line and the next catch different mistakes: here a change in what the plain form
        // covers, there a document that is accepted but read differently.
        EXPECT_EQ(ReadsPlain(kHead + c.body), c.plain);
        EXPECT_EQ(LoadDescribed(kHead + c.body), LoadDescribed(kHead + "<!-- tree -->\n" + c.body));
    }
}

std::string Nested(int levels)
{
    // The innermost array is empty, and 0 levels give an empty text.
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<array>";
    for (int i = 0; i < levels; ++i)
        text += "</array>";
    return text;
}

TEST(PlistXmlPlainReader, NestsAsDeepAsTheElementTree)
{
    const std::string open = "<plist version=\"1.0\">";
    // 512 is the last depth allowed and 513 the first refused; 100000 is deep enough that a reader
    // recursing without a limit would risk its stack.
    for (int levels : {512, 513, 100000}) {
        SCOPED_TRACE(levels);
        // The root dictionary is a level of its own, hence levels - 1 arrays: 511 of them make 512
        // levels.
        const std::string body = open + "<dict><key>v</key>" + Nested(levels - 1) + "</dict></plist>";
        EXPECT_EQ(ReadsPlain(kHead + body), levels <= 512);
        EXPECT_EQ(LoadDescribed(kHead + body), LoadDescribed(kHead + "<!-- tree -->" + body));
    }
}

// Books enough for the array to be read in parts: about 4.5 MB.
std::vector<std::string> ManyBooks()
{
    // Kept as separate texts so that a test can replace one book by its index before Catalogue
    // joins them. The reference in the name makes each book need unescaping.
    std::vector<std::string> books;
    for (int i = 0; i < 30000; ++i) {
        books.push_back("\n\t\t<dict>\n\t\t\t<key>Name</key>\n\t\t\t<string>Book &amp; " + std::to_string(i) +
                        "</string>\n\t\t\t<key>Path</key>\n\t\t\t<string>" + std::to_string(i) +
                        ".pdf</string>\n\t\t\t<key>isSample</key>\n\t\t\t<false/>\n\t\t</dict>");
    }
    return books;
}

std::string Catalogue(const std::vector<std::string>& books, const std::string& arrayEnd = "</array>")
{
    // Version follows the array so that a reader which loses its place at the end of the array is
    // found out. arrayEnd lets a caller close the array with the wrong tag.
    std::string body = "<plist version=\"1.0\">\n<dict>\n\t<key>Books</key>\n\t<array>";
    for (const std::string& book : books)
        body += book;
    return body + "\n\t" + arrayEnd + "\n\t<key>Version</key>\n\t<integer>3</integer>\n</dict>\n</plist>\n";
}

// One edit to the list of books: what labels the failure output, book is the index to replace, and
// an empty replacement leaves the list as it is.
struct BookChange {
    const char* what;
    int book;
    std::string replacement;
    bool plain;
};

// A long array is read in parts side by side: whatever part holds a change, the values or the
// error are those of the element tree.
TEST(PlistXmlPlainReader, ReadsALongArrayAsTheElementTreeDoes)
{
    // The indexes spread over the 30000 books: 7500, 15000 and 22500 are its quarters, 10 lies
    // near the start, and 29990 and 29999 near the end. A change that is refused in one part must
    // refuse the whole array, even if the other parts read well.
    const BookChange changes[] = {
        {"none", 0, "", true},
        {"nested containers late", 29000, "<array><array/><dict/><array><true/></array></array>", true},
        {"empty elements at a part's start", 7500, "<dict/>", true},
        {"a string as a book", 22500, "<string/>", true},
        {"a comment in the last part", 29990, "<dict><key>a</key><!-- c --><true/></dict>", false},
        {"text between books in a middle part", 15000, "x<dict/>", false},
        {"an unknown element in the first part", 10, "<book/>", false},
        {"a date out of range in a late part", 25000, "<date/>", false},
        {"an end tag of the wrong kind", 20000, "</array>", false},
        {"an element cut short", 29999, "<dict><key>a</key><true/>", false},
    };
    const std::vector<std::string> books = ManyBooks();
    for (const BookChange& change : changes) {
        SCOPED_TRACE(change.what);
        // Works on a copy, so one change does not carry over into the next round.
        std::vector<std::string> changed = books;
        if (!change.replacement.empty())
            changed[change.book] = change.replacement;
        const std::string body = Catalogue(changed);
        EXPECT_EQ(ReadsPlain(kHead + body), change.plain);
        const std::string plain = LoadDescribed(kHead + body);
        // EXPECT_EQ would print both texts, megabytes each, on a mismatch; this form shows only
        // the first 200 characters.
        EXPECT_TRUE(plain == LoadDescribed(kHead + "<!-- tree -->\n" + body)) << plain.substr(0, 200);
    }
    // Here each book is in order and only the end of the array is wrong, which no part can tell
    // from its own books.
    EXPECT_FALSE(ReadsPlain(kHead + Catalogue(books, "</dict>")));
}

// With a part size of a few bytes even short arrays are read in parts, on threads: the split, the
// parts and their joining give what a reading in one go gives, values or refusal alike.
TEST(PlistXmlPlainReader, ReadsInPartsAsInOneGo)
{
    const std::string open = "<plist version=\"1.0\">\n";
    const std::string close = "\n</plist>\n";
    // Each of these books is at least 90 bytes long, more than the largest part size tried below,
    // so the array is split even at 64.
    std::string books;
    for (int i = 0; i < 40; ++i)
        books += "\r\n\t\t<dict><key>Name</key><string>B &amp; " + std::to_string(i) +
                 "</string><key>n</key><integer>" + std::to_string(i) + "</integer></dict>";
    // The accepted cases put nested arrays, empty elements and white space where a split may fall.
    // The refused ones have the offending element between two good ones or at the end of the
    // array.
    const BodyCase cases[] = {
        {open + "<array><integer>1</integer><integer>2</integer><integer>3</integer><true/><false/></array>" + close,
         true},
        {open + "<dict><key>Books</key><array>" + books + "</array><key>z</key><real>0.5</real></dict>" + close, true},
        {open + "<array><array><string>a</string><string>b</string></array><array/><dict/><string></string>"
                "<array><array><integer>7</integer></array></array></array>" + close,
         true},
        {open + "<array>\n  <data>YWJj</data>\n\n  <date>2012-12-28T02:36:26Z</date>  <string> </string>\n</array>" +
             close,
         true},
        {open + "<array><string>a</string><!-- c --><string>b</string></array>" + close, false},
        {open + "<array><string>a</string><date/><string>b</string></array>" + close, false},
        {open + "<array><string>a</string><unknown/><string>b</string></array>" + close, false},
        {open + "<array><string>a</string>x<string>b</string></array>" + close, false},
        {open + "<array><string>a</string><string>b</string></dict>" + close, false},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string bytes = kHead + c.body;
        // Read with part size 0, this is the reference for the readings in parts. Its own
        // acceptance is checked too, so that two equal refusals do not pass for agreement.
        PlistValue whole;
        EXPECT_EQ(ReadPlainXmlPlist(bytes.data(), static_cast<int64_t>(bytes.size()), whole, 0), c.plain);
        // 1 and 7 are no longer than the shortest elements here, such as <dict/> with 7
        // characters, so counting off parts by bytes alone would cut through tags and text; 16 and
        // 64 let some parts span several elements.
        for (int64_t partBytes : {1, 7, 16, 64}) {
            SCOPED_TRACE(partBytes);
            PlistValue parted;
            EXPECT_EQ(ReadPlainXmlPlist(bytes.data(), static_cast<int64_t>(bytes.size()), parted, partBytes), c.plain);
            // After a refusal the contents of the two values are not compared, so nothing here
            // relies on them.
            if (c.plain) {
                EXPECT_EQ(Describe(parted), Describe(whole));
            }
        }
    }
}

}  // namespace
