#include "sampler/engine/VsLFO.h"
#include "sampler/engine/VsNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace {
class VsLFOTest : public ::testing::Test {
protected:
    void SetUp() override { buildLfoTables(); }
    std::vector<float> run(VsLFO& lfo, int32 count) {
        std::vector<float> out(size_t(count), -1.0f);
        lfo.process(out.data(), count);
        return out;
    }
};
} // namespace

TEST_F(VsLFOTest, FreshOscillatorRunsFreeAtThreeHertzWithTheSine) {
    VsLFO lfo;
    EXPECT_DOUBLE_EQ(lfo.getStepUnit(), 4096.0 / 44100.0);
    EXPECT_DOUBLE_EQ(lfo.getPhaseStep(), 3.0 * 4096.0 / 44100.0);
    EXPECT_EQ(lfo.getWaveform(), 0);
    EXPECT_TRUE(lfo.getRetrigger());
    const auto out = run(lfo, 100);
    for (int32 i = 0; i < 100; i++)
        EXPECT_EQ(out[size_t(i)], lfoTables[kLfoSine][int32(i * 3.0 * 4096.0 / 44100.0) % 4096]);
}

TEST_F(VsLFOTest, FadeOutRunsItsCountThenStaysSilentUntilTheNextTrigger) {
    // Half a cycle per value: the pulse alternates 0 and 1, so every odd value shows the level.
    VsLFO lfo;
    lfo.setWaveform(kLfoPulse);
    lfo.setRate(22050.0, 0.0, 44100.0);
    lfo.setFade(0.25);
    lfo.trigger();
    EXPECT_EQ(lfo.getFadeCount(), 66150);
    auto out = run(lfo, 66150);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], float(1.0 - 1.0 / 66150));
    EXPECT_EQ(out[3], float(1.0 - 3.0 / 66150));
    EXPECT_EQ(lfo.getFadeCount(), 0);
    const double phase = lfo.getPhase();
    out = run(lfo, 512);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(lfo.getPhase(), phase);
    lfo.setFade(0.5);
    lfo.trigger();
    out = run(lfo, 2);
    EXPECT_EQ(out[1], 1.0f);
}

TEST_F(VsLFOTest, FadeInRisesFromZeroThenPlaysThePlainWave) {
    VsLFO lfo;
    lfo.setWaveform(kLfoPulse);
    lfo.setRate(22050.0, 0.0, 44100.0);
    lfo.setFade(0.75);
    lfo.trigger();
    EXPECT_EQ(lfo.getFadeCount(), 66150);
    auto out = run(lfo, 66150);
    EXPECT_EQ(out[1], float(1.0 / 66150));
    EXPECT_NEAR(lfo.getFadeLevel(), 1.0, 1e-9);
    out = run(lfo, 2);
    EXPECT_EQ(out[1], 1.0f);
}

TEST_F(VsLFOTest, FadesNearTheMiddleMeanNoFade) {
    for (double fade : {0.48, 0.49, 0.5, 0.51, 0.52}) {
        VsLFO lfo;
        lfo.setFade(fade);
        lfo.trigger();
        EXPECT_EQ(lfo.getFadeCount(), 0) << fade;
        VsLFO plain;
        plain.trigger();
        EXPECT_EQ(run(lfo, 300), run(plain, 300)) << fade;
    }
}

TEST_F(VsLFOTest, SyncedRatesPickTheirFactorWithinTheTable) {
    VsLFO lfo;
    EXPECT_EQ(lfo.setRate(0.0, 120.0, 44100.0), 0);
    EXPECT_DOUBLE_EQ(4096.0 / lfo.getPhaseStep(), 176400.0);
    EXPECT_EQ(lfo.setRate(1.0, -1.0, 0.0), 13);
    EXPECT_DOUBLE_EQ(4096.0 / lfo.getPhaseStep(), 5512.5);
    // Rates a host can send through a parameter stay inside the 14 entries.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(lfo.setRate(-3.0, -1.0, 0.0), 0);
    EXPECT_EQ(lfo.setRate(7.0, -1.0, 0.0), 13);
    EXPECT_EQ(lfo.setRate(nan, -1.0, 0.0), 0);
    EXPECT_EQ(lfo.setRate(inf, -1.0, 0.0), 0);
    EXPECT_TRUE(std::isfinite(lfo.getPhaseStep()));
}

