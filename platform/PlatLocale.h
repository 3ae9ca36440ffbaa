#pragma once

#include <cstdint>
#include <string>

namespace plat {

// A proleptic Gregorian date and a time of day: full year, month 1..12, day 1..31.
struct CalendarFields {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// A point in time as the clock and the file layer give it: seconds since 1970-01-01 00:00 UTC.
struct UTCDateTime {
    std::int64_t seconds = 0;
};

// Styles of the locale's date and time texts, shortest first.
enum TextStyle : int { kShortStyle = 0, kMediumStyle = 1, kLongStyle = 2, kFullStyle = 3 };

// Days from 1970-01-01 to the date (fields not checked; negative before).
std::int64_t daysFromCivil(std::int64_t year, int month, int day);

// Texts in the date and time conventions (LC_TIME) of the process's current locale.
// Dates: short is the locale's own numeric form; medium and long spell the month, abbreviated
// or in full, with day and year in the order of the short form. False when no text results.
bool formatDate(const CalendarFields& date, int style, std::string& out);
// The whole text (surrounding white space aside) in the short form; where that form has a
// two-digit year a four-digit one is accepted too. False, out unchanged, when it does not fit.
bool parseDate(const char* text, CalendarFields& out);
// Times: short gives hours and minutes, medium adds the seconds, long and full the zone's
// abbreviation (of the system zone at that date and time).
bool formatTime(const CalendarFields& time, int style, std::string& out);
// The whole text in the one style; the date fields are left at 1970-01-01. False, out
// unchanged, when it does not fit.
bool parseTime(const char* text, int style, CalendarFields& out);

// The system time zone (TZ; each call re-reads it). "Local standard time" counts seconds since
// 1970-01-01 00:00 on the zone's standard clock, which runs one hour behind the wall clock while
// daylight-saving time is in effect. Values are meant for |seconds| below 2^60.
bool isDaylightSavingTime(std::int64_t localStandard);
std::int64_t utcFromLocalStandard(std::int64_t localStandard);
// False when the C library cannot convert the time (far outside its years).
bool localStandardFromUTC(std::int64_t utc, std::int64_t& localStandard);
// The wall-clock fields of a UTC time and whether daylight-saving time is in effect then.
bool localFieldsFromUTC(std::int64_t utc, CalendarFields& out, bool& dst);
// The current wall clock; when the C library cannot convert the clock, the time value 1.
void localNow(CalendarFields& out, bool& dst);
// The local standard instants in that calendar year at which daylight-saving time starts and
// stops; false when it does not change in that year.
bool daylightSavingBegin(int year, std::int64_t& localStandard);
bool daylightSavingEnd(int year, std::int64_t& localStandard);

} // namespace plat
