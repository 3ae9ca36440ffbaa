/*
 * Checks a time stored as unsigned 32-bit seconds since the start of 1901 on the local standard
 * clock, that is, without the summer hour. Building from a wall clock takes that hour off when
 * summer time applies, and the wall-clock getters add it back, so the tests compare both readings
 * around the changes. Results depend on the process-wide TZ and LC_TIME settings, which the
 * fixture changes and restores. Other tests cover durations, text, comparison, storage and access
 * through interfaces.
 */
#include "framework/object/CmTime.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FHostClasses.h"
#include "platform/PlatLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

const char* const kNewYork = "America/New_York";

// Sets TZ (and LC_TIME "C") for the test's scope and puts the previous values back.
class CmTimeZoneTest : public ::testing::Test {
protected:
    // Zone and locale belong to the whole process, so whatever a test changed is undone here for
    // the tests that follow. tzset() makes the C library take up the restored TZ.
    void TearDown() override {
        if (zoneSet) {
            if (hadZone)
                setenv("TZ", previousZone.c_str(), 1);
            else
                unsetenv("TZ");
            tzset();
        }
        if (!previousLocale.empty()) std::setlocale(LC_TIME, previousLocale.c_str());
    }

    void useZone(const char* zone) {
        // A test may switch zones several times. Saving on the first switch alone keeps the value
        // from before the test; a later save would record the test's own zone.
        if (!zoneSet) {
            const char* old = std::getenv("TZ");
            hadZone = old != nullptr;
            // The text is copied because the setenv() below may invalidate the pointer from
            // getenv().
            if (old) previousZone = old;
            zoneSet = true;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    // A zone from the zone files; false when they are not installed.
    bool useZoneFile(const char* zone) {
        // The C library reports no error for an unknown zone name and falls back to UTC, so the
        // file is looked for before the zone is used.
        if (access((std::string("/usr/share/zoneinfo/") + zone).c_str(), R_OK) != 0) return false;
        useZone(zone);
        return true;
    }
    void useCLocale() {
        // A null locale queries without changing. The answer is copied before the next setlocale()
        // call, which may overwrite it.
        previousLocale = std::setlocale(LC_TIME, nullptr);
        std::setlocale(LC_TIME, "C");
    }

private:
    bool zoneSet = false;
    // Tells an unset TZ from an empty one, which previousZone alone could not.
    bool hadZone = false;
    std::string previousZone;
    std::string previousLocale;
};

// Gives the stored value for a reading of the standard clock, with no summer-time correction.
// Expected values are built with it, so they do not depend on the zone in force.
uint32 onClock(int32 day, int32 month, int32 year, int32 hours, int32 minutes) {
    return CmTime::fromDateAndClock(CmDate(day, month, year), hours, minutes, 0);
}

// Sets the seconds directly and so avoids the constructor that converts from a wall clock.
CmTime stored(uint32 seconds) {
    CmTime time;
    time.setSeconds(seconds);
    return time;
}

// timegm() reads the fields as UTC whatever TZ says, where mktime() would apply the test's zone.
// The tm structure counts years from 1900 and months from 0.
int64 utcOf(int year, int month, int day, int hour, int minute) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    return int64(timegm(&parts));
}

} // namespace

