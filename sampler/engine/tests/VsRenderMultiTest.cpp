/*
 * Plays known sines through the voice routines for samples of several channels and compares the
 * output buses and the voice's state with values worked out in the test. Data runs one way:
 * writeSines makes a file, sineZone loads it into a configured zone, play starts a voice and picks
 * its routine, and render leaves one block in the shared buses. Many tests overwrite modulation
 * slots, rows, filter state or sample data in the voice itself. Those writes come after the start,
 * which sets the voice up, and before the render that should see them.
 */
#include "sampler/engine/tests/EngineTestSupport.h"

#include "sampler/engine/VsRenderFamily.h"
#include "sampler/files/tests/StreamTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int32 kBuses = 8;
constexpr int32 kFrames = 64;

// The value of channel c at frame i of a sine file: (c + 1) cycles per 64 frames at half level, or
// one sine on every channel.
float sineValue(int32 i, int32 c, bool same) {
    // Rounding to a 16-bit step first makes this exactly the value a 16-bit file can hold, so
    // tests may compare floats for equality. Frame 16 of channel 0 is a quarter cycle: 16384 /
    // 32768 = 0.5.
    const double cycles = same ? 1.0 : double(c + 1);
    return float(int32(std::lround(16384.0 * std::sin(6.283185307179586 * cycles * i / 64.0)))) / 32768.0f;
}

// An AIFF file of 16-bit frames (AIFF bounds no channel count).
std::string writeSines(const std::string& folder, int32 channels, int32 frames, bool same) {
    // AIFF is big-endian and interleaved, hence the frame loop outside the channel loop.
    // Multiplying by 32768 restores the integer exactly, and the mask keeps its low 16 bits in
    // two's complement: -0.5 becomes -16384, stored as 0xC000.
    audiotest::Builder samples(true);
    for (int32 i = 0; i < frames; i++)
        for (int32 c = 0; c < channels; c++)
            samples.u16(uint32(int32(sineValue(i, c, same) * 32768.0f)) & 0xffff);
    audiotest::Builder sound(true);
    // The two zero words are the SSND chunk's offset and block size, which precede the sample
    // data.
    sound.u32(0).u32(0).raw(samples.bytes);
    audiotest::Builder common(true);
    // COMM holds channels, frames, bits per sample and then the sample rate as a ten-byte extended
    // float, which is why the rate is written as raw bytes.
    common.u16(uint32(channels)).u32(uint32(frames)).u16(16).raw({0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0});
    audiotest::Builder chunks(true);
    chunks.chunk("COMM", common.bytes).chunk("SSND", sound.bytes);
    // The name carries each parameter that shapes the content, so files made with different
    // arguments in one folder don't overwrite each other.
    const std::string name =
        folder + "/sines-" + std::to_string(channels) + (same ? "-same" : "") + "-" + std::to_string(frames) + ".aif";
    // The FORM size counts what follows the size field: the four bytes of the AIFF id plus the
    // chunks.
    audiotest::writeFile(
        name, audiotest::Builder(true).id("FORM").u32(uint32(chunks.size() + 4)).id("AIFF").raw(chunks.bytes).bytes);
    return name;
}

// The order matters: the value is added to 8 to find a routine's group in the voice's render
// table, so kNone is group 8 and kMultiMode group 11.
enum Filter { kNone, kStateVariable, kLadder, kMultiMode };

class VsRenderMultiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        voices->outputChannels = kBuses;
        voices->resamplingQuality = 0;
        for (int32 b = 0; b < kBuses; b++) {
            // outs keeps raw pointers into these vectors, so a bus must not be resized after this
            // point; render refills them in place for that reason.
            buses[b].assign(size_t(kFrames), 0.0f);
            outs[b] = buses[b].data();
        }
    }
    // A zone of a sine file, no rows or shaper and no envelopes unless asked, playing at its
    // recorded rate on bus 1 up.
    VstSample* sineZone(int32 channels, Filter filter, bool same = false, int32 frames = 20000,
                        bool ampEnvelope = false) {
        // With root key 60 and a note of 60, no transposition remains, so output frame j can be
        // compared with file frame j. Bus 1 rather than 0 as the first output makes a routine that
        // ignores the offset show up.
        VstSample* zone = loadedZone(writeSines(root, channels, frames, same));
        zone->rootKey = 60;
        zone->octave = 5;
        zone->tuneFine = 0.5f;
        zone->tuneCoarse = 0;
        zone->output = 1;
        zone->effectiveGain = 0.5f;
        zone->pan = 0.5;
        zone->velocityAmount = 0.0f;
        zone->flags &= ~uint32(VstSampleParameters::kFlagRawPlay);
        zone->flags |= VstSampleParameters::kFlagEnv1Bypass;
        if (!ampEnvelope) zone->flags |= VstSampleParameters::kFlagEnv2Bypass;
        if (filter == kNone) zone->flags |= VstSampleParameters::kFlagDcfBypass;
        // Vendor 1 selects the multi-mode filter; with vendor 0 the slope decides between the
        // ladder (1) and the state-variable filter (0).
        zone->filterVendor = filter == kMultiMode ? 1 : 0;
        zone->filterSlope = filter == kLadder ? 1.0f : 0.0f;
        zone->cutoff = 0.6f;
        zone->resonance = 0.3f;
        // Runs after the fields above are set. A test that changes the zone's sends, fatness or
        // rows later calls it again before starting a voice.
        zone->updatePlaybackFeatures();
        return zone;
    }
    // A voice started on the zone, playing the family member of its filter kind and row count
    // (the start may choose a special routine for few rows).
    VstSamplerVoice* play(VstSample* zone, Filter filter = kNone) {
        // A refused start can still return a voice, one that isn't playing. Its routine is then
        // left alone, so callers that need sound check the state as well as the pointer.
        VstSamplerVoice* v = start(0, 60, zone);
        if (!v) return nullptr;
        // A fixed offset makes the output predictable to the last bit, since it is part of the
        // expected sample values.
        v->denormalOffset = 1e-9f;
        if (v->getState() == Voice::kPlaying)
            v->renderRoutine = v->renderTable[(8 + int32(filter)) * VstSamplerVoice::kRowCounts + v->modRowCount];
        return v;
    }
    void render(VstSamplerVoice* v, int32 frames = kFrames) {
        // Clearing first means that what a test reads afterwards comes from this call alone. With
        // fewer than 64 frames, the rest of each bus stays 0.
        for (std::vector<float>& b : buses)
            std::fill(b.begin(), b.end(), 0.0f);
        v->process(nullptr, outs, frames, 0);
    }
    // Finds the first table entry equal to the voice's routine and drops the row count by integer
    // division. A routine that isn't in the table gives -1; one listed in several groups gives the
    // lowest.
    static int32 groupOf(const VstSamplerVoice* v) {
        for (int32 e = 0; e < VstSamplerVoice::kRenderTableSize; e++)
            if (v->renderTable[e] == v->renderRoutine) return e / VstSamplerVoice::kRowCounts;
        return -1;
    }

    std::vector<float> buses[kBuses];
    float* outs[kBuses] = {};
};

