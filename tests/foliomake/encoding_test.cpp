// Every text in its own encoding: a byte-order mark, then a declaration, then detection. The test
// writes each text in its encoding with iconv and expects exactly that text in the book.
#include <gtest/gtest.h>
#include <iconv.h>

#include <stdexcept>

#include "epub_check.h"
#include "epubcheck_run.h"
#include "foliomake_run.h"
#include "words_kept.h"

namespace {

// Throws instead of returning part of the text, so a character the encoding lacks stops the test
// at its source and does not show up later as a wrong book.
std::string Encoded(const std::string& utf8, const char* encoding)
{
    const iconv_t converter = iconv_open(encoding, "UTF-8");
    // iconv_open reports failure with the value -1 cast to its handle type, not with a null
    // pointer.
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("iconv knows no ") + encoding);
    // Four bytes out for each byte in, and some to spare, so that iconv does not stop for lack of
    // room. The two characters "港口" are 6 bytes of UTF-8 and get 40; Big5 uses 4 of them, outLeft
    // ends at 36, and the resize below cuts the string to 4.
    std::string out(utf8.size() * 4 + 16, '\0');
    // The cast is there for iconv's signature, which takes a pointer to non-const char; iconv
    // moves the pointer along and leaves the text itself unchanged.
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* at = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(converter, &in, &inLeft, &at, &outLeft);
    // Closed before the result is looked at, so the converter is released when the next lines
    // throw, too.
    iconv_close(converter);
    if (result == static_cast<size_t>(-1))
        throw std::runtime_error(std::string("cannot write the text in ") + encoding);
    out.resize(out.size() - outLeft);
    return out;
}

// Bytes above ASCII, and the braces and backslash that a double-byte character's second byte may be,
// as RTF's \'hh escapes.
std::string RtfEscaped(const std::string& bytes)
{
    static const char kHex[] = "0123456789abcdef";
    std::string escaped;
    for (char c : bytes) {
        // Where char is signed, a byte above 0x7F is negative: it would pass the test below 0x80
        // and reach the output unescaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && c != '{' && c != '}' && c != '\\') {
            escaped += c;
        } else {
            escaped += "\\'";
            // The high half comes first. The Cyrillic letter Г is 0xC3 in cp1251: 0xC3 >> 4 is 12,
            // giving c, and 0xC3 & 0xF is 3, so the escape is \'c3.
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        }
    }
    return escaped;
}

// Used to lengthen the texts whose plain files carry neither mark nor declaration, where the bytes
// themselves are all that tells the encoding.
std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

const std::string kGerman = "Grüße aus dem Hafen, sagte der Fährmann: „Überfahrt“ kostet 5 €.";
const std::string kSimplified = Repeated("这是一个关于港口和船只的故事。书中讲述了码头工人的生活，以及他们每天面对的困难和希望。", 5);
const std::string kTraditional = Repeated("這是一個關於港口和船隻的故事。書中講述了碼頭工人的生活，以及他們每天面對的困難和希望。", 5);
const std::string kJapanese = Repeated("これは港と船についての物語です。本の中では、波止場で働く人々の生活と、彼らが毎日向き合う困難と希望が語られています。", 3);
const std::string kRussian = Repeated("Это рассказ о гавани и кораблях. В книге говорится о жизни портовых рабочих, о трудностях и надеждах, с которыми они сталкиваются каждый день.", 2);
// In cp1252 the curly quotes, the dash and the euro sign lie between 0x80 and 0x9F, where ISO
// 8859-1 has control characters. Reading the file as the latter would therefore lose exactly these
// characters.
const std::string kQuotes = "He said “the fare is 5€” and left — it’s the harbour’s rule.";

struct EncodingCase {
    const char* label;
    const char* fileName;
    std::string bytes;
    std::string text;  // exactly this in the book
};

