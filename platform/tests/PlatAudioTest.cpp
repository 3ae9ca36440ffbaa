/*
 * Exercises an audio device set up by the tests through the Core Audio device calls: property
 * reads and writes, change notices and IOProc cycles. The fixture registers one device before each
 * test and the tests address it by its id. Notices are checked after flushAudioNotices has
 * delivered them. Cycles run either one at a time through stepAudioDevice or by the device's own
 * timing, which the test watches through audioDeviceCycles. A Counter handed over as client
 * pointer collects what the callbacks see, so it must stay alive while they are registered.
 */
#include "platform/PlatAudio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class PlatAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Devices are shared by the whole process, so the list is emptied before the one known
        // device goes in. The tests count on its numbers: 128 frames and a single stereo output
        // stream at 44100 or 48000 Hz.
        plat::clearAudioDevices();
        plat::AudioDeviceDescription description;
        description.name = "Model";
        description.maker = "M";
        description.frames = 128;
        description.outputs.push_back(plat::streamOffering({44100, 48000}, {2}));
        device = plat::addAudioDevice(description);
    }
    void TearDown() override {
        plat::clearAudioDevices();
        // Flushed last, so a notice still pending when a test ends is not left for the next test.
        plat::flushAudioNotices();
    }
    AudioDeviceID device = 0;
};

TEST_F(PlatAudioTest, PropertiesKeepTheirSizesAndWritability) {
    struct Case {
        const char* what;
        AudioDevicePropertyID property;
        UInt32 size;
        OSStatus set;
    };
    // Differs from the initial 128 frames, so reading 256 back further down proves that the first
    // row really wrote.
    const UInt32 value = 256;
    const std::vector<Case> cases = {
        {"fsiz right size", kAudioDevicePropertyBufferFrameSize, 4, noErr},
        {"fsiz wrong size", kAudioDevicePropertyBufferFrameSize, 2, kAudioHardwareBadPropertySizeError},
        {"livn read-only", kAudioDevicePropertyDeviceIsAlive, 4, kAudioHardwareIllegalOperationError},
        {"unknown property", plat4cc("zzzz"), 4, kAudioHardwareIllegalOperationError},
        {"csrc without clocks", kAudioDevicePropertyClockSource, 4, kAudioHardwareIllegalOperationError},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AudioDeviceSetProperty(device, nullptr, 0, 0, c.property, c.size, &value), c.set) << c.what;
    // The size goes in by address as the room in the buffer, and two bytes are too few for a
    // UInt32. It is set anew before each read that needs another size.
    UInt32 frames = 0, size = 2;
    EXPECT_EQ(AudioDeviceGetProperty(device, 0, 0, kAudioDevicePropertyBufferFrameSize, &size, &frames),
              kAudioHardwareBadPropertySizeError);
    size = 4;
    EXPECT_EQ(AudioDeviceGetProperty(device, 0, 0, kAudioDevicePropertyBufferFrameSize, &size, &frames), noErr);
    EXPECT_EQ(frames, 256u);
    // A size outside the device's range is refused; a short text buffer gets the text cut.
    const UInt32 huge = 100000;
    EXPECT_EQ(AudioDeviceSetProperty(device, nullptr, 0, 0, kAudioDevicePropertyBufferFrameSize, 4, &huge),
              kAudioHardwareIllegalOperationError);
    // Four bytes hold three characters and the terminator, so "Model" arrives as "Mod". The x
    // filling shows that the call wrote the zero itself.
    char name[4] = {'x', 'x', 'x', 'x'};
    size = sizeof name;
    EXPECT_EQ(AudioDeviceGetProperty(device, 0, 0, kAudioObjectPropertyName, &size, name), noErr);
    EXPECT_STREQ(name, "Mod");
    EXPECT_EQ(AudioDeviceGetProperty(device + 1000, 0, 0, kAudioDevicePropertyBufferFrameSize, &size, &frames),
              kAudioHardwareBadDeviceError);
    // A stream takes only formats it offers.
    AudioStreamID stream = 0;
    // The device has one stream, so room for one id takes the whole list.
    size = 4;
    ASSERT_EQ(AudioDeviceGetProperty(device, 0, 0, kAudioDevicePropertyStreams, &size, &stream), noErr);
    AudioStreamBasicDescription format = plat::linearFormat(96000, 2);
    EXPECT_EQ(AudioStreamSetProperty(stream, nullptr, 0, kAudioStreamPropertyPhysicalFormat, sizeof format, &format),
              kAudioDeviceUnsupportedFormatError);
    format = plat::linearFormat(48000, 2);
    EXPECT_EQ(AudioStreamSetProperty(stream, nullptr, 0, kAudioStreamPropertyPhysicalFormat, sizeof format, &format),
              noErr);
    // The format is the one just accepted, so only the size of 36, less than the 40 bytes of the
    // struct, can cause the refusal.
    EXPECT_EQ(AudioStreamSetProperty(stream, nullptr, 0, kAudioStreamPropertyPhysicalFormat, 36, &format),
              kAudioHardwareBadPropertySizeError);
}

