/*
 * Checks the numbered parameter table of a sample zone from the outside: names and labels,
 * normalized reads and writes, display texts, and the parsing of typed texts back to values. Most
 * tests build a fresh TestZone, write through setParameter and then compare the public fields, the
 * two envelopes or the voice group with the expected state. Three tables drive the broad sweeps:
 * names, defaults and conversions, indexed or ranged by parameter number, so a new or moved
 * parameter has to be entered in each of them. The later tests cover single rules such as range
 * ends, modulation rows, owned tables, locale and allocation.
 */
#include "tests/support/CountingAllocator.h"
#include "sampler/model/VstSampleParameters.h"

#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/dsp/VsVoiceGroup.h"
#include "sampler/dsp/VsVoiceGroupPool.h"
#include "sampler/editor/XFadeEnvelope.h"
#include "sampler/plugin/VstPlugServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

using countingallocator::allocationCount;
using countingallocator::countAllocations;

namespace {

// A zone stand-in: owns the two envelopes and the switches, has a voice group and an output
// configuration, and counts the feature recomputes.
class TestZone : public VstSampleParameters {
public:
    // The group takes the pool's address and 8 voices, which is why parameter 21 starts at "8" and
    // reads 7/127, that is (8 - 1) / (128 - 1).
    explicit TestZone(int pointCount = 4) : group(&pool, 8) {
        for (MultiPointEnvelope* envelope : {&dcf, &dca}) {
            // Points are added until the envelope holds pointCount, so an envelope that already
            // has that many is left as it is. The loop ends only because an insert raises the
            // count.
            while (envelope->getCount() < pointCount)
                envelope->insertPoint(-1);
            envelope->update();
        }
    }

    // A value of which that names neither envelope gives nullptr. The method is const but hands
    // out writable envelopes, so both members have to be mutable.
    MultiPointEnvelope* getEnvelope(int32 which) const override {
        return which == kEnvelopeDcf ? &dcf : (which == kEnvelopeDca ? &dca : nullptr);
    }
    // Clearing hasGroup hides the group without destroying it, so a test can still look at its
    // polyphony and prove that nothing was written.
    VsVoiceGroup* getVoiceGroup() const override { return hasGroup ? &group : nullptr; }
    int32 getOutputChannelCount() const override { return outputChannels; }
    bool isMuted() const override { return muted; }
    void setMuted(bool on) override { muted = on; }
    bool isLfoBypass() const override { return lfoBypass; }
    void setLfoBypass(bool on) override { lfoBypass = on; }
    // Just counts, so a test can tell whether a write asked for a recompute and how many times it
    // did.
    void updatePlaybackFeatures() override { featureUpdates++; }

    // The buffer is filled with 'x' and has no terminator of its own. An empty text therefore
    // comes out as "" only if getParameterDisplay wrote the terminating zero itself, also for
    // undefined indices.
    std::string display(uint32 index) const {
        char text[kDisplayTextSize];
        std::memset(text, 'x', sizeof text);
        getParameterDisplay(index, text);
        return text;
    }

