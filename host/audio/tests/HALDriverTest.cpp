/*
 * Drives the ASIO entry points over simulated audio devices and checks their result codes, the
 * driver state and the messages sent to the host. A typical test adds devices, opens the driver by
 * display name, creates buffers with the test host's callbacks and then calls the function of
 * interest. The driver state, the platform's device list and the preferred size in the global
 * defaults pool are shared, so tests that open several devices call ASIOExit in between, and those
 * that set a size remove it at the end.
 */
#include "host/audio/HALAudioDevice.h"
#include "host/audio/HALDeviceList.h"
#include "host/audio/HALDriver.h"
#include "host/audio/tests/AudioTestSupport.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "platform/PlatNib.h"

#include <gtest/gtest.h>

namespace {

using HALDriverTest = NullAudioTest;

// Adds one input stream and no output stream, which makes the device a candidate for pairing with
// a companion that can play.
plat::AudioDeviceDescription inputOnly(const std::string& name, const std::string& maker) {
    plat::AudioDeviceDescription device;
    device.name = name;
    device.maker = maker;
    device.inputs.push_back(plat::streamOffering({44100}, {2}));
    return device;
}

// Zero removes the key instead of storing 0, so the driver finds no preference. The value lives in
// the global pool and outlasts the driver being closed.
void setPreferredSize(std::int32_t size) {
    FDefaults* group = FDefaultPool::getGlobal()->getDefaults(kAsioPreferencesGroup, 0, true);
    if (size == 0)
        group->remove(kAsioBufferSizeKey);
    else
        group->setInt(kAsioBufferSizeKey, size);
}

TEST_F(HALDriverTest, PairsAnInputOnlyDeviceWithTheFirstCompanionOfItsMaker) {
    struct Case {
        const char* chosen;
        std::vector<plat::AudioDeviceDescription> devices;
        const char* companion; // null: no pairing
    };
    // In the first case "F X" fails on its maker and "F Y" has no outputs. "F Z" and "F W" both
    // qualify, and the earlier one must win.
    const std::vector<Case> cases = {
        // F (1) pairs with the first other same-maker "F ..." that has outputs.
        {"F (1)",
         {inputOnly("F", "M"), stereoDevice("F X", "Other"), inputOnly("F Y", "M"), stereoDevice("F Z", "M"),
          stereoDevice("F W", "M")},
         "F Z"},
        {"CineWave In", {inputOnly("CineWave In", "C"), stereoDevice("CineWave Out", "C")}, "CineWave Out"},
        // Device 0 with outputs is never paired.
        {"G", {stereoDevice("G", "M"), stereoDevice("G 2", "M")}, nullptr},
    };
    for (const Case& c : cases) {
        plat::clearAudioDevices();
        for (const auto& d : c.devices)
            plat::addAudioDevice(d);
        // A second "F" makes the first one "F (1)".
        if (std::string(c.chosen) == "F (1)") plat::addAudioDevice(inputOnly("F", "Q"));
        // Delivers the notices of the devices just added before the driver opens, so none of them
        // arrives in the middle of the checks.
        plat::flushAudioNotices();
        ASSERT_EQ(openDriver(c.chosen), ASE_OK) << c.chosen;
        HALDriverState& state = driverState();
        // A pair runs with ioProcMode off and holds the companion at index 1; a device on its own
        // runs with the mode on.
        if (c.companion) {
            ASSERT_EQ(state.deviceCount, 2) << c.chosen;
            EXPECT_STREQ(state.devices[1]->getName(), c.companion);
            EXPECT_FALSE(state.ioProcMode);
        } else {
            EXPECT_EQ(state.deviceCount, 1) << c.chosen;
            EXPECT_TRUE(state.ioProcMode);
        }
        // The next case opens another device, so this one has to be closed first.
        ASIOExit();
    }
}

TEST_F(HALDriverTest, BufferSizesAreClampedToTheDevicesAndTheDriverRange) {
    auto device = stereoDevice("D");
    device.minFrames = 64;
    device.maxFrames = 4096;
    plat::addAudioDevice(device);
    ASSERT_EQ(openDriver("D"), ASE_OK);
    struct Case {
        std::int32_t preference;
        long preferred;
    };
    // The device allows 64 to 4096 frames and the driver stops at 2048, which leaves 64 to 2048. A
    // preference of 4096 becomes 2048, 16 becomes 64, 512 stays, and no preference gives 256.
    for (const Case& c : std::vector<Case>{{4096, 2048}, {0, 256}, {16, 64}, {512, 512}}) {
        setPreferredSize(c.preference);
        // Granularity starts at -1 so that the expected 0 can only come from the call.
        long low = 0, high = 0, preferred = 0, granularity = -1;
        ASSERT_EQ(ASIOGetBufferSize(&low, &high, &preferred, &granularity), ASE_OK);
        EXPECT_EQ(low, 64);
        EXPECT_EQ(high, 2048);
        EXPECT_EQ(preferred, c.preferred) << c.preference;
        EXPECT_EQ(granularity, 0);
    }
    setPreferredSize(0);
    TestAsioHost host;
    ASIOBufferInfo info{ASIOFalse, 0, {}};
    // 31 lies below the smallest size and 2049 is one past the largest.
    for (long size : {31L, 2049L})
        EXPECT_EQ(ASIOCreateBuffers(&info, 1, size, &host.callbacks), ASE_InvalidParameter) << size;
    // The device has output channels 0 and 1, so 2 is the first index past the end. Creating
    // buffers and asking for channel information must refuse the same indexes.
    for (long channel : {-1L, 128L, 2L}) {
        info.channelNum = channel;
        EXPECT_EQ(ASIOCreateBuffers(&info, 1, 256, &host.callbacks), ASE_InvalidParameter) << channel;
        ASIOChannelInfo channelInfo{};
        channelInfo.channel = channel;
        EXPECT_EQ(ASIOGetChannelInfo(&channelInfo), ASE_InvalidParameter) << channel;
    }
    // The last valid channel. Success has to fill both halves of the double buffer.
    info.channelNum = 1;
    EXPECT_EQ(ASIOCreateBuffers(&info, 1, 256, &host.callbacks), ASE_OK);
    EXPECT_NE(info.buffers[0], nullptr);
    EXPECT_NE(info.buffers[1], nullptr);
}

TEST_F(HALDriverTest, EveryFunctionAnswersNotPresentWithoutADevice) {
    long a = 0, b = 0, c = 0, d = 0;
    double rate = 0;
    ASIOChannelInfo channel{};
    EXPECT_EQ(ASIOGetChannels(&a, &b), ASE_NotPresent);
    EXPECT_EQ(ASIOGetBufferSize(&a, &b, &c, &d), ASE_NotPresent);
    EXPECT_EQ(ASIOGetSampleRate(&rate), ASE_NotPresent);
    EXPECT_EQ(ASIOStart(), ASE_NotPresent);
    EXPECT_EQ(ASIOGetChannelInfo(&channel), ASE_NotPresent);
    // Null arguments still give ASE_NotPresent, so the missing device must be noticed before the
    // arguments are looked at.
    EXPECT_EQ(ASIOCreateBuffers(nullptr, 0, 256, nullptr), ASE_NotPresent);
    // This selector asks about the driver itself, not about a device, and so succeeds with none
    // open.
    EXPECT_EQ(ASIOFuture(kAsioCanTimeInfo, nullptr), ASE_SUCCESS);
    // A name the list does not have.
    ASIODriverInfo info{};
    EXPECT_EQ(ASIOInit(&info), ASE_NotPresent);
}

TEST_F(HALDriverTest, UsbRateCrossingAsksForOneResetAndARefusedRateHasNoClock) {
    auto usb = stereoDevice("U");
    usb.transport = kAudioDeviceTransportTypeUSB;
    // Inputs and outputs offer the same two rates, so 48000 is refused by both directions.
    usb.inputs[0] = plat::streamOffering({44100, 96000}, {2}, 16);
    usb.outputs[0] = plat::streamOffering({44100, 96000}, {2}, 16);
    plat::addAudioDevice(usb);
    ASSERT_EQ(openDriver("U"), ASE_OK);
    TestAsioHost host;
    ASIOBufferInfo info{ASIOFalse, 0, {}};
    // The reset request reaches the host through these callbacks, so the buffers must exist before
    // the rate changes.
    ASSERT_EQ(ASIOCreateBuffers(&info, 1, 256, &host.callbacks), ASE_OK);
    EXPECT_EQ(ASIOSetSampleRate(96000), ASE_OK);
    EXPECT_EQ(host.count(kAsioResetRequest), 1);
    EXPECT_EQ(ASIOSetSampleRate(48000), ASE_NoClock);
    // After a request nothing more is sent until the driver is opened again.
    EXPECT_EQ(ASIOSetSampleRate(44100), ASE_OK);
    EXPECT_EQ(host.count(kAsioResetRequest), 1);
}

TEST_F(HALDriverTest, ControlPanelOffersTenSizesAndStoresTheChosenOneOnce) {
    auto device = stereoDevice("P");
    device.minFrames = 64;
    device.maxFrames = 4096;
    plat::addAudioDevice(device);
    ASSERT_EQ(openDriver("P"), ASE_OK);
    TestAsioHost host;
    ASIOBufferInfo info{ASIOFalse, 0, {}};
    ASSERT_EQ(ASIOCreateBuffers(&info, 1, 256, &host.callbacks), ASE_OK);
    // Differs from the size chosen below, so the 128 read back later must have been stored by the
    // panel.
    setPreferredSize(512);

    plat::clearNibAnswers();
    // Answers count menu positions from 1, and 0 stands for no selection: position 2 is 128 and
    // position 4 is 256.
    plat::scriptNibAnswer(2, plat::kNibCommandOK); // 128
    ASSERT_EQ(ASIOControlPanel(), ASE_OK);
    const plat::NibWindow shown = plat::lastNibWindow();
    ASSERT_EQ(shown.popups.size(), 1u);
    ASSERT_EQ(shown.popups[0].items.size(), 10u);
    EXPECT_EQ(shown.popups[0].maximum, 10);
    // The device would take 4096 frames, yet entries above the driver's 2048 must be shown
    // disabled.
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(shown.popups[0].items[i].enabled, kAsioBufferSizes[i] <= 2048) << kAsioBufferSizes[i];
    EXPECT_EQ(FDefaultPool::getGlobal()->getDefaults(kAsioPreferencesGroup, 0, false)->getInt(kAsioBufferSizeKey), 128);
    EXPECT_EQ(host.count(kAsioResetRequest), 1);

    // A second OK stores again but sends no second request; a size the table lacks stores nothing.
    setPreferredSize(300);
    plat::scriptNibAnswer(0, plat::kNibCommandOK);
    ASSERT_EQ(ASIOControlPanel(), ASE_OK);
    // No menu entry stands for 300, so the menu opens without a selection, and OK must leave 300
    // in place.
    EXPECT_EQ(plat::lastNibWindow().popups[0].value, 0);
    EXPECT_EQ(FDefaultPool::getGlobal()->getDefaults(kAsioPreferencesGroup, 0, false)->getInt(kAsioBufferSizeKey), 300);
    plat::scriptNibAnswer(4, plat::kNibCommandOK);
    ASSERT_EQ(ASIOControlPanel(), ASE_OK);
    EXPECT_EQ(host.count(kAsioResetRequest), 1);
    // Cancel stores nothing.
    plat::scriptNibAnswer(6, plat::kNibCommandCancel);
    ASSERT_EQ(ASIOControlPanel(), ASE_OK);
    // 256 is what position 4 stored; the cancelled choice of position 6 must not replace it.
    EXPECT_EQ(FDefaultPool::getGlobal()->getDefaults(kAsioPreferencesGroup, 0, false)->getInt(kAsioBufferSizeKey), 256);
    // Removes the size from the shared pool, so that tests run afterwards start without a
    // preference.
    setPreferredSize(0);
}

// With one device the selector succeeds and turns ioProcMode off. A pair already runs with that
// mode off, and there the same call must answer ASE_NotPresent.
TEST_F(HALDriverTest, HaltControlSelectorWorksOnlyWithOneDevice) {
    plat::addAudioDevice(stereoDevice("H"));
    ASSERT_EQ(openDriver("H"), ASE_OK);
    unsigned char threadMode = 1;
    EXPECT_EQ(ASIOFuture(0x484C5443, &threadMode), ASE_SUCCESS);
    EXPECT_FALSE(driverState().ioProcMode);
    ASIOExit();
    // The names differ in their number and the maker is the same, so opening the input-only device
    // brings in the second one as its companion.
    plat::addAudioDevice(inputOnly("K (1)", "M"));
    plat::addAudioDevice(stereoDevice("K (2)", "M"));
    plat::flushAudioNotices();
    ASSERT_EQ(openDriver("K (1)"), ASE_OK);
    ASSERT_EQ(driverState().deviceCount, 2);
    EXPECT_EQ(ASIOFuture(0x484C5443, &threadMode), ASE_NotPresent);
}

} // namespace

