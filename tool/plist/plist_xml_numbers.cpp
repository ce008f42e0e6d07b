/*
 * Converts number text with the C library, trying signed before unsigned and fixing the locale for
 * reals.
 */
#include "plist/plist_xml_numbers.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

PlistValue ReadXmlInteger(const char* text)
{
    errno = 0;
    const long long value = std::strtoll(text, nullptr, 10);
    // Too small a number stays at LLONG_MIN; 9223372036854775808 overflows to LLONG_MAX and is
    // read again as unsigned.
    if (errno != ERANGE || value != LLONG_MAX)
        return static_cast<int64_t>(value);
    // Above the signed range: a number the format allows up to 2^64 - 1.
    errno = 0;
    const unsigned long long large = std::strtoull(text, nullptr, 10);
    return static_cast<uint64_t>(errno == ERANGE ? ULLONG_MAX : large);
}

double ReadXmlReal(const char* text)
{
    // Made once, at the first call, and kept.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text, nullptr, cLocale);
}
