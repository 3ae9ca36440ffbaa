/*
 * Exercises an open sampler the way a host and an editor do: through dispatcher calls and MIDI
 * events on one side, direct calls on the other, with rendered blocks as the evidence. Notes,
 * pedal requests and controllers are queued and take effect in the next block, while a MIDI
 * program change waits for the idle call after it. Further tests cover opening and destroying, the
 * binding of parts to program slots, the preview player and the flags that tell whether effects
 * are in use. Two tests run a second thread against the block calls.
 */
#include "platform/PlatFolders.h"
#include "sampler/engine/VsEffect.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/files/PlugSettings.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

namespace {

using VstSamplerObject = SamplerHost;

// Asks for exact zeros, not merely quiet samples, so a release tail that is still fading counts as
// sound. An empty vector counts as silent.
bool silent(const std::vector<float>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; });
}

} // namespace

// After opening, slot i, child i of the root patch and the program named i + 1 are one object, and
// part p plays slot p.
TEST_F(VstSamplerObject, OpenBuildsTheProgramsAndBindsEachPartToItsSlot) {
    EXPECT_EQ(sampler->getRootPatch()->getChildCount(), VstSampler::kProgramCount);
    for (int32 i = 0; i < VstSampler::kProgramCount; i++) {
        VstSamplerPatch* program = sampler->getProgram(i);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(std::string(program->getName()), "Program " + std::to_string(i + 1));
        EXPECT_EQ(program, sampler->getRootPatch()->getChild(i));
        EXPECT_EQ(program->getParent(), sampler->getRootPatch());
    }
    for (int32 p = 0; p < VstSampler::kPartCount; p++) {
        EXPECT_EQ(sampler->partProgram[p], p);
        // The binding is held twice, as a slot number in the sampler and as a program in the
        // voices. The two have to agree, or a part would show one program and play another.
        EXPECT_EQ(sampler->getVoices()->getChannelProgram(p), sampler->getProgram(p));
    }
    // Slots run from 0 to 127, so 128 is the first that does not exist.
    EXPECT_EQ(sampler->getProgram(128), nullptr);
    EXPECT_EQ(sampler->getCurrentProgram(), sampler->getProgram(0));
    EXPECT_EQ(sampler->getCurrentPart(), 0);
    EXPECT_NE(sampler->getDefaultZone(), nullptr);
    ASSERT_NE(sampler->getGlobalSendEffects(), nullptr);
    EXPECT_EQ(sampler->getGlobalSendEffects()->getSlotOutput(3), 0);
    EXPECT_NE(sampler->getScratchEnvelope(), nullptr);
    EXPECT_NE(sampler->getSettings(), nullptr);
    EXPECT_FALSE(sampler->isFirstOpen());

    EXPECT_EQ(effect->uniqueID, plat::vstFourCC("VsS0"));
    EXPECT_EQ(effect->numInputs, 0);
    EXPECT_NE(effect->flags & effFlagsIsSynth, 0);
    EXPECT_NE(effect->flags & effFlagsCanReplacing, 0);
    EXPECT_NE(effect->flags & effFlagsProgramChunks, 0);
    char text[256] = {};
    EXPECT_EQ(send(effGetEffectName, 0, 0, text), 1);
    EXPECT_STREQ(text, "KorvelPlayer");
    EXPECT_EQ(send(effGetVendorString, 0, 0, text), 1);
    EXPECT_STREQ(text, "Morvantic");
    EXPECT_EQ(send(effGetVendorVersion), 30302459);
    EXPECT_EQ(send(effGetNumMidiInputChannels), 16);
    // Resumed: the host was asked for events.
    EXPECT_GE(host.count(audioMasterWantMidi), 1);
}

// Opening again replaces the whole engine, so edits made before it are gone.
TEST_F(VstSamplerObject, ASecondOpenBuildsAFreshEngineInPlaceOfTheOld) {
    // The count is taken before the zone is added. For the numbers to match at the end, the
    // objects added since must have gone along with the old engine.
    const int32 live = VstPlugObject::getLiveCount();
    sampler->getProgram(0)->setName("renamed");
    addZone(sampler->getProgram(0), 100);
    send(effOpen);
    // Not one object of the first engine outlives it.
    EXPECT_EQ(VstPlugObject::getLiveCount(), live);
    ASSERT_NE(sampler->getRootPatch(), nullptr);
    EXPECT_STREQ(sampler->getProgram(0)->getName(), "Program 1");
    EXPECT_EQ(sampler->getProgram(0)->getZoneCount(), 0);
    EXPECT_EQ(sampler->getRootPatch()->getChildCount(), VstSampler::kProgramCount);
}

