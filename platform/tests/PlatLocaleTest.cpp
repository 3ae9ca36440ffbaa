/*
 * Checks the locale and time-zone functions against fixed texts, worked-out transition times and
 * the C library itself. The locale and TZ belong to the whole process, so the scoped classes set
 * one of them and put the old value back on leaving, also when an ASSERT returns early. Expected
 * instants come from two helpers: one gives true UTC seconds, the other seconds on the standard
 * clock, meaning local time without the daylight hour. Some output arguments start with marker
 * values, to show that a refused call leaves them alone.
 */
#include "platform/PlatLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

using namespace plat;

namespace {

// Sets TZ for the test's scope and puts the previous value back.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        const char* old = std::getenv("TZ");
        hadOld = old != nullptr;
        // The text is copied before setenv, since the pointer from getenv may no longer be valid
        // once the environment changes.
        if (old) previous = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedZone() {
        if (hadOld)
            setenv("TZ", previous.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps the zone it last read; without this call localtime_r could go on
        // using the test's zone.
        tzset();
    }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    // An unset TZ and an empty one are different settings, so the destructor needs this besides
    // the text.
    bool hadOld = false;
    std::string previous;
};

// Switches LC_TIME for the test's scope; ok tells whether the locale exists.
class ScopedTimeLocale {
public:
    // A null name only asks for the current locale. The answer is copied because the next
    // setlocale may overwrite the library's buffer. For an unknown name setlocale returns null and
    // changes nothing, so the old locale stays in force.
    explicit ScopedTimeLocale(const char* name) : previous(std::setlocale(LC_TIME, nullptr)) {
        ok = std::setlocale(LC_TIME, name) != nullptr;
    }
    ~ScopedTimeLocale() { std::setlocale(LC_TIME, previous.c_str()); }
    ScopedTimeLocale(const ScopedTimeLocale&) = delete;
    ScopedTimeLocale& operator=(const ScopedTimeLocale&) = delete;

    bool ok = false;

private:
    std::string previous;
};

CalendarFields fields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    CalendarFields f;
    f.year = year;
    f.month = month;
    f.day = day;
    f.hour = hour;
    f.minute = minute;
    f.second = second;
    return f;
}

// timegm reads the fields as UTC whatever TZ says, so the result is the same inside any
// ScopedZone. tm counts years from 1900 and months from 0: July 2021 becomes 121 and 6.
std::int64_t utcOf(int year, int month, int day, int hour, int minute) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    return std::int64_t(timegm(&parts));
}

// Local standard seconds of a date and time on the standard clock.
std::int64_t standardOf(int year, int month, int day, int hour, int minute) {
    // No zone rule enters here: 14 March 2021, 2:00 is simply two hours after midnight, though a
    // US wall clock skips that hour.
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60;
}

} // namespace

TEST(PlatLocale, DaysFromCivilAgreesWithTheCLibrary) {
    EXPECT_EQ(daysFromCivil(1970, 1, 1), 0);
    // 69 years of 365 days and the 17 leap days from 1904 to 1968: 25185 + 17 = 25202.
    EXPECT_EQ(daysFromCivil(1901, 1, 1), -25202);
    // Day 0 of the Julian day count, in which 1 January 1970 has the number 2440588. Years are
    // counted with a year 0.
    EXPECT_EQ(daysFromCivil(-4713, 11, 24), -2440588);
    // 1605 samples over about 2190 years on either side of 1970, so negative days and years before
    // 1 are covered too.
    for (std::int64_t days = -800000; days < 800000; days += 997) {
        std::time_t t = std::time_t(days * 86400);
        std::tm parts{};
        ASSERT_NE(gmtime_r(&t, &parts), nullptr);
        EXPECT_EQ(daysFromCivil(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday), days);
    }
}

TEST(PlatLocale, CLocaleTexts) {
    ScopedTimeLocale locale("C");
    // The long time style ends in the zone's name, so the zone has to be fixed as well as the
    // locale.
    ScopedZone zone("UTC0");
    struct Case {
        int style;
        const char* date;
        const char* time;
    };
    const Case cases[] = {{kShortStyle, "01/01/00", "13:05"},
                          {kMediumStyle, "Jan 1, 2000", "13:05:09"},
                          {kLongStyle, "January 1, 2000", "13:05:09 UTC"}};
    for (const Case& c : cases) {
        std::string text;
        ASSERT_TRUE(formatDate(fields(2000, 1, 1, 13, 5, 9), c.style, text));
        EXPECT_EQ(text, c.date);
        // text still holds the date here, so the comparison also fails if formatTime appends
        // instead of replacing.
        ASSERT_TRUE(formatTime(fields(2000, 1, 1, 13, 5, 9), c.style, text));
        EXPECT_EQ(text, c.time);
    }
}

