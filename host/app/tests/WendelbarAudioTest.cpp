/*
 * Plays a test plug-in through WendelbarAudio on an audio device described in code and checks the
 * samples the device receives. The fixture offers one device with four output channels at 48000
 * Hz, and the test moves it on one period at a time, so results can be compared frame by frame.
 * The tests follow the signal to its channels, change the routing, and put unusable drivers or
 * channels into the defaults to see them replaced.
 */
#include "host/app/tests/AudioEngineTestSupport.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FMessage.h"

namespace {

// The module is a member, so it outlives TearDown and the engine is released while its plug-in is
// still loaded.
class WendelbarAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here skips the test's body but not TearDown, which therefore has to cope with
        // an engine that was never started.
        ASSERT_NE(module.effect, nullptr) << SAMPLER_TEST_EFFECT_PATH;
        // Devices left by another test are removed first, so that "Desk" is the first and only
        // driver.
        plat::clearAudioDevices();
        plat::AudioDeviceDescription device;
        device.name = "Desk";
        device.maker = "M";
        device.frames = 256;
        device.outputs.push_back(plat::streamOffering({48000}, {4}));
        deviceId = plat::addAudioDevice(device);
        plat::flushAudioNotices();
    }
    void TearDown() override {
        // Tests that release the engine themselves set it to null, so it is not released twice.
        if (engine) engine->release();
        plat::clearAudioDevices();
        plat::flushAudioNotices();
    }

    TestModule module;
    AudioDeviceID deviceId = 0;
    WendelbarAudio* engine = nullptr;
};

TEST_F(WendelbarAudioTest, TheSineReachesChannelsZeroAndOneAtTheExpectedSamples) {
    engine = WendelbarAudio::start(module.plug);
    ASSERT_NE(engine, nullptr);
    AsioSetup& setup = *engine->getSetup();
    ASSERT_TRUE(setup.isRunning());
    EXPECT_EQ(setup.getBufferSize(), 256);
    EXPECT_EQ(setup.getSampleRate(), 48000);
    EXPECT_TRUE(setup.isOutputChannelActive(0));
    EXPECT_TRUE(setup.isOutputChannelActive(1));
    EXPECT_FALSE(setup.isOutputChannelActive(2));
    // Counts on across the periods, so a gap or a repeated sample at a block border shifts the
    // sine and fails the comparison.
    std::int64_t frame = 0;
    for (int period = 0; period < 8; ++period) {
        ASSERT_TRUE(plat::stepAudioDevice(deviceId));
        const std::vector<float> out = plat::lastAudioOutput(deviceId, 0);
        ASSERT_EQ(out.size(), 256u * 4);
        for (int i = 0; i < 256; ++i, ++frame) {
            const float expected = expectedSine(frame, 48000);
            // The four channels are interleaved: frame i starts at i * 4, followed by channels 1,
            // 2 and 3. Channel 2 is switched off and must be exactly 0, hence no tolerance there.
            ASSERT_NEAR(out[std::size_t(i * 4)], expected, 1e-4) << frame;
            ASSERT_NEAR(out[std::size_t(i * 4 + 1)], expected, 1e-4) << frame;
            ASSERT_EQ(out[std::size_t(i * 4 + 2)], 0.0f) << frame;
        }
    }
    // A reset asked for on any thread is handled at the next idle step, with a working reload.
    setup.requestReset();
    FMessage* idle = new FMessage;
    idle->setName("Idle");
    EXPECT_EQ(engine->notify(idle), 1);
    idle->release();
    EXPECT_TRUE(setup.isRunning());
    ASSERT_TRUE(plat::stepAudioDevice(deviceId));
    // The plug-in carries on where it was.
    EXPECT_NEAR(plat::lastAudioOutput(deviceId, 0)[4], expectedSine(frame + 1, 48000), 1e-4);
}

