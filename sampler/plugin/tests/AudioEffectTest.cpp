/*
 * Drives the plug-in base classes the way a host does: mostly through the function pointers of the
 * effect's C record, otherwise by calling methods directly. A small subclass counts or stores the
 * calls that get through to it, and a scripted host stores what the effect asks for and supplies
 * the answers. Each test builds its own effect, so the flags, sample rate or current program one
 * test sets do not reach another. The cases concentrate on limits: what happens without a host or
 * an editor, with null pointers, and with numbers too large for the field they end up in.
 */
#include "sampler/plugin/AudioEffect.h"

#include "sampler/plugin/AEffEditor.h"
#include "sampler/plugin/AudioEffectX.h"
#include "sampler/plugin/tests/VstHostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The base classes with nothing of their own but a process call and a few probes.
class PlainEffect : public AudioEffectX {
public:
    explicit PlainEffect(audioMasterCallback host = nullptr, VstInt32 programs = 1, VstInt32 params = 0)
        : AudioEffectX(host, programs, params) {}
    // Reports through a pointer to outside the object, because the object itself cannot be read
    // once it is gone. The bool must outlive the effect; left null, nothing is written.
    ~PlainEffect() override {
        if (destroyed) *destroyed = true;
    }
    // Leaves the buffers alone, so a block that was skipped and one that was passed on differ only
    // in the counter.
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override { ++processCalls; }
    void setParameter(VstInt32 index, float value) override {
        lastIndex = index;
        lastValue = value;
    }
    void open() override {
        if (throwOnOpen) throw std::runtime_error("open");
    }
    // Answers the running count, so a caller sees from the result both that the override ran and
    // how often.
    VstInt32 fxIdle() override { return ++idleCalls; }
    // Stores the size as it arrives after narrowing to 32 bits, and answers 1 so that a chunk
    // refused earlier, which gives 0, can be told apart.
    VstInt32 setChunk(void*, VstInt32 byteSize, bool isPreset) override {
        chunks.push_back({byteSize, isPreset});
        return 1;
    }

    int processCalls = 0;
    int idleCalls = 0;
    VstInt32 lastIndex = -1;
    float lastValue = 0.0f;
    bool* destroyed = nullptr;
    bool throwOnOpen = false;
    std::vector<std::pair<VstInt32, bool>> chunks;
};

// Keeps the last key it was given and claims it as handled. Requests it does not override, such as
// key up, show the default editor's answer.
class KeyEditor : public AEffEditor {
public:
    explicit KeyEditor(AudioEffect* effect) : AEffEditor(effect) {}
    bool onKeyDown(VstKeyCode& keyCode) override {
        down = keyCode;
        return true;
    }
    bool setKnobMode(VstInt32 mode) override { return mode == 2; }
    VstKeyCode down{};
};

AEffect* record(AudioEffect& effect) {
    return effect.getAeffect();
}
// Goes through the record's dispatcher pointer instead of calling the C++ method, so a test also
// covers the step from the C record back to the object.
VstIntPtr dispatch(AudioEffect& effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f) {
    return record(effect)->dispatcher(record(effect), opcode, index, value, ptr, opt);
}

} // namespace

TEST(AudioEffect, NewEffectWithoutHost) {
    PlainEffect effect;
    const AEffect& e = *record(effect);
    EXPECT_EQ(effect.getSampleRate(), 44100.0f);
    EXPECT_EQ(effect.getBlockSize(), 1024);
    EXPECT_EQ(effect.getProgram(), 0);
    EXPECT_EQ(e.magic, plat::vstFourCC("VstP"));
    EXPECT_EQ(e.uniqueID, plat::vstFourCC("NoEf"));
    EXPECT_EQ(e.version, 1);
    EXPECT_EQ(e.numInputs, 1);
    EXPECT_EQ(e.numOutputs, 2);
    EXPECT_EQ(e.flags, 0x10);
    EXPECT_EQ(e.ioRatio, 1.0f);
    EXPECT_EQ(e.numPrograms, 1);
    EXPECT_EQ(e.numParams, 0);
    EXPECT_EQ(e.object, &effect);
    EXPECT_EQ(e.user, nullptr);
    EXPECT_EQ(e.resvd1, 0);
    EXPECT_EQ(e.initialDelay, 0);
    for (char byte : e.future)
        EXPECT_EQ(byte, 0);
    EXPECT_TRUE(e.dispatcher && e.process && e.processReplacing && e.processDoubleReplacing && e.setParameter &&
                e.getParameter);
    EXPECT_EQ(dispatch(effect, effIdentify), plat::vstFourCC("NvEf"));
}