    mutable MultiPointEnvelope dcf;
    mutable MultiPointEnvelope dca;
    // Must stay declared before group: members are constructed in declaration order and destroyed
    // in reverse, so the pool is there before the group takes its address and outlives it.
    VsVoiceGroupPool pool;
    mutable VsVoiceGroup group;
    bool hasGroup = true;
    // With 8 channels the output offsets run from -10 to 7, a span of 17, so the default output 0
    // reads as 10/17.
    int32 outputChannels = 8;
    bool muted = false;
    bool lfoBypass = false;
    int featureUpdates = 0;
};

struct NameAndLabel {
    const char* name;
    const char* label;
};

// The position in this array is the parameter index; the numbers at the row ends are there for the
// reader alone. Too many rows do not compile, while missing rows leave null pointers at the end,
// which the string comparison then reports.
const NameAndLabel kNames[VstSampleParameters::kParameterCount] = {
    {"Volume", "Amount"},                    // 0
    {"Pan", "Pan"},                          // 1
    {"DCA Amount", "Amount"},                // 2
    {"Velocity Amount", "Amount"},           // 3
    {"Spread", "Amount"},                    // 4
    {"Output", "Output"},                    // 5
    {"DCA Bypass", "State"},                 // 6
    {"Cutoff", "Amount"},                    // 7
    {"Resonance", "Amount"},                 // 8
    {"DCF Amount", "Amount"},                // 9
    {"DCF Velocity", "Amount"},              // 10
    {"Filter Type", "Type"},                 // 11
    {"Filter dB", "Range"},                  // 12
    {"DCF Bypass", "State"},                 // 13
    {"Fatness", "Amount"},                   // 14
    {"Octave", "Octave"},                    // 15
    {"Tune Coarse", "Semi"},                 // 16
    {"Tune Fine", "Cents"},                  // 17
    {"Glide", "Amount"},                     // 18
    {"Root Key", "Midi"},                    // 19
    {"Voice Group", "Group"},                // 20
    {"Voices", "Voices"},                    // 21
    {"No Transpose", "State"},               // 22
    {"Raw Play", "State"},                   // 23
    {"Lfo1 Frequency", "Hertz"},             // 24
    {"Lfo1 Delay", "Amount"},                // 25
    {"Lfo1 Sync", "State"},                  // 26
    {"Lfo1 Waveform", "Index"},              // 27
    {"Lfo2 Frequency", "Hertz"},             // 28
    {"Lfo2 Delay", "Amount"},                // 29
    {"Lfo2 Sync", "State"},                  // 30
    {"Lfo2 Waveform", "Index"},              // 31
    {"Mod Value1", "Amount"},                // 32
    {"Mod Value2", "Amount"},                // 33
    {"Mod Value3", "Amount"},                // 34
    {"Mod Value4", "Amount"},                // 35
    {"Mod Value5", "Amount"},                // 36
    {"Mod Value6", "Amount"},                // 37
    {"Mod Value7", "Amount"},                // 38
    {"Mod Value8", "Amount"},                // 39
    {"Mod Value9", "Amount"},                // 40
    {"Mod Value10", "Amount"},               // 41
    {"Mod Value11", "Amount"},               // 42
    {"Mod Value12", "Amount"},               // 43
    {"Mod Value1 Lo (offset)", "Range Lo"},  // 44
    {"Mod Value2 Lo (offset)", "Range Lo"},  // 45
    {"Mod Value3 Lo (offset)", "Range Lo"},  // 46
    {"Mod Value4 Lo (offset)", "Range Lo"},  // 47
    {"Mod Value5 Lo (offset)", "Range Lo"},  // 48
    {"Mod Value6 Lo (offset)", "Range Lo"},  // 49
    {"Mod Value7 Lo (offset)", "Range Lo"},  // 50
    {"Mod Value8 Lo (offset)", "Range Lo"},  // 51
    {"Mod Value9 Lo (offset)", "Range Lo"},  // 52
    {"Mod Value10 Lo (offset)", "Range Lo"}, // 53
    {"Mod Value11 Lo (offset)", "Range Lo"}, // 54
    {"Mod Value12 Lo (offset)", "Range Lo"}, // 55
    {"Mod Value1 Hi (range)", "Range Hi"},   // 56
    {"Mod Value2 Hi (range)", "Range Hi"},   // 57
    {"Mod Value3 Hi (range)", "Range Hi"},   // 58
    {"Mod Value4 Hi (range)", "Range Hi"},   // 59
    {"Mod Value5 Hi (range)", "Range Hi"},   // 60
    {"Mod Value6 Hi (range)", "Range Hi"},   // 61
    {"Mod Value7 Hi (range)", "Range Hi"},   // 62
    {"Mod Value8 Hi (range)", "Range Hi"},   // 63
    {"Mod Value9 Hi (range)", "Range Hi"},   // 64
    {"Mod Value10 Hi (range)", "Range Hi"},  // 65
    {"Mod Value11 Hi (range)", "Range Hi"},  // 66
    {"Mod Value12 Hi (range)", "Range Hi"},  // 67
    {"Controller 1", "Midi"},                // 68
    {"Controller 2", "Midi"},                // 69
    {"Controller 3", "Midi"},                // 70
    {"Controller 4", "Midi"},                // 71
    {"Env1 Bypass", "State"},                // 72
    {"Env2 Bypass", "State"},                // 73
    {"Velocity Low", "Midi"},                // 74
    {"Velocity High", "Midi"},               // 75
    {"Note Low", "Midi"},                    // 76
    {"Note High", "Midi"},                   // 77
    {"Source1", "Source"},                   // 78
    {"Source2", "Source"},                   // 79
    {"Source3", "Source"},                   // 80
    {"Source4", "Source"},                   // 81
    {"Source5", "Source"},                   // 82
    {"Source6", "Source"},                   // 83
    {"Source7", "Source"},                   // 84
    {"Source8", "Source"},                   // 85
    {"Source9", "Source"},                   // 86
    {"Source10", "Source"},                  // 87
    {"Source11", "Source"},                  // 88
    {"Source12", "Source"},                  // 89
    {"Amount1", "Amount"},                   // 90
    {"Amount2", "Amount"},                   // 91
    {"Amount3", "Amount"},                   // 92
    {"Amount4", "Amount"},                   // 93
    {"Amount5", "Amount"},                   // 94
    {"Amount6", "Amount"},                   // 95
    {"Amount7", "Amount"},                   // 96
    {"Amount8", "Amount"},                   // 97
    {"Amount9", "Amount"},                   // 98
    {"Amount10", "Amount"},                  // 99
    {"Amount11", "Amount"},                  // 100
    {"Amount12", "Amount"},                  // 101
    {"Destination1", "Destination"},         // 102
    {"Destination2", "Destination"},         // 103
    {"Destination3", "Destination"},         // 104
    {"Destination4", "Destination"},         // 105
    {"Destination5", "Destination"},         // 106
    {"Destination6", "Destination"},         // 107
    {"Destination7", "Destination"},         // 108
    {"Destination8", "Destination"},         // 109
    {"Destination9", "Destination"},         // 110
    {"Destination10", "Destination"},        // 111
    {"Destination11", "Destination"},        // 112
    {"Destination12", "Destination"},        // 113
    {"Source Value1", "Source Value"},       // 114
    {"Source Value2", "Source Value"},       // 115
    {"Source Value3", "Source Value"},       // 116
    {"Source Value4", "Source Value"},       // 117
    {"Source Value5", "Source Value"},       // 118
    {"Source Value6", "Source Value"},       // 119
    {"Source Value7", "Source Value"},       // 120
    {"Source Value8", "Source Value"},       // 121
    {"Source Value9", "Source Value"},       // 122
    {"Source Value10", "Source Value"},      // 123
    {"Source Value11", "Source Value"},      // 124
    {"Source Value12", "Source Value"},      // 125
    {"not Used", ""},                        // 126
    {"not Used", ""},                        // 127
    {"not Used", ""},                        // 128
    {"not Used", ""},                        // 129
    {"not Used", ""},                        // 130
    {"not Used", ""},                        // 131
    {"not Used", ""},                        // 132
    {"not Used", ""},                        // 133
    {"not Used", ""},                        // 134
    {"not Used", ""},                        // 135
    {"not Used", ""},                        // 136
    {"not Used", ""},                        // 137
    {"DCF Attack", "Seconds"},               // 138
    {"DCF Decay", "Seconds"},                // 139
    {"Env1 Duration3", "Seconds"},           // 140
    {"Env1 Duration4", "Seconds"},           // 141
    {"Env1 Duration5", "Seconds"},           // 142
    {"Env1 Duration6", "Seconds"},           // 143
    {"Env1 Duration7", "Seconds"},           // 144
    {"Env1 Duration8", "Seconds"},           // 145
    {"Env1 Level1", "Level"},                // 146
    {"Env1 Level2", "Level"},                // 147
    {"Env1 Level3", "Level"},                // 148
    {"Env1 Level4", "Level"},                // 149
    {"Env1 Level5", "Level"},                // 150
    {"Env1 Level6", "Level"},                // 151
    {"Env1 Level7", "Level"},                // 152
    {"Env1 Level8", "Level"},                // 153
    {"DCA Attack", "Seconds"},               // 154
    {"DCA Decay", "Seconds"},                // 155
    {"Env2 Duration3", "Seconds"},           // 156
    {"Env2 Duration4", "Seconds"},           // 157
    {"Env2 Duration5", "Seconds"},           // 158
    {"Env2 Duration6", "Seconds"},           // 159
    {"Env2 Duration7", "Seconds"},           // 160
    {"Env2 Duration8", "Seconds"},           // 161
    {"Env2 Level1", "Level"},                // 162
    {"Env2 Level2", "Level"},                // 163
    {"Env2 Level3", "Level"},                // 164
    {"Env2 Level4", "Level"},                // 165
    {"Env2 Level5", "Level"},                // 166
    {"Env2 Level6", "Level"},                // 167
    {"Env2 Level7", "Level"},                // 168
    {"Env2 Level8", "Level"},                // 169
    {"Mod Offs Note", "Amount"},             // 170
    {"Mod Range Note", "Amount"},            // 171
    {"Mod Func Note", "Amount"},             // 172
    {"Mod Offs Note2", "Amount"},            // 173
    {"Mod Range Note2", "Amount"},           // 174
    {"Mod Func Note2", "Amount"},            // 175
    {"Mod Offs Velo", "Amount"},             // 176
    {"Mod Range Velo", "Amount"},            // 177
    {"Mod Func Velo", "Amount"},             // 178
    {"Mod Offs Velo2", "Amount"},            // 179
    {"Mod Range Velo2", "Amount"},           // 180
    {"Mod Func Velo2", "Amount"},            // 181
    {"Mod Offs Pitch", "Amount"},            // 182
    {"Mod Range Pitch", "Amount"},           // 183
    {"Mod Func Pitch", "Amount"},            // 184
    {"Mod Offs Pitch2", "Amount"},           // 185
    {"Mod Range Pitch2", "Amount"},          // 186
    {"Mod Func Pitch2", "Amount"},           // 187
    {"Mod Offs Mod", "Amount"},              // 188
    {"Mod Range Mod", "Amount"},             // 189
    {"Mod Func Mod", "Amount"},              // 190
    {"Mod Offs Mod2", "Amount"},             // 191
    {"Mod Range Mod2", "Amount"},            // 192
    {"Mod Func Mod2", "Amount"},             // 193
    {"Env1 Curve1", "Amount"},               // 194
    {"Env1 Curve2", "Amount"},               // 195
    {"Env1 Curve3", "Amount"},               // 196
    {"Env1 Curve4", "Amount"},               // 197
    {"Env1 Curve5", "Amount"},               // 198
    {"Env1 Curve6", "Amount"},               // 199
    {"Env1 Curve7", "Amount"},               // 200
    {"Env1 Curve8", "Amount"},               // 201
    {"Env2 Curve1", "Amount"},               // 202
    {"Env2 Curve2", "Amount"},               // 203
    {"Env2 Curve3", "Amount"},               // 204
    {"Env2 Curve4", "Amount"},               // 205
    {"Env2 Curve5", "Amount"},               // 206
    {"Env2 Curve6", "Amount"},               // 207
    {"Env2 Curve7", "Amount"},               // 208
    {"Env2 Curve8", "Amount"},               // 209
    {"not Used", ""},                        // 210
    {"Filter Vendor", ""},                   // 211
    {"Trig Lo 1", "TrigCont Lo"},            // 212
    {"Trig Lo 2", "TrigCont Lo"},            // 213
    {"Trig Lo 3", "TrigCont Lo"},            // 214
    {"Trig Hi 1", "TrigCont Hi"},            // 215
    {"Trig Hi 2", "TrigCont Hi"},            // 216
    {"Trig Hi 3", "TrigCont Hi"},            // 217
    {"Trig Cont1", "TrigCont Type"},         // 218
    {"Trig Cont2", "TrigCont Type"},         // 219
    {"Trig Cont3", "TrigCont Type"},         // 220
    {"Trig Cond1", "TrigCondition"},         // 221
    {"Trig Cond2", "TrigCondition"},         // 222
    {"Trig Cond3", "TrigCondition"},         // 223
    {"Trig Cond4", "TrigCondition"},         // 224
    {"Trig Bool A", "Bool"},                 // 225
    {"Trig Bool B", "Bool"},                 // 226
    {"+36db", " db"},                        // 227
    {"Key Off Decay", " sec "},              // 228
    {"Voice Priority", "Amount"},            // 229
    {"Trig Bool C", "Bool"},                 // 230
    {"Release Amount", "Amount"},            // 231
    {"Release Mode", ""},                    // 232
    {"Ctrl in Release", "State"},            // 233
    {"LFO Bypass", ""},                      // 234
    {"Mod Offs VelocityOff", "Amount"},      // 235
    {"Mod Range VelocityOff", "Amount"},     // 236
    {"Mod Func VelocityOff", "Amount"},      // 237
    {"not Used", ""},                        // 238
    {"DCA Sustain", ""},                     // 239
    {"DCA Release", ""},                     // 240
    {"DCF Sustain", ""},                     // 241
    {"DCF Release", ""},                     // 242
    {"Mod Offs Ctrl1", "Amount"},            // 243
    {"Mod Range Ctrl1", "Amount"},           // 244
    {"Mod Func Ctrl1", "Amount"},            // 245
    {"Mod Offs Ctrl2", "Amount"},            // 246
    {"Mod Range Ctrl2", "Amount"},           // 247
    {"Mod Func Ctrl2", "Amount"},            // 248
    {"Mod Offs Ctrl3", "Amount"},            // 249
    {"Mod Range Ctrl3", "Amount"},           // 250
    {"Mod Func Ctrl3", "Amount"},            // 251
    {"Mod Offs Ctrl4", "Amount"},            // 252
    {"Mod Range Ctrl4", "Amount"},           // 253
    {"Mod Func Ctrl4", "Amount"},            // 254
    {"Trig Logic", ""},                      // 255
    {"Mute", ""},                            // 256
};

} // namespace

TEST(VstSampleParametersTest, EveryIndexHasItsNameAndLabel) {
    TestZone zone;
    // The plain base class, without the overrides for envelopes, voice group and switches.
    VstSampleParameters bare;
    for (uint32 index = 0; index < VstSampleParameters::kParameterCount; index++) {
        char name[VstSampleParameters::kNameTextSize];
        char label[VstSampleParameters::kNameTextSize];
        zone.getParameterName(index, name);
        zone.getParameterLabel(index, label);
        EXPECT_STREQ(name, kNames[index].name) << index;
        EXPECT_STREQ(label, kNames[index].label) << index;
        // Names do not depend on the zone.
        bare.getParameterName(index, name);
        EXPECT_STREQ(name, kNames[index].name) << index;
    }
}

