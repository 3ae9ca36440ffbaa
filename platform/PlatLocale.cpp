/*
 * Formats and parses dates and times in the process's LC_TIME conventions, and converts between
 * UTC, wall-clock fields and the zone's standard clock. A locale format from nl_langinfo is split
 * into pieces, its composite conversions are spelled out, and the pieces are edited and joined
 * again for strftime or strptime. CalendarFields pass through std::tm in both directions. The only
 * state shared by the calls is the C library's locale and time zone. The zone functions call tzset
 * before localtime_r, which by itself need not notice a changed TZ.
 */
#include "platform/PlatLocale.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <time.h>
#include <vector>

namespace plat {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Standard time is derived by taking this one hour off tm_gmtoff whenever tm_isdst is set.
constexpr long kDaylightShift = 3600;

// Rounds towards minus infinity, where plain division rounds towards zero: -1 / 7 is 0, but
// floorDiv(-1, 7) is -1. Dates before 1970 and years below 0 depend on it.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// One piece of a strftime format: a literal run or a conversion with its flags ("%-d").
struct Piece {
    // Holds the piece as it stands in the format, percent sign and flags included, so joining the
    // texts gives a usable format again.
    std::string text;
    char conversion = 0; // 0 for a literal
};

// Cuts a format into literal runs and conversions: "%d.%m" becomes "%d", ".", "%m". A percent sign
// at the very end, or a conversion that breaks off after its flags, is kept as literal text.
std::vector<Piece> split(const std::string& format) {
    std::vector<Piece> pieces;
    std::string literal;
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            literal += format[i++];
            continue;
        }
        size_t start = i++;
        while (i < format.size() && std::strchr("-_0^#", format[i]))
            i++;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
            i++;
        // The E and O modifiers stay in the piece's text but not in its conversion, so "%Ey" is
        // found as 'y'.
        if (i < format.size() && (format[i] == 'E' || format[i] == 'O')) i++;
        if (i >= format.size()) {
            literal += format.substr(start);
            break;
        }
        // The escaped percent stays doubled because the literal goes back into a format later.
        if (format[i] == '%') {
            literal += "%%";
            i++;
            continue;
        }
        if (!literal.empty()) pieces.push_back({literal, 0});
        literal.clear();
        pieces.push_back({format.substr(start, i + 1 - start), format[i]});
        i++;
    }
    if (!literal.empty()) pieces.push_back({literal, 0});
    return pieces;
}

std::string joined(const std::vector<Piece>& pieces) {
    std::string text;
    for (const Piece& piece : pieces)
        text += piece.text;
    return text;
}

std::string langinfo(nl_item item) {
    const char* text = nl_langinfo(item);
    return text ? text : "";
}

// The composite conversions spelled out, so that the parts can be found and changed.
std::vector<Piece> expanded(const std::string& format) {
    // Works one level deep: the pieces of a replacement are taken as they are and not expanded
    // again.
    std::vector<Piece> out;
    for (Piece& piece : split(format)) {
        const char* replacement = nullptr;
        // Lives outside the switch because replacement points into its buffer until split has read
        // it.
        std::string ampm;
        switch (piece.conversion) {
        case 'D':
            replacement = "%m/%d/%y";
            break;
        case 'F':
            replacement = "%Y-%m-%d";
            break;
        case 'T':
            replacement = "%H:%M:%S";
            break;
        case 'R':
            replacement = "%H:%M";
            break;
        case 'r':
            ampm = langinfo(T_FMT_AMPM);
            // The locale's 12-hour form never refers to itself again.
            if (ampm.empty() || ampm.find("%r") != std::string::npos) ampm = "%I:%M:%S %p";
            replacement = ampm.c_str();
            break;
        default:
            break;
        }
        if (!replacement) {
            out.push_back(std::move(piece));
            continue;
        }
        for (Piece& inner : split(replacement))
            out.push_back(std::move(inner));
    }
    return out;
}

