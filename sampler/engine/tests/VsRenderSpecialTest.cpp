/*
 * Checks which render routine a sampler voice picks at start, and that each specialised routine
 * sounds like the general one it stands in for. The fixture loads a ramp file into a zone, sets
 * neutral defaults and then applies the setup of the case; a voice started on that zone is
 * rendered in blocks and finished. Expected routines are either named outright or looked up in the
 * voice's renderTable, indexed by channel count, filter kind and row count. Several tests put
 * another routine in place after the start, so that both runs begin from the same voice state and
 * differ just in the render loop. Comparisons are mostly bit-exact, so gains, block sizes and the
 * order of setup steps matter.
 */
#include "sampler/engine/tests/EngineTestSupport.h"

#include "sampler/engine/VsRenderFamily.h"
#include "sampler/files/tests/StreamTestFiles.h"
#include "sampler/model/VstSampleLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Routine = VstSamplerVoice::RenderRoutine;
using SP = VstSampleParameters;

// Ids written into a zone's modulation rows. The two amounts serve in both roles: as the depth of
// a row and, in some tests, as its source. They must fit in eight bits, because row() narrows them
// to uint8.
enum : int32 { kVelocity = 3, kLfo1 = 1, kLfo2 = 2, kDcfEnvelope = 12, kAmount1 = 22, kAmount2 = 23, kStep = 34 };
enum : int32 { kToCutoff = 1, kToResonance = 2, kToVolume = 3, kToPan = 4, kToVolume2 = 18 };

// Zone settings of one case, applied before a start.
using ZoneSetup = std::function<void(VstSample&)>;

void raw(VstSample& z) {
    z.setRawPlay(true);
}
// The level 0.5 is repeated as a literal in the many-channels test, which expects aux samples of
// exactly half the bus sample. Change both together.
void sends(VstSample& z) {
    z.setAuxSend(0, 0.5f);
}
// The flag is written straight into the zone, so the playback features have to be recomputed here
// before a voice starts. Setups that also change other flags do so before calling this.
void noFilter(VstSample& z) {
    z.flags |= SP::kFlagDcfBypass;
    z.updatePlaybackFeatures();
}
// Fills the same index in three parallel arrays, then rebuilds the active rows from them. Writing
// the arrays without the rebuild would leave the zone with its former list of rows.
void row(VstSample& z, int32 r, int32 source, int32 amount, int32 destination) {
    z.rowSources[r] = uint8(source);
    z.rowAmounts[r] = uint8(amount);
    z.rowDestinations[r] = uint8(destination);
    z.rebuildActiveRows();
}

// The eight routines, each with a zone set up so that voice start picks it, and whether it feeds
// the sends.
struct SpecialCase {
    const char* name;
    ZoneSetup setup;
    Routine routine;
    // Belongs to the case and not to the routine: the 24 dB and multimode routines are picked with
    // and without sends alike, while the raw, volume-row and state-variable ones come in a
    // separate version for sends.
    bool feedsSends;
};

std::vector<SpecialCase> specialCases() {
    return {
        {"raw", raw, &VstSamplerVoice::renderRaw, false},
        {"raw sends", [](VstSample& z) { raw(z), sends(z); }, &VstSamplerVoice::renderRawSends, true},
        {"volume row", [](VstSample& z) { noFilter(z), row(z, 0, kVelocity, kAmount1, kToVolume); },
         &VstSamplerVoice::renderVolumeRow, false},
        {"volume row sends", [](VstSample& z) { noFilter(z), row(z, 0, kVelocity, kAmount1, kToVolume2), sends(z); },
         &VstSamplerVoice::renderVolumeRowSends, true},
        {"svf", [](VstSample&) {}, &VstSamplerVoice::renderFewRowsSvf, false},
        {"svf sends", sends, &VstSamplerVoice::renderFewRowsSvfSends, true},
        {"24 dB sends", [](VstSample& z) { z.filterSlope = 0.6f, sends(z); }, &VstSamplerVoice::renderFewRows24dB,
         true},
        {"multimode sends", [](VstSample& z) { z.filterVendor = 1, sends(z); },
         &VstSamplerVoice::renderFewRowsMultiMode, true},
    };
}

