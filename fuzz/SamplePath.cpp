// Reads stored sample paths from arbitrary bytes, one after another, and takes each apart.

#include "sampler/files/VstPath.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Each pass hands the remaining bytes to a new path object and moves on by the count it reports.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int64 offset = 0;
    while (offset < int64(size)) {
        VstPath* path = new VstPath;
        const int64 used = path->takeStoredForm(reinterpret_cast<const char*>(data) + offset, int64(size) - offset);
        // A count of 0 would repeat the same offset for ever. With 10 bytes and 4 used, the next
        // pass has 6 left.
        if (used <= 0 || used > int64(size) - offset) {
            path->release();
            break;
        }
        const char* text = path->getPath();
        // The text must leave room for its terminating zero within kBufferSize.
        if (text && std::strlen(text) >= size_t(VstPath::kBufferSize)) __builtin_trap();
        VstPath::getPathKind(text);
        path->release();
        offset += used;
    }
    return 0;
}