std::string shortDateFormat() {
    std::string format = langinfo(D_FMT);
    return format.empty() ? "%m/%d/%y" : format;
}

// Medium and long dates: the month by name, in the order of the short form.
std::string namedMonthDateFormat(bool longStyle) {
    // Notes the order in which day, month and year first appear. "%m/%d/%y" gives "mdy" and so "%B
    // %-d, %Y" in the long style; "%d.%m.%Y" gives "dmy" with a dot after the day and so "%-d. %B
    // %Y".
    std::vector<Piece> pieces = expanded(shortDateFormat());
    std::string order;
    bool dotAfterDay = false;
    for (size_t i = 0; i < pieces.size(); i++) {
        char kind = 0;
        switch (pieces[i].conversion) {
        case 'd':
        case 'e':
            kind = 'd';
            // rfind with position 0 tests only the start of the next piece, so a dot further on
            // does not count.
            dotAfterDay = i + 1 < pieces.size() && pieces[i + 1].text.rfind('.', 0) == 0;
            break;
        case 'm':
        case 'b':
        case 'B':
        case 'h':
            kind = 'm';
            break;
        case 'y':
        case 'Y':
        case 'C':
        case 'G':
        case 'g':
            kind = 'y';
            break;
        default:
            break;
        }
        if (kind && order.find(kind) == std::string::npos) order += kind;
    }
    const char* month = longStyle ? "%B" : "%b";
    if (order == "mdy") return std::string(month) + " %-d, %Y";
    if (order == "ymd") return std::string("%Y ") + month + " %-d";
    // Every order other than the two above, an incomplete one included, is written day, month,
    // year.
    return std::string(dotAfterDay ? "%-d. " : "%-d ") + month + " %Y";
}

std::string dateFormat(int style) {
    if (style == kMediumStyle || style == kLongStyle) return namedMonthDateFormat(style == kLongStyle);
    return shortDateFormat();
}

std::string timeFormat(int style) {
    // All styles start from the locale's medium form. The short one loses its seconds: "%I:%M:%S
    // %p" becomes "%I:%M %p", since the colon before "%S" goes and the blank after it stays.
    std::string medium = langinfo(T_FMT);
    if (medium.empty()) medium = "%H:%M:%S";
    std::vector<Piece> pieces = expanded(medium);
    if (style == kMediumStyle) return joined(pieces);
    if (style == kLongStyle || style == kFullStyle) return joined(pieces) + " %Z";
    // Short: the seconds go, with the separator that leads up to them.
    for (size_t i = 0; i < pieces.size(); i++) {
        if (pieces[i].conversion != 'S') continue;
        if (i > 0 && pieces[i - 1].conversion == 0) {
            std::string& before = pieces[i - 1].text;
            while (!before.empty() && std::strchr(":.,", before.back()))
                before.pop_back();
        }
        pieces.erase(pieces.begin() + long(i));
        break;
    }
    return joined(pieces);
}

bool toTm(const CalendarFields& fields, std::tm& out) {
    // A smaller year would overflow the int when 1900 is subtracted.
    if (fields.year < INT_MIN + 1900) return false;
    out = std::tm{};
    out.tm_year = fields.year - 1900;
    out.tm_mon = fields.month - 1;
    out.tm_mday = fields.day;
    out.tm_hour = fields.hour;
    out.tm_min = fields.minute;
    out.tm_sec = fields.second;
    // strftime takes weekday and day of year as given and does not derive them from the date, so
    // both are worked out here.
    std::int64_t days = daysFromCivil(fields.year, fields.month, fields.day);
    // Day 0, 1970-01-01, was a Thursday, number 4. Day -5 gives floorDiv(-1, 7) = -1 and so -5 + 7
    // + 4 = 6, a Saturday.
    out.tm_wday = int(days - 7 * floorDiv(days + 4, 7) + 4);
    out.tm_yday = int(days - daysFromCivil(fields.year, 1, 1));
    out.tm_zone = "";
    return true;
}

