/*
 * Checks a calendar date held as one unsigned 32-bit Julian day number, where 0 stands for no
 * date. Fields, weekday and day of year follow from that number and are compared with fixed cases,
 * the C library and each other. Small year arguments to constructors and setters count from 1900,
 * while a date that already lies in an early year keeps it. The later tests take the number
 * through archives, attributes, locale texts and the IDate interface, and require failed reads and
 * parses to leave the date unchanged.
 */
#include "framework/object/CmDate.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FHostClasses.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr uint32 kJulian2000 = 2451545; // 1 January 2000

// LC_TIME "C" for the test's scope.
class CTimeLocale {
public:
    // setlocale with a null locale only asks for the current name. It is copied into a string
    // before the second call, which may overwrite the storage the returned pointer refers to.
    CTimeLocale() : previous(std::setlocale(LC_TIME, nullptr)) { std::setlocale(LC_TIME, "C"); }
    ~CTimeLocale() { std::setlocale(LC_TIME, previous.c_str()); }
    // A copy would restore the locale a second time, possibly undoing a later change.
    CTimeLocale(const CTimeLocale&) = delete;
    CTimeLocale& operator=(const CTimeLocale&) = delete;

private:
    std::string previous;
};

} // namespace

TEST(CmDateTest, JulianDays) {
    struct Case {
        int32 day, month, year;
        uint32 julian;
    };
    // Years are arguments before expansion: 70 means 1970 and -6613 means year -4713. A day that
    // does not exist gives 0, the same number as 24 November of year -4713, so 0 cannot serve as a
    // real date.
    const Case cases[] = {
        {1, 1, 2000, kJulian2000},
        {1, 1, 1901, CmDate::kJulian1901},
        {29, 2, 2000, kJulian2000 + 59},
        {29, 2, 1900, 0}, // 1900 is no leap year
        {1, 1, 70, 2440588},
        {28, 2, 0, CmDate::julianDay(28, 2, 1900)},
        {1, 1, -5, CmDate::julianDay(1, 1, 1895)}, // years below 100 mean 1900 + year
        {1, 1, -1900, 1721060},                    // 1 January of year 0
        {25, 11, -6613, 1},                        // the day after the first Julian day
        {24, 11, -6613, 0},
        {31, 2, 2004, 0},
        {30, 2, 2004, 0},
        {31, 4, 2004, 0},
        {1, 13, 2004, 0},
        {1, 0, 2004, 0},
        {0, 1, 2004, 0},
        {-1, 1, 2004, 0},
        {1, 1, INT_MAX, 0}, // beyond the 32-bit day number
        {1, 1, INT_MIN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CmDate::julianDay(c.day, c.month, c.year), c.julian) << c.day << "." << c.month << "." << c.year;

    EXPECT_FALSE(CmDate::isValid(29, 2, 1900));
    // julianDay would take this year 0 as 1900 and return 0 for the same day.
    EXPECT_TRUE(CmDate::isValid(29, 2, 0)) << "no expansion: year 0 is a leap year";
    EXPECT_FALSE(CmDate::isValid(1, 13, 2000));
    // 2100 divides by 100 but not by 400, so its February has 28 days; 2400 divides by 400 and
    // gets 29.
    EXPECT_EQ(CmDate::daysInMonth(2, 2100), 28);
    EXPECT_EQ(CmDate::daysInMonth(2, 2400), 29);
    EXPECT_EQ(CmDate::daysInMonth(13, 2000), 0);
}

TEST(CmDateTest, FieldsAndWeekdaysAgreeWithTheCLibrary) {
    // Covers the years 1559 to 2407. A step of 97 days is 6 modulo 7, so successive samples go
    // through all weekdays.
    for (int64 days = -150000; days < 160000; days += 97) {
        std::time_t t = std::time_t(days * 86400);
        std::tm parts{};
        ASSERT_NE(gmtime_r(&t, &parts), nullptr);
        int32 day = parts.tm_mday, month = parts.tm_mon + 1, year = parts.tm_year + 1900;
        CmDate date(day, month, year);
        // 2440588 is the Julian day of 1 January 1970, from which the C library counts.
        ASSERT_EQ(date.getJulian(), uint32(days + 2440588)) << year << "-" << month << "-" << day;
        int32 m = 0, d = 0, y = 0;
        EXPECT_EQ(date.getMonthDayYear(m, d, y), month);
        EXPECT_EQ(d, day);
        EXPECT_EQ(y, year);
        EXPECT_EQ(date.dayOfYear(), parts.tm_yday + 1);
        // tm_wday runs from Sunday 0 to Saturday 6, the date's weekday from Monday 1 to Sunday 7:
        // Sunday gives (0 + 6) % 7 + 1 = 7.
        EXPECT_EQ(date.weekday(), (parts.tm_wday + 6) % 7 + 1);
    }
    // The whole unsigned range keeps its calendar.
    CmDate last(UINT32_MAX);
    EXPECT_GT(last.year(), 11000000);
    // Converts the largest day number to fields and back; a 32-bit overflow on the way would break
    // the round trip.
    EXPECT_EQ(CmDate::julianDay(last.day(), last.month(), last.year()), UINT32_MAX);
}

TEST(CmDateTest, DayOfYearConstructor) {
    struct Case {
        int32 day, year;
        uint32 julian;
    };
    // With year 0 the day is an offset from 1 January 1901, so day 0 is that date itself.
    // Otherwise day 1 is 1 January, and year 100 means 2000. Day 366 of 2001 runs on into 2002.
    // Sums below 0 give 0 instead of wrapping, while the last row reaches 2149899033, which is
    // above INT_MAX but fits the unsigned number.
    const Case cases[] = {
        {1, 0, CmDate::kJulian1901 + 1},
        {0, 0, CmDate::kJulian1901},
        {1, 100, kJulian2000},
        {1, 99, CmDate::julianDay(1, 1, 1999)},
        {60, 2000, CmDate::julianDay(29, 2, 2000)},
        {366, 2001, CmDate::julianDay(1, 1, 2002)},
        {-2415386, 0, 0},
        {INT_MIN, 0, 0},
        {INT_MIN, 2000, 0},
        {INT_MAX, 0, uint32(CmDate::kJulian1901) + uint32(INT_MAX)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CmDate(c.day, c.year).getJulian(), c.julian) << c.day << " " << c.year;
}

TEST(CmDateTest, NamesAndWeekdays) {
    CmDate y2k(kJulian2000);
    EXPECT_EQ(y2k.weekday(), 6);
    EXPECT_STREQ(y2k.dayName(), "Saturday");
    EXPECT_STREQ(y2k.monthName(), "January");
    CmDate start(CmDate::kJulian1901);
    EXPECT_EQ(start.weekday(), 2);
    EXPECT_STREQ(start.dayName(), "Tuesday");
    // The static lookups return null for a number outside the weekdays or months, so a caller must
    // check before using the text.
    EXPECT_EQ(CmDate::dayName(0), nullptr);
    EXPECT_EQ(CmDate::dayName(8), nullptr);
    EXPECT_EQ(CmDate::monthName(13), nullptr);

    struct Case {
        const char* text;
        int32 month, weekday;
    };
    // Names match in full and without regard to case; abbreviations, longer words and a trailing
    // space do not. Each row goes to both lookups, so a month name must also give 0 as a weekday.
    const Case cases[] = {{"september", 9, 0}, {"SePtEmBeR", 9, 0}, {"Sept", 0, 0},   {"Septembers", 0, 0},
                          {"friday", 0, 5},    {"SUNDAY", 0, 7},    {"", 0, 0},       {nullptr, 0, 0},
                          {"MAY", 5, 0},       {"Mayo", 0, 0},      {"Monday ", 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CmDate::monthFromName(c.text), c.month) << (c.text ? c.text : "null");
        EXPECT_EQ(CmDate::weekdayFromName(c.text), c.weekday) << (c.text ? c.text : "null");
    }
    EXPECT_EQ(CmDate(31, "march", 2004).getJulian(), CmDate::julianDay(31, 3, 2004));
    // The abbreviation gives month 0, and with it no date.
    EXPECT_EQ(CmDate(1, "Mar", 2004).getJulian(), 0u);
}

TEST(CmDateTest, Previous) {
    CmDate monday(3, 1, 2000);
    ASSERT_EQ(monday.weekday(), 1);
    // The search starts the day before: asking a Monday for the previous Monday goes back 7 days,
    // not 0.
    EXPECT_EQ(monday.previous(1).getJulian(), monday.getJulian() - 7);
    CmDate tuesday(4, 1, 2000);
    EXPECT_EQ(tuesday.previous(1).getJulian(), monday.getJulian());
    EXPECT_EQ(tuesday.previous("Sunday").getJulian(), CmDate::julianDay(2, 1, 2000));
    EXPECT_EQ(tuesday.previous(0).getJulian(), 0u);
    EXPECT_EQ(tuesday.previous(8).getJulian(), 0u);
    EXPECT_EQ(tuesday.previous("Sun").getJulian(), 0u);
    EXPECT_EQ(CmDate().previous(3).getJulian(), 0u) << "no wrap below day 1";
    // Day 3 is a Thursday, so the Sunday before it would be day -1; the result is 0 instead of a
    // huge unsigned number.
    EXPECT_EQ(CmDate(3u).previous(7).getJulian(), 0u);
}

TEST(CmDateTest, Setters) {
    CmDate date(31, 1, 2004);
    // setMonth judges the month number alone: 2 is accepted and the date becomes 0. setDay and
    // setYear, tested below, refuse a day that does not exist and keep the old date.
    EXPECT_TRUE(date.setMonth(2));
    EXPECT_EQ(date.getJulian(), 0u) << "31 February does not exist";

    CmDate april(15, 4, 2004);
    EXPECT_FALSE(april.setDay(31));
    EXPECT_FALSE(april.setDay(0));
    EXPECT_FALSE(april.setDay(-3));
    EXPECT_EQ(april.getJulian(), CmDate::julianDay(15, 4, 2004));
    EXPECT_TRUE(april.setDay(30));
    EXPECT_EQ(april.getJulian(), CmDate::julianDay(30, 4, 2004));
    EXPECT_FALSE(april.setMonth(13));
    EXPECT_FALSE(april.setMonth(0));
    EXPECT_TRUE(april.setMonth(6));
    EXPECT_EQ(april.getJulian(), CmDate::julianDay(30, 6, 2004));

    CmDate leap(29, 2, 2000);
    // 2001 has no 29 February, so the call fails without touching the date.
    EXPECT_FALSE(leap.setYear(2001));
    EXPECT_EQ(leap.getJulian(), CmDate::julianDay(29, 2, 2000));
    EXPECT_TRUE(leap.setYear(4)) << "4 means 1904";
    EXPECT_EQ(leap.getJulian(), CmDate::julianDay(29, 2, 1904));
    EXPECT_FALSE(leap.setYear(INT_MAX));
    EXPECT_EQ(leap.getJulian(), CmDate::julianDay(29, 2, 1904));

    // Setting the day keeps an early year as it is instead of expanding it again.
    CmDate early(CmDate::julianDay(10, 3, -1850));
    // The argument -1850 means 1900 - 1850 = 50; passing 50 itself would mean 1950.
    ASSERT_EQ(early.year(), 50);
    EXPECT_TRUE(early.setDay(11));
    EXPECT_EQ(early.year(), 50);
    EXPECT_EQ(early.day(), 11);
}

TEST(CmDateTest, DayOfYearAndMonthStarts) {
    struct Case {
        int32 day, month, year;
        int32 dayOfYear, monthStart;
    };
    // monthStart is the day of the year on which the date's month begins: 1 March is 31 + 29 + 1 =
    // 61 in 2000 and 60 in 2001. December of 2100 begins on day 335, as that year has 365 days.
    const Case cases[] = {{1, 3, 2000, 61, 61},  {31, 12, 2000, 366, 336}, {1, 3, 2001, 60, 60}, {1, 1, 2001, 1, 1},
                          {29, 2, 2004, 60, 32}, {31, 12, 2100, 365, 335}, {1, 3, -1850, 60, 60}}; // year 50
    for (const Case& c : cases) {
        CmDate date(c.day, c.month, c.year);
        EXPECT_EQ(date.dayOfYear(), c.dayOfYear) << c.day << "." << c.month << "." << c.year;
        EXPECT_EQ(date.firstDayOfMonth(), c.monthStart) << c.day << "." << c.month << "." << c.year;
    }
    CmDate leap(1, 1, 2000);
    // With an argument, the month asked for replaces the date's own but the year stays; a month
    // outside 1 to 12 gives 0.
    EXPECT_EQ(leap.firstDayOfMonth(3), 61);
    EXPECT_EQ(leap.firstDayOfMonth(0), 0);
    EXPECT_EQ(leap.firstDayOfMonth(13), 0);
    EXPECT_TRUE(leap.isLeap());
}

TEST(CmDateTest, ComparesAndHashesByDay) {
    CmDate none;
    CmDate first(1u);
    CmDate a(kJulian2000), b(kJulian2000), later(kJulian2000 + 1);
    EXPECT_LT(none.compare(&first), 0);
    EXPECT_GT(later.compare(&a), 0);
    EXPECT_EQ(a.compare(&b), 0);
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(&later));
    EXPECT_EQ(a.hash(97), b.hash(97));
    EXPECT_EQ(a.hash(97), kJulian2000 % 97);
    // A table size of 0 must give 0 and not divide by zero.
    EXPECT_EQ(a.hash(0), 0u);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(none < first);
    EXPECT_TRUE(later >= a);
    // Unsigned order: the largest day sorts last.
    CmDate top(UINT32_MAX);
    // Compared as signed numbers, UINT32_MAX would be -1 and sort before the year 2000.
    EXPECT_GT(top.compare(&a), 0);

    CmObject plain;
    EXPECT_FALSE(a.isEqual(&plain));
    // Against another class the two directions must give opposite results, so that an order does
    // not depend on which object is asked.
    EXPECT_EQ(a.compare(&plain), plain.compare(&a) * -1);
}

TEST(CmDateTest, ArchiveRoundTrip) {
    FMemoryStream stream;
    CmDate date(25, 12, 2004);
    {
        FSimpleArchive out(&stream, true);
        ASSERT_TRUE(out.writeObject(&date));
    }
    // The record ends with the day as an unsigned 32-bit number.
    ASSERT_GE(stream.getSize(), 4);
    uint32 stored = 0;
    // memcpy reads the last four bytes without needing them aligned. The comparison relies on the
    // archive having written them in the host's byte order.
    std::memcpy(&stored, stream.getData() + stream.getSize() - 4, 4);
    EXPECT_EQ(stored, date.getJulian());

    stream.rewind();
    FSimpleArchive in(&stream, false);
    CmObject* back = in.readObject("CmDate");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqual(&date));
    back->release();

    // A cut record fails and leaves the date alone.
    uint8 bytes[2] = {1, 2};
    // Two bytes are fewer than the four the day needs. read is called on the date itself, so no
    // object header comes first.
    FMemoryStream cut(bytes, 2);
    FSimpleArchive short_(&cut, false);
    CmDate kept(kJulian2000);
    EXPECT_FALSE(kept.read(short_));
    EXPECT_EQ(kept.getJulian(), kJulian2000);
}