// Before open there are no voices and no root patch. Calls that need them must return quietly,
// while plain state such as the current part can already be set.
TEST(VstSamplerUnopened, IsDestroyedWithoutTouchingAnEngineAndIgnoresCallsThatNeedOne) {
    const int32 live = VstPlugObject::getLiveCount();
    auto* sampler = new VstSampler(nullptr);
    EXPECT_EQ(sampler->getVoices(), nullptr);
    EXPECT_EQ(sampler->getRootPatch(), nullptr);
    // The samples start at 1, so a 0 proves that the output was cleared although there is no
    // engine to render. The sixteen pointers share one buffer.
    float left[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    float* outputs[16] = {left, left, left, left, left, left, left, left,
                          left, left, left, left, left, left, left, left};
    sampler->processReplacing(nullptr, outputs, 8);
    EXPECT_EQ(left[0], 0.0f);
    sampler->suspend();
    sampler->resume();
    EXPECT_EQ(sampler->idle(), 1);
    EXPECT_EQ(sampler->insertProgram(0), nullptr);
    sampler->setCurrentPart(3);
    EXPECT_EQ(sampler->getCurrentPart(), 3);
    EXPECT_EQ(sampler->previewZone(nullptr, 1.0f, false), 0);
    delete sampler;
    EXPECT_EQ(VstPlugObject::getLiveCount(), live);
}

// Seventy characters go in and the first 63 come back, which is more than the 24 that VST allows
// for a program name; the receiving buffer is made larger to match.
TEST_F(VstSamplerObject, ProgramNameKeepsSixtyThreeCharactersAndMarksTheChange) {
    // Reading the mark clears it. This call drops whatever opening left behind, so the later true
    // belongs to the rename.
    sampler->hasProgramChanged();
    std::string name(70, 'x');
    for (int i = 0; i < 70; i++)
        name[size_t(i)] = char('a' + i % 26);
    send(effSetProgramName, 0, 0, name.data());
    char out[kVstMaxProgNameLen * 8] = {};
    send(effGetProgramName, 0, 0, out);
    EXPECT_EQ(std::string(out), name.substr(0, 63));
    EXPECT_TRUE(sampler->hasProgramChanged());
    EXPECT_FALSE(sampler->hasProgramChanged());
}

// The host's tempo and position are used if they are valid and usable. Otherwise the sampler
// answers 120 and, with its own tempo forced, position 0.
TEST_F(VstSamplerObject, TempoFollowsTheHostUnlessTheOwnTempoIsForced) {
    VstTimeInfo time{};
    time.tempo = 140.0;
    time.ppqPos = 8.5;
    time.flags = kVstTempoValid | kVstPpqPosValid;
    // The host answers with a pointer to this structure, so changing its fields later changes what
    // the sampler sees.
    host.answer(audioMasterGetTime, reinterpret_cast<VstIntPtr>(&time));
    // The controller itself is irrelevant: delivering an event makes the sampler ask the host for
    // its time. The same call is repeated below once the tempo has become 0.
    midi(0xB0, 7, 100);
    double position = -1.0;
    EXPECT_EQ(sampler->getTempo(&position), 140.0);
    EXPECT_EQ(position, 8.5);
    ASSERT_NE(host.last(audioMasterGetTime), nullptr);
    EXPECT_EQ(host.last(audioMasterGetTime)->value, kVstTempoValid);

    sampler->tempoOverride = true;
    EXPECT_EQ(sampler->getTempo(&position), 120.0);
    EXPECT_EQ(position, 0.0);
    sampler->tempoOverride = false;
    // The valid flag is still set here, but a tempo of 0 cannot be used, so 120 takes its place.
    time.tempo = 0.0;
    midi(0xB0, 7, 100);
    EXPECT_EQ(sampler->getTempo(&position), 120.0);
}

// Bad values are ignored, not clamped: the rate or size before stays in force in the sampler as
// well as in its voices.
TEST_F(VstSamplerObject, RatesThatAreNoRateAndBlockSizesOutsideTheEnginesAreIgnored) {
    // NaN is in the list because a test for "zero or less" is false for it, so it needs a check of
    // its own.
    for (float rate : {0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN()}) {
        sampler->setSampleRate(rate);
        EXPECT_EQ(sampler->getSampleRate(), 44100.0f);
        EXPECT_EQ(sampler->getVoices()->sampleRate, 44100.0);
    }
    sampler->setSampleRate(48000.0f);
    EXPECT_EQ(sampler->getVoices()->sampleRate, 48000.0);
    // The voices and the samples pool hold their own copies of the rate and the block size. Both
    // have to follow a valid change.
    EXPECT_EQ(sampler->getSamplesPool()->getSampleRate(), 48000.0);
    // Sizes the engine does not prepare for keep the size before, through the host's request too.
    for (VstInt32 size : {0, -1, VstSampler::kMaxBlockSize + 1, 0x7fffffff}) {
        send(effSetBlockSize, 0, size);
        EXPECT_EQ(sampler->getBlockSize(), kBlock) << size;
        EXPECT_EQ(sampler->getVoices()->blockSize, kBlock) << size;
    }
    sampler->setBlockSize(128);
    EXPECT_EQ(sampler->getVoices()->blockSize, 128);
    EXPECT_EQ(sampler->getSamplesPool()->getBlockSize(), 128);
    // The largest size is itself allowed; one more was refused above.
    send(effSetBlockSize, 0, VstSampler::kMaxBlockSize);
    EXPECT_EQ(sampler->getVoices()->blockSize, VstSampler::kMaxBlockSize);
}

TEST_F(VstSamplerObject, BlocksOfNoFramesTouchNothingAndLongerBlocksAreCleared) {
    // The value 5 marks samples nobody wrote. It must survive blocks of 0 and of -3 frames, the
    // latter being the case where a count taken as unsigned would run far past the buffer.
    std::fill(outputs[0].begin(), outputs[0].end(), 5.0f);
    effect->processReplacing(effect, nullptr, pointers.data(), 0);
    EXPECT_EQ(outputs[0][0], 5.0f);
    effect->processReplacing(effect, nullptr, pointers.data(), -3);
    EXPECT_EQ(outputs[0][0], 5.0f);
    // With 64 frames to a block this is 5 * 64 + 3 = 323 frames: longer than the prepared size and
    // no multiple of it, so a short remainder has to be cleared too.
    EXPECT_TRUE(silent(block(kBlock * 5 + 3)));
}

// Null lists, negative counts and malformed events are skipped, and the call still answers 1.
TEST_F(VstSamplerObject, EventListsThatAreNoListsAreHarmless) {
    send(effProcessEvents, 0, 0, nullptr);
    EXPECT_EQ(sampler->processEvents(nullptr), 1);
    VstEvents events{};
    events.numEvents = -5;
    EXPECT_EQ(sampler->processEvents(&events), 1);
    // Both events carry a change to program 9, one under an unknown type and one with a byte size
    // too small for its data. If either were read, part 0 would have left slot 0 after idle.
    VstMidiEvent odd{};
    odd.type = 99;
    odd.byteSize = sizeof(VstMidiEvent);
    odd.midiData[0] = char(0xC0);
    odd.midiData[1] = 9;
    VstMidiEvent shortEvent = odd;
    shortEvent.type = kVstMidiType;
    shortEvent.byteSize = 4;
    events.numEvents = 2;
    // VstEvents is declared with room for two pointers, so a list of two needs no extra storage.
    events.events[0] = reinterpret_cast<VstEvent*>(&odd);
    events.events[1] = reinterpret_cast<VstEvent*>(&shortEvent);
    EXPECT_EQ(sampler->processEvents(&events), 1);
    sampler->idle();
    EXPECT_EQ(sampler->partProgram[0], 0);
}

// --- parts, programs and the selection

TEST_F(VstSamplerObject, AMidiProgramChangeIsAppliedAtIdleAndNotForThePartsOwnSlot) {
    // The block only takes note of the change. Binding happens in idle, on the host's side and not
    // in the audio call, and there the editor is told once.
    NotedEditor editor;
    sampler->setSamplerEditor(&editor);
    midi(0xC0, 5, 0);
    block();
    EXPECT_EQ(sampler->partProgram[0], 0);
    EXPECT_EQ(sampler->idle(), 1);
    EXPECT_EQ(sampler->partProgram[0], 5);
    EXPECT_EQ(sampler->getVoices()->getChannelProgram(0), sampler->getProgram(5));
    EXPECT_EQ(sampler->getCurrentProgram(), sampler->getProgram(5));
    EXPECT_EQ(editor.count(IVsEditor::kCurrentProgramChanged), 1);

    // Part 1 plays slot 1 already, so the same request on channel 1 changes nothing and must not
    // reach the editor.
    editor.changes.clear();
    midi(0xC1, 1, 0);
    block();
    sampler->idle();
    EXPECT_EQ(sampler->partProgram[1], 1);
    EXPECT_TRUE(editor.changes.empty());
    // The editor is a local object, so it is detached before it goes out of scope; the sampler
    // outlives it in the fixture.
    sampler->setSamplerEditor(nullptr);
}

TEST_F(VstSamplerObject, AProgramChangeTakesEffectAtTheHostsIdleCallWithoutAnEditor) {
    // Program 2 (slot 1) sounds, program 1 is empty; nothing but the host's idle call comes
    // between the blocks.
    EXPECT_GT(host.count(audioMasterNeedIdle), 0);
    // One second of a 441 Hz tone. Slot 1 is the only program with a zone, so any sound proves
    // that part 0 has moved there.
    VstSample* zone = addZone(sampler->getProgram(1), 44100, 44100.0, 441.0);
    zone->rootKey = 60;
    midi(0xC0, 1, 0);
    block();
    EXPECT_EQ(sampler->partProgram[0], 0);
    EXPECT_EQ(send(effIdle), 1);
    EXPECT_EQ(sampler->partProgram[0], 1);
    midi(0x90, 60, 100);
    float peak = 0.0f;
    // Eight blocks of 64 are 512 frames, a little over five periods of 100 frames, which is enough
    // to meet the peak of the wave.
    for (int32 b = 0; b < 8; b++) {
        for (float sample : block())
            peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_GT(peak, 0.05f);
}

// A program change and a note of one event list, as a host hands them over, in either order:
// the note sounds with the program it comes behind, and a note started before the change keeps
// its program to its own note-off instead of being cut when the change is bound.
class SameTickProgramChange : public SamplerHost {
protected:
    // The two programs differ by a factor of three in pitch, so counting zero crossings tells
    // which one a note plays. Root key 60 makes note 60 sound at the recorded pitch.
    void SetUp() override {
        SamplerHost::SetUp();
        // Slot 0 sounds 441 Hz, slot 1 1,323 Hz, both for two seconds.
        addZone(sampler->getProgram(0), 88200, 44100.0, 441.0)->rootKey = 60;
        addZone(sampler->getProgram(1), 88200, 44100.0, 1323.0)->rootKey = 60;
        // Part 0 plays slot 0 from the start: its maps are built again with the zone.
        sampler->getVoices()->programChanged(sampler->getProgram(0));
    }
    // The events in one list, then blocks with the host's idle call after each; output 0.
    std::vector<float> play(std::vector<std::array<uint8, 3>> messages, int32 blocks, bool idle = true) {
        // The events are value-initialised, so their frame offsets are all 0: a change and a note
        // fall on the same tick and only their order in the list separates them.
        std::vector<VstMidiEvent> list(messages.size());
        // VstEvents ends in an array of pointers that must be as long as the list. The storage is
        // made of pointer-sized elements, so it is aligned, and the four extra ones leave room for
        // the fields ahead of the array.
        std::vector<VstIntPtr> storage(messages.size() + 4, 0);
        auto* events = reinterpret_cast<VstEvents*>(storage.data());
        events->numEvents = int32(messages.size());
        for (size_t i = 0; i < messages.size(); i++) {
            list[i].type = kVstMidiType;
            list[i].byteSize = sizeof(VstMidiEvent);
            for (int b = 0; b < 3; b++)
                list[i].midiData[b] = char(messages[i][size_t(b)]);
            // These pointers stay valid because the list got its full size at the start and never
            // grows.
            events->events[i] = reinterpret_cast<VstEvent*>(&list[i]);
        }
        send(effProcessEvents, 0, 0, events);
        std::vector<float> out;
        for (int32 b = 0; b < blocks; b++) {
            const std::vector<float> one = block();
            out.insert(out.end(), one.begin(), one.end());
            if (idle) send(effIdle);
        }
        return out;
    }
    // Sign changes per second over the samples from first, and their RMS level.
    static double crossingsPerSecond(const std::vector<float>& out, size_t first, size_t count) {
        // Counts changes in both directions, so a tone of f Hz gives about 2 * f per second. The
        // window should lie inside the samples, since the count is divided by its full length.
        int32 changes = 0;
        for (size_t i = first + 1; i < first + count && i < out.size(); i++)
            changes += (out[i - 1] < 0.0f) != (out[i] < 0.0f);
        return changes * 44100.0 / double(count);
    }
    static double level(const std::vector<float>& out, size_t first, size_t count) {
        // The root mean square does not depend on where in a period the window starts, which makes
        // two stretches of one note comparable.
        double sum = 0.0;
        for (size_t i = first; i < first + count && i < out.size(); i++)
            sum += double(out[i]) * out[i];
        return std::sqrt(sum / double(count));
    }
};

TEST_F(SameTickProgramChange, ANoteBehindTheChangeSoundsWithTheNewProgram) {
    const std::vector<float> out = play({{0xC0, 1, 0}, {0x90, 60, 100}}, 100);
    EXPECT_EQ(sampler->partProgram[0], 1);
    size_t first = 0;
    // Silence is exact zero here, so the first other sample marks the start of the note.
    while (first < out.size() && out[first] == 0.0f)
        first++;
    ASSERT_LT(first, size_t(2 * kBlock)) << "the note starts within the block behind the change";
    // 1,323 Hz crosses zero 2,646 times a second, 441 Hz 882 times.
    EXPECT_NEAR(crossingsPerSecond(out, first + 256, 4096), 2646.0, 150.0);
}

// A host that never calls idle binds no program change: the note waits half a second for it,
// then plays with the program there is.
TEST_F(SameTickProgramChange, WithoutTheHostsIdleTheNoteBehindAChangeStillSounds) {
    // Without idle the note starts after 22050 frames. 420 blocks of 64 are 26880 frames, so the
    // last 2048 lie well inside the sounding note.
    const std::vector<float> out = play({{0xC0, 1, 0}, {0x90, 60, 100}}, 420, false);
    EXPECT_EQ(sampler->partProgram[0], 0);
    size_t first = 0;
    while (first < out.size() && out[first] == 0.0f)
        first++;
    EXPECT_GE(first, size_t(22050 - kBlock));
    // The window around half a second allows for the grid of blocks: one block early or two late.
    EXPECT_LE(first, size_t(22050 + 2 * kBlock));
    EXPECT_NEAR(crossingsPerSecond(out, out.size() - 2048, 2048), 882.0, 80.0);
}

TEST_F(SameTickProgramChange, ANoteBeforeTheChangeKeepsItsProgramToItsNoteOff) {
    // Half a second held: 345 blocks of 64 frames.
    const std::vector<float> held = play({{0x90, 60, 100}, {0xC0, 1, 0}}, 345);
    EXPECT_EQ(sampler->partProgram[0], 1);
    // The change has been bound by now, yet the held note still crosses zero at the rate of 441
    // Hz. A voice that looked its program up again would jump to 2,646.
    EXPECT_NEAR(crossingsPerSecond(held, 2048, 8192), 882.0, 60.0);
    const double start = level(held, 2048, 4096);
    EXPECT_GT(start, 0.05);
    // Pitch alone could not tell a fading note from a held one, so the level near the end is
    // compared with the level at the start.
    EXPECT_GT(level(held, held.size() - 4096, 4096), 0.8 * start) << "still sounding before its note-off";
    EXPECT_NEAR(crossingsPerSecond(held, held.size() - 4096, 4096), 882.0, 60.0);
    // No part plays slot 0 now, but its samples stay while its note sounds.
    const VstSample* old = sampler->getProgram(0)->getZone(0);
    EXPECT_NE(old->getStream(), nullptr);
    // The next note plays the new program; once the old note has ended, its samples go.
    const std::vector<float> next = play({{0x80, 60, 0}, {0x90, 64, 100}}, 200);
    // Key 64 is four semitones above the root: 2646 * 2^(4/12) is about 3334 crossings a second.
    // The last 4096 of 12800 frames are measured, when the old note has had time to fade.
    EXPECT_NEAR(crossingsPerSecond(next, next.size() - 4096, 4096), 2646.0 * std::pow(2.0, 4.0 / 12.0), 200.0);
    EXPECT_EQ(old->getStream(), nullptr);
}

// A part above the range, one below it and the part already current are each ignored without a
// word to the editor.
TEST_F(VstSamplerObject, CurrentPartChangesOnlyForAnotherValidPart) {
    NotedEditor editor;
    sampler->setSamplerEditor(&editor);
    for (int32 part : {16, -1, 0}) {
        sampler->setCurrentPart(part);
        EXPECT_EQ(sampler->getCurrentPart(), 0);
    }
    EXPECT_TRUE(editor.changes.empty());
    sampler->setCurrentPart(3);
    EXPECT_EQ(sampler->getCurrentPart(), 3);
    EXPECT_EQ(sampler->getCurrentProgram(), sampler->getProgram(3));
    EXPECT_EQ(editor.count(IVsEditor::kCurrentPartChanged), 1);
    sampler->setSamplerEditor(nullptr);
}

TEST_F(VstSamplerObject, TheCurrentZoneFollowsTheSelectionIntoItsPart) {
    VstSample* zone = addZone(sampler->getProgram(4), 100);
    // Slot 4 is played by part 4, so choosing the zone also makes that part and its program
    // current. Choosing the same zone again returns false.
    EXPECT_TRUE(sampler->setCurrentSample(zone));
    EXPECT_EQ(sampler->getCurrentPart(), 4);
    EXPECT_EQ(sampler->getCurrentProgram(), sampler->getProgram(4));
    EXPECT_FALSE(sampler->setCurrentSample(zone));

    // A zone in a folder of another part's program: that part, the folder and the zone.
    VstSamplerPatch* folder = sampler->getProgram(5)->addFolder();
    // This zone comes first in the folder so that the one chosen is the second. A selection that
    // fell back to the folder's first zone would be noticed.
    addZone(folder, 100);
    VstSample* inner = addZone(folder, 100);
    EXPECT_TRUE(sampler->setCurrentSample(inner));
    EXPECT_EQ(sampler->getCurrentPart(), 5);
    EXPECT_EQ(sampler->getCurrentProgram(), folder);
    EXPECT_EQ(sampler->getCurrentSample(), inner);
}

// No program is created or destroyed. The last one is emptied and put into the slot, and those
// from there on move up by one: slot 1 then holds the old slot 0, and slot 127 the old 126.
TEST_F(VstSamplerObject, InsertProgramMovesTheEmptiedLastProgramToTheSlot) {
    VstSamplerPatch* before[VstSampler::kProgramCount];
    for (int32 s = 0; s < VstSampler::kProgramCount; s++)
        before[s] = sampler->getProgram(s);
    // Gives the last program some content, so that a zone count of 0 afterwards shows it was
    // emptied.
    addZone(before[127], 100);
    VstSamplerPatch* moved = sampler->insertProgram(0);
    EXPECT_EQ(moved, before[127]);
    EXPECT_EQ(moved->getZoneCount(), 0);
    EXPECT_EQ(sampler->getProgram(0), before[127]);
    for (int32 s = 1; s < VstSampler::kProgramCount; s++) {
        EXPECT_EQ(sampler->getProgram(s), before[s - 1]) << s;
        // The order in the root patch has to follow the slots, as both describe the same list.
        EXPECT_EQ(sampler->getRootPatch()->getChild(s), before[s - 1]) << s;
    }
    EXPECT_EQ(sampler->getRootPatch()->getChild(0), moved);
    // Parts keep their slot numbers and so play the moved programs.
    EXPECT_EQ(sampler->partProgram[0], 0);
    EXPECT_EQ(sampler->getVoices()->getChannelProgram(0), moved);
    EXPECT_EQ(sampler->getVoices()->getChannelProgram(1), before[0]);
    EXPECT_EQ(sampler->insertProgram(128), nullptr);
}

// Sample data is tied to use: it goes when the last part leaves a program and comes back when a
// part returns to it, unless the program asks to stay loaded.
TEST_F(VstSamplerObject, AProgramNoPartPlaysReleasesItsSamplesUnlessKeptLoaded) {
    VstSample* played = addZone(sampler->getProgram(0), 1000);
    VstSample* kept = addZone(sampler->getProgram(1), 1000);
    sampler->getProgram(1)->setAlwaysPreload(true);
    // The stream must be there first, or the null further down would prove nothing.
    ASSERT_NE(played->getStream(), nullptr);
    sampler->setPartProgram(0, 40, false, true);
    sampler->setPartProgram(1, 41, false, true);
    EXPECT_EQ(played->getStream(), nullptr);
    EXPECT_NE(kept->getStream(), nullptr);
    sampler->setPartProgram(0, 0, false, true);
    EXPECT_NE(played->getStream(), nullptr);
}

TEST_F(VstSamplerObject, UsedProgramsCountUpToTheLastWithContent) {
    EXPECT_EQ(sampler->getNumPrograms(false), 128);
    EXPECT_EQ(sampler->getNumPrograms(true), 0);
    addZone(sampler->getProgram(9), 10);
    // The count reaches up to the last slot with content, empty ones before it included: content
    // in slot 9 alone gives 10.
    EXPECT_EQ(sampler->getNumPrograms(true), 10);
    sampler->clearPrograms(5);
    EXPECT_EQ(sampler->getNumPrograms(true), 0);
}

// --- the key-event queue and the pedal

TEST_F(VstSamplerObject, OnlyOneHundredTwentyEightQueuedNotesReachABlock) {
    // These 128 notes fill the queue. The two for channel 1 come too late and are dropped, not
    // written over older ones, as the keys still up after the block show.
    for (int32 key = 0; key < 128; key++)
        sampler->queueNote(0, key, 100, true);
    sampler->queueNote(1, 60, 100, true);
    sampler->queueNote(1, 61, 100, true);
    EXPECT_EQ(sampler->getKeyQueue().getCount(), 128);
    block();
    EXPECT_EQ(sampler->getKeyQueue().getCount(), 0);
    for (int32 key = 0; key < 128; key++)
        EXPECT_TRUE(sampler->getVoices()->isKeyDown(0, key)) << key;
    EXPECT_FALSE(sampler->getVoices()->isKeyDown(1, 60));
    EXPECT_FALSE(sampler->getVoices()->isKeyDown(1, 61));
}

TEST_F(VstSamplerObject, QueuedValuesAreClampedAndResumeEmptiesTheQueue) {
    // Values are clamped as they enter the queue. A note-on with velocity 0 becomes 1, because
    // MIDI reads velocity 0 as a note-off.
    sampler->queueNote(0, 200, 0, true);
    sampler->queueController(2, 300, -1);
    const VsKeyQueueEvent* note = sampler->getKeyQueue().peek(0);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->data1, 127);
    EXPECT_EQ(note->data2, 1);
    const VsKeyQueueEvent* controller = sampler->getKeyQueue().peek(1);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->data1, 127);
    EXPECT_EQ(controller->data2, 0);
    // Channels outside the parts are queued as they are and play nothing.
    sampler->queueNote(40, 60, 100, true);
    sampler->queueController(-3, 7, 100);
    // Turning the mains off and on suspends and resumes the sampler, which throws away whatever
    // was still queued.
    send(effMainsChanged, 0, 0);
    send(effMainsChanged, 0, 1);
    EXPECT_EQ(sampler->getKeyQueue().getCount(), 0);
    sampler->queueNote(40, 60, 100, true);
    sampler->queueNote(-1, 61, 100, true);
    block();
    EXPECT_EQ(sampler->getKeyQueue().getCount(), 0);
    block();
    // Key 127 is where the note for key 200 was clamped to. It must not sound now, since the
    // resume dropped it from the queue.
    EXPECT_FALSE(sampler->getVoices()->isKeyDown(0, 127));
}

