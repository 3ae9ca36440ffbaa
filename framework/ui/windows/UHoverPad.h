#pragma once

#include "framework/ui/controls/UControl.h"

class UTimer;

// A control whose value is 1 while the mouse hovers over it and 0 otherwise; skins lay it over
// an area and bind its value so that other views follow the pointer. One control is hovered in
// the whole process at a time: hovering another drops the previous one to 0 first. Options: a
// 75 ms hesitation before hovering, and hovering only while a modifier key is held.
class UHoverPad : public UControl {
    CM_DECLARE_CLASS(UHoverPad, UControl)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int32 { kHesitate = 0x1, kModified = 0x2 };
    enum : uint32 { kHesitation = 75 };

    UHoverPad() = default;
    UHoverPad(const URect& frame, UValue* value, int32 options);
    // The value and options; no timer.
    UHoverPad(const UHoverPad& other) : UControl(other), options(other.options) {}
    UHoverPad& operator=(const UHoverPad&) = delete;
    // Clears the hovered control, ends a hold this pad took and destroys its timer.
    ~UHoverPad() override;
    CmObject* clone() const override { return new UHoverPad(*this); }

    int32 getOptions() const { return options; }
    int32 getStyle() const { return options; }
    bool hasTimer() const { return timer != nullptr; }

    // The process-wide hovered control: the old one's value goes to 0, then the new one's to 1
    // (both with notification). Null: none.
    static void setHovered(UControl* control);
    static UControl* getHovered();

    // The held text editor's next change ends the hold and the hover.
    void update(CmObject* sender, int32 message) override;
    // "Wheel" is not taken; "Timer" hovers when the mouse is still over the pad.
    int32 notify(FMessage* message) override;
    bool redraw(const URect& rect) override;
    bool mouseDown(const UPoint& where) override;
    bool mouseMoved(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override;
    bool mouseExited(const UPoint& where) override;
    // A pad that leaves its window is hovered no longer.
    bool removed(UView* parent) override;

private:
    bool modifierHeld() const;
    void destroyTimer();
    void endHold();

    int32 options = 0;
    UTimer* timer = nullptr;
};
