/*
 * Holds a point in time as an unsigned 32-bit count of seconds in local standard time, starting at
 * the day CmDate::kJulian1901. Wall clock input has the daylight saving hour taken off before it
 * is stored, and wallSeconds puts it back for the date, the clock fields and the text. The
 * platform layer decides when daylight saving applies and does the parsing and formatting.
 * Archives and attributes carry the bare count, without a time zone or daylight flag.
 */
#include "framework/object/CmTime.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FHostClasses.h"
#include "platform/PlatLocale.h"

#include <cstdio>
#include <string>

CM_IMPLEMENT_CLASS(CmTime, CmObject, 0)

namespace {

// Components get times from the host by the ITime identifier.
struct HostClassRegistration {
    HostClassRegistration() {
        // This runs during static initialisation, so it only hands over a hook and leaves the call
        // of registerClass to FHostClasses.
        FHostClasses::addRegistrationHook(
            [] { FHostClasses::registerClass(ITime::iid.getData(), CmTime::createUnknown); });
    }
} hostClassRegistration;

constexpr uint32 kSecondsPerDay = 86400;
constexpr uint32 kDaylightShift = 3600;

// The unit words of the duration text, singular then plural.
enum UnitWord : int32 { kHour, kHours, kMinute, kMinutes, kSecond, kSeconds };
const char* const kUnitWords[6] = {"hour", "hours", "minute", "minutes", "second", "seconds"};

void appendPart(FTypes::String& out, uint32 count, UnitWord singular) {
    char part[64];
    // Relies on each plural directly following its singular in UnitWord. Zero takes the plural,
    // giving "0 seconds".
    std::snprintf(part, sizeof part, "%d %s", int(count), kUnitWords[count == 1 ? singular : singular + 1]);
    out.append(part);
}

bool inRange(int64 value) {
    return value >= 0 && value <= int64(UINT32_MAX);
}

// Moves a count based on 1970 to this class's base. If no switch was found, or the result does not
// fit 32 bits, the caller gets a default-constructed time.
CmTime fromLocalStandard(bool found, int64 localStandard) {
    CmTime time;
    if (found && inRange(localStandard + CmTime::kUnixEpoch))
        time.setSeconds(uint32(localStandard + CmTime::kUnixEpoch));
    return time;
}

} // namespace

// A bare clock reading or duration with no day and no daylight correction: 1, 2, 3 gives 3723.
CmTime::CmTime(int32 hours, int32 minutes, int32 secs)
    : seconds(uint32(hours) * 3600u + uint32(minutes) * 60u + uint32(secs)) {}

CmTime::CmTime(const CmDate& date, int32 hours, int32 minutes, int32 secs)
    : seconds(fromDateAndClock(date, hours, minutes, secs)) {
    // The count still holds the wall clock reading when isDST is asked. For 14:00 in summer the
    // stored count means 13:00, and hour() adds the shift again to answer 14.
    if (isDST()) seconds -= kDaylightShift;
}

CmTime::CmTime(const CmDate& date, const CmTime& time) : CmTime(date, time.hour(), time.minute(), time.second()) {}

CmTime::~CmTime() = default;

int32 CmTime::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, ITime)
    return CmObject::queryInterface(iid, obj);
}

FUnknown* CmTime::createUnknown() {
    return static_cast<ITime*>(new CmTime);
}

// Unsigned arithmetic without a range check, so a day before kJulian1901 wraps; fromWallClock is
// the checked counterpart. One day after the base at 01:00 gives 86400 + 3600 = 90000.
uint32 CmTime::fromDateAndClock(const CmDate& date, int32 hours, int32 minutes, int32 secs) {
    return (date.getJulian() - CmDate::kJulian1901) * kSecondsPerDay + uint32(hours) * 3600u + uint32(minutes) * 60u +
           uint32(secs);
}

CmTime CmTime::beginDST(int32 year) {
    int64 localStandard = 0;
    bool found = plat::daylightSavingBegin(year, localStandard);
    return fromLocalStandard(found, localStandard);
}

CmTime CmTime::endDST(int32 year) {
    int64 localStandard = 0;
    bool found = plat::daylightSavingEnd(year, localStandard);
    return fromLocalStandard(found, localStandard);
}

bool CmTime::isDST() const {
    // Widened to signed 64 bits first, so times before 1970 become negative instead of wrapping.
    return plat::isDaylightSavingTime(int64(seconds) - kUnixEpoch);
}

// Takes the daylight flag from the caller instead of asking isDST, because the hour repeated when
// daylight saving ends cannot be told apart by its clock reading. On failure out is untouched, so
// setNow and fromUTCDateTime keep the old time.
bool CmTime::fromWallClock(uint32 julian, int32 hours, int32 minutes, int32 secs, bool dst, uint32& out) {
    int64 value = (int64(julian) - CmDate::kJulian1901) * kSecondsPerDay + int64(hours) * 3600 + int64(minutes) * 60 +
                  secs - (dst ? kDaylightShift : 0);
    if (!julian || !inRange(value)) return false;
    out = uint32(value);
    return true;
}

int32 CmTime::setNow() {
    plat::CalendarFields now;
    bool dst = false;
    plat::localNow(now, dst);
    uint32 julian = CmDate::julianDay(now.day, now.month, now.year);
    return fromWallClock(julian, now.hour, now.minute, now.second, dst, seconds) ? kResultOk : kResultFalse;
}

bool CmTime::fromUTCDateTime(const plat::UTCDateTime& utc) {
    plat::CalendarFields local;
    bool dst = false;
    if (!plat::localFieldsFromUTC(utc.seconds, local, dst)) return false;
    uint32 julian = CmDate::julianDay(local.day, local.month, local.year);
    return fromWallClock(julian, local.hour, local.minute, local.second, dst, seconds);
}