namespace {

TEST_F(HALDriverTest, ClockSourcesComeFromTheFirstDeviceOrStandInAsInternal) {
    auto clocked = stereoDevice("Clocked");
    clocked.clockSources = {7, 9};
    clocked.clockNames = {"Word Clock", "S/PDIF"};
    plat::addAudioDevice(clocked);
    plat::addAudioDevice(stereoDevice("Plain"));
    ASSERT_EQ(openDriver("Clocked"), ASE_OK);
    ASIOClockSource clocks[4] = {};
    // The count goes in as the room in the array and comes back as the number of entries written,
    // so it is set to 4 again before each call.
    long count = 4;
    ASSERT_EQ(ASIOGetClockSources(clocks, &count), ASE_OK);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(clocks[0].name, "Word Clock");
    EXPECT_STREQ(clocks[1].name, "S/PDIF");
    EXPECT_EQ(clocks[0].isCurrentSource, ASIOTrue);
    EXPECT_EQ(clocks[1].isCurrentSource, ASIOFalse);
    EXPECT_EQ(clocks[1].associatedChannel, -1);
    // The argument is the position in the returned list, not the device's own source ID: 1 selects
    // the source with ID 9, and 5 is past the end.
    EXPECT_EQ(ASIOSetClockSource(1), ASE_OK);
    EXPECT_EQ(ASIOSetClockSource(5), ASE_InvalidParameter);
    count = 4;
    ASSERT_EQ(ASIOGetClockSources(clocks, &count), ASE_OK);
    EXPECT_EQ(clocks[1].isCurrentSource, ASIOTrue);
    ASIOExit();
    ASSERT_EQ(openDriver("Plain"), ASE_OK);
    count = 4;
    ASSERT_EQ(ASIOGetClockSources(clocks, &count), ASE_OK);
    // A device that names no clock sources still reports one entry, marked as current, so a host
    // finds a clock to show.
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(clocks[0].name, "Internal");
    EXPECT_EQ(clocks[0].isCurrentSource, ASIOTrue);
}

} // namespace
