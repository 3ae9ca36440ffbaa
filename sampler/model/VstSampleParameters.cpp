/*
 * Maps a flat index to a zone's fields through one constant table, and reads, writes, names,
 * displays and parses each parameter by the rule its row holds. A write goes from the index to its
 * row, through the row's accessor into the field, and then to whatever derived data depends on it:
 * the effective gain, the playback features or the packed modulation rows. Display and parsing
 * share the same normalized value. Code that sets a field directly has to call the matching update
 * itself, as setDefaults does at its end.
 */
#include "sampler/model/VstSampleParameters.h"

#include "sampler/dsp/CountedMemory.h"
#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/dsp/VsVoiceGroup.h"
#include "sampler/editor/XFadeEnvelope.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/plugin/VstPlugServices.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <new>
#include <type_traits>

namespace {

// setFatness reads these curves for half of kShaperTableSize entries, so this size must not be
// smaller than that half.
constexpr int32 kFatnessCurveSize = 2048;

// The position in the list is the stored source number, so entries can't be reordered without
// changing what existing zones mean. Entry 0 is the off state that rebuildActiveRows skips.
const char* const kModSourceNames[] = {
    " -- OFF -- ",  "LFO 1",          "LFO 2",           "NoteOn Velocity",  "Pitch Wheel (1)", "Mod. Wheel (1)",
    "Aftertouch",   "Midi Contr. 1",  "Midi Contr. 2",   "Midi Contr. 3",    "Midi Contr. 4",   "Output",
    "DCF Envelope", "DCA Envelope",   "NoteOn (1)",      "NoteOff Velocity", "Glide",           "Noise",
    "NoteOn (2)",   "NoteOn Velo.^2", "Pitch Wheel (2)", "Mod. Wheel (2)",   "Amount 1",        "Amount 2",
    "Amount 3",     "Amount 4",       "Amount 5",        "Amount 6",         "Amount 7",        "Amount 8",
    "Amount 9",     "Amount 10",      "Amount 11",       "Amount 12",        "Step Envelope"};
// Indexed by the stored destination number; 0 means that the row drives nothing and is skipped.
const char* const kModDestinationNames[] = {
    " -- NONE -- ", "Cutoff",          "Resonance",        "Volume",      "Pan",       "Pitch",
    "Amount 1",     "Amount 2",        "Amount 3",         "Amount 4",    "Amount 5",  "Amount 6",
    "Amount 7",     "Amount 8",        "Amount 9",         "Amount 10",   "Amount 11", "Amount 12",
    "Volume (2)",   "Envelope Attack", "Envelope Release", "Sample Start"};
const char* const kLfoWaveformNames[] = {"Sine",    "Triangle", "Pulse",       "Sawtooth", "SawPulse",
                                         "Pulse15", "Pulse30",  "SineComplex", "Log Pos",  "Log Neg"};
const char* const kShaperFunctionNames[] = {"Linear", "Pos Log",  "Neg Log",  "Sine",     "Triangle",
                                            "Pulse",  "Pulse 25", "Pulse 15", "Pulse 30", "Sine Complex"};
const char* const kSyncRateNames[] = {"1/32",  "1/16 T", "1/16",  "1/8 T", "1/16 *", "1/8", "1/4 T",
                                      "1/8 *", "1/4",    "1/2 T", "1/4 *", "1/2",    "3/4", "1"};
// Lengths in quarter notes, paired by position with kSyncRateNames: entry 8 is "1/4" and 1.0,
// entry 3 is "1/8 T" and a third. Both lists must keep the same order and count, which
// getSyncRateLength and the LFO display also fix at 14.
const double kSyncRateLengths[] = {0.125, 1.0 / 6.0, 0.25,      1.0 / 3.0, 0.375, 0.5, 2.0 / 3.0,
                                   0.75,  1.0,       4.0 / 3.0, 1.5,       2.0,   3.0, 4.0};
const char* const kVendorNames[] = {"Korvel", "Waldorf", "Off"};
const char* const kBooleanNames[] = {"AND", "OR", "AND NOT"};
// Texts reach hosts and the editor as UTF-8; the 8-bit sign older texts carried still parses.
const char kMinusInfinity[] = "-\u221E"
                              "dB";
// Compared as a prefix without the "dB", so a text with or without the unit is recognized.
const char kMinusInfinitySign[] = "-\u221E";
const char kOldMinusInfinitySign[] = "-\xB0";

// N comes from the array itself, so the bound follows the list when it grows. A negative or too
// large index gives null, which copyText turns into an empty text.
template <typename T, size_t N> const char* nameAt(const T (&names)[N], int32 index) {
    return index >= 0 && size_t(index) < N ? names[index] : nullptr;
}

// Created once on the first call and kept for the life of the process. It is null if newlocale
// fails, so the callers below have to handle that and then work in the current locale.
locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// Parameter texts go to hosts and presets: C-locale numbers whatever the process has set.
__attribute__((format(printf, 3, 4))) void formatText(char* text, int32 size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    locale_t locale = cLocale();
    // uselocale switches the calling thread only, so other threads keep their number format. The
    // previous locale has to be put back before returning, or the thread's later output would
    // change too.
    locale_t previous = locale ? uselocale(locale) : locale_t(0);
    // A text that is too long is cut to size - 1 characters and still ends in a 0.
    std::vsnprintf(text, size_t(size), format, args);
    if (locale) uselocale(previous);
    va_end(args);
}

// A null source gives an empty text, and a long one is cut to fit with its closing 0.
void copyText(char* text, int32 size, const char* source) {
    std::snprintf(text, size_t(size), "%s", source ? source : "");
}

// A leading decimal integer, as "%d" reads it (blanks first, sign); clamped to the int range.
bool readInt(const char* text, int32& value) {
    // Text behind the number is ignored: "50%" gives 50 and "3.7" gives 3. Without any digit end
    // stays at text, the call fails and value is left alone. strtoll itself saturates for huge
    // numbers, and the clamp then narrows the result to 32 bits.
    char* end = nullptr;
    const long long parsed = std::strtoll(text, &end, 10);
    if (end == text) return false;
    value = int32(std::clamp<long long>(parsed, INT32_MIN, INT32_MAX));
    return true;
}

// A leading floating-point number, as "%f" reads it in the C locale; "inf" and "nan" are no
// numbers for a parameter.
bool readFloat(const char* text, double& value) {
    char* end = nullptr;
    locale_t locale = cLocale();
    // With the C locale only a point separates decimals, so "1,5" reads as 1. A number too large
    // for a double comes back infinite and is refused like "inf".
    const double parsed = locale ? strtod_l(text, &end, locale) : std::strtod(text, &end);
    if (end == text || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

// A level or gain in dB; the minus-infinity display reads as no level at all.
bool readDecibels(const char* text, double& value) {
    // The infinity signs must be tested before readFloat, which would find no number in them.
    const char* start = text;
    while (*start == ' ' || *start == '\t')
        start++;
    if (std::strncmp(start, kMinusInfinitySign, sizeof kMinusInfinitySign - 1) == 0 ||
        std::strncmp(start, kOldMinusInfinitySign, sizeof kOldMinusInfinitySign - 1) == 0) {
        // Minus infinity carries through the callers' powers of ten: pow(10, -inf) is 0, so both
        // volume and level become 0 without a special case.
        value = -HUGE_VAL;
        return true;
    }
    return readFloat(text, value);
}

// "%d", or "L n" / "R n" / "<C>" as the pan display writes them.
bool readPan(const char* text, int32& value) {
    const char* start = text;
    while (*start == ' ' || *start == '\t')
        start++;
    // Any text that begins with "<" counts as the center, while a C has to stand alone.
    if (*start == '<' || ((*start == 'C' || *start == 'c') && start[1] == 0)) {
        value = 0;
        return true;
    }
    int32 sign = 1;
    if (*start == 'L' || *start == 'l' || *start == 'R' || *start == 'r') {
        sign = (*start == 'L' || *start == 'l') ? -1 : 1;
        start++;
        // The side letter already gives the sign, so a negative number behind it is refused. "L
        // 12" gives -12, because readInt skips the blank.
        if (!readInt(start, value) || value < 0) return false;
        value *= sign;
        return true;
    }
    return readInt(text, value);
}

// Holds a parsed result in 0..1 for the kinds whose range must not be exceeded. The level, time
// and mod value kinds don't pass through here.
float limitUnit(double x) {
    return float(std::clamp(x, 0.0, 1.0));
}

void formatMinusInfinity(char* text) {
    copyText(text, VstSampleParameters::kDisplayTextSize, kMinusInfinity);
}

// The mod-value display: a whole number when the fraction is below 0.05, else one decimal.
void formatModAmount(char* text, double v) {
    // 12.04 prints as "12" and 12.5 as "12.5". The test looks at the distance from the truncated
    // number only, so 49.97 takes the decimal branch and prints "50.0".
    if (std::fabs(v - std::trunc(v)) < 0.05)
        formatText(text, VstSampleParameters::kDisplayTextSize, "%d", int32(std::lround(v)));
    else
        formatText(text, VstSampleParameters::kDisplayTextSize, "%.1f", v);
}

// Two half waves for setFatness: a shapes the negative half of the shaper table and b the positive
// half.
struct FatnessCurves {
    float a[kFatnessCurveSize];
    float b[kFatnessCurveSize];
};

// --- the parameter table: every index 0..256 described once

using SP = VstSampleParameters;

// Where a parameter lives: the field (or element k of an array field) behind a row.
using UnitAt = float* (*)(SP&, uint32);
using IntegerAt = int32* (*)(SP&, uint32);
using ByteAt = uint8* (*)(SP&, uint32);

// Turns a member pointer into a plain function, so a table row can hold an accessor as a constant.
// For an array, k is the distance from the row's first index and Offset selects a fixed starting
// element; for a single field both are ignored. The returned pointer type (float, int32 or uint8)
// decides which accessor slot of Field it fits.
template <auto Member, uint32 Offset = 0> auto* fieldAt(SP& zone, uint32 k) {
    auto& field = zone.*Member;
    if constexpr (std::is_array_v<std::remove_reference_t<decltype(field)>>)
        return &field[Offset + k];
    else
        return &field;
}

// How a normalized value is stored and read back.
enum class Store : uint8 {
    // Reads as 0, and a write returns at once without even noting an edit.
    None,
    Unit,        // the float itself
    Finite,      // the float itself; a value that is no finite number is refused
    Switch,      // the float itself, read as 1 when it is not 0
    Threshold,   // the float itself, read as 1 from 0.5 on
    Integer,     // an int32 in min..max
    Byte,        // a uint8 in min..max
    Flag,        // a bit of flags, set from 0.5 on
    AtMost,      // an integer or float held at or below its partner
    AtLeast,     // an integer or float held at or above its partner
    RaisesOther, // an integer that lifts its partner up to it
    LowersOther, // an integer that pulls its partner down to it
    Volume,      // volume gain 0..2
    Pan,
    Output,    // a channel of the plug-in's outputs, from -10 (the program's effects)
    DcfAmount, // the features change where the value crosses the neutral band
    Fatness,
    Glide, // values below 1e-7 are no glide
    Voices,
    LfoBypass,
    Mute,
    SourceValue, // the mod value behind row k's source
    AmountValue, // the mod value behind row k's amount source
    Point,       // a time, level or curve of an envelope point
    Sustain,     // the level or release time of an envelope's sustain point
};

// What the zone recomputes after a write.
enum class After : uint8 { Nothing, Gain, Features, Rows };

// Which member of an envelope point a row reaches. Times pass through the time curve and levels
// through a cube, while curves are handed over as they are.
enum class Aspect : uint8 { Time, Level, Curve };

// The storage half of a row. A rule that works on a field sets one of unit, integer and byte and
// leaves the others null. Code that must tell a float from an integer tests these pointers, so a
// new builder should not fill two of them.
struct Field {
    Store store = Store::None;
    UnitAt unit = nullptr;
    IntegerAt integer = nullptr;
    ByteAt byte = nullptr;
    // Stored range for integers and bytes: 0..1 is mapped onto min..max on a write and back on a
    // read.
    int16 min = 0;
    int16 max = 0;
    uint32 flag = 0;
    After after = After::Nothing;
    // The other end of a window, for AtMost, AtLeast, RaisesOther and LowersOther.
    UnitAt unitPartner = nullptr;
    // Has to be of the same kind as the row's own accessor; window sets both together.
    IntegerAt integerPartner = nullptr;
    // Point and Sustain: the envelope, what of its point, the first point of the row.
    int8 envelope = 0;
    Aspect aspect = Aspect::Time;
    // For Sustain rows this stays 0 and is not used, since locatePoint asks the envelope each
    // time.
    uint8 point = 0;
    // Sustain: the release is the point behind the sustain point when trigger condition 1 is 2.
    bool releaseFollows = false;
};

// Most float rows start here. The value is stored as it arrives, with no limit to 0..1.
template <auto Member, uint32 Offset = 0> constexpr Field unit(After after = After::Nothing) {
    Field f{Store::Unit};
    f.unit = &fieldAt<Member, Offset>;
    f.after = after;
    return f;
}
// Differs from unit only on a write, where a NaN or an infinity leaves the old value in place.
template <auto Member> constexpr Field finite() {
    Field f = unit<Member>();
    f.store = Store::Finite;
    return f;
}
// Keeps the written float as it is but reports just 0 or 1. The LFO display uses the same "not 0"
// test on the field.
template <auto Member> constexpr Field switched() {
    Field f = unit<Member>();
    f.store = Store::Switch;
    return f;
}
template <auto Member> constexpr Field integer(int16 min, int16 max, After after = After::Nothing) {
    Field f{Store::Integer};
    f.integer = &fieldAt<Member>;
    f.min = min;
    f.max = max;
    f.after = after;
    return f;
}
// Offset lets a row with a single index address one element of an array, as the shaper function
// rows do with their kShaper constants.
template <auto Member, uint32 Offset = 0> constexpr Field byte(int16 min, int16 max, After after = After::Nothing) {
    Field f{Store::Byte};
    f.byte = &fieldAt<Member, Offset>;
    f.min = min;
    f.max = max;
    f.after = after;
    return f;
}
constexpr Field flag(uint32 bit, After after = After::Nothing) {
    Field f{Store::Flag};
    f.flag = bit;
    f.after = after;
    return f;
}
// Picks the float or the integer accessors at compile time from the member's type. Float windows
// leave min and max at 0, because their values are already normalized and never scaled.
template <auto Member, auto Partner> constexpr Field window(Store store, int16 min = 0, int16 max = 0) {
    Field f{store};
    if constexpr (std::is_same_v<decltype(&fieldAt<Member>), UnitAt>) {
        f.unit = &fieldAt<Member>;
        f.unitPartner = &fieldAt<Partner>;
    } else {
        f.integer = &fieldAt<Member>;
        f.integerPartner = &fieldAt<Partner>;
    }
    f.min = min;
    f.max = max;
    return f;
}
// For rules whose value isn't reached through a field accessor, such as volume, mute or the
// voices.
constexpr Field special(Store store, After after = After::Nothing) {
    Field f{store};
    f.after = after;
    return f;
}
// For special rules that still work on a field. Only float and int32 members fit; a uint8 member
// would not compile here.
template <auto Member> constexpr Field special(Store store, After after = After::Nothing) {
    Field f = special(store, after);
    if constexpr (std::is_same_v<decltype(&fieldAt<Member>), UnitAt>)
        f.unit = &fieldAt<Member>;
    else
        f.integer = &fieldAt<Member>;
    return f;
}
// first is the point that belongs to the row's first index; later indices count up from it. "Env1
// Duration%d" starts at index 140 with point 2, so index 141 reaches point 3.
constexpr Field point(int8 envelope, Aspect aspect, uint8 first) {
    Field f{Store::Point};
    f.envelope = envelope;
    f.aspect = aspect;
    f.point = first;
    return f;
}
// Reuses the point builder and then changes the rule, so the point is looked up on each access
// instead of being fixed in the table.
constexpr Field sustain(int8 envelope, Aspect aspect, bool releaseFollows = false) {
    Field f = point(envelope, aspect, 0);
    f.store = Store::Sustain;
    f.releaseFollows = releaseFollows;
    return f;
}

// How the display text is made.
enum class Shown : uint8 {
    None,         // empty
    Scaled,       // format (one int) of the value scaled to min..max
    Linear,       // format (one double) of scale x value + offset
    Number,       // the stored integer plus shift
    Name,         // the entry of names the stored integer picks
    Note,         // the stored integer as a note name
    OnOff,        // "ON" from 0.5 on
    VolumeDb,     // the volume gain in dB
    BoostDb,      // the boost's gain in dB
    Pan,          // "L n", "<C>", "R n"
    Slope,        // "12 dB" or "24 dB"
    Polyphony,    // the voice group's polyphony
    LfoRate,      // Hz (scale x value), or the synced rate while the row's switch is on
    Muted,        // "Muted" or "Unmuted"
    ModAmount,    // a mod value of a row's source, 0..100
    RowAmount,    // a mod value of a row's amount: semitones for a pitch destination, else -100..100
    PointTime,    // seconds
    PointLevel,   // a linear level
    PointCurve,   // the bend
    SustainLevel, // dB, minus infinity without a sustain point in the table
    SustainTime,  // seconds, 0 without a sustain point in the table
};

// The display half of a row. Only the members that the chosen text kind needs are set, and the
// rest keep their empty defaults.
struct Show {
    Shown text = Shown::None;
    const char* format = nullptr;
    int32 min = 0; // Scaled
    int32 max = 0;
    double scale = 0.0; // Linear, LfoRate
    double offset = 0.0;
    int32 shift = 0; // Number
    const char* const* names = nullptr;
    int32 nameCount = 0;
    UnitAt sync = nullptr; // LfoRate: the tempo-sync switch
};

constexpr Show show(Shown text) {
    Show s;
    s.text = text;
    return s;
}
// The format has to take one int, since the value is scaled to a whole number first.
constexpr Show scaled(const char* format, int32 min, int32 max) {
    Show s = show(Shown::Scaled);
    s.format = format;
    s.min = min;
    s.max = max;
    return s;
}
// The format has to take one double. The LFO delay uses scale 6 and offset -3, so 0.5 shows 0
// seconds and the ends show -3 and 3.
constexpr Show linear(const char* format, double scale, double offset = 0.0) {
    Show s = show(Shown::Linear);
    s.format = format;
    s.scale = scale;
    s.offset = offset;
    return s;
}
// shift moves the stored number to the one people read: an octave stored as 5 shows 0 with shift
// -5, and a filter type stored as 0 shows 1 with shift 1.
constexpr Show number(int32 shift = 0) {
    Show s = show(Shown::Number);
    s.shift = shift;
    return s;
}
// The count travels with the pointer, so the display can check the stored number against the list
// it was built from.
template <size_t N> constexpr Show named(const char* const (&names)[N]) {
    Show s = show(Shown::Name);
    s.names = names;
    s.nameCount = int32(N);
    return s;
}
// scale is the rate in Hz at a value of 1. The sync accessor tells the display when to show a note
// length instead.
template <auto Sync> constexpr Show lfoRate(double scale) {
    Show s = show(Shown::LfoRate);
    s.scale = scale;
    s.sync = &fieldAt<Sync>;
    return s;
}
// These four rules serve many rows. Changing one changes the text of every row that names it, and
// a row's Parse kind has to keep accepting that text.
constexpr Show kPercent = scaled("%d%%", 0, 100);
constexpr Show kAmount = scaled("%d", 0, 100);
constexpr Show kBipolar = scaled("%d", -100, 100);
constexpr Show kOnOff = show(Shown::OnOff);

// How a text is read back: the number or note it holds, mapped to 0..1.
enum class Parse : uint8 {
    // string2parameter returns false for these rows, even when the caller passes no text.
    None,
    Percent,     // 0..100
    Bipolar,     // -100..100
    Octave,      // -5..5
    Coarse,      // -11..11
    Group,       // 1..16
    Voices,      // 1..128
    Midi,        // 0..127
    Pan,         // "L n" / "R n" / "<C>", or -64..64
    Note,        // a note name
    Volume,      // dB, half of the range at 0 dB
    Level,       // dB of a cubed level
    Time,        // seconds on the time curve
    Glide,       // seconds, 0..3
    LfoFast,     // Hz, 0..30
    LfoSlow,     // Hz, 0..10
    Delay,       // seconds, -3..3
    ModValue,    // -100..100
    KeyOffDecay, // seconds, 0..10
};

} // namespace

// One row of the table: the indices first..last, whose k-th is the k-th element of the row's field
// or point. A name with %d is formatted with the index minus numberBase.
struct VstSampleParameters::Row {
    // Both ends are included. The element used by a row's accessor is the index minus first.
    uint16 first;
    uint16 last;
    const char* name;
    // Chosen so that the shown number counts from the wanted start: "Mod Value%d" begins at index
    // 32 with base 31, so its first name is "Mod Value1".
    int16 numberBase;
    const char* label;
    Field field;
    Show show;
    Parse parse;
};

namespace {

constexpr int8 kDcf = VstSampleParameters::kEnvelopeDcf;
constexpr int8 kDca = VstSampleParameters::kEnvelopeDca;
constexpr Field kNoField{};
constexpr Show kNoText{};

// The rows must stay sorted and without gaps, because rowOf searches by last and the check below
// refuses anything else. A whole access for index 34 runs like this: the row 32..43 matches, k is
// 34 - 32 = 2, the field is modValues[2] and the name is "Mod Value3". A name that holds a percent
// sign is used as a printf format with one int, so it can't contain other percent signs.
constexpr VstSampleParameters::Row kRows[] = {
    {0, 0, "Volume", 0, "Amount", special(Store::Volume, After::Gain), show(Shown::VolumeDb), Parse::Volume},
    {1, 1, "Pan", 0, "Pan", special(Store::Pan), show(Shown::Pan), Parse::Pan},
    {2, 2, "DCA Amount", 0, "Amount", unit<&SP::dcaAmount>(After::Gain), kPercent, Parse::Percent},
    {3, 3, "Velocity Amount", 0, "Amount", unit<&SP::velocityAmount>(), kPercent, Parse::Percent},
    {4, 4, "Spread", 0, "Amount", unit<&SP::spread>(), kPercent, Parse::Percent},
    {5, 5, "Output", 0, "Output", special<&SP::output>(Store::Output), number(), Parse::None},
    {6, 6, "DCA Bypass", 0, "State", flag(SP::kFlagDcaBypass, After::Features), kOnOff, Parse::None},
    {7, 7, "Cutoff", 0, "Amount", unit<&SP::cutoff>(), kAmount, Parse::Percent},
    {8, 8, "Resonance", 0, "Amount", unit<&SP::resonance>(), kAmount, Parse::Percent},
    {9, 9, "DCF Amount", 0, "Amount", special<&SP::dcfAmount>(Store::DcfAmount), scaled("%d%%", -100, 100),
     Parse::Bipolar},
    {10, 10, "DCF Velocity", 0, "Amount", unit<&SP::dcfVelocity>(), kPercent, Parse::Percent},
    {11, 11, "Filter Type", 0, "Type", integer<&SP::filterType>(0, 3), number(1), Parse::None},
    {12, 12, "Filter dB", 0, "Range", special<&SP::filterSlope>(Store::Threshold, After::Features), show(Shown::Slope),
     Parse::None},
    {13, 13, "DCF Bypass", 0, "State", flag(SP::kFlagDcfBypass, After::Features), kOnOff, Parse::None},
    {14, 14, "Fatness", 0, "Amount", special<&SP::fatness>(Store::Fatness), kAmount, Parse::Percent},
    {15, 15, "Octave", 0, "Octave", integer<&SP::octave>(0, 10), number(-5), Parse::Octave},
    {16, 16, "Tune Coarse", 0, "Semi", integer<&SP::tuneCoarse>(-11, 11), number(), Parse::Coarse},
    {17, 17, "Tune Fine", 0, "Cents", unit<&SP::tuneFine>(), kBipolar, Parse::Bipolar},
    {18, 18, "Glide", 0, "Amount", special<&SP::glide>(Store::Glide, After::Features), linear("%2.2fs", 3.0),
     Parse::Glide},
    {19, 19, "Root Key", 0, "Midi", integer<&SP::rootKey>(0, 127), show(Shown::Note), Parse::Note},
    {20, 20, "Voice Group", 0, "Group", integer<&SP::voiceGroup>(0, 15), number(1), Parse::Group},
    {21, 21, "Voices", 0, "Voices", special(Store::Voices), show(Shown::Polyphony), Parse::Voices},
    {22, 22, "No Transpose", 0, "State", flag(SP::kFlagNoTranspose), kOnOff, Parse::None},
    {23, 23, "Raw Play", 0, "State", flag(SP::kFlagRawPlay, After::Features), kOnOff, Parse::None},
    {24, 24, "Lfo1 Frequency", 0, "Hertz", unit<&SP::lfo1Frequency>(), lfoRate<&SP::lfo1Sync>(30.0), Parse::LfoFast},
    {25, 25, "Lfo1 Delay", 0, "Amount", unit<&SP::lfo1Delay>(), linear("%2.2fs", 6.0, -3.0), Parse::Delay},
    {26, 26, "Lfo1 Sync", 0, "State", switched<&SP::lfo1Sync>(), kOnOff, Parse::None},
    {27, 27, "Lfo1 Waveform", 0, "Index", integer<&SP::lfo1Waveform>(0, 9), named(kLfoWaveformNames), Parse::None},
    {28, 28, "Lfo2 Frequency", 0, "Hertz", unit<&SP::lfo2Frequency>(), lfoRate<&SP::lfo2Sync>(10.0), Parse::LfoSlow},
    {29, 29, "Lfo2 Delay", 0, "Amount", unit<&SP::lfo2Delay>(), linear("%2.2fs", 6.0, -3.0), Parse::Delay},
    {30, 30, "Lfo2 Sync", 0, "State", switched<&SP::lfo2Sync>(), kOnOff, Parse::None},
    {31, 31, "Lfo2 Waveform", 0, "Index", integer<&SP::lfo2Waveform>(0, 9), named(kLfoWaveformNames), Parse::None},
    {32, 43, "Mod Value%d", 31, "Amount", finite<&SP::modValues>(), linear("%.1f", 200.0, -100.0), Parse::ModValue},
    {44, 55, "Mod Value%d Lo (offset)", 43, "Range Lo", finite<&SP::modLows>(), kAmount, Parse::Percent},
    {56, 67, "Mod Value%d Hi (range)", 55, "Range Hi", finite<&SP::modHighs>(), kAmount, Parse::Percent},
    {68, 71, "Controller %d", 67, "Midi", byte<&SP::controllers>(0, 127), number(), Parse::None},
    {72, 72, "Env1 Bypass", 0, "State", flag(SP::kFlagEnv1Bypass, After::Features), kOnOff, Parse::None},
    {73, 73, "Env2 Bypass", 0, "State", flag(SP::kFlagEnv2Bypass, After::Features), kOnOff, Parse::None},
    {74, 74, "Velocity Low", 0, "Midi", window<&SP::velocityLow, &SP::velocityHigh>(Store::AtMost, 0, 127), number(),
     Parse::Midi},
    {75, 75, "Velocity High", 0, "Midi", window<&SP::velocityHigh, &SP::velocityLow>(Store::AtLeast, 0, 127), number(),
     Parse::Midi},
    {76, 76, "Note Low", 0, "Midi", window<&SP::keyLow, &SP::keyHigh>(Store::RaisesOther, 0, 127), show(Shown::Note),
     Parse::Note},
    {77, 77, "Note High", 0, "Midi", window<&SP::keyHigh, &SP::keyLow>(Store::LowersOther, 0, 127), show(Shown::Note),
     Parse::Note},
    {78, 89, "Source%d", 77, "Source", byte<&SP::rowSources>(0, SP::kMaxSource, After::Rows), number(1), Parse::None},
    {90, 101, "Amount%d", 89, "Amount", byte<&SP::rowAmounts>(0, SP::kMaxSource, After::Rows), number(1), Parse::None},
    {102, 113, "Destination%d", 101, "Destination", byte<&SP::rowDestinations>(0, SP::kMaxDestination, After::Rows),
     number(1), Parse::None},
    {114, 125, "Source Value%d", 113, "Source Value", special(Store::SourceValue), show(Shown::ModAmount), Parse::None},
    {126, 137, "not Used", 0, "", special(Store::AmountValue), show(Shown::RowAmount), Parse::None},
    {138, 138, "DCF Attack", 0, "Seconds", point(kDcf, Aspect::Time, 0), show(Shown::PointTime), Parse::Time},
    {139, 139, "DCF Decay", 0, "Seconds", point(kDcf, Aspect::Time, 1), show(Shown::PointTime), Parse::Time},
    {140, 145, "Env1 Duration%d", 137, "Seconds", point(kDcf, Aspect::Time, 2), show(Shown::PointTime), Parse::Time},
    {146, 153, "Env1 Level%d", 145, "Level", point(kDcf, Aspect::Level, 0), show(Shown::PointLevel), Parse::Level},
    {154, 154, "DCA Attack", 0, "Seconds", point(kDca, Aspect::Time, 0), show(Shown::PointTime), Parse::Time},
    {155, 155, "DCA Decay", 0, "Seconds", point(kDca, Aspect::Time, 1), show(Shown::PointTime), Parse::Time},
    {156, 161, "Env2 Duration%d", 153, "Seconds", point(kDca, Aspect::Time, 2), show(Shown::PointTime), Parse::Time},
    {162, 169, "Env2 Level%d", 161, "Level", point(kDca, Aspect::Level, 0), show(Shown::PointLevel), Parse::Level},
    {170, 170, "Mod Offs Note", 0, "Amount", unit<&SP::shaperOffsets, SP::kShaperNote>(), kBipolar, Parse::None},
    {171, 171, "Mod Range Note", 0, "Amount", unit<&SP::shaperRanges, SP::kShaperNote>(), kAmount, Parse::None},
    {172, 172, "Mod Func Note", 0, "Amount", byte<&SP::shaperFunctions, SP::kShaperNote>(0, 9),
     named(kShaperFunctionNames), Parse::None},
    {173, 173, "Mod Offs Note2", 0, "Amount", unit<&SP::shaperOffsets, SP::kShaperNote2>(), kBipolar, Parse::None},
    {174, 174, "Mod Range Note2", 0, "Amount", unit<&SP::shaperRanges, SP::kShaperNote2>(), kAmount, Parse::None},
    {175, 175, "Mod Func Note2", 0, "Amount", byte<&SP::shaperFunctions, SP::kShaperNote2>(0, 9),
     named(kShaperFunctionNames), Parse::None},
    {176, 176, "Mod Offs Velo", 0, "Amount", unit<&SP::shaperOffsets, SP::kShaperVelo>(), kBipolar, Parse::None},
    {177, 177, "Mod Range Velo", 0, "Amount", unit<&SP::shaperRanges, SP::kShaperVelo>(), kAmount, Parse::None},
    {178, 178, "Mod Func Velo", 0, "Amount", byte<&SP::shaperFunctions, SP::kShaperVelo>(0, 9),
     named(kShaperFunctionNames), Parse::None},
    {179, 179, "Mod Offs Velo2", 0, "Amount", unit<&SP::shaperOffsets, SP::kShaperVelo2>(), kBipolar, Parse::None},
    {180, 180, "Mod Range Velo2", 0, "Amount", unit<&SP::shaperRanges, SP::kShaperVelo2>(), kAmount, Parse::None},
    {181, 181, "Mod Func Velo2", 0, "Amount", byte<&SP::shaperFunctions, SP::kShaperVelo2>(0, 9),
     named(kShaperFunctionNames), Parse::None},
    {182, 182, "Mod Offs Pitch", 0, "Amount", unit<&SP::shaperOffsets, SP::kShaperPitch>(), kBipolar, Parse::None},
    {183, 183, "Mod Range Pitch", 0, "Amount", unit<&SP::shaperRanges, SP::kShaperPitch>(), kAmount, Parse::None},
    {184, 184, "Mod Func Pitch", 0, "Amount", byte<&SP::shaperFunctions, SP::kShaperPitch>(0, 9),
     named(kShaperFunctionNames), Parse::None},
    {185, 185, "Mod Offs Pitch2", 0, "Amount", unit<&SP::shaperOffsets, SP::kShaperPitch2>(), kBipolar, Parse::None},
    {186, 186, "Mod Range Pitch2", 0, "Amount", unit<&SP::shaperRanges, SP::kShaperPitch2>(), kAmount, Parse::None},
    {187, 187, "Mod Func Pitch2", 0, "Amount", byte<&SP::shaperFunctions, SP::kShaperPitch2>(0, 9),
     named(kShaperFunctionNames), Parse::None},
    {188, 188, "Mod Offs Mod", 0, "Amount", unit<&SP::shaperOffsets, SP::kShaperMod>(), kBipolar, Parse::None},
    {189, 189, "Mod Range Mod", 0, "Amount", unit<&SP::shaperRanges, SP::kShaperMod>(), kAmount, Parse::None},
    {190, 190, "Mod Func Mod", 0, "Amount", byte<&SP::shaperFunctions, SP::kShaperMod>(0, 9),
     named(kShaperFunctionNames), Parse::None},
    {191, 191, "Mod Offs Mod2", 0, "Amount", unit<&SP::shaperOffsets, SP::kShaperMod2>(), kBipolar, Parse::None},
    {192, 192, "Mod Range Mod2", 0, "Amount", unit<&SP::shaperRanges, SP::kShaperMod2>(), kAmount, Parse::None},
    {193, 193, "Mod Func Mod2", 0, "Amount", byte<&SP::shaperFunctions, SP::kShaperMod2>(0, 9),
     named(kShaperFunctionNames), Parse::None},
    {194, 201, "Env1 Curve%d", 193, "Amount", point(kDcf, Aspect::Curve, 0), show(Shown::PointCurve), Parse::None},
    {202, 209, "Env2 Curve%d", 201, "Amount", point(kDca, Aspect::Curve, 0), show(Shown::PointCurve), Parse::None},
    {210, 210, "not Used", 0, "", kNoField, kNoText, Parse::None},
    {211, 211, "Filter Vendor", 0, "", integer<&SP::filterVendor>(0, 2, After::Features), named(kVendorNames),
     Parse::None},
    {212, 214, "Trig Lo %d", 211, "TrigCont Lo", window<&SP::triggerLows, &SP::triggerHighs>(Store::AtMost),
     scaled("%d", 0, 127), Parse::None},
    {215, 217, "Trig Hi %d", 214, "TrigCont Hi", window<&SP::triggerHighs, &SP::triggerLows>(Store::AtLeast),
     scaled("%d", 0, 127), Parse::None},
    {218, 220, "Trig Cont%d", 217, "TrigCont Type", byte<&SP::triggerControllers>(0, 123), number(), Parse::None},
    {221, 224, "Trig Cond%d", 220, "TrigCondition", byte<&SP::triggerConditions>(0, 7), number(), Parse::None},
    {225, 225, "Trig Bool A", 0, "Bool", byte<&SP::triggerBooleans, 0>(0, 2), named(kBooleanNames), Parse::None},
    {226, 226, "Trig Bool B", 0, "Bool", byte<&SP::triggerBooleans, 1>(0, 2), named(kBooleanNames), Parse::None},
    {227, 227, "+36db", 0, " db", unit<&SP::boost>(After::Gain), show(Shown::BoostDb), Parse::None},
    {228, 228, "Key Off Decay", 0, " sec ", unit<&SP::keyOffDecay>(), linear("%2.2fs", 10.0), Parse::KeyOffDecay},
    {229, 229, "Voice Priority", 0, "Amount", unit<&SP::voicePriority>(), scaled("%d", 0, 1000), Parse::None},
    {230, 230, "Trig Bool C", 0, "Bool", byte<&SP::triggerBooleans, 2>(0, 2), named(kBooleanNames), Parse::None},
    {231, 231, "Release Amount", 0, "Amount", unit<&SP::releaseAmount>(), kAmount, Parse::Percent},
    {232, 232, "Release Mode", 0, "", integer<&SP::releaseMode>(0, 5), number(), Parse::None},
    {233, 233, "Ctrl in Release", 0, "State", flag(SP::kFlagCtrlInRelease), kOnOff, Parse::None},
    // The features drop the LFO bits while the bypass is on.
    {234, 234, "LFO Bypass", 0, "", special(Store::LfoBypass, After::Features), kOnOff, Parse::None},
    {235, 235, "Mod Offs VelocityOff", 0, "Amount", unit<&SP::shaperOffsets, SP::kShaperVelocityOff>(), kBipolar,
     Parse::None},
    {236, 236, "Mod Range VelocityOff", 0, "Amount", unit<&SP::shaperRanges, SP::kShaperVelocityOff>(), kAmount,
     Parse::None},
    {237, 237, "Mod Func VelocityOff", 0, "Amount", byte<&SP::shaperFunctions, SP::kShaperVelocityOff>(0, 9),
     named(kShaperFunctionNames), Parse::None},
    {238, 238, "not Used", 0, "", kNoField, kNoText, Parse::None},
    {239, 239, "DCA Sustain", 0, "", sustain(kDca, Aspect::Level), show(Shown::SustainLevel), Parse::Level},
    {240, 240, "DCA Release", 0, "", sustain(kDca, Aspect::Time, true), show(Shown::SustainTime), Parse::Time},
    {241, 241, "DCF Sustain", 0, "", sustain(kDcf, Aspect::Level), show(Shown::SustainLevel), Parse::Level},
    {242, 242, "DCF Release", 0, "", sustain(kDcf, Aspect::Time), show(Shown::SustainTime), Parse::Time},
    {243, 243, "Mod Offs Ctrl1", 0, "Amount", unit<&SP::controllerShaperOffsets, 0>(), kBipolar, Parse::None},
    {244, 244, "Mod Range Ctrl1", 0, "Amount", unit<&SP::controllerShaperRanges, 0>(), kAmount, Parse::None},
    {245, 245, "Mod Func Ctrl1", 0, "Amount", byte<&SP::controllerShaperFunctions, 0>(0, 9),
     named(kShaperFunctionNames), Parse::None},
    {246, 246, "Mod Offs Ctrl2", 0, "Amount", unit<&SP::controllerShaperOffsets, 1>(), kBipolar, Parse::None},
    {247, 247, "Mod Range Ctrl2", 0, "Amount", unit<&SP::controllerShaperRanges, 1>(), kAmount, Parse::None},
    {248, 248, "Mod Func Ctrl2", 0, "Amount", byte<&SP::controllerShaperFunctions, 1>(0, 9),
     named(kShaperFunctionNames), Parse::None},
    {249, 249, "Mod Offs Ctrl3", 0, "Amount", unit<&SP::controllerShaperOffsets, 2>(), kBipolar, Parse::None},
    {250, 250, "Mod Range Ctrl3", 0, "Amount", unit<&SP::controllerShaperRanges, 2>(), kAmount, Parse::None},
    {251, 251, "Mod Func Ctrl3", 0, "Amount", byte<&SP::controllerShaperFunctions, 2>(0, 9),
     named(kShaperFunctionNames), Parse::None},
    {252, 252, "Mod Offs Ctrl4", 0, "Amount", unit<&SP::controllerShaperOffsets, 3>(), kBipolar, Parse::None},
    {253, 253, "Mod Range Ctrl4", 0, "Amount", unit<&SP::controllerShaperRanges, 3>(), kAmount, Parse::None},
    {254, 254, "Mod Func Ctrl4", 0, "Amount", byte<&SP::controllerShaperFunctions, 3>(0, 9),
     named(kShaperFunctionNames), Parse::None},
    {255, 255, "Trig Logic", 0, "", byte<&SP::triggerLogic>(0, 4), number(), Parse::None},
    {256, 256, "Mute", 0, "", special(Store::Mute), show(Shown::Muted), Parse::None},
};
// Stands in for an index past the table. It reads as 0, ignores writes and displays nothing, so
// callers need no separate range check.
constexpr VstSampleParameters::Row kUndefinedRow = {0, 0, "not Used", 0, "", kNoField, kNoText, Parse::None};

// A parsed value as a float; none that is no finite number.
bool storeParsed(double result, float* value) {
    // The test comes after narrowing to float, because a finite double can still be too large for
    // one. A level text of "3000" gives 10^50, which becomes infinite as a float and is refused.
    const float normalized = float(result);
    // The caller's value is left alone on failure.
    if (!std::isfinite(normalized)) return false;
    *value = normalized;
    return true;
}

// Every index in one row, in order: what the look-up below relies on.
constexpr bool coversEveryIndex() {
    // next is the index that the following row has to start with: after the row 32..43 it is 44.
    // At the end it has to equal the parameter count, so a missing last row is caught as well.
    uint32 next = 0;
    for (const VstSampleParameters::Row& row : kRows) {
        if (row.first != next || row.last < row.first) return false;
        next = row.last + 1u;
    }
    return next == VstSampleParameters::kParameterCount;
}
// A gap, an overlap or a wrong count stops the build, which is why rowOf needs no check of its
// own.
static_assert(coversEveryIndex());

// The row of an index; rows are sorted, so the first whose last reaches the index holds it.
const VstSampleParameters::Row& rowOf(uint32 index) {
    // For index 141 the rows ending at 139 and below are passed over, and 140..145 is the first
    // whose last reaches it.
    for (const VstSampleParameters::Row& row : kRows)
        if (index <= row.last) return row;
    return kUndefinedRow;
}

// The two curves every zone's fatness shaper blends; built once, on first use.
const FatnessCurves& fatnessCurves() {
    // The initializer of a local static runs once even when several threads arrive together;
    // afterwards the curves are only read, so zones can share them.
    static const FatnessCurves curves = [] {
        FatnessCurves c{};
        for (int32 i = 0; i < kFatnessCurveSize; i++) {
            // a falls from 1 at the first entry to 1/2048 at the last. The power term equals about
            // a^3.3, because the logarithm is natural while the base is 10.
            const double a = double(kFatnessCurveSize - i) / kFatnessCurveSize;
            // At i = 0, a is 1 and b is 10 * 1 * 0.1 = 1, so both curves start at 0. At i = 1024,
            // a is 0.5 and b about 0.101, giving 0.899 in the first curve and 0.699 in the second.
            // The last two entries fall below 0.001 and take b as 0.
            const double b = a < 0.001 ? 0.0 : std::pow(10.0, std::log(a) + 1.0) * a * 0.1;
            c.a[i] = float(1.0 - b);
            c.b[i] = float(0.5 * ((1.0 - b) + double(i) / kFatnessCurveSize));
        }
        return c;
    }();
    return curves;
}

// Must hold before kSourceAmount1 is subtracted from a source, since the difference is used as an
// index into modValues.
bool isModValueSource(int32 source) {
    return source >= VstSampleParameters::kSourceAmount1 && source <= VstSampleParameters::kSourceAmount12;
}

} // namespace

// Building the shared curves here moves their cost to the first zone, so a later fatness change
// doesn't have to compute them.
VstSampleParameters::VstSampleParameters() {
    fatnessCurves();
    setDefaults();
}

// Each block goes back through the partner of the call that made it: the shaper table through the
// sample buffer functions, the crossfade tables through the no-throw pair.
VstSampleParameters::~VstSampleParameters() {
    if (shaperTable) freeSampleBuffer(shaperTable);
    for (int32 slot = 0; slot < kCrossfadeSlotCount; slot++) {
        if (crossfadeTables[slot]) freeNoThrow(crossfadeTables[slot]);
        if (XFadeEnvelope* envelope = crossfadeEnvelopes[slot]) {
            // The envelope was built with placement new in a counted block, so its destructor has
            // to be called by hand before the block is released.
            envelope->~XFadeEnvelope();
            countedDelete(envelope);
        }
    }
}

// Writes the fields directly, without the rules and updates of setParameter, so the derived data
// is refreshed once at the end. An existing shaper table stays allocated with its old contents
// while fatness is 0, and setFatness refills it when the value next rises.
void VstSampleParameters::setDefaults() {
    // A gain of 1 reads as parameter value 0.5, because the parameter covers gains from 0 to 2.
    volumeGain = 1.0;
    pan = 0.5;
    sampleStart = 0.0;
    sampleEnd = 0.0;
    cutoff = 1.0f;
    resonance = 0.0f;
    dcfAmount = 0.5f;
    fatness = 0.0f;
    filterSlope = 0.0f;
    dcfVelocity = 0.0f;
    dcaAmount = 1.0f;
    tuneFine = 0.5f;
    spread = 0.0f;
    velocityAmount = 0.5f;
    glide = 0.0f;
    // Shown as 0.22566667 * 30 = 6.77 Hz.
    lfo1Frequency = 0.22566667f;
    lfo1Delay = 0.5f;
    lfo1Sync = 0.0f;
    // Shown as 0.25 * 10 = 2.50 Hz, as the second LFO has the smaller range.
    lfo2Frequency = 0.25f;
    lfo2Delay = 0.5f;
    lfo2Sync = 0.0f;
    boost = 0.0f;
    keyOffDecay = 0.0f;
    voicePriority = 0.0f;
    for (int32 k = 0; k < kModValueCount; k++) {
        // 0.5 is the neutral middle: 0.5 * 200 - 100 = 0.
        modValues[k] = 0.5f;
        modLows[k] = 0.0f;
        modHighs[k] = 1.0f;
    }
    // Used as the amount of a row that drives the pitch, this is (0.58333331 - 0.5) * 24 = 2
    // semitones.
    modValues[0] = 0.58333331f;
    static const uint8 kShaperFunctionDefaults[kShaperCount] = {0, 1, 0, 1, 0, 0, 1, 0, 1};
    for (int32 s = 0; s < kShaperCount; s++) {
        // 0.5 is an offset of 0 on the -100..100 display, and a range of 1 shows 100.
        shaperOffsets[s] = 0.5f;
        shaperRanges[s] = 1.0f;
        shaperFunctions[s] = kShaperFunctionDefaults[s];
    }
    // Has to follow the loop, which has just set every range to 1. It shows as 5 of 100.
    shaperRanges[kShaperMod] = 0.05f;
    for (int32 c = 0; c < kControllerCount; c++) {
        controllerShaperOffsets[c] = 0.5f;
        controllerShaperRanges[c] = 1.0f;
        controllerShaperFunctions[c] = 0;
    }
    releaseAmount = 1.0f;
    static const uint8 kTriggerControllerDefaults[kTriggerWindowCount] = {1, 2, 11};
    for (int32 w = 0; w < kTriggerWindowCount; w++) {
        triggerLows[w] = 0.0f;
        triggerHighs[w] = 1.0f;
        triggerControllers[w] = kTriggerControllerDefaults[w];
        triggerBooleans[w] = 0;
    }
    for (int32 c = 0; c < kTriggerConditionCount; c++)
        triggerConditions[c] = c == 0 ? 1 : 0;
    triggerLogic = 0;
    velocityLow = 1;
    velocityHigh = 127;
    keyLow = 0;
    keyHigh = 127;
    rootKey = 36;
    // The stored octave runs from 0 to 10, so 5 is the untransposed middle and shows 0.
    octave = 5;
    tuneCoarse = 0;
    voiceGroup = 0;
    channelCount = 0;
    output = 0;
    filterType = 0;
    lfo1Waveform = 0;
    lfo2Waveform = 0;
    startRange = 0;
    releaseMode = 0;
    static const uint8 kControllerDefaults[kControllerCount] = {7, 10, 74, 71};
    std::memcpy(controllers, kControllerDefaults, sizeof controllers);
    std::memset(rowSources, 0, sizeof rowSources);
    std::memset(rowAmounts, 0, sizeof rowAmounts);
    std::memset(rowDestinations, 0, sizeof rowDestinations);
    // By the name table these are "Pitch Wheel (1)" with "Amount 1", and "Mod. Wheel (1)" with
    // "LFO 1" in the next row. Their destinations are still 0, so neither row is active until a
    // destination is chosen.
    rowSources[0] = 4;
    rowAmounts[0] = 22;
    rowSources[1] = 5;
    rowAmounts[1] = 1;
    filterVendor = 1;
    loopSet = 0;
    // Only this bit is switched on; the other flags keep whatever state they had.
    flags |= kFlagCtrlInRelease;
    // Both calls read the fields set above and so must stay last. The second also updates the
    // playback features.
    updateEffectiveGain();
    rebuildActiveRows();
}

// --- names and labels

void VstSampleParameters::getParameterName(uint32 index, char* text) {
    if (!text) return;
    const Row& row = rowOf(index);
    // Only a name with a placeholder goes through the formatter, with the index minus the base as
    // its number; index 141 gives 141 - 137, hence "Env1 Duration4".
    if (std::strchr(row.name, '%'))
        formatText(text, kNameTextSize, row.name, int(index) - row.numberBase);
    else
        copyText(text, kNameTextSize, row.name);
}

// An index past the table gets an empty label, and a null text is ignored.
void VstSampleParameters::getParameterLabel(uint32 index, char* text) const {
    if (text) copyText(text, kNameTextSize, rowOf(index).label);
}

// --- conversions

float VstSampleParameters::timeCurve(float x) {
    // Written so that a NaN fails the test too and gives 0 like a negative value.
    if (!(x > 0.0f)) return 0.0f;
    // Dividing by ln 2 makes this log2(16x), so each halving of x shortens the time tenfold: 1
    // gives 1.0, 0.5 gives 0.1 and 0.25 gives 0.01. The display multiplies by 10, so these are 10,
    // 1 and 0.1 seconds.
    const float exponent = std::log(16.0f * x) / 0.6931471805599453f;
    return 0.1f * std::pow(10.0f, exponent - 3.0f);
}

float VstSampleParameters::inverseTimeCurve(double t) {
    // There is no logarithm for these values, so zero, negative numbers and NaN come back as they
    // are.
    if (!(t > 0.0)) return float(t);
    // Undoes timeCurve step by step: for 0.1, log10(1) + 3 is 3, 2^3 is 8 and 8 / 16 is 0.5. The
    // two functions have to be changed together.
    return float(std::exp((std::log10(10.0 * t) + 3.0) * 0.6931471805599453) * 0.0625);
}

const char* VstSampleParameters::getModSourceName(int32 source) {
    return nameAt(kModSourceNames, source);
}
const char* VstSampleParameters::getModDestinationName(int32 destination) {
    return nameAt(kModDestinationNames, destination);
}
const char* VstSampleParameters::getLfoWaveformName(int32 waveform) {
    return nameAt(kLfoWaveformNames, waveform);
}
const char* VstSampleParameters::getShaperFunctionName(int32 function) {
    return nameAt(kShaperFunctionNames, function);
}
const char* VstSampleParameters::getSyncRateName(int32 rate) {
    return nameAt(kSyncRateNames, rate);
}
// An unknown rate gives 0, so a caller has to rule that out before dividing by the length.
double VstSampleParameters::getSyncRateLength(int32 rate) {
    return rate >= 0 && rate < 14 ? kSyncRateLengths[rate] : 0.0;
}

// --- envelope points

bool VstSampleParameters::locatePoint(const Row& row, uint32 k, int32& point) const {
    // Point rows have a fixed place in the envelope. It isn't compared with the number of points
    // here; the functions that use the point do that or ask for its storage.
    if (row.field.store == Store::Point) {
        point = int32(row.field.point + k);
        return true;
    }
    const MultiPointEnvelope* envelope = getEnvelope(row.field.envelope);
    if (!envelope) return false;
    // Read on every access, so the sustain parameters follow the envelope when its sustain point
    // moves.
    point = envelope->getSustainPoint();
    // The release may be the point behind the sustain point; it must still be a time.
    if (row.field.releaseFollows && triggerConditions[0] == 2) point++;
    // When this is false, getParameter reads 0 and setParameter leaves the envelope as it is.
    return point >= 0 && point < kTablePoints;
}

float VstSampleParameters::getPointParameter(const Row& row, int32 point) const {
    const MultiPointEnvelope* envelope = getEnvelope(row.field.envelope);
    // A point the envelope doesn't have reads as 0, the same as a missing envelope.
    if (!envelope || point >= envelope->getCount()) return 0.0f;
    const MpPoint& p = envelope->getPoint(point);
    switch (row.field.aspect) {
    case Aspect::Curve:
        return float(p.bend);
    case Aspect::Time:
        return inverseTimeCurve(p.duration);
    case Aspect::Level:
        break;
    }
    // Levels are stored as the cube of the parameter, so a stored 0.125 reads as 0.5.
    return float(std::cbrt(p.level));
}

// The inverse of getPointParameter: times go through timeCurve and levels are cubed, so 0.5 is
// stored as 0.125.
void VstSampleParameters::setPointParameter(const Row& row, int32 point, float value) {
    MultiPointEnvelope* envelope = getEnvelope(row.field.envelope);
    if (!envelope) return;
    if (row.field.aspect == Aspect::Curve) {
        // Curves are set through the envelope's own method and only for points it has.
        if (point < envelope->getCount()) envelope->setCurve(point, value);
        return;
    }
    // No storage for the point means that nothing is changed.
    MpPoint* p = envelope->getPointStorage(point);
    if (!p) return;
    if (row.field.aspect == Aspect::Time)
        p->duration = timeCurve(value);
    else
        p->level = double(value) * double(value) * double(value);
    // Time and level were written straight into the point's storage, so the envelope has to be
    // told to bring itself up to date.
    envelope->update();
}

// --- reading

float VstSampleParameters::getParameter(uint32 index) const {
    const Row& row = rowOf(index);
    const Field& field = row.field;
    const uint32 k = index - row.first;
    // The accessors reach fields for writing too; nothing is written here.
    SP& zone = const_cast<SP&>(*this);
    switch (field.store) {
    case Store::None:
        return 0.0f;
    case Store::Unit:
    case Store::Finite:
    case Store::DcfAmount:
    case Store::Fatness:
    case Store::Glide:
        return *field.unit(zone, k);
    case Store::Switch:
        // Whatever nonzero float was written, the caller sees 1.
        return *field.unit(zone, k) != 0.0f ? 1.0f : 0.0f;
    case Store::Threshold:
        return *field.unit(zone, k) >= 0.5f ? 1.0f : 0.0f;
    case Store::Integer:
        return rangeToNormalized(*field.integer(zone, k), field.min, field.max);
    case Store::Byte:
        return rangeToNormalized(*field.byte(zone, k), field.min, field.max);
    case Store::Flag:
        return (flags & field.flag) ? 1.0f : 0.0f;
    case Store::AtMost:
    case Store::AtLeast:
    case Store::RaisesOther:
    case Store::LowersOther:
        // A window row holds either float or integer accessors; a set unit accessor means that the
        // value is already normalized.
        return field.unit ? *field.unit(zone, k) : rangeToNormalized(*field.integer(zone, k), field.min, field.max);
    case Store::Volume:
        // Gains of 0..2 become 0..1, so unity gain is 0.5.
        return float(volumeGain / 2.0);
    case Store::Pan:
        return float(pan);
    case Store::Output: {
        const int32 channels = getOutputChannelCount();
        // A negative count means that no channel count is available, and a fixed range is used in
        // its place.
        if (channels < 0) return rangeToNormalized(output, 0, 17);
        // The stored number starts at -10, so 10 is added to start the scale at 0. With 2 channels
        // the range is 0..11: output 0 is step 10 and output 1, the last, gives 1.
        return rangeToNormalized(output + 10, 0, channels + 9);
    }
    case Store::Voices: {
        const VsVoiceGroup* group = getVoiceGroup();
        return rangeToNormalized(group ? group->getPolyphony() : 0, 1, 128);
    }
    case Store::LfoBypass:
        return isLfoBypass() ? 1.0f : 0.0f;
    case Store::Mute:
        return isMuted() ? 1.0f : 0.0f;
    case Store::SourceValue:
        return getSourceValue(int32(k));
    case Store::AmountValue:
        return getAmountValue(int32(k));
    case Store::Point:
    case Store::Sustain: {
        int32 point = 0;
        // A point that can't be located reads as 0.
        return locatePoint(row, k, point) ? getPointParameter(row, point) : 0.0f;
    }
    }
    return 0.0f;
}

// --- writing

void VstSampleParameters::setFlag(uint32 flag, bool on) {
    // Changes the bits and nothing else. For flags that matter to playback, the After rule of the
    // table row brings the features up to date.
    if (on)
        flags |= flag;
    else
        flags &= ~flag;
}

// Works in three steps: the storage rule writes the value, the row's After rule recomputes what
// depends on it, and noteEdit reports the change. A refused value still passes through the last
// two steps; only rows without storage leave early.
void VstSampleParameters::setParameter(uint32 index, float x) {
    const Row& row = rowOf(index);
    const Field& field = row.field;
    const uint32 k = index - row.first;
    // A NaN fails the comparison and so counts as off.
    const bool on = x >= 0.5f;
    // Evaluated only where a rule calls it, since min and max have no meaning for the float rows.
    auto scaledTo = [&] { return normalizedToRange(x, field.min, field.max); };
    switch (field.store) {
    case Store::None:
        return;
    case Store::Unit:
    case Store::Switch:
    case Store::Threshold:
        *field.unit(*this, k) = x;
        break;
    // A mod value or range end that is no finite number would reach the outputs: refused.
    case Store::Finite:
        // The test has to be made here, because unit rows store whatever arrives.
        if (std::isfinite(x)) *field.unit(*this, k) = x;
        break;
    case Store::Integer:
        *field.integer(*this, k) = scaledTo();
        break;
    case Store::Byte:
        *field.byte(*this, k) = uint8(scaledTo());
        break;
    case Store::Flag:
        setFlag(field.flag, on);
        break;
    // The written end stops at its partner and the partner never moves: a low velocity of 100
    // against a high of 80 is stored as 80.
    case Store::AtMost:
        if (field.unit)
            *field.unit(*this, k) = std::min(x, *field.unitPartner(*this, k));
        else
            *field.integer(*this, k) = std::min(scaledTo(), *field.integerPartner(*this, k));
        break;
    case Store::AtLeast:
        if (field.unit)
            *field.unit(*this, k) = std::max(x, *field.unitPartner(*this, k));
        else
            *field.integer(*this, k) = std::max(scaledTo(), *field.integerPartner(*this, k));
        break;
    case Store::RaisesOther:
    case Store::LowersOther: {
        int32& value = *field.integer(*this, k);
        int32& other = *field.integerPartner(*this, k);
        // Here the written end wins and takes its partner along: a low key of 70 with a high key
        // of 60 sets both to 70. Writing the value first lets one comparison serve both
        // directions.
        value = scaledTo();
        if (field.store == Store::RaisesOther ? value > other : value < other) other = value;
        break;
    }
    case Store::Volume:
        volumeGain = 2.0 * double(x);
        break;
    case Store::Pan:
        pan = x;
        break;
    case Store::Output: {
        const int32 channels = getOutputChannelCount();
        // The inverse of the read: step 10 gives output 0, and steps 0 to 9 give -10 to -1.
        // Without a channel count the output falls back to 0.
        output = channels < 0 ? 0 : normalizedToRange(x, 0, channels + 9) - 10;
        break;
    }
    case Store::DcfAmount: {
        // The band lies around 0.5, the amount that shows 0%, and spans -1% to 1%.
        auto inBand = [](float v) { return v >= 0.495f && v <= 0.505f; };
        float& amount = *field.unit(*this, k);
        const bool changedSide = inBand(amount) != inBand(x);
        // The new amount has to be in place before the features are computed. Moves that stay on
        // one side of the band skip that work, so a sweep from 0.6 to 0.9 triggers no update.
        amount = x;
        if (changedSide) updatePlaybackFeatures();
        break;
    }
    case Store::Fatness:
        // Its result is not used here: when no table can be allocated the old fatness simply
        // stays.
        setFatness(x);
        break;
    case Store::Glide:
        *field.unit(*this, k) = x < 1e-7f ? 0.0f : x;
        break;
    case Store::Voices:
        // The polyphony belongs to the voice group and not to the zone. Without a group the write
        // has no effect.
        if (VsVoiceGroup* group = getVoiceGroup()) group->setPolyphony(normalizedToRange(x, 1, 128));
        break;
    case Store::LfoBypass:
        setLfoBypass(on);
        break;
    case Store::Mute:
        // Compares with > and not >=, so exactly 0.5 leaves the zone unmuted, unlike the other
        // switches.
        setMuted(x > 0.5f);
        break;
    case Store::SourceValue:
        setSourceValue(int32(k), x);
        break;
    case Store::AmountValue:
        setAmountValue(int32(k), x);
        break;
    case Store::Point:
    case Store::Sustain: {
        int32 point = 0;
        if (locatePoint(row, k, point)) setPointParameter(row, point, x);
        break;
    }
    }
    // Runs after the value is stored, because each update reads the fields afresh.
    switch (field.after) {
    case After::Nothing:
        break;
    case After::Gain:
        // This update notes an edit of its own, in addition to the one at the end.
        updateEffectiveGain();
        break;
    case After::Features:
        updatePlaybackFeatures();
        break;
    case After::Rows:
        // Ends by updating the playback features, so a row change needs no second rule.
        rebuildActiveRows();
        break;
    }
    noteEdit();
}

// --- display

void VstSampleParameters::getParameterDisplay(uint32 index, char* text) const {
    if (!text) return;
    const int32 size = kDisplayTextSize;
    // Every way out below leaves at least an empty, terminated text.
    text[0] = 0;
    if (index >= kParameterCount) return;
    const Row& row = rowOf(index);
    const Field& field = row.field;
    const Show& rule = row.show;
    const uint32 k = index - row.first;
    SP& zone = const_cast<SP&>(*this);
    const float x = getParameter(index);
    // The integer a row stores, as the zone holds it.
    auto stored = [&]() -> int32 { return field.byte ? *field.byte(zone, k) : *field.integer(zone, k); };
    // The caller decides what counts as audible, which keeps log10 away from a gain of 0.
    auto decibels = [&](double gain, bool audible) {
        if (audible)
            formatText(text, size, "%1.1fdB", 20.0 * std::log10(gain));
        else
            formatMinusInfinity(text);
    };
    auto point = [&]() {
        // Stays a default point when there is no envelope, no located point or too few points, so
        // the displays below don't need a check of their own.
        MpPoint p;
        int32 at = 0;
        const MultiPointEnvelope* envelope = getEnvelope(field.envelope);
        if (envelope && locatePoint(row, k, at) && at < envelope->getCount()) p = envelope->getPoint(at);
        return p;
    };
    switch (rule.text) {
    case Shown::None:
        break;
    case Shown::Scaled:
        formatText(text, size, rule.format, normalizedToRange(x, rule.min, rule.max));
        break;
    case Shown::Linear: {
        double v = rule.scale * double(x);
        if (rule.offset != 0.0) v += rule.offset;
        formatText(text, size, rule.format, v);
        break;
    }
    case Shown::Number:
        formatText(text, size, "%d", stored() + rule.shift);
        break;
    case Shown::Name: {
        const int32 n = stored();
        // A number outside the list shows an empty text.
        copyText(text, size, n >= 0 && n < rule.nameCount ? rule.names[n] : nullptr);
        break;
    }
    case Shown::Note: {
        char buffer[kNoteNameSize];
        getNoteName(stored(), buffer);
        copyText(text, size, buffer);
        break;
    }
    case Shown::OnOff:
        copyText(text, size, x >= 0.5f ? "ON" : "OFF");
        break;
    case Shown::VolumeDb:
        decibels(volumeGain, volumeGain >= 1e-7);
        break;
    case Shown::BoostDb:
        // The same gain formula as in updateEffectiveGain; a full boost is 65, shown as 36.3dB.
        decibels(64.0 * double(boost) + 1.0, boost >= 1e-7f);
        break;
    case Shown::Pan:
        // A band around the middle shows as the center. Beyond it each side runs to 64: a pan of
        // 0.25 is 0.25 * 128 + 0.5 = 32.5, cut to "L 32", and 1.0 shows "R 64".
        if (pan >= 0.48 && pan <= 0.52)
            copyText(text, size, "<C>");
        else if (pan < 0.5)
            formatText(text, size, "L %2d", int32(std::trunc((0.5 - pan) * 128.0 + 0.5)));
        else
            formatText(text, size, "R %2d", int32(std::trunc((pan - 0.5) * 128.0 + 0.5)));
        break;
    case Shown::Slope:
        copyText(text, size, isFilter24dB() ? "24 dB" : "12 dB");
        break;
    case Shown::Polyphony: {
        const VsVoiceGroup* group = getVoiceGroup();
        formatText(text, size, "%d", group ? group->getPolyphony() : 0);
        break;
    }
    case Shown::LfoRate:
        if (*rule.sync(zone, 0) != 0.0f) {
            // Splits 0..1 into 14 equal steps: 0.6 gives 8.4, cut to 8, which is "1/4". A value of
            // 1 would give 14 and is held at 13.
            const double rate = std::clamp(std::trunc(14.0 * double(x)), 0.0, 13.0);
            // A NaN passes through the clamp, and converting it to an integer would be undefined,
            // so it is caught first.
            copyText(text, size, getSyncRateName(std::isnan(rate) ? 0 : int32(rate)));
        } else {
            formatText(text, size, "%2.2fHz", rule.scale * double(x));
        }
        break;
    case Shown::Muted:
        copyText(text, size, isMuted() ? "Muted" : "Unmuted");
        break;
    case Shown::ModAmount:
        // Scaling to 10000 and dividing by 100 keeps two decimals for the rounding in
        // formatModAmount.
        formatModAmount(text, normalizedToRange(x, 0, 10000) / 100.0);
        break;
    case Shown::RowAmount:
        // The same amount is shown in semitones when the row drives the pitch: 0..1 covers -12 to
        // 12, so 0.75 shows 6.0. Changing the row's destination therefore changes this text as
        // well.
        if (rowDestinations[k] == kDestinationPitch)
            formatText(text, size, "%2.1f", (double(x) - 0.5) * 24.0);
        else
            formatModAmount(text, normalizedToRange(x, -10000, 10000) / 100.0);
        break;
    case Shown::PointTime:
        // Durations are held in units of ten seconds, as timeCurve returns them.
        formatText(text, size, "%2.2fs", 10.0 * point().duration);
        break;
    case Shown::PointLevel:
        formatText(text, size, "%1.3f", point().level);
        break;
    case Shown::PointCurve:
        formatText(text, size, "%1.2f", point().bend);
        break;
    case Shown::SustainLevel:
        // x is the cube root of the level, so it serves as the test for silence while the stored
        // level gives the dB figure.
        decibels(point().level, x >= 1e-7f);
        break;
    case Shown::SustainTime:
        formatText(text, size, "%.2fs", 10.0 * point().duration);
        break;
    }
}

// --- parsing

bool VstSampleParameters::string2parameter(uint32 index, const char* text, float* value) const {
    if (!value) return false;
    const Parse kind = rowOf(index).parse;
    if (kind == Parse::None) return false;
    // Without a text the call only answers whether this parameter can be parsed; *value is left
    // alone.
    if (!text) return true;

    // The integer texts: the range each maps to 0..1.
    struct IntegerRange {
        Parse kind;
        int32 min;
        int32 max;
    };
    static constexpr IntegerRange kIntegerRanges[] = {
        {Parse::Percent, 0, 100}, {Parse::Bipolar, -100, 100}, {Parse::Octave, -5, 5}, {Parse::Coarse, -11, 11},
        {Parse::Group, 0, 15},    {Parse::Voices, 1, 128},     {Parse::Midi, 0, 127},
    };
    int32 n = 0;
    double f = 0.0;
    double result = 0.0;
    // Integer kinds are finished inside this loop, so the switch below deals only with the others.
    for (const IntegerRange& range : kIntegerRanges) {
        if (range.kind != kind) continue;
        if (!readInt(text, n)) return false;
        // Groups are shown from 1.
        if (kind == Parse::Group) n = n > INT32_MIN ? n - 1 : n;
        return storeParsed(rangeToNormalized(n, range.min, range.max), value);
    }
    switch (kind) {
    case Parse::Pan:
        if (!readPan(text, n)) return false;
        // Each side is scaled on its own with 0 fixed at 0.5: "L 32" gives 0.5 * 0.5 = 0.25 and "R
        // 32" gives 0.75, which the display shows as the same texts again.
        if (n == 0)
            result = 0.5;
        else if (n < 0)
            result = rangeToNormalized(n, -64, 0) * 0.5;
        else
            result = rangeToNormalized(n, 0, 64) * 0.5 + 0.5;
        break;
    case Parse::Note:
        n = parseNoteName(text);
        // A negative result means that the text is no note name.
        if (n < 0) return false;
        result = rangeToNormalized(n, 0, 127);
        break;
    case Parse::Volume:
        if (!readDecibels(text, f)) return false;
        // 0 dB is a gain of 1 and gives 0.5. Everything from about 6 dB upward is held at 1, and
        // minus infinity gives 0.
        result = limitUnit(0.5 * std::pow(10.0, f / 20.0));
        break;
    case Parse::Level:
        if (!readDecibels(text, f)) return false;
        // Dividing by 60 instead of 20 takes the cube root, which setPointParameter undoes: -18 dB
        // gives about 0.501, and its cube 0.126 is -18 dB again. Levels above 0 dB give values
        // above 1.
        result = std::pow(10.0, f / 60.0);
        break;
    case Parse::Time:
        if (!readFloat(text, f)) return false;
        // Seconds are divided by 10 to reach the unit of the time curve, so "1" gives
        // inverseTimeCurve(0.1) = 0.5.
        result = inverseTimeCurve(f / 10.0);
        break;
    case Parse::Glide:
        if (!readFloat(text, f)) return false;
        result = limitUnit(f / 3.0);
        break;
    case Parse::LfoFast:
    case Parse::LfoSlow:
        if (!readFloat(text, f)) return false;
        result = limitUnit(f / (kind == Parse::LfoFast ? 30.0 : 10.0));
        break;
    case Parse::Delay:
        if (!readFloat(text, f)) return false;
        // Moves -3..3 seconds onto 0..1, so 0 lands on 0.5.
        result = limitUnit((f + 3.0) / 6.0);
        break;
    case Parse::ModValue:
        if (!readFloat(text, f)) return false;
        // Not limited: a text of "150" gives 1.25.
        result = (f + 100.0) / 200.0;
        break;
    case Parse::KeyOffDecay:
        if (!readFloat(text, f)) return false;
        result = limitUnit(f * 0.1);
        break;
    default:
        return false;
    }
    return storeParsed(result, value);
}

// --- derived data

void VstSampleParameters::updateEffectiveGain() {
    // Has to run whenever volumeGain, dcaAmount or boost changes, since effectiveGain is a stored
    // product of the three. It is computed in double and rounded to float only at the end.
    double gain = volumeGain * double(dcaAmount);
    // The boost factor runs from 1 to 65; a boost of 0.5 multiplies by 33.
    if (boost > 0.0f) gain *= double(boost) * 64.0 + 1.0;
    effectiveGain = float(gain);
    noteEdit();
}

// Rebuilds the shaper table for a new fatness and then publishes the value. Returns false when the
// table can't be allocated, and the zone then keeps its former fatness and features.
bool VstSampleParameters::setFatness(float value) {
    // At or below 0.001 no table is made and an existing one is left unchanged, so a zone that
    // never uses fatness needs no memory for it.
    if (value > 0.001f) {
        if (!shaperTable) {
            // The allocator may throw, and a failure is turned into a null table so that the
            // caller gets false instead of an exception.
            try {
                shaperTable = allocSampleBuffer(kShaperTableSize);
            } catch (const std::bad_alloc&) {
                shaperTable = nullptr;
            }
            if (!shaperTable) return false;
        }
        const FatnessCurves& curves = fatnessCurves();
        const int32 half = kShaperTableSize / 2;
        for (int32 i = 0; i < half; i++) {
            // The straight part of the blend, which fades out as the curve fades in. At value 0.5,
            // halfway through the loop, c is 0.25; at value 1 it is 0 and only the curve remains.
            const float c = float(i) * (1.0f - value) / float(half);
            // Fills the table from the middle outward, with input 0 at the center. The negative
            // half is stored mirrored, so i = 0 lands at half - 1, and it uses the other curve,
            // which makes the two halves differ.
            shaperTable[half + i] = value * curves.b[i] + c;
            shaperTable[half - 1 - i] = -(value * curves.a[i] + c);
        }
    }
    // Set only after the table is complete, and before the features are derived again.
    fatness = value;
    updatePlaybackFeatures();
    return true;
}

// Packs the usable modulation rows to the front of the active arrays, so only activeRowCount
// entries have to be visited. Must follow every change to a row's source, amount or destination.
void VstSampleParameters::rebuildActiveRows() {
    activeRowCount = 0;
    usedModValueCount = 0;
    for (int32 row = 0; row < kRowCount; row++) {
        const uint8 source = rowSources[row];
        const uint8 amount = rowAmounts[row];
        const uint8 destination = rowDestinations[row];
        // A row needs all three parts to do anything. If only rows 3 and 7 are complete, they
        // become active entries 0 and 1.
        if (source == 0 || amount == 0 || destination == 0) continue;
        activeSources[activeRowCount] = source;
        activeAmounts[activeRowCount] = amount;
        activeDestinations[activeRowCount] = destination;
        activeRowCount++;
        // A row can add two entries, one for its source and one for its amount, so usedModValues
        // needs room for twice the row count. Values shared between rows are listed once for each
        // use.
        if (isModValueSource(source)) usedModValues[usedModValueCount++] = uint8(source - kSourceAmount1);
        if (isModValueSource(amount)) usedModValues[usedModValueCount++] = uint8(amount - kSourceAmount1);
    }
    updatePlaybackFeatures();
}

float VstSampleParameters::getSourceValue(int32 row) const {
    // A row whose source isn't one of the mod values has no value to show and reads 0.
    if (row < 0 || row >= kRowCount || !isModValueSource(rowSources[row])) return 0.0f;
    return modValues[rowSources[row] - kSourceAmount1];
}

void VstSampleParameters::setSourceValue(int32 row, float value) {
    if (row < 0 || row >= kRowCount || !isModValueSource(rowSources[row]) || !std::isfinite(value)) return;
    // The value belongs to the mod value and not to the row, so other rows that name the same one
    // change with it. The active rows hold only numbers of sources and need no rebuild.
    modValues[rowSources[row] - kSourceAmount1] = value;
}

float VstSampleParameters::getAmountValue(int32 row) const {
    // Mirrors getSourceValue for the amount column, so a row can show two different mod values.
    if (row < 0 || row >= kRowCount || !isModValueSource(rowAmounts[row])) return 0.0f;
    return modValues[rowAmounts[row] - kSourceAmount1];
}

void VstSampleParameters::setAmountValue(int32 row, float value) {
    // Refuses a NaN or an infinity, as the direct mod value parameters do; the call then leaves
    // everything unchanged.
    if (row < 0 || row >= kRowCount || !isModValueSource(rowAmounts[row]) || !std::isfinite(value)) return;
    modValues[rowAmounts[row] - kSourceAmount1] = value;
}

// --- crossfade slots

XFadeEnvelope* VstSampleParameters::getCrossfadeEnvelope(int32 slot, bool create) {
    if (slot < 0 || slot >= kCrossfadeSlotCount) return nullptr;
    // Envelopes are made on demand. Without create, an empty slot gives null and stays empty. The
    // zone owns the envelope and releases it in its destructor.
    if (!crossfadeEnvelopes[slot] && create) {
        void* block = countedNew(sizeof(XFadeEnvelope));
        crossfadeEnvelopes[slot] = new (block) XFadeEnvelope(XFadeEnvelope::kMaxPoints);
    }
    return crossfadeEnvelopes[slot];
}

bool VstSampleParameters::enableCrossfadeTable(int32 slot, bool on) {
    // The table is computed from the slot's envelope, so getCrossfadeEnvelope has to create that
    // first.
    if (slot < 0 || slot >= kCrossfadeSlotCount || !crossfadeEnvelopes[slot]) return false;
    if (!on) {
        // Switching off releases the table but keeps the envelope, so it can be switched on again
        // with the same shape. Pointers taken from getCrossfadeTable before this are no longer
        // valid.
        if (crossfadeTables[slot]) freeNoThrow(crossfadeTables[slot]);
        crossfadeTables[slot] = nullptr;
        return true;
    }
    // A table that already exists is filled again in place, so its address stays the same.
    if (!crossfadeTables[slot]) {
        void* block = allocNoThrow(kCrossfadeTableSize * sizeof(uint16));
        if (!block) return false;
        std::memset(block, 0, kCrossfadeTableSize * sizeof(uint16));
        crossfadeTables[slot] = static_cast<uint16*>(block);
    }
    // Every call that switches the table on fills it afresh, so the same call also brings the
    // table up to date after the envelope was edited.
    crossfadeEnvelopes[slot]->toTable16(crossfadeTables[slot]);
    return true;
}

// Null means that the slot has no table or doesn't exist. The zone keeps ownership of the memory.
const uint16* VstSampleParameters::getCrossfadeTable(int32 slot) const {
    return slot >= 0 && slot < kCrossfadeSlotCount ? crossfadeTables[slot] : nullptr;
}
