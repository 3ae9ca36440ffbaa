/*
 * Follows a single voice from its construction to its end: memory layout and defaults, start,
 * note-off, steal and reset, and then how a sounding voice takes up changes made around it. Some
 * voices are built directly on the fixture's room to examine the unstarted state, while others
 * come from the pool through start and go back with freeVoice or end with finish. The later tests
 * render a block after an edit, since that is where a held voice picks the change up, and compare
 * its cached values with fresh ones.
 */
#include "sampler/engine/tests/EngineTestSupport.h"

#include "sampler/dsp/LfoTables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>
#include <utility>

namespace {
class VstSamplerVoiceTest : public EngineTest {
protected:
    VstSample* playable(int32 loopMode = 0) {
        VstSample* zone = loadedZone(20000);
        zone->loops[0].mode = loopMode;
        return zone;
    }
};
} // namespace

// An unstarted voice carries the stopping flag alone, so the first process call ends it without
// rendering a frame or touching the outputs.
TEST_F(VstSamplerVoiceTest, FreshVoiceWaitsForItsStartAndProcessEndsIt) {
    VstSamplerVoice voice(&sampler, voices, *voiceRoom);
    EXPECT_EQ(voice.voiceFlags, uint32(VstSamplerVoice::flagStopping));
    EXPECT_EQ(voice.pitchKey, 36);
    for (int32 r = 0; r < 12; r++) {
        // Until a zone sets up its routings, all three pointers of each one aim at slot 12, so
        // none of them is left unset.
        EXPECT_EQ(voice.modSource[r], &voice.modValues[12]);
        EXPECT_EQ(voice.modAmount[r], &voice.modValues[12]);
        EXPECT_EQ(voice.modDest[r], &voice.modValues[12]);
    }
    EXPECT_TRUE(voice.renderRoutine == &VstSamplerVoice::renderRaw);
    // Every entry of the table holds its member.
    for (int32 e = 0; e < VstSamplerVoice::kRenderTableSize; e++)
        EXPECT_FALSE(voice.renderTable[e] == &VstSamplerVoice::renderNotBuilt) << e;
    EXPECT_FALSE(voice.lfo2.getRetrigger());
    EXPECT_TRUE(voice.lfo1.getRetrigger());
    EXPECT_EQ(voice.sourceSlots[22], &voice.modValues[0]);
    EXPECT_EQ(voice.destSlots[5], &voice.modValues[35]);
    EXPECT_EQ(voice.destSlots[21], &voice.modValues[43]);
    // A lane's block end copies these pairs as one word each, and a lane's begin and end the rate
    // to the counter as one move.
    EXPECT_EQ(&voice.gainRightNow, &voice.gainLeftNow + 1);
    EXPECT_EQ(&voice.dampingCoeff, &voice.cutoffCoeff + 1);
    // Gives the distance in bytes from gainSlewRate. The four fields begin at 0, 4, 8 and 12; a
    // field put between them, or a change of order, would break the joint moves.
    const auto at = [&](const void* p) {
        return static_cast<const char*>(p) - reinterpret_cast<char*>(&voice.gainSlewRate);
    };
    EXPECT_EQ(at(&voice.cutoffCoeff), 4);
    EXPECT_EQ(at(&voice.dampingCoeff), 8);
    EXPECT_EQ(at(&voice.controlCounter), 12);
    float left[8] = {}, right[8] = {};
    float* outputs[2] = {left, right};
    // Null inputs will do, as the voice ends before it would need any.
    voice.process(nullptr, outputs, 8, 0);
    EXPECT_EQ(voice.getState(), Voice::kFinished);
    EXPECT_EQ(voice.renderedFrames, 0);
    EXPECT_EQ(left[0], 0.0f);
}

TEST_F(VstSamplerVoiceTest, RenderGroupsFollowTheFilterModeTable) {
    // Modes 3 to 9 are shifted because modes 10 and 11 take groups 7 and 3: mode 3 renders in
    // group 4 and mode 6 in group 8. Each group from 0 to 11 occurs once.
    const int32 groups[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 11, 7, 3};
    for (int32 mode = 0; mode < 12; mode++)
        EXPECT_EQ(VstSamplerVoice::groupOfFilterMode(mode), groups[mode]);
}