TEST(CmTimeTest, DurationsAndClock) {
    // Three numbers without a date make a plain duration: 3600 + 120 + 3 = 3723. The getters below
    // read it without asking the zone.
    CmTime time(1, 2, 3);
    EXPECT_EQ(time.getSeconds(), 3723u);
    EXPECT_EQ(time.second(), 3);
    EXPECT_EQ(time.standardHour(), 1);
    EXPECT_EQ(time.standardMinute(), 2);
    // Unsigned arithmetic: huge or negative parts wrap instead of overflowing.
    EXPECT_EQ(CmTime(2000000, 0, 0).getSeconds(), uint32(2000000u * 3600u));
    EXPECT_EQ(CmTime(0, 0, -1).getSeconds(), UINT32_MAX);
    // The same number in all three parts counts 3600 + 60 + 1 = 3661 times, and both sides wrap
    // modulo 2^32.
    EXPECT_EQ(CmTime(INT_MAX, INT_MAX, INT_MAX).getSeconds(), uint32(INT_MAX) * 3661u);

    EXPECT_EQ(CmTime::fromDateAndClock(CmDate(1, 1, 1901), 0, 0, 0), 0u);
    EXPECT_EQ(CmTime::fromDateAndClock(CmDate(1, 1, 1970), 0, 0, 0), uint32(CmTime::kUnixEpoch));
    // From 1901 to 1970 there are 69 years with 17 leap days, which makes 25202 days of 86400
    // seconds.
    EXPECT_EQ(CmTime::kUnixEpoch, 2177452800);
    // The first number is midnight, 2177452800 + 946684800. The second is the clock, 13 * 3600 + 5
    // * 60 + 9.
    EXPECT_EQ(CmTime::fromDateAndClock(CmDate(1, 1, 2000), 13, 5, 9), 3124137600u + 47109u);
}

TEST(CmTimeTest, DurationText) {
    struct Case {
        uint32 seconds;
        bool omitSeconds;
        const char* text;
    };
    // Parts that are zero drop out, except that a total of 0 still reads as seconds. Exactly 60
    // stays in seconds and minutes start at 61. The flag drops the seconds in the cases with
    // hours, while 61 keeps them. Hours are not gathered into days: 90061 is 25 * 3600 + 61.
    const Case cases[] = {
        {0, false, "0 seconds"},
        {1, false, "1 second"},
        {60, false, "60 seconds"},
        {61, false, "1 minute, 1 second"},
        {61, true, "1 minute, 1 second"},
        {120, false, "2 minutes"},
        {3600, false, "1 hour"},
        {3601, false, "1 hour, 1 second"},
        {3601, true, "1 hour"},
        {3661, true, "1 hour, 1 minute"},
        {7322, false, "2 hours, 2 minutes, 2 seconds"},
        {90061, false, "25 hours, 1 minute, 1 second"},
        {UINT32_MAX, false, "1193046 hours, 28 minutes, 15 seconds"},
    };
    for (const Case& c : cases) {
        // Old content shows whether the text is replaced or appended to.
        FString text("stale");
        CmTime::formatDuration(text, c.seconds, c.omitSeconds);
        EXPECT_STREQ(text.str(), c.text) << c.seconds;
    }
    FString text;
    stored(90061).durationText(text, true);
    EXPECT_STREQ(text.str(), "25 hours, 1 minute");
}

// Stored values on the standard clock against the C library's zone rules; the United States
// rule changed in 2007, and 31 October 2004 was a Sunday.
TEST_F(CmTimeZoneTest, DaylightSavingInNewYork) {
    if (!useZoneFile(kNewYork)) GTEST_SKIP() << "no zone file for " << kNewYork;
    struct Case {
        uint32 seconds;
        bool dst;
    };
    // Both changes happen at 2:00 on the wall clock. In spring that is also 2:00 standard time,
    // but in autumn the wall is an hour ahead, so summer time ends at 1:00 standard time. The
    // pairs sit one minute before each change and right on it.
    const Case cases[] = {
        {onClock(4, 4, 2004, 1, 59), false},  {onClock(4, 4, 2004, 2, 0), true},
        {onClock(25, 10, 2004, 12, 0), true}, // the last week of October 2004 still had it
        {onClock(31, 10, 2004, 0, 59), true}, {onClock(31, 10, 2004, 1, 0), false},
        {onClock(2, 4, 2006, 1, 59), false},  {onClock(2, 4, 2006, 2, 0), true},
        {onClock(29, 10, 2006, 0, 59), true}, {onClock(29, 10, 2006, 1, 0), false},
        {onClock(14, 3, 2010, 1, 59), false}, {onClock(14, 3, 2010, 2, 0), true},
        {onClock(20, 3, 2010, 12, 0), true}, // after the 2007 change
        {onClock(5, 11, 2010, 12, 0), true},  {onClock(7, 11, 2010, 0, 59), true},
        {onClock(7, 11, 2010, 1, 0), false},  {onClock(14, 3, 2021, 1, 59), false},
        {onClock(14, 3, 2021, 2, 0), true},   {onClock(7, 11, 2021, 0, 59), true},
        {onClock(7, 11, 2021, 1, 0), false},  {onClock(15, 1, 2021, 12, 0), false},
    };
    for (const Case& c : cases) {
        CmTime time = stored(c.seconds);
        CmDate day = time.date();
        EXPECT_EQ(time.isDST(), c.dst) << day.day() << "." << day.month() << "." << day.year() << " "
                                       << time.standardHour() << ":" << time.standardMinute();
    }

    struct Bounds {
        int32 year;
        uint32 begin, end;
    };
    // The begin is the first second with summer time and the end the first one without it, so the
    // span is half open.
    const Bounds bounds[] = {
        {2004, onClock(4, 4, 2004, 2, 0), onClock(31, 10, 2004, 1, 0)},
        {2006, onClock(2, 4, 2006, 2, 0), onClock(29, 10, 2006, 1, 0)},
        {2010, onClock(14, 3, 2010, 2, 0), onClock(7, 11, 2010, 1, 0)},
        {2021, onClock(14, 3, 2021, 2, 0), onClock(7, 11, 2021, 1, 0)},
    };
    for (const Bounds& b : bounds) {
        EXPECT_EQ(CmTime::beginDST(b.year).getSeconds(), b.begin) << b.year;
        EXPECT_EQ(CmTime::endDST(b.year).getSeconds(), b.end) << b.year;
    }
}

