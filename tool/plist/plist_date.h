// The date kind of a property-list value: whole seconds since 1970-01-01T00:00:00Z.
#pragma once

#include <cstdint>
#include <string>

class PlistDate {
public:
    // Holds the current time.
    PlistDate();
    explicit PlistDate(int64_t seconds) : time(seconds) { }

    // Sets time from calendar fields (month 1-12, full year); utc says whether they are UTC or
    // local time. Out-of-range fields carry over (month 13 is January of the next year).
    // Throws runtime_error "PlistDate::set() date invalid" for a time outside the years 0 to 9999.
    void set(int month, int day, int year, int hour, int minute, int second, bool utc);

    // The text of an XML <date> element, such as 2012-12-28T02:36:26Z. Throws runtime_error
    // for a time outside the years 0 to 9999.
    std::string FormatXmlDate() const;

    int64_t time;
};

// Reads the text of an XML <date> element ("%4d-%2d-%2dT%2d:%2d:%2dZ", always UTC); fields the
// text does not reach are 0. Throws as PlistDate::set.
PlistDate ParseXmlDateText(const char* text);
