/*
 * Starts voices through the shared engine fixture and checks the state a start leaves behind:
 * which earlier voice gives way, how modulation inputs and gains are worked out, and which buffers
 * the voice sends to. Zones and controllers are set up before the start, because the voice takes
 * its values from them at that moment. The last tests edit the zone of a sounding voice, or play a
 * finished voice again, to see what follows the edit and what must not carry over.
 */
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

class VsVoiceStartTest : public EngineTest {};

// A counter of 0 leaves room for one voice of a key, so the second start releases the first. A
// counter of 1 leaves room for two, and the third start has to pick one of the earlier voices to
// release.
TEST_F(VsVoiceStartTest, RepeatLimitReleasesTheQuietestEarlierVoiceBeyondTheOverlapCounter) {
    VstSample* zone = loadedZone(20000);
    zone->overlapCounter = 0;
    VstSamplerVoice* first = start(0, 60, zone);
    ASSERT_EQ(first->getState(), Voice::kPlaying);
    VstSamplerVoice* second = start(0, 60, zone);
    ASSERT_EQ(second->getState(), Voice::kPlaying);
    // A voice told to stop may still be fading or may have ended already, so either state counts
    // as released.
    EXPECT_TRUE(first->isReleased() || first->getState() != Voice::kPlaying);
    EXPECT_FALSE(second->isReleased());
    // Clears key 60's voices and runs a block, so the second half starts without leftovers.
    voices->stopAllVoices();
    block();

    zone->overlapCounter = 1;
    VstSamplerVoice* a = start(0, 62, zone);
    VstSamplerVoice* b = start(0, 62, zone);
    EXPECT_FALSE(a->isReleased());
    EXPECT_FALSE(b->isReleased());
    // The newer voice is made the quieter one. With 0.5 against 0.25 the third start must release
    // b, which a choice by age would have spared.
    a->setAmplitude(0.5);
    b->setAmplitude(0.25);
    VstSamplerVoice* c = start(0, 62, zone);
    EXPECT_FALSE(a->isReleased());
    EXPECT_TRUE(b->isReleased() || b->getState() != Voice::kPlaying);
    EXPECT_FALSE(c->isReleased());
    // Another key or part is no repeat.
    VstSamplerVoice* other = start(1, 62, zone);
    EXPECT_FALSE(a->isReleased());
    EXPECT_FALSE(other->isReleased());
}

TEST_F(VsVoiceStartTest, ControlSourcesAreShapedAtTheStartAndTheProgramLevelScalesTheNote) {
    VstSample* zone = loadedZone(20000);
    zone->flags &= ~uint32(VstSampleParameters::kFlagRawPlay);
    // Controller source 1 listens to controller 7. The three sources get different offsets and
    // ranges, so a mix-up between their settings would change a result.
    zone->controllers[1] = 7;
    zone->controllerShaperFunctions[1] = 0;
    zone->controllerShaperOffsets[1] = 0.5f;
    zone->controllerShaperRanges[1] = 1.0f;
    zone->shaperFunctions[VstSampleParameters::kShaperNote] = 0;
    zone->shaperOffsets[VstSampleParameters::kShaperNote] = 0.75f;
    zone->shaperRanges[VstSampleParameters::kShaperNote] = 1.0f;
    zone->shaperFunctions[VstSampleParameters::kShaperVelo2] = 0;
    zone->shaperRanges[VstSampleParameters::kShaperVelo2] = 0.5f;
    zone->shaperOffsets[VstSampleParameters::kShaperVelo2] = 0.5f;
    zone->updatePlaybackFeatures();
    // The value has to arrive before the start: 96 / 128 gives the 0.75 expected as the shaper's
    // input below.
    voices->controlChange(0, 7, 96, 0);
    program->setLevel(0.5f);
    VstSamplerVoice* v = start(0, 64, zone);
    ASSERT_EQ(v->getState(), Voice::kPlaying);
    EXPECT_EQ(v->modValues[VstSamplerVoice::kSlotController1 + 1], v->shapeModInput(0.75f, 0, 0.5f, 1.0f, nullptr));
    // The key enters as a fraction of 128, so key 64 is an input of 0.5.
    EXPECT_EQ(v->modValues[VstSamplerVoice::kSlotNote], v->shapeModInput(0.5f, 0, 0.75f, 1.0f, nullptr));
    EXPECT_EQ(v->modValues[VstSamplerVoice::kSlotVelocity2], v->shapeModInput(v->velocity4, 0, 0.5f, 0.5f, nullptr));
    // The sensitivity s blends between full level and the velocity value. With s = 0 the bracket
    // is 1 and the note level is just the program's 0.5; with s = 1 it is half the velocity value.
    const float s = sampler.volumeSensitivity;
    EXPECT_EQ(v->noteLevel, float(1.0 - s + s * v->getVelocityValue()) * 0.5f);
}

