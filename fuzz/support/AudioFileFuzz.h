#pragma once

// Reads arbitrary bytes as an audio file: recognition, the header through the given handler,
// frames raw and as floats, single channels and seeks. The frames a header promises must lie
// inside the file.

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

inline void readEverything(AudioFile& file, int64 size) {
    if (!file.open(1)) return;
    int64 frames = file.getFrameCount();
    int64 bytesPerFrame = file.getBytesPerFrame();
    if (frames > 0 && file.getDataOffset() + frames * bytesPerFrame > size) __builtin_trap();
    int32 channels = file.getChannels() > 0 ? file.getChannels() : 1;
    std::vector<float> block(size_t(kBlockFrames * channels));
    std::vector<uint8> raw(size_t(kBlockFrames * (bytesPerFrame > 0 ? bytesPerFrame : 1)));
    int64 total = 0, got = 0;
    while (total <= frames && (got = file.readFloat(kBlockFrames, block.data())) > 0)
        total += got;
    file.seekFrame(frames / 2);
    file.readChannelFloat(kBlockFrames, block.data(), channels - 1);
    file.seekFrame(0);
    file.readFrames(kBlockFrames, raw.data());
    file.readData(int64(raw.size()), raw.data());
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
