#pragma once

#include "framework/foundation/FTypes.h"

#include <cstddef>
#include <string>
#include <vector>

// One sound of a drum-kit script, its values checked: key 1-127, velocity and key ranges within
// 0-127, gains above 0 and below 8, group 0-15, voices 1-128.
struct KitScriptRecord {
    int32 number = 0;
    int32 start = 0;
    // -1: the zone keeps its own end.
    int32 length = -1;
    int32 key = 0;
    std::string name;
    std::string file;
    int32 velocityLow = 0;
    int32 velocityHigh = 127;
    int32 keyLow = 0;
    int32 keyHigh = 0;
    float gainA = 1.0f;
    float gainB = 1.0f;
    int32 group = 0;
    int32 voices = 16;
};

// A drum-kit script: the header "vst samples", the kit name, the samples folder, one unused word,
// then fourteen comma-ended fields per sound. Reading stops at the first record that fails.
struct KitScript {
    std::string kitName;
    std::string samplesFolder;
    std::vector<KitScriptRecord> records;
};

// Longest script read; a longer file is refused whole.
constexpr size_t kMaxKitScriptSize = 16 * 1024 * 1024;

// False when the header is missing or wrong; the records read before a failed one are kept.
bool readKitScript(const uint8* data, size_t size, KitScript& out);