// Covers the two holes in the table, 210 and 238, the first index past its end, 257, and very
// large ones. 0x80000000 and 0xFFFFFFFF turn negative when taken as signed 32-bit values, so a
// bounds check done on a signed index would let them through.
TEST(VstSampleParametersTest, UndefinedIndicesAreInertEverywhere) {
    TestZone zone;
    // A snapshot of the whole table, taken before the writes, so that a stray write into some
    // other parameter shows up as well.
    std::vector<float> before;
    for (uint32 index = 0; index < VstSampleParameters::kParameterCount; index++)
        before.push_back(zone.getParameter(index));
    for (uint32 index : {210u, 238u, 257u, 300u, 0x80000000u, 0xFFFFFFFFu}) {
        char name[VstSampleParameters::kNameTextSize];
        // Starts as "x" so that the expected empty label has to be written and cannot be left over
        // from the buffer.
        char label[VstSampleParameters::kNameTextSize] = "x";
        zone.getParameterName(index, name);
        zone.getParameterLabel(index, label);
        EXPECT_STREQ(name, "not Used") << index;
        EXPECT_STREQ(label, "") << index;
        EXPECT_EQ(zone.getParameter(index), 0.0f) << index;
        EXPECT_EQ(zone.display(index), "") << index;
        // A known value that must survive the refused parse. A parser may write its result only
        // when it returns true.
        float value = 0.25f;
        EXPECT_FALSE(zone.string2parameter(index, "1", &value)) << index;
        EXPECT_EQ(value, 0.25f);
        zone.setParameter(index, 0.75f);
    }
    // The writes of 0.75 above must have changed nothing. The comparison is exact because the same
    // state has to give the same floats.
    for (uint32 index = 0; index < VstSampleParameters::kParameterCount; index++)
        EXPECT_EQ(zone.getParameter(index), before[index]) << index;
}

namespace {

// One row covers the indices first to last, both included, which share a default value and a
// display text.
struct DefaultCase {
    uint32 first, last;
    float normalized; // NAN: not checked here
    const char* display;
};

// These two are defined ahead of the table because its rows use them, and objects of one source
// file that need run-time initialization get it in the order of their definition. A stored
// duration of 0.25 shows as "2.50s", since displays give ten times the stored duration.
const float kDuration025 = VstSampleParameters::inverseTimeCurve(0.25);
const float kMinDuration = VstSampleParameters::inverseTimeCurve(MultiPointEnvelope::kMinDuration);

// A new zone with the default 4-point envelopes (sustain point 2), 8 output channels and a
// voice group of 8 voices.
const DefaultCase kDefaults[] = {
    {0, 0, 0.5f, "0.0dB"},
    {1, 1, 0.5f, "<C>"},
    {2, 2, 1.0f, "100%"},
    {3, 3, 0.5f, "50%"},
    {4, 4, 0.0f, "0%"},
    {5, 5, 10.0f / 17.0f, "0"},
    {6, 6, 0.0f, "OFF"},
    {7, 7, 1.0f, "100"},
    {8, 8, 0.0f, "0"},
    {9, 9, 0.5f, "0%"},
    {10, 10, 0.0f, "0%"},
    {11, 11, 0.0f, "1"},
    {12, 12, 0.0f, "12 dB"},
    {13, 13, 0.0f, "OFF"},
    {14, 14, 0.0f, "0"},
    {15, 17, 0.5f, "0"},
    {18, 18, 0.0f, "0.00s"},
    {19, 19, 36.0f / 127.0f, "C  1"},
    {20, 20, 0.0f, "1"},
    {21, 21, 7.0f / 127.0f, "8"},
    {22, 23, 0.0f, "OFF"},
    {24, 24, 0.22566667f, "6.77Hz"},
    {25, 25, 0.5f, "0.00s"},
    {26, 26, 0.0f, "OFF"},
    {27, 27, 0.0f, "Sine"},
    {28, 28, 0.25f, "2.50Hz"},
    {29, 29, 0.5f, "0.00s"},
    {30, 30, 0.0f, "OFF"},
    {31, 31, 0.0f, "Sine"},
    {32, 32, 0.58333331f, "16.7"},
    {33, 43, 0.5f, "0.0"},
    {44, 55, 0.0f, "0"},
    {56, 67, 1.0f, "100"},
    {68, 68, 7.0f / 127.0f, "7"},
    {69, 69, 10.0f / 127.0f, "10"},
    {70, 70, 74.0f / 127.0f, "74"},
    {71, 71, 71.0f / 127.0f, "71"},
    {72, 73, 0.0f, "OFF"},
    {74, 74, 1.0f / 127.0f, "1"},
    {75, 75, 1.0f, "127"},
    {76, 76, 0.0f, "C -2"},
    {77, 77, 1.0f, "G  8"},
    {78, 78, 4.0f / 34.0f, "5"},
    {79, 79, 5.0f / 34.0f, "6"},
    {80, 89, 0.0f, "1"},
    {90, 90, 22.0f / 34.0f, "23"},
    {91, 91, 1.0f / 34.0f, "2"},
    {92, 113, 0.0f, "1"},
    {114, 125, 0.0f, "0"},
    {126, 126, 0.58333331f, "16.7"},
    {127, 137, 0.0f, "-100"},
    {138, 138, 0.0f, "0.00s"},
    {139, 139, kDuration025, "2.50s"},
    {140, 140, kMinDuration, "0.01s"},
    {141, 145, 0.0f, "0.00s"},
    {146, 146, 0.0f, "0.000"},
    {147, 148, 1.0f, "1.000"},
    {149, 153, 0.0f, "0.000"},
    {154, 154, 0.0f, "0.00s"},
    {155, 155, kDuration025, "2.50s"},
    {156, 156, kMinDuration, "0.01s"},
    {157, 161, 0.0f, "0.00s"},
    {162, 162, 0.0f, "0.000"},
    {163, 164, 1.0f, "1.000"},
    {165, 169, 0.0f, "0.000"},
    // Shapers: offset, range, function of Note, Note2, Velo, Velo2, Pitch, Pitch2, Mod, Mod2.
    {170, 170, 0.5f, "0"},
    {171, 171, 1.0f, "100"},
    {172, 172, 0.0f, "Linear"},
    {173, 173, 0.5f, "0"},
    {174, 174, 1.0f, "100"},
    {175, 175, 1.0f / 9.0f, "Pos Log"},
    {176, 176, 0.5f, "0"},
    {177, 177, 1.0f, "100"},
    {178, 178, 0.0f, "Linear"},
    {179, 179, 0.5f, "0"},
    {180, 180, 1.0f, "100"},
    {181, 181, 1.0f / 9.0f, "Pos Log"},
    {182, 182, 0.5f, "0"},
    {183, 183, 1.0f, "100"},
    {184, 184, 0.0f, "Linear"},
    {185, 185, 0.5f, "0"},
    {186, 186, 1.0f, "100"},
    {187, 187, 1.0f / 9.0f, "Pos Log"},
    {188, 188, 0.5f, "0"},
    {189, 189, 0.05f, "5"},
    {190, 190, 0.0f, "Linear"},
    {191, 191, 0.5f, "0"},
    {192, 192, 1.0f, "100"},
    {193, 193, 1.0f / 9.0f, "Pos Log"},
    {194, 195, -0.5f, "-0.50"},
    {196, 196, 0.0f, "0.00"},
    {197, 197, 0.5f, "0.50"},
    {198, 201, 0.0f, "0.00"},
    {202, 203, -0.5f, "-0.50"},
    {204, 204, 0.0f, "0.00"},
    {205, 205, 0.5f, "0.50"},
    {206, 209, 0.0f, "0.00"},
    {210, 210, 0.0f, ""},
    {211, 211, 0.5f, "Waldorf"},
    {212, 214, 0.0f, "0"},
    {215, 217, 1.0f, "127"},
    {218, 218, 1.0f / 123.0f, "1"},
    {219, 219, 2.0f / 123.0f, "2"},
    {220, 220, 11.0f / 123.0f, "11"},
    {221, 221, 1.0f / 7.0f, "1"},
    {222, 224, 0.0f, "0"},
    {225, 226, 0.0f, "AND"},
    {227, 227, 0.0f, "-\u221EdB"},
    {228, 228, 0.0f, "0.00s"},
    {229, 229, 0.0f, "0"},
    {230, 230, 0.0f, "AND"},
    {231, 231, 1.0f, "100"},
    {232, 232, 0.0f, "0"},
    {233, 233, 1.0f, "ON"},
    {234, 234, 0.0f, "OFF"},
    {235, 235, 0.5f, "0"},
    {236, 236, 1.0f, "100"},
    {237, 237, 0.0f, "Linear"},
    {238, 238, 0.0f, ""},
    {239, 239, 1.0f, "0.0dB"},
    {240, 240, kMinDuration, "0.01s"},
    {241, 241, 1.0f, "0.0dB"},
    {242, 242, kMinDuration, "0.01s"},
    {243, 243, 0.5f, "0"},
    {244, 244, 1.0f, "100"},
    {245, 245, 0.0f, "Linear"},
    {246, 246, 0.5f, "0"},
    {247, 247, 1.0f, "100"},
    {248, 248, 0.0f, "Linear"},
    {249, 249, 0.5f, "0"},
    {250, 250, 1.0f, "100"},
    {251, 251, 0.0f, "Linear"},
    {252, 252, 0.5f, "0"},
    {253, 253, 1.0f, "100"},
    {254, 254, 0.0f, "Linear"},
    {255, 255, 0.0f, "0"},
    {256, 256, 0.0f, "Unmuted"},
};

// Indices with a text parser.
bool hasParser(uint32 i) {
    // Output, switches, filter type, waveforms, modulation rows, shapers and envelope curves have
    // a display but take no typed text. A parser added to the class for a new index also needs its
    // index here, or the round-trip test fails.
    return i <= 4 || (i >= 7 && i <= 10) || (i >= 14 && i <= 21) || i == 24 || i == 25 || i == 28 || i == 29 ||
           (i >= 32 && i <= 67) || (i >= 74 && i <= 77) || (i >= 138 && i <= 169) || i == 228 || i == 231 ||
           (i >= 239 && i <= 242);
}

} // namespace

