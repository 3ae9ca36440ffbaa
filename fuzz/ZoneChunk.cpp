// Reads zone chunks of any version from arbitrary bytes, whole and parameters only, in both byte
// orders, and writes back what was read.

#include "sampler/model/VstSample.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    const bool swap = (data[0] & 1) != 0;
    const bool parametersOnly = (data[0] & 2) != 0;
    VstMemoryStream stream(data + 1, static_cast<int64>(size - 1));
    stream.setByteSwap(swap);
    VstSample* zone = new VstSample(nullptr, 44100.0, 512);
    zone->readFromStream(&stream, parametersOnly);
    if (stream.tell() > stream.getSize()) __builtin_trap();
    VstMemoryStream out;
    zone->writeToStream(&out);
    out.rewind();
    VstSample* copy = new VstSample(nullptr, 44100.0, 512);
    copy->readFromStream(&out, false);
    char text[512] = {};
    copy->getInfoText(text, sizeof text, true, true);
    copy->release();
    zone->release();
    return 0;
}