// The arguments are the input, the curve's number, offset, range and an optional curve of the
// zone. An offset of 0.5 leaves the curve where it is; an offset of 0.3 brings the full input to
// 0.6 with each of the sixteen functions.
TEST_F(VstSamplerVoiceTest, ShapeModInputScalesAndMovesTheCurve) {
    VstSamplerVoice voice(&sampler, voices, *voiceRoom);
    for (int32 function = 0; function < 16; function++) {
        EXPECT_EQ(voice.shapeModInput(1.0f, function, 0.3f, 1.0f, nullptr), float(2.0 * double(0.3f)) - 0.0f)
            << function;
        EXPECT_EQ(voice.shapeModInput(0.0f, function, 0.5f, 1.0f, nullptr), voice.modCurves[function & 15][0]);
    }
    for (int32 function = 10; function < 16; function++)
        EXPECT_EQ(voice.modCurves[function], lfoTables[kLfoSawtooth]);
    // An input beyond -1 gives no more than the range allows, here -0.5.
    EXPECT_EQ(voice.shapeModInput(-2.0f, 3, 0.5f, 0.5f, nullptr), -0.5f);
    // Negative inputs read the curve by their size and turn the sign of the result, so -0.5 gives
    // the negated entry 2048.
    EXPECT_EQ(voice.shapeModInput(-0.5f, 0, 0.5f, 1.0f, nullptr), -lfoTables[kLfoSawtooth][2048]);

    uint16 curve[128];
    for (int32 i = 0; i < 128; i++)
        curve[i] = uint16(i * 500);
    // A zone's own curve has 128 points and is read at input * 127. The last point is 63500, which
    // divided by 65535 gives about 0.969.
    EXPECT_FLOAT_EQ(voice.shapeModInput(1.0f, 0, 0.5f, 1.0f, curve), float(127 * 500 / 65535.0));
    // This input leads to index 128, one past the end, and must give 0 without reading there.
    EXPECT_FLOAT_EQ(voice.shapeModInput(128.0f / 127.0f, 0, 0.5f, 1.0f, curve), 0.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN cannot be turned into a table index, so both kinds of curve answer 0.
    EXPECT_EQ(voice.shapeModInput(nan, 0, 0.5f, 1.0f, curve), 0.0f);
    EXPECT_EQ(voice.shapeModInput(nan, 0, 0.5f, 1.0f, nullptr), 0.0f);
}

// A start takes three things that freeVoice has to give back: the zone pointer, the stream reader
// and one count on the zone's counter for the key.
TEST_F(VstSamplerVoiceTest, AStartedVoiceHoldsItsZoneReaderAndKeyCount) {
    VstSample* zone = playable();
    VstSamplerVoice* voice = start(0, 60, zone);
    ASSERT_NE(voice, nullptr);
    ASSERT_EQ(voice->getState(), Voice::kPlaying);
    EXPECT_NE(voice->streamReader, nullptr);
    EXPECT_EQ(voice->zone, zone);
    EXPECT_EQ(zone->keyVoiceCounter(60).load(), 1);
    EXPECT_FALSE(voice->voiceFlags & VstSamplerVoice::flagStopping);
    voices->freeVoice(voice);
    EXPECT_EQ(zone->keyVoiceCounter(60).load(), 0);
    EXPECT_EQ(voice->zone, nullptr);
    EXPECT_EQ(voice->streamReader, nullptr);
}

TEST_F(VstSamplerVoiceTest, NoteOffIsIgnoredByLoopModesThatPlayToTheEnd) {
    VstSample* oneShot = playable(VstSamplerVoice::kPlayUntilEnd);
    VstSample* reverse = playable(VstSamplerVoice::kPlayReverse);
    // The reverse zone also needs its amplitude envelope bypassed for the note-off to be ignored.
    reverse->flags |= VstSampleParameters::kFlagEnv2Bypass;
    reverse->updatePlaybackFeatures();
    for (VstSample* zone : {oneShot, reverse}) {
        VstSamplerVoice* voice = start(0, 60, zone);
        ASSERT_EQ(voice->getState(), Voice::kPlaying);
        const uint32 flags = voice->voiceFlags;
        const float slewRate = voice->gainSlewRate;
        // A marker value. If noteOff wrote its velocity before looking at the loop mode, 0.25
        // would be lost.
        voice->modValues[VstSamplerVoice::kSlotNoteOffVelocity] = 0.25f;
        // The call still reports success, although it leaves the voice as it was.
        EXPECT_TRUE(voice->noteOff());
        EXPECT_EQ(voice->voiceFlags, flags);
        EXPECT_EQ(voice->modValues[VstSamplerVoice::kSlotNoteOffVelocity], 0.25f);
        EXPECT_EQ(voice->gainSlewRate, slewRate);
    }
}

TEST_F(VstSamplerVoiceTest, NoteOffReleasesWithTheAmpEnvelopeAtTheNextBlock) {
    VstSample* zone = playable(VstSamplerVoice::kLoopUntilRelease);
    VstSamplerVoice* voice = start(0, 60, zone);
    EXPECT_TRUE(voice->noteOff());
    // The release is only marked here and carried out when the next block is rendered.
    EXPECT_TRUE(voice->voiceFlags & VstSamplerVoice::flagReleasePending);
    // The slew covers the full gain in 5 ms. At 44100 Hz that is 220.5 samples, or about 0.00454
    // per sample.
    EXPECT_FLOAT_EQ(voice->gainSlewRate, float(1.0 / (double(0.005f) * voices->sampleRate)));
    VstSamplerVoice fresh(&sampler, voices, *voiceRoom);
    // A voice that was never started has no note to release and answers false.
    EXPECT_FALSE(fresh.noteOff());
}

TEST_F(VstSamplerVoiceTest, StealFadesARenderedVoiceOnceAndEndsAnUnrenderedOne) {
    VstSample* zone = playable();
    VstSamplerVoice* unrendered = start(0, 60, zone);
    // Nothing of this voice has been heard, so it can end at once; no fade is needed and the
    // stopping flag stays clear.
    EXPECT_TRUE(unrendered->steal());
    EXPECT_EQ(unrendered->getState(), Voice::kFinished);
    EXPECT_FALSE(unrendered->voiceFlags & VstSamplerVoice::flagStopping);

    VstSamplerVoice* rendered = start(0, 62, zone);
    // Set by hand to stand for a block already rendered, which makes steal choose the fade.
    rendered->voiceFlags |= VstSamplerVoice::flagRendering;
    EXPECT_TRUE(rendered->steal());
    const uint32 flags = rendered->voiceFlags;
    EXPECT_TRUE(flags & VstSamplerVoice::flagStopping);
    EXPECT_TRUE(flags & VstSamplerVoice::flagReleasePending);
    EXPECT_EQ(rendered->getState(), Voice::kPlaying);
    // A second steal succeeds too but must not start the fade over, so the flags are compared as a
    // whole.
    EXPECT_TRUE(rendered->steal());
    EXPECT_EQ(rendered->voiceFlags, flags);
}

// Rendered voices have rendered (a steal fades them) and are in process no longer, nor is a lane
// group; reset on another thread waits while the voice or a lane group is in process.
TEST_F(VstSamplerVoiceTest, ResetWaitsWhileTheVoiceOrALaneGroupIsInProcess) {
    VstSample* zone = playable();
    VstSamplerVoice* played[2] = {start(0, 60, zone), start(0, 62, zone)};
    render(2 * voices->blockSize);
    EXPECT_FALSE(voices->lanesInProcess.load());
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group);
        VstSamplerVoice* voice = played[group];
        ASSERT_EQ(voice->getState(), Voice::kPlaying);
        EXPECT_EQ(voice->voiceFlags & (VstSamplerVoice::flagRendering | VstSamplerVoice::flagInProcess),
                  uint32(VstSamplerVoice::flagRendering));
        // The state is finished before the other thread calls reset, so the wait seen below comes
        // from the in-process marks alone.
        voice->finish();
        // Two threads use the flags from here on, so this thread changes them through an atomic
        // reference.
        std::atomic_ref<uint32> flags(voice->voiceFlags);
        // In the group case the voice's own flag stays clear, which shows that reset also looks at
        // the mark shared by the lanes.
        if (group)
            voices->lanesInProcess.store(true);
        else
            flags.store(voice->voiceFlags | VstSamplerVoice::flagInProcess);
        std::atomic<bool> done{false};
        std::thread other([&] {
            voice->reset();
            done.store(true);
        });
        // Gives the other thread time to pass the wait if it wrongly could. A thread that is slow
        // to start cannot make this check fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(done.load());
        if (group)
            voices->lanesInProcess.store(false);
        else
            flags.store(voice->voiceFlags & ~uint32(VstSamplerVoice::flagInProcess));
        // Joined before the counter is read, so the reset has completed by then.
        other.join();
        EXPECT_TRUE(done.load());
        EXPECT_EQ(zone->keyVoiceCounter(voice->getKey()).load(), 0);
        voices->freeVoice(voice);
    }
}

