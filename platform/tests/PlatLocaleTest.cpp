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
        if (old) previous = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedZone() {
        if (hadOld)
            setenv("TZ", previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    bool hadOld = false;
    std::string previous;
};

// Switches LC_TIME for the test's scope; ok tells whether the locale exists.
class ScopedTimeLocale {
public:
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
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60;
}

} // namespace

TEST(PlatLocale, DaysFromCivilAgreesWithTheCLibrary) {
    EXPECT_EQ(daysFromCivil(1970, 1, 1), 0);
    EXPECT_EQ(daysFromCivil(1901, 1, 1), -25202);
    EXPECT_EQ(daysFromCivil(-4713, 11, 24), -2440588);
    for (std::int64_t days = -800000; days < 800000; days += 997) {
        std::time_t t = std::time_t(days * 86400);
        std::tm parts{};
        ASSERT_NE(gmtime_r(&t, &parts), nullptr);
        EXPECT_EQ(daysFromCivil(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday), days);
    }
}

TEST(PlatLocale, CLocaleTexts) {
    ScopedTimeLocale locale("C");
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
    const Case dates[] = {{"12/25/04", true, 2004, 12, 25},     {" 12/25/2004 ", true, 2004, 12, 25},
                          {"01/02/69", true, 1969, 1, 2},       {"12/25/04 junk", false, 0, 0, 0},
                          {"13/01/04", false, 0, 0, 0},         {"", false, 0, 0, 0},
                          {"Dec 25, 2004", false, 0, 0, 0}};
    for (const Case& c : dates) {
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
    EXPECT_FALSE(parseDate(nullptr, *new (&dates) CalendarFields*));
}