TEST_F(VsLFOTest, SetRateKeepsWhatItIsNotGiven) {
    VsLFO lfo;
    lfo.setRate(2.0, -1.0, 0.0);
    EXPECT_DOUBLE_EQ(lfo.getStepUnit(), 4096.0 / 44100.0);
    EXPECT_DOUBLE_EQ(lfo.getPhaseStep(), 2.0 * 4096.0 / 44100.0);
    lfo.setRate(0.5, 120.0, 0.0);
    lfo.setRate(5.0, 0.0, 48000.0);
    EXPECT_EQ(lfo.getTempo(), 0.0);
    EXPECT_DOUBLE_EQ(lfo.getStepUnit(), 4096.0 / 48000.0);
    EXPECT_DOUBLE_EQ(lfo.getPhaseStep(), 5.0 * 4096.0 / 48000.0);
}

// A call that repeats the last rate keeps the step and the index; any change in rate, tempo or
// sample rate moves them as a first call would.
TEST_F(VsLFOTest, ARepeatedRateKeepsItsStepAndEveryChangeMovesIt) {
    struct Call {
        double rate, tempo, sampleRate;
        int32 index;
        double step;
    };
    const double at44 = 4096.0 / 44100.0, at48 = 4096.0 / 48000.0;
    const Call calls[] = {
        {0.5, 120.0, 44100.0, 7, 2.0 * at44 * 0.75},
        {0.5, 120.0, 44100.0, 7, 2.0 * at44 * 0.75},
        {0.5, -1.0, 0.0, 7, 2.0 * at44 * 0.75},
        {0.5, 90.0, 0.0, 7, 1.5 * at44 * 0.75},
        {0.5, 90.0, 48000.0, 7, 1.5 * at48 * 0.75},
        {0.5, 90.0, 48000.0, 7, 1.5 * at48 * 0.75},
        {0.6, -1.0, 0.0, 8, 1.5 * at48 * 1.0},
        {0.6, 0.0, 0.0, -1, 0.6 * at48},
        {0.6, 0.0, 0.0, -1, 0.6 * at48},
        {0.6, 0.0, 44100.0, -1, 0.6 * at44},
        {-0.0, 0.0, 0.0, -1, 0.0},
        {0.0, 0.0, 0.0, -1, 0.0},
    };
    VsLFO lfo;
    for (const Call& c : calls) {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.tempo << " " << c.sampleRate);
        EXPECT_EQ(lfo.setRate(c.rate, c.tempo, c.sampleRate), c.index);
        EXPECT_DOUBLE_EQ(lfo.getPhaseStep(), c.step);
        EXPECT_EQ(std::signbit(lfo.getRate()), std::signbit(c.rate));
    }
}

TEST_F(VsLFOTest, RetriggerDecidesWhetherThePhaseRestarts) {
    VsLFO first;
    VsLFO second;
    second.setRetrigger(false);
    for (VsLFO* lfo : {&first, &second}) {
        lfo->trigger();
        run(*lfo, 1000);
        lfo->trigger();
    }
    EXPECT_EQ(first.getPhase(), 0.0);
    EXPECT_NEAR(second.getPhase(), 1000.0 * 3.0 * 4096.0 / 44100.0, 1e-9);
}

TEST_F(VsLFOTest, CountZeroMovesNothing) {
    VsLFO lfo;
    float out = 7.0f;
    lfo.process(&out, 0);
    EXPECT_EQ(out, 7.0f);
    EXPECT_EQ(lfo.getPhase(), 0.0);
}

