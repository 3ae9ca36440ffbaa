#pragma once

#include "framework/foundation/FTypes.h"

// Services of the plug-in shell that the engine's file layer and data model call.

// The tick clock (milliseconds in steps of 1/60 s), as UController::getTicks reads it. Wraps
// around like a 32-bit counter, so callers compare differences.
int32 getTickMilliseconds();

// An integer parameter from its normalized form: max at 1 and above, min at 0 and below (and for
// a value that is no number), else min + floor(value * (max - min) + 0.99999).
int32 normalizedToRange(float value, int32 min, int32 max);
// 0 below min, 1 at or above max, else (value - min) / (max - min).
float rangeToNormalized(int32 value, int32 min, int32 max);
