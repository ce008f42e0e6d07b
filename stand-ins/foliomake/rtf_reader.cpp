// A small RTF reader: groups, control words, escapes and Unicode characters; everything that is
// not body text (tables of fonts and colours, pictures, fields' instructions) is skipped. Bytes are
// read in the code page of their font: the font's \cpg, else its \fcharset, else the document's
// \ansicpg, so that a double-byte character written as two \' escapes is read whole.
#include "rtf_reader.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "errors.h"
#include "input_file.h"
#include "text_encoding.h"

namespace foliomake {
namespace {

// Turns an RTF document into plain UTF-8 text and hands it to the page content. The parser walks
// the bytes once: braces push and pop a group state, a backslash leads to a control symbol or
// word, and other bytes except line ends count as text. Text bytes gather in a pending run that
// shares one code page, and the run is decoded when the code page changes, when a character or
// break must follow it, or when the input ends. The font table, read on the way, decides which
// code page a later byte gets.
constexpr int kWindowsLatin = 1252;

// The code page of each \fcharset, as the RTF format defines them; 0 and 1 stand for the
// document's own ANSI code page.
int CharsetCodePage(int charset)
{
    // A charset missing here, 0 and 1 among them, yields 0, which CodePage() takes as a sign to
    // use the document's code page.
    static const std::map<int, int> kCodePages = {
        {77, 10000}, {128, 932}, {129, 949}, {130, 1361}, {134, 936},  {136, 950}, {161, 1253},
        {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},
        {238, 1250}, {254, 437}, {255, 850}};
    const auto found = kCodePages.find(charset);
    return found == kCodePages.end() ? 0 : found->second;
}

// The iconv name of a Windows code page, Windows-1252 for one iconv does not know.
std::string CodePageEncoding(int codePage)
{
    const std::string name = EncodingName(codePage == 10000 ? "macintosh" : "cp" + std::to_string(codePage));
    return name.empty() ? "WINDOWS-1252" : name;
}

// Filled from the font table. An entry made by \cpg alone keeps charset 1, so it has a defined
// fallback.
struct Font {
    int charset = 1;
    int codePage = 0;  // \cpg; 0 when not given
};

bool SkippedDestination(const std::string& word)
{
    static const char* const kWords[] = {
        "fonttbl",   "colortbl",     "stylesheet",        "info",    "pict",      "object",    "fldinst",
        "header",    "footer",       "headerl",           "headerr", "headerf",   "footerl",   "footerr",
        "footerf",   "listtable",    "listoverridetable", "rsidtbl", "generator", "themedata", "colorschememapping",
        "datastore", "latentstyles", "xmlnstbl",          "filetbl", "revtbl",    "footnote",  "bkmkstart",
        "bkmkend"};
    for (const char* known : kWords)
        if (word == known)
            return true;
    return false;
}

// What a group inherits from the one around it. An opening brace copies the state and the closing
// brace drops the copy, so a font change or a skip set inside a group ends with it.
struct GroupState {
    bool skip = false;
    bool fontTable = false;
    int font = -1;        // -1: the default font
    int unicodeSkip = 1;  // characters that stand in for each \u character
};

class RtfParser {
public:
    explicit RtfParser(const std::string& rtf) : rtf_(rtf) { }

    // The text as UTF-8.
    std::string Run()
    {
        while (at_ < rtf_.size()) {
            const char c = rtf_[at_++];
            if (c == '{')
                groups_.push_back(groups_.back());
            else if (c == '}')
                EndGroup();
            else if (c == '\\')
                ControlSymbol();
            else if (c != '\r' && c != '\n')
                EmitByte(static_cast<unsigned char>(c));
        }
        // The last run of bytes has nothing after it to trigger decoding; without this call it
        // would be missing from the result.
        Flush();
        return text_;
    }

private:
    void EndGroup()
    {
        // The bottom state stays even when the input has more closing than opening braces, since
        // groups_.back() is used throughout and needs an element.
        if (groups_.size() > 1)
            groups_.pop_back();
    }

