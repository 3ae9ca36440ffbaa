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
// The infinity sign of the plug-in's 8-bit character set.
const char kMinusInfinity[] = "-\xB0"
                              "dB";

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
    if (std::strncmp(start, kMinusInfinity, 2) == 0) {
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

void VstSampleParameters::getParameterName(uint32 index, char* text) const {
    if (!text) return;
    const int32 size = kNameTextSize;
    const int32 i = index < kParameterCount ? int32(index) : int32(kParameterCount);
    static const char* const kFirstNames[32] = {
        "Volume",         "Pan",          "DCA Amount",  "Velocity Amount", "Spread",      "Output",    "DCA Bypass",
        "Cutoff",         "Resonance",    "DCF Amount",  "DCF Velocity",    "Filter Type", "Filter dB", "DCF Bypass",
        "Fatness",        "Octave",       "Tune Coarse", "Tune Fine",       "Glide",       "Root Key",  "Voice Group",
        "Voices",         "No Transpose", "Raw Play",    "Lfo1 Frequency",  "Lfo1 Delay",  "Lfo1 Sync", "Lfo1 Waveform",
        "Lfo2 Frequency", "Lfo2 Delay",   "Lfo2 Sync",   "Lfo2 Waveform"};
    static const char* const kTriggerNames[] = {"Trig Bool A",         "Trig Bool B",          "+36db",
                                                "Key Off Decay",       "Voice Priority",       "Trig Bool C",
                                                "Release Amount",      "Release Mode",         "Ctrl in Release",
                                                "LFO Bypass",          "Mod Offs VelocityOff", "Mod Range VelocityOff",
                                                "Mod Func VelocityOff"};
    static const char* const kAliasNames[] = {"DCA Sustain", "DCA Release", "DCF Sustain", "DCF Release"};
    static const char* const kControllerShaperFormats[] = {"Mod Offs Ctrl%d", "Mod Range Ctrl%d", "Mod Func Ctrl%d"};
    if (i < 32)
        copyText(text, size, kFirstNames[i]);
    else if (i <= 43)
        formatText(text, size, "Mod Value%d", i - 31);
    else if (i <= 55)
        formatText(text, size, "Mod Value%d Lo (offset)", i - 43);
    else if (i <= 67)
        formatText(text, size, "Mod Value%d Hi (range)", i - 55);
    else if (i <= 71)
        formatText(text, size, "Controller %d", i - 67);
    else if (i == 72)
        copyText(text, size, "Env1 Bypass");
    else if (i == 73)
        copyText(text, size, "Env2 Bypass");
    else if (i == 74)
        copyText(text, size, "Velocity Low");
    else if (i == 75)
        copyText(text, size, "Velocity High");
    else if (i == 76)
        copyText(text, size, "Note Low");
    else if (i == 77)
        copyText(text, size, "Note High");
    else if (i <= 89)
        formatText(text, size, "Source%d", i - 77);
    else if (i <= 101)
        formatText(text, size, "Amount%d", i - 89);
    else if (i <= 113)
        formatText(text, size, "Destination%d", i - 101);
    else if (i <= 125)
        formatText(text, size, "Source Value%d", i - 113);
    else if (i <= 137)
        copyText(text, size, "not Used");
    else if (i == 138)
        copyText(text, size, "DCF Attack");
    else if (i == 139)
        copyText(text, size, "DCF Decay");
    else if (i <= 145)
        formatText(text, size, "Env%d Duration%d", 1, i - 137);
    else if (i <= 153)
        formatText(text, size, "Env%d Level%d", 1, i - 145);
    else if (i == 154)
        copyText(text, size, "DCA Attack");
    else if (i == 155)
        copyText(text, size, "DCA Decay");
    else if (i <= 161)
        formatText(text, size, "Env%d Duration%d", 2, i - 153);
    else if (i <= 169)
        formatText(text, size, "Env%d Level%d", 2, i - 161);
    else if (i <= 193)
        copyText(text, size, kShaperNames[i - 170]);
    else if (i <= 201)
        formatText(text, size, "Env1 Curve%d", i - 193);
    else if (i <= 209)
        formatText(text, size, "Env2 Curve%d", i - 201);
    else if (i == 210)
        copyText(text, size, "not Used");
    else if (i == 211)
        copyText(text, size, "Filter Vendor");
    else if (i <= 214)
        formatText(text, size, "Trig Lo %d", i - 211);
    else if (i <= 217)
        formatText(text, size, "Trig Hi %d", i - 214);
    else if (i <= 220)
        formatText(text, size, "Trig Cont%d", i - 217);
    else if (i <= 224)
        formatText(text, size, "Trig Cond%d", i - 220);
    else if (i <= 237)
        copyText(text, size, kTriggerNames[i - 225]);
    else if (i == 238)
        copyText(text, size, "not Used");
    else if (i <= 242)
        copyText(text, size, kAliasNames[i - 239]);
    else if (i <= 254)
        formatText(text, size, kControllerShaperFormats[(i - 243) % 3], (i - 243) / 3 + 1);
    else if (i == 255)
        copyText(text, size, "Trig Logic");
    else if (i == 256)
        copyText(text, size, "Mute");
    else
        copyText(text, size, "not Used");
}

void VstSampleParameters::getParameterLabel(uint32 index, char* text) const {
    if (!text) return;
    static const char* const kFirstLabels[32] = {
        "Amount", "Pan",   "Amount", "Amount", "Amount", "Output", "State", "Amount", "Amount", "Amount", "Amount",
        "Type",   "Range", "State",  "Amount", "Octave", "Semi",   "Cents", "Amount", "Midi",   "Group",  "Voices",
        "State",  "State", "Hertz",  "Amount", "State",  "Index",  "Hertz", "Amount", "State",  "Index"};
    const int32 i = index < kParameterCount ? int32(index) : int32(kParameterCount);
    const char* label = "";
    if (i < 32)
        label = kFirstLabels[i];
    else if (i <= 43)
        label = "Amount";
    else if (i <= 55)
        label = "Range Lo";
    else if (i <= 67)
        label = "Range Hi";
    else if (i <= 71)
        label = "Midi";
    else if (i <= 73)
        label = "State";
    else if (i <= 77)
        label = "Midi";
    else if (i <= 89)
        label = "Source";
    else if (i <= 101)
        label = "Amount";
    else if (i <= 113)
        label = "Destination";
    else if (i <= 125)
        label = "Source Value";
    else if (i <= 137)
        label = "";
    else if (i <= 145)
        label = "Seconds";
    else if (i <= 153)
        label = "Level";
    else if (i <= 161)
        label = "Seconds";
    else if (i <= 169)
        label = "Level";
    else if (i <= 209)
        label = "Amount";
    else if (i <= 211)
        label = "";
    else if (i <= 214)
        label = "TrigCont Lo";
    else if (i <= 217)
        label = "TrigCont Hi";
    else if (i <= 220)
        label = "TrigCont Type";
    else if (i <= 224)
        label = "TrigCondition";
    else if (i == 225 || i == 226 || i == 230)
        label = "Bool";
    else if (i == 227)
        label = " db";
    else if (i == 228)
        label = " sec ";
    else if (i == 229 || i == 231)
        label = "Amount";
    else if (i == 233)
        label = "State";
    else if (i >= 235 && i <= 237)
        label = "Amount";
    else if (i >= 243 && i <= 254)
        label = "Amount";
    copyText(text, kNameTextSize, label);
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
    if (index >= 170 && index <= 193) {
        slot = kTableShaperSlots[(index - 170) / 3];
        part = int32(index - 170) % 3;
        controller = false;
        return true;
    }
    if (index >= 235 && index <= 237) {
        slot = kShaperVelocityOff;
        part = int32(index - 235);
        controller = false;
        return true;
    }
    if (index >= 243 && index <= 254) {
        slot = int32(index - 243) / 3;
        part = int32(index - 243) % 3;
        controller = true;
        return true;
    }
    return false;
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
    const bool curve = index >= 194;
    const uint32 local = curve ? index - 194 : index - 138;
    const bool dca = curve ? local >= 8 : local >= 16;
    const MultiPointEnvelope* envelope = getEnvelope(dca ? kEnvelopeDca : kEnvelopeDcf);
    const int32 point = int32(local % 8);
    if (!envelope || point >= envelope->getCount()) return 0.0f;
    const MpPoint& p = envelope->getPoint(point);
    if (curve) return float(p.bend);
    if ((local % 16) < 8) return inverseTimeCurve(p.duration);
    return float(std::cbrt(p.level));
}

void VstSampleParameters::setPointParameter(uint32 index, float value) {
    const bool curve = index >= 194;
    const uint32 local = curve ? index - 194 : index - 138;
    const bool dca = curve ? local >= 8 : local >= 16;
    MultiPointEnvelope* envelope = getEnvelope(dca ? kEnvelopeDca : kEnvelopeDcf);
    if (!envelope) return;
    const int32 point = int32(local % 8);
    if (curve) {
        if (point < envelope->getCount()) envelope->setCurve(point, value);
        return;
    }
    MpPoint* p = envelope->getPointStorage(point);
    if (!p) return;
    if ((local % 16) < 8)
        p->duration = timeCurve(value);
    else
        p->level = double(value) * double(value) * double(value);
    envelope->update();
}

// --- reading

float VstSampleParameters::getParameter(uint32 index) const {
    if (index >= 239 && index <= 242) index = resolveAlias(index);
    int32 slot = 0, part = 0;
    bool controller = false;
    if (findShaper(index, slot, controller, part)) {
        if (part == 0) return controller ? controllerShaperOffsets[slot] : shaperOffsets[slot];
        if (part == 1) return controller ? controllerShaperRanges[slot] : shaperRanges[slot];
        return rangeToNormalized(controller ? controllerShaperFunctions[slot] : shaperFunctions[slot], 0, 9);
    }
    if ((index >= 138 && index <= 169) || (index >= 194 && index <= 209)) return getPointParameter(index);
    if (index >= 32 && index <= 43) return modValues[index - 32];
    if (index >= 44 && index <= 55) return modLows[index - 44];
    if (index >= 56 && index <= 67) return modHighs[index - 56];
    if (index >= 68 && index <= 71) return rangeToNormalized(controllers[index - 68], 0, 127);
    if (index >= 78 && index <= 89) return rangeToNormalized(rowSources[index - 78], 0, kMaxSource);
    if (index >= 90 && index <= 101) return rangeToNormalized(rowAmounts[index - 90], 0, kMaxSource);
    if (index >= 102 && index <= 113) return rangeToNormalized(rowDestinations[index - 102], 0, kMaxDestination);
    if (index >= 114 && index <= 125) return getSourceValue(int32(index - 114));
    if (index >= 126 && index <= 137) return getAmountValue(int32(index - 126));
    if (index >= 212 && index <= 214) return triggerLows[index - 212];
    if (index >= 215 && index <= 217) return triggerHighs[index - 215];
    if (index >= 218 && index <= 220) return rangeToNormalized(triggerControllers[index - 218], 0, 123);
    if (index >= 221 && index <= 224) return rangeToNormalized(triggerConditions[index - 221], 0, 7);
    switch (index) {
    case 0:
        return float(volumeGain / 2.0);
    case 1:
        return float(pan);
    case 2:
        return dcaAmount;
    case 3:
        return velocityAmount;
    case 4:
        return spread;
    case 5: {
        const int32 channels = getOutputChannelCount();
        if (channels < 0) return rangeToNormalized(output, 0, 17);
        return rangeToNormalized(output + 10, 0, channels + 9);
    }
    case 6:
        return (flags & kFlagDcaBypass) ? 1.0f : 0.0f;
    case 7:
        return cutoff;
    case 8:
        return resonance;
    case 9:
        return dcfAmount;
    case 10:
        return dcfVelocity;
    case 11:
        return rangeToNormalized(filterType, 0, 3);
    case 12:
        return filterSlope >= 0.5f ? 1.0f : 0.0f;
    case 13:
        return (flags & kFlagDcfBypass) ? 1.0f : 0.0f;
    case 14:
        return fatness;
    case 15:
        return rangeToNormalized(octave, 0, 10);
    case 16:
        return rangeToNormalized(tuneCoarse, -11, 11);
    case 17:
        return tuneFine;
    case 18:
        return glide;
    case 19:
        return rangeToNormalized(rootKey, 0, 127);
    case 20:
        return rangeToNormalized(voiceGroup, 0, 15);
    case 21: {
        const VsVoiceGroup* group = getVoiceGroup();
        return rangeToNormalized(group ? group->getPolyphony() : 0, 1, 128);
    }
    case 22:
        return (flags & kFlagNoTranspose) ? 1.0f : 0.0f;
    case 23:
        return (flags & kFlagRawPlay) ? 1.0f : 0.0f;
    case 24:
        return lfo1Frequency;
    case 25:
        return lfo1Delay;
    case 26:
        return lfo1Sync != 0.0f ? 1.0f : 0.0f;
    case 27:
        return rangeToNormalized(lfo1Waveform, 0, 9);
    case 28:
        return lfo2Frequency;
    case 29:
        return lfo2Delay;
    case 30:
        return lfo2Sync != 0.0f ? 1.0f : 0.0f;
    case 31:
        return rangeToNormalized(lfo2Waveform, 0, 9);
    case 72:
        return (flags & kFlagEnv1Bypass) ? 1.0f : 0.0f;
    case 73:
        return (flags & kFlagEnv2Bypass) ? 1.0f : 0.0f;
    case 74:
        return rangeToNormalized(velocityLow, 0, 127);
    case 75:
        return rangeToNormalized(velocityHigh, 0, 127);
    case 76:
        return rangeToNormalized(keyLow, 0, 127);
    case 77:
        return rangeToNormalized(keyHigh, 0, 127);
    case 211:
        return rangeToNormalized(filterVendor, 0, 2);
    case 225:
        return rangeToNormalized(triggerBooleans[0], 0, 2);
    case 226:
        return rangeToNormalized(triggerBooleans[1], 0, 2);
    case 227:
        return boost;
    case 228:
        return keyOffDecay;
    case 229:
        return voicePriority;
    case 230:
        return rangeToNormalized(triggerBooleans[2], 0, 2);
    case 231:
        return releaseAmount;
    case 232:
        return rangeToNormalized(releaseMode, 0, 5);
    case 233:
        return (flags & kFlagCtrlInRelease) ? 1.0f : 0.0f;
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
    if (index >= 239 && index <= 242) index = resolveAlias(index);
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
    if ((index >= 138 && index <= 169) || (index >= 194 && index <= 209)) {
        setPointParameter(index, x);
        return;
    }
    if (index >= 32 && index <= 43) {
        modValues[index - 32] = x;
        return;
    }
    if (index >= 44 && index <= 55) {
        modLows[index - 44] = x;
        return;
    }
    if (index >= 56 && index <= 67) {
        modHighs[index - 56] = x;
        return;
    }
    if (index >= 68 && index <= 71) {
        controllers[index - 68] = uint8(normalizedToRange(x, 0, 127));
        return;
    }
    if (index >= 78 && index <= 113) {
        const uint32 row = (index - 78) % 12;
        if (index <= 89)
            rowSources[row] = uint8(normalizedToRange(x, 0, kMaxSource));
        else if (index <= 101)
            rowAmounts[row] = uint8(normalizedToRange(x, 0, kMaxSource));
        else
            rowDestinations[row] = uint8(normalizedToRange(x, 0, kMaxDestination));
        rebuildActiveRows();
        return;
    }
    if (index >= 114 && index <= 125) {
        setSourceValue(int32(index - 114), x);
        return;
    }
    if (index >= 126 && index <= 137) {
        setAmountValue(int32(index - 126), x);
        return;
    }
    if (index >= 212 && index <= 214) {
        triggerLows[index - 212] = std::min(x, triggerHighs[index - 212]);
        return;
    }
    if (index >= 215 && index <= 217) {
        triggerHighs[index - 215] = std::max(x, triggerLows[index - 215]);
        return;
    }
    if (index >= 218 && index <= 220) {
        triggerControllers[index - 218] = uint8(normalizedToRange(x, 0, 123));
        return;
    }
    if (index >= 221 && index <= 224) {
        triggerConditions[index - 221] = uint8(normalizedToRange(x, 0, 7));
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
    case 2:
        dcaAmount = x;
        updateEffectiveGain();
        break;
    case 3:
        velocityAmount = x;
        break;
    case 4:
        spread = x;
        break;
    case 5: {
        const int32 channels = getOutputChannelCount();
        output = channels < 0 ? 0 : normalizedToRange(x, 0, channels + 9) - 10;
        break;
    }
    case 6:
        setFlag(kFlagDcaBypass, on);
        updatePlaybackFeatures();
        break;
    case 7:
        cutoff = x;
        break;
    case 8:
        resonance = x;
        break;
    case 9: {
        auto inBand = [](float v) { return v >= 0.495f && v <= 0.505f; };
        const bool changedSide = inBand(dcfAmount) != inBand(x);
        dcfAmount = x;
        if (changedSide) updatePlaybackFeatures();
        break;
    }
    case 10:
        dcfVelocity = x;
        break;
    case 11:
        filterType = normalizedToRange(x, 0, 3);
        break;
    case 12:
        filterSlope = x;
        updatePlaybackFeatures();
        break;
    case 13:
        setFlag(kFlagDcfBypass, on);
        updatePlaybackFeatures();
        break;
    case 14:
        setFatness(x);
        break;
    case 15:
        octave = normalizedToRange(x, 0, 10);
        break;
    case 16:
        tuneCoarse = normalizedToRange(x, -11, 11);
        break;
    case 17:
        tuneFine = x;
        break;
    case 18:
        glide = x < 1e-7f ? 0.0f : x;
        updatePlaybackFeatures();
        break;
    case 19:
        rootKey = normalizedToRange(x, 0, 127);
        break;
    case 20:
        voiceGroup = normalizedToRange(x, 0, 15);
        break;
    case 21:
        if (VsVoiceGroup* group = getVoiceGroup()) group->setPolyphony(normalizedToRange(x, 1, 128));
        break;
    case 22:
        setFlag(kFlagNoTranspose, on);
        break;
    case 23:
        setFlag(kFlagRawPlay, on);
        updatePlaybackFeatures();
        break;
    case 24:
        lfo1Frequency = x;
        break;
    case 25:
        lfo1Delay = x;
        break;
    case 26:
        lfo1Sync = x;
        break;
    case 27:
        lfo1Waveform = normalizedToRange(x, 0, 9);
        break;
    case 28:
        lfo2Frequency = x;
        break;
    case 29:
        lfo2Delay = x;
        break;
    case 30:
        lfo2Sync = x;
        break;
    case 31:
        lfo2Waveform = normalizedToRange(x, 0, 9);
        break;
    case 72:
        setFlag(kFlagEnv1Bypass, on);
        updatePlaybackFeatures();
        break;
    case 73:
        setFlag(kFlagEnv2Bypass, on);
        updatePlaybackFeatures();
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
    case 211:
        filterVendor = normalizedToRange(x, 0, 2);
        updatePlaybackFeatures();
        break;
    case 225:
        triggerBooleans[0] = uint8(normalizedToRange(x, 0, 2));
        break;
    case 226:
        triggerBooleans[1] = uint8(normalizedToRange(x, 0, 2));
        break;
    case 227:
        boost = x;
        updateEffectiveGain();
        break;
    case 228:
        keyOffDecay = x;
        break;
    case 229:
        voicePriority = x;
        break;
    case 230:
        triggerBooleans[2] = uint8(normalizedToRange(x, 0, 2));
        break;
    case 231:
        releaseAmount = x;
        break;
    case 232:
        releaseMode = normalizedToRange(x, 0, 5);
        break;
    case 233:
        setFlag(kFlagCtrlInRelease, on);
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
    if (index >= 239 && index <= 242) {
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
    if ((index >= 138 && index <= 169) || (index >= 194 && index <= 209)) {
        const bool curve = index >= 194;
        const uint32 local = curve ? index - 194 : index - 138;
        const bool dca = curve ? local >= 8 : local >= 16;
        const MultiPointEnvelope* envelope = getEnvelope(dca ? kEnvelopeDca : kEnvelopeDcf);
        const int32 point = int32(local % 8);
        MpPoint p;
        if (envelope && point < envelope->getCount()) p = envelope->getPoint(point);
        if (curve)
            formatText(text, size, "%1.2f", p.bend);
        else if ((local % 16) < 8)
            formatText(text, size, given >= 239 ? "%.2fs" : "%2.2fs", 10.0 * p.duration);
        else if (given < 239)
            formatText(text, size, "%1.3f", p.level);
        else if (x >= 1e-7f)
            formatText(text, size, "%.1fdB", 20.0 * std::log10(p.level));
        else
            formatMinusInfinity(text);
        return;
    }
    if ((index >= 32 && index <= 43)) {
        formatText(text, size, "%.1f", 200.0 * double(x) - 100.0);
        return;
    }
    if (index >= 44 && index <= 67) return amount(x);
    if (index >= 68 && index <= 71) return number(controllers[index - 68]);
    if (index >= 78 && index <= 89) return number(rowSources[index - 78] + 1);
    if (index >= 90 && index <= 101) return number(rowAmounts[index - 90] + 1);
    if (index >= 102 && index <= 113) return number(rowDestinations[index - 102] + 1);
    if (index >= 114 && index <= 125) return formatModAmount(text, normalizedToRange(x, 0, 10000) / 100.0);
    if (index >= 126 && index <= 137) {
        if (rowDestinations[index - 126] == kDestinationPitch)
            formatText(text, size, "%2.1f", (double(x) - 0.5) * 24.0);
        else
            formatModAmount(text, normalizedToRange(x, -10000, 10000) / 100.0);
        return;
    }
    if (index >= 212 && index <= 217) return number(normalizedToRange(x, 0, 127));
    if (index >= 218 && index <= 220) return number(triggerControllers[index - 218]);
    if (index >= 221 && index <= 224) return number(triggerConditions[index - 221]);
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
    if (index >= 32 && index <= 43)
        kind = kModValue;
    else if (index >= 44 && index <= 67)
        kind = kPercent;
    else if ((index >= 138 && index <= 145) || (index >= 154 && index <= 161) || index == 240 || index == 242)
        kind = kTime;
    else if ((index >= 146 && index <= 153) || (index >= 162 && index <= 169) || index == 239 || index == 241)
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
    if (row < 0 || row >= kRowCount || !isModValueSource(rowSources[row])) return;
    modValues[rowSources[row] - kSourceAmount1] = value;
}

float VstSampleParameters::getAmountValue(int32 row) const {
    if (row < 0 || row >= kRowCount || !isModValueSource(rowAmounts[row])) return 0.0f;
    return modValues[rowAmounts[row] - kSourceAmount1];
}

void VstSampleParameters::setAmountValue(int32 row, float value) {
    if (row < 0 || row >= kRowCount || !isModValueSource(rowAmounts[row])) return;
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