TEST_F(VsLFOTest, PhaseFarBeyondThirtyTwoBitsStillReadsTheTable) {
    // An oscillator that never retriggers runs for the life of its voice.
    VsLFO lfo;
    lfo.setRetrigger(false);
    lfo.setRate(1.0e12, 0.0, 0.0);
    for (int32 i = 0; i < 20; i++) {
        const auto out = run(lfo, 64);
        for (float v : out) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
    }
    EXPECT_GT(lfo.getPhase(), 0.0);
}

TEST_F(VsLFOTest, FadeAndWaveformSettingsAreKeptInTheirRanges) {
    VsLFO lfo;
    lfo.setFade(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(lfo.getFade(), 0.5);
    lfo.setFade(-std::numeric_limits<double>::infinity());
    EXPECT_EQ(lfo.getFade(), 0.0);
    lfo.trigger();
    EXPECT_EQ(lfo.getFadeCount(), 132300);
    lfo.setWaveform(12);
    EXPECT_EQ(lfo.getWaveform(), 9);
    lfo.setWaveform(-1);
    EXPECT_EQ(lfo.getWaveform(), 0);
}

TEST(VsNoiseTest, CallsContinueAndWrapAtTheEndOfTheTable) {
    const float* table = VsNoise::getNoiseTable();
    VsNoise noise;
    std::vector<float> out(200);
    noise.process(out.data(), 100);
    noise.process(out.data() + 100, 100);
    for (int32 i = 0; i < 200; i++)
        EXPECT_EQ(out[size_t(i)], table[i]);

    VsNoise other;
    std::vector<float> all(16394);
    other.process(all.data(), 16394);
    EXPECT_EQ(other.getPosition(), 10);
    for (int32 i = 0; i < 16394; i++)
        ASSERT_EQ(all[size_t(i)], table[i % 16384]);
}

TEST(VsNoiseTest, TableIsFixedAndInsideTheUnitRange) {
    const float* table = VsNoise::getNoiseTable();
    double sum = 0.0;
    for (int32 i = 0; i < VsNoise::kTableSize; i++) {
        ASSERT_GE(table[i], 0.0f);
        ASSERT_LE(table[i], 1.0f);
        sum += table[i];
    }
    EXPECT_NEAR(sum / VsNoise::kTableSize, 0.5, 0.02);
    // The first values of the fixed seed: renders are the same in every host.
    EXPECT_FLOAT_EQ(table[0], float(48271.0 * 4.656612875245797e-10));
}

TEST(VsNoiseTest, NextValueStaysInsideTheTable) {
    const float* table = VsNoise::getNoiseTable();
    VsNoise noise;
    for (int32 i = 0; i < 16383; i++)
        noise.nextValue();
    EXPECT_EQ(noise.getPosition(), 16383);
    EXPECT_EQ(noise.nextValue(), table[0]);
    EXPECT_EQ(noise.getPosition(), 0);
    float out[4];
    noise.process(out, 4);
    EXPECT_EQ(out[0], table[0]);
}

TEST_F(VsLFOTest, PairRunsBitForBitAsEachOnItsOwn) {
    // Waveform, rate in Hz and fade of each oscillator: plain, fading in or out (which run on
    // their own), and a rate so high that the phase folds within the first blocks.
    struct Setting {
        int32 waveform;
        double rate;
        double fade;
    };
    const Setting settings[] = {{kLfoSine, 0.3, 0.5},  {kLfoPulse, 7.0, 0.5}, {kLfoSine, 3.0, 0.49},
                                {kLfoSine, 1e15, 0.5}, {kLfoPulse, 1.5, 0.3}, {kLfoSine, 2.0, 0.9}};
    const auto set = [](VsLFO& lfo, const Setting& s) {
        lfo.setWaveform(s.waveform);
        lfo.setRate(s.rate, 0.0, 44100.0);
        lfo.setFade(s.fade);
        lfo.trigger();
    };
    for (const Setting& first : settings) {
        for (const Setting& second : settings) {
            VsLFO a, b, aloneA, aloneB;
            set(a, first);
            set(b, second);
            set(aloneA, first);
            set(aloneB, second);
            for (int32 count : {1, 7, 256, 0, 64, 333}) {
                std::vector<float> outA(size_t(count) + 1), outB(size_t(count) + 1);
                VsLFO::processPair(a, outA.data(), b, outB.data(), count);
                const std::vector<float> wantA = run(aloneA, count), wantB = run(aloneB, count);
                // An empty run's reference has no buffer to compare.
                if (count > 0) {
                    EXPECT_EQ(std::memcmp(outA.data(), wantA.data(), sizeof(float) * size_t(count)), 0);
                    EXPECT_EQ(std::memcmp(outB.data(), wantB.data(), sizeof(float) * size_t(count)), 0);
                }
                EXPECT_EQ(a.getPhase(), aloneA.getPhase());
                EXPECT_EQ(b.getPhase(), aloneB.getPhase());
                EXPECT_EQ(a.getFadeCount(), aloneA.getFadeCount());
            }
        }
    }
}

TEST_F(VsLFOTest, ManyRunBitForBitAsEachOnItsOwn) {
    // More oscillators than one batch takes, of every kind: plain ones of each waveform and of a
    // negative rate, fading in or out (which run on their own), one that has faded out, one whose
    // phase folds within the first blocks, one that moves many entries a value, and one whose
    // phase leaves int32's range within the first blocks.
    struct Setting {
        int32 waveform;
        double rate;
        double fade;
    };
    const Setting settings[] = {{kLfoSine, 0.3, 0.5},    {kLfoPulse, 7.0, 0.5},  {kLfoSine, 3.0, 0.49},
                                {kLfoSine, 1e15, 0.5},   {kLfoPulse, 1.5, 0.3},  {kLfoSine, 2.0, 0.9},
                                {kLfoSine, -4.5, 0.5},   {kLfoPulse, 0.01, 0.5}, {kLfoSine, 5.0, 0.0},
                                {kLfoSine, 11.0, 0.5},   {kLfoPulse, 0.7, 0.5},  {kLfoSine, 0.9, 0.5},
                                {kLfoSine, 3000.0, 0.5}, {kLfoSine, 1e8, 0.5}};
    constexpr int32 kCount = int32(std::size(settings));
    for (const int32 width : {4, 8, 16}) {
        for (int32 n : {1, 3, 8, 9, kCount, 40}) {
            std::vector<VsLFO> many(static_cast<size_t>(n)), alone(static_cast<size_t>(n));
            std::vector<VsLFO*> lfos;
            for (int32 i = 0; i < n; i++) {
                for (VsLFO* lfo : {&many[size_t(i)], &alone[size_t(i)]}) {
                    const Setting& s = settings[(i * 5) % kCount];
                    lfo->setWaveform(s.waveform);
                    lfo->setRate(s.rate, 0.0, 44100.0);
                    lfo->setFade(s.fade);
                    lfo->trigger();
                }
                lfos.push_back(&many[size_t(i)]);
            }
            for (int32 count : {1, 7, 256, 0, 64, 333, 250}) {
                std::vector<std::vector<float>> outs(size_t(n), std::vector<float>(size_t(count) + 1));
                std::vector<float*> runs;
                for (auto& out : outs)
                    runs.push_back(out.data());
                VsLFO::processMany(lfos.data(), runs.data(), n, count, width);
                for (int32 i = 0; i < n; i++) {
                    const std::vector<float> want = run(alone[size_t(i)], count);
                    if (count > 0) {
                        EXPECT_EQ(std::memcmp(outs[size_t(i)].data(), want.data(), sizeof(float) * size_t(count)), 0)
                            << width << " " << n << " " << i << " " << count;
                    }
                    EXPECT_EQ(many[size_t(i)].getPhase(), alone[size_t(i)].getPhase());
                    EXPECT_EQ(many[size_t(i)].getFadeCount(), alone[size_t(i)].getFadeCount());
                }
            }
        }
    }
}

TEST_F(VsLFOTest, ManyWithKeptFramesWriteThoseAsEachOnItsOwnAndTheWholeRunOnRequest) {
    // Kept and whole runs mixed in batches, plain ones and those that run on their own (a fade,
    // a phase that folds), with first frames before, at and past a run's end.
    struct Setting {
        double rate;
        double fade;
    };
    const Setting settings[] = {{0.3, 0.5}, {7.0, 0.5}, {1.5, 0.3}, {1e18, 0.5}, {-4.5, 0.5}, {3000.0, 0.5}};
    constexpr int32 kCount = int32(std::size(settings));
    // Runs that wrote their kept frames alone: without them the test checks only whole runs.
    int32 keptRuns = 0;
    for (const int32 width : {4, 8, 16}) {
        for (const int32 n : {1, 5, 19}) {
            std::vector<VsLFO> many(static_cast<size_t>(n)), alone(static_cast<size_t>(n));
            std::vector<VsLFO*> lfos;
            for (int32 i = 0; i < n; i++) {
                for (VsLFO* lfo : {&many[size_t(i)], &alone[size_t(i)]}) {
                    lfo->setRate(settings[i % kCount].rate, 0.0, 44100.0);
                    lfo->setFade(settings[i % kCount].fade);
                    lfo->trigger();
                }
                lfos.push_back(&many[size_t(i)]);
            }
            for (const int32 count : {1, 7, 64, 65, 333}) {
                std::vector<std::vector<float>> outs(size_t(n), std::vector<float>(size_t(count), -1.0f));
                std::vector<float*> runs;
                for (int32 i = 0; i < n; i++) {
                    runs.push_back(outs[size_t(i)].data());
                    // Every third runs whole.
                    many[size_t(i)].keepFrames(i % 3 == 2 ? -1 : (i * 7 + count) % 33, 33);
                }
                VsLFO::processMany(lfos.data(), runs.data(), n, count, width);
                for (int32 i = 0; i < n; i++) {
                    VsLFO& lfo = many[size_t(i)];
                    const std::vector<float> want = run(alone[size_t(i)], count);
                    const int32 first = (i * 7 + count) % 33;
                    const bool kept = lfo.keptFrames();
                    keptRuns += kept ? 1 : 0;
                    for (int32 k = 0; k < count; k++) {
                        if (!kept || k == count - 1 || (k >= first && (k - first) % 33 == 0)) {
                            ASSERT_EQ(outs[size_t(i)][size_t(k)], want[size_t(k)])
                                << width << " " << n << " " << i << " " << count << " " << k;
                        }
                    }
                    EXPECT_EQ(lfo.getPhase(), alone[size_t(i)].getPhase());
                    std::vector<float> whole(size_t(count), -1.0f);
                    lfo.wholeRun(whole.data(), count);
                    if (kept) {
                        EXPECT_EQ(whole, want) << width << " " << n << " " << i << " " << count;
                    }
                    EXPECT_FALSE(lfo.keptFrames());
                    EXPECT_EQ(lfo.getPhase(), alone[size_t(i)].getPhase());
                }
            }
        }
    }
    EXPECT_GT(keptRuns, 0);
}

TEST_F(VsLFOTest, KeptFramesOfAStepOfHalfTheUnitOfThePhaseAreThoseOfTheWholeRun) {
    // At 4096 Hz a value's step is the rate itself. From 2^40 + 2^-12, whose last bit is odd, each
    // step of 2^-13 is a tie: the first rounds up to even, the rest stay.
    VsLFO kept, alone;
    for (VsLFO* lfo : {&kept, &alone}) {
        lfo->setWaveform(kLfoSawtooth);
        float one;
        for (const double rate : {0x1p40, 0x1p-12}) {
            lfo->setRate(rate, 0.0, 4096.0);
            lfo->process(&one, 1);
        }
        lfo->setRate(0x1p-13, 0.0, 4096.0);
    }
    ASSERT_EQ(kept.getPhase(), 0x1p40 + 0x1p-12);
    for (int32 block = 0; block < 3; block++) {
        std::vector<float> out(64, -1.0f);
        VsLFO* lfos[] = {&kept};
        float* runs[] = {out.data()};
        kept.keepFrames(5, 33);
        VsLFO::processMany(lfos, runs, 1, 64, 8);
        const std::vector<float> want = run(alone, 64);
        for (const int32 k : {5, 38, 63})
            EXPECT_EQ(out[size_t(k)], want[size_t(k)]) << block << " " << k;
        EXPECT_EQ(kept.getPhase(), alone.getPhase()) << block;
    }
    EXPECT_EQ(kept.getPhase(), 0x1p40 + 0x1p-11);
}

TEST_F(VsLFOTest, APhaseBeyondWhatADoubleCountsFoldsIntoTheTable) {
    // A step of about 2^46.4: the phase passes 2^52 after some 60 values, in the middle of a run.
    const double rate = 1e18;
    VsLFO lfo;
    lfo.setRate(rate, 0.0, 44100.0);
    const double step = lfo.getPhaseStep();
    double at = 0.0;
    for (int32 block = 0; block < 4; block++) {
        const auto out = run(lfo, 50);
        for (int32 i = 0; i < 50; i++) {
            if (!(std::fabs(at) < 4503599627370496.0)) at = std::fmod(at, 4096.0);
            ASSERT_EQ(out[size_t(i)], lfoTables[kLfoSine][int64(at) & 4095]) << block << " " << i;
            at += step;
        }
    }
    EXPECT_EQ(lfo.getPhase(), at);
}

TEST_F(VsLFOTest, PlainWholeRunsAreThoseOfProcess) {
    // Block after block, so phases pass binades and the table's end: steps below one entry a frame
    // and at it, one beyond it and a negative one (which plainRun leaves to processMany), a phase
    // that leaves int32's range and one that rises through 0, and a step of one entry from the
    // eighth and the sixteenth entry before the table's end, and from a run's length before it
    // less four (only its last chunk wraps). Runs of every length around the kernels' eight and
    // sixteen. The sawtooth, and the table whose neighbour in memory starts at another value than
    // its own first entry: a read past a table's end shows.
    struct Setting {
        double rate;
        double start;
    };
    const Setting settings[] = {{9.0, 0.0},
                                {10.766, 4000.0},
                                {0.01, 1.0},
                                {2.0, 4090.0},
                                {44100.0 / 4096.0, 3.0},
                                {11.0, 0.0},
                                {-4.5, 100.0},
                                {0.3, 2147483000.0},
                                {9.0, -3000.0},
                                {44100.0 / 4096, 12281.5},
                                {44100.0 / 4096, 12273.5},
                                {44100.0 / 4096, 12260.5}};
    const int32 counts[] = {32, 7, 256, 1, 64, 333, 16, 40, 8, 31};
    for (const int32 width : {4, 8, 16}) {
        int32 taken = 0;
        for (const Setting& s : settings) {
            for (const int32 waveform : {kLfoSawtooth, kLfoLogPos}) {
                VsLFO lfo, alone;
                for (VsLFO* each : {&lfo, &alone}) {
                    each->setWaveform(waveform);
                    float one;
                    each->setRate(s.start, 0.0, 4096.0);
                    each->process(&one, 1);
                    each->setRate(s.rate, 0.0, 44100.0);
                }
                for (int32 block = 0; block < 60; block++) {
                    const int32 count = counts[size_t(block) % std::size(counts)];
                    std::vector<float> out(size_t(count), -1.0f);
                    if (lfo.plainRun(out.data(), count, width)) {
                        taken++;
                    } else {
                        lfo.process(out.data(), count);
                    }
                    ASSERT_EQ(out, run(alone, count)) << width << " " << s.rate << " " << waveform << " " << block;
                    ASSERT_EQ(lfo.getPhase(), alone.getPhase()) << width << " " << s.rate << " " << block;
                }
            }
        }
        if (width >= 8) {
            EXPECT_GT(taken, 0) << width;
        }
    }
}

TEST_F(VsLFOTest, PlainRunsFollowEveryChangeOfStep) {
    // Block after block the step moves, comes back and holds, free and synced, so a step meets a
    // binade that another step met before it; kept runs alternate with whole ones, and what
    // plainRun leaves goes to processMany.
    struct Block {
        double rate;
        double tempo;
        double sampleRate;
    };
    const Block blocks[] = {{9.0, 0.0, 44100.0},  {9.0, 0.0, 44100.0},   {9.5, 0.0, 44100.0},  {9.0, 0.0, 44100.0},
                            {9.0, 0.0, 48000.0},  {0.5, 120.0, 48000.0}, {0.5, 90.0, 48000.0}, {0.5, 90.0, 48000.0},
                            {0.7, 0.0, 48000.0},  {-3.0, 0.0, 48000.0},  {0.7, 0.0, 48000.0},  {0.7, 0.0, 48000.0},
                            {30.0, 0.0, 48000.0}, {9.0, 0.0, 44100.0},   {9.0, 0.0, 44100.0}};
    for (const int32 width : {8, 16}) {
        for (const double start : {0.0, 1000.25, 4095.5}) {
            VsLFO plain, alone;
            for (VsLFO* lfo : {&plain, &alone}) {
                lfo->setWaveform(kLfoSawtooth);
                float one;
                lfo->setRate(start, 0.0, 4096.0);
                lfo->process(&one, 1);
            }
            int32 taken = 0;
            for (int32 round = 0; round < 3; round++) {
                for (const Block& b : blocks) {
                    const int32 count = 32 + 8 * round;
                    const int32 first = (taken * 5) % 33;
                    const bool keep = (taken + round) % 2 == 1;
                    for (VsLFO* lfo : {&plain, &alone})
                        lfo->setRate(b.rate, b.tempo, b.sampleRate);
                    std::vector<float> out(size_t(count), -1.0f);
                    plain.keepFrames(keep ? first : -1, 33);
                    if (plain.plainRun(out.data(), count, width)) {
                        taken++;
                    } else {
                        VsLFO* lfos[] = {&plain};
                        float* runs[] = {out.data()};
                        VsLFO::processMany(lfos, runs, 1, count, width);
                    }
                    const std::vector<float> want = run(alone, count);
                    for (int32 k = 0; k < count; k++) {
                        if (!keep || k == count - 1 || (k >= first && (k - first) % 33 == 0)) {
                            ASSERT_EQ(out[size_t(k)], want[size_t(k)])
                                << width << " " << start << " " << b.rate << " " << k;
                        }
                    }
                    ASSERT_EQ(plain.getPhase(), alone.getPhase()) << width << " " << start << " " << b.rate;
                }
            }
            EXPECT_GT(taken, 20) << width << " " << start;
        }
    }
}

TEST_F(VsLFOTest, PlainRunsFollowAFadeThatStartsInTheirBinade) {
    // Even runs, then a trigger that keeps the phase (no retrigger) and starts a fade, or a fade
    // set without one: plainRun's kept answer of the binade no longer holds.
    struct Case {
        double fade;
        bool trigger;
    };
    for (const Case c : {Case{0.75, true}, Case{0.25, true}, Case{0.25, false}}) {
        for (const int32 width : {8, 16}) {
            VsLFO plain, alone;
            for (VsLFO* lfo : {&plain, &alone}) {
                lfo->setWaveform(kLfoSawtooth);
                lfo->setRetrigger(false);
                float one;
                lfo->setRate(1100.0, 0.0, 4096.0);
                lfo->process(&one, 1);
                lfo->setRate(9.0, 0.0, 44100.0);
            }
            for (int32 block = 0; block < 12; block++) {
                if (block == 4) {
                    for (VsLFO* lfo : {&plain, &alone}) {
                        lfo->setFade(c.fade);
                        if (c.trigger) lfo->trigger();
                    }
                }
                std::vector<float> out(32, -1.0f);
                if (!plain.plainRun(out.data(), 32, width)) plain.process(out.data(), 32);
                ASSERT_EQ(out, run(alone, 32)) << c.fade << " " << c.trigger << " " << width << " " << block;
            }
        }
    }
}