TEST(VstSampleParametersTest, DefaultsReadAndDisplayAsANewZone) {
    TestZone zone;
    uint32 next = 0;
    for (const DefaultCase& c : kDefaults) {
        // The rows have to follow each other without gap or overlap, as each must start one past
        // the last index of the row before. With the check of next after the loop this proves that
        // the table reaches from 0 to 256.
        ASSERT_EQ(c.first, next) << "table gap";
        next = c.last + 1;
        for (uint32 index = c.first; index <= c.last; index++) {
            // The tolerance covers fractions such as 36/127 and the curve-converted durations; the
            // text below has to match exactly.
            EXPECT_NEAR(zone.getParameter(index), c.normalized, 1e-6) << index;
            EXPECT_EQ(zone.display(index), c.display) << index;
        }
    }
    EXPECT_EQ(next, VstSampleParameters::kParameterCount);
    // Volume 0.5 stands for gain 1, the DCA amount is 1 and the boost of parameter 227 is at 0, so
    // their combined gain is exactly 1.
    EXPECT_EQ(zone.effectiveGain, 1.0f);
    // Compares the whole flag word, so a further flag that is set by default fails here even if no
    // table row shows it.
    EXPECT_EQ(zone.flags, uint32(VstSampleParameters::kFlagCtrlInRelease));
    EXPECT_EQ(zone.keyLow, 0);
    EXPECT_EQ(zone.keyHigh, 127);
}

// Feeds each default display text to the parser, writes the result into a second zone and expects
// the same text again. It also pins down which indices have a parser, by comparing with hasParser.
TEST(VstSampleParametersTest, DefaultTextsParseBackToTheSameText) {
    TestZone zone;
    for (uint32 index = 0; index < VstSampleParameters::kParameterCount; index++) {
        const std::string text = zone.display(index);
        float value = -1.0f;
        const bool parsed = zone.string2parameter(index, text.c_str(), &value);
        EXPECT_EQ(parsed, hasParser(index)) << index << " \"" << text << "\"";
        if (!parsed) continue;
        // Envelope levels show the linear level but are typed in dB.
        if ((index >= 146 && index <= 153) || (index >= 162 && index <= 169)) continue;
        // A new zone keeps earlier writes from influencing this one, for example through range
        // ends that hold each other.
        TestZone other;
        other.setParameter(index, value);
        // Texts are compared instead of values because a display rounds. Mod value 1 starts at
        // 0.58333 and shows "16.7", which parses to (16.7 + 100) / 200 = 0.5835, a different
        // number with the same text.
        EXPECT_EQ(other.display(index), text) << index;
    }
}

namespace {

// How a written value comes back. Float returns it unchanged, Int snaps it to a step of a range,
// Switch gives 0 or 1 with one half counting as on, Mute does the same with one half counting as
// off, and Approx passes through a curve and its inverse, so it needs a tolerance.
enum class Conversion { Float, Int, Switch, Mute, Approx };

// min and max matter for Int rows alone; expectedReadBack ignores them for the other kinds.
struct ConversionCase {
    uint32 first, last;
    Conversion kind;
    int32 min, max;
};

// Leaves out 210 and 238, which take no value. The LFO sync parameters 26 and 30 are listed as
// Switch although their setter keeps the given float: at the tested points 0, 0.5 and 1 both rules
// read back the same.
const ConversionCase kConversions[] = {
    {0, 4, Conversion::Float, 0, 0},      {5, 5, Conversion::Int, 0, 17},      {6, 6, Conversion::Switch, 0, 0},
    {7, 10, Conversion::Float, 0, 0},     {11, 11, Conversion::Int, 0, 3},     {12, 13, Conversion::Switch, 0, 0},
    {14, 14, Conversion::Float, 0, 0},    {15, 15, Conversion::Int, 0, 10},    {16, 16, Conversion::Int, -11, 11},
    {17, 18, Conversion::Float, 0, 0},    {19, 19, Conversion::Int, 0, 127},   {20, 20, Conversion::Int, 0, 15},
    {21, 21, Conversion::Int, 1, 128},    {22, 23, Conversion::Switch, 0, 0},  {24, 25, Conversion::Float, 0, 0},
    {26, 26, Conversion::Switch, 0, 0},   {27, 27, Conversion::Int, 0, 9},     {28, 29, Conversion::Float, 0, 0},
    {30, 30, Conversion::Switch, 0, 0},   {31, 31, Conversion::Int, 0, 9},     {32, 67, Conversion::Float, 0, 0},
    {68, 71, Conversion::Int, 0, 127},    {72, 73, Conversion::Switch, 0, 0},  {74, 77, Conversion::Int, 0, 127},
    {78, 101, Conversion::Int, 0, 34},    {102, 113, Conversion::Int, 0, 21},  {114, 137, Conversion::Float, 0, 0},
    {138, 169, Conversion::Approx, 0, 0}, {170, 171, Conversion::Float, 0, 0}, {172, 172, Conversion::Int, 0, 9},
    {173, 174, Conversion::Float, 0, 0},  {175, 175, Conversion::Int, 0, 9},   {176, 177, Conversion::Float, 0, 0},
    {178, 178, Conversion::Int, 0, 9},    {179, 180, Conversion::Float, 0, 0}, {181, 181, Conversion::Int, 0, 9},
    {182, 183, Conversion::Float, 0, 0},  {184, 184, Conversion::Int, 0, 9},   {185, 186, Conversion::Float, 0, 0},
    {187, 187, Conversion::Int, 0, 9},    {188, 189, Conversion::Float, 0, 0}, {190, 190, Conversion::Int, 0, 9},
    {191, 192, Conversion::Float, 0, 0},  {193, 193, Conversion::Int, 0, 9},   {194, 209, Conversion::Float, 0, 0},
    {211, 211, Conversion::Int, 0, 2},    {212, 217, Conversion::Float, 0, 0}, {218, 220, Conversion::Int, 0, 123},
    {221, 224, Conversion::Int, 0, 7},    {225, 226, Conversion::Int, 0, 2},   {227, 229, Conversion::Float, 0, 0},
    {230, 230, Conversion::Int, 0, 2},    {231, 231, Conversion::Float, 0, 0}, {232, 232, Conversion::Int, 0, 5},
    {233, 234, Conversion::Switch, 0, 0}, {235, 236, Conversion::Float, 0, 0}, {237, 237, Conversion::Int, 0, 9},
    {239, 242, Conversion::Approx, 0, 0}, {243, 244, Conversion::Float, 0, 0}, {245, 245, Conversion::Int, 0, 9},
    {246, 247, Conversion::Float, 0, 0},  {248, 248, Conversion::Int, 0, 9},   {249, 250, Conversion::Float, 0, 0},
    {251, 251, Conversion::Int, 0, 9},    {252, 253, Conversion::Float, 0, 0}, {254, 254, Conversion::Int, 0, 9},
    {255, 255, Conversion::Int, 0, 4},    {256, 256, Conversion::Mute, 0, 0},
};

// The Int case goes to the stored step and back: a write of 1.0 to voices, range 1 to 128, stores
// 128 and reads (128 - 1) / 127 = 1. Since the expectation uses the library's own helpers, it
// checks the ranges in the table above and not how the helpers round.
float expectedReadBack(const ConversionCase& c, float x) {
    switch (c.kind) {
    case Conversion::Int:
        return rangeToNormalized(normalizedToRange(x, c.min, c.max), c.min, c.max);
    case Conversion::Switch:
        return x >= 0.5f ? 1.0f : 0.0f;
    case Conversion::Mute:
        return x > 0.5f ? 1.0f : 0.0f;
    default:
        return x;
    }
}

} // namespace

// Writes 0, 0.5 and 1 to each defined parameter and compares the value read back with the rule of
// its row. A new zone per write keeps the cases independent of each other.
TEST(VstSampleParametersTest, NormalizedValuesMeetTheirRangesAtBothEndsAndTheMiddle) {
    uint32 covered = 0;
    for (const ConversionCase& c : kConversions) {
        for (uint32 index = c.first; index <= c.last; index++) {
            covered++;
            for (float x : {0.0f, 0.5f, 1.0f}) {
                // Ten points keep the envelope's own end rules off the eight table points; every
                // row reads a mod value so that 114..137 have one.
                TestZone zone(10);
                // The default low velocity is 1, and parameter 75 cannot go below the low end.
                // Without this line a write of 0 to velocity high would read back as 1/127.
                zone.velocityLow = 0;
                // Sources count up from mod value 1 while amounts count down from mod value 12, so
                // row 0 pairs 1 with 12 and row 1 pairs 2 with 11. No row has the same mod value
                // on both sides, which keeps 114 to 125 and 126 to 137 apart.
                for (int32 row = 0; row < VstSampleParameters::kRowCount; row++) {
                    zone.rowSources[row] = uint8(VstSampleParameters::kSourceAmount1 + row);
                    zone.rowAmounts[row] = uint8(VstSampleParameters::kSourceAmount12 - row);
                }
                zone.setParameter(index, x);
                const float expected = expectedReadBack(c, x);
                // Snapped steps are divided back into 0..1 and curves are inverted, so both may
                // differ in the last bits; the other kinds must match exactly. The missing braces
                // are fine here, as the gtest macros are built to work inside an unbraced if/else.
                if (c.kind == Conversion::Approx || c.kind == Conversion::Int)
                    EXPECT_NEAR(zone.getParameter(index), expected, 1e-5) << index << " at " << x;
                else
                    EXPECT_EQ(zone.getParameter(index), expected) << index << " at " << x;
            }
        }
    }
    EXPECT_EQ(covered, VstSampleParameters::kParameterCount - 2); // all but 210 and 238
}

