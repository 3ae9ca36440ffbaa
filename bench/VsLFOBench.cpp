// Per-block cost of the voice modulation sources the render routines run for every sounding voice:
// an LFO block in its plain and its fading path, a noise block, and the per-sample pitch-to-rate
// look-up of a voice whose pitch is modulated.

#include "sampler/dsp/LfoTables.h"
#include "sampler/engine/VsLFO.h"
#include "sampler/engine/VsNoise.h"
#include "sampler/engine/VsRateTables.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32 kFrames = 128;

void lfoBlock(benchmark::State& state) {
    buildLfoTables();
    VsLFO lfo;
    lfo.setWaveform(kLfoSineComplex);
    lfo.setRate(5.5, 0.0, 44100.0);
    const bool fading = state.range(0) != 0;
    float out[kFrames];
    for (auto _ : state) {
        // A fade of a few blocks, started again whenever it ends.
        if (fading && lfo.getFadeCount() == 0) {
            lfo.setFade(0.501 + 0.02);
            lfo.trigger();
        }
        lfo.process(out, kFrames);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(lfoBlock)->Arg(0)->Arg(1);

void noiseBlock(benchmark::State& state) {
    VsNoise noise;
    float out[kFrames];
    for (auto _ : state) {
        noise.process(out, kFrames);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(noiseBlock);

void pitchToRateSamples(benchmark::State& state) {
    std::vector<float> up(kRateTableSize), down(kRateTableSize);
    fillRateTables(up.data(), down.data());
    std::vector<float> pitches(kFrames);
    for (int32 i = 0; i < kFrames; i++)
        pitches[size_t(i)] = float(i - kFrames / 2) / 40.0f;
    for (auto _ : state) {
        float sum = 0.0f;
        for (float p : pitches)
            sum += pitchToRate(up.data(), down.data(), p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(pitchToRateSamples);

} // namespace