TEST_F(VstSamplerVoiceTest, ResetLowersTheCountOfTheNotesOwnKeyAfterAGlide) {
    VstSample* zone = playable();
    VstSamplerVoice* voice = start(0, 60, zone);
    // From here the sounding key and the note's key differ. Lowering the count by pitchKey would
    // leave key 60 at 1 and take key 57 below zero.
    voice->pitchKey = 57; // a glide start plays the previous key's pitch
    voice->finish();
    EXPECT_EQ(voice->getState(), Voice::kFinished);
    EXPECT_EQ(voice->streamReader, nullptr);
    // Finishing closes the reader but keeps the count; that goes down when the voice is freed.
    EXPECT_EQ(zone->keyVoiceCounter(60).load(), 1);
    voices->freeVoice(voice);
    EXPECT_EQ(zone->keyVoiceCounter(60).load(), 0);
    EXPECT_EQ(zone->keyVoiceCounter(57).load(), 0);
}

TEST_F(VstSamplerVoiceTest, LiveControlsShapeTheirSlots) {
    VstSample* zone = playable();
    // Sources 0 and 2 share controller 20, so one message has to reach both slots. Source j writes
    // to slot 19 + j, here 19 and 21.
    zone->controllers[0] = 20;
    zone->controllers[2] = 20;
    for (int32 j = 0; j < 4; j++) {
        zone->controllerShaperFunctions[j] = 0;
        // Neutral shaping, so the slots show the incoming value itself: 127 / 128 = 0.9921875.
        zone->controllerShaperOffsets[j] = 0.5f;
        zone->controllerShaperRanges[j] = 1.0f;
    }
    VstSamplerVoice* voice = start(0, 60, zone);
    voice->controlChange(20, 127);
    EXPECT_EQ(voice->modValues[19], 0.9921875f);
    EXPECT_EQ(voice->modValues[21], 0.9921875f);
    EXPECT_EQ(voice->modValues[20], 0.0f);
    // No source listens to controller 21, so slot 20 must stay at zero.
    voice->controlChange(21, 127);
    EXPECT_EQ(voice->modValues[20], 0.0f);
    voice->setPressure(0.75);
    EXPECT_EQ(voice->modValues[VstSamplerVoice::kSlotAftertouch], 0.75f);
    // Released without "Ctrl in Release", the controls stand still.
    zone->flags &= ~VstSampleParameters::kFlagCtrlInRelease;
    voice->setReleased(true);
    voice->controlChange(20, 0);
    EXPECT_EQ(voice->modValues[19], 0.9921875f);
}