TEST_F(CmTimeZoneTest, WallClockFieldsAddTheHourBack) {
    if (!useZoneFile(kNewYork)) GTEST_SKIP() << "no zone file for " << kNewYork;
    CmDate summerDay(1, 7, 2006);
    // The wall shows 12:30:15 in July, so 11:30:15 is stored. hour() gives 12 again, while
    // standardHour() shows the stored 11.
    CmTime summer(summerDay, 12, 30, 15);
    EXPECT_EQ(summer.getSeconds(), onClock(1, 7, 2006, 11, 30) + 15);
    EXPECT_TRUE(summer.isDST());
    EXPECT_EQ(summer.hour(), 12);
    EXPECT_EQ(summer.minute(), 30);
    EXPECT_EQ(summer.second(), 15);
    EXPECT_EQ(summer.standardHour(), 11);
    EXPECT_EQ(summer.date().getJulian(), summerDay.getJulian());
    // localTime() returns a value with the summer hour already added, so its seconds match the
    // wall clock.
    EXPECT_EQ(summer.localTime().getSeconds(), onClock(1, 7, 2006, 12, 30) + 15);

    // Midnight in summer lies on the standard clock's previous day; the date is the wall's.
    CmTime midnight(summerDay, 0, 10, 0);
    EXPECT_EQ(midnight.getSeconds(), onClock(30, 6, 2006, 23, 10));
    EXPECT_EQ(midnight.date().getJulian(), summerDay.getJulian());
    EXPECT_EQ(midnight.hour(), 0);

    CmDate winterDay(1, 1, 2006);
    // Takes the day from the date and the time of day from the other object's wall clock. Copying
    // its standard reading instead would give 11:30 in January.
    CmTime winter(winterDay, summer);
    EXPECT_EQ(winter.getSeconds(), onClock(1, 1, 2006, 12, 30) + 15);
    EXPECT_FALSE(winter.isDST());
    EXPECT_EQ(winter.hour(), 12);

    // The interface getters report the wall clock too, and deliver it through the pointer.
    int32 value = 0;
    EXPECT_EQ(summer.getHour(&value), kResultOk);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(summer.getMinute(&value), kResultOk);
    EXPECT_EQ(value, 30);
    EXPECT_EQ(summer.getSecond(&value), kResultOk);
    EXPECT_EQ(value, 15);
}

