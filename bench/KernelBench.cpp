// The voices' sound kernels, each beside a plain loop doing the same arithmetic in the same run:
// the kernel's and the loop's thread CPU time per sample are reported as counters, with their
// ratio, so a reader sees how far each kernel is from its limit. The argument is the block size.

#include "sampler/dsp/ADSR.h"
#include "sampler/dsp/ASampleRateConverter.h"
#include "sampler/dsp/IntFloatConverter.h"
#include "sampler/dsp/IntFloatConverterGeneric.h"
#include "sampler/dsp/MPEProcessor.h"
#include "sampler/dsp/MultiModeFilter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr int kTotal = 8192;

std::vector<float> noise(int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    std::vector<float> v(size_t(count) + 16);
    for (float& value : v)
        value = dist(rng);
    return v;
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Runs the kernel's pass and the hand loop's pass in turn every iteration, each repeated so that it
// lasts about 200 us and the clock reads (system calls) stay out of the figures. The figures are
// each side's fastest iteration: on a shared machine, other work only ever adds time, so the
// minimum is the figure that repeats from run to run.
template <class Kernel, class Limit>
void runPair(benchmark::State& state, int64_t samplesPerPass, Kernel&& kernel, Limit&& limit) {
    const double t0 = threadSeconds();
    kernel();
    limit();
    const double trial = threadSeconds() - t0;
    const int repeats = trial > 0.0 ? std::clamp(int(2 * 200e-6 / trial), 1, 10000) : 1;
    double kernelTime = 1e300, limitTime = 1e300;
    for (auto _ : state) {
        const double t1 = threadSeconds();
        for (int r = 0; r < repeats; r++) {
            kernel();
            benchmark::ClobberMemory();
        }
        const double t2 = threadSeconds();
        for (int r = 0; r < repeats; r++) {
            limit();
            benchmark::ClobberMemory();
        }
        const double t3 = threadSeconds();
        kernelTime = std::min(kernelTime, t2 - t1);
        limitTime = std::min(limitTime, t3 - t2);
    }
    const double samples = double(repeats) * double(samplesPerPass);
    state.counters["kernel_ns"] = 1e9 * kernelTime / samples;
    state.counters["limit_ns"] = 1e9 * limitTime / samples;
    state.counters["ratio"] = limitTime > 0.0 ? kernelTime / limitTime : 0.0;
    state.SetItemsProcessed(int64_t(double(state.iterations()) * samples));
}

// ---------------------------------------------------------------------------------------------
// Filter: the 2-pole low-pass, its cutoff moved every block, on fresh input every pass.

constexpr float kRate = 44100.0f;

MultiModeFilter lowPass() {
    MultiModeFilter filter;
    filter.setSampleRate(kRate, 1.0f / kRate);
    filter.setType(MultiModeFilter::kLowPass);
    filter.setVariant(0);
    filter.setResonance(0.7f);
    filter.setCutoff(800.0f);
    filter.snapCutoff();
    return filter;
}

float cutoffOf(int block) {
    return 300.0f + 60.0f * float(block % 64);
}

// The clipped state-variable recurrence of the low-pass written inline, with the filter's control
// work: the coefficient of each new cutoff, and every 32 samples the glide towards it and the flush
// of the state. Its output is the filter's, bit for bit (the "identical" counter).
struct InlineLowPass {
    float piOverRate = (1.0f / kRate) * 3.1415927f;
    float target, glide, damping, f, q, inputGain;
    float s0, s1, s2, s3;
    int countdown;
    bool valid;
    explicit InlineLowPass(const MultiModeFilter& m)
        : target(m.getTarget()), glide(m.getGlide()), damping(m.getDamping()), f(m.getF()), q(m.getQ()),
          inputGain(m.getInputGain()), s0(m.getState(0).s0), s1(m.getState(0).s1), s2(m.getState(0).s2),
          s3(m.getState(0).s3), countdown(m.getCountdown()), valid(m.areCoefficientsValid()) {}
    static float flush(float x) { return std::fabs(x) >= MultiModeFilter::kFlushLevel ? x : 0.0f; }
    void setCutoff(float hz) {
        hz = std::min(hz, 0.41f * kRate);
        const float newTarget = float(2.0 * std::sin(double(hz * piOverRate)));
        const float distance = target - newTarget;
        glide = 0.1f * distance * distance + 0.008f;
        target = newTarget;
    }
    void update() {
        countdown = MultiModeFilter::kUpdateInterval;
        s0 = flush(s0);
        s1 = flush(s1);
        s2 = flush(s2);
        s3 = flush(s3);
        const float d = target - f;
        if (valid && d > -0.0001f && d < 0.0001f) return;
        valid = true;
        f = f + d * glide;
        q = (2.0f - f) * damping;
        inputGain = 0.36f * 0.5f;
    }
    float operator()(float x) {
        if (--countdown <= 0) update();
        x = flush(x);
        const float u = inputGain * x;
        const float hp = u + 2.0f * s0 + s1 - s2 - q * s3;
        s1 = s0;
        s0 = u;
        float bp = s3 + f * hp;
        bp = bp >= -1.0f ? bp : -1.0f;
        bp = bp <= 1.0f ? bp : 1.0f;
        s3 = bp;
        s2 = s2 + f * s3;
        return s2;
    }
};

// One block of each form, each in a function of its own as in a caller's render routine, so that
// no form's loop shares registers or code placement with another's.
[[gnu::noinline]] void perSampleBlock(MultiModeFilter& filter, const float* in, float* out, int frames) {
    for (int i = 0; i < frames; i++) {
        out[i] = in[i];
        filter.processSample(&out[i]);
    }
}

[[gnu::noinline]] void sampleRunBlock(MultiModeFilter& filter, const float* in, float* out, int frames) {
    MultiModeFilter::SampleRun run(filter);
    for (int i = 0; i < frames; i++)
        out[i] = run(in[i]);
}

[[gnu::noinline]] void blockCall(MultiModeFilter& filter, const float* in, float* out, int frames) {
    std::memcpy(out, in, size_t(frames) * sizeof(float));
    filter.processBlock(out, uint32(frames));
}

// The hand loop as one would write it: the state in locals for the block.
[[gnu::noinline]] void handBlock(InlineLowPass& filter, const float* in, float* out, int frames) {
    InlineLowPass hand = filter;
    for (int i = 0; i < frames; i++)
        out[i] = hand(in[i]);
    filter = hand;
}

// The low-pass through its per-sample call, a sample run or its block call, beside the inline
// recurrence.
using FilterForm = void (*)(MultiModeFilter&, const float*, float*, int);

void runFilter(benchmark::State& state, FilterForm form) {
    const int block = int(state.range(0));
    MultiModeFilter filter = lowPass();
    float probe = 0.0f;
    filter.processSample(&probe);
    InlineLowPass hand(filter);
    // The block call counts the samples left before an update, the per-sample call the samples up
    // to the one that updates.
    if (form == blockCall) hand.countdown++;
    const std::vector<float> in = noise(kTotal, 1);
    std::vector<float> a(in.size()), b(in.size());
    runPair(
        state, kTotal,
        [&] {
            for (int start = 0, n = 0; start < kTotal; start += block, ++n) {
                filter.setCutoff(cutoffOf(n));
                form(filter, in.data() + start, a.data() + start, block);
            }
        },
        [&] {
            for (int start = 0, n = 0; start < kTotal; start += block, ++n) {
                hand.setCutoff(cutoffOf(n));
                handBlock(hand, in.data() + start, b.data() + start, block);
            }
        });
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
    state.counters["identical"] = std::memcmp(a.data(), b.data(), kTotal * sizeof(float)) == 0 ? 1 : 0;
}

void BM_FilterPerSample(benchmark::State& state) {
    runFilter(state, perSampleBlock);
}
BENCHMARK(BM_FilterPerSample)->Arg(32)->Arg(128)->Arg(512);

void BM_FilterSampleRun(benchmark::State& state) {
    runFilter(state, sampleRunBlock);
}
BENCHMARK(BM_FilterSampleRun)->Arg(32)->Arg(128)->Arg(512);

void BM_FilterBlock(benchmark::State& state) {
    runFilter(state, blockCall);
}
BENCHMARK(BM_FilterBlock)->Arg(32)->Arg(128)->Arg(512);

// ---------------------------------------------------------------------------------------------
// Resampler: linear interpolation at a pitch ratio of 1.26, output samples counted.

void BM_SampleRateConverter(benchmark::State& state) {
    const int block = int(state.range(0));
    constexpr double kRatio = 1.26;
    ASampleRateConverter converter;
    converter.setInputRate(44100.0 * kRatio);
    converter.setOutputRate(44100.0);
    converter.updateRatio();
    const std::vector<float> in = noise(kTotal, 2);
    std::vector<float> out(size_t(converter.maxOutputCount(block)) * size_t(kTotal / block + 1) + 16);
    std::vector<float> handOut(out.size());
    int produced = 0;
    for (int start = 0; start < kTotal; start += block)
        produced += converter.process(in.data() + start, out.data(), block);
    const uint64_t increment = uint64_t(std::llround(kRatio * 4294967296.0));
    const int64_t handCount = int64_t((double(kTotal - 1) * 4294967296.0) / double(increment));
    runPair(
        state, produced,
        [&] {
            float* o = out.data();
            for (int start = 0; start < kTotal; start += block)
                o += converter.process(in.data() + start, o, block);
        },
        [&] {
            uint64_t position = 0;
            for (int64_t k = 0; k < handCount; k++) {
                const uint32_t index = uint32_t(position >> 32);
                const float fraction = float(uint32_t(position)) * (1.0f / 4294967296.0f);
                const float left = in[index];
                handOut[size_t(k)] = left + fraction * (in[index + 1] - left);
                position += increment;
            }
        });
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(handOut.data());
}
BENCHMARK(BM_SampleRateConverter)->Arg(32)->Arg(128)->Arg(512);

// ---------------------------------------------------------------------------------------------
// Multi-point envelope: a straight 10 s rise, rendered block by block.

// One block of each side, in a function of its own as in a caller's render routine.
[[gnu::noinline]] void envelopeBlock(MPEProcessor& processor, float* out, int frames) {
    processor.render(out, frames);
}

[[gnu::noinline]] void rampBlock(double& level, double slope, float* out, int frames) {
    const float base = float(level), step = float(slope);
    for (int k = 0; k < frames; k++)
        out[k] = base + float(k) * step;
    level += frames * slope;
}

void BM_EnvelopeStraightSegment(benchmark::State& state) {
    const int block = int(state.range(0));
    MultiPointEnvelope envelope;
    for (int i = 0; i < envelope.getCount(); i++) {
        MpPoint* point = envelope.getPointStorage(i);
        point->bend = 0.0;
    }
    envelope.getPointStorage(0)->duration = 1.0;
    envelope.update();
    MPEProcessor processor(44100.0);
    processor.load(envelope);
    processor.trigger(0);
    std::vector<float> out(static_cast<size_t>(kTotal)), handOut(static_cast<size_t>(kTotal));
    const double slope = 1.0 / (44100.0 * 10.0);
    double handLevel = 0.0;
    int played = 0;
    runPair(
        state, kTotal,
        [&] {
            if (played + kTotal >= 441000) {
                processor.trigger(0);
                played = 0;
            }
            for (int start = 0; start < kTotal; start += block)
                envelopeBlock(processor, out.data() + start, block);
            played += kTotal;
        },
        [&] {
            if (handLevel + kTotal * slope >= 1.0) handLevel = 0.0;
            for (int start = 0; start < kTotal; start += block)
                rampBlock(handLevel, slope, handOut.data() + start, block);
        });
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(handOut.data());
}
BENCHMARK(BM_EnvelopeStraightSegment)->Arg(32)->Arg(128)->Arg(512);

// ---------------------------------------------------------------------------------------------
// ADSR: attack and decay of about 1 s each, block by block.

void BM_AdsrAttackDecay(benchmark::State& state) {
    const int block = int(state.range(0));
    ADSR adsr(block, 44100.0);
    adsr.setBufferSize(block);
    adsr.setAttack(0.5f);
    adsr.setDecay(0.5f);
    adsr.setSustain(0.5f);
    adsr.setGain(0.8f);
    const int attack = adsr.getAttackSamples();
    const int total = adsr.getAttackDecaySamples();
    std::vector<float> rise(ADSR::kCurveSize + 1);
    for (int k = 0; k < ADSR::kCurveSize; k++)
        rise[size_t(k)] = 1.0f - ADSR::timeForParameter(float(ADSR::kCurveSize - k) / ADSR::kCurveSize) / 10.0f;
    rise[ADSR::kCurveSize] = rise[ADSR::kCurveSize - 1];
    const double attackStep = double(ADSR::kCurveSize) / attack;
    const double decayStep = double(ADSR::kCurveSize) / (total - attack);
    const double sustain = 0.5, gain = 0.8;
    std::vector<float> handOut(static_cast<size_t>(block));
    int position = 0, handPosition = 0;
    runPair(
        state, kTotal,
        [&] {
            for (int done = 0; done < kTotal; done += block) {
                if (position + block > total) position = 0;
                adsr.render(position, block, 0.0);
                position += block;
            }
            benchmark::DoNotOptimize(adsr.getBuffer());
        },
        [&] {
            for (int done = 0; done < kTotal; done += block) {
                if (handPosition + block > total) handPosition = 0;
                int j = 0;
                for (; j < block && handPosition + j < attack; j++)
                    handOut[size_t(j)] = float(gain * rise[size_t(int(double(handPosition + j) * attackStep))]);
                for (; j < block; j++) {
                    const double fall = 1.0 - rise[size_t(int(double(handPosition + j - attack) * decayStep))];
                    handOut[size_t(j)] = float(gain * (sustain + fall * (1.0 - sustain)));
                }
                handPosition += block;
                benchmark::DoNotOptimize(handOut.data());
            }
        });
}
BENCHMARK(BM_AdsrAttackDecay)->Arg(32)->Arg(128)->Arg(512);

// ---------------------------------------------------------------------------------------------
// Sample-format conversion: 24-bit and 8-bit mono to float, beside a byte shuffle.

std::vector<uint8_t> randomBytes(size_t count) {
    std::mt19937 rng(3);
    std::vector<uint8_t> bytes(count + 64);
    for (uint8_t& b : bytes)
        b = uint8_t(rng());
    return bytes;
}

#if defined(__x86_64__)
__attribute__((target("ssse3"))) void shuffle24(const uint8_t* in, float* out, int count, float scale) {
    const __m128i order = _mm_setr_epi8(-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11);
    const __m128 s = _mm_set1_ps(scale);
    int i = 0;
    // 16 bytes are loaded for every 12 used: the last group stays inside the input.
    for (; 3 * i + 16 <= 3 * count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i));
        const __m128i wide = _mm_srai_epi32(_mm_shuffle_epi8(v, order), 8);
        _mm_storeu_ps(out + i, _mm_mul_ps(_mm_cvtepi32_ps(wide), s));
    }
    for (; i < count; i++)
        out[i] =
            float(int32_t(in[3 * i]) | int32_t(in[3 * i + 1]) << 8 | int32_t(int8_t(in[3 * i + 2])) * 65536) * scale;
}
#endif

