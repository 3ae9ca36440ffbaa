// Cost of the hall reverb's block processing per stereo frame, for the block sizes hosts use
// (first argument) at a short and a long reverb time (second, in percent of "Time").

#include "sampler/dsp/FX_HallRev.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kTotalFrames = 8192;

const std::vector<float>& input() {
    static const std::vector<float> values = [] {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
        std::vector<float> v(kTotalFrames);
        for (float& value : v)
            value = dist(rng);
        return v;
    }();
    return values;
}

void BM_HallReverbBlock(benchmark::State& state) {
    const int blockSize = int(state.range(0));
    FX_HallRev reverb;
    reverb.setSampleRate(44100.0f);
    reverb.setParameter(0, 0.4f);
    reverb.setParameter(2, float(state.range(1)) / 100.0f);
    std::vector<float> left(input()), right(input());
    for (auto _ : state) {
        for (int start = 0; start < kTotalFrames; start += blockSize) {
            float* channels[2] = {left.data() + start, right.data() + start};
            reverb.process(channels, blockSize, 0.0);
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTotalFrames);
}
BENCHMARK(BM_HallReverbBlock)->ArgsProduct({{64, 256, 1024}, {20, 90}});

} // namespace
