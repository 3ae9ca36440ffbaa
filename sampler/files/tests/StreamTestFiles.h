#pragma once

// Ramp sample files for the streaming tests: sample c of frame i holds i + 1000 c, wrapped to the
// sample width (so a 24-bit mono file holds each frame's index), and the float every reader
// converts it to.

#include "framework/foundation/FTypes.h"
#include "sampler/files/tests/AudioTestFiles.h"

#include <string>

namespace streamtest {

using audiotest::Builder;
using audiotest::Bytes;

struct RampFormat {
    int32 bits;
    bool wave;
    int32 channels;
};

// The stored integer of a sample, signed.
inline int32 rampValue(int32 frame, int32 channel, int32 bits) {
    int64 value = int64(frame) + 1000 * int64(channel);
    int64 span = int64(1) << bits;
    int64 wrapped = value % span;
    if (wrapped >= span / 2) wrapped -= span;
    return int32(wrapped);
}

// The float the converters give for a ramp sample.
inline float rampFloat(int32 frame, int32 channel, int32 bits) {
    return float(rampValue(frame, channel, bits)) * (1.0f / float(int64(1) << (bits - 1)));
}

inline Bytes rampSamples(const RampFormat& format, int32 frames) {
    Builder data(!format.wave);
    for (int32 i = 0; i < frames; ++i)
        for (int32 c = 0; c < format.channels; ++c) {
            uint32 v = uint32(rampValue(i, c, format.bits));
            if (format.bits == 8) {
                // WAV stores 8-bit samples unsigned, AIFF signed.
                data.u8(format.wave ? (v + 128) & 0xFF : v & 0xFF);
            } else if (format.bits == 16) {
                data.u16(v & 0xFFFF);
            } else if (format.wave) {
                data.u8(v & 0xFF).u8((v >> 8) & 0xFF).u8((v >> 16) & 0xFF);
            } else {
                data.u8((v >> 16) & 0xFF).u8((v >> 8) & 0xFF).u8(v & 0xFF);
            }
        }
    return data.bytes;
}

inline Bytes rampFile(const RampFormat& format, int32 frames) {
    uint32 bytesPerFrame = uint32(format.channels * (format.bits / 8));
    Bytes samples = rampSamples(format, frames);
    if (format.wave) {
        Builder fmt(false);
        fmt.u16(1)
            .u16(uint32(format.channels))
            .u32(44100)
            .u32(44100 * bytesPerFrame)
            .u16(bytesPerFrame)
            .u16(uint32(format.bits));
        Builder chunks(false);
        chunks.chunk("fmt ", fmt.bytes).chunk("data", samples);
        return Builder(false).id("RIFF").u32(uint32(chunks.size() + 4)).id("WAVE").raw(chunks.bytes).bytes;
    }
    Builder sound(true);
    sound.u32(0).u32(0).raw(samples);
    Builder common(true);
    common.u16(uint32(format.channels))
        .u32(uint32(frames))
        .u16(uint32(format.bits))
        .raw({0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0});
    Builder chunks(true);
    chunks.chunk("COMM", common.bytes).chunk("SSND", sound.bytes);
    return Builder(true).id("FORM").u32(uint32(chunks.size() + 4)).id("AIFF").raw(chunks.bytes).bytes;
}

inline std::string writeRamp(const std::string& folder, const RampFormat& format, int32 frames) {
    std::string name = folder + "/ramp" + std::to_string(format.bits) + "-" + std::to_string(format.channels) + "-" +
                       std::to_string(frames) + (format.wave ? ".wav" : ".aif");
    audiotest::writeFile(name, rampFile(format, frames));
    return name;
}

} // namespace streamtest
