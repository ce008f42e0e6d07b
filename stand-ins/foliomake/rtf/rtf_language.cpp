// A small table of the common language codes, and letters told apart by script: RTF marks East
// Asian text with \langfe, so a Japanese document is \lang1033\langfe1041 throughout.
#include "rtf/rtf_language.h"

#include <QChar>
#include <algorithm>

namespace foliomake {
namespace {

// The map is built on the first call and shared by every later one. Both the tag lookup and the
// tally's filter use it, so a code added here is counted as well as translated.
const std::map<long, const char*>& LanguageTags()
{
    // Two codes may share a tag, as 1034 and 3082 do with es-ES; the tally still counts them
    // apart, since it goes by code.
    static const std::map<long, const char*> kTags = {
        {1025, "ar-SA"},      {1026, "bg-BG"},  {1027, "ca-ES"},  {1028, "zh-TW"},  {1029, "cs-CZ"},
        {1030, "da-DK"},      {1031, "de-DE"},  {1032, "el-GR"},  {1033, "en-US"},  {1034, "es-ES"},
        {1035, "fi-FI"},      {1036, "fr-FR"},  {1037, "he-IL"},  {1038, "hu-HU"},  {1039, "is-IS"},
        {1040, "it-IT"},      {1041, "ja-JP"},  {1042, "ko-KR"},  {1043, "nl-NL"},  {1044, "nb-NO"},
        {1045, "pl-PL"},      {1046, "pt-BR"},  {1048, "ro-RO"},  {1049, "ru-RU"},  {1050, "hr-HR"},
        {1051, "sk-SK"},      {1052, "sq-AL"},  {1053, "sv-SE"},  {1054, "th-TH"},  {1055, "tr-TR"},
        {1056, "ur-PK"},      {1057, "id-ID"},  {1058, "uk-UA"},  {1059, "be-BY"},  {1060, "sl-SI"},
        {1061, "et-EE"},      {1062, "lv-LV"},  {1063, "lt-LT"},  {1065, "fa-IR"},  {1066, "vi-VN"},
        {1067, "hy-AM"},      {1068, "az-Latn-AZ"}, {1069, "eu-ES"}, {1071, "mk-MK"}, {1078, "af-ZA"},
        {1079, "ka-GE"},      {1081, "hi-IN"},  {1082, "mt-MT"},  {1086, "ms-MY"},  {1087, "kk-KZ"},
        {1089, "sw-KE"},      {1093, "bn-IN"},  {1095, "gu-IN"},  {1097, "ta-IN"},  {1098, "te-IN"},
        {1102, "mr-IN"},      {1106, "cy-GB"},  {1110, "gl-ES"},  {2052, "zh-CN"},  {2055, "de-CH"},
        {2057, "en-GB"},      {2058, "es-MX"},  {2060, "fr-BE"},  {2064, "it-CH"},  {2067, "nl-BE"},
        {2068, "nn-NO"},      {2070, "pt-PT"},  {2074, "sr-Latn-CS"}, {2108, "ga-IE"}, {3076, "zh-HK"},
        {3079, "de-AT"},      {3081, "en-AU"},  {3082, "es-ES"},  {3084, "fr-CA"},  {3098, "sr-Cyrl-CS"},
        {4100, "zh-SG"},      {4103, "de-LU"},  {4105, "en-CA"},  {4108, "fr-CH"},  {5124, "zh-MO"},
        {5129, "en-NZ"},      {6153, "en-IE"},  {7177, "en-ZA"},  {11274, "es-AR"}};
    return kTags;
}

// Hangul, kana, CJK ideographs and their neighbours, Yi, and the full-width forms.
bool IsEastAsian(char32_t c)
{
    // The ranges also take in punctuation such as U+3001, which does no harm because Count asks
    // only about letters. Full-width Latin letters count as East Asian.
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

// The code point starting at utf8[at] of valid UTF-8, and the length of its sequence.
char32_t CodePointAt(std::string_view utf8, size_t at, size_t& length)
{
    // The lead byte must not be ASCII: a byte below 0x80 would be given length 2. Count deals with
    // those before it calls.
    const auto lead = static_cast<unsigned char>(utf8[at]);
    length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E3 81 82
    // starts with 3, grows to 0xC1 and ends as U+3042.
    char32_t c = lead & (0x3F >> (length - 1));
    for (size_t i = 1; i < length && at + i < utf8.size(); ++i)
        c = (c << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
    return c;
}

}  // namespace

std::string LcidLanguageTag(long lcid)
{
    const auto found = LanguageTags().find(lcid);
    return found == LanguageTags().end() ? "" : found->second;
}

void LanguageTally::Count(std::string_view utf8, long lcid, long eastAsianLcid)
{
    size_t letters = 0, eastAsianLetters = 0;
    for (size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) {
            // Setting bit 0x20 folds capitals onto small letters, so 'A' (0x41) is tested as 0x61;
            // '@' and '[' become 0x60 and 0x7B, just outside the range.
            letters += (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
            ++at;
            continue;
        }
        size_t length = 1;
        const char32_t c = CodePointAt(utf8, at, length);
        at += length;
        if (QChar::isLetter(c))
            ++(IsEastAsian(c) ? eastAsianLetters : letters);
    }
    // Zero counts are kept out, since an entry made for them would let Leading name a language no
    // letter was marked with. Code 0 is not in the table, so unmarked letters are dropped.
    if (letters > 0 && LanguageTags().count(lcid))
        letters_[lcid] += letters;
    if (eastAsianLetters > 0 && LanguageTags().count(eastAsianLcid))
        letters_[eastAsianLcid] += eastAsianLetters;
}

std::string LanguageTally::Leading() const
{
    // On a tie the first entry wins, which in this map is the lowest code: 50 letters each under
    // 1033 and 1041 give en-US.
    const auto most = std::max_element(letters_.begin(), letters_.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == letters_.end() ? "" : LcidLanguageTag(most->first);
}

}  // namespace foliomake