// The request is only noted when it is made. The voices change with the next block, both for
// pressing and for releasing the pedal.
TEST_F(VstSamplerObject, APedalRequestIsAppliedAtTheNextBlock) {
    sampler->requestPedal(3, 0, true);
    EXPECT_FALSE(sampler->getVoices()->isSustainDown(3));
    block();
    EXPECT_TRUE(sampler->getVoices()->isSustainDown(3));
    sampler->requestPedal(3, 0, false);
    block();
    EXPECT_FALSE(sampler->getVoices()->isSustainDown(3));
}

// One thread writes while another drains. Notes may be dropped when the queue is full, so the test
// asks only that both sides finish and that the queue ends empty.
TEST_F(VstSamplerObject, QueueWrittenFromAnotherThreadWhileBlocksDrainIt) {
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int32 i = 0; i < 5000; i++) {
            sampler->queueNote(i % 16, i % 128, 1 + i % 127, (i & 1) == 0);
            if (i % 64 == 0) sampler->requestPedal(i % 16, i % 3, (i & 2) != 0);
        }
        done.store(true);
    });
    // The flag is read before the count. Once it is true nothing more is written, so a count of 0
    // seen after it is final.
    while (!done.load() || sampler->getKeyQueue().getCount() > 0)
        block();
    writer.join();
    EXPECT_EQ(sampler->getKeyQueue().getCount(), 0);
}