TEST_F(VstSamplerVoiceTest, PanFollowsThePartPanUnlessItIsCentred) {
    VstSample* zone = playable();
    // Without spread no random value enters the gains, so they can be compared exactly.
    zone->spread = 0.0f;
    VstSamplerVoice* voice = start(1, 60, zone);
    voice->setPan(0.25);
    EXPECT_DOUBLE_EQ(voice->getPan(), 0.25);
    // The left gain is (1 - pan) * 2 * gain, so a pan of 0.25 gives 1.5 times the gain.
    EXPECT_DOUBLE_EQ(voice->getLeftGain(), 0.75 * 2.0 * voice->getGain());
    sampler.partPan[1] = 0.8f;
    voice->setPan(0.25);
    // The part's pan replaces the voice's as soon as it leaves the centre: the 0.25 just set again
    // has no effect.
    EXPECT_DOUBLE_EQ(voice->getPan(), double(0.8f));
}

// A voice keeps its base gains between blocks. After each edit the held voice must arrive at
// exactly the gains that a voice started after the edit works out.
TEST_F(VstSamplerVoiceTest, AHeldVoicesBaseGainsFollowEveryEditOfWhatTheyAreMadeOf) {
    VstSample* zone = loadedZone(200000);
    // The loop keeps the voice sounding through all the edits.
    zone->loops[0].mode = 1;
    zone->spread = 0.0f;
    // The filter has to be switched on, since resonance enters the gains through the filter's
    // compensation.
    zone->flags &= ~uint32(VstSampleParameters::kFlagRawPlay | VstSampleParameters::kFlagDcfBypass);
    zone->filterVendor = 0;
    zone->filterSlope = 0.0f;
    zone->updatePlaybackFeatures();
    VstSamplerVoice* held = start(0, 60, zone);
    ASSERT_EQ(held->getState(), Voice::kPlaying);
    render(64);
    // An edit of the program or engine, or with perVoice one of the voices' own (given to the fresh
    // voice too).
    struct Edit {
        const char* what;
        std::function<void(VstSamplerVoice*)> apply;
        bool perVoice = false;
    };
    const Edit edits[] = {
        {"zone volume",
         [&](VstSamplerVoice*) {
             zone->volumeGain = 0.5;
             zone->updateEffectiveGain();
         }},
        {"velocity amount", [&](VstSamplerVoice*) { zone->velocityAmount = 0.9f; }},
        {"zone pan", [&](VstSamplerVoice*) { zone->pan = 0.2; }},
        {"master volume", [&](VstSamplerVoice*) { sampler.masterVolume = 0.25; }},
        {"filter resonance",
         [&](VstSamplerVoice*) {
             zone->resonance = 0.9f;
             voices->updateZoneFilter(zone);
         }},
        // Last: the held voice keeps them.
        {"voice volume", [](VstSamplerVoice* v) { v->setVolume(0.3); }, true},
        {"voice pan", [](VstSamplerVoice* v) { v->setPan(0.3); }, true},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        // Kept to prove that the edit moved the gains. Without it, two voices that both missed the
        // edit would still agree.
        const std::pair before(held->baseGainLeft, held->baseGainRight);
        edit.apply(held);
        // As every writer of the fields does after them.
        VstSampleParameters::noteEdit();
        // The edit reaches the held voice in this render.
        render(64);
        // A voice started now works its gains out from the same inputs afresh.
        VstSamplerVoice* fresh = start(0, 62, zone);
        ASSERT_EQ(fresh->getState(), Voice::kPlaying);
        // A new voice starts with its own volume and pan, so these edits are repeated on it before
        // the two are compared.
        if (edit.perVoice) edit.apply(fresh);
        render(64);
        EXPECT_NE(before, std::pair(held->baseGainLeft, held->baseGainRight));
        EXPECT_EQ(held->baseGainLeft, fresh->baseGainLeft);
        EXPECT_EQ(held->baseGainRight, fresh->baseGainRight);
        // Ended so that the held voice is alone again for the next edit.
        fresh->finish();
    }
}

