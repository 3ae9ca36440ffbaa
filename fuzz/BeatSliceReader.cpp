// Reads arbitrary bytes as a beat-slice grid file, then walks, copies and locates what it read.

#include "framework/files/FNPath.h"
#include "sampler/model/ZeroXFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const std::string file =
        (std::filesystem::temp_directory_path() / ("BeatSliceReader-" + std::to_string(getpid()) + ".zgr")).string();
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return 0;
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);

    FNPath path(file.c_str(), FPath::kFile);
    ZeroXFile grid;
    const bool read = grid.read(&path);
    // Every marker stands for four bytes of the file.
    if (int64(grid.getMarkerCount()) * 4 > int64(size)) __builtin_trap();
    int64 sum = 0;
    for (int32 i = 0; i < grid.getMarkerCount(); ++i)
        sum += grid.getMarker(i)->position + grid.getMarker(i)->name.length();
    ZeroXFile copy(grid);
    if (copy.getMarkerCount() != grid.getMarkerCount()) __builtin_trap();
    if (read) {
        FNPath* wave = copy.findWaveFile(false);
        if (wave) wave->release();
    }
    std::remove(file.c_str());
    static volatile int64 sink;
    sink = sum;
    return 0;
}