// --- the preview player

class VstSamplerPreview : public SamplerHost {
protected:
    // Output 0 and 1 of blocks until frames frames played.
    void play(int32 frames, std::vector<float>& left, std::vector<float>& right) {
        // Plays whole blocks, so a length between two multiples is rounded up and the vectors can
        // end up longer than asked. Samples are appended, which lets calls continue one recording.
        for (int32 done = 0; done < frames; done += kBlock) {
            block();
            for (int32 i = 0; i < kBlock; i++) {
                left.push_back(outputs[0][size_t(i)]);
                right.push_back(outputs[1][size_t(i)]);
            }
        }
    }
};

// A mono source is copied to both sides and scaled by the gain: frame 99 holds 100 and plays as
// 50, and frame 100 is already silent. These values are exact in floating point, hence the exact
// comparison.
TEST_F(VstSamplerPreview, AMonoBufferPlaysOnceOnBothOutputsThenSilence) {
    std::vector<float> samples(100);
    for (int32 i = 0; i < 100; i++)
        samples[size_t(i)] = float(i + 1);
    EXPECT_EQ(sampler->previewSamples(samples.data(), 1, 0, 0, 100, 0.5f, false), 1);
    std::vector<float> left, right;
    play(3 * kBlock, left, right);
    for (int32 i = 0; i < 3 * kBlock; i++) {
        const float expected = i < 100 ? 0.5f * float(i + 1) : 0.0f;
        EXPECT_EQ(left[size_t(i)], expected) << i;
        EXPECT_EQ(right[size_t(i)], expected) << i;
    }
}