TEST(PlatLocale, ParsingTakesWholeTextsOnly) {
    ScopedTimeLocale locale("C");
    struct Case {
        const char* text;
        bool parses;
        int year, month, day;
    };
    // Two-digit years follow the POSIX split: 69 to 99 mean 1969 to 1999 and 00 to 68 mean 2000 to
    // 2068. Blanks around a date are accepted; other text after it, a month 13 or another style's
    // wording is not.
    const Case dates[] = {{"12/25/04", true, 2004, 12, 25}, {" 12/25/2004 ", true, 2004, 12, 25},
                          {"01/02/69", true, 1969, 1, 2},   {"12/25/04 junk", false, 0, 0, 0},
                          {"13/01/04", false, 0, 0, 0},     {"", false, 0, 0, 0},
                          {"Dec 25, 2004", false, 0, 0, 0}};
    for (const Case& c : dates) {
        // The markers differ from the expected dates, so a field that parseDate does not fill
        // shows up.
        CalendarFields out = fields(1, 2, 3, 4, 5, 6);
        ASSERT_EQ(parseDate(c.text, out), c.parses) << c.text;
        if (c.parses) {
            EXPECT_EQ(out.year, c.year) << c.text;
            EXPECT_EQ(out.month, c.month) << c.text;
            EXPECT_EQ(out.day, c.day) << c.text;
            EXPECT_EQ(out.hour, 4) << "the time of day stays";
        } else {
            EXPECT_EQ(out.year, 1) << c.text;
        }
    }
    CalendarFields out;
    EXPECT_FALSE(parseDate(nullptr, out));
    EXPECT_FALSE(parseTime(nullptr, kShortStyle, out));

    struct TimeCase {
        const char* text;
        int style;
        bool parses;
        int hour, minute, second;
    };
    // The style fixes the pattern: under the short one 13:05 matches and the leftover :09 makes
    // the text fail, while the medium one takes it in.
    const TimeCase times[] = {{"13:05", kShortStyle, true, 13, 5, 0},     {"13:05:09", kShortStyle, false, 0, 0, 0},
                              {"13:05:09", kMediumStyle, true, 13, 5, 9}, {"13:05:09 UTC", kLongStyle, true, 13, 5, 9},
                              {"25:00", kShortStyle, false, 0, 0, 0},     {"noon", kMediumStyle, false, 0, 0, 0}};
    for (const TimeCase& c : times) {
        CalendarFields parsed = fields(2004, 5, 6, 7, 8, 9);
        ASSERT_EQ(parseTime(c.text, c.style, parsed), c.parses) << c.text;
        if (!c.parses) {
            EXPECT_EQ(parsed.hour, 7) << c.text;
            continue;
        }
        EXPECT_EQ(parsed.hour, c.hour) << c.text;
        EXPECT_EQ(parsed.minute, c.minute) << c.text;
        EXPECT_EQ(parsed.second, c.second) << c.text;
        // A time alone lies on 1 January 1970.
        EXPECT_EQ(parsed.year, 1970);
        EXPECT_EQ(parsed.month, 1);
        EXPECT_EQ(parsed.day, 1);
    }
}

TEST(PlatLocale, FollowsTheCurrentLocale) {
    ScopedTimeLocale locale("de_DE.UTF-8");
    if (!locale.ok) GTEST_SKIP() << "no de_DE locale";
    std::string text;
    ASSERT_TRUE(formatDate(fields(2000, 1, 1), kShortStyle, text));
    EXPECT_EQ(text, "01.01.2000");
    ASSERT_TRUE(formatDate(fields(2000, 3, 1), kLongStyle, text));
    // The two escaped bytes are a-umlaut in UTF-8. The long German form has no leading zero on the
    // day, unlike the short one.
    EXPECT_EQ(text, "1. M\xC3\xA4rz 2000");
    CalendarFields out;
    ASSERT_TRUE(parseDate("24.12.2004", out));
    EXPECT_EQ(out.year, 2004);
    EXPECT_EQ(out.month, 12);
    EXPECT_EQ(out.day, 24);
    // A date in the C locale's order and with its slashes is refused, not read by some fallback.
    EXPECT_FALSE(parseDate("12/24/04", out));
}

