/*
 * Checks the parameter table, the texts and the static helpers of the base class for effects. A
 * slot holds a kind and a value, and the kind decides both the name and how the value is worded.
 * KindProbe makes setKind() callable, so a test can put a kind into a free slot and read the texts
 * back through nameOf() and displayOf(). The tempo note and noise helpers are static and need no
 * effect object.
 */
#include "sampler/dsp/FX.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace {

using effecttest::displayOf;
using effecttest::nameOf;

// The base with its parameter kinds open to the test.
class KindProbe : public FX {
public:
    void set(int32 index, int32 kind, float value) { setKind(index, kind, value); }
};

TEST(FXTest, BaseStartsWithTheDefaultTable) {
    KindProbe fx;
    EXPECT_EQ(fx.getSampleRate(), 44100.0f);
    EXPECT_EQ(fx.getInvSampleRate(), 1.0f / 44100.0f);
    uint32 bits = 0;
    const float offset = fx.getDenormalOffset();
    // Copying the bytes compares the exact bit pattern of the float, where a cast would convert
    // its value.
    std::memcpy(&bits, &offset, sizeof(bits));
    EXPECT_EQ(bits, 0x322BCC77u);

    const int32 kinds[FX::kParameterCount] = {1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    const float values[FX::kParameterCount] = {0.5f, 0.0f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int32 i = 0; i < FX::kParameterCount; i++) {
        EXPECT_EQ(fx.getParameterKind(i), kinds[i]) << i;
        EXPECT_EQ(fx.getParameter(i), values[i]) << i;
    }
    const char* names[] = {"Mix", "Sync", "Rate", "Depth"};
    for (int32 i = 0; i < 4; i++)
        EXPECT_EQ(nameOf(fx, i), names[i]);
    for (int32 i = 4; i < FX::kParameterCount; i++)
        EXPECT_EQ(nameOf(fx, i), "") << i;
}

struct KindCase {
    int32 kind;
    float value;
    const char* name;
    const char* display;
};

// Rate stands for 20^(2v - 1) Hz and is written as a period from 1 Hz down: 0.75 gives 20^0.5 =
// 4.47 Hz, 0.0 gives 1/20 Hz or 20.00 s. Delay is 40 x v x v ms, so 0.5 gives 10.0. Sync is on
// just above 0.5, and HF Damp shows 1 - v. The kinds 10 and -1 have no entry and fall back to an
// empty name and a percentage.
TEST(FXTest, NamesAndTextsFollowTheKind) {
    const KindCase cases[] = {
        {0, 0.25f, "", "25 %"},        {1, 0.5f, "Mix", "50 %"},      {2, 0.5f, "Sync", "OFF"},
        {2, 0.51f, "Sync", "ON"},      {3, 0.5f, "Rate", "1.00 s"},   {3, 1.0f, "Rate", "20.00 Hz"},
        {3, 0.0f, "Rate", "20.00 s"},  {3, 0.75f, "Rate", "4.47 Hz"}, {4, 0.3f, "Depth", "30 %"},
        {5, 1.0f, "Delay", "40.0 ms"}, {5, 0.5f, "Delay", "10.0 ms"}, {6, 0.5f, "Gain", "0.0 dB"},
        {6, 0.0f, "Gain", "-18.0 dB"}, {6, 1.0f, "Gain", "18.0 dB"},  {7, 0.75f, "Feedback", "75 %"},
        {8, 0.5f, "Phase", "180°"},    {8, 1.0f, "Phase", "360°"},    {9, 0.75f, "HF Damp", "25 %"},
        {9, 0.0f, "HF Damp", "100 %"}, {10, 0.4f, "", "40 %"},        {-1, 0.4f, "", "40 %"},
    };
    for (const KindCase& c : cases) {
        KindProbe fx;
        fx.set(5, c.kind, c.value);
        EXPECT_EQ(nameOf(fx, 5), c.name) << c.kind << " " << c.value;
        EXPECT_EQ(displayOf(fx, 5), c.display) << c.kind << " " << c.value;
    }
}

TEST(FXTest, TextsUseTheCLocaleWhateverTheProcessSets) {
    // Copied into a string because a later setlocale() call may overwrite the text it returned.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // A failed call leaves the locale as it was, so the skip has nothing to restore.
    if (!std::setlocale(LC_ALL, "de_DE.utf8")) GTEST_SKIP() << "no German locale installed";
    KindProbe fx;
    fx.set(5, FX::kKindRate, 0.5f);
    fx.set(6, FX::kKindGain, 0.0f);
    const std::string rate = displayOf(fx, 5);
    const std::string gain = displayOf(fx, 6);
    // Both texts are taken before this line and compared after it, so later tests and messages run
    // under the old locale again. German would write a decimal comma.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(rate, "1.00 s");
    EXPECT_EQ(gain, "-18.0 dB");
}

TEST(FXTest, IndexesOutsideTheTableAreNoParameters) {
    KindProbe fx;
    // -1 and 12 lie directly outside the valid slots 0 to 11.
    for (int32 index : {-1, 12, 1000}) {
        fx.setParameter(index, 0.7f);
        EXPECT_EQ(fx.getParameter(index), 0.0f);
        EXPECT_EQ(fx.getParameterKind(index), FX::kKindNone);
        EXPECT_EQ(nameOf(fx, index), "");
        EXPECT_EQ(displayOf(fx, index), "");
    }
    // Nothing else moved.
    EXPECT_EQ(fx.getParameter(0), 0.5f);
    EXPECT_EQ(fx.getParameter(11), 0.0f);
}

TEST(FXTest, TempoSyncNotes) {
    struct Case {
        float x;
        const char* name;
        float value;
    };
    // The note is x, held within 0 and 1, times 20.9 and cut to an integer. Its value is 1 divided
    // by the length in quarter notes: 1/16D lasts 0.25 x 1.5 = 0.375 and gives 2.667, 4/4T lasts 4
    // x 2/3 and gives 0.375.
    const Case cases[] = {
        {0.0f, "8/4", 0.125f},
        {0.5f, "1/4", 1.0f},
        {1.0f, "1/64", 16.0f},
        {19.5f / 20.9f, "1/32", 8.0f},
        {14.5f / 20.9f, "1/16D", 2.6666667f},
        {6.5f / 20.9f, "4/4T", 0.375f},
        {3.0f, "1/64", 16.0f},
        {-0.5f, "8/4", 0.125f},
    };
    for (const Case& c : cases) {
        char text[100];
        // With no zero byte in the buffer, the comparison holds only if syncNoteName() ends the
        // text itself.
        std::memset(text, 'x', sizeof(text));
        FX::syncNoteName(text, c.x);
        EXPECT_STREQ(text, c.name) << c.x;
        EXPECT_EQ(FX::syncNoteValue(c.x), c.value) << c.x;
    }
    // Every cell gives a text of its own, without padding, and the values rise.
    std::string previousName;
    float previousValue = 0.0f;
    for (int32 note = 0; note < FX::kSyncNoteCount; note++) {
        // The middle of a cell, where rounding cannot tip x into the neighbouring note.
        const float x = (float(note) + 0.5f) / 20.9f;
        ASSERT_EQ(FX::syncNote(x), note);
        char text[100] = {};
        FX::syncNoteName(text, x);
        const std::string name = text;
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name.find(' '), std::string::npos) << name;
        EXPECT_NE(name, previousName);
        EXPECT_GT(FX::syncNoteValue(x), previousValue) << name;
        previousName = name;
        previousValue = FX::syncNoteValue(x);
    }
}

TEST(FXTest, RandomBipolarIsUniformNoiseInMinusOneToOne) {
    double sum = 0.0;
    float lowest = 1.0f, highest = -1.0f;
    const int count = 100000;
    for (int i = 0; i < count; i++) {
        const float r = FX::randomBipolar();
        ASSERT_GE(r, -1.0f);
        ASSERT_LT(r, 1.0f);
        sum += r;
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    // The mean of 100000 uniform values strays by about 0.002, so 0.02 leaves ample room for an
    // unseeded run.
    EXPECT_NEAR(sum / count, 0.0, 0.02);
    EXPECT_LT(lowest, -0.99f);
    EXPECT_GT(highest, 0.99f);
}

} // namespace
