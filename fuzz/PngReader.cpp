// Reads arbitrary bytes as a PNG picture through the platform handler.
#include "fuzz/support/PictureReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzPictureReader(QuartzGraphicHandler::kPng, data, size);
}