// Looks at the stored integers and their texts where the two differ, mainly at the top and bottom
// of a range.
TEST(VstSampleParametersTest, IntegerParametersStoreTheirRangeValues) {
    TestZone zone;
    // The range is 0 to 3 and the display counts from 1, so the stored 3 shows as "4" and reads
    // back as 3/3 = 1.
    zone.setParameter(11, 1.0f);
    EXPECT_EQ(zone.filterType, 3);
    EXPECT_EQ(zone.display(11), "4");
    EXPECT_EQ(zone.getParameter(11), 1.0f);
    zone.setParameter(16, 0.0f);
    EXPECT_EQ(zone.tuneCoarse, -11);
    // Octave is stored as 0 to 10 and shown with 5 taken off, so the top step 10 reads "5" and the
    // default in the middle reads "0".
    zone.setParameter(15, 1.0f);
    EXPECT_EQ(zone.display(15), "5");
    zone.setParameter(221, 1.0f);
    EXPECT_EQ(zone.triggerConditions[0], 7);
    // Over the steps 0 to 4 the value 0.6 has to give 3. Rounding 0.6 * 4 = 2.4 to the nearest
    // step would give 2, so a change in how values are mapped to steps is caught here.
    zone.setParameter(255, 0.6f);
    EXPECT_EQ(zone.triggerLogic, 3);
    zone.setParameter(230, 1.0f);
    EXPECT_EQ(zone.display(230), "AND NOT");
    zone.setParameter(211, 0.0f);
    EXPECT_EQ(zone.display(211), "Korvel");
    zone.setParameter(211, 1.0f);
    EXPECT_EQ(zone.display(211), "Off");
    zone.setParameter(31, 1.0f);
    EXPECT_EQ(zone.display(31), "Log Neg");
    zone.setParameter(172, 1.0f);
    EXPECT_EQ(zone.display(172), "Sine Complex");
    // Floats are kept as given, even outside 0..1.
    zone.setParameter(7, 1.5f);
    // No clamping takes place on this path, so code that uses the cutoff has to expect values
    // above 1.
    EXPECT_EQ(zone.cutoff, 1.5f);
}

// Three pairs of low and high ends follow two different rules. Velocity and trigger ends stop at
// their partner, while a key end pushes its partner along; in both cases low never ends up above
// high here.
TEST(VstSampleParametersTest, RangeEndsKeepTheirOrder) {
    TestZone zone;
    zone.velocityHigh = 100;
    // 1.0 asks for 127 but is held at the high end, 100. The write to 75 further down is the
    // mirror case: it asks for 0 and is held at the low end, 20.
    zone.setParameter(74, 1.0f);
    EXPECT_EQ(zone.velocityLow, 100);
    zone.velocityLow = 20;
    zone.setParameter(75, 0.0f);
    EXPECT_EQ(zone.velocityHigh, 20);

    zone.keyLow = 10;
    zone.keyHigh = 20;
    // Key low goes to 60, above the old high of 20, so high is raised to 60 too. The next write
    // takes high to 30, below low, and low follows down to 30.
    zone.setParameter(76, rangeToNormalized(60, 0, 127));
    EXPECT_EQ(zone.keyLow, 60);
    EXPECT_EQ(zone.keyHigh, 60);
    zone.setParameter(77, rangeToNormalized(30, 0, 127));
    EXPECT_EQ(zone.keyLow, 30);
    EXPECT_EQ(zone.keyHigh, 30);

    // The high end is lowered first so that the 0.7 for the low end runs into it and stops at 0.4.
    // The later 0.1 for the high end then stops at that same 0.4.
    zone.setParameter(215, 0.4f);
    zone.setParameter(212, 0.7f);
    EXPECT_EQ(zone.triggerLows[0], 0.4f);
    zone.setParameter(215, 0.1f);
    EXPECT_EQ(zone.triggerHighs[0], 0.4f);
    // 0.4 * 127 is 50.8, shown rounded as "51".
    EXPECT_EQ(zone.display(212), "51");
}

// Tests both sides of the threshold for the flag switches, then the switches that are kept
// elsewhere: mute, LFO bypass and LFO sync.
TEST(VstSampleParametersTest, SwitchesTurnOnAtHalfAndMuteOnlyAboveIt) {
    struct Case {
        uint32 index;
        uint32 flag;
        // Whether turning the switch on must ask for a feature recompute. No Transpose and Ctrl in
        // Release change the flag without one.
        bool recompute;
    };
    const Case cases[] = {
        {6, VstSampleParameters::kFlagDcaBypass, true},        {13, VstSampleParameters::kFlagDcfBypass, true},
        {22, VstSampleParameters::kFlagNoTranspose, false},    {23, VstSampleParameters::kFlagRawPlay, true},
        {72, VstSampleParameters::kFlagEnv1Bypass, true},      {73, VstSampleParameters::kFlagEnv2Bypass, true},
        {233, VstSampleParameters::kFlagCtrlInRelease, false},
    };
    for (const Case& c : cases) {
        TestZone zone;
        zone.setParameter(c.index, 0.5f);
        EXPECT_TRUE(zone.flags & c.flag) << c.index;
        EXPECT_EQ(zone.display(c.index), "ON") << c.index;
        EXPECT_EQ(zone.featureUpdates > 0, c.recompute) << c.index;
        // For parameter 233 this is the write that proves something, because its flag is already
        // set in a new zone and the 0.5 above leaves it set.
        zone.setParameter(c.index, 0.49f);
        EXPECT_FALSE(zone.flags & c.flag) << c.index;
        EXPECT_EQ(zone.display(c.index), "OFF") << c.index;
    }
    TestZone zone;
    // One half stays unmuted, unlike the flag switches above where it already means on, so the two
    // comparisons must not be merged into one.
    zone.setParameter(256, 0.5f);
    EXPECT_FALSE(zone.muted);
    EXPECT_EQ(zone.display(256), "Unmuted");
    zone.setParameter(256, 0.51f);
    EXPECT_TRUE(zone.muted);
    EXPECT_EQ(zone.display(256), "Muted");
    zone.setParameter(234, 0.5f);
    EXPECT_TRUE(zone.lfoBypass);
    EXPECT_EQ(zone.display(234), "ON");
    // Sync keeps the value; any value but 0 is on.
    zone.setParameter(26, 0.2f);
    EXPECT_EQ(zone.lfo1Sync, 0.2f);
    EXPECT_EQ(zone.getParameter(26), 1.0f);
    EXPECT_EQ(zone.display(26), "ON");
}

// Follows the volume, DCA amount and boost parameters into effectiveGain and into their decibel
// texts.
TEST(VstSampleParametersTest, GainsShowInDecibels) {
    TestZone zone;
    zone.setParameter(0, 0.5f);
    EXPECT_EQ(zone.volumeGain, 1.0);
    EXPECT_EQ(zone.display(0), "0.0dB");
    zone.setParameter(0, 0.0f);
    EXPECT_EQ(zone.display(0), "-\u221EdB");
    EXPECT_EQ(zone.effectiveGain, 0.0f);
    // Full volume is gain 2, and 20 * log10(2) = 6.02 shows as "6.0dB". At 0 the logarithm has no
    // finite value, so the display has a text of its own for it.
    zone.setParameter(0, 1.0f);
    EXPECT_EQ(zone.display(0), "6.0dB");

    zone.setParameter(0, 0.5f);
    // Volume at 0.5 gives gain 1 and the DCA amount multiplies it by 0.5.
    zone.setParameter(2, 0.5f);
    EXPECT_FLOAT_EQ(zone.effectiveGain, 0.5f);
    // Full boost multiplies by 65, and 20 * log10(65) = 36.26 shows as "36.3dB". At 0 the boost
    // multiplies by 1, so the write below brings the gain back to 0.5.
    zone.setParameter(227, 1.0f);
    EXPECT_FLOAT_EQ(zone.effectiveGain, 0.5f * 65.0f);
    EXPECT_EQ(zone.display(227), "36.3dB");
    zone.setParameter(227, 0.0f);
    EXPECT_FLOAT_EQ(zone.effectiveGain, 0.5f);
}

TEST(VstSampleParametersTest, PanShowsSidesAndParsesTheirTexts) {
    TestZone zone;
    // The number is the distance from the middle times 128: for 0.25 it is 0.25 * 128 = 32, and
    // for 0.47 it is 3.84, rounded to 4 and padded to two places. A small offset such as 0.485,
    // 1.92 steps away, still shows as centre.
    const struct {
        float pan;
        const char* text;
    } displays[] = {{0.25f, "L 32"}, {0.75f, "R 32"}, {0.5f, "<C>"},  {0.485f, "<C>"},
                    {0.0f, "L 64"},  {1.0f, "R 64"},  {0.47f, "L  4"}};
    for (const auto& d : displays) {
        zone.setParameter(1, d.pan);
        EXPECT_EQ(zone.display(1), d.text) << d.pan;
    }
    // A plain number is signed with left negative and maps as (n + 64) / 128, so "-32" gives 32 /
    // 128 = 0.25. Values past the ends are held, as "-100" shows, and the texts of the display
    // with their side letter are taken too.
    const struct {
        const char* text;
        float value;
    } parses[] = {{"0", 0.5f},     {"-64", 0.0f},   {"64", 1.0f},  {"-32", 0.25f}, {"-100", 0.0f},
                  {"L 32", 0.25f}, {"R 32", 0.75f}, {"<C>", 0.5f}, {"32", 0.75f}};
    for (const auto& p : parses) {
        float value = -1.0f;
        EXPECT_TRUE(zone.string2parameter(1, p.text, &value)) << p.text;
        EXPECT_FLOAT_EQ(value, p.value) << p.text;
    }
}