int64 CmTime::wallSeconds() const {
    // The sum is 64 bits wide, so the extra hour cannot wrap a count near the 32-bit limit.
    return int64(seconds) + (isDST() ? kDaylightShift : 0);
}

CmTime CmTime::localTime() const {
    CmTime copy(*this);
    int64 wall = wallSeconds();
    // The shift becomes part of the copy's count, capped at the largest value. Read that count
    // directly, since hour() and date() apply their own shift on top.
    copy.seconds = inRange(wall) ? uint32(wall) : UINT32_MAX;
    return copy;
}

CmDate CmTime::date() const {
    return CmDate(uint32(wallSeconds() / kSecondsPerDay + CmDate::kJulian1901));
}

int32 CmTime::hour() const {
    return int32(wallSeconds() % kSecondsPerDay / 3600);
}

int32 CmTime::minute() const {
    return int32(wallSeconds() % 3600 / 60);
}

bool CmTime::formatTime(FTypes::String& out, bool medium) const {
    CmDate day = date();
    plat::CalendarFields fields;
    // The order here is month, day, year, whereas CmDate::julianDay and the CmDate constructor
    // take the day first.
    day.getMonthDayYear(fields.month, fields.day, fields.year);
    fields.hour = hour();
    fields.minute = minute();
    fields.second = second();
    std::string text;
    if (!plat::formatTime(fields, medium ? plat::kMediumStyle : plat::kShortStyle, text)) return false;
    out.assign(text.c_str(), int32(text.size()));
    return true;
}

bool CmTime::fromString(const char* text) {
    const int styles[] = {plat::kShortStyle, plat::kMediumStyle, plat::kLongStyle, plat::kFullStyle};
    plat::CalendarFields parsed;
    bool found = false;
    // The first style that parses wins, going from short to full; if none does, the stored time
    // stays.
    for (int style : styles)
        if ((found = plat::parseTime(text, style, parsed))) break;
    if (!found) return false;
    int32 secs = parsed.second < 0 ? 0 : parsed.second;
    // A result dated 1 January 1970 keeps only its clock, without date or daylight correction, so
    // 2:30 is stored as 9000.
    if (parsed.year == 1970 && parsed.month == 1 && parsed.day == 1)
        seconds = CmTime(parsed.hour, parsed.minute, secs).seconds;
    else
        seconds = CmTime(CmDate(parsed.day, parsed.month, parsed.year), parsed.hour, parsed.minute, secs).seconds;
    return true;
}

void CmTime::formatDuration(FTypes::String& out, uint32 total, bool omitSeconds) {
    out.assign("");
    // Up to and including 60 the text is in seconds, even with omitSeconds set: 60 gives "60
    // seconds", not "1 minute".
    if (total <= 60) {
        appendPart(out, total, kSecond);
        return;
    }
    uint32 minutes = total % 3600 / 60;
    uint32 secs = total % 60;
    // Days are folded into the hours: 90000 seconds is 1 + 24 * 1 = 25 hours.
    uint32 hours = total % kSecondsPerDay / 3600 + 24 * (total / kSecondsPerDay);
    if (hours > 0) {
        // Seconds are dropped only beside hours: 3661 becomes "1 hour, 1 minute", while 61 still
        // reads "1 minute, 1 second".
        if (omitSeconds) secs = 0;
        appendPart(out, hours, kHour);
        if (!minutes && !secs) return;
        out.append(", ");
    }
    if (minutes > 0) {
        appendPart(out, minutes, kMinute);
        if (!secs) return;
        out.append(", ");
    } else if (!secs) {
        return;
    }
    appendPart(out, secs, kSecond);
}

bool CmTime::isEqual(const CmObject* other) const {
    if (other && other->isKindOf("CmTime")) return static_cast<const CmTime*>(other)->seconds == seconds;
    return other == this;
}

int32 CmTime::compare(const CmObject* other) const {
    if (!other || !other->isKindOf("CmTime")) return CmObject::compare(other);
    uint32 that = static_cast<const CmTime*>(other)->seconds;
    // Compared rather than subtracted, since the difference of two unsigned counts may not fit the
    // signed result.
    return seconds == that ? 0 : seconds > that ? 1 : -1;
}

uint32 CmTime::hash(uint32 modulus) const {
    return modulus ? seconds % modulus : 0;
}

bool CmTime::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    uint32 value = 0;
    // Reads into a local first, so a failed read leaves the stored time unchanged.
    if (!stream || !stream->readInt32u(&value)) return false;
    seconds = value;
    return true;
}

bool CmTime::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    return stream && stream->writeInt32u(seconds);
}

bool CmTime::storeAttributes(FAttributes& attributes) {
    // Widening to 64 bits keeps counts above the signed 32-bit range positive.
    return attributes.setInt("Seconds", int64(seconds));
}

bool CmTime::loadAttributes(FAttributes& attributes) {
    return attributes.getInt("Seconds", seconds);
}

int32 CmTime::getHour(int32* out) {
    if (!out) return kInvalidArgument;
    *out = hour();
    return kResultOk;
}

int32 CmTime::getMinute(int32* out) {
    if (!out) return kInvalidArgument;
    *out = minute();
    return kResultOk;
}

int32 CmTime::getSecond(int32* out) {
    if (!out) return kInvalidArgument;
    *out = second();
    return kResultOk;
}

int32 CmTime::getDate(FUnknown* target) {
    CmObject* object = CmObject::fromUnknown(target);
    if (!object || !object->isKindOf("CmDate")) return kInvalidArgument;
    // The date includes the daylight hour, so a stored 23:30 during daylight saving fills in the
    // following day.
    static_cast<CmDate*>(object)->setJulian(date().getJulian());
    return kResultOk;
}
