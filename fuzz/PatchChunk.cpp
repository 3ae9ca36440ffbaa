// Reads patch chunks, with their zones, nested chunks and effect chains, from arbitrary bytes in
// both byte orders into a program of a sampler engine, and writes back what was read.

#include "sampler/engine/VsEffectSlots.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstMemoryStream.h"
#include "fuzz/support/FuzzSampler.h"
#include "sampler/plugin/VstSampler.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 18)) return 0;
    VstSampler* sampler = &fuzzSampler();
    VstMemoryStream stream(data + 1, static_cast<int64>(size - 1));
    stream.setByteSwap((data[0] & 1) != 0);
    VstSamplerPatch* program = sampler->getProgram(0);
    if ((data[0] & 2) != 0) {
        VsEffectSlots chain(4, 4);
        chain.readFromStream(stream);
        VstMemoryStream out;
        chain.writeToStream(out);
        return 0;
    }
    // Read under the plug-in's loading flag, as its chunk readers read: the parts' key maps are
    // built from a chunk when the plug-in applies it (the targets of its chunks build them), not at
    // every nested program this one resets on its way.
    sampler->loading = true;
    program->readFromStream(&stream);
    if (stream.tell() > stream.getSize()) __builtin_trap();
    VstMemoryStream out;
    program->writeToStream(&out);
    out.rewind();
    sampler->getProgram(1)->readFromStream(&out);
    program->reset(false);
    sampler->getProgram(1)->reset(false);
    sampler->loading = false;
    return 0;
}
