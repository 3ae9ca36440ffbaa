#pragma once

#include "sampler/editor/CPresetObject.h"

#include <cstdint>

// The trigger-logic settings of one zone as a stored preset: three trigger conditions, how they
// combine and the play-if switches, as plain integers. The trigger-logic page fills and applies it;
// limiting the values to the zone's ranges is its business.
class VsMegatriggPreset : public CPresetObject {
public:
    static constexpr int kConditions = 3;
    static constexpr int kPlayIfCount = 4;
    static constexpr int kBoolCount = 3;

    static CPresetObject* create(const char*) { return new VsMegatriggPreset; }

    const char* getPresetClassName() const override { return "VsMegatriggPreset"; }
    bool restore(IPresetRestoreCallback* callback) override;
    bool store(IPresetStoreCallback* callback) override;

    int32_t conditionKind[kConditions] = {0, 0, 0};
    int32_t conditionMin[kConditions] = {0, 0, 0};
    int32_t conditionMax[kConditions] = {127, 127, 127};
    int32_t playIf[kPlayIfCount] = {1, 0, 0, 0};
    int32_t boolValues[kBoolCount] = {0, 0, 0};
    int32_t logic = 0;
};
