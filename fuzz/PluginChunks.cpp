// Hands arbitrary bytes to the plug-in's setChunk as a bank or as a program, as a host restoring
// a song does, then writes the state back.

#include "fuzz/support/FuzzSampler.h"
#include "sampler/plugin/VstSampler.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 18)) return 0;
    VstSampler* sampler = &fuzzSampler();
    const bool isPreset = (data[0] & 1) != 0;
    sampler->setChunk(const_cast<uint8_t*>(data + 1), VstInt32(size - 1), isPreset);
    void* chunk = nullptr;
    sampler->getChunk(&chunk, isPreset);
    sampler->idle();
    return 0;
}
