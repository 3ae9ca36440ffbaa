/*
 * Checks how the device list names the simulated platform's audio devices and how it notices
 * hardware changes. The naming test loads a table of devices into the platform, rebuilds the list
 * and compares the display names. The other test follows the dirty flag through a rebuild, a later
 * device and an emptied platform.
 */
#include "host/audio/HALDeviceList.h"
#include "host/audio/tests/AudioTestSupport.h"

#include <gtest/gtest.h>

namespace {

using HALDeviceListTest = NullAudioTest;

// Rebuilds the list before reading it, so the names match the devices just added. EXPECT is used
// because ASSERT needs a function that returns void; a failed rebuild is recorded and the names
// are still collected.
std::vector<std::string> displayNames() {
    HALDeviceList& list = deviceList();
    EXPECT_TRUE(list.rebuild());
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < list.getCount(); ++i)
        names.emplace_back(list.at(i)->displayName);
    return names;
}

TEST_F(HALDeviceListTest, NamesDevicesAsTheDriverHostListsThem) {
    struct Case {
        std::vector<plat::AudioDeviceDescription> devices;
        std::vector<std::string> expected;
    };
    auto named = [](const std::string& name, bool readable = true,
                    UInt32 transport = kAudioDeviceTransportTypeVirtual) {
        plat::AudioDeviceDescription device = stereoDevice(name);
        device.namesReadable = readable;
        device.transport = transport;
        return device;
    };
    // 40 characters in all. The expected name keeps the number, drops the space before it and cuts
    // the front: 24 letters plus "...(12)" make 31.
    const std::string forty = std::string(35, 'a') + " (12)";
    const std::string thirtyOne(31, 'b');
    const std::string limit(128, 'c'); // with its terminator it does not fit the 128-byte field
    const std::vector<Case> cases = {
        {{named("S"), named("S")}, {"S (1)", "S (2)"}},
        {{named("X"), named("Y"), named("X"), named("X")}, {"X (1)", "Y", "X (2)", "X (3)"}},
        {{named("Q", false)}, {"Invalid Device"}},
        {{named("Anything", true, kAudioDeviceTransportTypeBuiltIn)}, {"Built-in Audio"}},
        {{named(forty)}, {std::string(24, 'a') + "...(12)"}},
        {{named(thirtyOne)}, {thirtyOne}},
        {{named(limit)}, {"Invalid Device"}},
        {{named(std::string(127, 'd'))}, {std::string(28, 'd') + "..."}},
    };
    for (const Case& c : cases) {
        // Devices left from the previous case would add names and could turn a single name into a
        // numbered one.
        plat::clearAudioDevices();
        for (const auto& d : c.devices)
            plat::addAudioDevice(d);
        const std::vector<std::string> names = displayNames();
        EXPECT_EQ(names, c.expected);
        for (const std::string& name : names)
            EXPECT_LE(name.size(), 31u);
    }
}

TEST_F(HALDeviceListTest, AHardwareChangeMarksTheListDirty) {
    HALDeviceList& list = deviceList();
    plat::addAudioDevice(stereoDevice("Old"));
    // The notice of that change reaches the list first, on the notifier's thread.
    plat::flushAudioNotices();
    // The rebuild clears the flag. Were the notice for "Old" still pending, it could set the flag
    // again and fail the next check.
    ASSERT_TRUE(list.rebuild());
    EXPECT_FALSE(list.isDirty());
    plat::addAudioDevice(stereoDevice("New"));
    plat::flushAudioNotices();
    EXPECT_TRUE(list.isDirty());
    plat::clearAudioDevices();
    EXPECT_FALSE(list.rebuild());
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_EQ(getDeviceCount(), -2);
}

} // namespace
