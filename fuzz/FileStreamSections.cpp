// Reads length-framed sections, typed values and lines from arbitrary bytes through the sampler's
// file stream, as the chunk readers do.

#include "sampler/files/VstFileStream.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <cstddef>
#include <cstdint>

namespace {

// Nested sections down to a few levels; the stream must never leave the data.
void readSections(VstFileStream& stream, int depth) {
    for (int i = 0; i < 8; ++i) {
        VstSizeHolder section(&stream);
        if (!section.beginRead()) return;
        int32 kind = 0;
        if (stream.readInt32(kind) && depth < 4 && (kind & 1)) readSections(stream, depth + 1);
        char line[32];
        stream.readLine(line, kind & 31);
        int16 value16 = 0;
        stream.readInt16(value16);
        section.endRead();
        if (stream.tell() < 0 || stream.tell() > stream.getSize()) __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    auto* stream = new VstMemoryStream(data, int64(size));
    stream->setByteSwap(size > 0 && (data[0] & 1));
    readSections(*stream, 0);
    stream->release();
    return 0;
}
