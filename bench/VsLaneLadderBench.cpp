// The ladder's chunk kernels alone, each of its widths and instruction sets, on a group of mono
// voices reading their stored 16-bit frames (four-point interpolation, no coefficient changes):
// the engine's figures swing with the machine's load, this one's less, for changes to the kernels.
// The arguments are the chunk's frames and the kernel (0: 32 lanes with AVX-512, 1: 16 and 2: 8
// with AVX-512, 3: 16 and 4: 8 with AVX2, 5: 4 with AVX, 6: 4 with SSE2); ns_per_lane_frame is one
// lane's frame.

#include "sampler/engine/VsLaneGroup.h"
#include "sampler/engine/VsLaneSimd.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace vslanes;

namespace {

struct Kernel {
    const LaneKernels& kernels;
    int32 width;
    bool avail;
};

void ladderChunks(benchmark::State& state) {
    const Kernel kinds[] = {{kLadders32, 32, kProcessorHasAvx512},
                            {kLanes16, 16, kProcessorHasAvx512},
                            {kLanesAvx512, 8, kProcessorHasAvx512},
                            {kLaddersAvx2, 16, kProcessorHasAvx2},
                            {kLanesAvx2, 8, kProcessorHasAvx2},
                            {kLanesAvx, 4, kProcessorHasAvx},
                            {kLanesSse, 4, true}};
    const int32 frames = int32(state.range(0));
    const Kernel& kind = kinds[state.range(1)];
    if (!kind.avail) {
        state.SkipWithError("the processor lacks this kernel's instruction set");
        return;
    }
    std::vector<int16> samples(1 << 16);
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = int16(20000.0 * std::sin(double(i) * 0.0137) + 3000.0 * std::sin(double(i) * 0.31));
    auto filter = std::make_unique<LadderFilter>();
    auto reads = std::make_unique<LaneReads>();
    auto lanes = std::make_unique<SvfLane[]>(kLanes);
    alignas(64) static float steps[kLanes];
    alignas(64) static float y[kLaneChunk][kLanes];
    std::memset(filter.get(), 0, sizeof(LadderFilter));
    for (int32 s = 0; s < kLanes; s++) {
        filter->pole[s] = 0.3f + 0.01f * float(s);
        filter->inputGain[s] = 0.5f;
        filter->feedbackGain[s] = 1.5f;
        reads->window[s] = nullptr;
        reads->window16[s] = samples.data() + 1000 * s;
        reads->length[s] = 1e9f;
        reads->offset[s] = 1e-18f;
        reads->shift[s] = 0.0f;
        // No lane reaches its limit, so none refills.
        reads->limit[s] = INFINITY;
        steps[s] = 1.0f + 0.013f * float(s);
        lanes[s].refreshCount = 0;
    }
    reads->stored = kind.width;
    reads->converted = 0;
    reads->used = kind.width;
    reads->storing = true;
    reads->step = {steps, 0};
    const LadderChunk chunk = kind.kernels.ladderChunk(2, 1);
    // As the engine renders: denormals flushed.
    const uint32 csr = _mm_getcsr();
    _mm_setcsr(csr | VstSamplerVoice::kFlushDenormals);
    int32 n = 0;
    for (auto _ : state) {
        // The reads stay within the sample.
        if (n++ % 256 == 0)
            for (int32 s = 0; s < kLanes; s++)
                reads->position[s] = 0.25f * float(s);
        chunk(*filter, *reads, lanes.get(), kind.width, frames, y);
        benchmark::DoNotOptimize(y);
    }
    _mm_setcsr(csr);
    state.counters["ns_per_lane_frame"] = benchmark::Counter(double(state.iterations()) * frames * kind.width,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(ladderChunks)->ArgsProduct({{32, 64}, {0, 1, 2, 3, 4, 5, 6}});

} // namespace
