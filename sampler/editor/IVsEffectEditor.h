#pragma once

#include "framework/foundation/FTypes.h"

class VsEffect;

// The effect parameter page as an effect sees it.
class IVsEffectEditor {
public:
    // The effect's values were replaced from a preset.
    static constexpr int32 kPresetApplied = 100;

    virtual ~IVsEffectEditor() = default;
    // Code kPresetApplied refreshes the page's values; other codes do nothing.
    virtual void effectChanged(VsEffect* effect, int32 code) = 0;
};
