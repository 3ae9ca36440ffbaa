// A host of our own loads the test plug-in as hosts load the instrument: it opens the shared
// object, calls its entry point and drives the record it gets.

#include "platform/PlatLibrary.h"
#include "platform/PlatVst2.h"
#include "sampler/plugin/tests/VstHostTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

using EntryPoint = AEffect* (*)(audioMasterCallback);

// Opens the module before each test and closes it afterwards. A test that loads an effect has to
// send effClose itself, since TearDown unloads the code the effect runs on.
class VstHost : public ::testing::Test {
protected:
    void SetUp() override {
        library = plat::openLibrary(SAMPLER_TEST_EFFECT_PATH);
        ASSERT_NE(library, nullptr) << SAMPLER_TEST_EFFECT_PATH;
        entry = reinterpret_cast<EntryPoint>(plat::findOwnSymbol(library, "VSTPluginMain"));
        ASSERT_NE(entry, nullptr);
    }
    void TearDown() override {
        if (library) plat::closeLibrary(library);
    }

    // The version has to be scripted before the entry point runs: an unscripted request is
    // answered with 0, and the entry point then returns null.
    AEffect* load() {
        host.answer(audioMasterVersion, 2400);
        return entry(ScriptedHost::callback);
    }
    static VstIntPtr send(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                          void* ptr = nullptr, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    // Builds a list with a single MIDI event. The list holds a pointer to the note, not a copy, so
    // both records belong to the caller and must outlive the send.
    static VstEvents* oneNote(VstMidiEvent& note, VstEvents& events, char status, char key, char velocity) {
        note = VstMidiEvent{};
        note.type = kVstMidiType;
        note.byteSize = sizeof(VstMidiEvent);
        note.midiData[0] = status;
        note.midiData[1] = key;
        note.midiData[2] = velocity;
        events = VstEvents{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstEvent*>(&note);
        return &events;
    }

    ScriptedHost host;
    void* library = nullptr;
    EntryPoint entry = nullptr;
};

} // namespace

TEST_F(VstHost, ExportsOnlyTheEntryPoint) {
    // The framework inside the module is its own: none of it is visible to the host.
    for (const char* name : {"_Z10countedNewm", "_ZN11AudioEffectD2Ev", "_ZN12AudioEffectX10canHostDoEPKc"})
        EXPECT_EQ(plat::findSymbol(library, name), nullptr) << name;
}

// A null callback leaves nobody to ask, and a host that answers 0 for its version is refused. Two
// calls therefore make one version request, and it carries a null effect because no record exists
// yet.
TEST_F(VstHost, HostsWithoutVersionGetNothing) {
    EXPECT_EQ(entry(nullptr), nullptr);
    EXPECT_EQ(entry(ScriptedHost::callback), nullptr);
    ASSERT_EQ(host.count(audioMasterVersion), 1);
    EXPECT_EQ(host.requests[0].effect, nullptr);
}

// The test effect's construction fails when the host answers 1 to this text. The second load shows
// that the failure leaves the open module usable.
TEST_F(VstHost, AFailedConstructionGivesNull) {
    host.canDo("testFailsConstruction", 1);
    EXPECT_EQ(load(), nullptr);
    host.canDo("testFailsConstruction", 0);
    AEffect* effect = load();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(send(effect, effClose), 1);
}

TEST_F(VstHost, LoadsAndRenders) {
    AEffect* effect = load();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->uniqueID, plat::vstFourCC("TsEf"));
    EXPECT_EQ(effect->flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsIsSynth);
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(effect->numParams, 1);
    EXPECT_EQ(effect->numInputs, 0);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->version, 1);
    EXPECT_EQ(effect->ioRatio, 1.0f);
    EXPECT_NE(effect->object, nullptr);

    EXPECT_EQ(send(effect, effOpen), 0);
    // The sample rate travels in the float argument, the block size in the integer value.
    send(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    send(effect, effSetBlockSize, 0, 8);
    send(effect, effMainsChanged, 0, 1);
    // Switching on is what makes the effect ask for MIDI, and it asks once.
    EXPECT_EQ(host.count(audioMasterWantMidi), 1);

    float left[8], right[8];
    float* outputs[] = {left, right};
    // Bytes of 0xff make every float a NaN, which equals nothing, so the 0 below can only have
    // been written by the render call.
    std::memset(left, 0xff, sizeof(left));
    effect->processReplacing(effect, nullptr, outputs, 8);
    EXPECT_EQ(left[0], 0.0f);

    VstMidiEvent note;
    VstEvents events;
    // Status 0x90 is a note-on, here key 60 at velocity 127. With the gain then set to 0.5, every
    // sample of both outputs is expected to be exactly 0.5.
    EXPECT_EQ(send(effect, effProcessEvents, 0, 0, oneNote(note, events, char(0x90), 60, 127)), 1);
    effect->setParameter(effect, 0, 0.5f);
    EXPECT_EQ(effect->getParameter(effect, 0), 0.5f);
    effect->processReplacing(effect, nullptr, outputs, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(left[i], 0.5f);
        EXPECT_EQ(right[i], 0.5f);
    }
    // Status 0x80 is the note-off for the same key; the next block is silent up to its last
    // sample.
    send(effect, effProcessEvents, 0, 0, oneNote(note, events, char(0x80), 60, 0));
    effect->processReplacing(effect, nullptr, outputs, 8);
    EXPECT_EQ(right[7], 0.0f);

    char text[64] = {};
    send(effect, effGetParamName, 0, 0, text);
    EXPECT_STREQ(text, "Gain");
    send(effect, effGetParamDisplay, 0, 0, text);
    EXPECT_STREQ(text, "0.500000");
    EXPECT_EQ(send(effect, effGetEffectName, 0, 0, text), 1);
    EXPECT_STREQ(text, "Test Effect");

    send(effect, effMainsChanged, 0, 0);
    EXPECT_EQ(send(effect, effClose), 1);
}