TEST_F(VsRenderMultiTest, EachChannelReachesBusMPlusKAtTheLeftGainAndSendsGetChannelsZeroAndOne) {
    for (int32 channels : {4, 6}) {
        SCOPED_TRACE(channels);
        VstSample* zone = sineZone(channels, kNone);
        // Only sends 0 and 2 get a level, so the silent pairs 1 and 3 reveal a send written to the
        // wrong place.
        zone->setAuxSend(0, 0.5f);
        zone->setAuxSend(2, 0.25f);
        zone->updatePlaybackFeatures();
        // Five buses: with six channels, channels 0 and 5 share bus 1.
        voices->outputChannels = 5;
        // Voice start chooses the family member of four or more channels without filter.
        VstSamplerVoice* v = start(0, 60, zone);
        // Uses start instead of play because play would overwrite the very routine choice checked
        // here. The bus count is set before the start because the output indices are already fixed
        // when it returns.
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(groupOf(v), 8);
        v->denormalOffset = 1e-9f;
        for (int32 c = 0; c < channels; c++)
            ASSERT_EQ(v->outputIndex[c], (1 + c) % 5) << c;
        std::vector<float> sends[8];
        for (int32 k = 0; k < 8; k++) {
            sends[k].assign(size_t(kFrames), 0.0f);
            v->auxBase[k] = sends[k].data();
        }
        render(v);
        // One gain serves for the whole block, so the comparison also requires that the gain stays
        // still during it.
        const float g = v->gainLeftNow;
        EXPECT_GT(g, 0.1f);
        for (int32 b = 0; b < kBuses; b++) {
            for (int32 j = 0; j < kFrames; j++) {
                float expected = 0.0f;
                // Adds the channels in ascending order, because float sums depend on order and the
                // match is exact. With six channels, bus 1 is channel 0 plus channel 5 (6 % 5 =
                // 1); with four, bus 0 stays empty.
                for (int32 c = 0; c < channels; c++)
                    if ((1 + c) % 5 == b) expected += (sineValue(j, c, false) + 1e-9f) * g;
                ASSERT_EQ(buses[b][size_t(j)], expected) << "bus " << b << " frame " << j;
            }
        }
        double peak = 0.0;
        for (int32 j = 0; j < kFrames; j++) {
            const float c0 = (sineValue(j, 0, false) + 1e-9f) * g, c1 = (sineValue(j, 1, false) + 1e-9f) * g;
            const float levels[4] = {0.5f, 0.0f, 0.25f, 0.0f};
            for (int32 k = 0; k < 4; k++) {
                // Sends come in stereo pairs: buffer 2k takes channel 0 and 2k + 1 takes channel
                // 1, both after the voice gain.
                EXPECT_EQ(sends[2 * k][size_t(j)], levels[k] * c0) << k << " " << j;
                EXPECT_EQ(sends[2 * k + 1][size_t(j)], levels[k] * c1) << k << " " << j;
            }
            // A signed maximum is enough because the sines are symmetric. Channel 0 reaches 0.5 at
            // frame 16, so the peak is 0.5 times the gain.
            for (int32 c = 0; c < channels; c++)
                peak = std::max(peak, double((sineValue(j, c, false) + 1e-9f) * g));
        }
        // The peak is measured on every channel of every sample.
        EXPECT_EQ(v->getAmplitude(), peak);
        v->finish();
        voices->outputChannels = kBuses;
    }
}

TEST_F(VsRenderMultiTest, PanRightSilencesEveryChannelAndAZoneOfNoChannelsWritesNothing) {
    const auto silent = [this] {
        for (const std::vector<float>& b : buses)
            for (float s : b)
                if (s != 0.0f) return false;
        return true;
    };
    VstSample* zone = sineZone(4, kNone);
    zone->pan = 1.0;
    VstSamplerVoice* v = play(zone);
    ASSERT_NE(v, nullptr);
    render(v);
    EXPECT_TRUE(silent());
    v->finish();

    // The audible block in between shows that the silence after the note pan comes from the pan
    // and not from a voice that had stopped sounding.
    zone->pan = 0.5;
    v = play(zone);
    ASSERT_NE(v, nullptr);
    render(v);
    EXPECT_FALSE(silent());
    // A note pan of 1; a slew that takes the whole gap at once.
    v->setPan(1.0);
    // With a slower slew the gain would still be gliding down during the block, and its first
    // frames would be heard.
    v->gainSlewRate = 1.0f;
    render(v);
    EXPECT_EQ(v->panLeft, 0.0f);
    EXPECT_TRUE(silent());
    v->finish();

    v = play(zone);
    ASSERT_NE(v, nullptr);
    // The count is dropped after the start, so a voice set up for four channels meets an empty
    // loop while rendering. It is put back before the voice finishes.
    zone->channelCount = 0;
    render(v);
    EXPECT_TRUE(silent());
    EXPECT_EQ(v->getAmplitude(), 0.0);
    zone->channelCount = 4;
    v->finish();
}

