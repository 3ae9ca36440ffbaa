// Offers arbitrary bytes as the peak cache of a small stereo sample. Whatever the cache holds, the
// overview stays inside its buffers, and afterwards the cache on disk is a whole one for the
// request: either the bytes were one already or they were rebuilt.

#include "sampler/files/AudioFile.h"
#include "sampler/files/PeakCacheFile.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/files/VstPath.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utime.h>
#include <vector>

namespace {

// Short, so that the three builds of every input stay quick under the sanitizers.
constexpr int32 kFrames = 400;
constexpr int32 kChannels = 2;

std::filesystem::path& sampleFolder() {
    static std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("PeakCacheReader-" + std::to_string(getpid()));
    return folder;
}

void removeSampleFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(sampleFolder(), ignored);
}

void put(std::vector<uint8>& out, uint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8(value >> (8 * i)));
}

// A 16-bit stereo WAV file of a fixed pattern, dated well in the past.
std::string makeSample() {
    const std::filesystem::path& folder = sampleFolder();
    std::filesystem::create_directories(folder / "Images");
    std::atexit(removeSampleFolder);
    const std::string sample = (folder / "s.wav").string();
    std::vector<uint8> bytes;
    const uint32 dataSize = kFrames * kChannels * 2;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    put(bytes, 36 + dataSize, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(bytes, 16, 4);
    put(bytes, 1, 2);
    put(bytes, kChannels, 2);
    put(bytes, 44100, 4);
    put(bytes, 44100 * kChannels * 2, 4);
    put(bytes, kChannels * 2, 2);
    put(bytes, 16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put(bytes, dataSize, 4);
    for (int32 i = 0; i < kFrames * kChannels; ++i)
        put(bytes, uint32((i * 7919) % 65536), 2);
    FILE* out = std::fopen(sample.c_str(), "wb");
    if (!out) return sample;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    const time_t old = std::time(nullptr) - 100000;
    struct utimbuf times {
        old, old
    };
    utime(sample.c_str(), &times);
    return sample;
}

// The cache at path is a whole one for points points of the sample.
bool isWholeCache(const std::string& path, int64 points) {
    VstPath cachePath(path.c_str());
    VstFileStream stream(&cachePath);
    PeakCacheFile::Header header;
    return stream.open(VstFileStream::kModeRead) && PeakCacheFile::readHeader(stream, header) &&
           header.channels == kChannels && header.points == points && header.framesPerPoint == kFrames / points &&
           stream.getSize() >= PeakCacheFile::kHeaderSize + 2 * points * kChannels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    static const std::string sample = makeSample();
    static const std::string cache = std::filesystem::path(sample).parent_path() / "Images" / "s.wav.peak";
    // The request follows the stated point count when it is a small one, so that the bytes can
    // be taken as they are.
    int64 points = 100;
    if (size >= 20) {
        const uint32 stated =
            uint32(data[16]) | uint32(data[17]) << 8 | uint32(data[18]) << 16 | uint32(data[19]) << 24;
        if (stated >= 1 && stated <= 2 * kFrames) points = stated;
    }
    const int16 channels[] = {-1, 1, 0};
    for (int16 channel : channels) {
        FILE* out = std::fopen(cache.c_str(), "wb");
        if (!out) return 0;
        if (size) std::fwrite(data, 1, size, out);
        std::fclose(out);

        VstPath path(sample.c_str());
        AudioFile file(&path);
        std::vector<uint8> positive(size_t(points * kChannels)), negative(size_t(points * kChannels));
        const bool built = file.buildPeaks(positive.data(), negative.data(), points, channel);
        if (!built) __builtin_trap();
        if (points <= kFrames && !isWholeCache(cache, points)) __builtin_trap();
    }
    return 0;
}
