#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/IDate.h"
#include "framework/object/FString.h"

#include <compare>

// A calendar date of the proleptic Gregorian calendar held as a Julian day number; day 0 is no
// valid date, and every operation that meets an invalid day, month or year stores it. Compares
// and hashes by the day; components reach it through IDate.
class CmDate : public CmObject, public IDate {
    CM_DECLARE_CLASS(CmDate, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmDate)
public:
    static constexpr uint32 kJulian1901 = 2415386; // 1 January 1901
    enum : int32 { kShortStyle = 0, kMediumStyle = 1, kLongStyle = 2 };

    CmDate() = default;
    explicit CmDate(uint32 julianDay) : julian(julianDay) {}
    // Day number dayOfYear (1-based) of the year; years 1..100 mean 1900 + year. Year 0 counts
    // days since 1 January 1901 from 0.
    CmDate(int32 dayOfYear, int32 year);
    CmDate(int32 day, const char* monthName, int32 year);
    CmDate(int32 day, int32 month, int32 year);
    CmDate(const CmDate& other) : CmObject(other), IDate(), julian(other.julian) {}
    CmDate& operator=(const CmDate& other) {
        julian = other.julian;
        return *this;
    }
    ~CmDate() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    uint32 getJulian() const { return julian; }
    void setJulian(uint32 julianDay) { julian = julianDay; }

    // 0 when day < 1, month is outside 1..12 or the day is not in the month; years below 100
    // mean 1900 + year. Also 0 for days beyond the unsigned 32-bit range.
    static uint32 julianDay(int32 day, int32 month, int32 year);
    // The year as given (no expansion).
    static bool isValid(int32 day, int32 month, int32 year);
    // 28..31; 0 for a month outside 1..12.
    static int32 daysInMonth(int32 month, int32 year);
    static bool isLeapYear(int32 year);
    // Weekday 1 (Monday) .. 7, month 1..12; null outside.
    static const char* dayName(int32 weekday);
    static const char* monthName(int32 month);
    // The whole name in any letter case; 0 when none matches (abbreviations included).
    static int32 monthFromName(const char* name);
    static int32 weekdayFromName(const char* name);

    int32 day() const;
    int32 month() const;
    int32 year() const;
    // Returns the month.
    int32 getMonthDayYear(int32& month, int32& day, int32& year) const;
    int32 dayOfYear() const;
    // 1 (Monday) .. 7 (Sunday).
    int32 weekday() const;
    const char* dayName() const { return dayName(weekday()); }
    const char* monthName() const { return monthName(month()); }
    bool isLeap() const { return isLeapYear(year()); }
    // The day of the year on which the date's month (or the given month) begins; 0 outside 1..12.
    int32 firstDayOfMonth() const { return firstDayOfMonth(month()); }
    int32 firstDayOfMonth(int32 month) const;

    // The last date strictly before this one on that weekday; day 0 for a weekday outside 1..7.
    CmDate previous(int32 weekday) const;
    CmDate previous(const char* weekdayName) const { return previous(weekdayFromName(weekdayName)); }

    // False and unchanged for day < 1 or beyond the current month.
    bool setDay(int32 day);
    // False for a month outside 1..12; the date becomes 0 when its day is not in the new month.
    bool setMonth(int32 month);
    // Years below 100 mean 1900 + year; false and unchanged when the day is not in that year.
    bool setYear(int32 year);
    // Today's local date; always kResultOk.
    int32 setToday() override;

    // The locale's date text; style kMediumStyle, kLongStyle, any other value short. False when
    // the platform makes no text.
    bool formatDate(FTypes::String& out, int32 style) const;
    // The locale's short date form; false and unchanged when the text does not parse.
    bool fromString(const char* text);

    bool isEqual(const CmObject* other) const override;
    int32 compare(const CmObject* other) const override;
    uint32 hash(uint32 modulus) const override;
    // The Julian day as an unsigned 32-bit number.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // The integer attribute "Julian".
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    int32 getDay(int32* day) override;
    int32 getMonth(int32* month) override;
    int32 getYear(int32* year) override;
    int32 getString(int32 style, char* buffer) override;

    bool operator==(const CmDate& other) const { return julian == other.julian; }
    std::strong_ordering operator<=>(const CmDate& other) const { return julian <=> other.julian; }

    // A new date of day 0, as its IDate interface.
    static FUnknown* createUnknown();

private:
    uint32 julian = 0;
};