TEST_F(VsRenderMultiTest, ChannelFiltersShareTheirCoefficientsAndChannelsPastTheSixthPlayUnfiltered) {
    for (Filter filter : {kStateVariable, kLadder, kMultiMode}) {
        SCOPED_TRACE(int32(filter));
        // The same sine on all channels means that any difference between two buses comes from the
        // processing, not from the input.
        VstSample* zone = sineZone(8, filter, true);
        VstSamplerVoice* v = play(zone, filter);
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(v->getState(), Voice::kPlaying);
        std::vector<float> first[kBuses];
        // Three blocks in a row also compare the filter state carried over from block to block.
        for (int32 block = 0; block < 3; block++) {
            render(v);
            for (int32 b = 0; b < kBuses; b++)
                first[b].insert(first[b].end(), buses[b].begin(), buses[b].end());
        }
        // Channel k plays on bus k + 1; bus 0 gets channel 7.
        const int32 filtered = filter == kMultiMode ? 6 : 8;
        // Filtered channels are compared with channel 0 on bus 1, unfiltered ones with channel 6
        // on bus 7. For the multi-mode filter, channels 1 to 5 take the first reference and
        // channel 7, on bus 0, the second.
        for (int32 c = 1; c < 8; c++)
            EXPECT_EQ(first[(c + 1) % kBuses], first[c < filtered ? 1 : 7]) << c;
        if (filter == kMultiMode) {
            // Without this, the equalities above would also hold if no channel were filtered at
            // all.
            EXPECT_NE(first[0], first[1]);
        }
        v->finish();
    }
}

TEST_F(VsRenderMultiTest, ControlTicksFallOnSamples32_65_98AcrossBlocksAndModeSixNeverCounts) {
    for (Filter filter : {kNone, kStateVariable, kLadder, kMultiMode}) {
        SCOPED_TRACE(int32(filter));
        VstSample* zone = sineZone(4, filter);
        zone->resonance = 0.0f;
        VstSamplerVoice* v = play(zone);
        ASSERT_NE(v, nullptr);
        // One row adds the glide, which grows by 1e-4 a sample, to the resonance: the resonance
        // control then tells the sample it was taken at.
        v->modValues[VstSamplerVoice::kSlotGlideStep] = 1e-4f;
        v->modValues[VstSamplerVoice::kSlotGlideTarget] = 1.0f;
        // A row adds source x (2 x amount - 1), so an amount of 1 passes the glide through
        // unchanged. With the refresh count at 0, this hand-written amount isn't reloaded.
        v->modValues[0] = 1.0f;
        v->modSource[0] = &v->modValues[VstSamplerVoice::kSlotGlide];
        v->modAmount[0] = &v->modValues[0];
        v->modDest[0] = &v->modValues[VstSamplerVoice::kSlotResonance];
        v->modRowCount = 1;
        v->amountRefreshCount = 0;
        v->renderRoutine = v->renderTable[(8 + int32(filter)) * VstSamplerVoice::kRowCounts + 1];
        // A marker with two uses. Without a filter it must survive untouched. With one, the first
        // block has to restart the count: carried over, 17 would bring the first tick to sample 15
        // instead of 32.
        v->controlCounter = 17;
        std::vector<int32> taken;
        for (int32 block = 0; block < 7; block++) {
            render(v, 16);
            // Each filter keeps its resonance in another form, so each needs its own way back to
            // the modulation amount. Dividing by the glide step turns it into a sample number:
            // 0.0032 / 0.0001 = 32.
            const float r = filter == kStateVariable ? 1.0f - v->dampingCoeff
                            : filter == kLadder      ? v->lp24LastResonance
                                                     : v->resonanceControl - v->filterResonance;
            taken.push_back(int32(std::lround(r / 1e-4f)));
        }
        if (filter == kNone) {
            EXPECT_EQ(v->controlCounter, 17);
        } else {
            // Blocks of 16 start at samples 0, 16, 32 and so on. The tick at 32 shows after the
            // third block, 65 after the fifth (64 to 79) and 98 after the seventh (96 to 111). The
            // counter then holds the 13 samples since the last tick.
            EXPECT_EQ(taken, (std::vector<int32>{0, 0, 32, 32, 65, 65, 98}));
            EXPECT_EQ(v->controlCounter, 111 - 98);
        }
        v->finish();
    }
}

