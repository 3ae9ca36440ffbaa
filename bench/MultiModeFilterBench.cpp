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

void BM_MultiModeFilterSample(benchmark::State& state) {
    MultiModeFilter filter = makeFilter(state);
    std::vector<float> buffer(input());
    for (auto _ : state) {
        for (int block = 0; block < kBlocks; block++) {
            filter.setCutoff(cutoffOf(block));
            float* samples = buffer.data() + block * kFrames;
            for (int i = 0; i < kFrames; i++)
                filter.processSample(samples + i);
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kBlocks);
}
BENCHMARK(BM_MultiModeFilterSample)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

void BM_MultiModeFilterStereoSample(benchmark::State& state) {
    MultiModeFilter filter = makeFilter(state);
    std::vector<float> left(input()), right(input());
    for (auto _ : state) {
        for (int block = 0; block < kBlocks; block++) {
            filter.setCutoff(cutoffOf(block));
            for (int i = block * kFrames; i < (block + 1) * kFrames; i++)
                filter.processSampleStereo(&left[i], &right[i]);
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kBlocks);
}
BENCHMARK(BM_MultiModeFilterStereoSample)->ArgsProduct({{0, 3}, {0, 1}});

void BM_MultiModeFilterRun(benchmark::State& state) {
    MultiModeFilter filter = makeFilter(state);
    std::vector<float> buffer(input());
    for (auto _ : state) {
        for (int block = 0; block < kBlocks; block++) {
            filter.setCutoff(cutoffOf(block));
            float* samples = buffer.data() + block * kFrames;
            MultiModeFilter::SampleRun run(filter);
            for (int i = 0; i < kFrames; i++)
                samples[i] = run(samples[i]);
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kBlocks);
}
BENCHMARK(BM_MultiModeFilterRun)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

void BM_MultiModeFilterStereoRun(benchmark::State& state) {
    MultiModeFilter filter = makeFilter(state);
    std::vector<float> left(input()), right(input());
    for (auto _ : state) {
        for (int block = 0; block < kBlocks; block++) {
            filter.setCutoff(cutoffOf(block));
            MultiModeFilter::StereoSampleRun run(filter);
            for (int i = block * kFrames; i < (block + 1) * kFrames; i++)
                run(left[i], right[i]);
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kBlocks);
}
BENCHMARK(BM_MultiModeFilterStereoRun)->ArgsProduct({{0, 3}, {0, 1}});

void BM_MultiModeFilterBlock(benchmark::State& state) {
    MultiModeFilter filter = makeFilter(state);
    std::vector<float> buffer(input());
    for (auto _ : state) {
        for (int block = 0; block < kBlocks; block++) {
            filter.setCutoff(cutoffOf(block));
            filter.processBlock(buffer.data() + block * kFrames, kFrames);
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kBlocks);
}
BENCHMARK(BM_MultiModeFilterBlock)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

} // namespace