void BM_Convert24BitMono(benchmark::State& state) {
    const int block = int(state.range(0));
    IntFloatConverterGeneric converter;
    IntFloatConverter& kernel = converter;
    const std::vector<uint8_t> in = randomBytes(size_t(kTotal) * 3);
    std::vector<float> out(static_cast<size_t>(kTotal)), handOut(static_cast<size_t>(kTotal));
    runPair(
        state, kTotal,
        [&] {
            for (int start = 0; start < kTotal; start += block)
                kernel.int24LEToFloat(in.data() + 3 * start, out.data() + start, block, 1.0f);
        },
        [&] {
#if defined(__x86_64__)
            for (int start = 0; start < kTotal; start += block)
                shuffle24(in.data() + 3 * start, handOut.data() + start, block, 1.0f / 8388608.0f);
#endif
        });
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(handOut.data());
}
BENCHMARK(BM_Convert24BitMono)->Arg(32)->Arg(128)->Arg(512);

void BM_Convert8BitMono(benchmark::State& state) {
    const int block = int(state.range(0));
    IntFloatConverterGeneric converter;
    IntFloatConverter& kernel = converter;
    const std::vector<uint8_t> in = randomBytes(size_t(kTotal));
    std::vector<float> out(static_cast<size_t>(kTotal)), handOut(static_cast<size_t>(kTotal));
    runPair(
        state, kTotal,
        [&] {
            for (int start = 0; start < kTotal; start += block)
                kernel.uint8ToFloat(in.data() + start, out.data() + start, block, 1.0f);
        },
        [&] {
            for (int start = 0; start < kTotal; start += block) {
                const uint8_t* i8 = in.data() + start;
                float* o = handOut.data() + start;
                for (int i = 0; i < block; i++)
                    o[i] = float(int32_t(i8[i]) - 128) * (1.0f / 128.0f);
            }
        });
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(handOut.data());
}
BENCHMARK(BM_Convert8BitMono)->Arg(32)->Arg(128)->Arg(512);

void BM_Convert16BitStereo(benchmark::State& state) {
    const int block = int(state.range(0));
    IntFloatConverterGeneric converter;
    IntFloatConverter& kernel = converter;
    const std::vector<uint8_t> in = randomBytes(size_t(kTotal) * 4);
    std::vector<float> out(size_t(kTotal) * 2), handOut(size_t(kTotal) * 2);
    runPair(
        state, kTotal,
        [&] {
            for (int start = 0; start < kTotal; start += block)
                kernel.int16LEToFloat(in.data() + 4 * start, out.data() + 2 * start, 2 * block, 1.0f);
        },
        [&] {
            for (int start = 0; start < kTotal; start += block) {
                const uint8_t* b = in.data() + 4 * start;
                float* o = handOut.data() + 2 * start;
                for (int i = 0; i < 2 * block; i++) {
                    int16_t v;
                    std::memcpy(&v, b + 2 * i, 2);
                    o[i] = float(v) * (1.0f / 32768.0f);
                }
            }
        });
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(handOut.data());
}
BENCHMARK(BM_Convert16BitStereo)->Arg(32)->Arg(128)->Arg(512);

} // namespace
