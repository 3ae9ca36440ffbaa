#pragma once

#include "sampler/editor/CPresetObject.h"

#include <cstdint>

class XFadeEnvelope;

// A snapshot of one zone's modulation set-up as the modulation page sees it: the twelve matrix
// rows, the four MIDI-controller sources with their numbers, the shaping of the controller and
// note sources and the custom crossfade curves. Rows are identified by their position in the
// preset, so the twelve "Entry" elements always come first.
class VsModulationPreset : public CPresetObject {
public:
    static constexpr int kRows = 12;
    static constexpr int kControllers = 4;
    static constexpr int kSources = 8;
    static constexpr int kCurves = 13;
    // The source codes "Amount 1" to "Amount 12".
    static constexpr int kFirstAmountCode = 22;
    static constexpr int kLastAmountCode = 33;
    // The destination codes "Amount 1" to "Amount 12".
    static constexpr int kFirstAmountDestination = 6;
    static constexpr int kLastAmountDestination = 17;

    struct ModulationEntry {
        int32_t source = 0;
        float sourceValue = 0.0f;
        int32_t amount = 0;
        float amountValue = 0.0f;
        // 0: the row is off.
        int32_t destination = 0;
        float rangeLo = 0.0f;
        float rangeHi = 1.0f;
    };
    struct RangeOffsetFunction {
        float range = 1.0f;
        float offset = 0.5f;
        int32_t function = 0;
    };

    VsModulationPreset() = default;
    VsModulationPreset(const VsModulationPreset&) = delete;
    VsModulationPreset& operator=(const VsModulationPreset&) = delete;
    ~VsModulationPreset() override;

    static CPresetObject* create(const char*) { return new VsModulationPreset; }

    const char* getPresetClassName() const override { return "VsModulationPreset"; }
    bool restore(IPresetRestoreCallback* callback) override;
    bool store(IPresetStoreCallback* callback) override;

    // The rows whose destination is not 0, in row order, into out (room for 12); how many.
    int copyActiveRows(ModulationEntry* out) const;
    // Flags (12) of the Amount slots that the used rows name as source, amount or destination
    // (a destination code 22..33 as a source code would, 6..17 as the destination list does);
    // how many are set.
    int countUsedAmountSlots(bool* flags) const;

    // The curve of a slot, null when the source uses no custom curve.
    XFadeEnvelope* getCurve(int slot) const { return slot >= 0 && slot < kCurves ? curves[slot] : nullptr; }
    // Takes over curve (null removes the slot's curve).
    void setCurve(int slot, XFadeEnvelope* curve);

    ModulationEntry rows[kRows];
    int32_t controllerNumbers[kControllers] = {0, 0, 0, 0};
    RangeOffsetFunction controllerShaping[kControllers];
    RangeOffsetFunction sourceShaping[kSources];

private:
    XFadeEnvelope* curves[kCurves] = {};
};
