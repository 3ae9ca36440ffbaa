/*
 * Converts between calendar dates and one stored day number, and offers that number to archives,
 * attributes, the platform's locale functions and component hosts. Dates given as day, month and
 * year enter through julianDay, which expands short years, checks the parts and answers 0 on
 * failure. Reading a day, month or year decodes the number afresh through fieldsOf; the setters
 * decode, swap one part and encode again through julianOf and held. No decoded part is kept, so
 * comparing, hashing and saving need the number alone.
 */
#include "framework/object/CmDate.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FHostClasses.h"
#include "platform/PlatLocale.h"

#include <string>

CM_IMPLEMENT_CLASS(CmDate, CmObject, 0)

namespace {

// Components get dates from the host by the IDate identifier.
struct HostClassRegistration {
    HostClassRegistration() {
        FHostClasses::addRegistrationHook(
            [] { FHostClasses::registerClass(IDate::iid.getData(), CmDate::createUnknown); });
    }
} hostClassRegistration;

// February has its common-year length here; daysInMonth answers 29 itself in a leap year.
const int32 kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Day of a common year on which each month begins.
const int32 kMonthStart[12] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
const char* const kDayNames[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
// The order carries meaning: findName turns a position into the weekday number, so it must stay in
// step with kDayNames.
const char* const kDayNamesUpper[7] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};
const char* const kMonthNamesUpper[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                          "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// The calendar arithmetic runs in 64 bits with floor division, so that every day the unsigned
// 32-bit number can hold (and years before 1 BC) comes out right.
int64 floorDiv(int64 a, int64 b) {
    int64 q = a / b;
    // Integer division truncates toward zero, so an inexact quotient of operands with opposite
    // signs is one too high: for -1 / 4, q is 0 and the floor is -1.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The Julian day of a date; nothing checked, the year taken as given.
int64 julianOf(int64 day, int64 month, int64 year) {
    // Years run from March here, which puts the leap day last and lets one formula give the days
    // before each month. 1 January 1901 becomes month 10 of year 1900: 693960 + 0 + 306 + 1 +
    // 1721119 = 2415386, which is kJulian1901.
    int64 shifted = month > 2 ? month - 3 : month + 9;
    int64 y = month > 2 ? year : year - 1;
    int64 century = floorDiv(y, 100);
    int64 yearOfCentury = y - 100 * century;
    return floorDiv(146097 * century, 4) + (1461 * yearOfCentury) / 4 + (153 * shifted + 2) / 5 + day + 1721119;
}

// A day the date can hold, else 0.
uint32 held(int64 julian) {
    return julian > 0 && julian <= int64(UINT32_MAX) ? uint32(julian) : 0;
}

struct Fields {
    int32 day;
    int32 month;
    int32 year;
};

// The inverse of julianOf, worked in quarter days. It rejects nothing: day 0 decodes to 24
// November of year -4713, so a caller that must recognise an invalid date has to test the number
// itself.
Fields fieldsOf(uint32 julian) {
    int64 a = 4 * (int64(julian) - 1721119);
    int64 century = floorDiv(a - 1, 146097);
    int64 rest = (a - 1 - 146097 * century) & ~int64(3);
    int64 yearOfCentury = (rest + 3) / 1461;
    int64 t = 5 * ((rest + 7 - 1461 * yearOfCentury) / 4) - 3;
    int64 shifted = t / 153;
    Fields fields{int32((t % 153 + 5) / 5), 0, int32(100 * century + yearOfCentury)};
    // Shifted months 0..9 are March to December; 10 and 11 are January and February of the next
    // calendar year.
    if (shifted < 10) {
        fields.month = int32(shifted + 3);
    } else {
        fields.month = int32(shifted - 9);
        fields.year++;
    }
    return fields;
}

// Zero and negative years move too: -5 becomes 1895. Year 100 stays 100, whereas the constructor
// taking a day of the year makes it 2000.
int32 expandedYear(int32 year) {
    return year < 100 ? year + 1900 : year;
}

// Whole-text match against an upper-case name, ASCII letters of the text upper-cased.
bool matchesUpper(const char* text, const char* upper) {
    for (;; text++, upper++) {
        char c = *text;
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        // The terminator is compared like a letter, so a prefix or a longer text fails and neither
        // string is read past its end.
        if (c != *upper) return false;
        if (!c) return true;
    }
}

// Answers count from 1, leaving 0 for null or unmatched text; isValid refuses month 0, so a date
// built from an unknown month name becomes day 0.
int32 findName(const char* text, const char* const* names, int32 count) {
    if (!text) return 0;
    for (int32 i = 0; i < count; i++)
        if (matchesUpper(text, names[i])) return i + 1;
    return 0;
}

} // namespace

CmDate::CmDate(int32 dayOfYear, int32 year) {
    if (year == 0) {
        julian = held(int64(kJulian1901) + dayOfYear);
        return;
    }
    int64 full = year >= 1 && year <= 100 ? int64(year) + 1900 : year;
    // The day of the year is not checked against the year's length: day 366 of 2023 gives 1
    // January 2024, and day 0 gives the last day of the year before.
    julian = held(julianOf(1, 1, full) - 1 + dayOfYear);
}

CmDate::CmDate(int32 day, const char* monthName, int32 year) : julian(julianDay(day, monthFromName(monthName), year)) {}

CmDate::CmDate(int32 day, int32 month, int32 year) : julian(julianDay(day, month, year)) {}

CmDate::~CmDate() = default;

int32 CmDate::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IDate)
    return CmObject::queryInterface(iid, obj);
}

