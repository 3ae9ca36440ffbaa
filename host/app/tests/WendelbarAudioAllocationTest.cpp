// The engine's block allocates nothing: every allocation form of this test program, operator new
// and the C library's alike, is counted on the thread that asks for it.
#include "tests/support/CountingAllocator.h"
#include "host/app/VstPlugTable.h"
#include "host/app/WendelbarConsole.h"
#include "host/app/WendelbarMidi.h"
#include "host/devices/midi/PMidiEvent.h"
#include "host/devices/midi/PMidiPorts.h"
#include "platform/PlatMidi.h"
#include "host/app/tests/AudioEngineTestSupport.h"

#include <cstdlib>
#include <new>

using countingallocator::allocationCount;
using countingallocator::countAllocations;

TEST(WendelbarAudioAllocationTest, ABlockAllocatesNothing) {
#if !SAMPLER_COUNTING_ALLOCATOR
    GTEST_SKIP() << "this tree's allocator cannot be counted";
#else
    ASSERT_EQ(countingallocator::uncountedForms(), "");
#endif
    TestModule module;
    ASSERT_NE(module.effect, nullptr);
    plat::clearAudioDevices();
    plat::AudioDeviceDescription device;
    device.name = "Desk";
    device.maker = "M";
    device.frames = 256;
    device.outputs.push_back(plat::streamOffering({48000}, {4}));
    plat::addAudioDevice(device);
    plat::flushAudioNotices();
    VstPlugTable table(nullptr, false);
    auto* midi = new WendelbarMidi;
    WendelbarAudio* engine = WendelbarAudio::start(module.plug, midi);
    ASSERT_NE(engine, nullptr);
    // Notes waiting, more than one block takes, some struck twice: the collector's work runs too.
    for (int i = 0; i < 6000; ++i) {
        PMidiEvent event(uint8(0x90 | (i % 16)), uint8(i % 100), 100);
        event.setStart(double(i));
        midi->receive(0, &event);
    }
    // Messages read on the audio thread reach the collector through a source's frame hand-over.
    auto* source = new PMidiInSocket(nullptr, "Keys");
    ASSERT_TRUE(source->connect(midi->getInput()));
    plat::midi::FrameEvent frames[600];
    for (int i = 0; i < 600; ++i)
        frames[i] = plat::midi::FrameEvent{std::uint32_t(i % 256), 3, {uint8(0x90 | (i % 16)), uint8(i % 100), 90}};
    // Two outputs on one channel, one on a channel of its own: copy, add and clear all run.
    engine->getRouting().set(1, 0);
    // With the level display attached the block still allocates nothing.
    auto* console = new WendelbarConsole;
    engine->attachDisplay(console);
    allocationCount = 0;
    countAllocations = true;
    for (int block = 0; block < 8; ++block) {
        source->sendFrames(frames, 600, plat::midi::framePeriod());
        engine->process();
    }
    countAllocations = false;
    EXPECT_EQ(allocationCount, 0);
    EXPECT_EQ(midi->countDropped(), 0u);
    source->disconnectAll();
    source->release();
    EXPECT_GT(console->getStoredPeak(0), 0.0f);
    // A console that goes is detached before the next block could write it.
    console->release();
    EXPECT_EQ(engine->getDisplay(), nullptr);
    engine->process();
    // The engine stores its routing as it goes: the next test of this program starts from the default.
    engine->getRouting().resetToDefault();
    engine->release();
    midi->release();
    plat::clearAudioDevices();
    plat::flushAudioNotices();
}