TEST(AudioEffect, FlagsCategoryAndEditor) {
    PlainEffect effect;
    EXPECT_EQ(effect.getPlugCategory(), kPlugCategUnknown);
    effect.isSynth();
    EXPECT_EQ(effect.getPlugCategory(), kPlugCategSynth);
    // The literal pins the number a host receives, which a comparison with the enum name would
    // not.
    EXPECT_EQ(dispatch(effect, effGetPlugCategory), 2);

    auto* editor = new AEffEditor(&effect);
    effect.setEditor(editor);
    EXPECT_EQ(record(effect)->flags & effFlagsHasEditor, effFlagsHasEditor);
    EXPECT_EQ(effect.getEditor(), editor);
    // The editor is taken off before it is deleted, so the effect is not left with a pointer to a
    // dead object; this also shows that the flag follows the editor both ways.
    effect.setEditor(nullptr);
    EXPECT_EQ(record(effect)->flags & effFlagsHasEditor, 0);
    delete editor;

    // Pairs a setter with the flag bit it must control, so that the loop can check setting and
    // clearing alike.
    struct Bit {
        void (AudioEffect::*set)(bool);
        VstInt32 flag;
    };
    for (const Bit& bit :
         {Bit{&AudioEffect::hasClip, 0x2}, Bit{&AudioEffect::hasVu, 0x4}, Bit{&AudioEffect::canMono, 0x8},
          Bit{&AudioEffect::programsAreChunks, 0x20}, Bit{&AudioEffect::canDoubleReplacing, 0x1000}}) {
        (effect.*bit.set)(true);
        EXPECT_EQ(record(effect)->flags & bit.flag, bit.flag);
        (effect.*bit.set)(false);
        EXPECT_EQ(record(effect)->flags & bit.flag, 0);
    }
    effect.noTail();
    effect.wantAsyncOperation();
    effect.hasExternalBuffer();
    // 0x10 is what a new effect carries; the other four bits come from isSynth above and the three
    // calls here. Comparing the whole word also shows that the loop left none of its own bits
    // behind.
    EXPECT_EQ(record(effect)->flags, 0x10 | 0x100 | 0x200 | 0x400 | 0x800);
}

TEST(AudioEffect, OnlyExistingProgramsAreChosen) {
    PlainEffect single;
    // With one program the only index is 0, so a request for 1 is ignored rather than stored.
    dispatch(single, effSetProgram, 0, 1);
    EXPECT_EQ(dispatch(single, effGetProgram), 0);

    PlainEffect four(nullptr, 4);
    // 3 is the last index of four programs and comes first; each later value must leave it in
    // place. 1 << 40 has low 32 bits of 0, so narrowing before the range check would select
    // program 0 and fail the test.
    for (VstIntPtr value : {VstIntPtr(3), VstIntPtr(4), VstIntPtr(-1), std::numeric_limits<VstIntPtr>::min(),
                            std::numeric_limits<VstIntPtr>::max(), VstIntPtr(1) << 40})
        dispatch(four, effSetProgram, 0, value);
    EXPECT_EQ(four.getProgram(), 3);
}

