/*
 * Checks how the driver presents HAL devices as ASIO channels: which format it picks, how it names
 * channels, how samples move and how it reacts to changes. Tests that need a device add a null
 * one, open it by display name, then create buffers and start before stepping it. The host's
 * onSwitch runs within stepAudioDevice here, so results can be read straight after a step. Change
 * notices are delivered apart from that, and need flushAudioNotices before messages are counted.
 */
#include "host/audio/HALAudioDevice.h"
#include "host/audio/HALAudioStreamInfo.h"
#include "host/audio/tests/AudioTestSupport.h"

#include <gtest/gtest.h>

namespace {

using HALAudioDeviceTest = NullAudioTest;

// Needs an open driver, as the channel counts come from it. It returns a value, so it can use only
// the EXPECT checks: the ASSERT ones need a void function.
std::vector<std::string> channelNames(bool isInput) {
    long inputs = 0, outputs = 0;
    ASIOGetChannels(&inputs, &outputs);
    std::vector<std::string> names;
    for (long c = 0; c < (isInput ? inputs : outputs); ++c) {
        // The channel number and direction are the request; the driver fills in the rest.
        ASIOChannelInfo info{};
        info.channel = c;
        info.isInput = isInput;
        EXPECT_EQ(ASIOGetChannelInfo(&info), ASE_OK);
        EXPECT_EQ(info.type, ASIOSTFloat32LSB);
        names.emplace_back(info.name);
    }
    return names;
}

TEST_F(HALAudioDeviceTest, FindsTheNarrowestFormatAboveTheMinimumOrTheWidest) {
    auto device = stereoDevice("W");
    device.outputs[0] = plat::streamOffering({48000}, {2, 4, 8});
    // A rate-0 format stands for any rate; a compressed one never counts.
    device.outputs[0].formats.push_back(plat::linearFormat(0, 6));
    // Made compressed so that its six channels must be passed over: if it counted, a minimum of 5
    // below would give 6 and not 8.
    device.outputs[0].formats.back().mFormatID = plat4cc("ac-3");
    plat::addAudioDevice(device);
    ASSERT_EQ(openDriver("W"), ASE_OK);
    HALAudioStreamInfo& side = driverState().devices[0]->side(false);
    UInt32 size = 0;
    // The first call gives the size of the stream list, which the second takes as the room
    // available. The device has one output stream, so a single id is enough.
    AudioDeviceGetPropertyInfo(driverState().devices[0]->getId(), 0, 0, kAudioDevicePropertyStreams, &size, nullptr);
    AudioStreamID stream = 0;
    AudioDeviceGetProperty(driverState().devices[0]->getId(), 0, 0, kAudioDevicePropertyStreams, &size, &stream);
    struct Case {
        std::int32_t minimum;
        UInt32 channels;
    };
    // The narrowest format with at least the minimum wins, so 3 gives 4 and 5 gives 8. A minimum
    // of 0 asks for the widest.
    for (const Case& c : std::vector<Case>{{1, 2}, {2, 2}, {3, 4}, {0, 8}, {5, 8}}) {
        AudioStreamBasicDescription format{};
        ASSERT_TRUE(side.findPhysicalFormat(stream, 48000, c.minimum, 0, format)) << c.minimum;
        EXPECT_EQ(format.mChannelsPerFrame, c.channels) << c.minimum;
    }
    AudioStreamBasicDescription format{};
    // Both fail for want of a match: no format has nine channels, and the stream offers 48000 Hz
    // only.
    EXPECT_FALSE(side.findPhysicalFormat(stream, 48000, 9, 0, format));
    EXPECT_FALSE(side.findPhysicalFormat(stream, 44100, 0, 0, format));
    EXPECT_EQ(driverState().devices[0]->channelCount(false), 8);
}

// A plain stereo input gets L and R, while its outputs and other channel counts get numbers from
// 1. A KX7 name gets letters on both sides.
TEST_F(HALAudioDeviceTest, NamesChannelsAfterTheDevice) {
    struct Case {
        std::string device;
        std::vector<UInt32> inputs, outputs;
        std::vector<std::string> inputNames, outputNames;
    };
    const std::string longName(30, 'n');
    // The long name shows the cuts that make room for a suffix: 22 characters are kept before a
    // letter, 28 before a number. The latter makes 30 with " 1", which fits the 32 bytes of an
    // ASIO channel name.
    const std::vector<Case> cases = {
        {"Desk", {2}, {2}, {"Desk L", "Desk R"}, {"Desk 1", "Desk 2"}},
        {"Desk", {3}, {1}, {"Desk 1", "Desk 2", "Desk 3"}, {"Desk 1"}},
        {longName, {2}, {1}, {std::string(22, 'n') + " L", std::string(22, 'n') + " R"}, {std::string(28, 'n') + " 1"}},
        {"KX7 (A)", {2}, {2}, {"KX7 (A) A", "KX7 (A) B"}, {"KX7 (A) A", "KX7 (A) B"}},
    };
    for (const Case& c : cases) {
        // Two cases use the same device name, so the devices of the case before must go first, or
        // the name would not point to one device.
        plat::clearAudioDevices();
        plat::AudioDeviceDescription device;
        device.name = c.device;
        device.maker = "M";
        for (UInt32 n : c.inputs)
            device.inputs.push_back(plat::streamOffering({44100}, {n}));
        for (UInt32 n : c.outputs)
            device.outputs.push_back(plat::streamOffering({44100}, {n}));
        plat::addAudioDevice(device);
        // openDriver compares names in a buffer of 32 bytes, so a display name has at most 31
        // characters.
        ASSERT_EQ(openDriver(c.device.substr(0, 31).c_str()), ASE_OK) << c.device;
        EXPECT_EQ(channelNames(true), c.inputNames);
        EXPECT_EQ(channelNames(false), c.outputNames);
        ASIOExit();
    }
}

// Runs one period of a device in the IOProc mode with the host's buffers filled by fill.
struct IoFixture {
    TestAsioHost host;
    std::vector<ASIOBufferInfo> infos;
};

// Covers the two ways samples move on a KX7 device: a two-channel output stream is copied as it
// is, while the three-channel one goes through kx7Convert. The input pairs arrive swapped.
TEST_F(HALAudioDeviceTest, MovesSamplesBetweenInterleavedStreamsAndChannels) {
    // A 3-channel and a 2-channel output stream, a 4-channel input stream on a KX7 device.
    plat::AudioDeviceDescription device;
    device.name = "KX7 (B)";
    device.maker = "M";
    device.frames = 64;
    device.inputs.push_back(plat::streamOffering({44100}, {4}));
    device.outputs.push_back(plat::streamOffering({44100}, {3}));
    device.outputs.push_back(plat::streamOffering({44100}, {2}));
    const AudioDeviceID id = plat::addAudioDevice(device);
    ASSERT_EQ(openDriver("KX7 (B)"), ASE_OK);
    TestAsioHost host;
    std::vector<ASIOBufferInfo> infos;
    for (long c = 0; c < 4; ++c)
        infos.push_back({ASIOTrue, c, {}});
    for (long c = 0; c < 5; ++c)
        infos.push_back({ASIOFalse, c, {}});
    ASSERT_EQ(ASIOCreateBuffers(infos.data(), long(infos.size()), 64, &host.callbacks), ASE_OK);
    // Each input HAL channel carries its number; the host writes 0.25 × (channel + 1) on each output.
    std::vector<float> interleaved(64 * 4);
    // Each frame holds 1/8, 2/8, 3/8 and 4/8, so a value tells which HAL channel it came from.
    for (std::size_t i = 0; i < interleaved.size(); ++i)
        interleaved[i] = float(i % 4 + 1) / 8.0f;
    std::vector<float> seen(4, 0.0f);
    // Inputs take entries 0 to 3 of infos and outputs 4 to 8, in the order they were added above.
    // The outputs get 0.125, 0.25 and so on up to 0.625.
    host.onSwitch = [&](long half) {
        for (int c = 0; c < 4; ++c)
            seen[std::size_t(c)] = static_cast<float*>(infos[std::size_t(c)].buffers[half])[10];
        for (int c = 0; c < 5; ++c) {
            auto* out = static_cast<float*>(infos[std::size_t(4 + c)].buffers[half]);
            std::fill_n(out, 64, 0.25f * float(c + 1) / 2.0f);
        }
    };
    ASSERT_EQ(ASIOStart(), ASE_OK);
    plat::setAudioInput(id, 0, interleaved);
    ASSERT_TRUE(plat::stepAudioDevice(id));
    // The switch has run by the time the step returns, and what the host wrote goes out in that
    // same period.
    ASSERT_EQ(host.switches.load(), 1);
    // HAL channels 0..3 arrive on inputs 2, 3, 0, 1; pairs move unconverted, odd streams convert.
    const float expectedIn[4] = {3, 4, 1, 2};
    for (int c = 0; c < 4; ++c)
        EXPECT_FLOAT_EQ(seen[std::size_t(c)], expectedIn[c] / 8.0f) << c;
    const std::vector<float> three = plat::lastAudioOutput(id, 0);
    const std::vector<float> two = plat::lastAudioOutput(id, 1);
    ASSERT_EQ(three.size(), 64u * 3);
    ASSERT_EQ(two.size(), 64u * 2);
    // The first and last frames together would reveal a wrong stride. Outputs 3 and 4 are the
    // second stream, hence c + 4: 0.5 and 0.625.
    for (int frame : {0, 63}) {
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(three[std::size_t(frame * 3 + c)], HALAudioDevice::kx7Convert(0.125f * float(c + 1), true));
        for (int c = 0; c < 2; ++c)
            EXPECT_FLOAT_EQ(two[std::size_t(frame * 2 + c)], 0.125f * float(c + 4));
    }
}

// As a signed number 0xFFFFFF00 is -256, so 0.5 turns into about -0.00000012. The three bytes
// below are equal, which is why both directions agree on this value.
TEST_F(HALAudioDeviceTest, KX7ConversionKeepsZeroAndMovesBytes) {
    EXPECT_EQ(HALAudioDevice::kx7Convert(0.0f, true), 0.0f);
    // 0.5 → g = 0x3FFFFFFF: b0 = FF, b1 = FF, b2 = FF → both orders give 0xFFFFFF00 (negative, tiny).
    EXPECT_FLOAT_EQ(HALAudioDevice::kx7Convert(0.5f, true), float(double(std::int32_t(0xFFFFFF00u)) / 2147483647.0));
    EXPECT_FLOAT_EQ(HALAudioDevice::kx7Convert(0.5f, false), float(double(std::int32_t(0xFFFFFF00u)) / 2147483647.0));
}

TEST_F(HALAudioDeviceTest, ChangesMadeElsewhereAskForOneReset) {
    auto device = stereoDevice("C");
    device.frames = 256;
    const AudioDeviceID id = plat::addAudioDevice(device);
    ASSERT_EQ(openDriver("C"), ASE_OK);
    TestAsioHost host;
    ASIOBufferInfo infos[2] = {{ASIOFalse, 0, {}}, {ASIOFalse, 1, {}}};
    ASSERT_EQ(ASIOCreateBuffers(infos, 2, 256, &host.callbacks), ASE_OK);
    ASSERT_EQ(ASIOStart(), ASE_OK);
    // Delivers the notices that opening and starting caused, so that the zero below shows they ask
    // for no reset.
    plat::flushAudioNotices();
    EXPECT_EQ(host.count(kAsioResetRequest), 0);
    ASSERT_TRUE(plat::changeAudioBufferSize(id, 512));
    plat::flushAudioNotices();
    EXPECT_EQ(host.count(kAsioResetRequest), 1);
    // The buffers no longer match: the period asks again, which sends nothing more, and copies nothing.
    const int before = host.switches.load();
    EXPECT_TRUE(plat::stepAudioDevice(id));
    // The host still gets its switch for this period, although no samples are copied.
    EXPECT_EQ(host.switches.load(), before + 1);
    // A change of streams and the loss of the device follow, yet the count stays at 1: the request
    // already sent stands for them all.
    plat::noteAudioDeviceProperty(id, 0, kAudioDevicePropertyStreams);
    EXPECT_TRUE(plat::removeAudioDevice(id));
    plat::flushAudioNotices();
    EXPECT_EQ(host.count(kAsioResetRequest), 1);
    // Stopping must succeed even though the device is gone.
    EXPECT_EQ(ASIOStop(), ASE_OK);
}

TEST_F(HALAudioDeviceTest, ManyStreamsAndEmptyDevicesAreHandled) {
    // 140 mono streams: the stream usage record takes a flag for each.
    plat::AudioDeviceDescription wide;
    wide.name = "Wide";
    wide.maker = "M";
    wide.frames = 64;
    for (int s = 0; s < 140; ++s)
        wide.outputs.push_back(plat::streamOffering({44100}, {1}));
    const AudioDeviceID id = plat::addAudioDevice(wide);
    plat::AudioDeviceDescription empty;
    empty.name = "Empty";
    empty.maker = "M";
    plat::addAudioDevice(empty);
    plat::flushAudioNotices();
    ASSERT_EQ(openDriver("Wide"), ASE_OK);
    long inputs = 0, outputs = 0;
    ASSERT_EQ(ASIOGetChannels(&inputs, &outputs), ASE_OK);
    // The driver offers at most 128 channels, fewer than the 140 the device has.
    EXPECT_EQ(outputs, 128);
    TestAsioHost host;
    ASIOBufferInfo infos[2] = {{ASIOFalse, 0, {}}, {ASIOFalse, 127, {}}};
    ASSERT_EQ(ASIOCreateBuffers(infos, 2, 64, &host.callbacks), ASE_OK);
    host.onSwitch = [&](long half) { std::fill_n(static_cast<float*>(infos[1].buffers[half]), 64, 0.5f); };
    ASSERT_EQ(ASIOStart(), ASE_OK);
    ASSERT_TRUE(plat::stepAudioDevice(id));
    // With mono streams, stream and channel numbers are the same. Stream 127 carries the last
    // channel on offer; stream 139 lies beyond the limit and must play silence.
    EXPECT_EQ(plat::lastAudioOutput(id, 127), std::vector<float>(64, 0.5f));
    EXPECT_EQ(plat::lastAudioOutput(id, 139), std::vector<float>(64, 0.0f));
    // Closes the wide device, so that the next open starts afresh with the empty one.
    ASIOExit();
    // A device without channels opens, and has nothing to make buffers for.
    ASSERT_EQ(openDriver("Empty"), ASE_OK);
    EXPECT_EQ(ASIOCreateBuffers(infos, 1, 64, &host.callbacks), ASE_NotPresent);
}

} // namespace