TEST(PlatLocale, DaylightSavingFollowsTheZoneRules) {
    struct Case {
        const char* zone;
        std::int64_t standard;
        bool dst;
    };
    // POSIX rule strings need no zone files: a US rule since 2007, a central European one and a
    // southern one.
    const char* us = "EST5EDT,M3.2.0,M11.1.0";
    const char* europe = "CET-1CEST,M3.5.0,M10.5.0/3";
    const char* south = "AEST-10AEDT,M10.1.0,M4.1.0/3";
    // The rules give the end of daylight time on the daylight clock, an hour ahead of the standard
    // one. The US end at 2:00 is 1:00 standard, so 0:59 still counts and 1:00 does not; the
    // European /3 is 2:00 standard.
    const Case cases[] = {
        {us, standardOf(2021, 3, 14, 1, 59), false},     {us, standardOf(2021, 3, 14, 2, 0), true},
        {us, standardOf(2021, 11, 7, 0, 59), true},      {us, standardOf(2021, 11, 7, 1, 0), false},
        {europe, standardOf(2021, 3, 28, 1, 59), false}, {europe, standardOf(2021, 3, 28, 2, 0), true},
        {europe, standardOf(2021, 10, 31, 1, 59), true}, {europe, standardOf(2021, 10, 31, 2, 0), false},
        {south, standardOf(2021, 1, 15, 12, 0), true},   {south, standardOf(2021, 7, 15, 12, 0), false},
        {"UTC0", standardOf(2021, 7, 15, 12, 0), false},
    };
    for (const Case& c : cases) {
        ScopedZone zone(c.zone);
        EXPECT_EQ(isDaylightSavingTime(c.standard), c.dst) << c.zone << " " << c.standard;
    }
}

TEST(PlatLocale, DaylightSavingBounds) {
    struct Case {
        const char* zone;
        int year;
        std::int64_t begin, end;
    };
    // In the southern zone the begin, 3 October, lies after the end, 4 April. Both belong to the
    // calendar year asked for, so no order between them may be assumed.
    const Case cases[] = {
        {"EST5EDT,M3.2.0,M11.1.0", 2021, standardOf(2021, 3, 14, 2, 0), standardOf(2021, 11, 7, 1, 0)},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 2021, standardOf(2021, 3, 28, 2, 0), standardOf(2021, 10, 31, 2, 0)},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", 2021, standardOf(2021, 10, 3, 2, 0), standardOf(2021, 4, 4, 2, 0)},
    };
    for (const Case& c : cases) {
        ScopedZone zone(c.zone);
        std::int64_t at = 0;
        ASSERT_TRUE(daylightSavingBegin(c.year, at)) << c.zone;
        EXPECT_EQ(at, c.begin) << c.zone;
        ASSERT_TRUE(daylightSavingEnd(c.year, at)) << c.zone;
        EXPECT_EQ(at, c.end) << c.zone;
    }
    ScopedZone zone("UTC0");
    // The three refused calls below must leave this 42 in place.
    std::int64_t at = 42;
    EXPECT_FALSE(daylightSavingBegin(2021, at));
    EXPECT_FALSE(daylightSavingEnd(2021, at));
    EXPECT_FALSE(daylightSavingBegin(2000000000, at)) << "beyond the C library's years";
    EXPECT_EQ(at, 42);
}

TEST(PlatLocale, ConvertsBetweenUtcAndLocalStandardTime) {
    ScopedZone zone("EST5EDT,M3.2.0,M11.1.0");
    // The standard clock is five hours behind UTC all year round.
    for (std::int64_t utc : {utcOf(2021, 1, 15, 12, 0), utcOf(2021, 7, 15, 12, 0), utcOf(2021, 11, 7, 6, 0),
                             utcOf(2021, 11, 7, 5, 59), utcOf(1901, 1, 1, 5, 0)}) {
        // 6:00 UTC on 7 November is the moment daylight time ends. The wall clock repeats an hour
        // there, but the standard clock goes straight from 0:59 to 1:00, so the way back to UTC
        // has one answer.
        std::int64_t standard = 0;
        ASSERT_TRUE(localStandardFromUTC(utc, standard));
        EXPECT_EQ(standard, utc - 5 * 3600);
        EXPECT_EQ(utcFromLocalStandard(standard), utc);
    }
    CalendarFields wall;
    bool dst = false;
    // Wall time includes the daylight hour: 16:30 UTC in July is 11:30 standard and 12:30 on the
    // wall.
    ASSERT_TRUE(localFieldsFromUTC(utcOf(2021, 7, 15, 16, 30), wall, dst));
    EXPECT_TRUE(dst);
    EXPECT_EQ(wall.hour, 12);
    EXPECT_EQ(wall.minute, 30);
    ASSERT_TRUE(localFieldsFromUTC(0, wall, dst));
    EXPECT_FALSE(dst);
    EXPECT_EQ(wall.year, 1969);
    EXPECT_EQ(wall.day, 31);
    EXPECT_EQ(wall.hour, 19);

    std::int64_t standard = 7;
    // 2 to the power 60 seconds is some 36 thousand million years, more than the int year of
    // std::tm can hold.
    EXPECT_FALSE(localStandardFromUTC(std::int64_t(1) << 60, standard));
    EXPECT_EQ(standard, 7);
    EXPECT_FALSE(localFieldsFromUTC(std::int64_t(1) << 60, wall, dst));
}