TEST(AudioEffect, CanDoComparesWholeTexts) {
    EXPECT_TRUE(AudioEffectX::isSameText("receiveVstEvents", "receiveVstEvents"));
    EXPECT_FALSE(AudioEffectX::isSameText("receiveVstEvents and more", "receiveVstEvents"));
    EXPECT_FALSE(AudioEffectX::isSameText("receiveVst", "receiveVstEvents"));
    EXPECT_FALSE(AudioEffectX::isSameText(nullptr, "receiveVstEvents"));
    // A text without terminator is read no further than the known text and one byte.
    char unterminated[32];
    std::memset(unterminated, 'x', sizeof(unterminated));
    // Copies the 16 letters without their terminator. Byte 16 stays 'x' where the known text ends,
    // and that difference decides the comparison.
    std::memcpy(unterminated, "receiveVstEvents", 16);
    EXPECT_FALSE(AudioEffectX::isSameText(unterminated, "receiveVstEvents"));
}

struct FloatCase {
    float value;
    // Counts characters without the terminator: 8 lets "1.500000" through, which takes 9 bytes.
    VstInt32 maxLen;
    const char* text;
};

TEST(AudioEffect, FloatTexts) {
    PlainEffect effect;
    // The sign and the point use up places, so -1.5 keeps five decimals where 1.5 keeps six. A
    // whole part that does not fit becomes "Huge!": -10000000 needs nine characters, and
    // 99999999.5f is already 100000000 as a float. A limit of 10 still gives eight characters for
    // 12345678, and a limit of 0 or less still writes the terminator.
    for (const FloatCase& c :
         {FloatCase{1.5f, 8, "1.500000"}, FloatCase{-1.5f, 8, "-1.50000"}, FloatCase{0.0f, 8, "0.000000"},
          FloatCase{123.25f, 8, "123.2500"}, FloatCase{0.1f, 8, "0.100000"}, FloatCase{1.5f, 4, "1.50"},
          FloatCase{99999999.5f, 8, "Huge!"}, FloatCase{-10000000.0f, 8, "Huge!"}, FloatCase{1234567.0f, 8, "1234567."},
          FloatCase{12345678.0f, 10, "12345678"}, FloatCase{std::numeric_limits<float>::quiet_NaN(), 8, "Huge!"},
          FloatCase{std::numeric_limits<float>::infinity(), 8, "Huge!"}, FloatCase{1.5f, 0, ""},
          FloatCase{1.5f, -3, ""}}) {
        char text[32];
        // Fills the buffer with a byte that occurs in no expected text, so a write past the
        // terminator shows.
        std::memset(text, 0x7f, sizeof(text));
        effect.float2string(c.value, text, c.maxLen);
        EXPECT_STREQ(text, c.text) << c.value << " " << c.maxLen;
        // Nothing past the text and its terminator.
        EXPECT_EQ(text[std::strlen(c.text) + 1], 0x7f);
    }
}

TEST(AudioEffect, IntAndUnitTexts) {
    PlainEffect effect;
    char text[32];
    struct IntCase {
        VstInt32 value;
        const char* text;
    };
    // Eight digits pass and nine become "Huge!", but this bound works upwards only: the smallest
    // 32-bit value is written out in full with its eleven characters.
    for (const IntCase& c :
         {IntCase{-42, "-42"}, IntCase{0, "0"}, IntCase{7, "7"}, IntCase{99999999, "99999999"},
          IntCase{100000000, "Huge!"}, IntCase{std::numeric_limits<VstInt32>::min(), "-2147483648"}}) {
        effect.int2string(c.value, text, 16);
        EXPECT_STREQ(text, c.text);
    }
    std::memset(text, 0x7f, sizeof(text));
    // A short limit cuts the text instead of replacing it: '-', '4', the terminator at index 2,
    // and index 3 untouched.
    effect.int2string(-42, text, 2);
    EXPECT_STREQ(text, "-4");
    EXPECT_EQ(text[3], 0x7f);

    // Zero and negative levels have no logarithm and get the text for minus infinity; a level of 1
    // is 0 dB.
    effect.dB2string(0.0f, text, 8);
    EXPECT_STREQ(text, "-oo");
    effect.dB2string(-1.0f, text, 8);
    EXPECT_STREQ(text, "-oo");
    effect.dB2string(1.0f, text, 8);
    EXPECT_STREQ(text, "0.000000");
    // The argument is a period in samples: at 44100 Hz, 441 samples give 44100 / 441 = 100 Hz, and
    // 10 ms in the next check. A period of 0 is answered with 0 instead of being divided by.
    effect.Hz2string(0.0f, text, 8);
    EXPECT_STREQ(text, "0.000000");
    effect.Hz2string(441.0f, text, 8);
    EXPECT_STREQ(text, "100.0000");
    effect.ms2string(441.0f, text, 8);
    EXPECT_STREQ(text, "10.00000");
    // Without a rate the samples have no finite length in time, and the text falls back to
    // "Huge!".
    effect.setSampleRate(0.0f);
    effect.ms2string(441.0f, text, 8);
    EXPECT_STREQ(text, "Huge!");
}

