#pragma once

// The renderers' 32-bit float WAV files as tests read them: the chunks are walked, so a format
// chunk of any length and chunks ahead of the data are passed over.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace wavtest {

struct FloatWav {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved
    // One channel's samples.
    std::vector<float> channel(int c) const {
        std::vector<float> out;
        for (size_t i = size_t(c); channels > 0 && i < samples.size(); i += size_t(channels))
            out.push_back(samples[i]);
        return out;
    }
};

inline uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// No samples when the file is no 32-bit float WAV or a chunk runs past its end.
inline FloatWav readFloatWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FloatWav wav;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(&b[8], "WAVE", 4) != 0) return wav;
    bool floats = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = le32(b, at + 4);
        const size_t body = at + 8;
        if (body + size > b.size()) return FloatWav{};
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16) {
            floats = (le32(b, body) & 0xFFFF) == 3 && le32(b, body + 12) >> 16 == 32;
            wav.channels = int(le32(b, body) >> 16);
            wav.rate = int(le32(b, body + 4));
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            if (!floats) return FloatWav{};
            wav.samples.resize(size / 4);
            std::memcpy(wav.samples.data(), &b[body], wav.samples.size() * 4);
            return wav;
        }
        at = body + size + (size & 1);
    }
    return FloatWav{};
}

// Measures stretches of a rendered channel, given in seconds.
class Render {
public:
    Render(std::vector<float> samples, int rate) : x(std::move(samples)), rate(rate) {}
    double rms(double from, double to) const {
        double sum = 0.0;
        const auto [a, b] = range(from, to);
        for (size_t i = a; i < b; i++)
            sum += double(x[i]) * x[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
    }
    double peak(double from, double to) const {
        double top = 0.0;
        const auto [a, b] = range(from, to);
        for (size_t i = a; i < b; i++)
            top = std::max(top, double(std::fabs(x[i])));
        return top;
    }
    // The largest second difference over the peak: for a smooth wave a small number set by its
    // highest partial, for a step in the wave about the step's share of the peak.
    double roughness(double from, double to) const {
        double top = 0.0;
        const auto [a, b] = range(from, to);
        for (size_t i = std::max<size_t>(a, 2); i < b; i++)
            top = std::max(top, std::fabs(double(x[i]) - 2.0 * x[i - 1] + x[i - 2]));
        const double level = peak(from, to);
        return level > 0.0 ? top / level : 0.0;
    }
    // The fundamental in Hz: the first strong peak of the autocorrelation gives the period, which
    // lags of more and more periods then refine.
    double fundamental(double from, double to) const {
        const std::pair<size_t, size_t> stretch = range(from, to);
        const size_t a = stretch.first, b = stretch.second, n = b - a;
        const auto correlation = [&](size_t lag) {
            double sum = 0.0;
            for (size_t i = a; i + lag < b; i++)
                sum += double(x[i]) * x[i + lag];
            return sum / double(n - lag);
        };
        const size_t shortest = size_t(rate / 4000), longest = std::min(size_t(rate / 50), n / 4);
        std::vector<double> r(longest + 2, 0.0);
        double top = 0.0;
        for (size_t lag = shortest; lag <= longest + 1; lag++)
            top = std::max(top, r[lag] = correlation(lag));
        double period = 0.0;
        for (size_t lag = shortest + 1; lag <= longest && period == 0.0; lag++)
            if (r[lag] >= 0.9 * top && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
                period = double(lag) + vertex(r[lag - 1], r[lag], r[lag + 1]);
        if (period == 0.0) return 0.0;
        for (double periods = 2.0; periods * period < double(n) / 2.0; periods *= 2.0) {
            const double guess = periods * period;
            size_t best = size_t(guess);
            double bestValue = -1e300;
            for (size_t lag = size_t(guess - period / 4.0); lag <= size_t(guess + period / 4.0); lag++)
                if (const double value = correlation(lag); value > bestValue) {
                    bestValue = value;
                    best = lag;
                }
            period = (double(best) + vertex(correlation(best - 1), bestValue, correlation(best + 1))) / periods;
        }
        return double(rate) / period;
    }
    size_t frames() const { return x.size(); }

private:
    std::pair<size_t, size_t> range(double from, double to) const {
        const auto frame = [&](double t) { return std::min(x.size(), size_t(std::max(0.0, t) * rate)); };
        return {frame(from), frame(to)};
    }
    // The offset of a parabola's vertex through three equally spaced values.
    static double vertex(double before, double at, double after) {
        const double curve = before - 2.0 * at + after;
        return curve == 0.0 ? 0.0 : 0.5 * (before - after) / curve;
    }
    std::vector<float> x;
    int rate;
};

} // namespace wavtest
