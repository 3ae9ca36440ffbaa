/*
 * Plays the device side of a ReWire link against a real engine and checks what reaches the plug-in
 * and what comes back. The test creates the shared link first, then the engine opens it by name,
 * gets a plug-in and a MIDI source, and must accept the settings message before a batch is sent.
 * RecordingEffect stands in for the plug-in: it keeps the settings and events it is given and
 * fills its outputs with known values.
 */
#include "host/rewire/WendelbarRewireEngine.h"

#include "host/app/VstPlug.h"
#include "host/app/VstPlugTable.h"
#include "host/rewire/ReWireDeviceDesc.h"
#include "host/rewire/tests/ReWireTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ReWireFramework;

namespace {

// Three outputs, each filled with its index + 1; remembers the events of every processEvents call.
struct RecordingEffect {
    RecordingEffect() {
        effect.magic = kEffectMagic;
        effect.dispatcher = &RecordingEffect::dispatch;
        effect.processReplacing = &RecordingEffect::render;
        effect.numOutputs = 3;
        effect.numInputs = 1;
        effect.flags = effFlagsCanReplacing;
        // The static callbacks find their recorder through this pointer, so a copied
        // RecordingEffect would still report into the original.
        effect.object = this;
    }
    static RecordingEffect& self(AEffect* e) { return *static_cast<RecordingEffect*>(e->object); }
    static VstIntPtr dispatch(AEffect* e, VstInt32 opcode, VstInt32, VstIntPtr value, void* ptr, float opt) {
        RecordingEffect& f = self(e);
        if (opcode == effSetBlockSize) f.blockSize = VstInt32(value);
        if (opcode == effSetSampleRate) f.rate = opt;
        // Only the first four calls are kept, and at most eight events of each; count still holds
        // the full number sent.
        if (opcode == effProcessEvents && f.calls < 4) {
            const auto* events = static_cast<const VstEvents*>(ptr);
            Call& call = f.received[f.calls++];
            call.count = events->numEvents;
            for (int i = 0; i < events->numEvents && i < 8; ++i)
                call.events[i] = *reinterpret_cast<const VstMidiEvent*>(events->events[i]);
        }
        return 0;
    }
    static void render(AEffect*, float**, float** outputs, VstInt32 frames) {
        // Writes all three outputs whatever the link describes, so the engine has to supply a
        // valid buffer for each of them.
        for (int c = 0; c < 3; ++c)
            for (int s = 0; s < frames; ++s)
                outputs[c][s] = float(c + 1);
    }
    struct Call {
        int count = 0;
        VstMidiEvent events[8];
    };
    AEffect effect{};
    VstInt32 blockSize = 0;
    float rate = 0.0f;
    int calls = 0;
    Call received[4];
};

struct OneNote : IRewireMidiSource {
    int32 collect(VstMidiEvent* records, int32 max) override {
        if (max < 1) return 0;
        records[0].deltaFrames = 3;
        records[0].midiData[0] = char(0x91);
        records[0].midiData[1] = 64;
        records[0].midiData[2] = 90;
        return 1;
    }
};

} // namespace

