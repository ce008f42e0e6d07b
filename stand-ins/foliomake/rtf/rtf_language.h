// The language an RTF document is written in: its text's \lang and \langfe marks, counted by the
// letters they cover, with Windows language codes (LCIDs) read as language tags.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace foliomake {

// The language tag of a Windows language code ("en-GB" for 2057), "" for a code the table lacks.
std::string LcidLanguageTag(long lcid);

class LanguageTally {
public:
    // Counts the letters of UTF-8 text under its marks: East Asian letters under eastAsianLcid,
    // the others under lcid; 0 marks none.
    void Count(std::string_view utf8, long lcid, long eastAsianLcid);
    // The tag of the language most letters were marked with; "" when none was counted.
    std::string Leading() const;

private:
    std::map<long, size_t> letters_;  // only codes that have a tag
};

}  // namespace foliomake