// Goes through typed texts that differ from the defaults, then through texts that have to be
// refused, and last through the signs for minus infinity.
TEST(VstSampleParametersTest, TextsParseAsTheirDisplaysRead) {
    TestZone zone;
    // Each value follows from the scale of its display: glide "1.5" is 1.5 of 3 seconds, LFO 1
    // "15Hz" is 15 of 30, LFO delay "0" is the middle of -3 to 3, and level "-60" is 0.001, whose
    // cube root is 0.1. Values past the scale are mostly held at its end, but mod value "300"
    // gives (300 + 100) / 200 = 2.
    const struct {
        uint32 index;
        const char* text;
        float value;
    } cases[] = {
        {0, "0", 0.5f},
        {0, "12", 1.0f},
        {0, "-200", 0.0f},
        {2, "40%", 0.4f},
        {9, "-100", 0.0f},
        {9, "50", 0.75f},
        {15, "-5", 0.0f},
        {16, "11", 1.0f},
        {17, "0", 0.5f},
        {18, "1.5", 0.5f},
        {18, "9", 1.0f},
        {19, "C3", 60.0f / 127.0f},
        {19, "60", 60.0f / 127.0f},
        {20, "1", 0.0f},
        {20, "16", 1.0f},
        {21, "128", 1.0f},
        {24, "15Hz", 0.5f},
        {28, "5", 0.5f},
        {25, "0", 0.5f},
        {25, "-3", 0.0f},
        {32, "50", 0.75f},
        {32, "300", 2.0f},
        {44, "100", 1.0f},
        {74, "127", 1.0f},
        {138, "1", 0.5f},
        {138, "10", 1.0f},
        {138, "0.1", 0.25f},
        {146, "-60", 0.1f},
        {146, "0", 1.0f},
        {239, "-60", 0.1f},
        {240, "1s", 0.5f},
        {228, "5", 0.5f},
        {228, "50", 1.0f},
    };
    for (const auto& c : cases) {
        float value = -1.0f;
        EXPECT_TRUE(zone.string2parameter(c.index, c.text, &value)) << c.index << " " << c.text;
        EXPECT_NEAR(value, c.value, 1e-5) << c.index << " " << c.text;
    }
    // No parser, no number, no note: false and the value stays.
    for (uint32 index : {5u, 11u, 6u, 12u, 27u, 68u, 78u, 114u, 126u, 170u, 211u, 227u, 256u}) {
        float value = 0.3f;
        EXPECT_FALSE(zone.string2parameter(index, "1", &value)) << index;
        // A null text asks whether the index has a parser at all: it gives false here and true for
        // the indices in the next loop, and value stays untouched in both cases.
        EXPECT_FALSE(zone.string2parameter(index, nullptr, &value)) << index;
        EXPECT_EQ(value, 0.3f);
    }
    for (uint32 index : {0u, 1u, 7u, 32u, 138u, 146u, 240u}) {
        float value = 0.3f;
        EXPECT_FALSE(zone.string2parameter(index, "abc", &value)) << index;
        EXPECT_FALSE(zone.string2parameter(index, "", &value)) << index;
        // The C number parser accepts "nan" and "inf" as numbers, so the result has to be checked
        // for being finite before it is used.
        EXPECT_FALSE(zone.string2parameter(index, "nan", &value)) << index;
        EXPECT_FALSE(zone.string2parameter(index, "inf", &value)) << index;
        EXPECT_TRUE(zone.string2parameter(index, nullptr, &value)) << index;
        EXPECT_EQ(value, 0.3f);
    }
    // Any letter names a note; an empty text or a number above 127 names none.
    for (const char* text : {"", "128", "1x"}) {
        // "1x" starts with a digit and so has to be a complete number; the trailing letter makes
        // it fail.
        float value = 0.3f;
        EXPECT_FALSE(zone.string2parameter(19, text, &value)) << text;
        EXPECT_EQ(value, 0.3f);
    }
    // A valid text with nowhere to put the result is reported as false and not written through the
    // null pointer.
    EXPECT_FALSE(zone.string2parameter(0, "0", nullptr));
    // The minus-infinity display, UTF-8 or the older 8-bit sign, is no gain and no level.
    for (const char* text : {"-\u221EdB", "-\xB0"
                                          "dB"}) {
        float value = 0.3f;
        EXPECT_TRUE(zone.string2parameter(0, text, &value));
        EXPECT_EQ(value, 0.0f);
    }
}

// Uses ten points, so the points addressed here lie away from the end of the envelope. The last
// part then repeats some writes on a four-point envelope and on a zone without envelopes.
TEST(VstSampleParametersTest, EnvelopeTimesAndLevelsFollowTheirCurves) {
    TestZone zone(10);
    const struct {
        float x;
        const char* text;
    } times[] = {{1.0f, "10.00s"}, {0.5f, "1.00s"}, {0.25f, "0.10s"}, {0.0f, "0.00s"}, {-0.5f, "0.00s"}};
    for (const auto& t : times) {
        // 139 and 155 are the second durations of the two envelopes, point 1 in each. Both have to
        // give the same text for the same value.
        zone.setParameter(139, t.x);
        EXPECT_EQ(zone.display(139), t.text) << t.x;
        zone.setParameter(155, t.x);
        EXPECT_EQ(zone.display(155), t.text) << t.x;
    }
    // The last value of the loop was -0.5, and a negative input stores a duration of 0.
    EXPECT_EQ(zone.dca.getPoint(1).duration, 0.0);
    zone.setParameter(155, 0.5f);
    // 0.5 is stored as 0.1 and was shown as "1.00s" above, ten times as much. Tests and callers
    // that use the points directly have to keep this factor in mind.
    EXPECT_FLOAT_EQ(float(zone.dca.getPoint(1).duration), 0.1f);

    // Levels are stored as the cube of the value: 0.5 * 0.5 * 0.5 = 0.125. The display shows the
    // stored level, while getParameter takes the cube root and returns 0.5.
    zone.setParameter(147, 0.5f);
    EXPECT_DOUBLE_EQ(zone.dcf.getPoint(1).level, 0.125);
    EXPECT_EQ(zone.display(147), "0.125");
    EXPECT_FLOAT_EQ(zone.getParameter(147), 0.5f);

    // Curves start at 194, so 197 is point 3 of the first envelope; 209 further down is 202 + 7,
    // point 7 of the second. The bend is stored as given, negative values included.
    zone.setParameter(197, 0.75f);
    EXPECT_EQ(zone.dcf.getPoint(3).bend, 0.75);
    EXPECT_EQ(zone.display(197), "0.75");
    zone.setParameter(209, -1.0f);
    EXPECT_EQ(zone.dca.getPoint(7).bend, -1.0);

    // Points the envelope does not have read as 0 and take nothing.
    TestZone small;
    // 145 and 153 are the duration and level of point 7, and this envelope has just points 0 to 3.
    small.setParameter(145, 0.5f);
    small.setParameter(153, 0.5f);
    EXPECT_EQ(small.getParameter(145), 0.0f);
    EXPECT_EQ(small.getParameter(153), 0.0f);
    EXPECT_EQ(small.display(153), "0.000");
    // Without envelopes at all.
    VstSampleParameters bare;
    bare.setParameter(138, 0.5f);
    EXPECT_EQ(bare.getParameter(138), 0.0f);
    EXPECT_EQ(bare.getParameter(239), 0.0f);
}

// Parameters 239 to 242 have no fixed point; they look up the sustain point at the time of the
// access. They share storage with the level and duration parameters of that point, so a write to
// one shows in the other.
TEST(VstSampleParametersTest, SustainAndReleaseAddressTheSustainPoint) {
    TestZone zone(10);
    // The two envelopes get different sustain points so that a mix-up between them would be
    // noticed.
    zone.dca.setSustainPoint(3);
    zone.dcf.setSustainPoint(4);
    zone.setParameter(239, 0.5f);
    EXPECT_DOUBLE_EQ(zone.dca.getPoint(3).level, 0.125);
    // 165 is 162 + 3, the level of the same point, so it reads what 239 wrote.
    EXPECT_FLOAT_EQ(zone.getParameter(165), 0.5f);
    // The same stored level 0.125 shows here in decibels, 20 * log10(0.125) = -18.06, and below
    // through 165 as the plain number.
    EXPECT_EQ(zone.display(239), "-18.1dB");
    EXPECT_EQ(zone.display(165), "0.125");
    // Trigger condition 1 is 1 in a new zone, and the release is then the duration of the sustain
    // point itself, point 3.
    zone.setParameter(240, 0.5f);
    EXPECT_FLOAT_EQ(float(zone.dca.getPoint(3).duration), 0.1f);
    EXPECT_EQ(zone.display(240), "1.00s");
    zone.setParameter(241, 1.0f);
    EXPECT_DOUBLE_EQ(zone.dcf.getPoint(4).level, 1.0);
    zone.setParameter(242, 1.0f);
    EXPECT_FLOAT_EQ(float(zone.dcf.getPoint(4).duration), 1.0f);

    // With trigger condition 1 at 2 the release is the point behind the sustain point.
    zone.triggerConditions[0] = 2;
    // The release address is now 3 + 1 = 4. Reading has to use the same rule as writing, or the
    // value read back would be that of point 3.
    zone.setParameter(240, 1.0f);
    EXPECT_FLOAT_EQ(float(zone.dca.getPoint(4).duration), 1.0f);
    EXPECT_FLOAT_EQ(zone.getParameter(240), 1.0f);

    // A sustain point beyond the table: nothing set, nothing read.
    zone.dca.setSustainPoint(7);
    // With condition 1 still at 2 the release point would be 7 + 1 = 8, past the points 0 to 7
    // that the table covers, although this envelope has ten. The level of point 0 is kept to show
    // that the write did not land there instead.
    const double level0 = zone.dca.getPoint(0).level;
    zone.setParameter(240, 0.3f);
    EXPECT_EQ(zone.dca.getPoint(0).level, level0);
    EXPECT_EQ(zone.getParameter(240), 0.0f);
    EXPECT_EQ(zone.display(240), "0.00s");
    // Now the sustain point itself is past the table, so the sustain level is out of reach as well
    // and reads as level 0, which shows as minus infinity.
    zone.dca.setSustainPoint(8);
    zone.setParameter(239, 0.7f);
    EXPECT_EQ(zone.getParameter(239), 0.0f);
    EXPECT_EQ(zone.display(239), "-\u221EdB");
}