FUnknown* CmDate::createUnknown() {
    return static_cast<IDate*>(new CmDate);
}

uint32 CmDate::julianDay(int32 day, int32 month, int32 year) {
    // Expansion must precede the check, since the leap rule needs the full year: 29 February of
    // year 0 is tested against 1900 and refused.
    int32 full = expandedYear(year);
    if (!isValid(day, month, full)) return 0;
    return held(julianOf(day, month, full));
}

bool CmDate::isValid(int32 day, int32 month, int32 year) {
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(month, year);
}

int32 CmDate::daysInMonth(int32 month, int32 year) {
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDaysInMonth[month - 1];
}

bool CmDate::isLeapYear(int32 year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

const char* CmDate::dayName(int32 weekday) {
    return weekday >= 1 && weekday <= 7 ? kDayNames[weekday - 1] : nullptr;
}

const char* CmDate::monthName(int32 month) {
    return month >= 1 && month <= 12 ? kMonthNames[month - 1] : nullptr;
}

int32 CmDate::monthFromName(const char* name) {
    return findName(name, kMonthNamesUpper, 12);
}

int32 CmDate::weekdayFromName(const char* name) {
    return findName(name, kDayNamesUpper, 7);
}

int32 CmDate::day() const {
    return fieldsOf(julian).day;
}

int32 CmDate::month() const {
    return fieldsOf(julian).month;
}

int32 CmDate::year() const {
    return fieldsOf(julian).year;
}

int32 CmDate::getMonthDayYear(int32& month, int32& day, int32& year) const {
    Fields fields = fieldsOf(julian);
    month = fields.month;
    day = fields.day;
    year = fields.year;
    return month;
}

int32 CmDate::dayOfYear() const {
    Fields fields = fieldsOf(julian);
    // The table holds common-year starts, so dates after February gain a day in leap years: 1
    // March 2000 is 60 + 1 + 1 - 1 = 61.
    return kMonthStart[fields.month - 1] + (fields.month > 2 && isLeapYear(fields.year) ? 1 : 0) + fields.day - 1;
}

int32 CmDate::weekday() const {
    // Day 0 counts as a Monday. 2415386 % 7 is 1, so 1 January 1901 gives 2, Tuesday.
    return int32(julian % 7) + 1;
}

int32 CmDate::firstDayOfMonth(int32 month) const {
    if (month < 1 || month > 12) return 0;
    return kMonthStart[month - 1] + (month > 2 && isLeap() ? 1 : 0);
}

CmDate CmDate::previous(int32 weekday) const {
    if (weekday < 1 || weekday > 7) return CmDate();
    // The step back is 1..7, never 0: from a Tuesday (remainder 1), asking for Tuesday gives (1 +
    // 7 - 2) % 7 + 1 = 7 and asking for Monday gives 1. The next line keeps the unsigned
    // subtraction from wrapping.
    uint32 back = (julian % 7 + 7 - uint32(weekday)) % 7 + 1;
    return CmDate(julian > back ? julian - back : 0);
}

bool CmDate::setDay(int32 day) {
    Fields fields = fieldsOf(julian);
    if (day < 1 || day > daysInMonth(fields.month, fields.year)) return false;
    // The decoded year goes straight to julianOf; julianDay would expand it again and move a date
    // of year 50 to 1950.
    julian = held(julianOf(day, fields.month, fields.year));
    return true;
}

bool CmDate::setMonth(int32 month) {
    if (month < 1 || month > 12) return false;
    Fields fields = fieldsOf(julian);
    // Moving 31 January to month 2 stores 0 and still answers true, because only the month number
    // decides the result.
    julian = isValid(fields.day, month, fields.year) ? held(julianOf(fields.day, month, fields.year)) : 0;
    return true;
}

bool CmDate::setYear(int32 year) {
    int32 full = expandedYear(year);
    Fields fields = fieldsOf(julian);
    if (!isValid(fields.day, fields.month, full)) return false;
    // Encoded into a local first, so a year whose days cannot be held leaves the date alone:
    // -10000 expands to -8100, which lies before day 1.
    uint32 moved = held(julianOf(fields.day, fields.month, full));
    if (!moved) return false;
    julian = moved;
    return true;
}

int32 CmDate::setToday() {
    plat::CalendarFields now;
    bool dst = false;
    plat::localNow(now, dst);
    julian = julianDay(now.day, now.month, now.year);
    return kResultOk;
}

bool CmDate::formatDate(FTypes::String& out, int32 style) const {
    Fields fields = fieldsOf(julian);
    plat::CalendarFields date;
    date.year = fields.year;
    date.month = fields.month;
    date.day = fields.day;
    int platformStyle = style == kMediumStyle ? plat::kMediumStyle
                        : style == kLongStyle ? plat::kLongStyle
                                              : plat::kShortStyle;
    std::string text;
    if (!plat::formatDate(date, platformStyle, text)) return false;
    out.assign(text.c_str(), int32(text.size()));
    return true;
}

bool CmDate::fromString(const char* text) {
    plat::CalendarFields parsed;
    if (!plat::parseDate(text, parsed)) return false;
    // Only the parse decides the result. Parsed parts that julianDay refuses store day 0 with the
    // answer still true, and a parsed year below 100 is expanded.
    julian = julianDay(parsed.day, parsed.month, parsed.year);
    return true;
}

bool CmDate::isEqual(const CmObject* other) const {
    if (other && other->isKindOf("CmDate")) return static_cast<const CmDate*>(other)->julian == julian;
    // Null or an object of another class is equal only by address, which null never is.
    return other == this;
}

int32 CmDate::compare(const CmObject* other) const {
    if (!other || !other->isKindOf("CmDate")) return CmObject::compare(other);
    uint32 that = static_cast<const CmDate*>(other)->julian;
    // Compared rather than subtracted, since a difference of two unsigned days could wrap and lose
    // its sign.
    return julian == that ? 0 : julian > that ? 1 : -1;
}

uint32 CmDate::hash(uint32 modulus) const {
    // Equal dates hash alike under the same modulus; modulus 0 answers 0 instead of dividing by
    // zero.
    return modulus ? julian % modulus : 0;
}

bool CmDate::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    // Read into a local so that a failed read keeps the old date.
    uint32 value = 0;
    if (!stream || !stream->readInt32u(&value)) return false;
    julian = value;
    return true;
}

bool CmDate::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    return stream && stream->writeInt32u(julian);
}

bool CmDate::storeAttributes(FAttributes& attributes) {
    return attributes.setInt("Julian", int64(julian));
}

bool CmDate::loadAttributes(FAttributes& attributes) {
    return attributes.getInt("Julian", julian);
}

int32 CmDate::getDay(int32* out) {
    if (!out) return kInvalidArgument;
    *out = day();
    return kResultOk;
}

int32 CmDate::getMonth(int32* out) {
    if (!out) return kInvalidArgument;
    *out = month();
    return kResultOk;
}

int32 CmDate::getYear(int32* out) {
    if (!out) return kInvalidArgument;
    *out = year();
    return kResultOk;
}

int32 CmDate::getString(int32 style, char* buffer) {
    if (!buffer) return kInvalidArgument;
    FString text;
    if (!formatDate(text, style)) return kResultFalse;
    // The buffer must have room for kStringBufferSize characters; longer text is cut to one less,
    // leaving space for the terminator.
    int32 n = text.length() < kStringBufferSize - 1 ? text.length() : kStringBufferSize - 1;
    std::memcpy(buffer, text.str(), size_t(n));
    buffer[n] = 0;
    return kResultOk;
}