class VsRenderSpecialTest : public EngineTest {
protected:
    // Puts the wheel at its centre: the second value is the high part, so 64 * 128 + 0 = 8192, and
    // 8192 / 8192 - 1 = 0 in the formula the wheel test uses. Tests that expect exactly 1000
    // frames of advance at the root key depend on this.
    void SetUp() override {
        EngineTest::SetUp();
        voices->resamplingQuality = 1;
        voices->pitchBend(0, 0, 64);
    }
    // A zone that plays its file at its own rate on key 60, at full gain, without envelopes.
    // Seven channels or more come from an AIFF file: the WAV reader takes at most six.
    VstSample* zoneOf(int32 channels, const ZoneSetup& setup, int32 frames = 20000) {
        VstSample* z = channels <= 6 ? loadedZone(frames, channels) : addZone(program);
        if (channels > 6) {
            const std::string file = streamtest::writeRamp(root, {16, false, channels}, frames);
            VstPath path(file.c_str());
            z->setSampleFile(&path, VstZoneRanges{}, true, false);
            z->loadSample(false);
        }
        z->rootKey = 60;
        z->octave = 5;
        z->tuneFine = 0.5f;
        z->tuneCoarse = 0;
        z->effectiveGain = 1.0f;
        z->velocityAmount = 0.0f;
        z->pan = 0.5;
        z->dcfAmount = 0.5f;
        z->cutoff = 0.6f;
        z->resonance = 0.5f;
        z->filterVendor = 0;
        // Turns raw play off and bypasses both envelopes but leaves the filter bypass flag as it
        // is. Cases with an empty setup count on the filter being on and expect the state-variable
        // routine.
        z->flags = (z->flags & ~uint32(SP::kFlagRawPlay)) | SP::kFlagEnv1Bypass | SP::kFlagEnv2Bypass;
        z->updatePlaybackFeatures();
        setup(*z);
        return z;
    }
    // Returns null when no voice was given out. A voice that refused its zone still comes back as
    // a pointer, so callers have to look at its state as well, as the nine-channel test does.
    VstSamplerVoice* startOn(VstSample* z, int32 key = 60) {
        VstSamplerVoice* v = start(0, key, z);
        if (!v) return nullptr;
        // The offset would be added to the signal and spoil the bit-exact comparisons. It is
        // cleared after the start, as is the routing below, so that the start cannot overwrite
        // them.
        v->denormalOffset = 0.0f;
        // Two buses: channels alternate between them.
        for (int32 c = 0; c < VstSamplerVoice::kMaxChannels; c++)
            v->outputIndex[c] = c % 2;
        return v;
    }
    // Frames of a voice rendered in blocks of the given sizes into two buses.
    static std::vector<float> render(VstSamplerVoice* v, const std::vector<int32>& blocks) {
        int32 total = 0;
        for (int32 b : blocks)
            total += b;
        std::vector<float> out(size_t(2 * total), 0.0f);
        int32 at = 0;
        for (int32 b : blocks) {
            float* outs[2] = {out.data() + at, out.data() + total + at};
            v->process(nullptr, outs, b, 0);
            at += b;
        }
        return out;
    }
    // Frames the read position advanced over frames samples.
    static double advance(VstSamplerVoice* v, int32 frames) {
        const double from = double(v->streamFrame) + v->readPosition;
        render(v, {frames});
        return double(v->streamFrame) + v->readPosition - from;
    }
};