TEST(AudioEffect, HostRequestsWithoutHost) {
    PlainEffect effect;
    VstFileSelect select{};
    EXPECT_EQ(effect.getMasterVersion(), 1);
    EXPECT_EQ(effect.getCurrentUniqueId(), 0);
    // With nobody to ask, pins count as connected, while requests that need a host to act answer
    // false or null.
    EXPECT_TRUE(effect.isInputConnected(0));
    EXPECT_TRUE(effect.isOutputConnected(1));
    EXPECT_EQ(effect.getTimeInfo(0), nullptr);
    EXPECT_FALSE(effect.sendVstEventsToHost(nullptr));
    EXPECT_FALSE(effect.ioChanged());
    EXPECT_FALSE(effect.sizeWindow(10, 10));
    EXPECT_EQ(effect.updateSampleRate(), 44100.0);
    EXPECT_EQ(effect.updateBlockSize(), 1024);
    EXPECT_EQ(effect.getDirectory(), nullptr);
    EXPECT_FALSE(effect.canHostDo("sizeWindow"));
    EXPECT_FALSE(effect.openFileSelector(&select));
    EXPECT_FALSE(effect.closeFileSelector(&select));
    EXPECT_FALSE(effect.updateDisplay());
    EXPECT_FALSE(effect.beginEdit(0));
    EXPECT_EQ(effect.getInputSpeakerArrangement(), nullptr);
    EXPECT_EQ(effect.getPreviousPlug(0), nullptr);
    EXPECT_EQ(effect.openWindow(nullptr), nullptr);
    // The value reaches the plug-in's own setParameter even when there is no host to tell about
    // it.
    effect.setParameterAutomated(3, 0.25f);
    EXPECT_EQ(effect.lastIndex, 3);
    EXPECT_EQ(effect.lastValue, 0.25f);
    // These two give no result; the check is that they return without a callback to call.
    effect.masterIdle();
    effect.wantEvents();
}

