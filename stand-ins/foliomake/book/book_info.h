// Book information: the date and language forms the package document wants, and the defaults.
#pragma once

#include <QString>
#include <string>

#include "book/book.h"

namespace foliomake {

// "M-d-yyyy" (or yyyy-mm-dd) as yyyy-mm-dd; throws UsageError.
std::string IsoDate(const std::string& date);

// A language name of the settings panel ("German") or a language tag ("pt-BR") as a tag;
// throws UsageError.
std::string LanguageTag(const std::string& language);

// The text when it is a language tag ("ja", "en-GB"), else "".
std::string LanguageTagOrEmpty(const QString& text);

// What a document says of itself, for what the command line leaves out.
struct DocumentInfo {
    std::string title;     // "" when it names none
    std::string language;  // a language tag, "" when it names none
};

// The given information as XML text without blanks around it. Where the title or language is
// missing or blank, the document's own is taken, else the title is fileTitle (else "book") and the
// language English; an identifier is made when none is given.
BookInfo CompleteInfo(BookInfo given, const DocumentInfo& document, const std::string& fileTitle);

}  // namespace foliomake