TEST_F(VstHost, AnswersEveryRequest) {
    AEffect* effect = load();
    ASSERT_NE(effect, nullptr);
    char canDo[] = "receiveVstMidiEvent";
    char sendEvents[] = "sendVstMidiEvent";
    char trailing[] = "receiveVstEvents ";
    EXPECT_EQ(send(effect, effCanDo, 0, 0, canDo), 1);
    // A text the effect does not support gets -1, and so does the one with a trailing blank. A
    // request without text gets 0 instead, as checked further down.
    EXPECT_EQ(send(effect, effCanDo, 0, 0, sendEvents), -1);
    EXPECT_EQ(send(effect, effCanDo, 0, 0, trailing), -1);
    EXPECT_EQ(send(effect, effIdentify), plat::vstFourCC("NvEf"));
    EXPECT_EQ(send(effect, effGetVstVersion), 2400);
    EXPECT_EQ(send(effect, effGetPlugCategory), kPlugCategSynth);
    EXPECT_EQ(send(effect, effCanBeAutomated, 12345), 1);
    EXPECT_EQ(send(effect, effSetTotalSampleToProcess, 0, 4096), 4096);
    // With a single program, 1 and -1 are both out of range and leave program 0 current.
    send(effect, effSetProgram, 0, 1);
    send(effect, effSetProgram, 0, -1);
    EXPECT_EQ(send(effect, effGetProgram), 0);

    // Both pointers start out non-null so that the nulls below prove the effect wrote them. One
    // address is passed as the integer value, the other as the pointer.
    VstSpeakerArrangement dummy{};
    VstSpeakerArrangement* in = &dummy;
    VstSpeakerArrangement* out = &dummy;
    EXPECT_EQ(send(effect, effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 0);
    EXPECT_EQ(in, nullptr);
    EXPECT_EQ(out, nullptr);

    // The editor: the same rectangle each time, opened in a window and closed again.
    ERect* rect = nullptr;
    ERect* again = nullptr;
    EXPECT_EQ(send(effect, effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(send(effect, effEditGetRect, 0, 0, &again), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect, again);
    EXPECT_EQ(rect->bottom, 120);
    EXPECT_EQ(rect->right, 300);
    // The address of a local serves as the window handle.
    int window = 0;
    EXPECT_EQ(send(effect, effEditOpen, 0, 0, &window), 1);
    EXPECT_EQ(send(effect, effEditIdle), 0);
    EXPECT_EQ(send(effect, effEditClose), 0);
    EXPECT_EQ(send(effect, effEditKeyDown, 'a', 0, nullptr, 4.0f), 0);

    // Given up and unknown requests, and requests without the record they read or write.
    for (VstInt32 opcode : {9,  16, 17, 18, 20, 21, 28, 30, 31, 32, 36,
                            37, 43, 46, 53, 54, 55, 57, 80, 81, -1, std::numeric_limits<VstInt32>::min()})
        EXPECT_EQ(send(effect, opcode, 1, 1, canDo, 1.0f), 0) << opcode;
    // Sends each opcode of the range with extreme arguments and a null pointer; the answers are
    // not checked, only that the calls return. The speaker arrangement request is left out because
    // its integer value is an address the effect writes through, and the maximum value is no such
    // address.
    for (VstInt32 opcode = effSetProgramName; opcode <= effGetNumMidiOutputChannels; ++opcode)
        if (opcode != effGetSpeakerArrangement)
            send(effect, opcode, -1, std::numeric_limits<VstIntPtr>::max(), nullptr,
                 std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(send(effect, effCanDo), 0);
    EXPECT_EQ(send(effect, effProcessEvents), 0);
    // Here 0 would be a valid program index, so "none" is -1.
    EXPECT_EQ(send(effect, effGetCurrentMidiProgram), -1);

    EXPECT_EQ(send(effect, effClose), 1);
}