TEST_F(CmTimeZoneTest, UtcTimesBecomeLocalTimes) {
    // This zone has no offset and no summer time, so the stored value is simply the UTC seconds
    // plus kUnixEpoch.
    useZone("UTC0");
    CmTime time;
    ASSERT_TRUE(time.fromUTCDateTime(plat::UTCDateTime{0}));
    EXPECT_EQ(time.getSeconds(), uint32(CmTime::kUnixEpoch));
    ASSERT_TRUE(time.fromUTCDateTime(plat::UTCDateTime{946684800}));
    EXPECT_EQ(time.getSeconds(), 3124137600u);
    EXPECT_EQ(time.date().getJulian(), 2451545u);
    // The first and last second of the range.
    ASSERT_TRUE(time.fromUTCDateTime(plat::UTCDateTime{-CmTime::kUnixEpoch}));
    EXPECT_EQ(time.getSeconds(), 0u);
    // The upper limit is 4294967295 - 2177452800 = 2117514495 UTC seconds; one more no longer fits
    // into 32 bits.
    ASSERT_TRUE(time.fromUTCDateTime(plat::UTCDateTime{int64(UINT32_MAX) - CmTime::kUnixEpoch}));
    EXPECT_EQ(time.getSeconds(), UINT32_MAX);

    // Outside the range or the C library's years: false and unchanged.
    time.setSeconds(1234);
    for (int64 utc :
         {-CmTime::kUnixEpoch - 1, int64(UINT32_MAX) - CmTime::kUnixEpoch + 1, int64(1) << 60, -(int64(1) << 60)}) {
        EXPECT_FALSE(time.fromUTCDateTime(plat::UTCDateTime{utc})) << utc;
        EXPECT_EQ(time.getSeconds(), 1234u);
    }

    if (!useZoneFile(kNewYork)) GTEST_SKIP() << "no zone file for " << kNewYork;
    // 16:00 UTC in July is 12:00 on New York's wall and 11:00 on its standard clock. In January,
    // 17:00 UTC is 12:00 on both.
    ASSERT_TRUE(time.fromUTCDateTime(plat::UTCDateTime{utcOf(2006, 7, 1, 16, 0)}));
    EXPECT_EQ(time.getSeconds(), onClock(1, 7, 2006, 11, 0));
    EXPECT_EQ(time.hour(), 12);
    ASSERT_TRUE(time.fromUTCDateTime(plat::UTCDateTime{utcOf(2006, 1, 1, 17, 0)}));
    EXPECT_EQ(time.getSeconds(), onClock(1, 1, 2006, 12, 0));
    // The repeated hour at the end of summer time: both readings stay apart.
    CmTime first, second;
    // 5:30 UTC is 1:30 in summer time and 6:30 UTC is 1:30 in standard time. They are stored as
    // 0:30 and 1:30, so they differ by 3600 although hour() gives 1 for both.
    ASSERT_TRUE(first.fromUTCDateTime(plat::UTCDateTime{utcOf(2006, 10, 29, 5, 30)}));
    ASSERT_TRUE(second.fromUTCDateTime(plat::UTCDateTime{utcOf(2006, 10, 29, 6, 30)}));
    EXPECT_EQ(second.getSeconds() - first.getSeconds(), 3600u);
    EXPECT_EQ(first.hour(), 1);
    EXPECT_EQ(second.hour(), 1);
}