    int CodePage() const
    {
        // The default font is looked up for each byte rather than copied into the group, so \deff
        // also reaches groups that are already open.
        const int font = groups_.back().font >= 0 ? groups_.back().font : defaultFont_;
        const auto found = fonts_.find(font);
        if (found == fonts_.end())
            return ansiCodePage_;
        if (found->second.codePage > 0)
            return found->second.codePage;
        const int codePage = CharsetCodePage(found->second.charset);
        return codePage > 0 ? codePage : ansiCodePage_;
    }

    // A byte of text in the current font's code page, decoded with the bytes next to it.
    void EmitByte(unsigned char byte)
    {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (groups_.back().skip)
            return;
        const int codePage = CodePage();
        // One run is decoded with one encoding, so bytes gathered under the former code page must
        // go out before this one joins.
        if (codePage != pendingCodePage_)
            Flush();
        pendingCodePage_ = codePage;
        pendingBytes_ += static_cast<char>(byte);
    }

    // Decodes the pending run as a whole. With a font of charset 128, \'82\'a0 leaves the bytes 82
    // A0 pending under code page 932, and together they become the one character U+3042; decoded
    // singly they would not. The encoding's name is looked up once per code page and then kept in
    // encodings_.
    void Flush()
    {
        if (pendingBytes_.empty())
            return;
        auto known = encodings_.find(pendingCodePage_);
        if (known == encodings_.end())
            known = encodings_.emplace(pendingCodePage_, CodePageEncoding(pendingCodePage_)).first;
        text_ += ToUtf8(pendingBytes_, known->second);
        pendingBytes_.clear();
    }

    void EmitText(const std::string& utf8)
    {
        if (groups_.back().skip)
            return;
        // The pending bytes come earlier in the document, so they are decoded first to keep the
        // text in order.
        Flush();
        text_ += utf8;
    }

    void EmitCharacter(char32_t c)
    {
        EmitText(QString::fromUcs4(&c, 1).toStdString());
    }

    void ControlSymbol()
    {
        if (at_ >= rtf_.size())
            return;
        // Looks without advancing, because ControlWord() must still read this letter as the first
        // of the name.
        const char c = rtf_[at_];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            ControlWord();
            return;
        }
        ++at_;
        if (c == '\'')
            HexByte();
        else if (c == '*')
            groups_.back().skip = true;
        else if (c == '~')
            EmitCharacter(0x00A0);
        else if (c == '_')
            EmitByte('-');
        else if (c == '\n' || c == '\r')
            EmitText("\n\n");
        else if (c == '\\' || c == '{' || c == '}')
            EmitByte(static_cast<unsigned char>(c));
    }

    void HexByte()
    {
        const std::string digits = rtf_.substr(at_, 2);
        // Near the end of the input substr may return fewer than two characters; advancing by what
        // it returned keeps at_ within the document.
        at_ += digits.size();
        bool ok = false;
        const int byte = QString::fromStdString(digits).toInt(&ok, 16);
        if (ok)
            EmitByte(static_cast<unsigned char>(byte));
    }