TEST_F(VstSamplerPreview, ALoopPlaysToItsEndThenRepeatsFromItsStart) {
    std::vector<float> samples(30);
    for (int32 i = 0; i < 30; i++)
        samples[size_t(i)] = float(i);
    // The loop runs from frame 10 up to, but not including, 20. Frames 0 to 19 play once, then
    // output frame 20 is source frame 10 again, 29 is 19 and 30 is 10. Source frames 20 to 29 are
    // never heard.
    ASSERT_EQ(sampler->previewSamples(samples.data(), 1, 10, 20, 30, 1.0f, true), 1);
    std::vector<float> left, right;
    play(2 * kBlock, left, right);
    for (int32 i = 0; i < 2 * kBlock; i++) {
        const int32 expected = i < 20 ? i : 10 + (i - 20) % 10;
        EXPECT_EQ(left[size_t(i)], float(expected)) << i;
    }
}

TEST_F(VstSamplerPreview, AStereoEditingBufferPlaysFromItsStartFrameAndIsKeptOnStop) {
    // Without a buffer there is nothing to start, and the call is ignored.
    sampler->playPreviewBuffer(2, 0, 0, 0);
    EXPECT_FALSE(sampler->isPreviewPlaying());
    float* buffer = sampler->allocatePreviewBuffer(40);
    ASSERT_NE(buffer, nullptr);
    // Two interleaved channels: frame i has its left sample at 2 * i and its right one at 2 * i +
    // 1. Opposite signs reveal swapped sides.
    for (int32 i = 0; i < 40; i++) {
        buffer[2 * i] = float(i);
        buffer[2 * i + 1] = float(-i);
    }
    // Starting at frame 30 of 40 leaves ten frames, so output frame 10 is the first silent one.
    sampler->playPreviewBuffer(2, 30, 0, 0);
    EXPECT_TRUE(sampler->isPreviewPlaying());
    std::vector<float> left, right;
    play(kBlock, left, right);
    for (int32 i = 0; i < 10; i++) {
        EXPECT_EQ(left[size_t(i)], float(30 + i));
        EXPECT_EQ(right[size_t(i)], float(-30 - i));
    }
    EXPECT_EQ(left[10], 0.0f);
    // Stopping ends the playback but keeps the buffer readable and playable. Releasing it stops
    // the playback too, and after that the pointer must not be used.
    sampler->stopPreview();
    EXPECT_EQ(buffer[2 * 39], 39.0f);
    sampler->playPreviewBuffer(2, 0, 0, 0);
    EXPECT_TRUE(sampler->isPreviewPlaying());
    sampler->releasePreviewBuffer();
    EXPECT_FALSE(sampler->isPreviewPlaying());
    sampler->playPreviewBuffer(2, 0, 0, 0);
    EXPECT_FALSE(sampler->isPreviewPlaying());
}

