// Reads arbitrary bytes as an AIFF or AIFC file.

#include "fuzz/support/AudioFileFuzz.h"
#include "sampler/files/AIFFFileHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return audiofuzz::run<AIFFFileHandler>(data, size, "fuzz-aiffreader", ".aif");
}
