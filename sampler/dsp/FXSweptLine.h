#pragma once

#include "sampler/dsp/FX.h"
#include "sampler/dsp/FXWanderingReader.h"

#include <atomic>
#include <cmath>

// The part the chorus and the ensemble share: the summed input written into one mono line of
// 0.05 s, read by Taps wandering readers that an LFO sweeps, with its rate, phase increment, depth
// and mix. The line exists after setSampleRate; until then the effects leave the audio alone.
template <int32 Taps> class FXSweptLine : public FX {
public:
    ~FXSweptLine() override { releaseBuffer(line, lineLength); }

    bool isReady() const { return line != nullptr; }
    // Entries of the ring, without the guard entries behind it.
    int32 getLineLength() const { return ringLength; }
    // LFO rate in Hz, phase increment per update in radians and the sweep in samples.
    float getRate() const { return lfoRate(paramValue[2]); }
    float getIncrement() const { return increment.load(std::memory_order_relaxed); }
    float getDepth() const { return depth.load(std::memory_order_relaxed); }
    // The current delay of tap 0..Taps-1 in samples, as the next update measures it.
    float getReaderDelay(int32 tap) const {
        if (tap < 0 || tap >= Taps || !line) return 0.0f;
        return readers[tap].delay(writePosition, ringLength, 1);
    }

protected:
    // Stores the rate, rewinds the readers and the LFO's update, and sizes the line for the rate
    // (none for a rate outside the supported range), cleared.
    void prepareLine(float rate) {
        storeRate(rate);
        writePosition = 0;
        for (FXWanderingReader& reader : readers)
            reader.reset(0);
        updateCounter = 1;
        const int32 n = isSupportedRate(rate) ? int32(0.05f * rate) : 0;
        ringLength = prepareBuffer(line, lineLength, n > 0 ? n + 2 : 0) ? n : 0;
    }

    // The sweep for "Depth": share of 0.024 s at most, of 0.02 / rate seconds above 0.83 Hz, so
    // that faster rates get narrower sweeps.
    void applyDepth(float share) {
        const float v = paramValue[3];
        depth.store(std::fmin(0.024f, 0.02f / getRate()) * sampleRate * share * v * v, std::memory_order_relaxed);
    }

    // The line at tap's reader, interpolated; the reader moves on by one sample.
    float readTap(int32 tap) {
        FXWanderingReader& reader = readers[tap];
        const float value =
            line[reader.position] + (line[reader.position + 1] - line[reader.position]) * reader.fraction;
        reader.advance(ringLength, 1);
        return value;
    }

    // Writes x at position, which moves down the ring; wrapping, the first entry is copied to the
    // guard entries that interpolation reads past the end.
    void writeLine(int32& position, float x) {
        line[position] = x;
        if (--position < 0) {
            line[ringLength] = line[0];
            line[ringLength + 1] = line[0];
            position = ringLength - 1;
        }
    }

    float* line = nullptr;
    int32 lineLength = 0;
    int32 ringLength = 0;
    int32 writePosition = 0;
    FXWanderingReader readers[Taps];
    int32 updateCounter = 1;

    // Written by setParameter on any thread, read once per block.
    std::atomic<float> increment{0.0f};
    std::atomic<float> depth{0.0f};
    std::atomic<float> mix{0.0f};
};
