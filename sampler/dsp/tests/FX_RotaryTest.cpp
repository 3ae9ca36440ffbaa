/*
 * Checks a rotary speaker effect, mainly by running it beside a second implementation in double
 * precision and comparing the two outputs. The model splits the summed input into a low band for
 * the drum and a high band for the horn, adds a Doppler delay and distortion, sends the horn
 * through a swept allpass chain per channel, and moves both rotors every 32 samples. Effect and
 * model must be given the same blocks, because speed targets and the restart countdown are handled
 * once per call. Further tests cover the parameter mapping, how the rotors start and stop, low or
 * unusable sample rates, and long runs.
 */
#include "sampler/dsp/FX_Rotary.h"

#include "sampler/dsp/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

using namespace effecttest;

constexpr float kOffsetFloor = 1e-5f;
constexpr double kPi = 3.14159265358979323846;

using Values = std::array<float, 11>;

// Mix, -, Rate, Dirt, Lo/Hi, Width, Hi Spd, Lo Spd, Hi Acc, Lo Acc, Tone.
constexpr Values kSlow = {1.0f, 0.0f, 0.5f, 0.3f, 0.4f, 0.6f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
// Position 2 picks the speed: 2.9 x 0.9 = 2.61 truncates to 2 here, while 0.5 in kSlow gives 1 and
// 0.2 in kStop gives 0.
constexpr Values kFast = {0.8f, 0.0f, 0.9f, 0.8f, 0.2f, 1.0f, 0.7f, 0.3f, 0.9f, 0.6f, 0.9f};
constexpr Values kStop = {1.0f, 0.0f, 0.2f, 0.5f, 0.6f, 0.4f, 0.5f, 0.5f, 1.0f, 1.0f, 0.3f};

// The effect's steps in double precision; the Doppler line is read from the input's history,
// int(B) + fraction samples back.
class RotaryModel {
public:
    // Raises low rates to 24 kHz as the effect does, so the case at 22050 Hz compares like with
    // like.
    RotaryModel(double rate, const Values& values) : sr(std::max(rate, 24000.0)), v(values) {}

    // Works in place on one block. Begin only selects the samples; all rotor, filter and delay
    // state carries over from the previous call, so blocks have to arrive in order and without
    // gaps.
    void process(Stereo& io, size_t begin, size_t frames) {
        // Phase step per update for one horn turn per second: 64 / sr every 32 samples adds up to
        // 2 in a second, the horn's whole span. The parameter scales it between e^-1 and e.
        const double hs = std::exp((v[6] - 0.5) * 2.0) * 64.0 / sr;
        const double ls = std::exp((v[7] - 0.5) * 2.0) * 64.0 / sr;
        const int speed = std::min(int(2.9f * v[2]), 2);
        const double hornTarget = speed == 0 ? 0.0 : (speed == 1 ? 0.85 * hs : 7.5 * hs);
        // The drum's phase spans 4 instead of 2, so 1.42 and 6.63 are about 0.71 and 3.3 cycles
        // per second.
        const double drumTarget = speed == 0 ? 0.0 : (speed == 1 ? 1.42 * ls : 6.63 * ls);
        // Change of speed per update. With the parameter at 0.5 and 44.1 kHz this is 7.2e-6, so
        // going from slow (0.00123) to fast (0.01088) takes about 1340 updates, close to one
        // second.
        const double hornAcc = 14000.0 * std::exp((v[8] - 0.5) * 4.6) / (sr * sr);
        const double drumAcc = 7000.0 * std::exp((v[9] - 0.5) * 4.6) / (sr * sr);
        const double w = v[5], d = v[3], e = 0.5 * v[0];
        const double kx = 2.0 * kPi * (2400.0 * v[4] * v[4] + 200.0) / sr;
        const double kt = 2.0 * kPi * (2400.0 * v[10] * v[10] + 200.0) / sr;
        // For the first two calls the rotors take their target speed at once instead of
        // accelerating from rest. Only stopped rotors also get a position, half the width; turning
        // ones start at phase 0.
        if (restart > 0) {
            restart--;
            hornSpeed = hornTarget;
            drumSpeed = drumTarget;
            if (hornTarget == 0.0) hornPhase = drumPhase = 0.5 * w;
        }
        for (size_t i = begin; i < begin + frames; i++) {
            // The counter starts at 1, so the very first sample updates the rotors; after that it
            // runs across block boundaries, whatever the block size.
            if (--counter == 0) {
                counter = 32;
                // The speed never settles: on reaching the target it steps below and then back,
                // staying within about one acceleration of it.
                hornSpeed += hornSpeed < hornTarget ? hornAcc : -hornAcc;
                hornPhase += hornSpeed;
                // One subtraction is enough, because the largest step is 7.5 x e x 64 / 24000 =
                // 0.054, far less than the span of 2.
                if (hornPhase > 1.0) hornPhase -= 2.0;
                if (hornPhase < -1.0) hornPhase += 2.0;
                double hornRight = hornPhase + w;
                if (hornRight > 1.0) hornRight -= 2.0;
                // The cosine plus 2 runs from 1 to 3, so the delay sweeps between 13.2 and 39.7
                // samples at 44.1 kHz.
                const double b = (std::cos((hornPhase + 0.5 * w) * kPi) + 2.0) * 0.0003 * sr;
                back = size_t(b);
                fraction = b - double(back);
                drumSpeed += drumSpeed < drumTarget ? drumAcc : -drumAcc;
                drumPhase += drumSpeed;
                if (drumPhase > 2.0) drumPhase -= 4.0;
                if (drumPhase < -2.0) drumPhase += 4.0;
                double drumRight = drumPhase + w;
                if (drumRight > 2.0) drumRight -= 4.0;
                // The drum's level runs from 0.7 at phase 0 up to 2.0, where it stays flat once
                // the phase is more than 1.3 from 0.
                drum[0] = std::min(std::fabs(drumPhase) + 0.7, 2.0);
                drum[1] = std::min(std::fabs(drumRight) + 0.7, 2.0);
                const double phases[2] = {hornPhase, hornRight};
                for (int c = 0; c < 2; c++) {
                    // At 44.1 kHz the target moves between -0.850 and 48600 / 44100 - 1 = 0.102.
                    // At 24 kHz the top would be 1.025, where an allpass stage is unstable, so it
                    // is held at 0.99.
                    const double target = std::min(phases[c] * phases[c] * 42000.0 / sr + 6600.0 / sr - 1.0, 0.99);
                    // Spreads the change over the 32 samples until the next update, which avoids a
                    // step in the sound.
                    slope[c] = (target - coefficient[c]) / 32.0;
                }
            }
            const double l = io.left[i], r = io.right[i];
            // Splits the mono sum: h is the high band and c2 the low band with its sign inverted,
            // since a constant input drives h to 0 and c2 to -(l + r). The order matters, as c2 is
            // built from the c1 just updated.
            const double h = l + r + c1 + c2;
            c1 -= h * kx;
            c2 += c1 * kx;
            // Hard clipping for the dirt. The limit is reached at |c1| = 0.1 whatever d is; d only
            // sets the height.
            const double q = std::clamp(10.0 * d * c1, -d, d);
            history.push_back(l + r);
            const size_t now = history.size() - 1;
            // Reads before the first sample count as 0, like a delay line that starts empty.
            // Keeping the whole history means the model has no ring buffer that could wrap
            // wrongly.
            const double a0 = now >= back ? history[now - back] : 0.0;
            const double a1 = now >= back + 1 ? history[now - back - 1] : 0.0;
            // Linear interpolation between the two neighbouring samples. The clipped signal is
            // scaled by d a second time, so it adds at most d^2, 0.09 for kSlow and 0.64 for
            // kFast.
            double y = a0 + fraction * (a1 - a0) - q * d;
            const double t = y + t1 + t2;
            t1 -= t * kt;
            t2 += t1 * kt;
            const double u = h + t1;
            double x[2] = {u, u};
            for (int c = 0; c < 2; c++) {
                for (double& s : state[c]) {
                    // First-order allpass with one stored value, (c + z^-1) / (1 + c z^-1). Five
                    // of them run in series, each feeding its output to the next.
                    const double out = coefficient[c] * x[c] + s;
                    s = x[c] - coefficient[c] * out;
                    x[c] = out;
                }
                // Moves only after all five stages have used the same coefficient for this sample.
                coefficient[c] += slope[c];
            }
            // Mix 0 gives dry 1 and wet 0 exactly. Mix 1 makes e = 0.5 and leaves dry at 0.5, so
            // the input is never removed completely. More dirt lowers the wet level, from 0.7 e to
            // 0.4 e.
            const double dry = 1.0 - 2.0 * e * e, wet = (0.7 - 0.3 * d) * e;
            // c2 is already inverted, so the horn is subtracted to give both bands the same sign.
            io.left[i] = float(l * dry + (drum[0] * c2 - x[0]) * wet);
            io.right[i] = float(r * dry + (drum[1] * c2 - x[1]) * wet);
        }
    }

private:
    double sr;
    Values v;
    int restart = 2, counter = 1;
    double hornSpeed = 0, hornPhase = 0, drumSpeed = 0, drumPhase = 0;
    double c1 = 0, c2 = 0, t1 = 0, t2 = 0, fraction = 0;
    size_t back = 0;
    std::vector<double> history;
    double coefficient[2] = {}, slope[2] = {}, drum[2] = {}, state[2][5] = {};
};

class FX_RotaryTest : public ::testing::Test {
protected:
    void SetUp() override { fx.setSampleRate(kRate); }
    // The rate comes last because setting it clears the state; the audio then starts from rest
    // with all the values in place.
    void apply(const Values& values, float rate = kRate) {
        for (size_t i = 0; i < values.size(); i++)
            fx.setParameter(int32(i), values[i]);
        fx.setSampleRate(rate);
    }
    // Blocks of blockSize frames through the effect and, when given, the model.
    void run(Stereo& audio, size_t blockSize, RotaryModel* model = nullptr, Stereo* expected = nullptr) {
        for (size_t start = 0; start < audio.size(); start += blockSize) {
            const size_t frames = std::min(blockSize, audio.size() - start);
            float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
            fx.process(channels, int32(frames), 0.0);
            // When a model is given, expected must be given too and must start as a copy of the
            // same input, since the model overwrites it.
            if (model) model->process(*expected, start, frames);
        }
    }
    FX_Rotary fx;
};

TEST_F(FX_RotaryTest, ParameterTable) {
    FX_Rotary fresh;
    struct Row {
        int32 index;
        const char* name;
        int32 kind;
        float value;
        const char* display;
    };
    const Row rows[] = {
        {0, "Mix", FX::kKindMix, 0.5f, "50 %"},       {1, "", FX::kKindNone, 0.0f, "0 %"},
        {2, "Rate", FX::kKindRate, 0.5f, "Slow"},     {3, "Dirt", FX::kKindDepth, 0.5f, "50 %"},
        {4, "Lo/Hi", FX::kKindNone, 0.0f, "200 Hz"},  {5, "Width", FX::kKindNone, 0.0f, "0 deg"},
        {6, "Hi Spd", FX::kKindNone, 0.0f, "-100 %"}, {7, "Lo Spd", FX::kKindNone, 0.0f, "-100 %"},
        {8, "Hi Acc", FX::kKindNone, 0.0f, "-100 %"}, {9, "Lo Acc", FX::kKindNone, 0.0f, "-100 %"},
        {10, "Tone", FX::kKindNone, 0.0f, "200 Hz"},  {11, "", FX::kKindNone, 0.0f, "0 %"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nameOf(fresh, row.index), row.name) << row.index;
        EXPECT_EQ(fresh.getParameterKind(row.index), row.kind) << row.index;
        EXPECT_EQ(fresh.getParameter(row.index), row.value) << row.index;
        EXPECT_EQ(displayOf(fresh, row.index), row.display) << row.index;
    }
    const struct {
        int32 index;
        float value;
        const char* display;
    } texts[] = {
        {2, 0.0f, "Stop"},    {2, 0.34f, "Stop"},   {2, 0.7f, "Fast"},    {2, 1.0f, "Fast"},
        {4, 1.0f, "2600 Hz"}, {10, 0.5f, "800 Hz"}, {5, 1.0f, "180 deg"}, {6, 0.5f, "+0 %"},
        {7, 1.0f, "+100 %"},  {8, 0.75f, "+50 %"},  {9, 0.25f, "-50 %"},
    };
    // The Rate texts lie close to the switching points: 2.9 x 0.34 = 0.986 is still Stop, 2.9 x
    // 0.7 = 2.03 is already Fast.
    for (const auto& t : texts) {
        fresh.setParameter(t.index, t.value);
        EXPECT_EQ(displayOf(fresh, t.index), t.display) << t.index << " " << t.value;
    }
}

TEST_F(FX_RotaryTest, RateSelectsTheRotorTargets) {
    fx.setParameter(6, 0.5f);
    fx.setParameter(7, 0.5f);
    const float step = 64.0f / kRate;
    const struct {
        float rate;
        float horn;
        float drum;
    } rows[] = {{0.0f, 0.0f, 0.0f}, {0.34f, 0.0f, 0.0f}, {0.5f, 0.85f, 1.42f}, {0.7f, 7.5f, 6.63f}};
    for (const auto& row : rows) {
        fx.setParameter(2, row.rate);
        EXPECT_NEAR(fx.getHornTarget(), row.horn * step, 1e-7f) << row.rate;
        EXPECT_NEAR(fx.getDrumTarget(), row.drum * step, 1e-7f) << row.rate;
    }
    // The speed factors scale by e^((v - 0.5) x 2).
    fx.setParameter(6, 1.0f);
    fx.setParameter(7, 0.0f);
    EXPECT_NEAR(fx.getHornTarget(), 7.5f * step * std::exp(1.0f), 1e-6f);
    EXPECT_NEAR(fx.getDrumTarget(), 6.63f * step * std::exp(-1.0f), 1e-7f);
    fx.setParameter(8, 0.5f);
    fx.setParameter(9, 1.0f);
    EXPECT_NEAR(fx.getHornAcceleration(), 14000.0 / (double(kRate) * kRate), 1e-11);
    EXPECT_NEAR(fx.getDrumAcceleration(), 7000.0 * std::exp(2.3) / (double(kRate) * kRate), 1e-11);
}

TEST_F(FX_RotaryTest, RotorsStartAtSpeedThenAccelerate) {
    apply(kSlow);
    EXPECT_EQ(fx.getRestartCountdown(), 2);
    Stereo audio(320);
    // Two blocks of 160 use up the countdown. They also make a whole number of 32-sample updates,
    // so the next run starts on an update.
    run(audio, 160);
    EXPECT_EQ(fx.getRestartCountdown(), 0);
    // The second block set the speeds again; its five updates step them once each way and back.
    const float slow = fx.getHornTarget();
    EXPECT_NEAR(fx.getHornSpeed(), slow, 2.0f * fx.getHornAcceleration());
    fx.setParameter(2, 0.9f);
    const float start = fx.getHornSpeed();
    Stereo more(320);
    // Far too short to reach the fast speed, so each update must add exactly one acceleration.
    run(more, 320);
    // Ten updates, one acceleration each, towards the faster target.
    EXPECT_NEAR(fx.getHornSpeed(), start + 10.0f * fx.getHornAcceleration(), 1e-8f);
    // Writing position 1 restarts at the new speed.
    fx.setParameter(1, 0.0f);
    run(more, 320);
    EXPECT_NEAR(fx.getHornSpeed(), fx.getHornTarget(), 2.0f * fx.getHornAcceleration());
}

TEST_F(FX_RotaryTest, StoppedRotorsRestAtHalfTheWidth) {
    apply(kStop);
    Stereo audio(64);
    run(audio, 64);
    EXPECT_EQ(fx.getHornTarget(), 0.0f);
    // Two updates from rest: the speed swings to -acceleration and back.
    EXPECT_NEAR(fx.getHornPhase(), 0.5f * kStop[5], 2.0f * fx.getHornAcceleration());
    EXPECT_NEAR(fx.getDrumPhase(), 0.5f * kStop[5], 2.0f * fx.getDrumAcceleration());
}

TEST_F(FX_RotaryTest, OutputFollowsTheAlgorithm) {
    const struct {
        const Values* values;
        float rate;
        size_t block;
    } cases[] = {{&kSlow, kRate, 100},
                 {&kFast, kRate, 37},
                 {&kStop, kRate, 256},
                 {&kFast, 22050.0f, 64},
                 {&kSlow, 96000.0f, 500}};
    // Blocks of 37 and 100 put updates in the middle of a block, and 22050 Hz covers the raised
    // rate.
    for (const auto& c : cases) {
        apply(*c.values, c.rate);
        RotaryModel model(c.rate, *c.values);
        Stereo audio = noise(20000, 3);
        audio.left[0] = 1.0f;
        Stereo expected = audio;
        run(audio, c.block, &model, &expected);
        EXPECT_LT(maxDifference(audio, expected), 2e-4f) << c.rate << " " << c.block;
    }
}

TEST_F(FX_RotaryTest, LowRatesRunAs24kHz) {
    // At 44.1 kHz the longest delay of 39.7 samples reads 39 and 40 samples back, which fits in
    // the 46 entries. At 24 kHz the longest is 21.6, within 26.
    EXPECT_EQ(fx.getDopplerLength(), 44 + 2);
    for (float rate : {22050.0f, 8000.0f, 0.0f, -1.0f}) {
        fx.setSampleRate(rate);
        EXPECT_EQ(fx.getSampleRate(), 24000.0f) << rate;
        EXPECT_FLOAT_EQ(fx.getInvSampleRate(), 4.1666666e-5f) << rate;
        EXPECT_EQ(fx.getDopplerLength(), 24 + 2) << rate;
        EXPECT_TRUE(fx.isReady()) << rate;
    }
    fx.setParameter(2, 0.9f);
    // Hi Spd is still at its default of 0.0, hence the factor e^-1.
    EXPECT_NEAR(fx.getHornTarget(), 7.5f * std::exp(-1.0f) * 64.0f / 24000.0f, 1e-7f);
}

TEST_F(FX_RotaryTest, MixZeroPassesAndSilenceStaysAtTheFloor) {
    Values dry = kFast;
    dry[0] = 0.0f;
    apply(dry);
    Stereo audio = noise(5000, 7);
    const Stereo input = audio;
    run(audio, 256);
    EXPECT_EQ(audio.left, input.left);
    EXPECT_EQ(audio.right, input.right);

    for (const Values* values : {&kSlow, &kFast}) {
        apply(*values);
        // Braces are needed: with parentheses this would declare a function taking a size_t named
        // kRate.
        Stereo silence{size_t(kRate)};
        run(silence, 256);
        EXPECT_TRUE(isSilent(flushed(silence, kOffsetFloor)));
        EXPECT_EQ(countSubnormals(silence), 0u);
    }
}

// A stopped rotor's speed swings between 0 and minus one acceleration, so its phase creeps
// backwards; and at 24 kHz the sweep's allpass coefficient would pass 1 near the phase's ends.
// Both must stay bounded for as long as the effect runs.
TEST_F(FX_RotaryTest, LongRunsStayBounded) {
    for (float rate : {kRate, 22050.0f}) {
        for (const Values* values : {&kStop, &kSlow}) {
            Values fastest = *values;
            fastest[8] = 1.0f;
            fastest[9] = 1.0f;
            apply(fastest, rate);
            // A minute is needed for the slow creep. With the acceleration at its maximum and 44.1
            // kHz, a stopped horn drifts by about 3.6e-5 per update on average, so from 0.2 it
            // reaches the wrap at -1 only after some 24 s.
            Stereo audio = noise(size_t(rate) * 60, 11);
            for (size_t start = 0; start < audio.size(); start += 512) {
                float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
                fx.process(channels, int32(std::min<size_t>(512, audio.size() - start)), 0.0);
                ASSERT_LE(std::fabs(fx.getHornPhase()), 1.0f);
                ASSERT_LE(std::fabs(fx.getDrumPhase()), 2.0f);
            }
            EXPECT_TRUE(allFinite(audio)) << rate;
            EXPECT_LT(peakOf(audio), 4.0f) << rate;
        }
    }
}

TEST_F(FX_RotaryTest, ParameterChangesWhileRunningStayBounded) {
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Stereo audio = noise(size_t(kRate) * 5, 17);
    for (size_t start = 0; start < audio.size(); start += 128) {
        // The loop also writes position 1, which restarts the rotors in the middle of the run.
        for (int32 i = 0; i < FX::kParameterCount; i++)
            if (unit(rng) < 0.1f) fx.setParameter(i, unit(rng));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        fx.process(channels, int32(std::min<size_t>(128, audio.size() - start)), 0.0);
    }
    EXPECT_TRUE(allFinite(audio));
    EXPECT_LT(peakOf(audio), 4.0f);
}

TEST_F(FX_RotaryTest, NewRateClearsTheState) {
    apply(kFast);
    Stereo audio = noise(10000, 19);
    run(audio, 256);
    // The rate is the same as before, so this shows that the state is cleared even when the value
    // does not change.
    fx.setSampleRate(kRate);
    EXPECT_EQ(fx.getParameter(2), kFast[2]);
    EXPECT_EQ(fx.getRestartCountdown(), 2);
    Stereo silence(4000);
    run(silence, 256);
    EXPECT_TRUE(isSilent(flushed(silence, kOffsetFloor)));
}

TEST_F(FX_RotaryTest, LeavesTheAudioAloneWithoutItsLine) {
    FX_Rotary fresh;
    // Before a rate is set there is no delay line, and processing has to leave the buffers as they
    // are.
    EXPECT_FALSE(fresh.isReady());
    for (bool rated : {false, true, true}) {
        if (rated) fresh.setSampleRate(fresh.isReady() ? std::nanf("") : 1e9f);
        EXPECT_FALSE(fresh.isReady());
        Stereo audio = noise(1000, 23);
        const Stereo input = audio;
        render(fresh, audio);
        EXPECT_EQ(audio.left, input.left);
        EXPECT_EQ(audio.right, input.right);
    }
}

} // namespace
