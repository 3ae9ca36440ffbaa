/*
 * Drives the voice engine through its own calls and raw MIDI events, then checks the state that is
 * left: tables, scratch memory, part routing, solo, filters, pedals and note counts. Part settings
 * such as solo, key range and MIDI channel are queued by their setters, so the tests run block()
 * before they look at the channel. Tests that need sound start voices on a loaded zone, and those
 * that need callbacks hang a recording editor on the sampler for the length of the test.
 */
#include "sampler/engine/tests/EngineTestSupport.h"

#include "sampler/files/AFileStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {
class VstSamplerVoicesTest : public EngineTest {
protected:
    // The event keeps the whole status byte, channel included, while the second argument carries
    // just the message kind: 0xE5 is sent on as kind 0xE0, and the channel 5 is found in the
    // event.
    void handle(uint8 status, uint8 data1, uint8 data2) {
        VstMidiEvent event = midi(status, data1, data2);
        voices->handleMidiEvent(&event, status & 0xF0);
    }
};
} // namespace

TEST_F(VstSamplerVoicesTest, ConstructionSetsTheEngineDefaults) {
    EXPECT_EQ(voices->rateTables[0][0], 1.0f);
    EXPECT_EQ(voices->rateTables[0][5461], float(std::pow(2.0, 16383.0 / 16384.0)));
    // A pitch of 1.0 resolves to entry 5461, a hair under 2.0, and not to an exact doubling.
    EXPECT_EQ(voices->pitchToRate(1.0f), voices->rateTables[0][5461]);
    EXPECT_EQ(voices->interpolationMode, 2);
    EXPECT_EQ(voices->resamplingQuality, 1);
    EXPECT_EQ(voices->getStealMode(), 1);
    EXPECT_EQ(voices->getMaxVoices(), 256);
    EXPECT_EQ(voices->getFreeCount(), 512);
    EXPECT_EQ(voices->getChannelVolume(3), 1.0);
    EXPECT_EQ(voices->blockSize, 1024);
    EXPECT_EQ(voices->onesBuffer[1023], 1.0f);
    // The named buffers are slices of one scratch allocation, a block apart. At 1024 frames the
    // last part bus starts 47 * 1024 = 48128 floats in.
    EXPECT_EQ(voices->auxSendBuffers[0], voices->scratchBuffer + 8 * 1024);
    EXPECT_EQ(voices->partBusBuffers[31], voices->scratchBuffer + 47 * 1024);
    for (int32 p = 0; p < 16; p++) {
        EXPECT_EQ(voices->layerTable[p][0], p);
        EXPECT_EQ(voices->layerTable[p][1], -1);
        // Part p starts on program p, so no program is shared and each part is its own owner.
        EXPECT_EQ(voices->programOwner[p], p);
        EXPECT_EQ(voices->lastKey[p], 36);
        EXPECT_EQ(voices->getChannelProgram(p), sampler.getProgram(p));
    }
}

// A new rate alone keeps the scratch blocks but clears them as new ones would be; a new block
// size lays them out again.
TEST_F(VstSamplerVoicesTest, ARateChangeClearsTheScratchBlocksAndASizeChangeLaysThemOut) {
    const size_t scratch = size_t(VstSamplerVoices::kScratchBlocks) * 1024;
    // 0.5 is neither of the two values expected afterwards, so a sample that was not rewritten is
    // sure to be counted.
    std::fill(voices->scratchBuffer, voices->scratchBuffer + scratch, 0.5f);
    voices->setSampleRateAndBlockSize(48000.0, 1024);
    EXPECT_EQ(voices->sampleRate, 48000.0);
    EXPECT_EQ(voices->onesBuffer, voices->scratchBuffer + 2 * 1024);
    size_t wrong = 0;
    for (size_t i = 0; i < scratch; i++) {
        // With the layout unchanged the ones lie at floats 2048 to 3071, and the rest of the
        // scratch must be zero.
        const bool ones =
            voices->scratchBuffer + i >= voices->onesBuffer && voices->scratchBuffer + i < voices->onesBuffer + 1024;
        // Mismatches are counted so that a failure gives one message instead of tens of thousands.
        if (voices->scratchBuffer[i] != (ones ? 1.0f : 0.0f)) wrong++;
    }
    EXPECT_EQ(wrong, 0u);
    voices->setSampleRateAndBlockSize(48000.0, 256);
    EXPECT_EQ(voices->blockSize, 256);
    EXPECT_EQ(voices->partBusBuffers[31], voices->scratchBuffer + 47 * 256);
    EXPECT_EQ(voices->onesBuffer[255], 1.0f);
    EXPECT_EQ(voices->zerosBuffer[255], 0.0f);
}