TEST(AudioEffect, HostRequestsReachTheHost) {
    // Declared before the effect, so it exists when the effect's constructor runs and is destroyed
    // after the effect.
    ScriptedHost host;
    PlainEffect effect(ScriptedHost::callback);

    EXPECT_EQ(effect.getMasterVersion(), 1);
    host.answer(audioMasterVersion, 2400);
    EXPECT_EQ(effect.getMasterVersion(), 2400);

    host.answer(audioMasterGetSampleRate, 48000);
    EXPECT_EQ(effect.updateSampleRate(), 48000.0);
    // A rate of 0 is no answer: the effect keeps the rate it has.
    host.answer(audioMasterGetSampleRate, 0);
    EXPECT_EQ(effect.updateSampleRate(), 48000.0);
    host.answer(audioMasterGetSampleRate, -5);
    EXPECT_EQ(effect.getSampleRate(), 48000.0f);
    // The fallback is the effect's current rate, not the last one the host gave: after this call a
    // host answer of 0 yields 44100, not 48000.
    effect.setSampleRate(44100.0f);
    host.answer(audioMasterGetSampleRate, 0);
    EXPECT_EQ(effect.updateSampleRate(), 44100.0);
    host.answer(audioMasterGetBlockSize, 256);
    EXPECT_EQ(effect.updateBlockSize(), 256);

    // Null records and paths never reach the host.
    const size_t before = host.requests.size();
    EXPECT_FALSE(effect.openFileSelector(nullptr));
    EXPECT_FALSE(effect.closeFileSelector(nullptr));
    EXPECT_FALSE(effect.getChunkFile(nullptr));
    EXPECT_EQ(host.requests.size(), before);

    effect.setParameterAutomated(5, 0.75f);
    ASSERT_NE(host.last(audioMasterAutomate), nullptr);
    EXPECT_EQ(host.last(audioMasterAutomate)->index, 5);
    EXPECT_EQ(host.last(audioMasterAutomate)->opt, 0.75f);
    EXPECT_EQ(host.last(audioMasterAutomate)->effect, record(effect));
    EXPECT_EQ(effect.lastValue, 0.75f);

    // This request answers 0 for a connected pin, so the scripted 1 means not connected. The value
    // of 1 sent along marks an output pin.
    host.answer(audioMasterPinConnected, 1);
    EXPECT_FALSE(effect.isOutputConnected(2));
    EXPECT_EQ(host.last(audioMasterPinConnected)->index, 2);
    EXPECT_EQ(host.last(audioMasterPinConnected)->value, 1);

    // Only an answer of exactly 1 counts as success; 2 is taken as a refusal.
    host.answer(audioMasterProcessEvents, 2);
    EXPECT_FALSE(effect.sendVstEventsToHost(nullptr));
    host.answer(audioMasterProcessEvents, 1);
    EXPECT_TRUE(effect.sendVstEventsToHost(nullptr));

    host.answer(audioMasterSizeWindow, 1);
    EXPECT_TRUE(effect.sizeWindow(640, 480));
    // Width travels in the index and height in the value.
    EXPECT_EQ(host.last(audioMasterSizeWindow)->index, 640);
    EXPECT_EQ(host.last(audioMasterSizeWindow)->value, 480);

    host.canDo("sizeWindow", 1);
    EXPECT_TRUE(effect.canHostDo("sizeWindow"));
    EXPECT_FALSE(effect.canHostDo("openFileSelector"));

    // Hosts that answer null or 0 for time, folder and texts.
    char vendor[kVstMaxVendorStrLen] = "unchanged";
    EXPECT_EQ(effect.getTimeInfo(kVstTempoValid), nullptr);
    EXPECT_EQ(host.last(audioMasterGetTime)->value, kVstTempoValid);
    EXPECT_EQ(effect.getDirectory(), nullptr);
    EXPECT_FALSE(effect.getHostVendorString(vendor));
    EXPECT_STREQ(vendor, "unchanged");
    host.text(audioMasterGetProductString, "Tester");
    EXPECT_TRUE(effect.getHostProductString(vendor));
    EXPECT_STREQ(vendor, "Tester");

    VstTimeInfo time{};
    time.tempo = 133.0;
    // The host's answer is an integer that carries a pointer. The check compares addresses, so the
    // effect must hand on the host's own record.
    host.answer(audioMasterGetTime, reinterpret_cast<VstIntPtr>(&time));
    ASSERT_EQ(effect.getTimeInfo(0), &time);

    // The pass number does not come through: 7 is reduced to a yes, 1.
    host.answer(audioMasterOfflineGetCurrentPass, 7);
    EXPECT_EQ(effect.offlineGetCurrentPass(), 1);
}

TEST(AudioEffect, ResumeAsksForEventsOnlyForSynths) {
    ScriptedHost host;
    PlainEffect effect(ScriptedHost::callback);
    // A value of 1 switches the effect on. The same request is sent before and after isSynth, so
    // the one MIDI request counted can come only from the second.
    dispatch(effect, effMainsChanged, 0, 1);
    EXPECT_EQ(host.count(audioMasterWantMidi), 0);
    effect.isSynth();
    dispatch(effect, effMainsChanged, 0, 1);
    EXPECT_EQ(host.count(audioMasterWantMidi), 1);
    EXPECT_EQ(host.last(audioMasterWantMidi)->value, 1);
}

