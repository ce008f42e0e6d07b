// A small RTF reader: groups, control words, escapes and Unicode characters; everything that is
// not body text (tables of fonts and colours, pictures, fields' instructions) is skipped.
#include "rtf_reader.h"

#include <QFile>
#include <algorithm>
#include <cctype>
#include <vector>

#include "errors.h"

namespace foliomake {
namespace {

// Windows-1252's characters 0x80-0x9F, the code page RTF writers use by default.
const char16_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                  0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

QChar Cp1252(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? QChar(kCp1252High[byte - 0x80]) : QChar(byte);
}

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

struct GroupState {
    bool skip = false;
    int unicodeSkip = 1;  // characters that stand in for each \u character
};

class RtfParser {
public:
    explicit RtfParser(const std::string& rtf) : rtf_(rtf) { }

    QString Run()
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
                Emit(Cp1252(static_cast<unsigned char>(c)));
        }
        return text_;
    }

private:
    void EndGroup()
    {
        if (groups_.size() > 1)
            groups_.pop_back();
    }

    void Emit(QChar c)
    {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (!groups_.back().skip)
            text_ += c;
    }

    void EmitText(const QString& text)
    {
        if (!groups_.back().skip)
            text_ += text;
    }

    void ControlSymbol()
    {
        if (at_ >= rtf_.size())
            return;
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
            Emit(QChar(0x00A0));
        else if (c == '_')
            Emit('-');
        else if (c == '\n' || c == '\r')
            EmitText("\n\n");
        else if (c == '\\' || c == '{' || c == '}')
            Emit(QChar(c));
    }

    void HexByte()
    {
        const std::string digits = rtf_.substr(at_, 2);
        at_ += digits.size();
        bool ok = false;
        const int byte = QString::fromStdString(digits).toInt(&ok, 16);
        if (ok)
            Emit(Cp1252(static_cast<unsigned char>(byte)));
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
        if (at_ < rtf_.size() && rtf_[at_] == ' ')
            ++at_;
        const bool hasNumber = !digits.empty() && digits != "-";
        const long number = hasNumber ? std::stol(digits) : 0;
        Apply(word, hasNumber, number);
    }

    void Apply(const std::string& word, bool hasNumber, long number)
    {
        if (SkippedDestination(word))
            groups_.back().skip = true;
        else if (word == "par" || word == "sect" || word == "page")
            EmitText("\n\n");
        else if (word == "line")
            EmitText("\n");
        else if (word == "tab")
            EmitText("\t");
        else if (word == "emdash")
            EmitText(QString(QChar(0x2014)));
        else if (word == "endash")
            EmitText(QString(QChar(0x2013)));
        else if (word == "bullet")
            EmitText(QString(QChar(0x2022)));
        else if (word == "lquote")
            EmitText(QString(QChar(0x2018)));
        else if (word == "rquote")
            EmitText(QString(QChar(0x2019)));
        else if (word == "ldblquote")
            EmitText(QString(QChar(0x201C)));
        else if (word == "rdblquote")
            EmitText(QString(QChar(0x201D)));
        else if (word == "uc" && hasNumber && number >= 0 && number < 16)
            groups_.back().unicodeSkip = static_cast<int>(number);
        else if (word == "u" && hasNumber)
            UnicodeCharacter(number);
        else if (word == "bin" && hasNumber && number > 0)
            at_ += std::min<size_t>(static_cast<size_t>(number), rtf_.size() - at_);
    }

    // \u takes a signed 16-bit number; the characters after it stand in for readers without Unicode.
    void UnicodeCharacter(long number)
    {
        if (number < 0)
            number += 65536;
        if (number >= 0 && number <= 0xFFFF) {
            pendingSkip_ = 0;
            EmitText(QString(QChar(static_cast<char16_t>(number))));
        }
        pendingSkip_ = groups_.back().unicodeSkip;
    }

    const std::string& rtf_;
    size_t at_ = 0;
    std::vector<GroupState> groups_{GroupState{}};
    int pendingSkip_ = 0;
    QString text_;
};

}  // namespace

void ReadRtf(const std::string& path, PageContent& content)
{
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        throw ConversionError("cannot read " + path + ": " + file.errorString().toStdString());
    const std::string rtf = file.readAll().toStdString();
    if (rtf.rfind("{\\rtf", 0) != 0)
        throw ConversionError(path + " is no RTF document");
    content.AddText(RtfParser(rtf).Run());
}

}  // namespace foliomake