TEST_F(VstSamplerVoicesTest, AnEventReachesEveryPartOnItsMidiChannelInOrder) {
    RecordingEditor editor;
    sampler.setSamplerEditor(&editor);
    // Part 7 is moved before part 3 on purpose: the events must come out in part order, not in the
    // order of the calls.
    voices->setChannelMidiChannel(7, 5);
    voices->setChannelMidiChannel(3, 5);
    voices->setChannelMidiChannel(9, 2);
    block();
    // Drops whatever the set-up reported, leaving the bends as the sole entries.
    editor.calls.clear();
    handle(0xE5, 0, 80);
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"bend 3", "bend 5", "bend 7"}));
    handle(0xB5, 7, 90);
    for (int32 part : {3, 5, 7})
        EXPECT_EQ(voices->getControllerValue(part, 7), 90);
    // Part 4 still listens on channel 4, so the controller sent on channel 5 must not reach it.
    EXPECT_EQ(voices->getControllerValue(4, 7), 0);
    editor.calls.clear();
    // Part 9 moved to channel 2 and no other part took channel 9, so this bend has no receiver.
    handle(0xE9, 0, 80);
    EXPECT_TRUE(editor.calls.empty());
    // Parts outside 0..15 from direct callers are part 0.
    voices->pitchBend(16, 0, 64);
    voices->pitchBend(-3, 0, 64);
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"bend 0", "bend 0"}));
    // The editor lives on this test's stack, so it is unhooked before it goes out of scope and
    // leaves the sampler a dangling pointer.
    sampler.setSamplerEditor(nullptr);
}

TEST_F(VstSamplerVoicesTest, ProgramOwnersAreTheLowestPartOfTheirProgram) {
    VstSamplerPatch* p = sampler.getProgram(10);
    VstSamplerPatch* r = sampler.getProgram(11);
    voices->setChannelProgram(0, p, false);
    voices->setChannelProgram(3, p, false);
    EXPECT_EQ(voices->programOwner[0], 0);
    EXPECT_EQ(voices->programOwner[3], 0);
    // Parts 0 and 3 go back to their own programs, or part 0 would stay the owner of program 10 in
    // the next half.
    voices->setChannelProgram(0, sampler.getProgram(0), false);
    voices->setChannelProgram(3, sampler.getProgram(3), false);

    voices->setChannelProgram(1, p, false);
    voices->setChannelProgram(2, p, false);
    EXPECT_EQ(voices->programOwner[1], 1);
    EXPECT_EQ(voices->programOwner[2], 1);
    // When the owner leaves, ownership passes to the lowest part still on the program: part 2
    // takes over from part 1, and part 5 then joins under it.
    voices->setChannelProgram(1, r, false);
    voices->setChannelProgram(5, p, false);
    EXPECT_EQ(voices->programOwner[2], 2);
    EXPECT_EQ(voices->programOwner[5], 2);
    EXPECT_EQ(voices->programOwner[1], 1);
    // There are sixteen parts, so index 16 is ignored by the setter and read back as null.
    voices->setChannelProgram(16, p, false);
    EXPECT_EQ(voices->getChannelProgram(16), nullptr);
}

TEST_F(VstSamplerVoicesTest, SoloMutesTheOthersAndASecondPressEndsIt) {
    voices->toggleSolo(2, false);
    block();
    for (int32 p = 0; p < 16; p++)
        EXPECT_EQ(voices->getChannel(p)->muted, p != 2);
    // The query compares part numbers as given: 16 and -1 answer false and do not fall back to
    // another part.
    EXPECT_TRUE(voices->isChannelSolo(2));
    EXPECT_FALSE(voices->isChannelSolo(4));
    EXPECT_FALSE(voices->isChannelSolo(16));
    EXPECT_FALSE(voices->isChannelSolo(-1));
    voices->toggleSolo(2, false);
    block();
    for (int32 p = 0; p < 16; p++)
        EXPECT_FALSE(voices->getChannel(p)->muted);
    EXPECT_FALSE(voices->isChannelSolo(2));
    // Two soloed parts, then one leaves the set.
    voices->toggleSolo(2, false);
    voices->toggleSolo(4, false);
    block();
    EXPECT_FALSE(voices->getChannel(4)->muted);
    EXPECT_TRUE(voices->isChannelSolo(4));
    // Part 2 is still soloed, so part 4 is muted as soon as it leaves the set.
    voices->toggleSolo(4, false);
    block();
    EXPECT_TRUE(voices->getChannel(4)->muted);
    // With true the part replaces the set instead of joining it, so part 2 loses its solo here.
    voices->toggleSolo(4, true);
    block();
    for (int32 p = 0; p < 16; p++)
        EXPECT_EQ(voices->getChannel(p)->muted, p != 4);
}

