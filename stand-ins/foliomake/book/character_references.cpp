// The named references are those of the XHTML 1 DTDs (Latin-1, symbols and specials), the only
// ones an ePub 2 page may use.
#include "book/character_references.h"

#include <QString>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>

namespace foliomake {
namespace {

// Turns character references in UTF-8 text into the characters they stand for.
// DecodeCharacterReferences makes one pass from left to right, cuts out what lies between an
// ampersand and a semicolon, and hands it to NumericCharacter when it begins with "#", else to
// NamedCharacterOf. Both answer with a bool and write the character only on success, so a refused
// reference stays in the output as it was written. Utf8 encodes an accepted character. Nothing is
// kept between calls, and the tables are constant.
struct NamedCharacter {
    const char* name;
    char32_t code;
};

// Sorted by name, for a binary search.
const NamedCharacter kNamed[] = {
    {"AElig", 198},   {"Aacute", 193},  {"Acirc", 194},   {"Agrave", 192},   {"Alpha", 913},    {"Aring", 197},
    {"Atilde", 195},  {"Auml", 196},    {"Beta", 914},    {"Ccedil", 199},   {"Chi", 935},      {"Dagger", 8225},
    {"Delta", 916},   {"ETH", 208},     {"Eacute", 201},  {"Ecirc", 202},    {"Egrave", 200},   {"Epsilon", 917},
    {"Eta", 919},     {"Euml", 203},    {"Gamma", 915},   {"Iacute", 205},   {"Icirc", 206},    {"Igrave", 204},
    {"Iota", 921},    {"Iuml", 207},    {"Kappa", 922},   {"Lambda", 923},   {"Mu", 924},       {"Ntilde", 209},
    {"Nu", 925},      {"OElig", 338},   {"Oacute", 211},  {"Ocirc", 212},    {"Ograve", 210},   {"Omega", 937},
    {"Omicron", 927}, {"Oslash", 216},  {"Otilde", 213},  {"Ouml", 214},     {"Phi", 934},      {"Pi", 928},
    {"Prime", 8243},  {"Psi", 936},     {"Rho", 929},     {"Scaron", 352},   {"Sigma", 931},    {"THORN", 222},
    {"Tau", 932},     {"Theta", 920},   {"Uacute", 218},  {"Ucirc", 219},    {"Ugrave", 217},   {"Upsilon", 933},
    {"Uuml", 220},    {"Xi", 926},      {"Yacute", 221},  {"Yuml", 376},     {"Zeta", 918},     {"aacute", 225},
    {"acirc", 226},   {"acute", 180},   {"aelig", 230},   {"agrave", 224},   {"alefsym", 8501}, {"alpha", 945},
    {"and", 8743},    {"ang", 8736},    {"aring", 229},   {"asymp", 8776},   {"atilde", 227},   {"auml", 228},
    {"bdquo", 8222},  {"beta", 946},    {"brvbar", 166},  {"bull", 8226},    {"cap", 8745},     {"ccedil", 231},
    {"cedil", 184},   {"cent", 162},    {"chi", 967},     {"circ", 710},     {"clubs", 9827},   {"cong", 8773},
    {"copy", 169},    {"crarr", 8629},  {"cup", 8746},    {"curren", 164},   {"dArr", 8659},    {"dagger", 8224},
    {"darr", 8595},   {"deg", 176},     {"delta", 948},   {"diams", 9830},   {"divide", 247},   {"eacute", 233},
    {"ecirc", 234},   {"egrave", 232},  {"empty", 8709},  {"emsp", 8195},    {"ensp", 8194},    {"epsilon", 949},
    {"equiv", 8801},  {"eta", 951},     {"eth", 240},     {"euml", 235},     {"euro", 8364},    {"exist", 8707},
    {"fnof", 402},    {"forall", 8704}, {"frac12", 189},  {"frac14", 188},   {"frac34", 190},   {"frasl", 8260},
    {"gamma", 947},   {"ge", 8805},     {"hArr", 8660},   {"harr", 8596},    {"hearts", 9829},  {"hellip", 8230},
    {"iacute", 237},  {"icirc", 238},   {"iexcl", 161},   {"igrave", 236},   {"image", 8465},   {"infin", 8734},
    {"int", 8747},    {"iota", 953},    {"iquest", 191},  {"isin", 8712},    {"iuml", 239},     {"kappa", 954},
    {"lArr", 8656},   {"lambda", 955},  {"lang", 9001},   {"laquo", 171},    {"larr", 8592},    {"lceil", 8968},
    {"ldquo", 8220},  {"le", 8804},     {"lfloor", 8970}, {"lowast", 8727},  {"loz", 9674},     {"lrm", 8206},
    {"lsaquo", 8249}, {"lsquo", 8216},  {"macr", 175},    {"mdash", 8212},   {"micro", 181},    {"middot", 183},
    {"minus", 8722},  {"mu", 956},      {"nabla", 8711},  {"nbsp", 160},     {"ndash", 8211},   {"ne", 8800},
    {"ni", 8715},     {"not", 172},     {"notin", 8713},  {"nsub", 8836},    {"ntilde", 241},   {"nu", 957},
    {"oacute", 243},  {"ocirc", 244},   {"oelig", 339},   {"ograve", 242},   {"oline", 8254},   {"omega", 969},
    {"omicron", 959}, {"oplus", 8853},  {"or", 8744},     {"ordf", 170},     {"ordm", 186},     {"oslash", 248},
    {"otilde", 245},  {"otimes", 8855}, {"ouml", 246},    {"para", 182},     {"part", 8706},    {"permil", 8240},
    {"perp", 8869},   {"phi", 966},     {"pi", 960},      {"piv", 982},      {"plusmn", 177},   {"pound", 163},
    {"prime", 8242},  {"prod", 8719},   {"prop", 8733},   {"psi", 968},      {"rArr", 8658},    {"radic", 8730},
    {"rang", 9002},   {"raquo", 187},   {"rarr", 8594},   {"rceil", 8969},   {"rdquo", 8221},   {"real", 8476},
    {"reg", 174},     {"rfloor", 8971}, {"rho", 961},     {"rlm", 8207},     {"rsaquo", 8250},  {"rsquo", 8217},
    {"sbquo", 8218},  {"scaron", 353},  {"sdot", 8901},   {"sect", 167},     {"shy", 173},      {"sigma", 963},
    {"sigmaf", 962},  {"sim", 8764},    {"spades", 9824}, {"sub", 8834},     {"sube", 8838},    {"sum", 8721},
    {"sup", 8835},    {"sup1", 185},    {"sup2", 178},    {"sup3", 179},     {"supe", 8839},    {"szlig", 223},
    {"tau", 964},     {"there4", 8756}, {"theta", 952},   {"thetasym", 977}, {"thinsp", 8201},  {"thorn", 254},
    {"tilde", 732},   {"times", 215},   {"trade", 8482},  {"uArr", 8657},    {"uacute", 250},   {"uarr", 8593},
    {"ucirc", 251},   {"ugrave", 249},  {"uml", 168},     {"upsih", 978},    {"upsilon", 965},  {"uuml", 252},
    {"weierp", 8472}, {"xi", 958},      {"yacute", 253},  {"yen", 165},      {"yuml", 255},     {"zeta", 950},
    {"zwj", 8205},    {"zwnj", 8204},
};

// Lies within AllowedInXml's own ranges, so the replacement can be written to an XML page.
constexpr char32_t kReplacement = 0xFFFD;

// Rules out the control characters below 0x20 except tab, line feed and carriage return, the
// surrogates 0xD800 to 0xDFFF, and 0xFFFE and 0xFFFF.
bool AllowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Goes through QString, which holds a character above 0xFFFF as a surrogate pair; the UTF-8 is one
// to four bytes long.
std::string Utf8(char32_t c)
{
    return QString::fromUcs4(&c, 1).toStdString();
}

// "#233", "#xE9": the character, U+FFFD for one XML may not hold; nothing when it is no number.
bool NumericCharacter(std::string_view body, char32_t& character)
{
    // The size is tested first because body may be "#" alone; its digits are then empty and it is
    // refused below.
    const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
    const std::string_view digits = body.substr(hex ? 2 : 1);
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    // The digits must fill the whole body: "#12ab" stops at the "a" and is no number. A number too
    // large for value still passes here, since from_chars runs to the last digit and reports the
    // overflow only in error.
    if (digits.empty() || end != digits.data() + digits.size())
        return false;
    // The range is tested before the cast, which would cut 0x100000041 down to 0x41, a valid
    // letter. So "#xE9" gives 233, while "#0", "#xD800" and "#x110000" give U+FFFD.
    character = error == std::errc() && value <= 0x10FFFF && AllowedInXml(static_cast<char32_t>(value))
                    ? static_cast<char32_t>(value)
                    : kReplacement;
    return true;
}

// Names are case-sensitive: "Dagger" is 8225, "dagger" 8224.
bool NamedCharacterOf(std::string_view name, char32_t& character)
{
    // XML's own five are looked up apart, as kNamed does not hold them.
    static const NamedCharacter kXml[] = {{"amp", '&'}, {"apos", '\''}, {"gt", '>'}, {"lt", '<'}, {"quot", '"'}};
    for (const NamedCharacter& known : kXml)
        if (name == known.name) {
            character = known.code;
            return true;
        }
    // Compares bytes, so capitals come before small letters, as in the table; an entry added out
    // of that order could make the search miss names.
    const auto found = std::lower_bound(
        std::begin(kNamed), std::end(kNamed), name,
        [](const NamedCharacter& entry, std::string_view key) { return std::string_view(entry.name) < key; });
    // lower_bound gives the first entry not less than the name, which need not be equal to it:
    // "foo" lands on "forall". A name after "zwnj" gives the end, which must not be read.
    if (found == std::end(kNamed) || std::string_view(found->name) != name)
        return false;
    character = found->code;
    return true;
}

}  // namespace

std::string DecodeCharacterReferences(std::string_view text)
{
    std::string decoded;
    // Enough for the whole result, since no reference is shorter than the UTF-8 of its character:
    // the shortest take four bytes and yield at most three.
    decoded.reserve(text.size());
    // Where the text not yet copied begins; what lies before it is already in decoded.
    size_t done = 0;
    for (size_t amp = text.find('&'); amp != std::string_view::npos;) {
        // A reference is letters, digits and "#" up to ";"; looking no further keeps the scan linear.
        size_t end = amp + 1;
        // Without the cast, a byte of a non-ASCII character could be a negative char, for which
        // isalnum is undefined.
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '#'))
            ++end;
        const std::string_view body = text.substr(amp + 1, end - amp - 1);
        char32_t character = 0;
        // A missing semicolon, an empty body or a refused one leaves done where it is, so those
        // characters are copied later with the text around them.
        if (end < text.size() && text[end] == ';' && !body.empty() &&
            (body[0] == '#' ? NumericCharacter(body, character) : NamedCharacterOf(body, character))) {
            // In "a&eacute;b" amp is 1 and end is 8: "a" is copied, the character follows, and
            // done becomes 9, so the append after the loop adds "b".
            decoded.append(text.substr(done, amp - done));
            decoded += Utf8(character);
            done = end + 1;
        }
        // Searches from end itself, which may be the next ampersand, as in "&x&pi;". The output is
        // not searched, so "&amp;pi;" becomes "&pi;" and is not decoded a second time.
        amp = text.find('&', end);
    }
    decoded.append(text.substr(done));
    return decoded;
}

}  // namespace foliomake
