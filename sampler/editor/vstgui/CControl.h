#pragma once

#include "sampler/editor/vstgui/CView.h"

class CBitmap;
class CControl;

// What a control tells of a change: the control itself, whose value, tag or state the listener
// reads.
class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
};

// The base of the custom controls: a VST-style view with a float value and its range, a tag and a
// listener. A subclass that changes its value from the mouse, wheel or keys stores it, marks itself
// dirty and calls the listener; the base never calls it.
class CControl : public CView {
    CM_DECLARE_CLASS(CControl, CView)
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, int32 tag = 0, CBitmap* background = nullptr);
    ~CControl() override;

    // One event step, for a control's own mouse-tracking loop.
    virtual void doIdleStuff();
    // Neither clamped nor told.
    virtual void setValue(float newValue) { value = newValue; }
    virtual float getValue() const { return value; }
    // Back into the range.
    virtual void bounceValue();

    // One reference is held on the background.
    void setBackground(CBitmap* bitmap);
    CBitmap* getBackgroundBitmap() const { return background; }
    void setListener(CControlListener* newListener) { listener = newListener; }
    CControlListener* getListener() const { return listener; }
    int32 getTag() const { return tag; }
    void setTag(int32 newTag) { tag = newTag; }
    float getMin() const { return vmin; }
    float getMax() const { return vmax; }
    void setMin(float value) { vmin = value; }
    void setMax(float value) { vmax = value; }
    float getWheelInc() const { return wheelInc; }
    void setWheelInc(float value) { wheelInc = value; }
    const UPoint& getBackOffset() const { return backOffset; }
    void setBackOffset(const UPoint& offset) { backOffset = offset; }

protected:
    CControlListener* listener;
    int32 tag;
    float value = 0.f;
    float vmin = 0.f;
    float vmax = 1.f;
    float wheelInc = 0.1f;
    CBitmap* background = nullptr;
    UPoint backOffset{0, 0};
};
