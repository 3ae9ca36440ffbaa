// Reads arbitrary bytes as a cursor file, as skins hand them over.
#include "framework/ui/application/UCursor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::CursorRecord record;
    UCursor::readCursorFile(data, size, record);
    return 0;
}
