// Reads arbitrary bytes as an effect chain's chunk, in either byte order, into chains whose
// effects come from the registry of built-in effects; runs one block through what was read and
// checks that writing it, reading that back and writing again gives the same bytes. With bit 2 of
// the first byte set, reads them as an effect preset's XML instead and applies it to its effect.
#include "sampler/engine/VsEffect.h"
#include "sampler/engine/VsEffectPreset.h"
#include "sampler/engine/VsEffectRegistry.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    registerBuiltInEffects();
    VstMemoryStream stream(data + 1, static_cast<int64>(size - 1));
    stream.setByteSwap((data[0] & 1) != 0);
    if ((data[0] & 4) != 0) {
        VsEffectPreset preset;
        preset.readFromStream(stream);
        if (preset.count < 0 || preset.count > VsEffectPreset::kMaxValues || preset.name[127] != 0) __builtin_trap();
        if (VsEffect* effect = effectRegistry.createEffectByName(preset.name)) {
            effect->applyPreset(preset);
            effect->release();
        }
        VstMemoryStream out;
        preset.writeToStream(out);
        return 0;
    }
    VsEffectSlots chain(4, (data[0] & 2) != 0 ? 0 : 4);
    chain.readFromStream(stream);
    if (stream.tell() > stream.getSize()) __builtin_trap();

    float left[64] = {};
    float right[64] = {};
    left[0] = 1.0f;
    float* io[2] = {left, right};
    chain.process(io, nullptr, 64, 120.0, 0.0);
    for (int32 slot = 0; slot < VsEffectSlots::kMaxSlots; slot++)
        chain.processSlot(slot, io, io, 64, 120.0, 0.0);

    VstMemoryStream first;
    if (!chain.writeToStream(first)) __builtin_trap();
    first.rewind();
    VsEffectSlots copy(4, 4);
    if (!copy.readFromStream(first)) __builtin_trap();
    VstMemoryStream second;
    copy.writeToStream(second);
    if (second.getSize() != first.getSize() ||
        std::memcmp(second.getData(), first.getData(), size_t(first.getSize())) != 0)
        __builtin_trap();
    return 0;
}
