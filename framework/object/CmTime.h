#pragma once

#include "framework/object/CmDate.h"
#include "framework/object/ITime.h"

namespace plat {
struct UTCDateTime;
}

// A point in time as unsigned seconds since 1 January 1901 00:00 local standard time (the range
// ends early in February 2037); while daylight-saving time is in effect the stored value is one
// hour behind the wall clock, and the wall-clock fields add the hour back. Built from hours,
// minutes and seconds alone it is a plain duration. Daylight saving is that of the system time
// zone. Components reach it through ITime.
class CmTime : public CmObject, public ITime {
    CM_DECLARE_CLASS(CmTime, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmTime)
public:
    // 1 January 1970 00:00 in seconds since 1 January 1901.
    static constexpr int64 kUnixEpoch = int64(2440588 - CmDate::kJulian1901) * 86400;

    CmTime() = default;
    // A duration or a bare time of day: no date, no daylight-saving correction.
    CmTime(int32 hours, int32 minutes, int32 secs);
    // The wall-clock time on that date.
    CmTime(const CmDate& date, int32 hours, int32 minutes, int32 secs);
    // The wall-clock hour, minute and second of time placed on date.
    CmTime(const CmDate& date, const CmTime& time);
    CmTime(const CmTime& other) : CmObject(other), ITime(), seconds(other.seconds) {}
    CmTime& operator=(const CmTime& other) {
        seconds = other.seconds;
        return *this;
    }
    ~CmTime() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    uint32 getSeconds() const { return seconds; }
    void setSeconds(uint32 value) { seconds = value; }

    // (date - 1 January 1901) in days * 86400 + the clock, in unsigned 32-bit arithmetic, with no
    // daylight-saving correction.
    static uint32 fromDateAndClock(const CmDate& date, int32 hours, int32 minutes, int32 secs);
    // Where daylight-saving time starts and stops in that year; 0 seconds when it does not, or
    // not within the range.
    static CmTime beginDST(int32 year);
    static CmTime endDST(int32 year);
    bool isDST() const;

    // The current local time; kResultFalse, unchanged, when it lies outside the range.
    int32 setNow() override;
    // A copy with the daylight-saving hour added (kept at the end of the range).
    CmTime localTime() const;
    // The local day.
    CmDate date() const;
    // Wall clock.
    int32 hour() const;
    int32 minute() const;
    int32 second() const { return int32(seconds % 60); }
    // Standard clock, without the daylight-saving hour.
    int32 standardHour() const { return int32(seconds % 86400 / 3600); }
    int32 standardMinute() const { return int32(seconds % 3600 / 60); }

    // The locale's time text, short or medium (with seconds).
    bool formatTime(FTypes::String& out, bool medium) const;
    // The locale's time forms, short, medium, long and full, tried in turn; a text with a time
    // only gives the bare time of day. False and unchanged when none parses.
    bool fromString(const char* text);
    bool fromString(const FTypes::String& text) { return fromString(text.str()); }
    // The local time of a UTC moment; false and unchanged when it cannot be converted or lies
    // outside the range.
    bool fromUTCDateTime(const plat::UTCDateTime& utc);

    void durationText(FTypes::String& out, bool omitSeconds) const { formatDuration(out, seconds, omitSeconds); }
    // "2 hours, 5 minutes, 1 second"; days count as hours; up to 60 seconds only seconds;
    // omitSeconds drops the seconds once there are hours.
    static void formatDuration(FTypes::String& out, uint32 seconds, bool omitSeconds);

    bool isEqual(const CmObject* other) const override;
    int32 compare(const CmObject* other) const override;
    uint32 hash(uint32 modulus) const override;
    // The seconds as an unsigned 32-bit number.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // The integer attribute "Seconds".
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    int32 getHour(int32* hour) override;
    int32 getMinute(int32* minute) override;
    int32 getSecond(int32* second) override;
    int32 getDate(FUnknown* date) override;

    bool operator==(const CmTime& other) const { return seconds == other.seconds; }
    std::strong_ordering operator<=>(const CmTime& other) const { return seconds <=> other.seconds; }

    // A new time of 0 seconds, as its ITime interface.
    static FUnknown* createUnknown();

private:
    // The wall clock in seconds since 1901; beyond 32 bits at the end of the range.
    int64 wallSeconds() const;
    // The value of a local wall-clock reading; false outside the range.
    static bool fromWallClock(uint32 julian, int32 hours, int32 minutes, int32 secs, bool dst, uint32& out);

    uint32 seconds = 0;
};