TEST_F(VsRenderMultiTest, AThreeChannelZoneDrivesFiltersZeroToTwoOnly) {
    VstSample* zone = sineZone(3, kMultiMode);
    VstSamplerVoice* v = play(zone, kMultiMode);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->getState(), Voice::kPlaying);
    // Gives the filters beyond the third channel a recognisable cutoff target, so that a routine
    // touching them would replace it.
    for (int32 k = 3; k < VstSamplerVoice::kMultiModeFilterCount; k++) {
        v->multiModeFilters[k].setSampleRate(44100.0f, float(1.0 / 44100.0));
        v->multiModeFilters[k].setCutoff(1234.0f);
    }
    const float marker = v->multiModeFilters[3].getTarget();
    render(v);
    const float target = v->multiModeFilters[0].getTarget();
    // Filter 0 must have left the marker value, otherwise matching targets would not prove that
    // the first three filters were driven.
    EXPECT_NE(target, marker);
    for (int32 k = 1; k < 3; k++)
        EXPECT_EQ(v->multiModeFilters[k].getTarget(), target) << k;
    for (int32 k = 3; k < VstSamplerVoice::kMultiModeFilterCount; k++)
        EXPECT_EQ(v->multiModeFilters[k].getTarget(), marker) << k;
    v->finish();
}

TEST_F(VsRenderMultiTest, VoiceStartRefusesMoreChannelsThanTheVoiceHoldsAndClearsEveryShaperSum) {
    for (int32 channels : {7, 8, 9, 16}) {
        VstSample* zone = sineZone(channels, kMultiMode, false, 2000);
        ASSERT_EQ(zone->channelCount, channels);
        VstSamplerVoice* v = play(zone);
        ASSERT_NE(v, nullptr);
        // The voice pointer is valid in both cases; only the state tells an accepted start from a
        // refused one.
        EXPECT_EQ(v->getState() == Voice::kPlaying, channels <= VstSamplerVoice::kMaxChannels)
            << channels << " " << v->getState();
        v->finish();
    }
    // A note without the filter starts every channel's shaper sum at 0, not at the last note's.
    VstSample* zone = sineZone(6, kNone);
    VstSamplerVoice* v = play(zone);
    ASSERT_NE(v, nullptr);
    v->finish();
    v->reset();
    // Filled after reset, so that only the note start itself can bring the sums back to 0. The
    // loop below covers all the channels a voice holds, not just the zone's six.
    for (float& s : v->shaperState)
        s = 5.0f;
    node.zone = zone;
    // noteOn is called directly, so the test supplies the current trigger that leads to the zone
    // and takes it away again afterwards.
    voices->currentTrigger = &node;
    v->setState(Voice::kPlaying);
    v->noteOn(60, 1.0);
    voices->currentTrigger = nullptr;
    ASSERT_EQ(v->getState(), Voice::kPlaying);
    for (int32 c = 0; c < VstSamplerVoice::kMaxChannels; c++)
        EXPECT_EQ(v->shaperState[c], 0.0f) << c;
    v->finish();
}

