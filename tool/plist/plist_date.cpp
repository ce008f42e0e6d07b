#include "plist/plist_date.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace {

const int64_t kSecondsPerDay = 86400;
// The times of 0000-01-01T00:00:00Z and 9999-12-31T23:59:59Z: what a date text can say.
const int64_t kFirstTextTime = -62167219200;
const int64_t kLastTextTime = 253402300799;

int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar (month 1-12).
// Computed here rather than by the C library so that the result never depends on the machine's
// time zone or daylight-saving state.
int64_t DaysFromCivil(int64_t year, int month, int day)
{
    year -= month <= 2;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, int& month, int& day)
{
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    year = yearOfEra + era * 400 + (month <= 2);
}

[[noreturn]] void ThrowDateInvalid()
{
    throw std::runtime_error("PlistDate::set() date invalid");
}

// The calendar fields read as UTC, carried over like the C library's calendar conversion
// carries them (month 13 is January of the next year, day 0 the last day of the month before).
int64_t UtcFieldsToTime(int month, int day, int year, int hour, int minute, int second)
{
    const int64_t monthsFromYear = static_cast<int64_t>(month) - 1;
    const int64_t fullYear = year + FloorDiv(monthsFromYear, 12);
    const int normalMonth = static_cast<int>(monthsFromYear - FloorDiv(monthsFromYear, 12) * 12) + 1;
    return (DaysFromCivil(fullYear, normalMonth, 1) + (static_cast<int64_t>(day) - 1)) * kSecondsPerDay +
           static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second;
}

int64_t LocalFieldsToTime(int month, int day, int year, int hour, int minute, int second)
{
    const int64_t yearsSince1900 = static_cast<int64_t>(year) - 1900;
    if (yearsSince1900 < INT_MIN || yearsSince1900 > INT_MAX)
        ThrowDateInvalid();
    const time_t now = std::time(nullptr);
    std::tm nowFields{};
    localtime_r(&now, &nowFields);

    std::tm fields{};
    fields.tm_sec = second;
    fields.tm_min = minute;
    fields.tm_hour = hour;
    fields.tm_mday = day;
    fields.tm_mon = month - 1;
    fields.tm_year = static_cast<int>(yearsSince1900);
    fields.tm_isdst = nowFields.tm_isdst;
    errno = 0;
    const time_t result = mktime(&fields);
    if (result == -1 && errno != 0)
        ThrowDateInvalid();
    return result;
}

// Reads the fields of a text that begins in the form the writer gives (2012-12-28T02:36:26Z),
// as the scan would, without its cost per catalogue entry; false for any other text.
bool ReadWrittenDate(const char* text, int& year, int& month, int& day, int& hour, int& minute, int& second)
{
    const char form[] = "0000-00-00T00:00:00Z";
    for (size_t i = 0; i + 1 < sizeof form; ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (form[i] == '0' ? !digit : text[i] != form[i])
            return false;
    }
    const auto number = [&](int at, int digits) {
        int value = 0;
        for (int i = at; i < at + digits; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    year = number(0, 4);
    month = number(5, 2);
    day = number(8, 2);
    hour = number(11, 2);
    minute = number(14, 2);
    second = number(17, 2);
    return true;
}

// Writes value as digits decimal digits, with leading zeros, ending at end.
void WriteDigits(int64_t value, int digits, char* end)
{
    for (int i = 0; i < digits; ++i, value /= 10)
        *--end = static_cast<char>('0' + value % 10);
}

}  // namespace

PlistDate::PlistDate() : time(std::time(nullptr))
{
}

void PlistDate::set(int month, int day, int year, int hour, int minute, int second, bool utc)
{
    const int64_t result = utc ? UtcFieldsToTime(month, day, year, hour, minute, second)
                               : LocalFieldsToTime(month, day, year, hour, minute, second);
    // Any time the writer can put into a date text is taken, those before 1970 included, so
    // that a catalogue written once can always be read again.
    if (result < kFirstTextTime || result > kLastTextTime)
        ThrowDateInvalid();
    time = result;
}

std::string PlistDate::FormatXmlDate() const
{
    if (time < kFirstTextTime || time > kLastTextTime)
        throw std::runtime_error("Plist: date year outside 0 to 9999 cannot be written");
    int64_t year;
    int month, day;
    CivilFromDays(FloorDiv(time, kSecondsPerDay), year, month, day);
    const int64_t secondOfDay = time - FloorDiv(time, kSecondsPerDay) * kSecondsPerDay;
    std::string text = "0000-00-00T00:00:00Z";
    WriteDigits(year, 4, &text[4]);
    WriteDigits(month, 2, &text[7]);
    WriteDigits(day, 2, &text[10]);
    WriteDigits(secondOfDay / 3600, 2, &text[13]);
    WriteDigits(secondOfDay / 60 % 60, 2, &text[16]);
    WriteDigits(secondOfDay % 60, 2, &text[19]);
    return text;
}

PlistDate ParseXmlDateText(const char* text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadWrittenDate(text, year, month, day, hour, minute, second))
        std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2dZ", &year, &month, &day, &hour, &minute, &second);
    PlistDate date(0);
    date.set(month, day, year, hour, minute, second, true);
    return date;
}