// One and the same filter setting is started with 2 and with 6 channels, as the starting feedback
// depends on the channel count: a third for two channels, zero for six.
TEST_F(VsVoiceStartTest, TheLadderFilterStartsItsFeedbackAtAThirdUpToTwoChannels) {
    for (const auto& [channels, feedback] : {std::pair{2, 1.0f / 3.0f}, std::pair{6, 0.0f}}) {
        VstSample* zone = loadedZone(4000, channels);
        zone->flags &= ~uint32(VstSampleParameters::kFlagRawPlay | VstSampleParameters::kFlagDcfBypass);
        zone->filterVendor = 0;
        // Together with vendor 0 this slope selects the 24 dB path, which the flag check below
        // confirms before the feedback is read.
        zone->filterSlope = 1.0f;
        zone->updatePlaybackFeatures();
        VstSamplerVoice* v = start(0, 60, zone);
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(v->voiceFlags & VstSamplerVoice::flagFilter24dB) << channels;
        for (int32 c = 0; c < channels; c++)
            EXPECT_EQ(v->lp24State[c].feedback, feedback) << channels << " " << c;
        v->finish();
    }
}

// Walks down the order of destinations by switching one stage off at a time: first an active
// insert, then the program chain's bus, and with neither active a plain output without a send bus.
TEST_F(VsVoiceStartTest, AnEffectOutputFeedsAnActiveInsertStageElseTheProgramBusElseThePartOutput) {
    VstSample* zone = loadedZone(4000, 2);
    voices->setSampleRateAndBlockSize(44100.0, 256);
    voices->setInsertEffectsUsed(true);
    VsEffectSlots* inserts = program->getInsertEffects(true);
    VsEffectSlots* programChain = program->getProgramEffects(true, true);
    auto* insert = new SwitchEffect(true);
    inserts->setEffect(0, insert);
    sampler.partOutput[0] = -1;
    // The mask keeps the owner within the sixteen parts that index the pointer and bus tables. A
    // part has eight stage pointers, so its first stage begins at owner * 8.
    const int32 owner = voices->programOwner[0] & 15;
    for (int32 output : {-1, -2}) {
        zone->output = output;
        VstSamplerVoice* v = start(0, 60, zone);
        ASSERT_EQ(v->getState(), Voice::kPlaying);
        EXPECT_EQ(v->sendBus[0], voices->partStagePointers[owner * 8]) << output;
        // The two channels of a stage lie one after the other, one block apart.
        EXPECT_EQ(v->sendBus[1], v->sendBus[0] + voices->blockSize);
        v->finish();
    }
    // With the insert inactive, the program chain is next in line. It gets an active effect and a
    // refreshed flag before the voice starts.
    insert->setActive(false);
    programChain->setEffect(0, new SwitchEffect(true));
    programChain->updateActiveFlag();
    zone->output = -1;
    VstSamplerVoice* v = start(0, 60, zone);
    EXPECT_EQ(v->sendBus[0], voices->partBusBuffers[2 * owner]);
    v->finish();
    programChain->setEffect(0, nullptr);
    programChain->updateActiveFlag();
    // A chain whose first slot names no output plays on channel 0.
    v = start(0, 60, zone);
    EXPECT_EQ(v->sendBus[0], nullptr);
    EXPECT_EQ(v->outputIndex[0], 0);
    v->finish();
}

// Asking for a stage hands out memory that setInsertEffectsUsed(true) has already made; the
// request itself makes none.
TEST_F(VsVoiceStartTest, StageBuffersAreNeverMadeOnTheAudioThread) {
    voices->setSampleRateAndBlockSize(44100.0, 128);
    voices->setInsertEffectsUsed(false);
    // A null answer must go together with a missing buffer, whether or not an earlier setting had
    // already made one.
    EXPECT_EQ(voices->partStageBuffer == nullptr, voices->getPartStageBuffer(3, 1, false) == nullptr);
    voices->setInsertEffectsUsed(true);
    float* stage = voices->getPartStageBuffer(3, 1, false);
    ASSERT_NE(stage, nullptr);
    // Part 3 starts at pointer 24, and stage 1 comes two channels later, at 26.
    EXPECT_EQ(stage, voices->partStagePointers[3 * 8 + 2]);
    // Marks the first and last of the 256 samples, so a clear that covers one channel alone would
    // be noticed.
    stage[0] = stage[2 * 128 - 1] = 1.0f;
    voices->getPartStageBuffer(3, 1, true);
    EXPECT_EQ(stage[0], 0.0f);
    EXPECT_EQ(stage[2 * 128 - 1], 0.0f);
    // Stages run from 0 to 3 and parts from 0 to 15; the first number past either range gives
    // null.
    EXPECT_EQ(voices->getPartStageBuffer(3, 4, false), nullptr);
    EXPECT_EQ(voices->getPartStageBuffer(16, 0, false), nullptr);
}