std::vector<EncodingCase> Cases()
{
    // Only the start of the page: the table adds the Big5 bytes and the closing tags. The
    // declaration is ASCII and comes before the first byte that needs it.
    const std::string html = "<html><head><meta charset='big5'></head><body><p>";
    // The marks are put before the text by hand and must not come back in the expected text. The
    // last RTF case holds two encodings in one file: \'e9 is é by the document's cp1252, while the
    // escapes in the group with font f1 follow that font's charset, 128, and are read as cp932.
    return {
        {"UTF-8", "utf8.txt", kGerman, kGerman},
        {"UTF-8 with BOM", "bom.txt", "\xEF\xBB\xBF" + kGerman, kGerman},
        {"UTF-16 LE", "le.txt", "\xFF\xFE" + Encoded(kGerman, "UTF-16LE"), kGerman},
        {"UTF-16 BE", "be.txt", "\xFE\xFF" + Encoded(kGerman, "UTF-16BE"), kGerman},
        {"UTF-16 LE HTML", "le.html", "\xFF\xFE" + Encoded("<p>" + kGerman + "</p>", "UTF-16LE"), kGerman},
        {"GBK", "gbk.txt", Encoded(kSimplified, "GBK"), kSimplified},
        {"Big5", "big5.txt", Encoded(kTraditional, "BIG5"), kTraditional},
        {"Shift_JIS", "sjis.txt", Encoded(kJapanese, "SHIFT_JIS"), kJapanese},
        {"cp1251", "cyrillic.txt", Encoded(kRussian, "CP1251"), kRussian},
        {"cp1252 quotes and euro", "quotes.txt", Encoded(kQuotes, "CP1252"), kQuotes},
        {"HTML declaring Big5", "declared.html", html + Encoded("港口", "BIG5") + "</p></body></html>", "港口"},
        {"XHTML declaring cp1251", "declared.xhtml",
         "<?xml version='1.0' encoding='windows-1251'?><html><body><p>" + Encoded("Гавань", "CP1251") +
             "</p></body></html>",
         "Гавань"},
        {"RTF ansicpg1251", "cyrillic.rtf",
         "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fcharset204 Times;}}\\f0 " +
             RtfEscaped(Encoded(kRussian, "CP1251")) + "\\par}",
         kRussian},
        {"RTF ansicpg932", "japanese.rtf",
         "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil MS Mincho;}}\\f0 " +
             RtfEscaped(Encoded(kJapanese, "CP932")) + "\\par}",
         kJapanese},
        {"RTF font of another charset", "mixed.rtf",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 MS Mincho;}}\\f0 Caf\\'e9 "
         "{\\f1 " + RtfEscaped(Encoded("港", "CP932")) + "}\\par}",
         "Café 港"},
    };
}

TEST(FoliomakeEncodings, EveryTextIsReadInItsOwnEncoding)
{
    TempFolder folder;
    std::vector<std::string> books;
    for (const EncodingCase& input : Cases()) {
        SCOPED_TRACE(input.label);
        WriteFileBytes(folder / input.fileName, input.bytes);
        // The book keeps the whole file name, extension included, because le.txt and le.html would
        // otherwise both become le.epub.
        const std::string book = folder / (std::string(input.fileName) + ".epub");
        const ToolRun run = RunFoliomake({folder / input.fileName, book});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        // AllText adds a line break after each page, so this equality also demands that the text
        // fill a single page.
        EXPECT_EQ(ReadEpubBook(book).AllText(), input.text + "\n");
        books.push_back(book);
    }
    EXPECT_EQ(EpubCheckErrors(books), "");
}

// A page whose own declaration names UTF-16, under any of its labels, is read as UTF-8, as browsers
// read it: a declaration that can be read as ASCII cannot be in UTF-16.
TEST(FoliomakeEncodings, AnyUtf16LabelAPageDeclaresMeansUtf8)
{
    // The last label repeats "unicode" in mixed case, as labels are compared without regard to
    // case. Ten labels in three forms of declaration make thirty books.
    const char* const kLabels[] = {"csunicode", "iso-10646-ucs-2", "ucs-2",       "unicode", "unicodefeff",
                                   "utf-16",    "utf-16le",        "unicodefffe", "utf-16be", "UniCode"};
    const struct {
        const char* form;
        const char* start;  // the label follows
        const char* end;
    } kDeclarations[] = {
        {"http-equiv", "<html><head><meta http-equiv='Content-Type' content='text/html; charset=", "'></head>"},
        {"meta charset", "<html><head><meta charset='", "'></head>"},
        {"XML declaration", "<?xml version='1.0' encoding='", "'?><html>"},
    };
    TempFolder folder;
    std::vector<std::string> books;
    for (const char* label : kLabels) {
        for (const auto& declaration : kDeclarations) {
            SCOPED_TRACE(std::string(label) + " in " + declaration.form);
            // The body is written in UTF-8 whatever the label says. A converter that believed the
            // label would pair these bytes into 16-bit units and return other characters.
            WriteFileBytes(folder / "page.html", std::string(declaration.start) + label + declaration.end +
                                                     "<body><p>" + kGerman + "</p></body></html>");
            // The page is overwritten in each round, but the books are kept for the check at the
            // end, so they are numbered by how many there are already: book0, book1 and so on.
            books.push_back(folder / ("book" + std::to_string(books.size()) + ".epub"));
            const ToolRun run = RunFoliomake({folder / "page.html", books.back()});
            ASSERT_EQ(run.exitCode, 0) << run.errors;
            const EpubBook book = ReadEpubBook(books.back());
            EXPECT_EQ(book.AllText(), kGerman + "\n");
            EXPECT_EQ(MissingWords(kGerman, ReadingText(book)), std::vector<std::string>{});
        }
    }
    EXPECT_EQ(EpubCheckErrors(books), "");
}