    void ControlWord()
    {
        std::string word;
        while (at_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[at_])))
            word += rtf_[at_++];
        std::string digits;
        if (at_ < rtf_.size() && rtf_[at_] == '-')
            digits += rtf_[at_++];
        while (at_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[at_])) && digits.size() < 10)
            digits += rtf_[at_++];
        // One space ends the word and is dropped; a second one is text. After "\b  x" the text is
        // " x".
        if (at_ < rtf_.size() && rtf_[at_] == ' ')
            ++at_;
        // A lone minus sign is no number, and std::stol would throw on it.
        const bool hasNumber = !digits.empty() && digits != "-";
        const long number = hasNumber ? std::stol(digits) : 0;
        Apply(word, hasNumber, number);
    }

    void Apply(const std::string& word, bool hasNumber, long number)
    {
        GroupState& group = groups_.back();
        if (word == "fonttbl") {
            group.skip = true;
            // Groups nested in the table copy this flag, so each font's own group is read as a
            // description too.
            group.fontTable = true;
        } else if (group.fontTable) {
            // Must come before the other words: inside the table \f names the font being
            // described, while outside it switches the font of the text.
            ApplyFontWord(word, hasNumber, static_cast<int>(number));
        } else if (word == "f" && hasNumber) {
            group.font = static_cast<int>(number);
        } else if (word == "deff" && hasNumber) {
            defaultFont_ = static_cast<int>(number);
        } else if (word == "ansicpg" && hasNumber && number > 0) {
            ansiCodePage_ = static_cast<int>(number);
        } else if (word == "mac") {
            ansiCodePage_ = 10000;
        } else if (word == "pc") {
            ansiCodePage_ = 437;
        } else if (word == "pca") {
            ansiCodePage_ = 850;
        } else if (SkippedDestination(word))
            group.skip = true;
        else if (word == "par" || word == "sect" || word == "page")
            EmitText("\n\n");
        else if (word == "line")
            EmitText("\n");
        else if (word == "tab")
            EmitText("\t");
        else if (word == "emdash")
            EmitCharacter(0x2014);
        else if (word == "endash")
            EmitCharacter(0x2013);
        else if (word == "bullet")
            EmitCharacter(0x2022);
        else if (word == "lquote")
            EmitCharacter(0x2018);
        else if (word == "rquote")
            EmitCharacter(0x2019);
        else if (word == "ldblquote")
            EmitCharacter(0x201C);
        else if (word == "rdblquote")
            EmitCharacter(0x201D);
        else if (word == "uc" && hasNumber && number >= 0 && number < 16)
            group.unicodeSkip = static_cast<int>(number);
        else if (word == "u" && hasNumber)
            UnicodeCharacter(number);
        else if (word == "bin" && hasNumber && number > 0)
            at_ += std::min<size_t>(static_cast<size_t>(number), rtf_.size() - at_);
    }

    // Inside the font table: which font is described, and its character set or code page.
    void ApplyFontWord(const std::string& word, bool hasNumber, int number)
    {
        if (!hasNumber)
            return;
        // The number is kept for the \fcharset or \cpg that follows, whose entry in fonts_ is
        // created on first use.
        if (word == "f")
            describedFont_ = number;
        else if (word == "fcharset")
            fonts_[describedFont_].charset = number;
        else if (word == "cpg")
            fonts_[describedFont_].codePage = number;
    }

    // \u takes a signed 16-bit number; the characters after it stand in for readers without Unicode.
    void UnicodeCharacter(long number)
    {
        if (number < 0)
            number += 65536;
        if (number >= 0 && number <= 0xFFFF) {
            pendingSkip_ = 0;
            EmitCharacter(static_cast<char32_t>(number));
        }
        pendingSkip_ = groups_.back().unicodeSkip;
    }

    // A reference, not a copy: the string must outlive the parser.
    const std::string& rtf_;
    // Offset of the next unread byte. It stays at or below rtf_.size(); the clamp for \bin
    // subtracts it from the size, which would wrap around otherwise.
    size_t at_ = 0;
    std::vector<GroupState> groups_{GroupState{}};
    int pendingSkip_ = 0;
    // Stays in force until \ansicpg, \mac, \pc or \pca names another.
    int ansiCodePage_ = kWindowsLatin;
    int defaultFont_ = 0;
    int describedFont_ = 0;
    std::map<int, Font> fonts_;
    std::map<int, std::string> encodings_;
    std::string pendingBytes_;
    int pendingCodePage_ = kWindowsLatin;
    std::string text_;
};

}  // namespace

void ReadRtf(const std::string& path, PageContent& content)
{
    const std::string rtf = ReadInputFile(path, kLargestDocument);
    // With position 0, rfind compares just the start of the file and does not search the rest.
    if (rtf.rfind("{\\rtf", 0) != 0)
        throw ConversionError(path + " is no RTF document");
    content.AddText(QString::fromStdString(RtfParser(rtf).Run()));
}

}  // namespace foliomake