// Zones other than the United States one, with no zone files needed.
TEST_F(CmTimeZoneTest, OtherZones) {
    // The rule puts the zone an hour east of UTC, with summer time from the last Sunday in March
    // at 2:00 to the last Sunday in October at 3:00 on the wall, which is 2:00 standard time.
    useZone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_FALSE(stored(onClock(28, 3, 2021, 1, 59)).isDST());
    EXPECT_TRUE(stored(onClock(28, 3, 2021, 2, 0)).isDST());
    EXPECT_TRUE(stored(onClock(30, 3, 2021, 12, 0)).isDST());
    EXPECT_FALSE(stored(onClock(31, 10, 2021, 2, 0)).isDST());
    EXPECT_EQ(CmTime::beginDST(2021).getSeconds(), onClock(28, 3, 2021, 2, 0));
    EXPECT_EQ(CmTime::endDST(2021).getSeconds(), onClock(31, 10, 2021, 2, 0));
    EXPECT_EQ(CmTime::beginDST(2200).getSeconds(), 0u) << "beyond the range";
    EXPECT_EQ(CmTime::beginDST(1850).getSeconds(), 0u) << "before the range";

    useZone("UTC0");
    EXPECT_FALSE(stored(onClock(1, 7, 2006, 12, 0)).isDST());
    // Zero also stands for a zone without summer time, so a caller can't tell that answer from a
    // year outside the range.
    EXPECT_EQ(CmTime::beginDST(2006).getSeconds(), 0u);
    EXPECT_EQ(CmTime::endDST(2006).getSeconds(), 0u);

    // Summer time at the very end of the range: the wall clock goes past 32 bits.
    useZone("AEST-10AEDT,M10.1.0,M4.1.0/3");
    CmTime last = stored(UINT32_MAX);
    ASSERT_TRUE(last.isDST());
    // The largest value is 06:28:15 on 6 February 2037, which is summer in this zone. With the
    // added hour the wall shows 07:28:15, so date and hour need more than 32 bits on the way.
    EXPECT_EQ(last.date().getJulian(), CmDate::julianDay(6, 2, 2037));
    EXPECT_EQ(last.hour(), 7);
    EXPECT_EQ(last.minute(), 28);
    // A result in 32 bits can't hold the extra hour. It stays at the top, where plain addition
    // would wrap round to 3599.
    EXPECT_EQ(last.localTime().getSeconds(), UINT32_MAX);
}

TEST_F(CmTimeZoneTest, LocaleTexts) {
    useZone("UTC0");
    useCLocale();
    CmTime time(CmDate(1, 1, 2000), 13, 5, 9);
    FString text;
    ASSERT_TRUE(time.formatTime(text, false));
    EXPECT_STREQ(text.str(), "13:05");
    ASSERT_TRUE(time.formatTime(text, true));
    EXPECT_STREQ(text.str(), "13:05:09");

    struct Case {
        const char* text;
        bool parses;
        uint32 seconds;
    };
    // A parsed text gives the seconds since midnight: 13:05 is 13 * 3600 + 5 * 60 = 47100. Spaces
    // around the time and a zone name after it are accepted. On failure the earlier 7 stays.
    const Case cases[] = {
        {"13:05", true, 47100}, {"13:05:09", true, 47109}, {" 00:00:01 ", true, 1}, {"13:05:09 UTC", true, 47109},
        {"25:00", false, 7},    {"1 PM", false, 7},        {"", false, 7}};
    for (const Case& c : cases) {
        CmTime parsed = stored(7);
        EXPECT_EQ(parsed.fromString(c.text), c.parses) << c.text;
        EXPECT_EQ(parsed.getSeconds(), c.seconds) << c.text;
    }
    CmTime parsed = stored(7);
    EXPECT_FALSE(parsed.fromString(nullptr));
    EXPECT_TRUE(parsed.fromString(FString("10:00")));
    EXPECT_EQ(parsed.getSeconds(), 36000u);
}

TEST(CmTimeTest, SetNow) {
    CmTime now;
    EXPECT_EQ(now.setNow(), kResultOk);
    // The current time can't be predicted, so a lower bound is checked; the machine's clock must
    // be set later than the start of 2020.
    EXPECT_GT(now.getSeconds(), CmTime::fromDateAndClock(CmDate(1, 1, 2020), 0, 0, 0));
}

TEST(CmTimeTest, ComparesAndHashesBySeconds) {
    CmTime a = stored(100), b = stored(100), later = stored(101), top = stored(UINT32_MAX);
    EXPECT_EQ(a.compare(&b), 0);
    EXPECT_LT(a.compare(&later), 0);
    // The distance exceeds the signed range. Taking the difference as a signed 32-bit number would
    // give -101 and reverse the order.
    EXPECT_GT(top.compare(&a), 0);
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(&later));
    EXPECT_EQ(a.hash(7), 100u % 7);
    // Zero buckets give 0 instead of a division by zero.
    EXPECT_EQ(a.hash(0), 0u);
    EXPECT_TRUE(a < later);
    EXPECT_TRUE(later >= a);
    EXPECT_TRUE(a == b);
    CmDate date(100u);
    EXPECT_FALSE(a.isEqual(&date)) << "a date with the same number is another kind";
}

