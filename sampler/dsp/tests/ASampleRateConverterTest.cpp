#include "sampler/dsp/ASampleRateConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

ASampleRateConverter converter(double inputRate, double outputRate) {
    ASampleRateConverter result;
    result.setInputRate(inputRate);
    result.setOutputRate(outputRate);
    result.updateRatio();
    return result;
}

std::vector<float> sine(int count, double radiansPerSample) {
    std::vector<float> x(count);
    for (int n = 0; n < count; n++)
        x[n] = static_cast<float>(std::sin(radiansPerSample * n));
    return x;
}

// Converts input in blocks whose sizes cycle through sizes, each output buffer exactly as large as
// the converter says it needs, with a guard behind it that must stay untouched.
std::vector<float> convert(ASampleRateConverter& src, const std::vector<float>& input, std::vector<int> sizes) {
    std::vector<float> out;
    size_t done = 0;
    for (size_t block = 0; done < input.size(); block++) {
        const int n = static_cast<int>(std::min<size_t>(sizes[block % sizes.size()], input.size() - done));
        const int room = src.maxOutputCount(n);
        std::vector<float> buffer(room + 1, 1234.0f);
        const int written = src.process(input.data() + done, buffer.data(), n);
        EXPECT_LE(written, room);
        EXPECT_EQ(buffer[room], 1234.0f);
        out.insert(out.end(), buffer.begin(), buffer.begin() + written);
        done += n;
    }
    return out;
}

} // namespace

TEST(ASampleRateConverterTest, StepFromRates) {
    struct Case {
        double inputRate, outputRate, step;
    } cases[] = {
        {22050, 44100, 0.5}, {44100, 44100, 1.0},  {96000, 48000, 2.0},        {44100, 8000, 0.0},
        {8000, 44100, 0.0},  {11025, 44100, 0.25}, {176400, 44100, 4.0},       {0, 44100, 0.0},
        {44100, 0, 0.0},     {-44100, 44100, 0.0}, {std::nan(""), 44100, 0.0},
    };
    for (const Case& c : cases) {
        ASampleRateConverter src = converter(c.inputRate, c.outputRate);
        EXPECT_EQ(src.getStep(), c.step) << c.inputRate << " " << c.outputRate;
        if (c.step == 0.0) {
            float in[64] = {}, out[300];
            EXPECT_EQ(src.process(in, out, 64), 0);
            EXPECT_EQ(src.maxOutputCount(64), 0);
        }
    }
}

TEST(ASampleRateConverterTest, SineMatchesTheAnalyticSine) {
    // 441 Hz at 44.1 kHz: linear interpolation errs by at most w^2/8 = 4.9e-4 with w the radians
    // per input sample; the tolerance leaves room for float rounding.
    const double w = 2.0 * kPi * 441.0 / 44100.0;
    const double tolerance = 6e-4;
    const std::vector<float> input = sine(4410, w);
    for (double ratio : {0.5, 1.0, 1.5, 2.0}) {
        ASampleRateConverter src = converter(44100.0, 44100.0 / ratio);
        ASSERT_EQ(src.getStep(), ratio);
        const std::vector<float> out = convert(src, input, {64, 1, 37, 128, 5, 300});
        // Every position k * ratio before the last input sample has been read.
        const int expectedCount = static_cast<int>(std::ceil((input.size() - 1) / ratio));
        EXPECT_EQ(int(out.size()), expectedCount) << ratio;
        double worst = 0.0;
        for (int k = 0; k < int(out.size()); k++)
            worst = std::max(worst, std::fabs(out[k] - std::sin(w * k * ratio)));
        EXPECT_LT(worst, tolerance) << ratio;
        if (ratio == 1.0) {
            ASSERT_EQ(out.size(), input.size() - 1);
            EXPECT_TRUE(std::equal(out.begin(), out.end(), input.begin()));
        }
    }
}