TEST(AudioEffect, SpeakerArrangements) {
    PlainEffect effect;
    VstSpeakerArrangement* arrangement = nullptr;
    ASSERT_TRUE(effect.allocateArrangement(&arrangement, 3));
    EXPECT_EQ(arrangement->numChannels, 3);
    const auto* bytes = reinterpret_cast<const unsigned char*>(arrangement);
    // The block is 8 bytes of header and 112 for each speaker, here 344 in all. Bytes 4 to 7 are
    // left out because they hold the channel count checked above; the rest must be zero.
    for (size_t i = 0; i < 8 + 112 * 3; ++i) {
        if (i < 4 || i >= 8) {
            EXPECT_EQ(bytes[i], 0) << i;
        }
    }
    EXPECT_FALSE(effect.allocateArrangement(&arrangement, -1));
    EXPECT_FALSE(effect.allocateArrangement(nullptr, 2));

    VstSpeakerProperties speaker{};
    speaker.azimuth = 0.5f;
    EXPECT_FALSE(effect.copySpeaker(nullptr, &speaker));
    EXPECT_FALSE(effect.copySpeaker(&speaker, nullptr));
    EXPECT_EQ(speaker.azimuth, 0.5f);

    // A source of ten speakers, each name 64 characters without terminator.
    VstSpeakerArrangement* source = nullptr;
    ASSERT_TRUE(effect.allocateArrangement(&source, 10));
    source->type = kSpeakerArr51;
    VstSpeakerProperties* speakers = source->speakers;
    // Each speaker gets values made from its index, so a speaker that is skipped, repeated or
    // copied to the wrong place shows.
    for (int i = 0; i < 10; ++i) {
        speakers[i].type = kSpeakerL + i;
        speakers[i].elevation = float(i);
        speakers[i].future[27] = char(i);
        std::memset(speakers[i].name, 'a' + i, sizeof(speakers[i].name));
    }
    ASSERT_TRUE(effect.matchArrangement(&arrangement, source));
    EXPECT_EQ(arrangement->type, kSpeakerArr51);
    EXPECT_EQ(arrangement->numChannels, 10);
    const VstSpeakerProperties* copied = arrangement->speakers;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(copied[i].type, kSpeakerL + i);
        EXPECT_EQ(copied[i].elevation, float(i));
        EXPECT_EQ(copied[i].future[27], char(i));
        // The 64 characters without terminator arrive as 63 and a terminator, so the copied name
        // can be read as a C string.
        EXPECT_EQ(std::string(copied[i].name), std::string(63, char('a' + i)));
    }
    EXPECT_FALSE(effect.matchArrangement(&arrangement, nullptr));
    EXPECT_TRUE(effect.deallocateArrangement(&source));
    EXPECT_EQ(source, nullptr);
    EXPECT_TRUE(effect.deallocateArrangement(&arrangement));
}

