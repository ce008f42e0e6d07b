// Bytes are read in the code page of their font: the font's \cpg, else its \fcharset, else the
// document's \ansicpg, so that a double-byte character written as two \' escapes is read whole.
#include "rtf/rtf_code_pages.h"

#include <algorithm>

#include "text_encoding.h"
#include "xml_text.h"

namespace foliomake {
namespace {

// Code pages are 16-bit numbers; the table of fonts is held to this many, far beyond any
// document's, so that a table of millions of fonts cannot take the memory.
constexpr long kLargestCodePage = 65535;
constexpr size_t kMostFonts = 4096;

// The code page of each \fcharset, as the RTF format defines them; 0 for the document's own.
int CharsetCodePage(int charset)
{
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

bool IsAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

void RtfFonts::SetAnsiCodePage(long codePage)
{
    if (codePage > 0 && codePage <= kLargestCodePage)
        ansiCodePage_ = static_cast<int>(codePage);
}

RtfFonts::Font* RtfFonts::DescribedFont()
{
    const auto known = fonts_.find(described_);
    if (known != fonts_.end())
        return &known->second;
    return fonts_.size() < kMostFonts ? &fonts_[described_] : nullptr;
}

void RtfFonts::SetCharset(long charset)
{
    if (Font* font = DescribedFont(); font && charset >= 0 && charset <= 255)
        font->charset = static_cast<int>(charset);
}

void RtfFonts::SetCodePage(long codePage)
{
    if (Font* font = DescribedFont(); font && codePage > 0 && codePage <= kLargestCodePage)
        font->codePage = static_cast<int>(codePage);
}

int RtfFonts::CodePageOf(long font) const
{
    const auto found = fonts_.find(font >= 0 ? font : defaultFont_);
    if (found == fonts_.end())
        return ansiCodePage_;
    if (found->second.codePage > 0)
        return found->second.codePage;
    const int codePage = CharsetCodePage(found->second.charset);
    return codePage > 0 ? codePage : ansiCodePage_;
}

std::string CodePageDecoder::Decode(std::string_view bytes, int codePage)
{
    // The code pages of RTF documents read ASCII as ASCII, and most text needs no converter.
    if (IsAscii(bytes))
        return Utf8XmlText(bytes);
    auto known = encodings_.find(codePage);
    if (known == encodings_.end())
        known = encodings_.emplace(codePage, CodePageEncoding(codePage)).first;
    return Utf8XmlText(ToUtf8(bytes, known->second));
}

}  // namespace foliomake