// Refused calls return 0 and leave the player idle. One or two channels are accepted elsewhere in
// these tests; 0 and 3 are not.
TEST_F(VstSamplerPreview, CallsWithoutFramesChannelsOrStreamPlayNothing) {
    const float samples[4] = {1, 2, 3, 4};
    EXPECT_EQ(sampler->previewSamples(samples, 1, 0, 0, 0, 1.0f, false), 0);
    EXPECT_EQ(sampler->previewSamples(samples, 1, 0, 0, -4, 1.0f, false), 0);
    EXPECT_EQ(sampler->previewSamples(samples, 0, 0, 0, 2, 1.0f, false), 0);
    EXPECT_EQ(sampler->previewSamples(samples, 3, 0, 0, 1, 1.0f, false), 0);
    EXPECT_EQ(sampler->previewSamples(nullptr, 1, 0, 0, 4, 1.0f, false), 0);
    EXPECT_EQ(sampler->previewZone(nullptr, 1.0f, false), 0);
    // This zone is bound to a file that does not exist, so it has no stream to preview.
    VstSample* missing = sampler->getSamplesPool()->createSample(sampler->getProgram(0));
    sampler->getProgram(0)->addZone(missing);
    VstPath nowhere(at("missing.wav").c_str());
    missing->setSampleFile(&nowhere, VstZoneRanges{}, true, false);
    EXPECT_EQ(sampler->previewZone(missing, 1.0f, false), 0);
    EXPECT_FALSE(sampler->isPreviewPlaying());
    EXPECT_EQ(sampler->allocatePreviewBuffer(0), nullptr);
}