// With sync off the rate shows in hertz; with sync on the same value picks one of the named tempo
// steps. Each LFO goes by its own sync parameter.
TEST(VstSampleParametersTest, LfoRatesShowHertzOrTempoSteps) {
    TestZone zone;
    EXPECT_EQ(zone.display(24), "6.77Hz");
    // From here on parameter 24 picks a step, while LFO 2 stays unsynced and still shows hertz
    // further down.
    zone.setParameter(26, 1.0f);
    zone.setParameter(24, 0.99f);
    EXPECT_EQ(zone.display(24), "1");
    zone.setParameter(24, 0.5f);
    EXPECT_EQ(zone.display(24), "1/8 *");
    zone.setParameter(24, 0.0f);
    EXPECT_EQ(zone.display(24), "1/32");
    // Values outside 0..1 are held at the last and first step, so the index into the step names
    // stays within bounds.
    zone.setParameter(24, 5.0f);
    EXPECT_EQ(zone.display(24), "1");
    zone.setParameter(24, -1.0f);
    EXPECT_EQ(zone.display(24), "1/32");
    // LFO 2 runs to 10 Hz at full value, so 0.5 is "5.00Hz"; LFO 1 runs to 30 Hz.
    zone.setParameter(28, 0.5f);
    EXPECT_EQ(zone.display(28), "5.00Hz");
    zone.setParameter(29, 1.0f);
    EXPECT_EQ(zone.display(29), "3.00s");
    EXPECT_DOUBLE_EQ(VstSampleParameters::getSyncRateLength(1), 1.0 / 6.0);
    EXPECT_DOUBLE_EQ(VstSampleParameters::getSyncRateLength(13), 4.0);
    // The steps are 0 to 13; one past the last gives a null name instead of reading beyond the
    // names.
    EXPECT_EQ(VstSampleParameters::getSyncRateName(14), nullptr);
}

// A row joins a source, an amount and a destination, and a source or amount from 22 on can name a
// mod value: 22 is mod value 1 and 25 is mod value 4. The steps build on each other, so their
// order matters.
TEST(VstSampleParametersTest, ModulationRowsAndTheirValues) {
    TestZone zone;
    // Row 0 reads mod value 1 as its amount; with a Pitch destination it shows semitones.
    zone.setParameter(102, rangeToNormalized(VstSampleParameters::kDestinationPitch, 0, 21));
    EXPECT_EQ(zone.rowDestinations[0], 5);
    // Mod value 1 starts at 0.58333, which is 2 * 0.58333 - 1 = 0.1667 of full depth. Taken over
    // 12 semitones that is "2.0"; before the destination was Pitch the same value showed as
    // "16.7".
    EXPECT_EQ(zone.display(126), "2.0");
    // Row 1 has a source by default but no destination, so row 0 is the one that counts. Setting
    // the destination was enough to bring the lists up to date.
    EXPECT_EQ(zone.activeRowCount, 1);
    EXPECT_EQ(zone.usedModValueCount, 1);
    EXPECT_EQ(zone.usedModValues[0], 0);

    // A row of two mod values: both are listed, source first.
    zone.setParameter(80, rangeToNormalized(25, 0, 34));
    zone.setParameter(92, rangeToNormalized(22, 0, 34));
    zone.setParameter(104, rangeToNormalized(1, 0, 21));
    // Row 2 appears at position 1 of the active lists because they are packed and leave out the
    // inactive row 1. A position in these lists is therefore not a row number.
    EXPECT_EQ(zone.activeRowCount, 2);
    EXPECT_EQ(zone.activeSources[1], 25);
    EXPECT_EQ(zone.activeAmounts[1], 22);
    EXPECT_EQ(zone.activeDestinations[1], 1);
    // Mod value index 0 is listed twice, once for row 0 and once for row 2: the list is not freed
    // of duplicates. The assertion stops the test before entries beyond the count are read.
    ASSERT_EQ(zone.usedModValueCount, 3);
    EXPECT_EQ(zone.usedModValues[1], 3);
    EXPECT_EQ(zone.usedModValues[2], 0);
    EXPECT_EQ(zone.display(80), "26");

    // 116 is the source value of row 2, whose source 25 names mod value 4, so the write lands in
    // modValues[3]. Source values show as 0 to 100, without a decimal when they are whole.
    zone.setParameter(116, 0.25f);
    EXPECT_EQ(zone.modValues[3], 0.25f);
    EXPECT_EQ(zone.getParameter(116), 0.25f);
    EXPECT_EQ(zone.display(116), "25");
    zone.setParameter(116, 0.1234f);
    EXPECT_EQ(zone.display(116), "12.3");
    // 128 is the amount value of the same row and lands in modValues[0]. Amounts show from -100 to
    // 100, so 0.75 reads as "50", where a source value would read "75".
    zone.setParameter(128, 0.75f);
    EXPECT_EQ(zone.modValues[0], 0.75f);
    EXPECT_EQ(zone.display(128), "50");
    // A row whose source is no mod value takes nothing.
    const float before = zone.modValues[0];
    zone.setParameter(115, 0.9f);
    EXPECT_EQ(zone.modValues[0], before);
    EXPECT_EQ(zone.getParameter(115), 0.0f);

    // The mod value parameter itself keeps one decimal even for whole numbers, unlike the row
    // values above.
    zone.setParameter(32, 0.75f);
    EXPECT_EQ(zone.display(32), "50.0");
    // Values beyond the vocabulary end at its top.
    zone.setParameter(78, 1.0f);
    // Source and amount codes run from 0 to 34 and destinations from 0 to 21. One past the last
    // source name gives null.
    EXPECT_EQ(zone.rowSources[0], 34);
    zone.setParameter(102, 1.0f);
    EXPECT_EQ(zone.rowDestinations[0], 21);
    EXPECT_STREQ(VstSampleParameters::getModSourceName(34), "Step Envelope");
    EXPECT_STREQ(VstSampleParameters::getModDestinationName(21), "Sample Start");
    EXPECT_EQ(VstSampleParameters::getModSourceName(35), nullptr);
}

TEST(VstSampleParametersTest, ModValuesAndTheirRangesRefuseValuesThatAreNotFinite) {
    TestZone zone;
    // Row 0 names mod value 1 as its amount, row 1 mod value 4 as its source.
    zone.setParameter(79, rangeToNormalized(25, 0, 34));
    const float bad[] = {NAN, INFINITY, -INFINITY};
    // Mod Value 4, its Lo and Hi; Source Value of row 1; the amount value of row 0.
    for (const uint32 index : {35u, 47u, 59u, 115u, 126u}) {
        // Gives the parameter a known finite value first. If NAN were stored, the comparison below
        // would fail too, because NAN equals nothing, not even itself.
        zone.setParameter(index, 0.25f);
        for (const float x : bad) {
            zone.setParameter(index, x);
            EXPECT_EQ(zone.getParameter(index), 0.25f) << index << " " << x;
        }
    }
    // The same refusal has to hold when the row setters are called directly, without going through
    // setParameter.
    for (const float x : bad) {
        zone.setSourceValue(1, x);
        zone.setAmountValue(0, x);
    }
    EXPECT_EQ(zone.modValues[3], 0.25f);
    EXPECT_EQ(zone.modValues[0], 0.25f);
}

// Covers parameters whose meaning depends on the zone: the output count, the voice group, and the
// offsets between stored and shown numbers.
TEST(VstSampleParametersTest, ZoneStateBehindTheTable) {
    TestZone zone;
    // Output: offsets from -10 over the output channels.
    zone.setParameter(5, 0.0f);
    // The range runs from -10 to the channel count less one, here 7, so it depends on the zone and
    // is not a constant.
    EXPECT_EQ(zone.output, -10);
    zone.setParameter(5, 1.0f);
    EXPECT_EQ(zone.output, 7);
    EXPECT_EQ(zone.display(5), "7");
    // With a count of -1 the top of the range is 0 and not -2, so a full value still gives output
    // 0.
    zone.outputChannels = -1;
    zone.setParameter(5, 1.0f);
    EXPECT_EQ(zone.output, 0);
    // An output stored above the range, for instance before the channel count went down, reads as
    // 1 and not as more.
    zone.output = 17;
    EXPECT_EQ(zone.getParameter(5), 1.0f);

    // Voices set the group's polyphony.
    zone.setParameter(21, 1.0f);
    // Voices go from 1 to 128 and are stored in the group, not in the zone.
    EXPECT_EQ(zone.group.getPolyphony(), 128);
    EXPECT_EQ(zone.display(21), "128");
    // Without a group the write is dropped, so the hidden group keeps its 128 voices, and the
    // parameter reads 0 and shows "0", a number that is not in its normal range.
    zone.hasGroup = false;
    zone.setParameter(21, 0.0f);
    EXPECT_EQ(zone.group.getPolyphony(), 128);
    EXPECT_EQ(zone.getParameter(21), 0.0f);
    EXPECT_EQ(zone.display(21), "0");

    // Voice groups show from 1 and parse as shown.
    zone.setParameter(20, 1.0f);
    EXPECT_EQ(zone.voiceGroup, 15);
    EXPECT_EQ(zone.display(20), "16");
    float value = 0.0f;
    // The parser takes off the 1 that the display adds: "16" is group 15, the top of 0 to 15,
    // which normalizes to 1.
    ASSERT_TRUE(zone.string2parameter(20, "16", &value));
    EXPECT_EQ(value, 1.0f);

    // Glide below 1e-7 is none.
    zone.setParameter(18, 1e-8f);
    EXPECT_EQ(zone.glide, 0.0f);

    zone.setParameter(19, rangeToNormalized(60, 0, 127));
    EXPECT_EQ(zone.rootKey, 60);
    EXPECT_EQ(zone.display(19), "C  3");
}

