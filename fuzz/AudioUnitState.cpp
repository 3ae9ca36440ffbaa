// Hands the player as an Audio Unit a class-info dictionary made from arbitrary bytes, as a host
// recalling a song or preset does, then saves the state back.
//
// The bytes are a list of entries: a key byte (0 the kit's version, 1 its name, 2 the patch chunk
// information, 3 the chunk, anything else a key of its own), a kind byte (0 number, 1 text, 2
// bytes, 3 dictionary, anything else a number), a 16-bit little-endian length and that many bytes
// of value (a number takes its first 8 bytes as a double, a version of 0 when it has none).

#include "fuzz/support/FuzzFolder.h"
#include "platform/PlatAudioUnit.h"
#include "platform/PlatSpecialFolders.h"
#include "sampler/plugin/KorvelPlayer.h"

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

plat::ComponentBase* createPlayer(plat::ComponentInstance instance) {
    return new KorvelPlayer(instance);
}

// One unit, opened and initialized once, for every input.
plat::ComponentInstance fuzzUnit() {
    static plat::ComponentInstance unit = [] {
        setenv(plat::kApplicationSupportFolderVariable, fuzzfolder::root().c_str(), 1);
        setenv(plat::kContentsFolderVariable, (fuzzfolder::root() + "/Contents").c_str(), 1);
        plat::ComponentInstance opened = plat::OpenComponent(createPlayer);
        if (!opened || plat::AudioUnitInitialize(opened) != 0) std::abort();
        return opened;
    }();
    return unit;
}

std::string keyOf(std::uint8_t selector) {
    switch (selector) {
    case 0:
        return plat::kAUPresetVersionKey;
    case 1:
        return plat::kAUPresetNameKey;
    case 2:
        return "VstPatchChunkInfoKey";
    case 3:
        return "VstChunkInfoKey";
    default:
        return std::string(1, char(selector));
    }
}

plat::PropertyListRef valueOf(std::uint8_t kind, const std::uint8_t* data, std::size_t size) {
    switch (kind) {
    case 1:
        return plat::PropertyValue::makeText(std::string(reinterpret_cast<const char*>(data), size));
    case 2:
        return plat::PropertyValue::makeBytes(data, size);
    case 3:
        return plat::PropertyValue::makeDictionary();
    default: {
        double number = 0.0;
        if (size >= sizeof number) std::memcpy(&number, data, sizeof number);
        return plat::PropertyValue::makeNumber(number);
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::ComponentInstance unit = fuzzUnit();
    plat::PropertyListRef state = plat::PropertyValue::makeDictionary();
    std::size_t at = 0;
    while (at + 4 <= size) {
        const std::uint8_t key = data[at];
        const std::uint8_t kind = data[at + 1];
        const std::size_t length =
            std::min<std::size_t>(std::size_t(data[at + 2]) | std::size_t(data[at + 3]) << 8, size - at - 4);
        state->entries[keyOf(key)] = valueOf(kind, data + at + 4, length);
        at += 4 + length;
    }
    plat::AudioUnitRestoreState(unit, state);
    plat::PropertyListRef saved;
    plat::AudioUnitSaveState(unit, &saved);
    if (auto* sampler = dynamic_cast<KorvelPlayer*>(unit->component)) sampler->idle();
    fuzzfolder::deliverPosted();
    return 0;
}