TEST_F(VstSamplerPreview, AZonePreviewPlaysAtMostTenSeconds) {
    // A rate of 1000 keeps the test short: ten seconds are 10000 frames. The sample has the same
    // rate, so source and output frames match one to one.
    sampler->setSampleRate(1000.0f);
    VstSample* zone = addZone(sampler->getProgram(0), 15000, 1000.0);
    ASSERT_NE(zone->getStream(), nullptr);
    ASSERT_EQ(sampler->previewZone(zone, 1.0f, false), 1);
    std::vector<float> left, right;
    play(10000 + 2 * kBlock, left, right);
    EXPECT_NE(left[9999], 0.0f);
    // Output frame 9999 carries source frame 9999, about 0.305, so the preview is neither shifted
    // nor resampled. The 15000-frame sample has more to give, which means the silence from 10000
    // on comes from the limit.
    EXPECT_NEAR(left[9999], 9999.0f / 32768.0f, 1e-4f);
    for (size_t i = 10000; i < left.size(); i++)
        ASSERT_EQ(left[i], 0.0f) << i;
}

TEST_F(VstSamplerPreview, StoppingWhileABlockMixesFreesNothingInUse) {
    // 5000 values are enough for 2500 frames in two channels, the larger of the two layouts the
    // thread alternates between.
    std::vector<float> samples(5000, 0.25f);
    std::atomic<bool> done{false};
    std::thread editor([&] {
        for (int32 i = 0; i < 300; i++) {
            sampler->previewSamples(samples.data(), 1 + i % 2, 0, 0, 2500, 1.0f, true);
            if (i % 3 == 0) sampler->stopPreview();
        }
        // The previews loop and would play on for ever, so a last stop has to come before the flag
        // is set. Only then can the final block be expected to be silent.
        sampler->stopPreview();
        done.store(true);
    });
    while (!done.load())
        block();
    editor.join();
    EXPECT_FALSE(sampler->isPreviewPlaying());
    EXPECT_TRUE(silent(block()));
}

// --- notes through the host's calls

namespace {

// Rising zero crossings of a block.
int32 risingCrossings(const std::vector<float>& samples) {
    // Each period has one such crossing, so the count is the number of periods. Zero counts as not
    // negative, so silence adds none.
    int32 count = 0;
    for (size_t i = 1; i < samples.size(); i++)
        count += samples[i - 1] < 0.0f && samples[i] >= 0.0f ? 1 : 0;
    return count;
}

} // namespace

// A part with one sounding zone. The sample lasts three seconds, longer than the notes here are
// held, so an early end is the work of a release and not of the sample running out.
class VstSamplerNotes : public SamplerHost {
protected:
    void SetUp() override {
        SamplerHost::SetUp();
        // A 441 Hz sine: one period every 100 frames at the root key.
        zone = addZone(sampler->getProgram(0), 3 * 44100, 44100.0, 441.0);
        zone->rootKey = 60;
        // The root key was set after the zone had been added, so the program is announced as
        // changed before a note relies on it.
        sampler->patchChanged(sampler->getProgram(0), false);
    }
    // The next frames of output 0, in host blocks.
    std::vector<float> listen(int32 frames) {
        std::vector<float> heard;
        for (int32 done = 0; done < frames; done += kBlock) {
            const std::vector<float> one = block();
            heard.insert(heard.end(), one.begin(), one.end());
        }
        return heard;
    }

    VstSample* zone = nullptr;
};

TEST_F(VstSamplerNotes, ANoteSoundsAtItsPitchUntilItsNoteOffReleasesIt) {
    EXPECT_TRUE(silent(listen(kBlock)));
    midi(0x90, 60, 100);
    // Lets the onset pass before the pitch is measured. The next 4096 frames at 100 frames a
    // period hold about 41 periods; an octave up, at 50 frames a period, they hold 82.
    listen(1024);
    const std::vector<float> root = listen(4096);
    EXPECT_GT(*std::max_element(root.begin(), root.end()), 0.05f);
    EXPECT_NEAR(risingCrossings(root), 41, 2);
    midi(0x80, 60, 0);
    // Well before the sample's end: the release ended the note.
    listen(22050);
    EXPECT_TRUE(silent(listen(kBlock)));
    EXPECT_EQ(sampler->getVoices()->getPlayingCount(), 0);

    // An octave up through the editor's queue: twice the crossings.
    sampler->queueNote(0, 72, 100, true);
    listen(1024);
    EXPECT_NEAR(risingCrossings(listen(4096)), 82, 3);
    sampler->queueNote(0, 72, 0, false);
    listen(22050);
    EXPECT_TRUE(silent(listen(kBlock)));
}

// Uses just the temporary folder, because its test has to set the contents folder before it
// constructs a sampler of its own.
class VstSamplerFolders : public TempFolder {};