// In the cases below a null routine means a family member. Its group is (channels - 1) * 4 + kind,
// with kind 0 for no filter, 1 for state-variable, 2 for 24 dB and 3 for multimode: stereo with 24
// dB gives 4 + 2 = 6, stereo without a filter gives 4.
TEST_F(VsRenderSpecialTest, VoiceStartPicksTheRoutineByRawPlayFilterRowsAndSends) {
    struct Case {
        const char* name;
        int32 channels;
        ZoneSetup setup;
        Routine routine; // null: the family member of the group below
        int32 group;
    };
    const Case cases[] = {
        {"raw", 1, raw, &VstSamplerVoice::renderRaw, 0},
        {"raw one-shot with sends", 2, [](VstSample& z) { raw(z), sends(z); }, &VstSamplerVoice::renderRawSends, 0},
        {"raw looping with sends", 1,
         [](VstSample& z) { raw(z), sends(z), z.setLoopMode(0, VstSampleLoop::kModeLoopUntilRelease); },
         &VstSamplerVoice::renderRaw, 0},
        {"raw ignores rows", 1, [](VstSample& z) { raw(z), row(z, 0, kLfo2, kAmount1, kToVolume); },
         &VstSamplerVoice::renderRaw, 0},
        {"filter", 1, [](VstSample&) {}, &VstSamplerVoice::renderFewRowsSvf, 0},
        {"filter with sends", 1, sends, &VstSamplerVoice::renderFewRowsSvfSends, 0},
        {"filter, two rows with LFO 1 and the step envelope", 2,
         [](VstSample& z) { row(z, 0, kLfo1, kAmount1, kToCutoff), row(z, 1, kStep, kAmount2, kToPan); },
         &VstSamplerVoice::renderFewRowsSvf, 0},
        {"24 dB", 1, [](VstSample& z) { z.filterSlope = 0.5f; }, &VstSamplerVoice::renderFewRows24dB, 0},
        {"24 dB with sends", 2, [](VstSample& z) { z.filterSlope = 0.9f, sends(z); },
         &VstSamplerVoice::renderFewRows24dB, 0},
        {"multimode wins over 24 dB", 1, [](VstSample& z) { z.filterVendor = 1, z.filterSlope = 0.9f; },
         &VstSamplerVoice::renderFewRowsMultiMode, 0},
        {"filter, three rows", 1,
         [](VstSample& z) {
             // Three equal rows are enough to leave the specialised routine, since rows are
             // counted and not merged. Two rows still qualify, as the case with LFO 1 and the step
             // envelope shows.
             for (int32 r = 0; r < 3; r++)
                 row(z, r, kVelocity, kAmount1, kToCutoff);
         },
         nullptr, 1},
        {"filter, LFO 2", 1, [](VstSample& z) { row(z, 0, kLfo2, kAmount1, kToCutoff); }, nullptr, 1},
        {"filter, shaper", 2, [](VstSample& z) { z.setFatness(0.5f); }, nullptr, 5},
        {"filter, glide", 1, [](VstSample& z) { z.glide = 0.2f, z.updatePlaybackFeatures(); }, nullptr, 1},
        {"24 dB, three rows", 2,
         [](VstSample& z) {
             z.filterSlope = 0.5f;
             for (int32 r = 0; r < 3; r++)
                 row(z, r, kVelocity, kAmount1, kToResonance);
         },
         nullptr, 6},
        {"volume row", 1, [](VstSample& z) { noFilter(z), row(z, 0, kVelocity, kAmount1, kToVolume); },
         &VstSamplerVoice::renderVolumeRow, 0},
        {"volume (2) row with sends", 2,
         [](VstSample& z) { noFilter(z), row(z, 0, kVelocity, kAmount1, kToVolume2), sends(z); },
         &VstSamplerVoice::renderVolumeRowSends, 0},
        {"LFO 1 into volume", 1, [](VstSample& z) { noFilter(z), row(z, 0, kLfo1, kAmount1, kToVolume); }, nullptr, 0},
        {"step envelope into volume", 1, [](VstSample& z) { noFilter(z), row(z, 0, kStep, kAmount1, kToVolume); },
         nullptr, 0},
        {"filter envelope into volume", 1,
         [](VstSample& z) {
             // Switches on the envelope that zoneOf bypassed. It has to come before noFilter,
             // whose recomputing of the features then sees both flag changes.
             z.flags &= ~uint32(SP::kFlagEnv1Bypass);
             noFilter(z), row(z, 0, kDcfEnvelope, kAmount1, kToVolume);
         },
         nullptr, 0},
        {"velocity into pan", 2, [](VstSample& z) { noFilter(z), row(z, 0, kVelocity, kAmount1, kToPan); }, nullptr, 4},
        {"two volume rows", 1,
         [](VstSample& z) { noFilter(z), row(z, 0, kVelocity, kAmount1, kToVolume), row(z, 1, 4, 5, kToVolume); },
         nullptr, 0},
        {"no filter, no rows", 1, noFilter, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VstSample* z = zoneOf(c.channels, c.setup);
        VstSamplerVoice* v = startOn(z);
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(v->getState(), Voice::kPlaying);
        // The column is the voice's own row count, so this checks the choice of group and not the
        // count itself; the filter comparison test asserts that count separately.
        const Routine expected =
            c.routine ? c.routine : v->renderTable[c.group * VstSamplerVoice::kRowCounts + v->modRowCount];
        EXPECT_TRUE(v->renderRoutine == expected);
        if (c.routine && c.routine != &VstSamplerVoice::renderFewRowsSvf &&
            c.routine != &VstSamplerVoice::renderFewRowsSvfSends && c.routine != &VstSamplerVoice::renderFewRows24dB &&
            c.routine != &VstSamplerVoice::renderFewRowsMultiMode) {
            // Raw and volume-row voices start their slew at the block gains.
            EXPECT_EQ(v->modValues[VstSamplerVoice::kSlotGainLeft], v->baseGainLeft);
            EXPECT_EQ(v->modValues[VstSamplerVoice::kSlotGainRight], v->baseGainRight);
        }
        v->finish();
    }
}

// A full wheel is 127 * 128 + 127 = 16383, or 0.99988 after scaling. A sixth of that in octaves is
// a rate of about 1.1224, so 1000 samples should read about 1122 frames. The family zone has no
// row from the wheel and must stay at exactly 1000.
TEST_F(VsRenderSpecialTest, RawVoicesFollowTheWheelOverASixthOfAnOctaveAndNeverThePitchRows) {
    // A row of LFO 1 into "Pitch" sets the per-sample pitch bit, which a raw voice ignores.
    VstSample* rawZone = zoneOf(1, [](VstSample& z) { raw(z), row(z, 0, kLfo1, kAmount1, 5); });
    // Without this check the exact 1000 below would prove nothing: the pitch feature has to be set
    // for the raw voice to have something to ignore.
    ASSERT_TRUE(rawZone->getPlaybackFeatures() & VstSample::kFeaturePitch);
    VstSample* familyZone = zoneOf(1, noFilter);
    VstSamplerVoice* v = startOn(rawZone);
    EXPECT_EQ(advance(v, 1000), 1000.0);
    v->finish();

    voices->pitchBend(0, 127, 127);
    const double wheel = (127 * 128 + 127) / 8192.0 - 1.0;
    v = startOn(rawZone);
    EXPECT_NEAR(std::log2(advance(v, 1000) / 1000.0), wheel / 6.0, 12.0 / 65536.0 + 1e-5);
    v->finish();
    // A family voice without a row from the wheel plays on at its note's rate.
    v = startOn(familyZone);
    EXPECT_EQ(advance(v, 1000), 1000.0);
    v->finish();
}

// Works out each expected sample from the ramp itself instead of from another routine. Mono goes
// to both buses with one gain each, stereo puts each channel on its bus with that side's gain, and
// three channels use the left gain throughout.
TEST_F(VsRenderSpecialTest, RawVoicesWithoutAmpEnvelopePlayEachFrameAtTheBlockGain) {
    for (int32 channels : {1, 2, 3}) {
        SCOPED_TRACE(channels);
        VstSample* z = zoneOf(channels, raw);
        // Off centre, so that the two gains differ and swapped sides would show up.
        z->pan = 0.3;
        VstSamplerVoice* v = startOn(z);
        ASSERT_TRUE(v->renderRoutine == &VstSamplerVoice::renderRaw);
        const std::vector<float> out = render(v, {300});
        for (int32 j = 0; j < 300; j++) {
            const float l = streamtest::rampFloat(j, 0, 16);
            if (channels == 1) {
                ASSERT_EQ(out[size_t(j)], l * v->baseGainLeft) << j;
                ASSERT_EQ(out[size_t(300 + j)], l * v->baseGainRight) << j;
            } else if (channels == 2) {
                ASSERT_EQ(out[size_t(j)], l * v->baseGainLeft) << j;
                ASSERT_EQ(out[size_t(300 + j)], streamtest::rampFloat(j, 1, 16) * v->baseGainRight) << j;
            } else {
                // Channels 0 and 2 share bus 0; every channel takes the left gain.
                const float g = v->baseGainLeft;
                // Two channels routed to the same bus are added, so the voice has to mix into the
                // buffer and not overwrite it.
                ASSERT_EQ(out[size_t(j)], l * g + streamtest::rampFloat(j, 2, 16) * g) << j;
                ASSERT_EQ(out[size_t(300 + j)], streamtest::rampFloat(j, 1, 16) * g) << j;
            }
        }
        v->finish();
    }
}

// A row's amount runs from 0 to 1 and is read as -1 to +1, so 1 is full depth and 0.5 is none.
// With source 4 and amount 1 the volume is 1 + (2 * 1 - 1) * 4 = 5 times the block gain. The gain
// has to climb there sample by sample.
TEST_F(VsRenderSpecialTest, AVolumeRowStartsAtTheUnmodulatedGainAndSlewsByATenthUntilTheGapCloses) {
    VstSample* z = zoneOf(1, [](VstSample& zone) {
        noFilter(zone);
        row(zone, 0, kAmount1, kAmount2, kToVolume);
        // "Amount 1" = 4, "Amount 2" = 1: "Volume" 4, a gain five times the block gain.
        zone.modLows[0] = 0.0f;
        zone.modHighs[0] = 4.0f;
        zone.modValues[0] = 1.0f;
        zone.modLows[1] = 0.0f;
        zone.modHighs[1] = 1.0f;
        zone.modValues[1] = 1.0f;
    });
    VstSamplerVoice* v = startOn(z);
    ASSERT_TRUE(v->renderRoutine == &VstSamplerVoice::renderVolumeRow);
    float previous = v->modValues[VstSamplerVoice::kSlotGainLeft];
    // An empty block runs the block entry without moving the slew, so the start value read above
    // can be compared with the block gain.
    render(v, {0});
    const float base = v->baseGainLeft;
    // Guarantees a stretch of fixed steps: the gap is 4 * base, at least 2.0, which is above the
    // 1.2857 where they end. At base 0.5 the count would be (2.0 - 1.2857) / 0.1, about 7.
    ASSERT_GE(base, 0.5f);
    EXPECT_EQ(previous, base);
    const float target = 5.0f * base;
    int32 tenths = 0;
    for (int32 j = 0; j < 6000; j++) {
        render(v, {1});
        const float now = v->modValues[VstSamplerVoice::kSlotGainLeft];
        // While the gap is wider than this, the gain moves 0.1 per sample. Below it the step size
        // is left open and the gain must just rise without passing the target.
        if (target - previous > 1.2857f) {
            EXPECT_NEAR(now - previous, 0.1f, 1e-5f) << j;
            tenths++;
        } else {
            EXPECT_GE(now, previous) << j;
            EXPECT_LE(now, target) << j;
        }
        previous = now;
    }
    EXPECT_NEAR(tenths, (target - base - 1.2857f) / 0.1f, 1.0f);
    EXPECT_NEAR(previous, target, 1e-4f);
    // Both amount slots the row reads are refreshed at every block entry.
    z->modValues[0] = 0.5f;
    z->modHighs[1] = 0.75f;
    render(v, {1});
    EXPECT_EQ(v->modValues[0], 2.0f);
    EXPECT_EQ(v->modValues[1], 0.75f);
    // Amount 0.75 is a depth of 2 * 0.75 - 1 = 0.5; times the source value 2.0 that adds 1.0 to
    // the neutral 1.0, giving 2.0.
    EXPECT_EQ(v->modValues[VstSamplerVoice::kSlotVolume], 1.0f + (2.0f * 0.75f - 1.0f) * 2.0f);
    v->finish();
}

// Four channels get a bus each, so a wrong gain or a leak between channels is visible. Panning
// hard to either side tells which gain was used: at pan 1 the left one is 0, and any sound would
// have come from the right gain.
TEST_F(VsRenderSpecialTest, ManyChannelsGoToTheirOwnBusesWithTheLeftGainAndOnlyTheFirstTwoToTheSends) {
    constexpr int32 kFrames = 80;
    for (const SpecialCase& s : specialCases()) {
        SCOPED_TRACE(s.name);
        std::vector<float> silent;
        for (double pan : {0.0, 1.0}) {
            VstSample* z = zoneOf(4, s.setup);
            z->pan = pan;
            VstSamplerVoice* v = startOn(z);
            ASSERT_TRUE(v->renderRoutine == s.routine);
            std::vector<float> buses(4 * kFrames, 0.0f), aux(8 * kFrames, 0.0f);
            float* outs[4];
            for (int32 c = 0; c < 4; c++) {
                outs[c] = buses.data() + c * kFrames;
                v->outputIndex[c] = c;
            }
            for (int32 k = 0; k < 8; k++)
                v->auxBase[k] = aux.data() + k * kFrames;
            for (int32 j = 0; j < kFrames; j++) {
                float* at[4] = {outs[0] + j, outs[1] + j, outs[2] + j, outs[3] + j};
                // The bus pointers are moved on by the caller, but auxBase stays at the start of
                // its buffers, so the last argument carries the frame offset for the sends.
                // Passing 0 here would pile every frame's sends onto aux frame 0.
                v->process(nullptr, at, 1, j);
                // The peak of every sample, with no counter.
                double peak = 0.0;
                // The peak is signed and starts at 0: samples 0.2, -0.5, 0.1 and -0.1 give 0.2,
                // and a frame with no positive sample gives 0. Blocks of one frame make the
                // reported amplitude comparable for each sample.
                for (int32 c = 0; c < 4; c++)
                    peak = std::max(peak, double(buses[size_t(c * kFrames + j)]));
                ASSERT_EQ(v->getAmplitude(), peak) << j;
            }
            // Pan 1 leaves the left gain at 0: every channel is silent, none took the right gain.
            const bool left = pan == 0.0;
            for (int32 c = 0; c < 4; c++) {
                double energy = 0.0;
                for (int32 j = 0; j < kFrames; j++)
                    energy += std::fabs(buses[size_t(c * kFrames + j)]);
                if (left)
                    EXPECT_GT(energy, 0.01) << "channel " << c;
                else
                    EXPECT_EQ(energy, 0.0) << "channel " << c;
            }
            for (int32 j = 0; j < kFrames; j++) {
                // Halving is exact in floating point, so the sends can be compared with equality.
                // Channels 2 and 3 reach their buses but must leave aux 0 and 1 unchanged, and the
                // other six aux buffers stay silent.
                const float level = s.feedsSends ? 0.5f : 0.0f;
                ASSERT_EQ(aux[size_t(j)], level * buses[size_t(j)]) << j;
                ASSERT_EQ(aux[size_t(kFrames + j)], level * buses[size_t(kFrames + j)]) << j;
                for (int32 k = 2; k < 8; k++)
                    ASSERT_EQ(aux[size_t(k * kFrames + j)], 0.0f) << k;
            }
            v->finish();
        }
    }
}

// Cutting the same 400 frames into random pieces must not change a bit of the output, so control
// updates have to follow the count of samples played and not the block boundaries.
TEST_F(VsRenderSpecialTest, BlocksShorterThanTheControlPeriodRenderAsOneBlock) {
    for (const SpecialCase& s : specialCases()) {
        for (int32 channels : {1, 2, 5}) {
            SCOPED_TRACE(testing::Message() << s.name << ", " << channels << " channels");
            const ZoneSetup setup = [&s](VstSample& z) {
                s.setup(z);
                // Rows are added just where the filter runs. In the volume-row cases row 0 already
                // holds the row that selects the routine, and replacing it would change which
                // routine starts.
                if (!(z.flags & (SP::kFlagRawPlay | SP::kFlagDcfBypass))) {
                    row(z, 0, kVelocity, kAmount1, kToCutoff);
                    row(z, 1, kAmount2, kAmount1, kToResonance);
                    z.modValues[0] = 0.9f;
                }
            };
            VstSample* z = zoneOf(channels, setup);
            VstSamplerVoice* v = startOn(z);
            ASSERT_TRUE(v->renderRoutine == s.routine);
            const std::vector<float> whole = render(v, {400});
            v->finish();
            std::mt19937 random(channels);
            std::vector<int32> blocks;
            for (int32 left = 400; left > 0;) {
                // Sizes run from 0 to 32. An empty block leaves the remainder unchanged and the
                // loop simply draws again; the last piece is cut to what is left. The seed is the
                // channel count, so a failure repeats.
                const int32 b = std::min(left, int32(random() % 33));
                blocks.push_back(b);
                left -= b;
            }
            v = startOn(z);
            const std::vector<float> pieces = render(v, blocks);
            v->finish();
            EXPECT_EQ(pieces, whole);
        }
    }
}

// Plays each zone twice, first with the routine the start picked and then with the table member
// for the same filter, channels and rows, and expects identical samples.
TEST_F(VsRenderSpecialTest, FilteredRoutinesPlayAsTheFamilyMembersOfTheirFilter) {
    // Filters that take most of the test sample away leave less of its energy.
    struct Case {
        const char* name;
        ZoneSetup setup;
        // The filter's place within a group of four: 1 state-variable, 2 24 dB, 3 multimode.
        // Stereo multimode is thus group 4 + 3 = 7.
        int32 kind;
        double minEnergy = 0.05;
    } cases[] = {
        {"svf", [](VstSample&) {}, 1},
        {"svf high pass", [](VstSample& z) { z.filterType = 1; }, 1, 1e-5},
        {"svf band pass", [](VstSample& z) { z.filterType = 2; }, 1, 1e-3},
        {"svf notch, panned, filter envelope", [](VstSample& z) { z.filterType = 3, z.pan = 0.3f, z.dcfAmount = 0.9f; },
         1},
        {"24 dB", [](VstSample& z) { z.filterSlope = 0.7f, z.resonance = 0.95f; }, 2},
        {"multimode", [](VstSample& z) { z.filterVendor = 1, z.filterType = 0; }, 3},
    };
    // Keys off the root give read positions between frames; each interpolation quality.
    struct Playing {
        int32 quality, key;
    };
    for (const auto [quality, key] : {Playing{1, 60}, Playing{2, 67}, Playing{0, 53}})
        for (const Case& c : cases) {
            for (int32 channels : {1, 2}) {
                for (int32 rows = 0; rows <= 2; rows++) {
                    SCOPED_TRACE(testing::Message() << c.name << ", " << channels << " channels, " << rows
                                                    << " rows, quality " << quality << ", key " << key);
                    voices->resamplingQuality = quality;
                    const ZoneSetup setup = [&](VstSample& z) {
                        c.setup(z);
                        if (rows > 0) row(z, 0, kVelocity, kAmount1, kToCutoff);
                        if (rows > 1) row(z, 1, kAmount2, kAmount1, kToResonance);
                        // "Amount 1" 0.8, "Amount 2" 0.2.
                        for (int32 k : {0, 1}) {
                            z.modLows[k] = 0.0f;
                            z.modHighs[k] = 1.0f;
                            z.modValues[k] = k == 0 ? 0.8f : 0.2f;
                        }
                    };
                    VstSample* z = zoneOf(channels, setup);
                    VstSamplerVoice* v = startOn(z, key);
                    ASSERT_EQ(v->modRowCount, rows);
                    const std::vector<float> special = render(v, {100, 1, 250, 31});
                    v->finish();
                    v = startOn(z, key);
                    const int32 group = (channels - 1) * 4 + c.kind;
                    // Replaced after the start and before the first block, so both runs begin from
                    // what the same start set up.
                    v->renderRoutine = v->renderTable[group * VstSamplerVoice::kRowCounts + rows];
                    const std::vector<float> member = render(v, {100, 1, 250, 31});
                    v->finish();
                    EXPECT_EQ(special, member);
                    double energy = 0.0;
                    for (float x : special)
                        energy += std::fabs(x);
                    // Two silent outputs would also be equal; this makes sure there was something
                    // to compare.
                    EXPECT_GT(energy, c.minEnergy);
                }
            }
        }
}

// A row amount of 0.5 is a depth of 2 * 0.5 - 1 = 0, so the volume row runs its whole path and
// still leaves the gain at its block value. That makes it comparable with the unfiltered family
// member.
TEST_F(VsRenderSpecialTest, RawAndVolumeRowVoicesPlayAsThePlainFamilyMembers) {
    // With the wheel at rest, no amplitude envelope and a row that adds 0, the reduced stages give
    // what the whole skeleton gives.
    const ZoneSetup volumeRow = [](VstSample& z) {
        noFilter(z);
        row(z, 0, kVelocity, kAmount1, kToVolume);
        z.modLows[0] = 0.0f;
        z.modHighs[0] = 1.0f;
        z.modValues[0] = 0.5f;
    };
    for (int32 rows : {0, 1}) {
        for (int32 channels : {1, 2}) {
            SCOPED_TRACE(testing::Message() << (rows ? "volume row, " : "raw, ") << channels << " channels");
            VstSample* z = zoneOf(channels, rows ? volumeRow : ZoneSetup(raw));
            VstSamplerVoice* v = startOn(z);
            ASSERT_TRUE(v->renderRoutine == (rows ? &VstSamplerVoice::renderVolumeRow : &VstSamplerVoice::renderRaw));
            const std::vector<float> special = render(v, {100, 1, 250, 31});
            v->finish();
            v = startOn(z);
            // The family member works from these counts, so they are set to agree with the table
            // column chosen below: no rows and no amounts to refresh for raw, one row otherwise.
            v->modRowCount = uint8(rows);
            if (rows == 0) v->amountRefreshCount = 0;
            v->renderRoutine = v->renderTable[(channels - 1) * 4 * VstSamplerVoice::kRowCounts + rows];
            EXPECT_EQ(render(v, {100, 1, 250, 31}), special);
            v->finish();
        }
    }
}

// Feeds the same noise to a mono voice and to both channels of a stereo voice. Mono plays its one
// channel on both buses and stereo one channel on each, so at centre pan the outputs must match
// sample for sample.
TEST_F(VsRenderSpecialTest, MultiModeMonoAndStereoAgreeOnEqualChannels) {
    const ZoneSetup multiMode = [](VstSample& z) {
        z.filterVendor = 1;
        z.filterType = 1;
        z.cutoff = 0.4f;
        z.resonance = 0.8f;
    };
    std::mt19937 random(2);
    std::uniform_real_distribution<float> noise(-0.8f, 0.8f);
    std::vector<float> signal(131);
    for (float& x : signal)
        x = noise(random);
    // Members of groups 3 and 7 and the special routine, each on a window of the same signal;
    // 120 frames stay inside the window.
    for (bool member : {false, true}) {
        SCOPED_TRACE(member);
        std::vector<float> outputs[2];
        for (int32 channels : {1, 2}) {
            VstSample* z = zoneOf(channels, multiMode);
            VstSamplerVoice* v = startOn(z);
            ASSERT_TRUE(v->renderRoutine == &VstSamplerVoice::renderFewRowsMultiMode);
            if (member) {
                const int32 group = channels == 1 ? 3 : 7;
                v->renderRoutine = v->renderTable[group * VstSamplerVoice::kRowCounts + v->modRowCount];
            }
            // The window is interleaved: in stereo, frame 10 of channel 1 is at index 21. It is
            // overwritten after the start, which would otherwise leave the file's samples there.
            // At the root key one frame is read per sample, so the 120 rendered frames need no
            // refill.
            for (int32 f = 0; f < 131; f++)
                for (int32 c = 0; c < channels; c++)
                    v->sampleWindow[f * channels + c] = signal[size_t(f)];
            outputs[channels - 1] = render(v, {50, 70});
            v->finish();
        }
        EXPECT_EQ(outputs[0], outputs[1]);
    }
}

// Sends extreme values into cutoff and resonance through the rows and through the filter envelope
// amount, and demands finite output on every bus. One bad sample kept in a filter's state would
// otherwise spoil everything after it.
TEST_F(VsRenderSpecialTest, FilteredRoutinesTakeNoNumberAndInfinityInTheControlsToTheirLimits) {
    struct Case {
        const char* name;
        ZoneSetup setup;
    } cases[] = {
        {"svf", [](VstSample&) {}},
        {"24 dB", [](VstSample& z) { z.filterSlope = 0.7f; }},
        {"multimode", [](VstSample& z) { z.filterVendor = 1; }},
    };
    for (const Case& c : cases) {
        for (float bad : {std::nanf(""), INFINITY, -INFINITY, -1e30f, 1e30f}) {
            // The state-variable filter at its limits rings without bound: no number is its case.
            if (std::string(c.name) == "svf" && !std::isnan(bad)) continue;
            for (int32 channels : {1, 2, 7}) {
                SCOPED_TRACE(testing::Message() << c.name << " " << bad << " " << channels << " channels");
                const ZoneSetup setup = [&](VstSample& z) {
                    c.setup(z);
                    row(z, 0, kAmount1, kAmount2, kToCutoff);
                    row(z, 1, kAmount1, kAmount2, kToResonance);
                    z.modLows[0] = z.modHighs[0] = bad;
                    // A position of 1 selects the upper end of the range, so the depth of both
                    // rows is full and the bad source value arrives undiminished.
                    z.modValues[1] = 1.0f;
                    z.modHighs[1] = 1.0f;
                    z.dcfAmount = bad;
                };
                VstSample* z = zoneOf(channels, setup);
                VstSamplerVoice* v = startOn(z);
                ASSERT_EQ(v->getState(), Voice::kPlaying);
                std::vector<float> buses(8 * 200, 0.0f);
                float* outs[8];
                for (int32 k = 0; k < 8; k++)
                    outs[k] = buses.data() + k * 200;
                for (int32 block = 0; block < 4; block++) {
                    v->process(nullptr, outs, 50, 0);
                    // The pointers move on with each block: four blocks of 50 fill the 200 frames
                    // of a bus exactly.
                    for (float*& o : outs)
                        o += 50;
                    EXPECT_FALSE(std::isnan(v->getAmplitude()));
                }
                for (float x : buses)
                    ASSERT_TRUE(std::isfinite(x));
                v->finish();
            }
        }
    }
}

// The multimode filter covers six channels. Channels 6 and 7 must equal the ramp times the left
// gain in every frame, while channels 0 to 5 must differ from it somewhere; the low cutoff makes
// sure they do.
TEST_F(VsRenderSpecialTest, SevenAndEightChannelsUnderTheMultiModeFilterPlayTheLastChannelsUnfiltered) {
    for (int32 channels : {7, 8}) {
        SCOPED_TRACE(channels);
        const ZoneSetup setup = [](VstSample& z) {
            z.filterVendor = 1;
            z.filterType = 0;
            z.cutoff = 0.2f;
        };
        VstSample* z = zoneOf(channels, setup);
        VstSamplerVoice* v = startOn(z);
        ASSERT_EQ(v->getState(), Voice::kPlaying);
        ASSERT_TRUE(v->renderRoutine == &VstSamplerVoice::renderFewRowsMultiMode);
        std::vector<float> buses(8 * 100, 0.0f);
        float* outs[8];
        for (int32 c = 0; c < 8; c++) {
            outs[c] = buses.data() + c * 100;
            v->outputIndex[c] = c;
        }
        v->process(nullptr, outs, 100, 0);
        const float g = v->baseGainLeft;
        for (int32 c = 0; c < channels; c++) {
            bool plain = true;
            for (int32 j = 0; j < 100; j++)
                plain = plain && buses[size_t(c * 100 + j)] == streamtest::rampFloat(j, c, 16) * g;
            EXPECT_EQ(plain, c >= 6) << "channel " << c;
        }
        v->finish();
    }
    // More channels than the window holds: the start refuses the zone.
    VstSample* z = zoneOf(9, [](VstSample& zone) { zone.filterVendor = 1; });
    // Shows that the file did load with nine channels, so the refusal below comes from the voice
    // start and not from a failed load.
    ASSERT_EQ(z->channelCount, 9);
    VstSamplerVoice* v = startOn(z);
    EXPECT_NE(v->getState(), Voice::kPlaying);
    EXPECT_EQ(v->streamReader, nullptr);
}

} // namespace