// The 24 dB mode needs a slope of at least 0.5 and a vendor other than 1. With vendor 1 a slope of
// 1 shows "12 dB" yet still reads back as 1, so the stored choice is there again after a change of
// vendor.
TEST(VstSampleParametersTest, FilterSlopeFollowsTheTwentyFourDecibelRule) {
    const struct {
        int32 vendor;
        float slope;
        const char* text;
        float readBack;
    } cases[] = {
        {0, 0.5f, "24 dB", 1.0f}, {0, 0.3f, "12 dB", 0.0f}, {2, 0.6f, "24 dB", 1.0f},
        {1, 1.0f, "12 dB", 1.0f}, {0, 0.0f, "12 dB", 0.0f},
    };
    for (const auto& c : cases) {
        TestZone zone;
        // Set on the field and not through parameter 211, which would ask for a recompute of its
        // own and upset the count of 1 expected below.
        zone.filterVendor = c.vendor;
        zone.setParameter(12, c.slope);
        EXPECT_EQ(zone.filterSlope, c.slope);
        EXPECT_EQ(zone.isFilter24dB(), std::string(c.text) == "24 dB");
        EXPECT_EQ(zone.display(12), c.text) << c.vendor << " " << c.slope;
        EXPECT_EQ(zone.getParameter(12), c.readBack) << c.vendor << " " << c.slope;
        EXPECT_EQ(zone.featureUpdates, 1);
    }
}

// Feature recomputes are wanted where a parameter can switch a part of the playback on or off, and
// unwanted where it merely changes a value.
TEST(VstSampleParametersTest, FeaturesFollowTheParametersThatShapeThem) {
    TestZone zone;
    // The DCF amount counts only when it crosses the no-depth band.
    zone.setParameter(9, 0.5f);
    zone.setParameter(9, 0.503f);
    EXPECT_EQ(zone.featureUpdates, 0);
    // Amounts close to 0.5 count as no depth. 0.503 stayed inside that band, 0.6 leaves it and
    // triggers a recompute, 0.9 is still outside and does not, and 0.495 enters it again.
    zone.setParameter(9, 0.6f);
    EXPECT_EQ(zone.featureUpdates, 1);
    zone.setParameter(9, 0.9f);
    EXPECT_EQ(zone.featureUpdates, 1);
    zone.setParameter(9, 0.495f);
    EXPECT_EQ(zone.featureUpdates, 2);
    // The band decides about the recompute alone; the stored amount is not pulled to 0.5.
    EXPECT_EQ(zone.dcfAmount, 0.495f);

    for (uint32 index : {12u, 18u, 211u, 234u, 14u, 78u, 90u, 102u}) {
        const int before = zone.featureUpdates;
        zone.setParameter(index, 0.2f);
        // Asks for at least one recompute, not for an exact number, since a write may cause more
        // than one.
        EXPECT_GT(zone.featureUpdates, before) << index;
    }
    for (uint32 index : {7u, 8u, 17u, 22u, 233u, 24u, 32u, 170u, 212u}) {
        const int before = zone.featureUpdates;
        zone.setParameter(index, 0.2f);
        EXPECT_EQ(zone.featureUpdates, before) << index;
    }
}

// The shaper table comes into being at the first fatness that is large enough and then stays at
// the same address. Code that holds the pointer can thus keep it while the contents follow later
// changes.
TEST(VstSampleParametersTest, FatnessBuildsAndKeepsTheShaper) {
    TestZone zone;
    EXPECT_EQ(zone.getShaperTable(), nullptr);
    // Too small to need a table, but the value is still stored as given.
    zone.setParameter(14, 0.001f);
    EXPECT_EQ(zone.getShaperTable(), nullptr);
    EXPECT_EQ(zone.fatness, 0.001f);

    zone.setParameter(14, 0.5f);
    const float* table = zone.getShaperTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(zone.fatness, 0.5f);
    // Entry 2048 is the centre, input 0. Its left neighbour is 0 as well, and the ends come close
    // to -1 and 1.
    EXPECT_FLOAT_EQ(table[2048], 0.0f);
    EXPECT_FLOAT_EQ(table[2047], 0.0f);
    EXPECT_NEAR(table[4095], 0.9996f, 1e-3);
    EXPECT_NEAR(table[0], -0.9998f, 1e-3);
    // The table must not fall anywhere along its length. The assertion ends the test at the first
    // drop, which avoids thousands of messages.
    for (int32 i = 1; i < VstSampleParameters::kShaperTableSize; i++)
        ASSERT_LE(table[i - 1], table[i]) << i;

    // Full fatness follows the curves alone.
    zone.setParameter(14, 1.0f);
    EXPECT_EQ(zone.getShaperTable(), table);
    // Entry 2048 + 1024 is input 0.5. There 10^(ln 0.5 + 1) is about 2.027, times 0.05 is 0.101,
    // and the mean of 0.899 and 0.5 gives about 0.699.
    EXPECT_NEAR(table[2048 + 1024], 0.5f * ((1.0f - std::pow(10.0f, std::log(0.5f) + 1.0f) * 0.05f) + 0.5f), 1e-5);

    // Going back to 0 leaves the table in place, so code has to look at fatness and not at the
    // pointer to know whether shaping is wanted.
    zone.setParameter(14, 0.0f);
    EXPECT_EQ(zone.getShaperTable(), table);
    EXPECT_EQ(zone.fatness, 0.0f);
    EXPECT_EQ(zone.display(14), "0");
}

// Slots run from 0 to 12, and their envelopes are created on request. The flag of
// getCrossfadeEnvelope decides whether an empty slot is filled or reported as nullptr.
TEST(VstSampleParametersTest, CrossfadeSlotsOwnTheirEnvelopesAndTables) {
    TestZone zone;
    EXPECT_EQ(zone.getCrossfadeEnvelope(0, false), nullptr);
    EXPECT_EQ(zone.getCrossfadeEnvelope(13, true), nullptr);
    EXPECT_EQ(zone.getCrossfadeEnvelope(-1, true), nullptr);
    // A table is made from the slot's envelope, so enabling fails while the slot has none. The
    // envelope has to be requested first.
    EXPECT_FALSE(zone.enableCrossfadeTable(3, true));

    XFadeEnvelope* envelope = zone.getCrossfadeEnvelope(3, true);
    ASSERT_NE(envelope, nullptr);
    // A second request returns the existing envelope, so edits made through the earlier pointer
    // are kept.
    EXPECT_EQ(zone.getCrossfadeEnvelope(3, false), envelope);
    EXPECT_EQ(envelope->getPointCount(), 4);
    ASSERT_TRUE(zone.enableCrossfadeTable(3, true));
    ASSERT_TRUE(zone.hasCrossfadeTable(3));
    uint16_t expected[XFadeEnvelope::kTableSize];
    envelope->toTable16(expected);
    // The table must match the envelope's own 16-bit output byte for byte. expected is an array
    // here, so sizeof gives its full size and not that of a pointer.
    EXPECT_EQ(std::memcmp(zone.getCrossfadeTable(3), expected, sizeof expected), 0);
    // Switching off also reports success, and it removes the table.
    EXPECT_TRUE(zone.enableCrossfadeTable(3, false));
    EXPECT_FALSE(zone.hasCrossfadeTable(3));
    // Left enabled: the destructor frees them.
    zone.getCrossfadeEnvelope(12, true);
    EXPECT_TRUE(zone.enableCrossfadeTable(12, true));
}

// A German locale writes 0,5 with a comma. Display and parser must keep the point regardless, or
// texts would change with the host's locale.
TEST(VstSampleParametersTest, TextsUseTheCLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied into a string because the pointer from setlocale may refer to storage that the next
    // setlocale call overwrites.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.utf8")) GTEST_SKIP() << "no German locale";
    TestZone zone;
    zone.setParameter(18, 0.5f);
    const std::string glide = zone.display(18);
    float value = 0.0f;
    const bool parsed = zone.string2parameter(18, "0.75", &value);
    // The locale is process-wide, so it is put back before the checks and later tests run under
    // the one they started with.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(glide, "1.50s");
    EXPECT_TRUE(parsed);
    // 0.75 of 3 seconds is 0.25. A parser that followed the locale would stop at the point and
    // give 0.
    EXPECT_FLOAT_EQ(value, 0.25f);
}

// Reads the full table with allocation counting switched on and expects a count of 0, which
// matters for callers that must not wait on the heap.
TEST(VstSampleParametersTest, ReadingByIndexAllocatesNothing) {
#if !SAMPLER_COUNTING_ALLOCATOR
    GTEST_SKIP() << "this tree's allocator cannot be counted";
#else
    // An allocation form that escapes the counter would let the test pass without proving
    // anything, so there must be none.
    ASSERT_EQ(countingallocator::uncountedForms(), "");
#endif
    // Built before counting starts, so that allocations made by the construction and the added
    // points do not count.
    TestZone zone(10);
    float sum = 0.0f;
    allocationCount = 0;
    countAllocations = true;
    // Runs one index past the end on purpose, so that the path for undefined indices is covered
    // too.
    for (uint32 index = 0; index <= VstSampleParameters::kParameterCount; index++)
        sum += zone.getParameter(index);
    // Counting stops before the checks, as gtest may allocate on its own. The sum is checked last
    // so that the reads have a visible use and cannot be optimized away.
    countAllocations = false;
    EXPECT_EQ(allocationCount, 0);
    EXPECT_GT(sum, 0.0f);
}
