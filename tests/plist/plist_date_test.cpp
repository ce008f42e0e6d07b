// Dates must not depend on the machine's zone: ctest runs these once under UTC and once under
// a zone with daylight saving.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "plist/plist_date.h"
#include "plist_test_support.h"

namespace {

struct DateTextCase {
    const char* text;
    int64_t time;
};

// One second after the epoch's start: 2012-12-28T02:36:26Z is 1356662186.
const DateTextCase kDateTexts[] = {
    {"2012-12-28T02:36:26Z", 1356662186},
    {"1970-01-01T00:00:00Z", 0},
    {"1969-12-31T23:59:59Z", -1},
    {"2038-01-19T03:14:08Z", 2147483648},
    {"9999-12-31T23:59:59Z", 253402300799},
    // Before 1970, down to the first second of year 0.
    {"1969-12-31T23:59:58Z", -2},
    {"1969-04-24T00:00:00Z", -21772800},
    {"1900-01-01T00:00:00Z", -2208988800},
    {"1600-02-29T12:00:00Z", -11670955200},
    {"0001-01-01T00:00:00Z", -62135596800},
    {"0000-03-01T00:00:00Z", -62162035200},
    {"0000-01-01T00:00:00Z", -62167219200},
    // A date in the middle of summer time in zones that have it.
    {"2021-07-04T12:00:00Z", 1625400000},
    // The hour that does not exist / occurs twice in New York.
    {"2021-03-14T02:30:00Z", 1615689000},
    {"2021-11-07T01:30:00Z", 1636248600},
    {"2000-02-29T00:00:00Z", 951782400},
};

TEST(PlistDateText, ParsesAndFormatsTheSameTimeInEveryZone)
{
    for (const DateTextCase& c : kDateTexts) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseXmlDateText(c.text).time, c.time);
        EXPECT_EQ(PlistDate(c.time).FormatXmlDate(), c.text);
    }
}

struct NormalisedCase {
    const char* text;
    const char* sameAs;
};

// Fields out of range carry over; text that stops matching leaves the later fields 0.
const NormalisedCase kNormalised[] = {
    {"2012-13-01T00:00:00Z", "2013-01-01T00:00:00Z"},
    {"2012-12-28T02:36:26", "2012-12-28T02:36:26Z"},
    {"2012-12-28T02:36:26Zjunk", "2012-12-28T02:36:26Z"},
    {"2013-03-00T00:00:00Z", "2013-02-28T00:00:00Z"},
    {"2012-12-31T23:59:60Z", "2013-01-01T00:00:00Z"},
    {"2012-12-28T25:00:00Z", "2012-12-29T01:00:00Z"},
    {"2012-00-10T00:00:00Z", "2011-12-10T00:00:00Z"},
    {" 2012-+1-02T03:04:05Z", "2012-01-02T03:04:05Z"},
    {"2012-12-28", "2012-12-28T00:00:00Z"},
    {"2012-12-28 02:36:26Z", "2012-12-28T00:00:00Z"},
    {"2012-12", "2012-11-30T00:00:00Z"},           // day 0: the last day of November
    {"2012", "2011-11-30T00:00:00Z"},              // month 0 and day 0
    {"20121228T023626Z", "2011-11-30T00:00:00Z"},  // %4d takes 2012, then "-" does not match
};

TEST(PlistDateText, CarriesOverFieldsAndStopsAtTheFirstMismatch)
{
    for (const NormalisedCase& c : kNormalised) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseXmlDateText(c.text).time, ParseXmlDateText(c.sameAs).time);
    }
}

// Every date text has a year of 0 to 9999; what carries over outside them, or reads no fields,
// cannot be written again.
TEST(PlistDateText, RefusesTimesOutsideTheYears0To9999)
{
    const char* texts[] = {
        "-001-01-01T00:00:00Z", "0000-01-01T00:00:-1Z", "9999-12-31T23:59:60Z", "9999-13-01T00:00:00Z", "", "garbage"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ThrowsWhat([&] { ParseXmlDateText(text); }), "runtime_error: PlistDate::set() date invalid");
    }
}

TEST(PlistDateSet, ReadsUtcFieldsWithOneBasedMonthAndFullYear)
{
    PlistDate date(0);
    date.set(12, 28, 2012, 2, 36, 26, true);
    EXPECT_EQ(date.time, 1356662186);
    date.set(1, 1, 1970, 0, 0, -2, true);
    EXPECT_EQ(date.time, -2);
    date.set(1, 1, 0, 0, 0, 0, true);
    EXPECT_EQ(date.time, -62167219200);
    EXPECT_EQ(ThrowsWhat([&] { date.set(1, 1, 10000, 0, 0, 0, true); }),
              "runtime_error: PlistDate::set() date invalid");
    EXPECT_EQ(date.time, -62167219200) << "a refused date leaves the old time";
}

TEST(PlistDateSet, ReadsLocalFieldsInTheMachinesZone)
{
    // Local time depends on the zone and the present daylight-saving state; without a zone
    // it is UTC.
    const char* zone = std::getenv("TZ");
    if (zone == nullptr || std::string(zone) != "UTC")
        GTEST_SKIP() << "only meaningful under TZ=UTC";
    PlistDate date(0);
    date.set(12, 28, 2012, 2, 36, 26, false);
    EXPECT_EQ(date.time, 1356662186);
}

TEST(PlistDate, DefaultHoldsTheCurrentTime)
{
    const int64_t before = std::time(nullptr);
    const PlistDate date;
    EXPECT_GE(date.time, before);
    EXPECT_LE(date.time, std::time(nullptr));
}

TEST(PlistDateFormat, RefusesYearsThatDoNotFitFourDigits)
{
    const int64_t times[] = {253402300800, -62167219201, INT64_MAX, INT64_MIN};
    for (int64_t time : times) {
        SCOPED_TRACE(time);
        EXPECT_EQ(ThrowsWhat([&] { PlistDate(time).FormatXmlDate(); }).rfind("runtime_error: Plist: ", 0), 0u);
    }
    EXPECT_EQ(PlistDate(-62167219200).FormatXmlDate(), "0000-01-01T00:00:00Z");
    EXPECT_EQ(PlistDate(-2208988800).FormatXmlDate(), "1900-01-01T00:00:00Z");
}

TEST(PlistDateZone, TheZoneUnderTestIsInEffect)
{
    // Guards the second run: a zone name the C library did not understand would fall back to UTC
    // and make that run a copy of the first.
    const char* zone = std::getenv("TZ");
    if (zone == nullptr || std::string(zone) == "UTC")
        GTEST_SKIP();
    tzset();
    const time_t summer = 1625400000;
    std::tm fields{};
    localtime_r(&summer, &fields);
    EXPECT_EQ(fields.tm_isdst, 1);
    EXPECT_NE(fields.tm_hour, 12);
}

}  // namespace