void fromTm(const std::tm& parts, CalendarFields& out) {
    out.year = parts.tm_year + 1900;
    out.month = parts.tm_mon + 1;
    out.day = parts.tm_mday;
    out.hour = parts.tm_hour;
    out.minute = parts.tm_min;
    out.second = parts.tm_sec;
}

// strftime returns 0 both for a text that does not fit the buffer and for an empty one; either way
// out keeps its value.
bool formatted(const std::string& format, const std::tm& parts, std::string& out) {
    char buffer[512];
    size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &parts);
    if (n == 0) return false;
    out.assign(buffer, n);
    return true;
}

// Parses the whole text; the fields not in the format stay as given.
bool parsedWhole(const char* text, const std::string& format, std::tm& parts) {
    // strptime may fill some fields before it fails. Working on a copy leaves parts unchanged, so
    // parseDate can try a second format from the same start.
    std::tm trial = parts;
    const char* rest = strptime(text, format.c_str(), &trial);
    if (!rest) return false;
    while (std::isspace(static_cast<unsigned char>(*rest)))
        rest++;
    if (*rest) return false;
    parts = trial;
    return true;
}

// Callers run tzset first. False means the C library cannot express the time, for instance because
// the year does not fit tm_year.
bool localAt(std::int64_t utc, std::tm& parts) {
    std::time_t t = std::time_t(utc);
    return localtime_r(&t, &parts) != nullptr;
}

bool dstAt(std::int64_t utc) {
    std::tm parts{};
    return localAt(utc, parts) && parts.tm_isdst > 0;
}

// The zone's standard offset east of UTC at that moment.
long standardOffsetAt(std::int64_t utc) {
    std::tm parts{};
    // The C library's timezone counts seconds west of UTC, hence the sign.
    if (!localAt(utc, parts)) return -timezone;
    return parts.tm_gmtoff - (parts.tm_isdst > 0 ? kDaylightShift : 0);
}

// The first second of the year at which daylight-saving time turns on (or off).
bool findChange(int year, bool toDst, std::int64_t& localStandard) {
    tzset();
    // The year is bounded by midnight on the standard clock at both ends, and to is the first
    // second of the next year.
    std::int64_t from = utcFromLocalStandard(daysFromCivil(year, 1, 1) * kSecondsPerDay);
    std::int64_t to = utcFromLocalStandard(daysFromCivil(std::int64_t(year) + 1, 1, 1) * kSecondsPerDay);
    bool before = dstAt(from);
    // Walks day by day until the state flips in the wanted direction, then halves that day down to
    // one second. A flip in the other direction only updates before.
    for (std::int64_t at = from; at < to;) {
        std::int64_t next = at + kSecondsPerDay < to ? at + kSecondsPerDay : to;
        bool after = dstAt(next);
        if (after != before && after == toDst) {
            std::int64_t low = at, high = next;
            // low keeps the old state and high the new one, so when they are one second apart high
            // is the first second after the change. A whole day takes about 17 halvings.
            while (high - low > 1) {
                std::int64_t middle = low + (high - low) / 2;
                (dstAt(middle) == toDst ? high : low) = middle;
            }
            return localStandardFromUTC(high, localStandard);
        }
        before = after;
        at = next;
    }
    return false;
}

} // namespace

