#pragma once

// The renderers' 32-bit float WAV files as tests read them: the chunks are walked, so a format
// chunk of any length and chunks ahead of the data are passed over.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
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

} // namespace wavtest
