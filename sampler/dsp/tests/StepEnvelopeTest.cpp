/*
 * Checks the timing, output and storage of StepEnvelope. Most playing tests fill a data envelope
 * with levels and flags, derive a playing copy from it for a given tempo and sample rate, and then
 * inspect the samples process writes. The copy keeps its position and output between blocks, so
 * block boundaries must not show. The storage tests cover a binary form and a form made of preset
 * elements, including counts and fields outside the permitted range.
 */
#include "sampler/dsp/StepEnvelope.h"

#include "sampler/editor/tests/PresetTestSupport.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr double kRate = 44100.0;

// Tempo and sample rate enter through the constructor, and restart puts the copy at the beginning
// before a test reads lengths or renders.
StepEnvelope playing(const StepEnvelope& data, double tempo = 120.0, double sampleRate = kRate) {
    StepEnvelope copy(&data, sampleRate, tempo);
    copy.restart();
    return copy;
}

} // namespace

TEST(StepEnvelopeTest, StepAndCycleLengths) {
    struct Case {
        int flags, denominator;
        double frequency, tempo;
        double cycle;
        int step;
    } cases[] = {
        {StepEnvelope::kSync, 16, 0.0, 120.0, 88200.0, 5512},
        {StepEnvelope::kSync | StepEnvelope::kTriplet, 16, 0.0, 120.0, 58800.0, 3675},
        {StepEnvelope::kSync, 4, 0.0, 60.0, 705600.0, 44100},
        {0, 16, 0.0, 120.0, 4410000.0, 275625},          // free at 0.01 Hz: 100 s
        {0, 16, 1.0, 120.0, 1470.0, 91},                 // free at 30 Hz
        {StepEnvelope::kSync, 16, 1.0, 0.0, 1470.0, 91}, // tempo 0 runs free
    };
    for (const Case& c : cases) {
        StepEnvelope data(16, c.flags);
        data.setDenominator(c.denominator);
        data.setFrequency(c.frequency);
        StepEnvelope p = playing(data, c.tempo);
        EXPECT_NEAR(p.getCycleLength(), c.cycle, 1e-6) << c.flags << " " << c.tempo;
        EXPECT_EQ(p.getStepLength(), c.step) << c.flags << " " << c.tempo;
    }
}

TEST(StepEnvelopeTest, ExtremeTimingKeepsStepsOfAtLeastOneSample) {
    struct Case {
        int denominator;
        double tempo, sampleRate, frequency;
    } cases[] = {
        {std::numeric_limits<int32_t>::max(), 120.0, kRate, 0.0},
        {16, 1e9, kRate, 0.0},
        {16, 1e-300, kRate, 0.0},
        {16, 120.0, 0.0, 0.0},
        {16, 120.0, -kRate, 0.0},
        {16, 120.0, kRate, std::nan("")},
    };
    for (const Case& c : cases) {
        // Only NaN differs from itself, so the NaN case alone drops sync; the cycle then comes
        // from the frequency instead of the tempo.
        StepEnvelope data(8, c.frequency == c.frequency ? StepEnvelope::kSync : 0);
        data.setDenominator(c.denominator);
        data.setFrequency(c.frequency);
        for (int i = 0; i < 8; i++)
            *data.getLevel(i) = i % 2;
        StepEnvelope p = playing(data, c.tempo, c.sampleRate);
        // A step of zero samples would never advance through the block. At least one sample for
        // each of the 8 steps also puts the cycle at 8 or more.
        EXPECT_GE(p.getStepLength(), 1);
        EXPECT_GE(p.getCycleLength(), 8.0);
        std::vector<float> out(1000);
        for (int block = 0; block < 3; block++)
            p.process(out.data(), 1000);
        EXPECT_GE(p.getPosition(), 0);
        EXPECT_LE(p.getPosition(), p.getCycleLength());
    }
    StepEnvelope data(16, StepEnvelope::kSync);
    // A denominator of 0 would be a division by zero in the note length, so it is raised to 1.
    data.setDenominator(0);
    EXPECT_EQ(data.getDenominator(), 1);
}

// The output does not jump to a new level but moves by a fixed amount per sample, and stops
// exactly on the target.
TEST(StepEnvelopeTest, SlewAndPolarity) {
    StepEnvelope data(2, StepEnvelope::kUnipolar | StepEnvelope::kSync);
    *data.getLevel(0) = 0.0;
    *data.getLevel(1) = 1.0;
    data.setDenominator(4); // 22050 samples a step at 120 bpm
    StepEnvelope p = playing(data);
    std::vector<float> out(22050 + 300);
    p.process(out.data(), static_cast<int>(out.size()));
    EXPECT_EQ(out[22049], 0.0f);
    // A full swing takes 5 ms: 220.5 samples.
    EXPECT_LT(out[22050 + 219], 1.0f);
    // The first sample of the step already includes one increment, so index 110 has made 111 of
    // them. Index 219 stands at 220 / 220.5, just short of 1, and index 220 would overshoot and is
    // held at 1.
    EXPECT_NEAR(out[22050 + 110], 111 / 220.5, 1e-4);
    EXPECT_EQ(out[22050 + 220], 1.0f);

    StepEnvelope bipolar(4, StepEnvelope::kSync);
    StepEnvelope q = playing(bipolar);
    EXPECT_EQ(q.getOutput(), 0.0f); // level 0.5
    // Bipolar output spans -1 to 1, twice the unipolar range, so the increment doubles to keep a
    // full swing at 5 ms.
    EXPECT_NEAR(q.getSlew(), 2.0 / 220.5, 1e-7);
}

