#pragma once

#include "framework/foundation/FTypes.h"

// The zone parameters of the trigger logic that key switches read and write: per trigger window
// (plus the window 0..2) its low key, high key and controller source; per condition (plus the
// condition 0..3) its type; the first Boolean operator. A window whose source is the key-switch
// source is a key switch over its key range.
constexpr uint32 kTriggerLowParameter = 212;
constexpr uint32 kTriggerHighParameter = 215;
constexpr uint32 kTriggerSourceParameter = 218;
constexpr uint32 kTriggerConditionParameter = 221;
constexpr uint32 kTriggerBooleanParameter = 225;
constexpr int32 kTriggerWindows = 3;
// The highest source and condition type the parameters' ranges hold.
constexpr int32 kTriggerSourceMax = 123;
constexpr int32 kTriggerConditionMax = 7;
constexpr int32 kKeySwitchSource = 122;