TEST(CmDateTest, AttributeRoundTrip) {
    CmDate date(25, 12, 2004);
    FAttributes attributes;
    ASSERT_TRUE(date.storeAttributes(attributes));
    EXPECT_EQ(attributes.getInt("Julian"), int64(date.getJulian()));
    CmDate back;
    ASSERT_TRUE(back.loadAttributes(attributes));
    EXPECT_EQ(back.getJulian(), date.getJulian());

    FAttributes empty;
    CmDate kept(kJulian2000);
    // Without a "Julian" entry the load must fail and not set the day to 0.
    EXPECT_FALSE(kept.loadAttributes(empty));
    EXPECT_EQ(kept.getJulian(), kJulian2000);
}

TEST(CmDateTest, LocaleTexts) {
    CTimeLocale locale;
    CmDate date(kJulian2000);
    FString text;
    struct Case {
        int32 style;
        const char* text;
    };
    // The unknown style 7 falls back to the short form. The texts hold for the "C" locale set
    // above, not for the user's.
    const Case cases[] = {{CmDate::kShortStyle, "01/01/00"},
                          {CmDate::kMediumStyle, "Jan 1, 2000"},
                          {CmDate::kLongStyle, "January 1, 2000"},
                          {7, "01/01/00"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(date.formatDate(text, c.style));
        EXPECT_STREQ(text.str(), c.text);
    }

    CmDate parsed;
    // In a text the two-digit year 04 means 2004, unlike the number 4 passed to setYear, which
    // means 1904.
    ASSERT_TRUE(parsed.fromString("12/25/04"));
    EXPECT_EQ(parsed.getJulian(), CmDate::julianDay(25, 12, 2004));
    // Success tells only that the text has the form of a date, so a caller must also look for day
    // 0.
    ASSERT_TRUE(parsed.fromString("02/31/2004")) << "parses, but names no day";
    EXPECT_EQ(parsed.getJulian(), 0u);
    // The day is 0 by now; a known date is put back so that a failed parse changing it would be
    // noticed.
    parsed.setJulian(kJulian2000);
    EXPECT_FALSE(parsed.fromString("Christmas"));
    EXPECT_FALSE(parsed.fromString(nullptr));
    EXPECT_EQ(parsed.getJulian(), kJulian2000);
}

TEST(CmDateTest, SetToday) {
    CmDate today;
    EXPECT_EQ(today.setToday(), kResultOk);
    EXPECT_NE(today.getJulian(), 0u);
    EXPECT_GE(today.year(), 2020);
}

TEST(CmDateTest, ClassAndInterface) {
    CmObject* made = FClassRegistry::createObject("CmDate");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("CmDate"));
    EXPECT_TRUE(made->isKindOf("CmObject"));
    EXPECT_EQ(static_cast<CmDate*>(made)->getJulian(), 0u);
    CmDate date(kJulian2000);
    CmObject* copy = date.clone();
    EXPECT_TRUE(copy->isEqual(&date));
    copy->release();
    made->release();

    // Callers find the interface by these words, so a changed id must fail here.
    EXPECT_EQ(IDate::iid.getWord(1), 0xC7C3FC58u);
    EXPECT_EQ(IDate::iid.getWord(4), 0x6627C573u);
    FHostClasses::runRegistrationHooks();
    FUnknown* unknown = FHostClasses::createInstance(IDate::iid.getData());
    ASSERT_NE(unknown, nullptr);
    void* asked = nullptr;
    ASSERT_EQ(unknown->queryInterface(IDate::iid.getData(), &asked), kResultOk);
    // The cast from void* holds only because queryInterface was asked for the IDate id; the
    // pointer must not be taken as another type.
    auto* idate = static_cast<IDate*>(asked);
    // Reaches the object behind the same instance, so a day set here shows through idate. The
    // pointer is not released, as it carries no reference of its own.
    CmObject* object = CmObject::fromUnknown(unknown);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->isKindOf("CmDate"));
    static_cast<CmDate*>(object)->setJulian(kJulian2000);

    int32 value = 0;
    EXPECT_EQ(idate->getDay(&value), kResultOk);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(idate->getMonth(&value), kResultOk);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(idate->getYear(&value), kResultOk);
    EXPECT_EQ(value, 2000);
    EXPECT_EQ(idate->getDay(nullptr), kInvalidArgument);
    EXPECT_EQ(idate->getMonth(nullptr), kInvalidArgument);
    EXPECT_EQ(idate->getYear(nullptr), kInvalidArgument);
    {
        CTimeLocale locale;
        char buffer[IDate::kStringBufferSize];
        // Filled with non-zero characters, so a missing terminator would make the string
        // comparison fail.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(idate->getString(CmDate::kLongStyle, buffer), kResultOk);
        EXPECT_STREQ(buffer, "January 1, 2000");
        EXPECT_EQ(idate->getString(0, nullptr), kInvalidArgument);
    }
    EXPECT_EQ(idate->setToday(), kResultOk);
    EXPECT_NE(static_cast<CmDate*>(object)->getJulian(), kJulian2000);

    // Gives back the reference from queryInterface first. The release after it must then return 0,
    // which shows that no other reference was left behind.
    idate->release();
    EXPECT_EQ(unknown->release(), 0u);
}
