#pragma once

#include "framework/ui/values/UIntValue.h"

// Moves scroll positions onto allowed stops (rows of different heights): direction 0 a plain
// set, 1 moving towards smaller positions, 2 towards larger ones.
class IScrollSnapper {
public:
    virtual ~IScrollSnapper() = default;
    virtual int32 snap(int32 value, int32 direction) = 0;
};

// The value of one scroll axis: the first visible position in 0..maximum (the content's owner
// keeps the maximum at content extent minus visible size), the visible size (-1 until set), the
// line and page steps, an optional snapper and the pacing of automatic scroll steps.
class UScrollValue : public UIntValue {
    CM_DECLARE_CLASS(UScrollValue, UIntValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UScrollValue)
public:
    // Range 0..0.
    UScrollValue() : UIntValue(0, 0) {}
    UScrollValue(const UScrollValue& other) = default;

    // With a snapper a value other than the current one is snapped first (direction 0).
    void setValue(int32 newValue) override;

    int32 getVisibleSize() const { return visibleSize; }
    // changed(1) when it differs.
    void setVisibleSize(int32 size);
    // With a snapper: its stop after the value minus its stop before it.
    int32 getLineStep() const;
    int32 getPageStep() const { return pageStep; }
    // Steps below 1 are raised to 1.
    void setLineStep(int32 step) { lineStep = step < 1 ? 1 : step; }
    void setPageStep(int32 step) { pageStep = step < 1 ? 1 : step; }

    IScrollSnapper* getSnapper() const { return snapper; }
    // Not owned: its owner clears it before it goes.
    void setSnapper(IScrollSnapper* value) { snapper = value; }

    // The rate limiter of automatic scrolling: false while the delay granted to the previous step
    // runs; otherwise grants the next step a delay shorter for a higher closeness (clamped to
    // 0..1: 500 ms at 0, 50 ms at 1) and answers true.
    bool allowAutoStep(double closeness);

private:
    int32 visibleSize = -1;
    int32 lineStep = 0;
    int32 pageStep = 0;
    IScrollSnapper* snapper = nullptr;
    uint32 nextStepTime = 0;
    uint32 stepDelay = 0;
};