TEST_F(VstSamplerVoiceTest, AHeldVoicesLaneGroupFollowsTheInstructionSetSwitches) {
    VstSample* zone = loadedZone(200000);
    zone->loops[0].mode = 1;
    zone->flags &= ~uint32(VstSampleParameters::kFlagRawPlay | VstSampleParameters::kFlagDcfBypass);
    zone->filterVendor = 0;
    zone->filterSlope = 0.0f;
    zone->updatePlaybackFeatures();
    VstSamplerVoice* v = start(0, 60, zone);
    ASSERT_EQ(v->getState(), Voice::kPlaying);
    render(64);
    int32 channels = 0, width = 0;
    // Returns the kind of lane group and writes the channel count and the group's width through
    // its two references.
    const int32 kind = v->laneGroup(channels, width);
    ASSERT_NE(kind, VstSamplerVoice::kLaneAlone);
    // Both switches on again, whatever the checks find.
    struct Restore {
        // The switches apply to the whole class, so they must be restored even when a failed
        // assertion leaves the test early; the destructor sees to that.
        ~Restore() {
            VstSamplerVoice::allowAvx(true);
            VstSamplerVoice::allowAvx512(true);
        }
    } restore;
    // The voice asked before each switch answers the width the switch allows after it.
    for (const auto& [avx, avx512] : {std::pair(false, false), std::pair(true, false), std::pair(true, true)}) {
        SCOPED_TRACE(testing::Message() << "AVX " << avx << ", AVX-512 " << avx512);
        VstSamplerVoice::allowAvx(avx);
        VstSamplerVoice::allowAvx512(avx512);
        // The voice is asked again without a new start. Its kind must stay the same while the
        // width follows the switch, so a width remembered from before would fail here.
        EXPECT_EQ(v->laneGroup(channels, width), kind);
        EXPECT_EQ(width, VstSamplerVoice::groupWidth(kind, channels));
        render(64);
    }
}