TEST_F(VsRenderMultiTest, BlocksOfNoneAndOneFrameAndBadValuesKeepTheVoiceInsideItsWindow) {
    VstSample* zone = sineZone(8, kMultiMode);
    VstSamplerVoice* v = play(zone, kMultiMode);
    ASSERT_NE(v, nullptr);
    // 0 frames: the block stages run, nothing is rendered or moved.
    render(v, 0);
    EXPECT_FALSE(v->voiceFlags & VstSamplerVoice::flagFirstBlock);
    EXPECT_EQ(v->readPosition, 0.0f);
    // 1 frame: noise, LFO 1 and LFO 2 are elements 0, 1 and 2 of the block buffer.
    v->modFlags |= VstSample::kFeatureNoise | VstSample::kFeatureLfo1 | VstSample::kFeatureLfo2;
    render(v, 1);
    EXPECT_EQ(v->modValues[VstSamplerVoice::kSlotNoise], voices->modulationBuffers[0]);
    EXPECT_EQ(v->modValues[VstSamplerVoice::kSlotLfo1], voices->modulationBuffers[1]);
    EXPECT_EQ(v->modValues[VstSamplerVoice::kSlotLfo2], voices->modulationBuffers[2]);
    // Pitches far up, no number, and cutoff and resonance sums of no number or beyond any range.
    const float bad[] = {std::nanf(""), INFINITY, -INFINITY, 1e30f};
    for (float x : bad) {
        v->pitch = x;
        v->filterCutoff = x;
        // The opposite sign gives resonance the other extreme: when cutoff is INFINITY, resonance
        // is -INFINITY.
        v->filterResonance = -x;
        render(v, 16);
        // A stored position may reach a window past its end: the next sample refills first.
        EXPECT_LT(v->readPosition, 256.0f) << x;
        EXPECT_GE(v->readPosition, 0.0f) << x;
        for (int32 b = 0; b < kBuses; b++)
            for (float s : buses[b])
                ASSERT_TRUE(std::isfinite(s)) << x << " bus " << b;
    }
    // A step of a window or more per sample is held below the window.
    v->pitch = 10.0f;
    v->filterCutoff = 0.5f;
    v->filterResonance = 0.2f;
    for (int32 block = 0; block < 4; block++) {
        // Stream frame plus read position is the absolute place in the sample, so the difference
        // holds even when the window is refilled within the block.
        const double before = double(v->streamFrame) + v->readPosition;
        render(v, 16);
        // The step is held at 127 frames, so a block of 16 moves 2032. Even if the four earlier
        // blocks ran at that limit too, 8 x 2032 = 16256 stays below the file's 20000 frames, and
        // the voice is still playing at the end.
        EXPECT_EQ(double(v->streamFrame) + v->readPosition - before, 16.0 * 127.0) << block;
    }
    EXPECT_EQ(v->getState(), Voice::kPlaying);
    v->finish();
}

TEST_F(VsRenderMultiTest, ShaperInputsOfNoNumberReadEntryZero) {
    VstSample* zone = sineZone(4, kStateVariable);
    zone->setFatness(0.8f);
    zone->updatePlaybackFeatures();
    ASSERT_NE(zone->getShaperTable(), nullptr);
    VstSamplerVoice* v = play(zone, kStateVariable);
    ASSERT_NE(v, nullptr);
    const int32 overlap = vsrender::windowOverlap(voices->interpolationMode, voices->resamplingQuality);
    // The window is interleaved by four, so 4f + 2 is channel 2 of frame f. Even frames get NaN
    // and odd ones infinity, including the overlap frames that interpolation reads.
    for (int32 f = 0; f < 128 + overlap; f++)
        v->sampleWindow[4 * f + 2] = f % 2 ? INFINITY : std::nanf("");
    render(v);
    // Channel 2 goes wrong on its own; its neighbours stay finite.
    for (int32 j = 0; j < kFrames; j++) {
        // Channel 2 itself plays on bus 3; buses 2 and 4 carry its neighbours, channels 1 and 3.
        EXPECT_TRUE(std::isfinite(buses[2][size_t(j)])) << j;
        EXPECT_TRUE(std::isfinite(buses[4][size_t(j)])) << j;
    }
    EXPECT_EQ(vsrender::shaperIndex(0.0f), 2047);
    // An input above 1 isn't held at the upper end of the table: 1.5 lands below the entry for 0.
    EXPECT_EQ(vsrender::shaperIndex(1.5f), 1020);
    v->finish();
}

