#pragma once

#include "framework/ui/values/UIntValue.h"

// Snaps scroll positions to item boundaries: mode 0 the nearest boundary, 1 the one before,
// 2 the one after.
class IScrollClient {
public:
    virtual ~IScrollClient() = default;
    virtual int32 snapScrollValue(int32 value, int32 mode) = 0;
};

// The value of one scroll axis: an integer position with the visible size, the line and page
// steps and the pacing of automatic scroll steps.
class UScrollValue : public UIntValue {
    CM_DECLARE_CLASS(UScrollValue, UIntValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UScrollValue)
public:
    // Range 0..0.
    UScrollValue() : UIntValue(0, 0) {}
    UScrollValue(const UScrollValue& other) = default;

    // With a scroll client a new value is snapped first.
    void setValue(int32 newValue) override;

    int32 getVisibleSize() const { return visibleSize; }
    // changed(1) when it differs.
    void setVisibleSize(int32 size);
    // With a scroll client: its next boundary after the value minus its boundary before it.
    int32 getLineStep() const;
    int32 getPageStep() const { return pageStep; }
    // Steps below 1 are raised to 1.
    void setLineStep(int32 step) { lineStep = step < 1 ? 1 : step; }
    void setPageStep(int32 step) { pageStep = step < 1 ? 1 : step; }

    IScrollClient* getScrollClient() const { return scrollClient; }
    // Not owned.
    void setScrollClient(IScrollClient* client) { scrollClient = client; }

    // False while the interval of the previous automatic step runs; otherwise starts the next
    // interval, shorter for a higher urgency (500 ms at 0, 50 ms at 1), and answers true.
    bool isAutoScrollDue(double urgency);

private:
    int32 visibleSize = -1;
    int32 lineStep = 0;
    int32 pageStep = 0;
    IScrollClient* scrollClient = nullptr;
    uint32 nextDue = 0;
    uint32 interval = 0;
};