TEST(CmTimeTest, ArchiveAndAttributeRoundTrips) {
    CmTime time = stored(3124137600u);
    FMemoryStream stream;
    {
        FSimpleArchive out(&stream, true);
        ASSERT_TRUE(out.writeObject(&time));
    }
    // Reading starts at the stream's current position, which after writing is the end.
    stream.rewind();
    FSimpleArchive in(&stream, false);
    CmObject* back = in.readObject("CmTime");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<CmTime*>(back)->getSeconds(), 3124137600u);
    // readObject() hands over a reference that the caller has to release.
    back->release();

    // Three bytes are too few for a 32-bit number, so the read fails and the object keeps its 5.
    uint8 bytes[3] = {1, 2, 3};
    FMemoryStream cut(bytes, 3);
    FSimpleArchive cutIn(&cut, false);
    CmTime kept = stored(5);
    EXPECT_FALSE(kept.read(cutIn));
    EXPECT_EQ(kept.getSeconds(), 5u);

    FAttributes attributes;
    CmTime large = stored(UINT32_MAX);
    ASSERT_TRUE(large.storeAttributes(attributes));
    // As a signed 32-bit number this would come back as -1; the attribute holds it in 64 bits.
    EXPECT_EQ(attributes.getInt("Seconds"), int64(UINT32_MAX));
    CmTime loaded;
    ASSERT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_EQ(loaded.getSeconds(), UINT32_MAX);
    FAttributes empty;
    EXPECT_FALSE(kept.loadAttributes(empty));
    EXPECT_EQ(kept.getSeconds(), 5u);
}

TEST(CmTimeTest, ClassAndInterface) {
    CmObject* made = FClassRegistry::createObject("CmTime");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("CmTime"));
    EXPECT_TRUE(made->isKindOf("CmObject"));
    EXPECT_FALSE(made->isKindOf("CmDate"));
    made->release();

    EXPECT_EQ(ITime::iid.getWord(1), 0xAB108A08u);
    EXPECT_EQ(ITime::iid.getWord(4), 0x43466024u);
    FHostClasses::runRegistrationHooks();
    FUnknown* unknown = FHostClasses::createInstance(ITime::iid.getData());
    ASSERT_NE(unknown, nullptr);
    void* asked = nullptr;
    // The query adds a second reference to the one from creation. Both are released at the end,
    // and the last release must report 0.
    ASSERT_EQ(unknown->queryInterface(ITime::iid.getData(), &asked), kResultOk);
    auto* itime = static_cast<ITime*>(asked);
    // Leads from the interface back to the object behind it, so that its seconds can be set
    // directly. No reference comes with it, hence there is no release for this pointer.
    auto* time = static_cast<CmTime*>(CmObject::fromUnknown(unknown));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->getSeconds(), 0u);
    time->setSeconds(CmTime::fromDateAndClock(CmDate(15, 1, 2004), 12, 0, 0));

    EXPECT_EQ(itime->getHour(nullptr), kInvalidArgument);
    EXPECT_EQ(itime->getMinute(nullptr), kInvalidArgument);
    EXPECT_EQ(itime->getSecond(nullptr), kInvalidArgument);

    // The date object behind another interface receives this time's day.
    CmDate* date = new CmDate;
    // The argument is an interface, and the day is written into the object behind it. An interface
    // of some other class is refused, as the call with itime shows.
    EXPECT_EQ(itime->getDate(static_cast<IDate*>(date)), kResultOk);
    EXPECT_EQ(date->getJulian(), CmDate::julianDay(15, 1, 2004));
    date->release();
    EXPECT_EQ(itime->getDate(nullptr), kInvalidArgument);
    EXPECT_EQ(itime->getDate(itime), kInvalidArgument) << "a time is no date";

    EXPECT_EQ(itime->setNow(), kResultOk);
    EXPECT_NE(time->getSeconds(), CmTime::fromDateAndClock(CmDate(15, 1, 2004), 12, 0, 0));
    itime->release();
    EXPECT_EQ(unknown->release(), 0u);
}