TEST_F(VsRenderMultiTest, EnvelopeAttackActsInTheFirstBlockOnlyAndReleaseAlsoAtTheRelease) {
    VstSamplerVoice* v = play(sineZone(4, kNone, false, 20000, true));
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->voiceFlags & VstSamplerVoice::flagAmpEnvelope);
    // Row 0: slot "Amount 4" x 1 into "Envelope Attack", row 1 the same into "Envelope Release".
    v->modValues[3] = 0.8f;
    v->modValues[4] = 1.0f;
    for (int32 r = 0; r < 2; r++) {
        v->modSource[r] = &v->modValues[3];
        v->modAmount[r] = &v->modValues[4];
        // Relies on the release slot following the attack slot directly.
        v->modDest[r] = &v->modValues[VstSamplerVoice::kSlotEnvelopeAttack + r];
    }
    v->modRowCount = 2;
    v->amountRefreshCount = 0;
    // The zone has no rows of its own, so the flags announcing envelope modulation are set by hand
    // along with the rows.
    v->modFlags |= VstSample::kFeatureEnvelopeAttack | VstSample::kFeatureEnvelopeRelease;
    v->renderRoutine = v->renderTable[8 * VstSamplerVoice::kRowCounts + 2];
    render(v);
    const float attack = v->ampEnvelope->getAttackFactor(), release = v->ampEnvelope->getReleaseFactor();
    EXPECT_NE(attack, 1.0f);
    // The changed source must not reach either factor yet. Only the block after the note off takes
    // it up, and then for the release alone.
    v->modValues[3] = 0.3f;
    render(v);
    EXPECT_EQ(v->ampEnvelope->getAttackFactor(), attack);
    EXPECT_EQ(v->ampEnvelope->getReleaseFactor(), release);
    v->noteOff();
    render(v);
    EXPECT_EQ(v->ampEnvelope->getAttackFactor(), attack);
    EXPECT_NE(v->ampEnvelope->getReleaseFactor(), release);
    EXPECT_EQ(v->ampEnvelope->getState(), MPEProcessor::kReleasing);
    v->finish();
}

TEST_F(VsRenderMultiTest, ANoteOffBeforeTheFirstBlockPlaysTheReleaseAndEnds) {
    VstSamplerVoice* v = play(sineZone(4, kLadder, false, 20000, true), kLadder);
    ASSERT_NE(v, nullptr);
    v->noteOff();
    render(v);
    EXPECT_EQ(v->ampEnvelope->getState(), MPEProcessor::kReleasing);
    EXPECT_FALSE(v->voiceFlags & VstSamplerVoice::flagReleasePending);
    // The gain slews over the shorter of the release time and the smoothing time. For example,
    // 0.01 s at 44100 Hz would give 1 / 441 per sample.
    const float slew = float(1.0 / (std::min(float(v->ampEnvelope->getReleaseTime()), voices->smoothVolumeTime.load()) *
                                    voices->sampleRate));
    EXPECT_NEAR(v->gainSlewRate, slew, slew * 1e-2f);
    // The release ends the voice long before its sample does.
    while (v->getState() == Voice::kPlaying && v->streamFrame < 15000)
        render(v);
    EXPECT_NE(v->getState(), Voice::kPlaying) << v->streamFrame;
    EXPECT_TRUE(v->ampEnvelope->isIdle());
}

