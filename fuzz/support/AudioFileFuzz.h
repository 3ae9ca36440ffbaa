#pragma once

// Reads arbitrary bytes as an audio file: recognition, the header through the given handler,
// frames raw and as floats, single channels and seeks. The frames a header promises must lie
// inside the file, a read from the first frame to the end must deliver exactly those frames,
// every read must clear what it did not fill, and integer samples must stay within [-1, 1].

#include "sampler/files/AudioFile.h"
#include "sampler/files/VstPath.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace audiofuzz {

constexpr int64 kBlockFrames = 1024;

// Traps unless a read of want frames that answered got filled only what it answered, with
// samples in range for an integer layout.
inline void checkRead(const std::vector<float>& buffer, int64 want, int64 got, int32 width, bool integer) {
    if (got > want) __builtin_trap();
    const size_t filled = size_t(got > 0 ? got : 0) * size_t(width);
    for (size_t i = 0; i < size_t(want) * size_t(width); ++i) {
        const float value = buffer[i];
        if (i >= filled ? value != 0.0f : integer && !(value >= -1.0f && value <= 1.0f)) __builtin_trap();
    }
}

inline void readEverything(AudioFile& file, int64 size) {
    if (!file.open(1)) return;
    int64 frames = file.getFrameCount();
    int64 bytesPerFrame = file.getBytesPerFrame();
    if (frames < 0 || (frames > 0 && file.getDataOffset() + frames * bytesPerFrame > size)) __builtin_trap();
    int32 channels = file.getChannels() > 0 ? file.getChannels() : 1;
    const bool integer = file.getSampleFormat() != AudioFile::kFloat;
    std::vector<float> block(size_t(kBlockFrames * channels));
    std::vector<uint8> raw(size_t(kBlockFrames * (bytesPerFrame > 0 ? bytesPerFrame : 1)));
    int64 total = 0, got = 0;
    while ((got = file.readFloat(kBlockFrames, block.data())) > 0) {
        checkRead(block, kBlockFrames, got, channels, integer);
        total += got;
        if (total > frames) __builtin_trap();
    }
    // -1 only for a layout no float reader converts, before any frame.
    if (got == 0) {
        checkRead(block, kBlockFrames, 0, channels, integer);
        if (total != frames) __builtin_trap();
    } else if (total != 0) {
        __builtin_trap();
    }
    const bool readable = got == 0;
    file.seekFrame(frames / 2);
    got = file.readChannelFloat(kBlockFrames, block.data(), channels - 1);
    if (readable) {
        const int64 left = frames - frames / 2;
        if (got != (left < kBlockFrames ? left : kBlockFrames)) __builtin_trap();
        checkRead(block, kBlockFrames, got, 1, integer);
    }
    file.seekFrame(0);
    got = file.readFrames(kBlockFrames, raw.data());
    if (got > kBlockFrames || got > frames) __builtin_trap();
    if (bytesPerFrame > 0 && file.seekFrame(frames) >= 0 && file.readData(int64(raw.size()), raw.data()) != 0)
        __builtin_trap();
    file.close();
}

// Writes the input to a file named for this process and reads it, recognised and through Handler.
template <class Handler> int run(const uint8_t* data, size_t size, const char* name, const char* extension) {
    if (size > (1u << 20)) return 0;
    static const std::string file =
        (std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()) + extension))
            .string();
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return 0;
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);

    VstPath path(file.c_str());
    {
        AudioFile audio(&path);
        readEverything(audio, int64(size));
        audio.setHandler(new Handler(&audio));
        readEverything(audio, int64(size));
    }
    std::remove(file.c_str());
    return 0;
}

} // namespace audiofuzz
