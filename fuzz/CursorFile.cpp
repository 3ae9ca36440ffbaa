// Reads arbitrary bytes as a cursor file, as skins hand them over: from a stream, then shown and
// made one of the standard cursors for a moment, as a skin's scheme does.
#include "framework/files/FMemoryStream.h"
#include "framework/ui/application/UCursor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool headless = setenv("SAMPLER_HEADLESS", "1", 1) == 0;
    (void)headless;
    if (size > (1u << 16)) return 0;
    FMemoryStream stream;
    int32 written = 0;
    stream.write(data, int32(size), &written);
    stream.rewind();
    UCursor* cursor = UCursor::createFromStream(&stream);
    cursor->showNow();
    // The standard cursor a skin's scheme names takes the file's record, until the skin goes.
    UCursor::registerCursor(3, cursor);
    if (UCursor* shared = UCursor::getCursor(3)) {
        shared->showNow();
        shared->release();
    }
    UCursor::registerCursor(3, nullptr);
    cursor->release();
    return 0;
}