namespace {

TEST_F(VsRenderSpecialTest, MultiModeCutoffStepsEvery33SamplesWithoutGlideAndTheFirstBlockResets) {
    for (int32 type = 0; type < 4; type++) {
        SCOPED_TRACE(type);
        const ZoneSetup setup = [type](VstSample& z) {
            z.filterVendor = 1;
            z.filterType = type;
            // Gives types 0 and 2 the steep slope and types 1 and 3 none, so both variants are
            // covered. Type and variant are read before any block is rendered, so the start itself
            // has to set them.
            z.filterSlope = type % 2 == 0 ? 0.7f : 0.0f;
        };
        VstSample* z = zoneOf(1, setup);
        VstSamplerVoice* v = startOn(z);
        ASSERT_TRUE(v->renderRoutine == &VstSamplerVoice::renderFewRowsMultiMode);
        MultiModeFilter& f = v->multiModeFilters[0];
        EXPECT_EQ(f.getType(), type);
        EXPECT_EQ(f.getVariant(), type % 2 == 0 ? 1 : 0);
        // State left over from an earlier note is cleared by the first block.
        for (int32 j = 0; j < 50; j++) {
            float x = j % 2 == 0 ? 0.9f : -0.9f;
            f.processSample(&x);
        }
        const std::vector<float> played = render(v, {200});
        v->finish();
        v = startOn(z);
        EXPECT_EQ(render(v, {200}), played);
        v->finish();
    }
    VstSample* z = zoneOf(1, [](VstSample& zone) { zone.filterVendor = 1; });
    VstSamplerVoice* v = startOn(z);
    MultiModeFilter& f = v->multiModeFilters[0];
    std::vector<int32> steps;
    float target = -1.0f;
    for (int32 j = 0; j < 120; j++) {
        // The cutoff rises a little on every sample, so each recalculation yields a new target and
        // a changed target marks the sample where it happened. The starting value of -1 lets
        // sample 0 count as a step.
        v->modValues[VstSamplerVoice::kSlotCutoff] = 0.001f * float(j);
        render(v, {1});
        if (f.getTarget() != target) steps.push_back(j);
        target = f.getTarget();
        // Current value and target are the same right after a step, so the cutoff jumps and does
        // not glide.
        ASSERT_EQ(f.getF(), target) << j;
    }
    // The first step comes with the first sample and the next after 32; from there they are 33
    // apart: 32, 65, 98. The following one would be at 131, past the 120 samples played.
    EXPECT_EQ(steps, (std::vector<int32>{0, 32, 65, 98}));
    v->finish();
}

} // namespace