// Atomic because a timed device calls back while the test thread is sleeping or reading the
// counts.
struct Counter {
    std::atomic<int> calls{0};
    std::atomic<UInt32> last{0};
};

OSStatus countDevice(AudioDeviceID, UInt32, Boolean, AudioDevicePropertyID property, void* client) {
    auto* counter = static_cast<Counter*>(client);
    // Stored before the count goes up, so whoever sees the new count also sees the property that
    // belongs to it.
    counter->last = property;
    counter->calls.fetch_add(1);
    return noErr;
}

OSStatus countPeriods(AudioDeviceID, const AudioTimeStamp*, const AudioBufferList*, const AudioTimeStamp*,
                      AudioBufferList* output, const AudioTimeStamp*, void* client) {
    static_cast<Counter*>(client)->calls.fetch_add(1);
    // One marked sample is enough to recognise this procedure's output in lastAudioOutput.
    if (output) static_cast<float*>(output->mBuffers[0].mData)[0] = 1.0f;
    return noErr;
}

TEST_F(PlatAudioTest, ListenersHearChangesAndIOProcsRunByStepsOrByTime) {
    Counter notices;
    ASSERT_EQ(AudioDeviceAddPropertyListener(device, 0, 0, kAudioPropertyWildcardPropertyID, countDevice, &notices),
              noErr);
    ASSERT_TRUE(plat::changeAudioBufferSize(device, 512));
    plat::flushAudioNotices();
    EXPECT_EQ(notices.calls.load(), 1);
    EXPECT_EQ(notices.last.load(), kAudioDevicePropertyBufferFrameSize);

    Counter periods;
    ASSERT_EQ(AudioDeviceAddIOProc(device, countPeriods, &periods), noErr);
    // Adding a procedure does not start it, so there is nothing to step until AudioDeviceStart.
    EXPECT_FALSE(plat::stepAudioDevice(device)); // not started
    ASSERT_EQ(AudioDeviceStart(device, countPeriods), noErr);
    EXPECT_TRUE(plat::stepAudioDevice(device));
    EXPECT_EQ(periods.calls.load(), 1);
    // 512 frames of 2 channels make 1024 samples: the period follows the size changed above, not
    // the 128 frames from SetUp.
    EXPECT_EQ(plat::lastAudioOutput(device, 0).size(), 512u * 2);
    EXPECT_EQ(plat::lastAudioOutput(device, 0)[0], 1.0f);
    ASSERT_EQ(AudioDeviceStop(device, countPeriods), noErr);

    plat::setAudioDevicesTimed(true);
    ASSERT_EQ(AudioDeviceStart(device, countPeriods), noErr);
    // Ends as soon as three cycles are counted. The 5000 sleeps of a millisecond only bound the
    // wait on a slow machine.
    for (int i = 0; i < 5000 && plat::audioDeviceCycles(device) < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(AudioDeviceStop(device, countPeriods), noErr);
    plat::setAudioDevicesTimed(false);
    EXPECT_GE(plat::audioDeviceCycles(device), 3u);

    // Going away is heard as 'livn'; the device then answers nothing.
    ASSERT_TRUE(plat::removeAudioDevice(device));
    plat::flushAudioNotices();
    EXPECT_EQ(notices.last.load(), kAudioDevicePropertyDeviceIsAlive);
    UInt32 alive = 1, size = 4;
    EXPECT_EQ(AudioDeviceGetProperty(device, 0, 0, kAudioDevicePropertyDeviceIsAlive, &size, &alive),
              kAudioHardwareBadDeviceError);
    // Both registrations can still be taken back after the device has gone, and they point at
    // counters local to this test.
    EXPECT_EQ(AudioDeviceRemoveIOProc(device, countPeriods), noErr);
    EXPECT_EQ(AudioDeviceRemovePropertyListener(device, 0, 0, kAudioPropertyWildcardPropertyID, countDevice), noErr);
}

} // namespace
