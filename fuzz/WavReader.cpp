// Reads arbitrary bytes as a WAV file.

#include "fuzz/support/AudioFileFuzz.h"
#include "sampler/files/WaveFileHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return audiofuzz::run<WaveFileHandler>(data, size, "fuzz-wavreader", ".wav");
}
