// Book information: the date and language forms the package document wants, and the defaults.
#pragma once

#include <string>

#include "book.h"

namespace foliomake {

// "M-d-yyyy" (or yyyy-mm-dd) as yyyy-mm-dd; throws UsageError.
std::string IsoDate(const std::string& date);

// A language name of the settings panel ("German") or a language tag ("pt-BR") as a tag;
// throws UsageError.
std::string LanguageTag(const std::string& language);

// The given information as XML text without blanks around it, with a title (defaultTitle, else
// "book"), a language and an identifier wherever they are missing or blank.
BookInfo CompleteInfo(BookInfo given, const std::string& defaultTitle);

}  // namespace foliomake