TEST_F(VstSamplerVoicesTest, PartFiltersAreLimitedAndAppliedAtTheNextBlock) {
    voices->setChannelKeyRange(1, -20, 300);
    // A range given upside down is kept as it is, neither swapped nor dropped. The transpose below
    // is cut to 127, and MIDI channel 16 leaves the part on channel 1.
    voices->setChannelVelocityRange(1, 90, 10);
    voices->setChannelTranspose(1, 100000);
    voices->setChannelMidiChannel(1, 16);
    voices->setChannelKeyRange(16, 1, 2);
    voices->setChannelKeyRange(-1, 1, 2);
    EXPECT_EQ(voices->getChannel(1)->keyHigh, 127); // not before the block
    // A second change before the block replaces the first, so -20 to 300 never shows in the
    // channel.
    voices->setChannelKeyRange(1, 40, 50);
    block();
    VstSamplerChannel* channel = voices->getChannel(1);
    EXPECT_EQ(channel->keyLow, 40);
    EXPECT_EQ(channel->keyHigh, 50);
    EXPECT_EQ(channel->velocityLow, 90);
    EXPECT_EQ(channel->velocityHigh, 10);
    EXPECT_EQ(channel->transpose, 127);
    EXPECT_EQ(channel->midiChannel, 1);
    voices->resetChannelFilters(1);
    block();
    EXPECT_EQ(channel->keyLow, 0);
    EXPECT_EQ(channel->keyHigh, 127);
    EXPECT_EQ(channel->transpose, 0);
}

TEST_F(VstSamplerVoicesTest, InterpolationStopsTheNotesAndKeepsAModeOutsideTheRange) {
    VstSample* zone = loadedZone(20000);
    VstSamplerVoice* voice = start(0, 60, zone);
    ASSERT_EQ(voice->getState(), Voice::kPlaying);
    // Mode 5 is out of range: the mode stays 2, yet the playing note is still stopped.
    voices->setInterpolation(5);
    block();
    EXPECT_EQ(voices->interpolationMode, 2);
    EXPECT_EQ(voices->resamplingQuality, 1);
    EXPECT_TRUE(voice->getState() == Voice::kFree || voice->isReleased());
    // Pairs of argument and expected mode. The stored mode is the argument plus one for -1 to 2;
    // the arguments 3, 4 and -2 fall outside and keep the last mode, 3.
    const int32 modes[][2] = {{-1, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 3}, {4, 3}, {-2, 3}};
    for (const auto& m : modes) {
        voices->setInterpolation(m[0]);
        block();
        EXPECT_EQ(voices->interpolationMode, m[1]) << m[0];
    }
}

TEST_F(VstSamplerVoicesTest, ReleasingSustainEndsOnlyThatPartsHeldVoices) {
    VstSample* zone = loadedZone(20000);
    VstSamplerVoice* first = start(0, 60, zone);
    VstSamplerVoice* second = start(0, 62, zone);
    VstSamplerVoice* other = start(1, 60, zone);
    voices->sustainPedal(0, 127, 0);
    voices->sustainPedal(1, 127, 0);
    // The qualified call runs the base class's note-off directly, past an override. With the
    // pedals down the voices are held instead of released.
    for (int32 part : {0, 1})
        voices->Voicer::noteOff(part, 60, 0, false);
    voices->Voicer::noteOff(0, 62, 0, false);
    EXPECT_TRUE(first->isSustained());
    EXPECT_TRUE(other->isSustained());
    // Set after the keys went up, so finding 0.25 in the voices shows that the velocity is taken
    // when the pedal lifts.
    voices->setReleaseVelocity(0.25);
    voices->sustainPedal(0, 0, 0);
    for (VstSamplerVoice* v : {first, second}) {
        EXPECT_FALSE(v->isSustained());
        EXPECT_TRUE(v->isReleased());
        EXPECT_EQ(v->getReleaseVelocity(), 0.25);
    }
    // Part 1 had the same key held, but its own pedal is still down.
    EXPECT_TRUE(other->isSustained());
    EXPECT_FALSE(other->isReleased());
}