TEST_F(VsVoiceStartTest, ZoneTuningAndFilterEditsReachTheSoundingVoices) {
    VstSample* zone = loadedZone(20000);
    zone->flags &= ~uint32(VstSampleParameters::kFlagRawPlay | VstSampleParameters::kFlagDcfBypass);
    zone->octave = 5;
    zone->filterVendor = 0;
    zone->filterSlope = 0.0f;
    zone->updatePlaybackFeatures();
    VstSamplerVoice* v = start(0, 60, zone);
    ASSERT_EQ(v->getState(), Voice::kPlaying);
    const float pitch = v->pitch;
    zone->octave = 6;
    voices->updateZonePitch(zone);
    // Pitch is counted in octaves, so raising the zone by one octave adds exactly 1.
    EXPECT_EQ(v->pitch, pitch + 1.0f);
    zone->resonance = 0.66f;
    voices->updateZoneFilter(zone);
    // 0.8712 is twice the square of 0.66.
    EXPECT_FLOAT_EQ(v->filterResonance, 0.8712f);
}

// A finished voice is handed out again as the same object. The gain compensation of 8 from the
// resonant zone must be back at 1, or the unfiltered note would start far too loud.
TEST_F(VsVoiceStartTest, AVoiceThatPlayedAResonantZoneStartsAnUnfilteredOneAtItsOwnGains) {
    VstSample* resonant = loadedZone(4000);
    resonant->flags &= ~uint32(VstSampleParameters::kFlagRawPlay | VstSampleParameters::kFlagDcfBypass);
    resonant->filterVendor = 0;
    resonant->filterSlope = 0.0f;
    resonant->filterType = 0;
    resonant->resonance = 1.0f;
    resonant->updatePlaybackFeatures();
    VstSample* plain = loadedZone(4000);
    plain->flags |= VstSampleParameters::kFlagDcfBypass;
    plain->updatePlaybackFeatures();
    VstSamplerVoice* v = start(0, 60, resonant);
    ASSERT_EQ(v->getState(), Voice::kPlaying);
    ASSERT_EQ(v->filterGainComp, 8.0f);
    v->finish();
    VstSamplerVoice* w = start(0, 60, plain);
    ASSERT_EQ(w, v) << "the freed voice plays again";
    ASSERT_FALSE(w->voiceFlags & VstSamplerVoice::flagFilterOn);
    EXPECT_EQ(w->filterGainComp, 1.0f);
    EXPECT_EQ(w->panLeft, float(w->getLeftGain()));
    EXPECT_EQ(w->panRight, float(w->getRightGain()));
    w->finish();
}

// The right channel's share of the gain shows the spread, while getPan stays at the centre. With
// spread 0.5 and a random value of 0.4 the share is 0.5 + 0.5 * 0.5 * 0.4 = 0.6.
TEST_F(VsVoiceStartTest, SpreadMovesACentredPanByUpToHalfTheRandomValue) {
    VstSample* zone = loadedZone(4000);
    for (const auto& [spread, bypass] :
         {std::pair{1.0f, false}, std::pair{0.5f, false}, std::pair{0.000009f, false}, std::pair{1.0f, true}}) {
        zone->spread = spread;
        if (bypass)
            zone->flags |= VstSampleParameters::kFlagDcaBypass;
        else
            zone->flags &= ~uint32(VstSampleParameters::kFlagDcaBypass);
        // Several starts are made because one random value could lie close to zero and hide an
        // error.
        for (int32 n = 0; n < 8; n++) {
            VstSamplerVoice* v = start(0, 60, zone);
            ASSERT_EQ(v->getState(), Voice::kPlaying);
            ASSERT_EQ(v->getPan(), 0.5);
            const double a = v->getRightGain() / (v->getLeftGain() + v->getRightGain());
            const bool spreads = spread >= 1e-5f && !bypass;
            // The spread of 0.000009 lies just under the limit of 1e-5. It could move the share by
            // up to 4.5e-6, far more than the tolerance, so the cut-off is really tested.
            EXPECT_NEAR(a, spreads ? 0.5 + 0.5 * spread * v->getRandomPanValue() : 0.5, 1e-12) << spread;
            if (spreads) {
                EXPECT_LE(std::abs(v->getRandomPanValue()), 1.0);
            }
            v->finish();
        }
    }
}

} // namespace
