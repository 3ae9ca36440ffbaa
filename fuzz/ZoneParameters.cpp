// Runs the zone loops' list reader and the zone parameter table's text parsers, setters and
// displays over arbitrary bytes.

#include "sampler/model/VstSampleLoop.h"
#include "sampler/model/VstSampleParameters.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    VstMemoryStream stream(data, static_cast<int64>(size));
    stream.setByteSwap(size > 0 && (data[0] & 1));
    VstSampleLoop loops[4];
    VstSampleLoop::readList(stream, loops, 4);
    for (VstSampleLoop& loop : loops)
        loop.fitToSample(size > 1 ? int64(data[1]) * 1000 : 0);

    VstSampleParameters zone;
    char text[VstSampleParameters::kDisplayTextSize];
    // Each line of the input is a text for one index; each 4-byte group a normalized value.
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (uint32 index = 0; index <= VstSampleParameters::kParameterCount; index++) {
        const size_t end = input.find('\n', start);
        const std::string line = input.substr(start < input.size() ? start : input.size(),
                                              end == std::string::npos ? std::string::npos : end - start);
        float value = 0.5f;
        if (zone.string2parameter(index, line.c_str(), &value)) zone.setParameter(index, value);
        if (size >= 4 * (index + 1)) {
            std::memcpy(&value, data + 4 * index, 4);
            zone.setParameter((index * 7 + 3) % VstSampleParameters::kParameterCount, value);
        }
        zone.getParameterDisplay(index, text);
        zone.getParameter(index);
        start = end == std::string::npos ? input.size() : end + 1;
    }
    return 0;
}
