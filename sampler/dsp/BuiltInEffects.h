#pragma once

#include "framework/foundation/FTypes.h"

class FX;

// The highest index the built-in effect factory knows; hosts enumerate 0..kBuiltInEffectLastIndex.
constexpr int32 kBuiltInEffectLastIndex = 110;

// The built-in effect of a fixed index. With categoryOut, writes the effect's menu group there
// (0 reverbs, 1 delays, 2 filters and equalisers, 3 modulation, 4 distortion, 5 dynamics); with
// nameOut, copies its name there (at most 32 bytes with the zero) and returns null; without
// nameOut, returns a new instance at 44100 Hz with default parameters, owned by the caller.
// An index with no effect writes nothing and returns null.
FX* createBuiltInEffect(int32 index, char* nameOut, int32* categoryOut);