// The engine's thread renders a batch a device side hands over; two outputs fit the description.
TEST(WendelbarRewireEngine, RendersABatchIntoTheDescribedChannels) {
    const std::string name = uniqueIpcName("engineBatch");
    ReWireBridgeIPC device;
    ASSERT_TRUE(device.create(name.c_str(), 2, 0, 0));
    VstPlugTable table(nullptr, false);
    RecordingEffect fake;
    VstPlug plug;
    plug.setEffect(&fake.effect);
    OneNote collector;
    {
        // The inner scope destroys the engine while the link, plug-in and collector it points to
        // are still alive.
        WendelbarRewireEngine engine;
        EXPECT_EQ(WendelbarRewireEngine::instance(), &engine);
        ASSERT_TRUE(engine.getLink().open(name.c_str(), 2, 0, 0));
        engine.setPlugin(&plug);
        engine.setMidiSource(&collector);
        // An 'AInf' of the wrong size changes nothing; one of 20 bytes configures the plug-in.
        ReWireBridgeMessage info;
        info.type = fourCC("AInf");
        info.size = 16;
        info.word = 64;
        info.value = 48000.0f;
        // The size is checked twice: first the message's own field is wrong (16) with 20 bytes
        // received, then the field is right with only 16 received.
        engine.onMessage(&info, 20);
        EXPECT_FALSE(engine.isReady());
        info.size = 20;
        engine.onMessage(&info, 16);
        EXPECT_FALSE(engine.isReady());
        engine.onMessage(&info, 20);
        ASSERT_TRUE(engine.isReady());
        EXPECT_EQ(fake.blockSize, 64);
        EXPECT_EQ(fake.rate, 48000.0f);
        // The link has two channels but the effect three outputs, so the third is rendered into
        // the scratch buffer.
        EXPECT_EQ(engine.getOutputs()[2], engine.getScratch().data());

        MixerRecords mixer(3, 128);
        for (int c : {0, 1, 2})
            mixer.request(c);
        // 15360 units make a quarter note, so 2 * 15360 is read back below as ppqPos 2.0; the
        // tempo is in thousandths, 120000 giving 120.0.
        mixer.input.timing[0] = 2 * 15360; // position
        mixer.setFrames(100);              // beyond the 64 of the settings
        mixer.input.timing[3] = 120000;    // tempo
        mixer.input.timing[4] = 3;
        mixer.input.timing[5] = 4;
        mixer.addEvent(kReWireMidiEvent, 70, 0x12, 0x90, 60, 100);
        mixer.addEvent(kReWireMidiEvent, -5, 1, 0x80, 60, 0);
        device.writeDriveInput(mixer.input);
        device.getControl()->frames = 100;
        // Returns true once the engine's thread has answered the batch; the output may only be
        // read after that.
        ASSERT_TRUE(device.signalAndWait(3000));
        mixer.startBatch();
        device.readDriveOutput(mixer.input, mixer.output);

        // Channel 2 was requested too, but the link does not describe it, so only bits 0 and 1 are
        // set.
        EXPECT_EQ(mixer.output.servedChannels[0], 0b11u);
        EXPECT_EQ(mixer.buffer(0)[0], 1.0f);
        // The 100 requested frames are cut to 64: frame 63 is the last one rendered, frame 64
        // stays silent and the position advances by 64.
        EXPECT_EQ(mixer.buffer(1)[63], 2.0f);
        EXPECT_EQ(mixer.buffer(1)[64], 0.0f);
        EXPECT_EQ(engine.getSamplePosition(), 64.0);
        const VstTimeInfo& time = VstPlugTable::getTimeInfo();
        EXPECT_DOUBLE_EQ(time.tempo, 120.0);
        EXPECT_DOUBLE_EQ(time.ppqPos, 2.0);
        EXPECT_EQ(time.timeSigNumerator, 3);
        ASSERT_EQ(fake.calls, 2);
        ASSERT_EQ(fake.received[0].count, 2);
        // At or after the batch end: its last frame; before its start: its first.
        EXPECT_EQ(fake.received[0].events[0].deltaFrames, 63);
        // Only the low four bits of channel 0x12 show in the status byte: 0x90 with 2 gives 0x92.
        EXPECT_EQ(std::uint8_t(fake.received[0].events[0].midiData[0]), 0x92);
        EXPECT_EQ(fake.received[0].events[1].deltaFrames, 0);
        EXPECT_EQ(std::uint8_t(fake.received[0].events[1].midiData[0]), 0x81);
        // Hybrid mode: the collector's events follow the batch's own.
        ASSERT_EQ(fake.received[1].count, 1);
        EXPECT_EQ(std::uint8_t(fake.received[1].events[0].midiData[0]), 0x91);
        engine.close();
    }
    // With the local engine gone, instance() still yields an engine, which the test has to delete
    // itself.
    EXPECT_NE(WendelbarRewireEngine::instance(), nullptr);
    delete WendelbarRewireEngine::instance();
}

// close() also has to cope with an engine whose open() failed.
TEST(WendelbarRewireEngine, WithoutALibraryOrMixerOpenFails) {
    WendelbarRewireEngine engine;
    EXPECT_FALSE(engine.open());
    EXPECT_FALSE(engine.isOpen());
    EXPECT_TRUE(engine.isCloseOK());
    engine.close();
}