TEST(AudioEffect, DispatcherDefaults) {
    PlainEffect effect;
    char text[64] = "x";
    MidiProgramName program{};
    VstSpeakerArrangement dummy{};
    // Both pointers start out non-null, so finding null after the request proves that the effect
    // wrote them. One address travels in the value and the other in the pointer argument.
    VstSpeakerArrangement* in = &dummy;
    VstSpeakerArrangement* out = &dummy;
    struct Answer {
        VstInt32 opcode;
        VstIntPtr value;
        void* ptr;
        VstIntPtr answer;
    };
    for (const Answer& a :
         {Answer{effGetVstVersion, 0, nullptr, 2400}, Answer{effCanBeAutomated, 0, nullptr, 1},
          Answer{effGetCurrentMidiProgram, 0, &program, -1}, Answer{effGetCurrentMidiProgram, 0, nullptr, -1},
          Answer{effSetTotalSampleToProcess, 77, nullptr, 77}, Answer{effGetChunk, 0, text, 0},
          Answer{effGetNumMidiInputChannels, 0, nullptr, 0}, Answer{effCanDo, 0, text, 0},
          Answer{effEditGetRect, 0, text, 0}, Answer{effEditOpen, 0, text, 0}})
        EXPECT_EQ(dispatch(effect, a.opcode, 0, a.value, a.ptr), a.answer) << a.opcode;

    EXPECT_EQ(dispatch(effect, effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 0);
    EXPECT_EQ(in, nullptr);
    EXPECT_EQ(out, nullptr);

    dispatch(effect, effGetProgramName, 0, 0, text);
    EXPECT_STREQ(text, "");
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, 96000.0f);
    dispatch(effect, effSetBlockSize, 0, 64);
    EXPECT_EQ(effect.getSampleRate(), 96000.0f);
    EXPECT_EQ(effect.getBlockSize(), 64);

    // Given up and unknown requests answer 0 and change nothing.
    for (VstInt32 opcode : {9, 16, 17, 18, 20, 21, 28, 30, 31, 32, 36, 37, 43, 46, 54, 55, 57, 80, 1000, -1, -100})
        EXPECT_EQ(dispatch(effect, opcode, 1, 1, text, 1.0f), 0) << opcode;
    // The requests above carried 1 and 1.0, so one mistaken for a rate or block size change would
    // leave a 1 here.
    EXPECT_EQ(effect.getSampleRate(), 96000.0f);
    EXPECT_EQ(effect.getBlockSize(), 64);
    // The host's idle call reaches the plug-in's idle, which the plain classes answer with 0.
    EXPECT_EQ(dispatch(effect, effIdle), 1);
    EXPECT_EQ(effect.idleCalls, 1);
    // fxIdle is virtual, so the call through a base reference reaches the same override and its
    // counter goes from 1 to 2.
    EXPECT_EQ(dispatch(static_cast<AudioEffectX&>(effect), effIdle), 2);
}

// The host's chunk size is a pointer-sized word: only sizes a chunk can have reach the plug-in,
// not a negative one or one whose low 32 bits would pass for another.
TEST(AudioEffect, AChunkReachesThePlugInOnlyWithASizeItCanHave) {
    PlainEffect effect;
    char bytes[8] = {};
    // 0x80000000 is one more than a signed 32-bit size can hold, and the low half of 0x100000004
    // is 4, which would look like a valid size after narrowing.
    for (VstIntPtr size : {VstIntPtr(-1), VstIntPtr(0x80000000LL), VstIntPtr(0x100000004LL)})
        EXPECT_EQ(dispatch(effect, effSetChunk, 0, size, bytes), 0) << size;
    EXPECT_TRUE(effect.chunks.empty());
    // An index of 1 arrives as isPreset true, and the 1 returned is the plug-in's own answer.
    EXPECT_EQ(dispatch(effect, effSetChunk, 1, 4, bytes), 1);
    EXPECT_EQ(effect.chunks, (std::vector<std::pair<VstInt32, bool>>{{4, true}}));
}

TEST(AudioEffect, EveryRequestSurvivesBadArguments) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (bool withEditor : {false, true}) {
        PlainEffect effect;
        // The second pass has an editor, so the editor requests run beyond the check for a missing
        // one.
        if (withEditor) effect.setEditor(new KeyEditor(&effect));
        for (VstInt32 opcode = -3; opcode <= 85; ++opcode) {
            // effClose deletes the effect, which the rest of the loop still needs. The two speaker
            // arrangement requests are left out below because they carry an address in the value,
            // where -1 would be followed as a pointer.
            if (opcode == effClose) continue;
            for (VstInt32 index : {-1, 0, std::numeric_limits<VstInt32>::max()})
                for (VstIntPtr value : {VstIntPtr(-1), VstIntPtr(0), std::numeric_limits<VstIntPtr>::min()})
                    for (float opt : {nan, -1.0e30f, 0.0f})
                        if (opcode != effGetSpeakerArrangement && opcode != effSetSpeakerArrangement)
                            dispatch(effect, opcode, index, value, nullptr, opt);
        }
        EXPECT_EQ(record(effect)->magic, kEffectMagic);
    }
}