TEST(StepEnvelopeTest, SequenceRunsAcrossBlocksAndWraps) {
    StepEnvelope data(4, StepEnvelope::kUnipolar);
    // Solves 0.01 + 29.99 * f = 44100 / 400 for f. The result is about 3.68, above the usual 0..1,
    // and the setter must not limit it for the 400-sample cycle to come out.
    data.setFrequency((kRate / 400.0 - 0.01) / 29.99); // a 400-sample cycle
    for (int i = 0; i < 4; i++)
        *data.getLevel(i) = i * 0.25;
    StepEnvelope p = playing(data);
    ASSERT_NEAR(p.getCycleLength(), 400.0, 1e-6);
    ASSERT_EQ(p.getStepLength(), 100);
    std::vector<float> whole(1000);
    // The copy is taken before anything is rendered, so both envelopes start from the same state
    // and their outputs can be compared exactly.
    StepEnvelope q(p);
    q.process(whole.data(), 1000);
    std::vector<float> pieces(1000);
    // Blocks of 37 do not line up with the 100-sample steps, so steps change inside blocks; the
    // last block holds a single sample.
    for (int i = 0; i < 1000; i += 37)
        p.process(pieces.data() + i, std::min(37, 1000 - i));
    EXPECT_EQ(pieces, whole);
    EXPECT_EQ(p.getPosition(), q.getPosition());
    EXPECT_LE(p.getPosition(), 400);
    EXPECT_EQ(whole[399], 0.75f);
    // The wrap to level 0 starts at sample 400, which makes the first increment down, so sample
    // 420 has made 21.
    EXPECT_NEAR(whole[420], 0.75 - 21 / 220.5, 1e-5); // back at step 0, slewing down
}

