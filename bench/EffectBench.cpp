// Cost per stereo frame of every built-in effect at its default parameters, at 64 and 256 frames a
// block; each block takes fresh input from a long stretch of noise, so no effect runs on its own
// output or on silence.

#include "sampler/dsp/BuiltInEffects.h"
#include "sampler/dsp/FX.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kNoiseFrames = 1 << 16;

// A fixed seed gives the same values on each run of a build, so timings compare like with like.
std::vector<float> noiseOf(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    std::vector<float> v(kNoiseFrames);
    for (float& x : v)
        x = d(rng);
    return v;
}

// Both channels are built on the first call and then shared by all benchmarks; channel must be 0
// or 1.
const std::vector<float>& noise(int channel) {
    static const std::vector<float> values[2] = {noiseOf(11), noiseOf(12)};
    return values[channel];
}

void runEffect(benchmark::State& state, int32 index) {
    const int frames = int(state.range(0));
    std::unique_ptr<FX> effect(createBuiltInEffect(index, nullptr, nullptr));
    if (!effect) {
        state.SkipWithError("no effect");
        return;
    }
    effect->setSampleRate(44100.0f);
    effect->setTempo(120.0f, 120.0f / 60.0f / 44100.0f);
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    // Fetched ahead of the loop so that generating the noise is not timed.
    const std::vector<float>& inLeft = noise(0);
    const std::vector<float>& inRight = noise(1);
    int at = 0;
    double beats = 0.0;
    for (auto _ : state) {
        // The effect overwrites its buffers, so they are refilled each time; the copy counts
        // towards the measured time.
        std::memcpy(left.data(), inLeft.data() + at, size_t(frames) * sizeof(float));
        std::memcpy(right.data(), inRight.data() + at, size_t(frames) * sizeof(float));
        // Keeps at + frames inside the noise: with 64 frames the modulus is 65472, so at goes back
        // to 0 after 1023 blocks.
        at = (at + frames) % (kNoiseFrames - frames);
        float* channels[2] = {left.data(), right.data()};
        effect->process(channels, frames, beats);
        // 120 beats a minute is 2 a second, matching the tempo set above.
        beats += frames * (2.0 / 44100.0);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
}

// One benchmark per built-in effect, named after it.
const bool registered = [] {
    for (int32 index = 0; index <= kBuiltInEffectLastIndex; index++) {
        char name[40] = {};
        int32 category = 0;
        createBuiltInEffect(index, name, &category);
        // An index that leaves the zeroed name untouched gets no benchmark.
        if (!name[0]) continue;
        std::string title;
        for (const char* c = name; *c; c++)
            title += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        title = "BM_Effect/" + title;
        // index is captured by value because the benchmark runs after this loop has ended.
        benchmark::RegisterBenchmark(title.c_str(), [index](benchmark::State& state) { runEffect(state, index); })
            ->Arg(64)
            ->Arg(256);
    }
    // The value only gives the constant an initializer, whose side effect is the registration
    // during static initialization.
    return true;
}();

} // namespace
