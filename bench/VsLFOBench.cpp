// Per-block cost of the voice modulation sources the render routines run for every sounding voice:
// an LFO block in its plain and its fading path, a lane group's LFOs side by side, a noise block,
// and the per-sample pitch-to-rate look-up of a voice whose pitch is modulated.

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

// A group's LFOs run side by side as the lanes run them: sixteen voices' two oscillators, at
// block frames (first argument) and vector width (second), the second of each voice's pair asking
// for the refreshes' frames alone where the third argument is 1. Per block and oscillator.
void lfoGroupBlock(benchmark::State& state) {
    buildLfoTables();
    constexpr int32 kOscillators = 32;
    const auto frames = int32(state.range(0));
    const auto width = int32(state.range(1));
    const bool kept = state.range(2) != 0;
    std::vector<VsLFO> lfos(kOscillators);
    std::vector<float> runs(size_t(kOscillators * frames));
    std::vector<VsLFO*> group;
    std::vector<float*> outs;
    for (int32 i = 0; i < kOscillators; i++) {
        lfos[size_t(i)].setWaveform(i % kLfoTableCount);
        lfos[size_t(i)].setRate(0.3 * 30.0 + 0.01 * i, 0.0, 44100.0);
    }
    int32 counter = 0;
    for (auto _ : state) {
        group.clear();
        outs.clear();
        for (int32 i = 0; i < kOscillators; i++) {
            VsLFO& lfo = lfos[size_t(i)];
            float* out = runs.data() + i * frames;
            lfo.keepFrames(kept && i % 2 == 1 ? counter : -1, 33);
            if (lfo.plainRun(out, frames, width)) continue;
            group.push_back(&lfo);
            outs.push_back(out);
        }
        VsLFO::processMany(group.data(), outs.data(), int32(group.size()), frames, width);
        counter = (counter + frames) % 33;
        benchmark::DoNotOptimize(runs.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kOscillators);
}
BENCHMARK(lfoGroupBlock)->ArgsProduct({{32, 64, 256}, {8, 16}, {0, 1}});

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
