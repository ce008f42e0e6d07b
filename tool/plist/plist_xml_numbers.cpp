#include "plist/plist_xml_numbers.h"

#include <cstdlib>
#include <locale.h>

int64_t ReadXmlInteger(const char* text)
{
    return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
}

double ReadXmlReal(const char* text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text, nullptr, cLocale);
}