TEST_F(VstSamplerVoiceTest, TheEnvelopesTakeEachBlocksTempoAndARenderOutsideABlockAsksTheEngine) {
    VstSample* zone = loadedZone(200000);
    zone->loops[0].mode = 1;
    zone->flags &= ~uint32(VstSampleParameters::kFlagRawPlay | VstSampleParameters::kFlagDcfBypass |
                           VstSampleParameters::kFlagEnv2Bypass);
    zone->filterVendor = 0;
    zone->filterSlope = 0.0f;
    zone->updatePlaybackFeatures();
    VstSamplerVoice* v = start(0, 60, zone);
    ASSERT_EQ(v->getState(), Voice::kPlaying);
    ASSERT_TRUE(v->voiceFlags & VstSamplerVoice::flagAmpEnvelope);
    for (const float tempo : {90.0f, 150.0f}) {
        // Two different tempos are used, so a value taken once at the start could match one pass
        // at most.
        sampler.ownTempo = tempo;
        render(64);
        ASSERT_EQ(v->getState(), Voice::kPlaying);
        EXPECT_EQ(v->ampEnvelope->getTempo(), tempo);
    }
    sampler.ownTempo = 60.0f;
    std::vector<float> left(64), right(64);
    float* outs[2] = {left.data(), right.data()};
    // Called directly and not through the engine's block, so no tempo has been handed out for it
    // and the voice has to fetch the 60 itself.
    v->process(nullptr, outs, 64, 0);
    EXPECT_EQ(v->ampEnvelope->getTempo(), 60.0);
}

