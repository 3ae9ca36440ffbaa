// Per-sample cost of the voices' multimode filter, for each type (first argument) and variant
// (second), through the per-sample call, through the sample run the render routines filter with
// (the same arithmetic with the state held by the caller's loop) and through the block call; the
// cutoff moves at every 128-sample block, as modulation makes it.

#include "sampler/dsp/MultiModeFilter.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kFrames = 128;
constexpr int kBlocks = 64;

const std::vector<float>& input() {
    static const std::vector<float> values = [] {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
        std::vector<float> v(kFrames * kBlocks);
        for (float& value : v)
            value = dist(rng);
        return v;
    }();
    return values;
}

MultiModeFilter makeFilter(const benchmark::State& state) {
    MultiModeFilter filter;
    filter.setType(int32(state.range(0)));
    filter.setVariant(int32(state.range(1)));
    filter.setResonance(0.7f);
    filter.setCutoff(800.0f);
    filter.snapCutoff();
    return filter;
}

float cutoffOf(int block) {
    return 300.0f + 60.0f * float(block);
}

// Every 128-sample block of the input through filterBlock (filter, left, right), after the block's
// cutoff; right is null for a mono form. Inlined into the loop, as a render routine's filtering.
template <bool Stereo, class FilterBlock> void timeForm(benchmark::State& state, FilterBlock filterBlock) {
    MultiModeFilter filter = makeFilter(state);
    std::vector<float> left(input()), right(Stereo ? input() : std::vector<float>());
    for (auto _ : state) {
        for (int block = 0; block < kBlocks; block++) {
            filter.setCutoff(cutoffOf(block));
            filterBlock(filter, left.data() + block * kFrames, Stereo ? right.data() + block * kFrames : nullptr);
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kBlocks);
}

void BM_MultiModeFilterSample(benchmark::State& state) {
    timeForm<false>(state, [](MultiModeFilter& filter, float* samples, float*) {
        for (int i = 0; i < kFrames; i++)
            filter.processSample(samples + i);
    });
}
BENCHMARK(BM_MultiModeFilterSample)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

void BM_MultiModeFilterStereoSample(benchmark::State& state) {
    timeForm<true>(state, [](MultiModeFilter& filter, float* left, float* right) {
        for (int i = 0; i < kFrames; i++)
            filter.processSampleStereo(left + i, right + i);
    });
}
BENCHMARK(BM_MultiModeFilterStereoSample)->ArgsProduct({{0, 3}, {0, 1}});

void BM_MultiModeFilterRun(benchmark::State& state) {
    timeForm<false>(state, [](MultiModeFilter& filter, float* samples, float*) {
        MultiModeFilter::SampleRun run(filter);
        for (int i = 0; i < kFrames; i++)
            samples[i] = run(samples[i]);
    });
}
BENCHMARK(BM_MultiModeFilterRun)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

void BM_MultiModeFilterStereoRun(benchmark::State& state) {
    timeForm<true>(state, [](MultiModeFilter& filter, float* left, float* right) {
        MultiModeFilter::StereoSampleRun run(filter);
        for (int i = 0; i < kFrames; i++)
            run(left[i], right[i]);
    });
}
BENCHMARK(BM_MultiModeFilterStereoRun)->ArgsProduct({{0, 3}, {0, 1}});

void BM_MultiModeFilterBlock(benchmark::State& state) {
    timeForm<false>(state, [](MultiModeFilter& filter, float* samples, float*) {
        filter.processBlock(samples, kFrames);
    });
}
BENCHMARK(BM_MultiModeFilterBlock)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

} // namespace