// A surrogate without its partner is one U+FFFD, and the text after it is read in step: skipping
// less than its two bytes would read the rest of the file a byte out, as other characters.
TEST(FoliomakeEncodings, ALoneSurrogateInUtf16IsOneReplacementCharacter)
{
    const std::string fine = "Fine. Grüße ";
    const std::string after = " After text, 港口 and 😀.";
    // In the third case the first 0xD83D has no partner, since another high surrogate follows. It
    // becomes U+FFFD, and the second must still join 0xDE00: 0x10000 + (0x3D << 10) + 0x200 is
    // 0x1F600, the face in the expected text. A reader that dropped both high surrogates would
    // lose it.
    const struct {
        const char* label;
        std::vector<unsigned> units;  // between the two texts
        bool atEnd;                   // the units end the file
        std::string text;             // exactly this in the book
    } kCases[] = {
        {"a high surrogate before a letter", {0xD800}, false, fine + "\uFFFD" + after},
        {"a low surrogate alone", {0xDC00}, false, fine + "\uFFFD" + after},
        {"a high surrogate before a whole pair", {0xD83D, 0xD83D, 0xDE00}, false, fine + "\uFFFD😀" + after},
        {"two low surrogates", {0xDE00, 0xDE00}, false, fine + "\uFFFD\uFFFD" + after},
        {"a high surrogate at the end", {0xD800}, true, fine + "\uFFFD"},
    };
    TempFolder folder;
    std::vector<std::string> books;
    for (const auto& input : kCases) {
        for (const bool little : {true, false}) {
            for (const char* extension : {".txt", ".html"}) {
                SCOPED_TRACE(std::string(input.label) + (little ? " LE " : " BE ") + extension);
                // The names with LE and BE make iconv write no byte-order mark of its own. That
                // matters because Encoded is called twice for one file, and the mark belongs just
                // once at its start.
                const char* encoding = little ? "UTF-16LE" : "UTF-16BE";
                std::string bytes = (little ? "\xFF\xFE" : "\xFE\xFF") + Encoded(fine, encoding);
                // The surrogates are added as raw bytes because iconv refuses a lone one, and
                // valid UTF-8 has no form for it.
                for (const unsigned unit : input.units) {
                    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
                    // The braces build the string from the two characters, so a zero byte is kept:
                    // 0xD800 becomes 00 D8 in little-endian and D8 00 in big-endian order.
                    bytes += little ? std::string{low, high} : std::string{high, low};
                }
                // With atEnd set, the file stops right after the surrogate, so there is no next
                // unit to look at, and the expected text has no second half.
                if (!input.atEnd)
                    bytes += Encoded(after, encoding);
                const std::string document = folder / (std::string("surrogate") + extension);
                WriteFileBytes(document, bytes);
                books.push_back(folder / ("book" + std::to_string(books.size()) + ".epub"));
                const ToolRun run = RunFoliomake({document, books.back()});
                ASSERT_EQ(run.exitCode, 0) << run.errors;
                const EpubBook book = ReadEpubBook(books.back());
                EXPECT_EQ(book.AllText(), input.text + "\n");
                EXPECT_EQ(MissingWords(input.text, ReadingText(book)), std::vector<std::string>{});
            }
        }
    }
    EXPECT_EQ(EpubCheckErrors(books), "");
}

// Numeric character references beyond Unicode are U+FFFD, as browsers read them, wherever they
// stand: the parser counts their digits into a machine word, which used to end the text around them
// or put a byte into the book that is no UTF-8.
TEST(FoliomakeEncodings, ReferencesBeyondUnicodeAreReplacementCharacters)
{
    // The numbers sit at the edges of machine words and of Unicode. 2147483648 is 2^31, and
    // 4294967361 is 2^32 + 65, which cut to 32 bits would be the letter A; 0x1000000000041 leaves
    // 0x41 in the same way. 0x110000 and 1114112 are the same first value past U+10FFFF. The last
    // case shows that the value decides and not the number of digits: 0000000065 is still A.
    const struct {
        const char* label;
        const char* html;
        const char* text;  // exactly this in the book
    } kCases[] = {
        {"just beyond a 32-bit number", "<p>Price &#2147483648; is high</p>", "Price \uFFFD is high"},
        {"eleven digits", "<p>A&#11111111111;B</p>", "A\uFFFDB"},
        {"a number that wraps round to a letter", "<p>C&#4294967361;D</p>", "C\uFFFDD"},
        {"hexadecimal, without its semicolon", "<p>E&#x1000000000041 F</p>", "E\uFFFD F"},
        {"just beyond Unicode", "<p>G&#x110000;H&#1114112;I</p>", "G\uFFFDH\uFFFDI"},
        {"in a picture's alternative text", "<p>J<img src='missing.png' alt='K&#99999999999;L'></p>", "JK\uFFFDL"},
        {"in reach of Unicode, with leading zeros", "<p>&#0000000065;&#x00042;&#x10FFFF;&#1114111;</p>",
         "AB\U0010FFFF\U0010FFFF"},
    };
    TempFolder folder;
    std::vector<std::string> books;
    for (const auto& input : kCases) {
        SCOPED_TRACE(input.label);
        WriteFileBytes(folder / "page.html", std::string("<!DOCTYPE html><html><body>") + input.html + "</body></html>");
        // The number is taken before the new name is added, so the first book is book0.epub.
        books.push_back(folder / ("book" + std::to_string(books.size()) + ".epub"));
        const ToolRun run = RunFoliomake({folder / "page.html", books.back()});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(ReadEpubBook(books.back()).AllText(), std::string(input.text) + "\n");
    }
    EXPECT_EQ(EpubCheckErrors(books), "");
}

}  // namespace