TEST(AudioEffect, EditorRequests) {
    PlainEffect effect;
    EXPECT_EQ(dispatch(effect, effEditKeyDown, 'a', 0x1ff, nullptr, 12.0f), 0);
    auto* editor = new KeyEditor(&effect);
    effect.setEditor(editor);
    // Key and modifier are single bytes in the key code: 0x1ff arrives as 0xff, and 0x10c, sent as
    // a float, as 0x0c.
    EXPECT_EQ(dispatch(effect, effEditKeyDown, 'a', 0x1ff, nullptr, 0x10c), 1);
    EXPECT_EQ(editor->down.character, 'a');
    EXPECT_EQ(editor->down.virt, 0xff);
    EXPECT_EQ(editor->down.modifier, 0x0c);
    // Converting NaN to an integer is undefined in C++, so it has to be caught first; it counts as
    // no modifier.
    dispatch(effect, effEditKeyDown, 'b', 3, nullptr, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(editor->down.modifier, 0);
    EXPECT_EQ(dispatch(effect, effSetEditKnobMode, 0, 2), 1);
    EXPECT_EQ(dispatch(effect, effEditKeyUp, 'a'), 0);

    // The default editor: no rectangle, opened while it has a window.
    AEffEditor plain(&effect);
    // Starts as a non-null address that is no rectangle, so the null below must come from getRect.
    ERect* rect = reinterpret_cast<ERect*>(&plain);
    EXPECT_FALSE(plain.getRect(&rect));
    EXPECT_EQ(rect, nullptr);
    int window = 0;
    // Open answers false, yet the editor counts as open: isOpen follows the window it was given,
    // not this result.
    EXPECT_FALSE(plain.open(&window));
    EXPECT_TRUE(plain.isOpen());
    plain.close();
    EXPECT_FALSE(plain.isOpen());
    EXPECT_EQ(plain.getEffect(), &effect);
}

TEST(AudioEffect, RecordFunctions) {
    bool destroyed = false;
    // Must come from new, because effClose at the end deletes it. From then on neither this
    // pointer nor the record may be used, only the local flag.
    auto* effect = new PlainEffect;
    effect->destroyed = &destroyed;
    AEffect* e = record(*effect);

    float left[4] = {1, 2, 3, 4}, right[4] = {5, 6, 7, 8};
    float* outputs[] = {left, right};
    float* inputs[] = {left};
    // The input shares its buffer with the first output, and both outputs keep their values: the
    // default accumulating call adds nothing.
    e->process(e, inputs, outputs, 4);
    EXPECT_EQ(left[3], 4.0f);
    EXPECT_EQ(right[0], 5.0f);
    e->processReplacing(e, inputs, outputs, 4);
    EXPECT_EQ(effect->processCalls, 1);
    // Blocks without the announced buffers, or without frames, are skipped.
    e->processReplacing(e, inputs, nullptr, 4);
    e->processReplacing(e, nullptr, outputs, 4);
    e->processReplacing(e, inputs, outputs, 0);
    e->processReplacing(nullptr, inputs, outputs, 4);
    EXPECT_EQ(effect->processCalls, 1);

    e->setParameter(e, 2, 0.5f);
    EXPECT_EQ(effect->lastValue, 0.5f);
    // The value just set does not come back, since PlainEffect stores it in its own field and
    // leaves getParameter at the default of 0.
    EXPECT_EQ(e->getParameter(e, 2), 0.0f);

    effect->throwOnOpen = true;
    // The exception from open must stop inside the dispatcher, as the caller is a C interface; it
    // becomes an answer of 0, and the effect can still be closed.
    EXPECT_EQ(e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f), 0);

    EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_TRUE(destroyed);
}