TEST_F(VsRenderMultiTest, ANegativeSampleStartStartsAtItsValuePlusOneTimesTheRange) {
    VstSample* zone = sineZone(4, kNone);
    zone->setSampleRange(0.0, zone->sampleEnd, 1000);
    // One row: "NoteOn Velocity" x (2 x "NoteOn Velocity" - 1) into "Sample Start".
    zone->setRowSource(0, 3);
    zone->setRowAmount(0, 3);
    zone->setRowDestination(0, 21);
    zone->updatePlaybackFeatures();
    for (int32 velocity : {20, 120}) {
        VstSamplerVoice* v = start(voices, 0, 60, zone, velocity);
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(v->modRowCount, 1);
        const float c = v->modValues[VstSamplerVoice::kSlotVelocity];
        // The product turns negative when c is below one half. For example, c = 0.25 gives -0.125,
        // which becomes 0.875 and starts at frame 875; c = 0.75 gives 0.375 and needs no shift.
        float f = (2.0f * c - 1.0f) * c;
        EXPECT_EQ(f < 0.0f, velocity == 20) << c;
        if (f < 0.0f) f += 1.0f;
        const int32 overlap = vsrender::windowOverlap(voices->interpolationMode, voices->resamplingQuality);
        // After the start, the stream already stands the window overlap past the first frame
        // played, so the overlap is taken off.
        EXPECT_EQ(v->streamFrame - overlap, int32(1000.0 * f)) << velocity;
        v->finish();
    }
    // "Amount 1" x (2 x "Amount 2" - 1): the amounts of the note itself, not those of the voice's
    // last note.
    zone->setRowSource(0, 22);
    zone->setRowAmount(0, 23);
    zone->updatePlaybackFeatures();
    zone->modLows[0] = zone->modLows[1] = 0.0f;
    zone->modHighs[0] = zone->modHighs[1] = 1.0f;
    // An amount of 0 makes the factor 2 x 0 - 1 = -1, so the sum is minus the first amount: 0.9
    // starts at frame 100 and 0.4 at frame 600. Using the previous note's amounts would give 100
    // again for the second.
    zone->modValues[1] = 0.0f;
    for (float amount : {0.9f, 0.4f}) {
        zone->modValues[0] = amount;
        VstSamplerVoice* v = play(zone);
        ASSERT_NE(v, nullptr);
        const int32 overlap = vsrender::windowOverlap(voices->interpolationMode, voices->resamplingQuality);
        EXPECT_EQ(v->streamFrame - overlap, int32(1000.0f * (1.0f - amount))) << amount;
        render(v);
        v->finish();
    }
}

TEST_F(VsRenderMultiTest, ARowReadingAnAmountSlotThatAnEarlierRowTargetsSeesThatRowsValue) {
    VstSample* zone = sineZone(4, kNone);
    zone->modLows[2] = 0.0f;
    zone->modHighs[2] = 1.0f;
    zone->modValues[2] = 0.9f;
    VstSamplerVoice* v = play(zone);
    ASSERT_NE(v, nullptr);
    // Row 0: 0.6 x 1 into "Amount 3"; row 1: 1 x (2 x "Amount 3" - 1) into "Volume".
    v->modValues[5] = 0.6f;
    v->modValues[6] = 1.0f;
    v->modSource[0] = &v->modValues[5];
    v->modAmount[0] = &v->modValues[6];
    v->modDest[0] = &v->modValues[2];
    v->modSource[1] = &v->modValues[6];
    v->modAmount[1] = &v->modValues[2];
    v->modDest[1] = &v->modValues[VstSamplerVoice::kSlotVolume];
    v->modRowCount = 2;
    // Slot 2 is listed for refresh from the zone, so both the zone's 0.9 and row 0 lay claim to
    // it. Row 1 must read it after row 0 has written.
    v->amountRefreshList[0] = 2;
    v->amountRefreshCount = 1;
    v->renderRoutine = v->renderTable[8 * VstSamplerVoice::kRowCounts + 2];
    render(v);
    // The zone's 0.9 would give 1.8; the earlier row's 0.6 gives 1.2.
    EXPECT_FLOAT_EQ(v->modValues[VstSamplerVoice::kSlotVolume], 1.2f);
    v->finish();
}

} // namespace