TEST_F(WendelbarAudioTest, RoutingMixesOutputsAndFallsBackToItsDefault) {
    engine = WendelbarAudio::start(module.plug);
    ASSERT_NE(engine, nullptr);
    VstPlugRouting& routing = engine->getRouting();
    ASSERT_EQ(routing.getOutputCount(), 2);
    // Both outputs on channel 3: the pair 2 and 3 is switched on, channel 3 carries the sum.
    routing.set(0, 3);
    routing.set(1, 3);
    // Called after both entries are set, so the device's channels are switched once for the
    // finished routing.
    engine->updateActiveOutputs();
    AsioSetup& setup = *engine->getSetup();
    EXPECT_FALSE(setup.isOutputChannelActive(0));
    EXPECT_TRUE(setup.isOutputChannelActive(2));
    EXPECT_TRUE(setup.isOutputChannelActive(3));
    ASSERT_TRUE(plat::stepAudioDevice(deviceId));
    const std::vector<float> out = plat::lastAudioOutput(deviceId, 0);
    // Index 23 is channel 3 of frame 5. Two equal outputs add up to twice the sine, and the
    // tolerance is doubled with them.
    EXPECT_NEAR(out[4 * 5 + 3], 2 * expectedSine(5, 48000), 2e-4);
    EXPECT_EQ(out[4 * 5 + 0], 0.0f);
    // A stored entry beyond the device's channels goes back to its default when loaded.
    engine->saveRouting();
    // Channel 9 does not exist on a device with four. Loading replaces that entry with its default
    // 0 and leaves the valid 3 of output 1 alone.
    routing.set(0, 9);
    engine->saveRouting();
    engine->loadRouting();
    EXPECT_EQ(routing.get(0), 0);
    EXPECT_EQ(routing.get(1), 3);
    // With true even valid entries return to their defaults, so output 1 goes from 3 to 1.
    engine->outputsChanged(true);
    EXPECT_EQ(routing.get(1), 1);
}

TEST_F(WendelbarAudioTest, AnUnknownStoredDriverFallsBackToTheFirst) {
    FDefaultPool::getGlobal()
        ->getDefaults(WendelbarAudio::kDefaultsGroup, 0, true)
        ->setString(WendelbarAudio::kDriverKey, "Gone");
    engine = WendelbarAudio::start(module.plug);
    ASSERT_NE(engine, nullptr);
    char name[64];
    ASSERT_TRUE(engine->getSetup()->getDriverName(name, -1));
    EXPECT_STREQ(name, "Desk");
    // The key is read after the release and must name the driver really used, so the unknown name
    // is not tried again next time.
    engine->release();
    engine = nullptr;
    EXPECT_STREQ(FDefaultPool::getGlobal()
                     ->getDefaults(WendelbarAudio::kDefaultsGroup, 0, false)
                     ->getString(WendelbarAudio::kDriverKey),
                 "Desk");
    // No device at all: nothing starts.
    plat::clearAudioDevices();
    plat::flushAudioNotices();
    // A failed start returns null and leaves nothing to release.
    EXPECT_EQ(WendelbarAudio::start(module.plug), nullptr);
}

TEST_F(WendelbarAudioTest, AChannelNothingPlaysOnAnyMoreIsSilentAndBadStoredEntriesGoBack) {
    engine = WendelbarAudio::start(module.plug);
    ASSERT_NE(engine, nullptr);
    VstPlugRouting& routing = engine->getRouting();
    AsioSetup& setup = *engine->getSetup();
    // Output 1 moves from channel 1 to channel 0: channel 1 stays on with its partner and must
    // fall silent instead of repeating its last block.
    ASSERT_TRUE(plat::stepAudioDevice(deviceId));
    routing.set(1, 0);
    ASSERT_TRUE(setup.isOutputChannelActive(1));
    // Several periods are checked, so that an old block kept in an alternate buffer would be heard
    // as well.
    for (int period = 0; period < 3; ++period) {
        ASSERT_TRUE(plat::stepAudioDevice(deviceId));
        const std::vector<float> out = plat::lastAudioOutput(deviceId, 0);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(out[std::size_t(i * 4 + 1)], 0.0f) << period << " " << i;
    }
    // Stored channels below 0 or beyond the device return to their defaults, when loaded and when
    // the device's outputs change.
    char driver[64];
    // The routing is stored per plug-in and driver, so the driver's name is needed to find the
    // group, here the one ending in "Test Effect\Desk".
    ASSERT_TRUE(setup.getDriverName(driver, setup.getCurrentDriverIndex()));
    FDefaults* group = FDefaultPool::getGlobal()->getDefaults(
        (std::string("VstPlugRouting\\Test Effect\\") + driver).c_str(), 0, true);
    ASSERT_NE(group, nullptr);
    group->setInt("Port0", -5);
    group->setInt("Port1", 500);
    engine->loadRouting();
    EXPECT_EQ(routing.get(0), routing.getDefault(0));
    EXPECT_EQ(routing.get(1), routing.getDefault(1));
    // This time the bad value is in the live routing and not in the defaults. With false,
    // outputsChanged still has to replace an entry that the device cannot serve.
    routing.set(0, -5);
    engine->outputsChanged(false);
    EXPECT_EQ(routing.get(0), routing.getDefault(0));
    // One more period shows that the engine still plays with the repaired routing.
    ASSERT_TRUE(plat::stepAudioDevice(deviceId));
}

} // namespace
