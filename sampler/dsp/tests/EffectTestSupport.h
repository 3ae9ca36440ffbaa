#pragma once

#include "sampler/dsp/FX.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

// Rendering and measuring helpers shared by the built-in effect tests.
namespace effecttest {

constexpr float kRate = 44100.0f;

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;

    explicit Stereo(size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t size() const { return left.size(); }
};

// Both channels processed in place, in blocks of blockSize frames (the last one shorter).
inline void render(FX& fx, Stereo& audio, int32 blockSize = 256) {
    for (size_t start = 0; start < audio.size(); start += size_t(blockSize)) {
        const int32 frames = int32(std::min(audio.size() - start, size_t(blockSize)));
        float* channels[2] = {audio.left.data() + start, audio.right.data() + start};
        fx.process(channels, frames, 0.0);
    }
}

// A unit impulse on the left input at frame 0, the right input silent.
inline Stereo impulseResponse(FX& fx, size_t frames, int32 blockSize = 256) {
    Stereo audio(frames);
    audio.left[0] = 1.0f;
    render(fx, audio, blockSize);
    return audio;
}

inline Stereo noise(size_t frames, unsigned seed, float level = 0.5f) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-level, level);
    Stereo audio(frames);
    for (size_t i = 0; i < frames; i++) {
        audio.left[i] = dist(rng);
        audio.right[i] = dist(rng);
    }
    return audio;
}

// Frames [begin, end) of the audio.
inline Stereo slice(const Stereo& audio, size_t begin, size_t end) {
    end = std::min(end, audio.size());
    Stereo part(end > begin ? end - begin : 0);
    for (size_t i = 0; i < part.size(); i++) {
        part.left[i] = audio.left[begin + i];
        part.right[i] = audio.right[begin + i];
    }
    return part;
}

// Energy of both channels over frames [begin, end).
inline double energy(const Stereo& audio, size_t begin, size_t end) {
    double sum = 0.0;
    for (size_t i = begin; i < std::min(end, audio.size()); i++)
        sum += double(audio.left[i]) * audio.left[i] + double(audio.right[i]) * audio.right[i];
    return sum;
}

// The first window (of window frames) whose energy lies ratio below the loudest window's,
// counted from the loudest one on; the number of windows when none does.
inline size_t decayWindows(const Stereo& audio, size_t window, double ratio) {
    const size_t count = audio.size() / window;
    size_t loudest = 0;
    double peak = 0.0;
    for (size_t w = 0; w < count; w++) {
        const double e = energy(audio, w * window, (w + 1) * window);
        if (e > peak) {
            peak = e;
            loudest = w;
        }
    }
    for (size_t w = loudest; w < count; w++)
        if (energy(audio, w * window, (w + 1) * window) < peak * ratio) return w;
    return count;
}

inline float peakOf(const Stereo& audio) {
    float peak = 0.0f;
    for (size_t i = 0; i < audio.size(); i++)
        peak = std::max({peak, std::fabs(audio.left[i]), std::fabs(audio.right[i])});
    return peak;
}

// The largest sample difference of two equally long renders.
inline float maxDifference(const Stereo& a, const Stereo& b) {
    float most = 0.0f;
    for (size_t i = 0; i < std::min(a.size(), b.size()); i++)
        most = std::max({most, std::fabs(a.left[i] - b.left[i]), std::fabs(a.right[i] - b.right[i])});
    return most;
}

inline bool allFinite(const Stereo& audio) {
    for (size_t i = 0; i < audio.size(); i++)
        if (!std::isfinite(audio.left[i]) || !std::isfinite(audio.right[i])) return false;
    return true;
}

inline size_t countSubnormals(const Stereo& audio) {
    size_t count = 0;
    for (size_t i = 0; i < audio.size(); i++)
        count += size_t(std::fpclassify(audio.left[i]) == FP_SUBNORMAL) +
                 size_t(std::fpclassify(audio.right[i]) == FP_SUBNORMAL);
    return count;
}

// The audio with every magnitude below floor set to exactly zero.
inline Stereo flushed(Stereo audio, float floor) {
    for (size_t i = 0; i < audio.size(); i++) {
        if (std::fabs(audio.left[i]) < floor) audio.left[i] = 0.0f;
        if (std::fabs(audio.right[i]) < floor) audio.right[i] = 0.0f;
    }
    return audio;
}

inline bool isSilent(const Stereo& audio) {
    for (size_t i = 0; i < audio.size(); i++)
        if (audio.left[i] != 0.0f || audio.right[i] != 0.0f) return false;
    return true;
}

inline std::string nameOf(FX& fx, int32 index) {
    char text[100] = {};
    fx.getParameterName(index, text);
    return text;
}

inline std::string displayOf(FX& fx, int32 index) {
    char text[100] = {};
    fx.getParameterDisplay(index, text);
    return text;
}

} // namespace effecttest