TEST_F(VstSamplerVoicesTest, ProgramChangesAreReportedOnlyWhenTheyChangeSomething) {
    // Part 2 already plays program 2, so this message changes nothing and must not raise the flag.
    handle(0xC2, 2, 0);
    EXPECT_FALSE(voices->programChangeReceived);
    handle(0xB2, 7, 100);
    EXPECT_FALSE(voices->hasProgramChanged());
    handle(0xC2, 9, 0);
    EXPECT_TRUE(voices->programChangeReceived);
    EXPECT_EQ(voices->getProgram(2), 9);
    // Cleared by hand, so that the next check sees just what the ignored change does.
    voices->programChangeReceived = false;
    voices->ignoreProgramChange = true;
    handle(0xC2, 11, 0);
    EXPECT_FALSE(voices->programChangeReceived);
}

TEST_F(VstSamplerVoicesTest, ControllersReachTheMapOrTheLearningEditor) {
    RecordingEditor editor;
    sampler.setSamplerEditor(&editor);
    sampler.midiLearn = true;
    voices->controlChange(3, 20, 64, 0);
    EXPECT_EQ(editor.calls.back(), "learned 3 20");
    sampler.midiLearn = false;
    voices->controlChange(3, 20, 64, 0);
    // The last entry is still the one from the learning phase: with learning off, the same
    // controller does not reach the editor as a learned one.
    EXPECT_EQ(editor.calls.back(), "learned 3 20");
    sampler.setSamplerEditor(nullptr);
}

TEST_F(VstSamplerVoicesTest, PerKeyCountsReturnToZeroAfterAChurnOfNotes) {
    VstSample* zone = loadedZone(20000);
    // A small voicer makes stealing and taking over busy voices happen.
    VstSamplerVoices small(&sampler, 4);
    small.setMaxVoices(0);
    AFileStream* stream = zone->getStream();
    ASSERT_NE(stream, nullptr);
    // A reader is counted as streaming or as in memory, depending on the zone, so the sum is what
    // must come back to its old value.
    const int32 readersBefore = stream->getStreamingReaders() + stream->getMemoryReaders();
    // Three parts and seven keys make 21 pairs, so 19 of the 40 notes repeat an earlier pair while
    // its voice may still be sounding.
    for (int32 i = 0; i < 40; i++) {
        VstSamplerVoice* voice = start(&small, i % 3, 40 + i % 7, zone);
        // Marks the voice as being rendered, so that later notes meet voices that are busy and not
        // merely playing.
        if (voice && voice->getState() == Voice::kPlaying) voice->voiceFlags |= VstSamplerVoice::flagRendering;
        if (i % 5 == 0) small.Voicer::noteOff(i % 3, 40 + i % 7, 0, true);
    }
    small.stopAllVoices();
    for (int32 key = 0; key < 128; key++)
        ASSERT_EQ(zone->keyVoiceCounter(key).load(), 0) << key;
    EXPECT_EQ(stream->getStreamingReaders() + stream->getMemoryReaders(), readersBefore);
    for (int32 part = 0; part < 16; part++)
        EXPECT_EQ(small.getNoteCount(part, 40), 0);
}

TEST_F(VstSamplerVoicesTest, BufferSetUpFollowsTheBlockSize) {
    // A block size of 0 is refused and the old 1024 stays, but the rate in the same call is taken.
    voices->setSampleRateAndBlockSize(48000.0, 0);
    EXPECT_EQ(voices->blockSize, 1024);
    EXPECT_EQ(voices->sampleRate, 48000.0);
    // The reverse case: a rate that is not a number is dropped while the new block size counts.
    voices->setSampleRateAndBlockSize(std::nan(""), 64);
    EXPECT_EQ(voices->sampleRate, 48000.0);
    EXPECT_EQ(voices->blockSize, 64);
    EXPECT_EQ(voices->zerosBuffer, voices->scratchBuffer + 3 * 64);
    EXPECT_EQ(voices->onesBuffer[63], 1.0f);
    voices->setInsertEffectsUsed(true);
    // Once insert effects are in use the stage pointers follow the current block size, here 127 *
    // 64 = 8128 floats in.
    EXPECT_EQ(voices->partStagePointers[127], voices->partStageBuffer + 127 * 64);
    voices->resetEngine();
    EXPECT_EQ(voices->getFrameCounter(), 1000);
}
