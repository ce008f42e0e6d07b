// The code pages RTF text bytes are written in: the document's ANSI code page and each font's
// character set or code page; and the decoding of those bytes.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace foliomake {

class RtfFonts {
public:
    void SetAnsiCodePage(long codePage);
    void SetDefaultFont(long font) { defaultFont_ = font; }
    // The font table: which font is described, then its \fcharset or \cpg.
    void Describe(long font) { described_ = font; }
    void SetCharset(long charset);
    void SetCodePage(long codePage);

    // The code page of a font's text; -1 stands for the default font.
    int CodePageOf(long font) const;

private:
    struct Font {
        int charset = 1;   // 0 and 1: the document's ANSI code page
        int codePage = 0;  // \cpg; 0 when not given
    };
    Font* DescribedFont();

    int ansiCodePage_ = 1252;
    long defaultFont_ = 0;
    long described_ = 0;
    std::map<long, Font> fonts_;
};

// Text bytes of a code page as UTF-8 that XML may hold; a byte that is not of the code page
// becomes U+FFFD.
class CodePageDecoder {
public:
    std::string Decode(std::string_view bytes, int codePage);

private:
    std::map<int, std::string> encodings_;  // iconv's name of each code page met
};

}  // namespace foliomake
