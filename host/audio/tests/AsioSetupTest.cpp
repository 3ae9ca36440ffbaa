#include "host/audio/AsioSetup.h"
#include "host/audio/IAsioSetupProcessor.h"
#include "host/audio/tests/AudioTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(AsioConvertersTest, ConvertInPlace) {
    std::uint8_t three[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    reverseEndian(three, 3, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(three, three + 6),
              (std::vector<std::uint8_t>{0x33, 0x22, 0x11, 0x66, 0x55, 0x44}));
    std::int32_t words[2] = {0x12345678, -0x10000};
    convertInt32To16(words, 2);
    const auto* halves = reinterpret_cast<const std::int16_t*>(words);
    EXPECT_EQ(halves[0], 0x1234);
    EXPECT_EQ(halves[1], -1);
    std::uint8_t packed[8] = {0xAA, 0xBB, 0xCC, 0x01, 0x02, 0x03};
    convertInt24To32(packed, 2);
    std::int32_t widened[2];
    std::memcpy(widened, packed, 8);
    EXPECT_EQ(widened[0], std::int32_t(0xCCBBAA00u));
    EXPECT_EQ(widened[1], 0x03020100);
    std::int16_t shorts[4] = {0x1234, -2};
    convertInt16To32(shorts, 2);
    std::int32_t longs[2];
    std::memcpy(longs, shorts, 8);
    EXPECT_EQ(longs[0], 0x12340000);
    EXPECT_EQ(longs[1], std::int32_t(0xFFFE0000u));
}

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

class CountingProcessor final : public IAsioSetupProcessor {
public:
    void setBlockSizeAndRate(int size, double rate) override {
        blockSize = size;
        sampleRate = rate;
    }
    void outputsChanged(bool failed) override { changes += failed ? 100 : 1; }
    void started() override { ++starts; }
    void stopped() override { ++stops; }
    void process() override {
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
    EXPECT_EQ(processor.blockSize, 256);
    EXPECT_EQ(processor.sampleRate, 44100);

    // Channels switch in pairs; a pair beyond the device does nothing.
    EXPECT_TRUE(setup.setOutputChannelActive(3, true));
    EXPECT_FALSE(setup.isOutputChannelActive(3));
    EXPECT_TRUE(setup.setInputChannelActive(1, true));
    EXPECT_TRUE(setup.isInputChannelActive(0));
    EXPECT_TRUE(setup.isInputChannelActive(1));
    const int stops = processor.stops;
    ASSERT_TRUE(setup.start());
    EXPECT_EQ(processor.starts, 1);
    plat::setAudioInput(id, 0, std::vector<float>(512, 0.25f));
    ASSERT_TRUE(plat::stepAudioDevice(id));
    EXPECT_EQ(processor.processed, 1);
    ASSERT_NE(processor.first, nullptr);
    EXPECT_EQ(processor.first, processor.again);
    EXPECT_EQ(processor.first[7], 0.25f);
    EXPECT_EQ(plat::lastAudioOutput(id, 0)[0], 0.5f);
    EXPECT_EQ(plat::lastAudioOutput(id, 0)[1], 0.0f);
    setup.stop();
    EXPECT_EQ(processor.stops, stops + 1);
    EXPECT_EQ(setup.getInputBuffer(200), nullptr);
}

TEST(AsioSetupConversionTest, OutputsOfOtherTypesAreConvertedAndSwapped) {
    // A 24-bit MSB output sample of 0.5 becomes 3F FF FF.
    AsioChannel channel;
    AsioSetup::setChannelFormat(channel, ASIOSTInt24MSB);
    std::int32_t word = std::int32_t(0.5 * 2147483647.0);
    std::uint8_t bytes[3] = {std::uint8_t(word >> 8), std::uint8_t(word >> 16), std::uint8_t(word >> 24)};
    reverseEndian(bytes, channel.containerBits / 8, 1);
    EXPECT_EQ(bytes[0], 0x3F);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0xFF);
}

} // namespace