TEST(StepEnvelopeTest, SettersAndFewerThanTwoSteps) {
    StepEnvelope e;
    // The setter keeps the count within 2..32, and getLevel returns null for an index outside the
    // steps in use.
    e.setStepCount(1);
    EXPECT_EQ(e.getStepCount(), 2);
    e.setStepCount(40);
    EXPECT_EQ(e.getStepCount(), 32);
    EXPECT_EQ(e.getLevel(32), nullptr);
    EXPECT_EQ(e.getLevel(-1), nullptr);
    EXPECT_EQ(*e.getLevel(31), 0.5);
    EXPECT_EQ(noteFrequency(0.0), 8.1757982601);
    // The argument counts octaves, not semitones: note 69 is passed as 69 / 12 and gives 440 Hz.
    EXPECT_NEAR(noteFrequency(69.0 / 12.0), 440.0, 1e-4);

    // The constructor accepts 0 steps where the setter would not. The output starts filled with
    // ones to show that process writes zeros rather than leaving it alone.
    StepEnvelope none(0, 0);
    StepEnvelope p = playing(none);
    float out[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    p.process(out, 8);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
}

TEST(StepEnvelopeTest, BinaryRoundTripAndLongBlocks) {
    StepEnvelope source(5, StepEnvelope::kSync | StepEnvelope::kTriplet);
    source.setDenominator(8);
    source.setFrequency(0.25);
    for (int i = 0; i < 5; i++)
        *source.getLevel(i) = i / 10.0;
    VstMemoryStream stream;
    ASSERT_TRUE(source.writeBinary(stream));
    // The layout is version, flags, denominator, the frequency as a double, the step count, the
    // levels as doubles and a closing 32-bit value: 68 bytes for 5 steps.
    EXPECT_EQ(stream.tell(), 4 + 4 + 4 + 8 + 4 + 5 * 8 + 4);
    stream.seek(0, 0);
    StepEnvelope read;
    EXPECT_TRUE(read.readBinary(stream));
    EXPECT_EQ(read.getStepCount(), 5);
    EXPECT_EQ(read.getFlags(), source.getFlags());
    EXPECT_EQ(read.getDenominator(), 8);
    EXPECT_EQ(read.getFrequency(), 0.25);
    EXPECT_EQ(*read.getLevel(4), 0.4);

    VstMemoryStream forty;
    for (int32_t v : {1, 3, 0, 0})
        forty.writeInt32(v); // version, flags, a denominator of 0, half of the frequency
    forty.writeInt32(0);
    forty.writeInt32(40);
    for (int i = 0; i < 40; i++)
        forty.writeDouble(i / 100.0);
    forty.writeInt32(-1);
    const int64_t size = forty.tell();
    forty.seek(0, 0);
    // More steps than the envelope can hold are not an error: 32 are kept and the other 8 are read
    // past, so data following the block would still be found in place.
    EXPECT_TRUE(read.readBinary(forty));
    EXPECT_EQ(forty.tell(), size); // all 40 consumed
    EXPECT_EQ(read.getStepCount(), 32);
    EXPECT_EQ(*read.getLevel(31), 0.31);
    EXPECT_EQ(read.getDenominator(), 1);
}

// Reading must succeed as a whole before anything is taken over. A block of 6 steps and flags 1 is
// read into an envelope with 16 steps and flags 3, so a partial change would show.
TEST(StepEnvelopeTest, ShortOrNegativeBlocksChangeNothing) {
    VstMemoryStream full;
    StepEnvelope(6, 1).writeBinary(full);
    const int64_t size = full.tell();
    // The loop ends before the closing 32-bit value, so each tested cut lies in the header or the
    // levels. Of the 76 bytes, cuts 0 to 71 are tried.
    for (int64_t cut = 0; cut < size - 4; cut++) {
        std::vector<unsigned char> bytes(static_cast<size_t>(size));
        full.seek(0, 0);
        full.readBytes(bytes.data(), size);
        VstMemoryStream stream;
        stream.writeBytes(bytes.data(), cut);
        stream.seek(0, 0);
        StepEnvelope read(16, 3);
        EXPECT_FALSE(read.readBinary(stream)) << cut;
        EXPECT_EQ(read.getStepCount(), 16);
        EXPECT_EQ(read.getFlags(), 3);
    }
    // Both counts must be refused without trusting them for a size: the larger one would ask for
    // about 17 GB of levels.
    for (int32_t count : {-1, std::numeric_limits<int32_t>::max()}) {
        VstMemoryStream stream;
        for (int32_t v : {1, 1, 4, 0, 0, count, 0})
            stream.writeInt32(v);
        stream.seek(0, 0);
        StepEnvelope read(16, 3);
        EXPECT_FALSE(read.readBinary(stream));
        EXPECT_EQ(read.getStepCount(), 16);
    }
}

TEST(StepEnvelopeTest, PresetForm) {
    StepEnvelope source(3, StepEnvelope::kUnipolar | StepEnvelope::kSync | StepEnvelope::kTriplet);
    source.setDenominator(12);
    source.setFrequency(0.5);
    *source.getLevel(1) = 0.25;
    PresetTestRecorder recorder;
    EXPECT_TRUE(source.store(&recorder));
    // One element for each of the 3 steps, then a last one for the parameters.
    ASSERT_EQ(recorder.elements.size(), 4u);
    EXPECT_EQ(recorder.elements[1].name, "Step");
    EXPECT_EQ(*recorder.elements[1].find("level"), "0.250000");
    // The mode joins the flags into one word: abs for unipolar, sync, and t for triplet.
    EXPECT_EQ(*recorder.elements[3].find("mode"), "abssynct");
    EXPECT_EQ(*recorder.elements[3].find("frequency"), "0.500000");
    EXPECT_EQ(*recorder.elements[3].find("denom"), "12");

    StepEnvelope read;
    for (bool result : restorePreset(read, recorder.elements))
        EXPECT_TRUE(result);
    EXPECT_EQ(read.getStepCount(), 3);
    EXPECT_EQ(read.getFlags(), source.getFlags());
    EXPECT_EQ(read.getDenominator(), 12);
    EXPECT_EQ(read.getFrequency(), 0.5);
    EXPECT_EQ(*read.getLevel(1), 0.25);

    StepEnvelope other;
    restorePreset(other, {{"Step", {}}, {"Params", {{"mode", "t"}, {"denom", "0"}}}});
    // A mode of t alone sets sync as well, and unlike setStepCount a restored preset may end up
    // with a single step.
    EXPECT_EQ(other.getFlags(), StepEnvelope::kSync | StepEnvelope::kTriplet);
    EXPECT_EQ(other.getDenominator(), 1);
    EXPECT_EQ(other.getStepCount(), 1);
    EXPECT_EQ(*other.getLevel(0), 0.5); // missing level

    std::vector<PresetTestElement> steps(33, PresetTestElement{"Step", {{"level", "0.1"}}});
    // The envelope already held a step, yet all of the first 32 are accepted, so a restore starts
    // counting afresh. The 33rd is refused and the count stays at 32.
    std::vector<bool> results = restorePreset(other, steps);
    EXPECT_TRUE(results[31]);
    EXPECT_FALSE(results[32]);
    EXPECT_EQ(other.getStepCount(), 32);
}
