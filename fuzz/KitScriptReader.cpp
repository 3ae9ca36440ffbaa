// Reads arbitrary bytes as a drum-kit script and checks what the records promise.

#include "sampler/files/KitScriptReader.h"

#include <cstddef>
#include <cstdint>

// Parses the input into a script, then holds each record against fixed ranges and stops the
// process at the first one outside them. An input that yields no records passes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    KitScript script;
    readKitScript(data, size, script);
    for (const KitScriptRecord& r : script.records) {
        // A NaN gain fails as well, because its comparisons are false. Key 60 with keyLow 61 fails
        // although both lie within 1 to 127.
        const bool valid = r.number >= 1 && r.start >= 0 && r.key >= 1 && r.key <= 127 && r.velocityLow >= 0 &&
                           r.velocityLow <= r.velocityHigh && r.velocityHigh <= 127 && r.keyLow <= r.key &&
                           r.key <= r.keyHigh && r.keyHigh <= 127 && r.gainA > 0.0f && r.gainA < 8.0f &&
                           r.gainB > 0.0f && r.gainB < 8.0f && r.group >= 0 && r.group <= 15 && r.voices >= 1 &&
                           r.voices <= 128 && !r.name.empty() && r.name.size() <= 64 && !r.file.empty() &&
                           r.file.size() <= 128;
        if (!valid) __builtin_trap();
    }
    return 0;
}
