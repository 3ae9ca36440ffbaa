/*
 * Tests the driver host from its sample converters up to a running device. The converter and
 * format tests need no device. The others run on null devices, with a test processor as the
 * engine: AsioSetup holds a pointer to it, and the processor calls back into AsioSetup from inside
 * process to get its channel buffers. A buffer switch comes either from stepping the device, which
 * goes through the driver, or from calling processBuffer directly, which lets a test put its own
 * bytes under the channels.
 */
#include "host/audio/AsioSetup.h"
#include "host/audio/IAsioSetupProcessor.h"
#include "host/audio/tests/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Each conversion writes over its own source, so where samples widen the array must already have
// room for the wider result.
TEST(AsioConvertersTest, ConvertInPlace) {
    std::uint8_t three[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    reverseEndian(three, 3, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(three, three + 6),
              (std::vector<std::uint8_t>{0x33, 0x22, 0x11, 0x66, 0x55, 0x44}));
    // Narrowing keeps the upper 16 bits and packs the results at the front: 0x12345678 gives
    // 0x1234, and -0x10000, which is 0xFFFF0000, gives 0xFFFF, or -1.
    std::int32_t words[2] = {0x12345678, -0x10000};
    convertInt32To16(words, 2);
    const auto* halves = reinterpret_cast<const std::int16_t*>(words);
    EXPECT_EQ(halves[0], 0x1234);
    EXPECT_EQ(halves[1], -1);
    // Two packed little-endian samples fill six of the eight bytes. AA BB CC is 0xCCBBAA, which
    // moves up into the top three bytes with a zero below: 0xCCBBAA00.
    std::uint8_t packed[8] = {0xAA, 0xBB, 0xCC, 0x01, 0x02, 0x03};
    convertInt24To32(packed, 2);
    std::int32_t widened[2];
    std::memcpy(widened, packed, 8);
    EXPECT_EQ(widened[0], std::int32_t(0xCCBBAA00u));
    EXPECT_EQ(widened[1], 0x03020100);
    // Two samples in an array of four, as each grows to 32 bits. The value moves to the upper
    // half, so -2 (0xFFFE) becomes 0xFFFE0000 and keeps its sign.
    std::int16_t shorts[4] = {0x1234, -2};
    convertInt16To32(shorts, 2);
    std::int32_t longs[2];
    std::memcpy(longs, shorts, 8);
    EXPECT_EQ(longs[0], 0x12340000);
    EXPECT_EQ(longs[1], std::int32_t(0xFFFE0000u));
}

// The shift is the container width less the valid bits: 18 bits in 32 give 14, 24 bits in 32 give
// 8. The 64-bit float type is not supported and shows it with a container of 0 bits.
TEST(AsioConvertersTest, SampleTypesSetTheChannelFormat) {
    struct Case {
        ASIOSampleType type;
        std::int32_t bits, shift;
        bool swap, isFloat;
    };
    const std::vector<Case> cases = {{ASIOSTInt16MSB, 16, 0, true, false},    {ASIOSTInt24MSB, 24, 0, true, false},
                                     {ASIOSTFloat32MSB, 32, 0, true, true},   {ASIOSTInt32MSB18, 32, 14, true, false},
                                     {ASIOSTInt24LSB, 24, 0, false, false},   {ASIOSTFloat32LSB, 32, 0, false, true},
                                     {ASIOSTInt32LSB24, 32, 8, false, false}, {ASIOSTFloat64LSB, 0, 0, false, false}};
    for (const Case& c : cases) {
        AsioChannel channel;
        AsioSetup::setChannelFormat(channel, c.type);
        EXPECT_EQ(channel.containerBits, c.bits) << c.type;
        EXPECT_EQ(channel.shift, c.shift) << c.type;
        EXPECT_EQ(channel.byteSwap, c.swap) << c.type;
        EXPECT_EQ(channel.isFloat, c.isFloat) << c.type;
    }
}

// An engine that counts its calls. It asks for input 0 twice in one process call, so that a test
// can check that both requests give the same buffer.
class CountingProcessor final : public IAsioSetupProcessor {
public:
    void setBlockSizeAndRate(int size, double rate) override {
        blockSize = size;
        sampleRate = rate;
    }
    // A failed change adds 100 and a good one 1, so a single counter keeps the two apart.
    void outputsChanged(bool failed) override { changes += failed ? 100 : 1; }
    void started() override { ++starts; }
    void stopped() override { ++stops; }
    void process() override {
        // Null until the test has built the AsioSetup, which takes this processor in its
        // constructor and so cannot be known here before.
        if (setup) {
            first = setup->getInputBuffer(0);
            again = setup->getInputBuffer(0);
            if (float* out = setup->getOutputBuffer(0)) std::fill_n(out, setup->getBufferSize(), 0.5f);
        }
        ++processed;
    }
    AsioSetup* setup = nullptr;
    float* first = nullptr;
    float* again = nullptr;
    int blockSize = 0, starts = 0, stops = 0, changes = 0, processed = 0;
    double sampleRate = 0;
};

using AsioSetupTest = NullAudioTest;

// Driver names are matched by exact case. The device called Any is listed as "Built-in Audio"
// because of its transport, so the spelling "Built-In Audio" finds nothing and the device at index
// 0 is the one opened.
TEST_F(AsioSetupTest, OpensTheFirstDriverWhenBuiltInIsSpelledOtherwise) {
    auto builtIn = stereoDevice("Any");
    builtIn.transport = kAudioDeviceTransportTypeBuiltIn;
    builtIn.frames = 256;
    plat::addAudioDevice(stereoDevice("First"));
    const AudioDeviceID id = plat::addAudioDevice(builtIn);
    plat::flushAudioNotices();
    CountingProcessor processor;
    AsioSetup setup(&processor, true);
    processor.setup = &setup;
    EXPECT_EQ(setup.findDriver("Built-In Audio"), -1);
    EXPECT_EQ(setup.findDriver("Built-in Audio"), 1);
    char name[64];
    ASSERT_TRUE(setup.getDriverName(name, -1));
    EXPECT_STREQ(name, "First");
    ASSERT_TRUE(setup.selectDriver(1));
    // Selecting a driver has already told the engine its block size and rate, before any start.
    EXPECT_EQ(processor.blockSize, 256);
    EXPECT_EQ(processor.sampleRate, 44100);

    // Channels switch in pairs; a pair beyond the device does nothing.
    EXPECT_TRUE(setup.setOutputChannelActive(3, true));
    EXPECT_FALSE(setup.isOutputChannelActive(3));
    // Channels 0 and 1 form a pair, so asking for 1 turns on 0 as well.
    EXPECT_TRUE(setup.setInputChannelActive(1, true));
    EXPECT_TRUE(setup.isInputChannelActive(0));
    EXPECT_TRUE(setup.isInputChannelActive(1));
    // Taken here because opening and selecting drivers may already have reported stops; only the
    // one from stop below is to count.
    const int stops = processor.stops;
    ASSERT_TRUE(setup.start());
    EXPECT_EQ(processor.starts, 1);
    // 512 values are 256 frames of two interleaved channels, exactly one period of this device.
    plat::setAudioInput(id, 0, std::vector<float>(512, 0.25f));
    ASSERT_TRUE(plat::stepAudioDevice(id));
    EXPECT_EQ(processor.processed, 1);
    ASSERT_NE(processor.first, nullptr);
    EXPECT_EQ(processor.first, processor.again);
    EXPECT_EQ(processor.first[7], 0.25f);
    // The output is interleaved too: index 0 is the left sample the processor filled, index 1 the
    // right one, which it left alone and which must come out silent.
    EXPECT_EQ(plat::lastAudioOutput(id, 0)[0], 0.5f);
    EXPECT_EQ(plat::lastAudioOutput(id, 0)[1], 0.0f);
    setup.stop();
    EXPECT_EQ(processor.stops, stops + 1);
    // A channel number beyond the device gives null instead of a buffer.
    EXPECT_EQ(setup.getInputBuffer(200), nullptr);
}

// A started driver host on a stereo device whose first input and output channels are pointed at
// buffers of the test, in the sample type it gives; the processor's work runs inside it.
class AsioSetupBuffers : public NullAudioTest {
protected:
    void SetUp() override {
        NullAudioTest::SetUp();
        auto device = stereoDevice("Desk");
        // 44100 Hz is the only rate on offer, so that a request for 96000 has to be refused.
        device.inputs[0] = plat::streamOffering({44100}, {2});
        device.outputs[0] = plat::streamOffering({44100}, {2});
        device.frames = 64;
        id = plat::addAudioDevice(device);
        plat::flushAudioNotices();
        setup = std::make_unique<AsioSetup>(&processor, true);
        processor.setup = setup.get();
        ASSERT_TRUE(setup->isLoaded());
        // Only the input has to be turned on: the tests get sound from output 0 without asking for
        // it.
        setup->setInputChannelActive(0, true);
        ASSERT_TRUE(setup->start());
    }
    // The channels may still point at vectors local to the test body, which are gone by now, so
    // the pointers are cleared before AsioSetup is destroyed. That in turn comes before the base
    // class closes the driver and removes the devices.
    void TearDown() override {
        setup->inputChannel(0).driverBuffers[0] = nullptr;
        setup->outputChannel(0).driverBuffers[0] = nullptr;
        setup.reset();
        NullAudioTest::TearDown();
    }
    // One buffer switch with the channels in the sample type, over the bytes given.
    void switchWith(ASIOSampleType type, std::vector<std::uint8_t>& input, std::vector<std::uint8_t>& output) {
        // Only half 0 is redirected, which is why the switch below must be for half 0. Both
        // vectors have to hold a full buffer of the type.
        AsioChannel& in = setup->inputChannel(0);
        AsioChannel& out = setup->outputChannel(0);
        AsioSetup::setChannelFormat(in, type);
        AsioSetup::setChannelFormat(out, type);
        in.driverBuffers[0] = input.data();
        out.driverBuffers[0] = output.data();
        setup->processBuffer(0);
    }

    class Processor final : public IAsioSetupProcessor {
    public:
        void setBlockSizeAndRate(int size, double rate) override {
            blockSize = size;
            sampleRate = rate;
        }
        void outputsChanged(bool) override {}
        void started() override { ++starts; }
        void stopped() override { ++stops; }
        void process() override {
            ++processed;
            if (!setup) return;
            if (const float* in = setup->getInputBuffer(0)) heard = in[0];
            if (float* out = setup->getOutputBuffer(0)) std::fill_n(out, setup->getBufferSize(), played);
            // Enters the driver host again from inside its own switch. If that inner switch were
            // processed, it would call process again, and so on without end.
            if (nested) setup->processBuffer(1);
        }
        AsioSetup* setup = nullptr;
        float played = 0.5f;
        float heard = 0.0f;
        bool nested = false;
        int blockSize = 0, starts = 0, stops = 0, processed = 0;
        double sampleRate = 0;
    };

    AudioDeviceID id = 0;
    Processor processor;
    std::unique_ptr<AsioSetup> setup;
};

TEST_F(AsioSetupBuffers, EverySampleTypeIsConvertedBothWays) {
    using Bytes = std::vector<std::uint8_t>;
    // 0.5 as each type stores it (first sample), and what reading those bytes back gives.
    struct Case {
        // The bytes come from scaling by the largest positive value and dropping the fraction: for
        // 16 bits 0.5 × 32767 = 16383.5, stored as 16383 or 0x3FFF. The tolerance is about one
        // step of the type, 1/32768 here; 0 marks the float types, which must return 0.5 exactly.
        ASIOSampleType type;
        Bytes half;
        double tolerance;
    };
    const Case cases[] = {
        {ASIOSTInt16MSB, {0x3F, 0xFF}, 1.0 / 32768},
        {ASIOSTInt24MSB, {0x3F, 0xFF, 0xFF}, 1.0 / 8388608},
        {ASIOSTInt32MSB, {0x3F, 0xFF, 0xFF, 0xFF}, 1e-7},
        {ASIOSTFloat32MSB, {0x3F, 0x00, 0x00, 0x00}, 0.0},
        {ASIOSTInt32MSB16, {0x00, 0x00, 0x3F, 0xFF}, 1.0 / 32768},
        {ASIOSTInt32MSB18, {0x00, 0x00, 0xFF, 0xFF}, 1.0 / 131072},
        {ASIOSTInt32MSB20, {0x00, 0x03, 0xFF, 0xFF}, 1.0 / 524288},
        {ASIOSTInt32MSB24, {0x00, 0x3F, 0xFF, 0xFF}, 1.0 / 8388608},
        {ASIOSTInt16LSB, {0xFF, 0x3F}, 1.0 / 32768},
        {ASIOSTInt24LSB, {0xFF, 0xFF, 0x3F}, 1.0 / 8388608},
        {ASIOSTInt32LSB, {0xFF, 0xFF, 0xFF, 0x3F}, 1e-7},
        {ASIOSTFloat32LSB, {0x00, 0x00, 0x00, 0x3F}, 0.0},
        {ASIOSTInt32LSB16, {0xFF, 0x3F, 0x00, 0x00}, 1.0 / 32768},
        {ASIOSTInt32LSB18, {0xFF, 0xFF, 0x00, 0x00}, 1.0 / 131072},
        {ASIOSTInt32LSB20, {0xFF, 0xFF, 0x03, 0x00}, 1.0 / 524288},
        {ASIOSTInt32LSB24, {0xFF, 0xFF, 0x3F, 0x00}, 1.0 / 8388608},
    };
    const std::size_t frames = std::size_t(setup->getBufferSize());
    for (const Case& c : cases) {
        const std::size_t width = c.half.size();
        // Four bytes a sample suit the widest type; narrower ones use only the front. The 0xAA
        // filling makes a sample that was never written show up.
        Bytes input(frames * 4, 0), output(frames * 4, 0xAA);
        std::copy(c.half.begin(), c.half.end(), input.begin());
        processor.played = 0.5f;
        switchWith(c.type, input, output);
        EXPECT_EQ(Bytes(output.begin(), output.begin() + long(width)), c.half) << "out, type " << c.type;
        // The last sample shows that the conversion steps by the right width through the whole
        // buffer: with 64 frames of 16 bits it lies in bytes 126 and 127.
        EXPECT_EQ(Bytes(output.begin() + long(width * (frames - 1)), output.begin() + long(width * frames)), c.half)
            << "the last sample, type " << c.type;
        EXPECT_NEAR(processor.heard, 0.5, c.tolerance * 1.01) << "in, type " << c.type;
        // An integer type takes NaN as silence.
        processor.played = std::numeric_limits<float>::quiet_NaN();
        switchWith(c.type, input, output);
        // Float types are left out, as nothing is demanded of the bytes they store for NaN.
        if (c.tolerance > 0) {
            EXPECT_EQ(Bytes(output.begin(), output.begin() + long(width)), Bytes(width, 0)) << c.type;
        }
    }
}

TEST_F(AsioSetupBuffers, ARefusedRateIsUndoneAndANestedSwitchDoesNothing) {
    // SetUp has already started the driver, so the checks compare with these counts and not with
    // zero.
    const int starts = processor.starts, stops = processor.stops;
    EXPECT_FALSE(setup->setSampleRate(96000));
    EXPECT_EQ(setup->getSampleRate(), 44100);
    EXPECT_EQ(processor.sampleRate, 44100) << "the engine keeps its rate";
    EXPECT_EQ(processor.stops, stops + 1) << "stopped for the change";
    EXPECT_EQ(processor.starts, starts + 1) << "and started again";
    ASSERT_TRUE(setup->isRunning());
    const int before = processor.processed;
    ASSERT_TRUE(plat::stepAudioDevice(id));
    EXPECT_EQ(processor.processed, before + 1) << "the driver still runs";

    processor.nested = true;
    setup->processBuffer(0);
    // One call came from the device step and one from the outer switch; the inner one adds
    // nothing.
    EXPECT_EQ(processor.processed, before + 2) << "a switch inside a switch is not processed";
    processor.nested = false;
}

} // namespace
