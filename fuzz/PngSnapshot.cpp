// Reads arbitrary bytes as a PNG snapshot, as golden files and pictures hand them over.
#include "platform/PlatGraphics.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::uint8_t> pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;
    plat::decodePng(data, size, pixels, width, height);
    return 0;
}