TEST(ASampleRateConverterTest, BlocksJoinAsOneStream) {
    const std::vector<float> input = sine(3000, 0.05);
    for (double ratio : {0.25, 0.3, 0.5, 1.0, 1.25, 1.5, 1.999, 2.0, 3.7, 4.0}) {
        ASampleRateConverter whole = converter(48000.0 * ratio, 48000.0);
        const std::vector<float> reference = convert(whole, input, {3000});
        for (const std::vector<int>& sizes : std::vector<std::vector<int>>{{1}, {2, 3}, {64}, {7, 128, 1, 33}}) {
            ASampleRateConverter src = converter(48000.0 * ratio, 48000.0);
            const std::vector<float> out = convert(src, input, sizes);
            ASSERT_EQ(out.size(), reference.size()) << ratio << " " << sizes[0];
            for (size_t k = 0; k < out.size(); k++)
                ASSERT_NEAR(out[k], reference[k], 1e-6) << ratio << " " << sizes[0] << " " << k;
        }
    }
}

// Every output is the linear interpolation at k x step in double precision, within 1e-6, over
// long streams in blocks of the sizes voices use.
TEST(ASampleRateConverterTest, OutputsMatchInterpolationAtExactPositions) {
    const std::vector<float> input = sine(60000, 0.031);
    for (double ratio : {0.25, 0.7, 1.0, 1.26, 1.9999, 3.3, 4.0})
        for (int size : {32, 128, 512}) {
            ASampleRateConverter src = converter(44100.0 * ratio, 44100.0);
            const std::vector<float> out = convert(src, input, {size});
            ASSERT_EQ(out.size(), size_t(std::ceil((input.size() - 1) / src.getStep()))) << ratio;
            double worst = 0.0;
            for (size_t k = 0; k < out.size(); k++) {
                const double position = double(k) * src.getStep();
                const size_t index = size_t(position);
                const double fraction = position - double(index);
                const double want = (1.0 - fraction) * input[index] + fraction * input[index + 1];
                worst = std::max(worst, std::fabs(out[k] - want));
            }
            EXPECT_LT(worst, 1e-6) << ratio << " " << size;
        }
}

TEST(ASampleRateConverterTest, StreamingState) {
    ASampleRateConverter src = converter(22050.0, 44100.0);
    std::vector<float> ramp(64);
    for (int n = 0; n < 64; n++)
        ramp[n] = float(n);
    std::vector<float> out(src.maxOutputCount(64));

    // The first block starts at its own first sample; later ones start between blocks.
    EXPECT_EQ(src.process(ramp.data(), out.data(), 64), 126);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[125], 62.5f);
    EXPECT_EQ(src.getPhase(), -1.0);
    EXPECT_EQ(src.getLastSample(), 63.0f);
    EXPECT_TRUE(src.isLastValid());

    std::vector<float> next(64);
    for (int n = 0; n < 64; n++)
        next[n] = float(64 + n);
    EXPECT_EQ(src.process(next.data(), out.data(), 64), 128);
    EXPECT_EQ(out[0], 63.0f);
    EXPECT_EQ(out[1], 63.5f);
    EXPECT_EQ(out[2], 64.0f);
    EXPECT_EQ(out[127], 126.5f);

    // Nothing to read changes nothing.
    EXPECT_EQ(src.process(nullptr, out.data(), 64), 0);
    EXPECT_EQ(src.process(next.data(), nullptr, 64), 0);
    EXPECT_EQ(src.process(next.data(), out.data(), 0), 0);
    EXPECT_EQ(src.getPhase(), -1.0);

    // One sample at a time: each block only supplies the right side of the pair before it.
    float one = 128.0f;
    EXPECT_EQ(src.process(&one, out.data(), 1), 2);
    EXPECT_EQ(out[0], 127.0f);
    EXPECT_EQ(out[1], 127.5f);

    // A new ratio starts a new stream.
    src.setOutputRate(11025.0);
    src.updateRatio();
    EXPECT_EQ(src.getStep(), 2.0);
    EXPECT_EQ(src.getPhase(), 0.0);
    EXPECT_EQ(src.getLastSample(), 0.0f);
    EXPECT_FALSE(src.isLastValid());
}