TEST_F(VstSamplerFolders, TheDirectoryIsTheContentsFolderAndNamesTheSettings) {
    const char* saved = std::getenv(plat::kContentsFolderVariable);
    // The value is copied into a string, since the pointer from getenv need not survive the setenv
    // that follows.
    const std::string keep = saved ? saved : "";
    const std::string contents = at("Mine.vst/Contents");
    setenv(plat::kContentsFolderVariable, contents.c_str(), 1);
    {
        // The inner scope destroys the sampler before the variable is put back to its old value or
        // removed.
        VstSampler sampler(nullptr);
        const char* directory = static_cast<const char*>(sampler.getDirectory());
        ASSERT_NE(directory, nullptr);
        EXPECT_EQ(std::string(directory), contents + "/");
        // The settings are named after the bundle without its extension, "Mine.vst" giving "Mine".
        // A second call finds them set up and returns false.
        EXPECT_TRUE(sampler.initSettings());
        EXPECT_STREQ(sampler.getSettings()->getName(), "Mine");
        EXPECT_FALSE(sampler.initSettings());

        VstPatchChunkInfo info{};
        EXPECT_EQ(sampler.beginLoadProgram(nullptr), 0);
        // -1 is the VST answer for a bank that must not be loaded, given here because the zeroed
        // record does not identify this plug-in. A null record gives 0.
        EXPECT_EQ(sampler.beginLoadBank(&info), -1);
        EXPECT_EQ(sampler.getKeyTuning(60), 0.0);
        // The call answers false and still records the state, so the return value says nothing
        // about whether the bypass is on.
        EXPECT_FALSE(sampler.setBypass(true));
        EXPECT_TRUE(sampler.isBypassed());
        // beginEdit only leaves a pending mark. endEdit clears it, and ends a relative edit along
        // with it.
        sampler.beginEdit(3);
        EXPECT_TRUE(sampler.editBeginPending);
        sampler.relativeEditActive = true;
        sampler.endEdit(3);
        EXPECT_FALSE(sampler.editBeginPending);
        EXPECT_FALSE(sampler.relativeEditActive);
    }
    if (saved)
        setenv(plat::kContentsFolderVariable, keep.c_str(), 1);
    else
        unsetenv(plat::kContentsFolderVariable);
}

// Binding a part to the slot it already plays is not a no-op: the editor hears of it, but the
// sounding note goes on. A MIDI program change to the part's own slot, by contrast, is not
// announced.
TEST_F(VstSamplerNotes, RebindingTheSameSlotKeepsThePartsNotesAndStillAnnouncesIt) {
    struct AnnouncingEditor : NotedEditor {
        void samplerChanged(int32 what) override {
            NotedEditor::samplerChanged(what);
            // The announced part has to be read inside the callback. It is valid only while the
            // editor is being told and is -1 again afterwards.
            if (what == kCurrentProgramChanged) announced.push_back(owner->getAnnouncedPart());
        }
        VstSampler* owner = nullptr;
        std::vector<int32> announced;
    } editor;
    // The callback uses the owner without a check, so it is set before the editor is attached.
    editor.owner = sampler;
    sampler->setSamplerEditor(&editor);
    midi(0x90, 60, 100);
    listen(kBlock);
    sampler->setPartProgram(0, 0, false, false);
    listen(4 * kBlock);
    EXPECT_EQ(sampler->getVoices()->getPlayingCount(), 1);
    ASSERT_EQ(editor.announced.size(), 1u);
    EXPECT_EQ(editor.announced[0], 0);
    EXPECT_EQ(sampler->getAnnouncedPart(), -1);
    // Forced, the part is reset: its note is released.
    sampler->setPartProgram(0, 0, true, false);
    listen(22050);
    EXPECT_EQ(sampler->getVoices()->getPlayingCount(), 0);
    sampler->setSamplerEditor(nullptr);
}

namespace {

// Counts as switched on but leaves the audio alone, which is all the state flags need.
class OnEffect : public VsEffect {
public:
    OnEffect() { active = true; }
    void process(float**, int32, double, double) override {}
};

} // namespace

// The flags tell whether any effect has to be run. An insert chain counts only while some part
// plays its program; the global send chain counts by itself.
TEST_F(VstSamplerObject, EffectStatesFollowThePlayedProgramsChains) {
    sampler->updatePartEffectsState();
    EXPECT_FALSE(sampler->partEffectsUsed);
    EXPECT_FALSE(sampler->insertEffectsUsed);
    EXPECT_FALSE(sampler->sendEffectsUsed);
    // A chain of a program no part plays counts for nothing.
    sampler->getProgram(40)->getInsertEffects(true)->setEffect(0, new OnEffect);
    // Slot 40 gets a zone as well, so it has both content and an active effect. What keeps the
    // flags off is that the parts play slots 0 to 15.
    addZone(sampler->getProgram(40), 10);
    EXPECT_FALSE(sampler->updatePartEffectsState());
    EXPECT_FALSE(sampler->insertEffectsUsed);

    addZone(sampler->getProgram(2), 10);
    sampler->getProgram(2)->getInsertEffects(true)->setEffect(0, new OnEffect);
    // Announcing the change is enough to refresh the flags; no separate update call is made here.
    sampler->patchChanged(sampler->getProgram(2), false);
    EXPECT_TRUE(sampler->insertEffectsUsed);
    EXPECT_TRUE(sampler->partEffectsUsed);
    EXPECT_FALSE(sampler->sendEffectsUsed);

    sampler->getGlobalSendEffects()->setEffect(1, new OnEffect);
    EXPECT_TRUE(sampler->updateSendEffectsState());
    // Moving part 2 to slot 50 takes the only played insert chain out of use, and the flag falls
    // with the rebinding itself.
    sampler->setPartProgram(2, 50, false, false);
    EXPECT_FALSE(sampler->insertEffectsUsed);
}
