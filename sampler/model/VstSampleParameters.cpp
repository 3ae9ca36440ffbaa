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

namespace {

constexpr int32 kFatnessCurveSize = 2048;
constexpr uint32 kUndefined = VstSampleParameters::kParameterCount;

const char* const kModSourceNames[] = {
    " -- OFF -- ",  "LFO 1",          "LFO 2",           "NoteOn Velocity",  "Pitch Wheel (1)", "Mod. Wheel (1)",
    "Aftertouch",   "Midi Contr. 1",  "Midi Contr. 2",   "Midi Contr. 3",    "Midi Contr. 4",   "Output",
    "DCF Envelope", "DCA Envelope",   "NoteOn (1)",      "NoteOff Velocity", "Glide",           "Noise",
    "NoteOn (2)",   "NoteOn Velo.^2", "Pitch Wheel (2)", "Mod. Wheel (2)",   "Amount 1",        "Amount 2",
    "Amount 3",     "Amount 4",       "Amount 5",        "Amount 6",         "Amount 7",        "Amount 8",
    "Amount 9",     "Amount 10",      "Amount 11",       "Amount 12",        "Step Envelope"};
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
const double kSyncRateLengths[] = {0.125, 1.0 / 6.0, 0.25,      1.0 / 3.0, 0.375, 0.5, 2.0 / 3.0,
                                   0.75,  1.0,       4.0 / 3.0, 1.5,       2.0,   3.0, 4.0};
const char* const kShaperNames[24] = {
    "Mod Offs Note",  "Mod Range Note",  "Mod Func Note",  "Mod Offs Note2",  "Mod Range Note2",  "Mod Func Note2",
    "Mod Offs Velo",  "Mod Range Velo",  "Mod Func Velo",  "Mod Offs Velo2",  "Mod Range Velo2",  "Mod Func Velo2",
    "Mod Offs Pitch", "Mod Range Pitch", "Mod Func Pitch", "Mod Offs Pitch2", "Mod Range Pitch2", "Mod Func Pitch2",
    "Mod Offs Mod",   "Mod Range Mod",   "Mod Func Mod",   "Mod Offs Mod2",   "Mod Range Mod2",   "Mod Func Mod2"};
// The shaper slots that indices 170..193 address, three indices each.
const int32 kTableShaperSlots[8] = {VstSampleParameters::kShaperNote,  VstSampleParameters::kShaperNote2,
                                    VstSampleParameters::kShaperVelo,  VstSampleParameters::kShaperVelo2,
                                    VstSampleParameters::kShaperPitch, VstSampleParameters::kShaperPitch2,
                                    VstSampleParameters::kShaperMod,   VstSampleParameters::kShaperMod2};
const char* const kVendorNames[] = {"Korvel", "Waldorf", "Off"};
const char* const kBooleanNames[] = {"AND", "OR", "AND NOT"};
// Texts reach hosts and the editor as UTF-8; the 8-bit sign older texts carried still parses.
const char kMinusInfinity[] = "-\u221E"
                              "dB";
const char kMinusInfinitySign[] = "-\u221E";
const char kOldMinusInfinitySign[] = "-\xB0";

template <typename T, size_t N> const char* nameAt(const T (&names)[N], int32 index) {
    return index >= 0 && size_t(index) < N ? names[index] : nullptr;
}

locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// Parameter texts go to hosts and presets: C-locale numbers whatever the process has set.
__attribute__((format(printf, 3, 4))) void formatText(char* text, int32 size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    locale_t locale = cLocale();
    locale_t previous = locale ? uselocale(locale) : locale_t(0);
    std::vsnprintf(text, size_t(size), format, args);
    if (locale) uselocale(previous);
    va_end(args);
}

void copyText(char* text, int32 size, const char* source) {
    std::snprintf(text, size_t(size), "%s", source ? source : "");
}

// A leading decimal integer, as "%d" reads it (blanks first, sign); clamped to the int range.
bool readInt(const char* text, int32& value) {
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
    const double parsed = locale ? strtod_l(text, &end, locale) : std::strtod(text, &end);
    if (end == text || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

// A level or gain in dB; the minus-infinity display reads as no level at all.
bool readDecibels(const char* text, double& value) {
    const char* start = text;
    while (*start == ' ' || *start == '\t')
        start++;
    if (std::strncmp(start, kMinusInfinitySign, sizeof kMinusInfinitySign - 1) == 0 ||
        std::strncmp(start, kOldMinusInfinitySign, sizeof kOldMinusInfinitySign - 1) == 0) {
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
    if (*start == '<' || ((*start == 'C' || *start == 'c') && start[1] == 0)) {
        value = 0;
        return true;
    }
    int32 sign = 1;
    if (*start == 'L' || *start == 'l' || *start == 'R' || *start == 'r') {
        sign = (*start == 'L' || *start == 'l') ? -1 : 1;
        start++;
        if (!readInt(start, value) || value < 0) return false;
        value *= sign;
        return true;
    }
    return readInt(text, value);
}

float limitUnit(double x) {
    return float(std::clamp(x, 0.0, 1.0));
}

void formatMinusInfinity(char* text) {
    copyText(text, VstSampleParameters::kDisplayTextSize, kMinusInfinity);
}

// The mod-value display: a whole number when the fraction is below 0.05, else one decimal.
void formatModAmount(char* text, double v) {
    if (std::fabs(v - std::trunc(v)) < 0.05)
        formatText(text, VstSampleParameters::kDisplayTextSize, "%d", int32(std::lround(v)));
    else
        formatText(text, VstSampleParameters::kDisplayTextSize, "%.1f", v);
}

struct FatnessCurves {
    float a[kFatnessCurveSize];
    float b[kFatnessCurveSize];
};

// The two curves every zone's fatness shaper blends; built once, on first use.

// --- the parameter table: every index 0..256 in one row of ranges

enum class Group : uint8 {
    Scalar, // one field of its own, handled by index
    Unused,
    ModValue,
    ModLow,
    ModHigh,
    Controller,
    Source,
    Amount,
    Destination,
    SourceValue,
    AmountValue,
    EnvelopeTime,
    EnvelopeLevel,
    EnvelopeCurve,
    Shaper,
    VelocityOffShaper,
    ControllerShaper,
    TriggerLow,
    TriggerHigh,
    TriggerController,
    TriggerCondition,
    AliasLevel, // the sustain level or release time of an envelope's sustain point
    AliasTime,
};

struct ParameterRange {
    uint16 first;
    uint16 last;
    Group group;
    // A name, or a format whose %d is the index minus numberBase; null: kShaperNames.
    const char* name;
    int16 numberBase;
    const char* label;
};

constexpr uint16 kShaperFirst = 170;
constexpr uint16 kVelocityOffShaperFirst = 235;
constexpr uint16 kControllerShaperFirst = 243;

constexpr ParameterRange kParameterRanges[] = {
    {0, 0, Group::Scalar, "Volume", 0, "Amount"},
    {1, 1, Group::Scalar, "Pan", 0, "Pan"},
    {2, 2, Group::Scalar, "DCA Amount", 0, "Amount"},
    {3, 3, Group::Scalar, "Velocity Amount", 0, "Amount"},
    {4, 4, Group::Scalar, "Spread", 0, "Amount"},
    {5, 5, Group::Scalar, "Output", 0, "Output"},
    {6, 6, Group::Scalar, "DCA Bypass", 0, "State"},
    {7, 7, Group::Scalar, "Cutoff", 0, "Amount"},
    {8, 8, Group::Scalar, "Resonance", 0, "Amount"},
    {9, 9, Group::Scalar, "DCF Amount", 0, "Amount"},
    {10, 10, Group::Scalar, "DCF Velocity", 0, "Amount"},
    {11, 11, Group::Scalar, "Filter Type", 0, "Type"},
    {12, 12, Group::Scalar, "Filter dB", 0, "Range"},
    {13, 13, Group::Scalar, "DCF Bypass", 0, "State"},
    {14, 14, Group::Scalar, "Fatness", 0, "Amount"},
    {15, 15, Group::Scalar, "Octave", 0, "Octave"},
    {16, 16, Group::Scalar, "Tune Coarse", 0, "Semi"},
    {17, 17, Group::Scalar, "Tune Fine", 0, "Cents"},
    {18, 18, Group::Scalar, "Glide", 0, "Amount"},
    {19, 19, Group::Scalar, "Root Key", 0, "Midi"},
    {20, 20, Group::Scalar, "Voice Group", 0, "Group"},
    {21, 21, Group::Scalar, "Voices", 0, "Voices"},
    {22, 22, Group::Scalar, "No Transpose", 0, "State"},
    {23, 23, Group::Scalar, "Raw Play", 0, "State"},
    {24, 24, Group::Scalar, "Lfo1 Frequency", 0, "Hertz"},
    {25, 25, Group::Scalar, "Lfo1 Delay", 0, "Amount"},
    {26, 26, Group::Scalar, "Lfo1 Sync", 0, "State"},
    {27, 27, Group::Scalar, "Lfo1 Waveform", 0, "Index"},
    {28, 28, Group::Scalar, "Lfo2 Frequency", 0, "Hertz"},
    {29, 29, Group::Scalar, "Lfo2 Delay", 0, "Amount"},
    {30, 30, Group::Scalar, "Lfo2 Sync", 0, "State"},
    {31, 31, Group::Scalar, "Lfo2 Waveform", 0, "Index"},
    {32, 43, Group::ModValue, "Mod Value%d", 31, "Amount"},
    {44, 55, Group::ModLow, "Mod Value%d Lo (offset)", 43, "Range Lo"},
    {56, 67, Group::ModHigh, "Mod Value%d Hi (range)", 55, "Range Hi"},
    {68, 71, Group::Controller, "Controller %d", 67, "Midi"},
    {72, 72, Group::Scalar, "Env1 Bypass", 0, "State"},
    {73, 73, Group::Scalar, "Env2 Bypass", 0, "State"},
    {74, 74, Group::Scalar, "Velocity Low", 0, "Midi"},
    {75, 75, Group::Scalar, "Velocity High", 0, "Midi"},
    {76, 76, Group::Scalar, "Note Low", 0, "Midi"},
    {77, 77, Group::Scalar, "Note High", 0, "Midi"},
    {78, 89, Group::Source, "Source%d", 77, "Source"},
    {90, 101, Group::Amount, "Amount%d", 89, "Amount"},
    {102, 113, Group::Destination, "Destination%d", 101, "Destination"},
    {114, 125, Group::SourceValue, "Source Value%d", 113, "Source Value"},
    {126, 137, Group::AmountValue, "not Used", 0, ""},
    {138, 138, Group::EnvelopeTime, "DCF Attack", 0, "Seconds"},
    {139, 139, Group::EnvelopeTime, "DCF Decay", 0, "Seconds"},
    {140, 145, Group::EnvelopeTime, "Env1 Duration%d", 137, "Seconds"},
    {146, 153, Group::EnvelopeLevel, "Env1 Level%d", 145, "Level"},
    {154, 154, Group::EnvelopeTime, "DCA Attack", 0, "Seconds"},
    {155, 155, Group::EnvelopeTime, "DCA Decay", 0, "Seconds"},
    {156, 161, Group::EnvelopeTime, "Env2 Duration%d", 153, "Seconds"},
    {162, 169, Group::EnvelopeLevel, "Env2 Level%d", 161, "Level"},
    {kShaperFirst, 193, Group::Shaper, nullptr, 0, "Amount"},
    {194, 201, Group::EnvelopeCurve, "Env1 Curve%d", 193, "Amount"},
    {202, 209, Group::EnvelopeCurve, "Env2 Curve%d", 201, "Amount"},
    {210, 210, Group::Unused, "not Used", 0, ""},
    {211, 211, Group::Scalar, "Filter Vendor", 0, ""},
    {212, 214, Group::TriggerLow, "Trig Lo %d", 211, "TrigCont Lo"},
    {215, 217, Group::TriggerHigh, "Trig Hi %d", 214, "TrigCont Hi"},
    {218, 220, Group::TriggerController, "Trig Cont%d", 217, "TrigCont Type"},
    {221, 224, Group::TriggerCondition, "Trig Cond%d", 220, "TrigCondition"},
    {225, 225, Group::Scalar, "Trig Bool A", 0, "Bool"},
    {226, 226, Group::Scalar, "Trig Bool B", 0, "Bool"},
    {227, 227, Group::Scalar, "+36db", 0, " db"},
    {228, 228, Group::Scalar, "Key Off Decay", 0, " sec "},
    {229, 229, Group::Scalar, "Voice Priority", 0, "Amount"},
    {230, 230, Group::Scalar, "Trig Bool C", 0, "Bool"},
    {231, 231, Group::Scalar, "Release Amount", 0, "Amount"},
    {232, 232, Group::Scalar, "Release Mode", 0, ""},
    {233, 233, Group::Scalar, "Ctrl in Release", 0, "State"},
    {234, 234, Group::Scalar, "LFO Bypass", 0, ""},
    {kVelocityOffShaperFirst, 235, Group::VelocityOffShaper, "Mod Offs VelocityOff", 0, "Amount"},
    {236, 236, Group::VelocityOffShaper, "Mod Range VelocityOff", 0, "Amount"},
    {237, 237, Group::VelocityOffShaper, "Mod Func VelocityOff", 0, "Amount"},
    {238, 238, Group::Unused, "not Used", 0, ""},
    {239, 239, Group::AliasLevel, "DCA Sustain", 0, ""},
    {240, 240, Group::AliasTime, "DCA Release", 0, ""},
    {241, 241, Group::AliasLevel, "DCF Sustain", 0, ""},
    {242, 242, Group::AliasTime, "DCF Release", 0, ""},
    {kControllerShaperFirst, 243, Group::ControllerShaper, "Mod Offs Ctrl%d", 242, "Amount"},
    {244, 244, Group::ControllerShaper, "Mod Range Ctrl%d", 243, "Amount"},
    {245, 245, Group::ControllerShaper, "Mod Func Ctrl%d", 244, "Amount"},
    {246, 246, Group::ControllerShaper, "Mod Offs Ctrl%d", 244, "Amount"},
    {247, 247, Group::ControllerShaper, "Mod Range Ctrl%d", 245, "Amount"},
    {248, 248, Group::ControllerShaper, "Mod Func Ctrl%d", 246, "Amount"},
    {249, 249, Group::ControllerShaper, "Mod Offs Ctrl%d", 246, "Amount"},
    {250, 250, Group::ControllerShaper, "Mod Range Ctrl%d", 247, "Amount"},
    {251, 251, Group::ControllerShaper, "Mod Func Ctrl%d", 248, "Amount"},
    {252, 252, Group::ControllerShaper, "Mod Offs Ctrl%d", 248, "Amount"},
    {253, 253, Group::ControllerShaper, "Mod Range Ctrl%d", 249, "Amount"},
    {254, 254, Group::ControllerShaper, "Mod Func Ctrl%d", 250, "Amount"},
    {255, 255, Group::Scalar, "Trig Logic", 0, ""},
    {256, 256, Group::Scalar, "Mute", 0, ""},
};
constexpr ParameterRange kUndefinedRange = {0, 0, Group::Unused, "not Used", 0, ""};

// The row of an index; rows are sorted, so the first whose last reaches the index holds it.
const ParameterRange& rangeOf(uint32 index) {
    for (const ParameterRange& range : kParameterRanges)
        if (index <= range.last) return range.first <= index ? range : kUndefinedRange;
    return kUndefinedRange;
}

Group groupOf(uint32 index) {
    return rangeOf(index).group;
}

// Envelope points in the table: 138..169 the eight times and eight levels of Env1, then Env2;
// 194..209 the eight curves of Env1, then Env2.
constexpr uint16 kEnvelopePointFirst = 138;
constexpr uint16 kEnvelopeCurveFirst = 194;

struct PointAddress {
    bool curve;
    bool dca;
    bool time;
    int32 point;
};

PointAddress pointAddress(uint32 index) {
    const bool curve = groupOf(index) == Group::EnvelopeCurve;
    const uint32 local = curve ? index - kEnvelopeCurveFirst : index - kEnvelopePointFirst;
    return {curve, curve ? local >= 8 : local >= 16, !curve && (local % 16) < 8, int32(local % 8)};
}

bool isAlias(uint32 index) {
    const Group group = groupOf(index);
    return group == Group::AliasLevel || group == Group::AliasTime;
}

// The scalar parameters that are one field read and written the same way: a unit float, an integer
// range, or a flag; what the zone recomputes after a write. The others are handled by index.
enum class Field : uint8 { Float, Int, Flag };
enum class After : uint8 { Nothing, Gain, Features };

struct ScalarField {
    uint16 index;
    Field field;
    float VstSampleParameters::*unit = nullptr;
    int32 VstSampleParameters::*integer = nullptr;
    int16 min = 0;
    int16 max = 0;
    uint32 flag = 0;
    After after = After::Nothing;
};

using SP = VstSampleParameters;
constexpr ScalarField kScalarFields[] = {
    {2, Field::Float, &SP::dcaAmount, nullptr, 0, 0, 0, After::Gain},
    {3, Field::Float, &SP::velocityAmount},
    {4, Field::Float, &SP::spread},
    {6, Field::Flag, nullptr, nullptr, 0, 0, SP::kFlagDcaBypass, After::Features},
    {7, Field::Float, &SP::cutoff},
    {8, Field::Float, &SP::resonance},
    {10, Field::Float, &SP::dcfVelocity},
    {11, Field::Int, nullptr, &SP::filterType, 0, 3},
    {13, Field::Flag, nullptr, nullptr, 0, 0, SP::kFlagDcfBypass, After::Features},
    {15, Field::Int, nullptr, &SP::octave, 0, 10},
    {16, Field::Int, nullptr, &SP::tuneCoarse, -11, 11},
    {17, Field::Float, &SP::tuneFine},
    {19, Field::Int, nullptr, &SP::rootKey, 0, 127},
    {20, Field::Int, nullptr, &SP::voiceGroup, 0, 15},
    {22, Field::Flag, nullptr, nullptr, 0, 0, SP::kFlagNoTranspose},
    {23, Field::Flag, nullptr, nullptr, 0, 0, SP::kFlagRawPlay, After::Features},
    {24, Field::Float, &SP::lfo1Frequency},
    {25, Field::Float, &SP::lfo1Delay},
    {27, Field::Int, nullptr, &SP::lfo1Waveform, 0, 9},
    {28, Field::Float, &SP::lfo2Frequency},
    {29, Field::Float, &SP::lfo2Delay},
    {31, Field::Int, nullptr, &SP::lfo2Waveform, 0, 9},
    {72, Field::Flag, nullptr, nullptr, 0, 0, SP::kFlagEnv1Bypass, After::Features},
    {73, Field::Flag, nullptr, nullptr, 0, 0, SP::kFlagEnv2Bypass, After::Features},
    {211, Field::Int, nullptr, &SP::filterVendor, 0, 2, 0, After::Features},
    {227, Field::Float, &SP::boost, nullptr, 0, 0, 0, After::Gain},
    {228, Field::Float, &SP::keyOffDecay},
    {229, Field::Float, &SP::voicePriority},
    {231, Field::Float, &SP::releaseAmount},
    {232, Field::Int, nullptr, &SP::releaseMode, 0, 5},
    {233, Field::Flag, nullptr, nullptr, 0, 0, SP::kFlagCtrlInRelease},
};

const ScalarField* scalarFieldOf(uint32 index) {
    for (const ScalarField& field : kScalarFields)
        if (field.index == index) return &field;
    return nullptr;
}

const FatnessCurves& fatnessCurves() {
    static const FatnessCurves curves = [] {
        FatnessCurves c{};
        for (int32 i = 0; i < kFatnessCurveSize; i++) {
            const double a = double(kFatnessCurveSize - i) / kFatnessCurveSize;
            const double b = a < 0.001 ? 0.0 : std::pow(10.0, std::log(a) + 1.0) * a * 0.1;
            c.a[i] = float(1.0 - b);
            c.b[i] = float(0.5 * ((1.0 - b) + double(i) / kFatnessCurveSize));
        }
        return c;
    }();
    return curves;
}

bool isModValueSource(int32 source) {
    return source >= VstSampleParameters::kSourceAmount1 && source <= VstSampleParameters::kSourceAmount12;
}

} // namespace

VstSampleParameters::VstSampleParameters() {
    fatnessCurves();
    setDefaults();
}

VstSampleParameters::~VstSampleParameters() {
    if (shaperTable) freeSampleBuffer(shaperTable);
    for (int32 slot = 0; slot < kCrossfadeSlotCount; slot++) {
        if (crossfadeTables[slot]) freeNoThrow(crossfadeTables[slot]);
        if (XFadeEnvelope* envelope = crossfadeEnvelopes[slot]) {
            envelope->~XFadeEnvelope();
            countedDelete(envelope);
        }
    }
}

void VstSampleParameters::setDefaults() {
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
    lfo1Frequency = 0.22566667f;
    lfo1Delay = 0.5f;
    lfo1Sync = 0.0f;
    lfo2Frequency = 0.25f;
    lfo2Delay = 0.5f;
    lfo2Sync = 0.0f;
    boost = 0.0f;
    keyOffDecay = 0.0f;
    voicePriority = 0.0f;
    for (int32 k = 0; k < kModValueCount; k++) {
        modValues[k] = 0.5f;
        modLows[k] = 0.0f;
        modHighs[k] = 1.0f;
    }
    modValues[0] = 0.58333331f;
    static const uint8 kShaperFunctionDefaults[kShaperCount] = {0, 1, 0, 1, 0, 0, 1, 0, 1};
    for (int32 s = 0; s < kShaperCount; s++) {
        shaperOffsets[s] = 0.5f;
        shaperRanges[s] = 1.0f;
        shaperFunctions[s] = kShaperFunctionDefaults[s];
    }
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
    rowSources[0] = 4;
    rowAmounts[0] = 22;
    rowSources[1] = 5;
    rowAmounts[1] = 1;
    filterVendor = 1;
    loopSet = 0;
    flags |= kFlagCtrlInRelease;
    updateEffectiveGain();
    rebuildActiveRows();
}

// --- names and labels

void VstSampleParameters::getParameterName(uint32 index, char* text) {
    if (!text) return;
    const ParameterRange& range = rangeOf(index);
    if (!range.name)
        copyText(text, kNameTextSize, kShaperNames[index - range.first]);
    else if (std::strchr(range.name, '%'))
        formatText(text, kNameTextSize, range.name, int(index) - range.numberBase);
    else
        copyText(text, kNameTextSize, range.name);
}

void VstSampleParameters::getParameterLabel(uint32 index, char* text) const {
    if (text) copyText(text, kNameTextSize, rangeOf(index).label);
}

// --- conversions

float VstSampleParameters::timeCurve(float x) {
    if (!(x > 0.0f)) return 0.0f;
    const float exponent = std::log(16.0f * x) / 0.6931471805599453f;
    return 0.1f * std::pow(10.0f, exponent - 3.0f);
}

float VstSampleParameters::inverseTimeCurve(double t) {
    if (!(t > 0.0)) return float(t);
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
double VstSampleParameters::getSyncRateLength(int32 rate) {
    return rate >= 0 && rate < 14 ? kSyncRateLengths[rate] : 0.0;
}

bool VstSampleParameters::findShaper(uint32 index, int32& slot, bool& controller, int32& part) {
    switch (groupOf(index)) {
    case Group::Shaper:
        slot = kTableShaperSlots[(index - kShaperFirst) / 3];
        part = int32(index - kShaperFirst) % 3;
        controller = false;
        return true;
    case Group::VelocityOffShaper:
        slot = kShaperVelocityOff;
        part = int32(index - kVelocityOffShaperFirst);
        controller = false;
        return true;
    case Group::ControllerShaper:
        slot = int32(index - kControllerShaperFirst) / 3;
        part = int32(index - kControllerShaperFirst) % 3;
        controller = true;
        return true;
    default:
        return false;
    }
}

uint32 VstSampleParameters::resolveAlias(uint32 index) const {
    const bool dca = index == 239 || index == 240;
    const MultiPointEnvelope* envelope = getEnvelope(dca ? kEnvelopeDca : kEnvelopeDcf);
    if (!envelope) return kUndefined;
    int32 point = envelope->getSustainPoint();
    // The release may be the point behind the sustain point; it must still be a time.
    if (index == 240 && triggerConditions[0] == 2) point++;
    if (point < 0 || point >= kTablePoints) return kUndefined;
    switch (index) {
    case 239:
        return 162 + uint32(point);
    case 240:
        return 154 + uint32(point);
    case 241:
        return 146 + uint32(point);
    default:
        return 138 + uint32(point);
    }
}

float VstSampleParameters::getPointParameter(uint32 index) const {
    const PointAddress at = pointAddress(index);
    const MultiPointEnvelope* envelope = getEnvelope(at.dca ? kEnvelopeDca : kEnvelopeDcf);
    if (!envelope || at.point >= envelope->getCount()) return 0.0f;
    const MpPoint& p = envelope->getPoint(at.point);
    if (at.curve) return float(p.bend);
    if (at.time) return inverseTimeCurve(p.duration);
    return float(std::cbrt(p.level));
}

void VstSampleParameters::setPointParameter(uint32 index, float value) {
    const PointAddress at = pointAddress(index);
    MultiPointEnvelope* envelope = getEnvelope(at.dca ? kEnvelopeDca : kEnvelopeDcf);
    if (!envelope) return;
    if (at.curve) {
        if (at.point < envelope->getCount()) envelope->setCurve(at.point, value);
        return;
    }
    MpPoint* p = envelope->getPointStorage(at.point);
    if (!p) return;
    if (at.time)
        p->duration = timeCurve(value);
    else
        p->level = double(value) * double(value) * double(value);
    envelope->update();
}

// --- reading

float VstSampleParameters::getParameter(uint32 index) const {
    if (isAlias(index)) index = resolveAlias(index);
    int32 slot = 0, part = 0;
    bool controller = false;
    if (findShaper(index, slot, controller, part)) {
        if (part == 0) return controller ? controllerShaperOffsets[slot] : shaperOffsets[slot];
        if (part == 1) return controller ? controllerShaperRanges[slot] : shaperRanges[slot];
        return rangeToNormalized(controller ? controllerShaperFunctions[slot] : shaperFunctions[slot], 0, 9);
    }
    const ParameterRange& range = rangeOf(index);
    const uint32 k = index - range.first;
    switch (range.group) {
    case Group::EnvelopeTime:
    case Group::EnvelopeLevel:
    case Group::EnvelopeCurve:
        return getPointParameter(index);
    case Group::ModValue:
        return modValues[k];
    case Group::ModLow:
        return modLows[k];
    case Group::ModHigh:
        return modHighs[k];
    case Group::Controller:
        return rangeToNormalized(controllers[k], 0, 127);
    case Group::Source:
        return rangeToNormalized(rowSources[k], 0, kMaxSource);
    case Group::Amount:
        return rangeToNormalized(rowAmounts[k], 0, kMaxSource);
    case Group::Destination:
        return rangeToNormalized(rowDestinations[k], 0, kMaxDestination);
    case Group::SourceValue:
        return getSourceValue(int32(k));
    case Group::AmountValue:
        return getAmountValue(int32(k));
    case Group::TriggerLow:
        return triggerLows[k];
    case Group::TriggerHigh:
        return triggerHighs[k];
    case Group::TriggerController:
        return rangeToNormalized(triggerControllers[k], 0, 123);
    case Group::TriggerCondition:
        return rangeToNormalized(triggerConditions[k], 0, 7);
    default:
        break;
    }
    if (const ScalarField* field = scalarFieldOf(index)) {
        switch (field->field) {
        case Field::Float:
            return this->*field->unit;
        case Field::Int:
            return rangeToNormalized(this->*field->integer, field->min, field->max);
        case Field::Flag:
            return (flags & field->flag) ? 1.0f : 0.0f;
        }
    }
    switch (index) {
    case 0:
        return float(volumeGain / 2.0);
    case 1:
        return float(pan);
    case 5: {
        const int32 channels = getOutputChannelCount();
        if (channels < 0) return rangeToNormalized(output, 0, 17);
        return rangeToNormalized(output + 10, 0, channels + 9);
    }
    case 9:
        return dcfAmount;
    case 12:
        return filterSlope >= 0.5f ? 1.0f : 0.0f;
    case 14:
        return fatness;
    case 18:
        return glide;
    case 21: {
        const VsVoiceGroup* group = getVoiceGroup();
        return rangeToNormalized(group ? group->getPolyphony() : 0, 1, 128);
    }
    case 26:
        return lfo1Sync != 0.0f ? 1.0f : 0.0f;
    case 30:
        return lfo2Sync != 0.0f ? 1.0f : 0.0f;
    case 74:
        return rangeToNormalized(velocityLow, 0, 127);
    case 75:
        return rangeToNormalized(velocityHigh, 0, 127);
    case 76:
        return rangeToNormalized(keyLow, 0, 127);
    case 77:
        return rangeToNormalized(keyHigh, 0, 127);
    case 225:
        return rangeToNormalized(triggerBooleans[0], 0, 2);
    case 226:
        return rangeToNormalized(triggerBooleans[1], 0, 2);
    case 230:
        return rangeToNormalized(triggerBooleans[2], 0, 2);
    case 234:
        return isLfoBypass() ? 1.0f : 0.0f;
    case 255:
        return rangeToNormalized(triggerLogic, 0, 4);
    case 256:
        return isMuted() ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

// --- writing

void VstSampleParameters::setFlag(uint32 flag, bool on) {
    if (on)
        flags |= flag;
    else
        flags &= ~flag;
}

void VstSampleParameters::setParameter(uint32 index, float x) {
    if (isAlias(index)) index = resolveAlias(index);
    const bool on = x >= 0.5f;
    int32 slot = 0, part = 0;
    bool controller = false;
    if (findShaper(index, slot, controller, part)) {
        if (part == 0)
            (controller ? controllerShaperOffsets : shaperOffsets)[slot] = x;
        else if (part == 1)
            (controller ? controllerShaperRanges : shaperRanges)[slot] = x;
        else
            (controller ? controllerShaperFunctions : shaperFunctions)[slot] = uint8(normalizedToRange(x, 0, 9));
        return;
    }
    const ParameterRange& range = rangeOf(index);
    const uint32 k = index - range.first;
    switch (range.group) {
    case Group::EnvelopeTime:
    case Group::EnvelopeLevel:
    case Group::EnvelopeCurve:
        setPointParameter(index, x);
        return;
    // A mod value or range end that is no finite number would reach the outputs: refused.
    case Group::ModValue:
        if (std::isfinite(x)) modValues[k] = x;
        return;
    case Group::ModLow:
        if (std::isfinite(x)) modLows[k] = x;
        return;
    case Group::ModHigh:
        if (std::isfinite(x)) modHighs[k] = x;
        return;
    case Group::Controller:
        controllers[k] = uint8(normalizedToRange(x, 0, 127));
        return;
    case Group::Source:
        rowSources[k] = uint8(normalizedToRange(x, 0, kMaxSource));
        rebuildActiveRows();
        return;
    case Group::Amount:
        rowAmounts[k] = uint8(normalizedToRange(x, 0, kMaxSource));
        rebuildActiveRows();
        return;
    case Group::Destination:
        rowDestinations[k] = uint8(normalizedToRange(x, 0, kMaxDestination));
        rebuildActiveRows();
        return;
    case Group::SourceValue:
        setSourceValue(int32(k), x);
        return;
    case Group::AmountValue:
        setAmountValue(int32(k), x);
        return;
    case Group::TriggerLow:
        triggerLows[k] = std::min(x, triggerHighs[k]);
        return;
    case Group::TriggerHigh:
        triggerHighs[k] = std::max(x, triggerLows[k]);
        return;
    case Group::TriggerController:
        triggerControllers[k] = uint8(normalizedToRange(x, 0, 123));
        return;
    case Group::TriggerCondition:
        triggerConditions[k] = uint8(normalizedToRange(x, 0, 7));
        return;
    default:
        break;
    }
    if (const ScalarField* field = scalarFieldOf(index)) {
        switch (field->field) {
        case Field::Float:
            this->*field->unit = x;
            break;
        case Field::Int:
            this->*field->integer = normalizedToRange(x, field->min, field->max);
            break;
        case Field::Flag:
            setFlag(field->flag, on);
            break;
        }
        if (field->after == After::Gain) updateEffectiveGain();
        if (field->after == After::Features) updatePlaybackFeatures();
        return;
    }
    switch (index) {
    case 0:
        volumeGain = 2.0 * double(x);
        updateEffectiveGain();
        break;
    case 1:
        pan = x;
        break;
    case 5: {
        const int32 channels = getOutputChannelCount();
        output = channels < 0 ? 0 : normalizedToRange(x, 0, channels + 9) - 10;
        break;
    }
    case 9: {
        auto inBand = [](float v) { return v >= 0.495f && v <= 0.505f; };
        const bool changedSide = inBand(dcfAmount) != inBand(x);
        dcfAmount = x;
        if (changedSide) updatePlaybackFeatures();
        break;
    }
    case 12:
        filterSlope = x;
        updatePlaybackFeatures();
        break;
    case 14:
        setFatness(x);
        break;
    case 18:
        glide = x < 1e-7f ? 0.0f : x;
        updatePlaybackFeatures();
        break;
    case 21:
        if (VsVoiceGroup* group = getVoiceGroup()) group->setPolyphony(normalizedToRange(x, 1, 128));
        break;
    case 26:
        lfo1Sync = x;
        break;
    case 30:
        lfo2Sync = x;
        break;
    case 74:
        velocityLow = std::min(normalizedToRange(x, 0, 127), velocityHigh);
        break;
    case 75:
        velocityHigh = std::max(normalizedToRange(x, 0, 127), velocityLow);
        break;
    case 76:
        keyLow = normalizedToRange(x, 0, 127);
        if (keyLow > keyHigh) keyHigh = keyLow;
        break;
    case 77:
        keyHigh = normalizedToRange(x, 0, 127);
        if (keyHigh < keyLow) keyLow = keyHigh;
        break;
    case 225:
        triggerBooleans[0] = uint8(normalizedToRange(x, 0, 2));
        break;
    case 226:
        triggerBooleans[1] = uint8(normalizedToRange(x, 0, 2));
        break;
    case 230:
        triggerBooleans[2] = uint8(normalizedToRange(x, 0, 2));
        break;
    case 234:
        setLfoBypass(on);
        // The features drop the LFO bits while the bypass is on.
        updatePlaybackFeatures();
        break;
    case 255:
        triggerLogic = uint8(normalizedToRange(x, 0, 4));
        break;
    case 256:
        setMuted(x > 0.5f);
        break;
    default:
        break;
    }
}

// --- display

void VstSampleParameters::getParameterDisplay(uint32 index, char* text) const {
    if (!text) return;
    const int32 size = kDisplayTextSize;
    text[0] = 0;
    if (index >= kParameterCount) return;
    const uint32 given = index;
    if (isAlias(index)) {
        index = resolveAlias(index);
        if (index == kUndefined) {
            if (given == 239 || given == 241)
                formatMinusInfinity(text);
            else
                formatText(text, size, "%.2fs", 0.0);
            return;
        }
    }
    const float x = getParameter(index);
    auto percent = [&](float v) { formatText(text, size, "%d%%", normalizedToRange(v, 0, 100)); };
    auto amount = [&](float v) { formatText(text, size, "%d", normalizedToRange(v, 0, 100)); };
    auto bipolar = [&](float v) { formatText(text, size, "%d", normalizedToRange(v, -100, 100)); };
    auto onOff = [&](bool v) { copyText(text, size, v ? "ON" : "OFF"); };
    auto number = [&](int32 v) { formatText(text, size, "%d", v); };
    auto noteName = [&](int32 note) {
        char buffer[kNoteNameSize];
        getNoteName(note, buffer);
        copyText(text, size, buffer);
    };
    auto named = [&](const char* name) { copyText(text, size, name); };

    int32 slot = 0, part = 0;
    bool controller = false;
    if (findShaper(index, slot, controller, part)) {
        if (part == 0)
            bipolar(x);
        else if (part == 1)
            amount(x);
        else
            named(getShaperFunctionName(controller ? controllerShaperFunctions[slot] : shaperFunctions[slot]));
        return;
    }
    const ParameterRange& range = rangeOf(index);
    const uint32 k = index - range.first;
    switch (range.group) {
    case Group::EnvelopeTime:
    case Group::EnvelopeLevel:
    case Group::EnvelopeCurve: {
        const PointAddress at = pointAddress(index);
        const MultiPointEnvelope* envelope = getEnvelope(at.dca ? kEnvelopeDca : kEnvelopeDcf);
        MpPoint p;
        if (envelope && at.point < envelope->getCount()) p = envelope->getPoint(at.point);
        if (at.curve)
            formatText(text, size, "%1.2f", p.bend);
        else if (at.time)
            formatText(text, size, given >= 239 ? "%.2fs" : "%2.2fs", 10.0 * p.duration);
        else if (given < 239)
            formatText(text, size, "%1.3f", p.level);
        else if (x >= 1e-7f)
            formatText(text, size, "%.1fdB", 20.0 * std::log10(p.level));
        else
            formatMinusInfinity(text);
        return;
    }
    case Group::ModValue:
        formatText(text, size, "%.1f", 200.0 * double(x) - 100.0);
        return;
    case Group::ModLow:
    case Group::ModHigh:
        return amount(x);
    case Group::Controller:
        return number(controllers[k]);
    case Group::Source:
        return number(rowSources[k] + 1);
    case Group::Amount:
        return number(rowAmounts[k] + 1);
    case Group::Destination:
        return number(rowDestinations[k] + 1);
    case Group::SourceValue:
        return formatModAmount(text, normalizedToRange(x, 0, 10000) / 100.0);
    case Group::AmountValue:
        if (rowDestinations[k] == kDestinationPitch)
            formatText(text, size, "%2.1f", (double(x) - 0.5) * 24.0);
        else
            formatModAmount(text, normalizedToRange(x, -10000, 10000) / 100.0);
        return;
    case Group::TriggerLow:
    case Group::TriggerHigh:
        return number(normalizedToRange(x, 0, 127));
    case Group::TriggerController:
        return number(triggerControllers[k]);
    case Group::TriggerCondition:
        return number(triggerConditions[k]);
    default:
        break;
    }
    switch (index) {
    case 0:
        if (volumeGain >= 1e-7)
            formatText(text, size, "%1.1fdB", 20.0 * std::log10(volumeGain));
        else
            formatMinusInfinity(text);
        break;
    case 1:
        if (pan >= 0.48 && pan <= 0.52)
            copyText(text, size, "<C>");
        else if (pan < 0.5)
            formatText(text, size, "L %2d", int32(std::trunc((0.5 - pan) * 128.0 + 0.5)));
        else
            formatText(text, size, "R %2d", int32(std::trunc((pan - 0.5) * 128.0 + 0.5)));
        break;
    case 2:
    case 3:
    case 4:
    case 10:
        percent(x);
        break;
    case 5:
        number(output);
        break;
    case 6:
    case 13:
    case 22:
    case 23:
    case 72:
    case 73:
    case 233:
    case 234:
        onOff(x >= 0.5f);
        break;
    case 7:
    case 8:
    case 14:
    case 231:
        amount(x);
        break;
    case 9:
        formatText(text, size, "%d%%", normalizedToRange(x, -100, 100));
        break;
    case 11:
        number(filterType + 1);
        break;
    case 12:
        copyText(text, size, isFilter24dB() ? "24 dB" : "12 dB");
        break;
    case 15:
        number(octave - 5);
        break;
    case 16:
        number(tuneCoarse);
        break;
    case 17:
        bipolar(x);
        break;
    case 18:
        formatText(text, size, "%2.2fs", 3.0 * double(x));
        break;
    case 19:
        noteName(rootKey);
        break;
    case 20:
        number(voiceGroup + 1);
        break;
    case 21: {
        const VsVoiceGroup* group = getVoiceGroup();
        number(group ? group->getPolyphony() : 0);
        break;
    }
    case 24:
    case 28: {
        const float sync = index == 24 ? lfo1Sync : lfo2Sync;
        if (sync != 0.0f) {
            const double rate = std::clamp(std::trunc(14.0 * double(x)), 0.0, 13.0);
            named(getSyncRateName(std::isnan(rate) ? 0 : int32(rate)));
        } else {
            formatText(text, size, "%2.2fHz", (index == 24 ? 30.0 : 10.0) * double(x));
        }
        break;
    }
    case 25:
    case 29:
        formatText(text, size, "%2.2fs", 6.0 * double(x) - 3.0);
        break;
    case 26:
        onOff(lfo1Sync != 0.0f);
        break;
    case 30:
        onOff(lfo2Sync != 0.0f);
        break;
    case 27:
        named(getLfoWaveformName(lfo1Waveform));
        break;
    case 31:
        named(getLfoWaveformName(lfo2Waveform));
        break;
    case 74:
        number(velocityLow);
        break;
    case 75:
        number(velocityHigh);
        break;
    case 76:
        noteName(keyLow);
        break;
    case 77:
        noteName(keyHigh);
        break;
    case 211:
        named(nameAt(kVendorNames, filterVendor));
        break;
    case 225:
    case 226:
    case 230:
        named(nameAt(kBooleanNames, triggerBooleans[index == 225 ? 0 : (index == 226 ? 1 : 2)]));
        break;
    case 227:
        if (boost >= 1e-7f)
            formatText(text, size, "%1.1fdB", 20.0 * std::log10(64.0 * double(boost) + 1.0));
        else
            formatMinusInfinity(text);
        break;
    case 228:
        formatText(text, size, "%2.2fs", 10.0 * double(x));
        break;
    case 229:
        number(normalizedToRange(x, 0, 1000));
        break;
    case 232:
        number(releaseMode);
        break;
    case 255:
        number(triggerLogic);
        break;
    case 256:
        copyText(text, size, isMuted() ? "Muted" : "Unmuted");
        break;
    default:
        break;
    }
}

// --- parsing

bool VstSampleParameters::string2parameter(uint32 index, const char* text, float* value) const {
    if (!value) return false;
    enum Kind {
        kNone,
        kPercent,
        kBipolar,
        kPan,
        kVolume,
        kOctave,
        kCoarse,
        kGlide,
        kNote,
        kGroup,
        kVoices,
        kLfoFast,
        kLfoSlow,
        kDelay,
        kModValue,
        kMidi,
        kTime,
        kLevel,
        kKeyOffDecay
    };
    Kind kind = kNone;
    const Group group = groupOf(index);
    if (group == Group::ModValue)
        kind = kModValue;
    else if (group == Group::ModLow || group == Group::ModHigh)
        kind = kPercent;
    else if (group == Group::EnvelopeTime || group == Group::AliasTime)
        kind = kTime;
    else if (group == Group::EnvelopeLevel || group == Group::AliasLevel)
        kind = kLevel;
    else {
        switch (index) {
        case 0:
            kind = kVolume;
            break;
        case 1:
            kind = kPan;
            break;
        case 2:
        case 3:
        case 4:
        case 7:
        case 8:
        case 10:
        case 14:
        case 231:
            kind = kPercent;
            break;
        case 9:
        case 17:
            kind = kBipolar;
            break;
        case 15:
            kind = kOctave;
            break;
        case 16:
            kind = kCoarse;
            break;
        case 18:
            kind = kGlide;
            break;
        case 19:
        case 76:
        case 77:
            kind = kNote;
            break;
        case 20:
            kind = kGroup;
            break;
        case 21:
            kind = kVoices;
            break;
        case 24:
            kind = kLfoFast;
            break;
        case 28:
            kind = kLfoSlow;
            break;
        case 25:
        case 29:
            kind = kDelay;
            break;
        case 74:
        case 75:
            kind = kMidi;
            break;
        case 228:
            kind = kKeyOffDecay;
            break;
        default:
            break;
        }
    }
    if (kind == kNone) return false;
    if (!text) return true;

    int32 n = 0;
    double f = 0.0;
    double result = 0.0;
    switch (kind) {
    case kPercent:
    case kBipolar:
    case kOctave:
    case kCoarse:
    case kGroup:
    case kVoices:
    case kMidi: {
        if (!readInt(text, n)) return false;
        static const int32 kRanges[][2] = {{0, 100}, {-100, 100}, {-5, 5}, {-11, 11}, {0, 15}, {1, 128}, {0, 127}};
        const int32 which = kind == kPercent   ? 0
                            : kind == kBipolar ? 1
                            : kind == kOctave  ? 2
                            : kind == kCoarse  ? 3
                            : kind == kGroup   ? 4
                            : kind == kVoices  ? 5
                                               : 6;
        // Groups are shown from 1.
        if (kind == kGroup) n = n > INT32_MIN ? n - 1 : n;
        result = rangeToNormalized(n, kRanges[which][0], kRanges[which][1]);
        break;
    }
    case kPan:
        if (!readPan(text, n)) return false;
        if (n == 0)
            result = 0.5;
        else if (n < 0)
            result = rangeToNormalized(n, -64, 0) * 0.5;
        else
            result = rangeToNormalized(n, 0, 64) * 0.5 + 0.5;
        break;
    case kNote:
        n = parseNoteName(text);
        if (n < 0) return false;
        result = rangeToNormalized(n, 0, 127);
        break;
    case kVolume:
        if (!readDecibels(text, f)) return false;
        result = limitUnit(0.5 * std::pow(10.0, f / 20.0));
        break;
    case kLevel:
        if (!readDecibels(text, f)) return false;
        result = std::pow(10.0, f / 60.0);
        break;
    case kTime:
        if (!readFloat(text, f)) return false;
        result = inverseTimeCurve(f / 10.0);
        break;
    case kGlide:
        if (!readFloat(text, f)) return false;
        result = limitUnit(f / 3.0);
        break;
    case kLfoFast:
    case kLfoSlow:
        if (!readFloat(text, f)) return false;
        result = limitUnit(f / (kind == kLfoFast ? 30.0 : 10.0));
        break;
    case kDelay:
        if (!readFloat(text, f)) return false;
        result = limitUnit((f + 3.0) / 6.0);
        break;
    case kModValue:
        if (!readFloat(text, f)) return false;
        result = (f + 100.0) / 200.0;
        break;
    case kKeyOffDecay:
        if (!readFloat(text, f)) return false;
        result = limitUnit(f * 0.1);
        break;
    case kNone:
        return false;
    }
    const float normalized = float(result);
    if (!std::isfinite(normalized)) return false;
    *value = normalized;
    return true;
}

// --- derived data

void VstSampleParameters::updateEffectiveGain() {
    double gain = volumeGain * double(dcaAmount);
    if (boost > 0.0f) gain *= double(boost) * 64.0 + 1.0;
    effectiveGain = float(gain);
}

bool VstSampleParameters::setFatness(float value) {
    if (value > 0.001f) {
        if (!shaperTable) {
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
            const float c = float(i) * (1.0f - value) / float(half);
            shaperTable[half + i] = value * curves.b[i] + c;
            shaperTable[half - 1 - i] = -(value * curves.a[i] + c);
        }
    }
    fatness = value;
    updatePlaybackFeatures();
    return true;
}

void VstSampleParameters::rebuildActiveRows() {
    activeRowCount = 0;
    usedModValueCount = 0;
    for (int32 row = 0; row < kRowCount; row++) {
        const uint8 source = rowSources[row];
        const uint8 amount = rowAmounts[row];
        const uint8 destination = rowDestinations[row];
        if (source == 0 || amount == 0 || destination == 0) continue;
        activeSources[activeRowCount] = source;
        activeAmounts[activeRowCount] = amount;
        activeDestinations[activeRowCount] = destination;
        activeRowCount++;
        if (isModValueSource(source)) usedModValues[usedModValueCount++] = uint8(source - kSourceAmount1);
        if (isModValueSource(amount)) usedModValues[usedModValueCount++] = uint8(amount - kSourceAmount1);
    }
    updatePlaybackFeatures();
}

float VstSampleParameters::getSourceValue(int32 row) const {
    if (row < 0 || row >= kRowCount || !isModValueSource(rowSources[row])) return 0.0f;
    return modValues[rowSources[row] - kSourceAmount1];
}

void VstSampleParameters::setSourceValue(int32 row, float value) {
    if (row < 0 || row >= kRowCount || !isModValueSource(rowSources[row]) || !std::isfinite(value)) return;
    modValues[rowSources[row] - kSourceAmount1] = value;
}

float VstSampleParameters::getAmountValue(int32 row) const {
    if (row < 0 || row >= kRowCount || !isModValueSource(rowAmounts[row])) return 0.0f;
    return modValues[rowAmounts[row] - kSourceAmount1];
}

void VstSampleParameters::setAmountValue(int32 row, float value) {
    if (row < 0 || row >= kRowCount || !isModValueSource(rowAmounts[row]) || !std::isfinite(value)) return;
    modValues[rowAmounts[row] - kSourceAmount1] = value;
}

// --- crossfade slots

XFadeEnvelope* VstSampleParameters::getCrossfadeEnvelope(int32 slot, bool create) {
    if (slot < 0 || slot >= kCrossfadeSlotCount) return nullptr;
    if (!crossfadeEnvelopes[slot] && create) {
        void* block = countedNew(sizeof(XFadeEnvelope));
        crossfadeEnvelopes[slot] = new (block) XFadeEnvelope(XFadeEnvelope::kMaxPoints);
    }
    return crossfadeEnvelopes[slot];
}

bool VstSampleParameters::enableCrossfadeTable(int32 slot, bool on) {
    if (slot < 0 || slot >= kCrossfadeSlotCount || !crossfadeEnvelopes[slot]) return false;
    if (!on) {
        if (crossfadeTables[slot]) freeNoThrow(crossfadeTables[slot]);
        crossfadeTables[slot] = nullptr;
        return true;
    }
    if (!crossfadeTables[slot]) {
        void* block = allocNoThrow(kCrossfadeTableSize * sizeof(uint16));
        if (!block) return false;
        std::memset(block, 0, kCrossfadeTableSize * sizeof(uint16));
        crossfadeTables[slot] = static_cast<uint16*>(block);
    }
    crossfadeEnvelopes[slot]->toTable16(crossfadeTables[slot]);
    return true;
}

const uint16* VstSampleParameters::getCrossfadeTable(int32 slot) const {
    return slot >= 0 && slot < kCrossfadeSlotCount ? crossfadeTables[slot] : nullptr;
}