std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    // The year is counted from March, which puts the leap day at its end. For 1970-01-01, y is
    // 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080; 4 * 146097 + 135080 - 719468
    // is 0.
    std::int64_t y = year - (month <= 2 ? 1 : 0);
    std::int64_t era = floorDiv(y, 400);
    std::int64_t yearOfEra = y - era * 400;
    std::int64_t dayOfYear = (153 * std::int64_t(month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

bool formatDate(const CalendarFields& date, int style, std::string& out) {
    CalendarFields midnight = date;
    midnight.hour = midnight.minute = midnight.second = 0;
    std::tm parts{};
    return toTm(midnight, parts) && formatted(dateFormat(style), parts, out);
}

bool parseDate(const char* text, CalendarFields& out) {
    if (!text) return false;
    std::tm parts{};
    parts.tm_year = 70;
    parts.tm_mday = 1;
    std::string format = shortDateFormat();
    if (!parsedWhole(text, format, parts)) {
        // "%y" reads just two digits, so "12/31/2024" leaves "24" over and the first try fails.
        // The second try has "%Y" in each such place.
        std::vector<Piece> pieces = expanded(format);
        bool twoDigitYear = false;
        for (Piece& piece : pieces) {
            if (piece.conversion != 'y') continue;
            piece = Piece{"%Y", 'Y'};
            twoDigitYear = true;
        }
        if (!twoDigitYear || !parsedWhole(text, joined(pieces), parts)) return false;
    }
    // Only the date part is copied back; the caller's time of day stays.
    CalendarFields fields = out;
    fromTm(parts, fields);
    out.year = fields.year;
    out.month = fields.month;
    out.day = fields.day;
    return true;
}

bool formatTime(const CalendarFields& time, int style, std::string& out) {
    std::tm parts{};
    if (!toTm(time, parts)) return false;
    // mktime normalises the fields it is given, so it works on a copy that serves only to find the
    // zone data. The text keeps the time as passed in, even one inside the hour skipped in spring.
    std::tm zone = parts;
    // A negative value leaves it to the C library to decide whether daylight-saving time applies.
    zone.tm_isdst = -1;
    if (mktime(&zone) != std::time_t(-1)) {
        parts.tm_isdst = zone.tm_isdst;
        parts.tm_gmtoff = zone.tm_gmtoff;
        if (zone.tm_zone) parts.tm_zone = zone.tm_zone;
    }
    return formatted(timeFormat(style), parts, out);
}

bool parseTime(const char* text, int style, CalendarFields& out) {
    if (!text) return false;
    std::tm parts{};
    parts.tm_year = 70;
    parts.tm_mday = 1;
    if (!parsedWhole(text, timeFormat(style), parts)) return false;
    fromTm(parts, out);
    return true;
}

bool isDaylightSavingTime(std::int64_t localStandard) {
    tzset();
    return dstAt(utcFromLocalStandard(localStandard));
}

std::int64_t utcFromLocalStandard(std::int64_t localStandard) {
    tzset();
    // The offset of the guess decides; a second step settles where the standard offset changes.
    long first = standardOffsetAt(localStandard + timezone);
    // In a zone one hour east of UTC, timezone is -3600, so 43200 is first guessed as 39600; the
    // offset there is 3600, and the result is 39600 as well.
    long second = standardOffsetAt(localStandard - first);
    return localStandard - second;
}

bool localStandardFromUTC(std::int64_t utc, std::int64_t& localStandard) {
    tzset();
    std::tm parts{};
    if (!localAt(utc, parts)) return false;
    // Same rule as standardOffsetAt, but a failed conversion is reported to the caller and not
    // replaced by a fallback offset.
    localStandard = utc + parts.tm_gmtoff - (parts.tm_isdst > 0 ? kDaylightShift : 0);
    return true;
}

bool localFieldsFromUTC(std::int64_t utc, CalendarFields& out, bool& dst) {
    tzset();
    std::tm parts{};
    if (!localAt(utc, parts)) return false;
    fromTm(parts, out);
    dst = parts.tm_isdst > 0;
    return true;
}

void localNow(CalendarFields& out, bool& dst) {
    if (!localFieldsFromUTC(std::int64_t(std::time(nullptr)), out, dst)) localFieldsFromUTC(1, out, dst);
}

bool daylightSavingBegin(int year, std::int64_t& localStandard) {
    return findChange(year, true, localStandard);
}

bool daylightSavingEnd(int year, std::int64_t& localStandard) {
    return findChange(year, false, localStandard);
}

} // namespace plat