// Plain voices in lanes keep a sustaining amplitude envelope, or one holding its level for a
// stretch before it, from block to block untouched: the tempo and the rate each block would give
// it, and a note-off that releases it without a pending release (its zone's envelope switched off
// since the start), still reach it.
TEST_F(VstSamplerVoiceTest, AHeldSustainOrLevelStretchTakesEachBlocksTempoAndRateAndANoteOffEndsIt) {
    for (const bool stretch : {false, true}) {
        SCOPED_TRACE(stretch ? "level stretch" : "sustain");
        VstSample* zone = loadedZone(200000);
        // The zone is loaded as a whole before its loop is set, and the long loop keeps the notes
        // sounding for the rest of the test.
        zone->setLoadWhole(true);
        zone->loadSample(false);
        zone->setLoopStart(0, 100);
        zone->setLoopEnd(0, 200000);
        zone->setLoopMode(0, VstSamplerVoice::kLoopUntilRelease);
        zone->flags &= ~uint32(VstSampleParameters::kFlagRawPlay | VstSampleParameters::kFlagDcfBypass |
                               VstSampleParameters::kFlagEnv2Bypass);
        zone->filterVendor = 0;
        zone->filterSlope = 0.0f;
        zone->dcfAmount = 0.5f;
        MultiPointEnvelope* amplitude = zone->getEnvelope(VstSample::kEnvelopeDca);
        // The points before the sustain take no time, so the envelope reaches its sustain within
        // the first blocks.
        for (int32 p = 0; p < amplitude->getSustainPoint(); p++)
            amplitude->getPointStorage(p)->duration = 0.0;
        if (stretch) {
            // The full level for a second (durations count tens of seconds), then a fall to the sustain.
            amplitude->getPointStorage(1)->duration = 0.1;
            const int32 fall = amplitude->insertPoint(2);
            *amplitude->getPointStorage(fall) = {0.1, 1.0, 0.0, 0.0};
            // The sustain point is asked for again, because inserting a point can move it. Its
            // lower level makes the stretch at full level differ from the sustain.
            amplitude->getPointStorage(amplitude->getSustainPoint())->level = 0.6;
        }
        // The points were written directly into their storage, so the envelope has to be brought
        // up to date before the zone's features.
        amplitude->update();
        zone->updatePlaybackFeatures();
        const auto blocks = [&](int32 n) {
            for (int32 b = 0; b < n; b++)
                render(64);
        };
        std::vector<VstSamplerVoice*> held;
        // Four notes of one zone, so that the voices can share lanes.
        for (int32 key = 60; key < 64; key++)
            held.push_back(start(0, key, zone));
        blocks(3);
        for (VstSamplerVoice* v : held) {
            ASSERT_EQ(v->getState(), Voice::kPlaying);
            if (!stretch) {
                ASSERT_EQ(v->ampEnvelope->getState(), MPEProcessor::kSustaining);
            }
            // The hold goes through the block untouched.
            EXPECT_NE(v->sustainKey, 0u);
            // The key is nonzero while the envelope is being held, and one bit of it tells a level
            // stretch from a sustain.
            EXPECT_EQ((v->sustainKey & VstSamplerVoice::kStretchKey) != 0, stretch);
        }
        // The first two steps change the tempo at an unchanged rate and the third changes the rate
        // alone, so each has to reach the envelope by itself.
        for (const auto& [tempo, rate] : {std::pair(90.0f, 1.0), std::pair(150.0f, 1.0), std::pair(150.0f, 0.5)}) {
            sampler.ownTempo = tempo;
            voices->setQuality(rate);
            // The block a rate moves renders nothing while the effects take it.
            blocks(2);
            for (VstSamplerVoice* v : held) {
                EXPECT_EQ(v->ampEnvelope->getTempo(), tempo);
                // The envelope runs at the rendered rate: quality 0.5 halves the sample rate it
                // counts with.
                EXPECT_EQ(v->ampEnvelope->getSampleRate(), voices->sampleRate * voices->activeRenderRate);
            }
        }
        voices->setQuality(1.0);
        sampler.ownTempo = 120.0f;
        blocks(2);
        // Switched off while the notes are held, so the note-off below meets voices that started
        // with an envelope their zone no longer uses.
        zone->flags |= VstSampleParameters::kFlagEnv2Bypass;
        zone->updatePlaybackFeatures();
        blocks(2);
        for (VstSamplerVoice* v : held)
            ASSERT_TRUE(v->noteOff());
        // By the note-off thirteen blocks have passed, 832 frames, far less than the one-second
        // stretch, so that case is released in the middle of its stretch. The voices must then end
        // within these 512 frames.
        blocks(8);
        EXPECT_EQ(playingCount(), 0);
    }
}
