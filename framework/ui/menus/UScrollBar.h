#pragma once

#include "framework/ui/controls/UDialogControl.h"

namespace plat {
class HandlerCall;
class Event;
} // namespace plat

// The native scroll bar on a scroll value (orientation 1 vertical, 0 horizontal): a platform
// scroll bar made when the bar is attached to a window, kept in step with the value, whose
// arrows, page area, thumb and wheel change the value; the bar's window hears "VerticalScroll"
// or "HorizontalScroll" when a press starts and "ScrollDone" when it ends.
class UScrollBar : public UDialogControl {
    CM_DECLARE_CLASS(UScrollBar, UDialogControl)
public:
    enum : int16 { kHorizontal = 0, kVertical = 1 };
    // The control property that holds the bar's address.
    static constexpr uint32 kPropertyCreator = 0x4D767463; // 'Mvtc'
    static constexpr uint32 kPropertyTag = 0x43745266;     // 'CtRf'
    static constexpr const char* kVerticalScroll = "VerticalScroll";
    static constexpr const char* kHorizontalScroll = "HorizontalScroll";
    static constexpr const char* kScrollDone = "ScrollDone";

    // An empty horizontal bar.
    UScrollBar();
    // A null value gets a new scroll value. The thickness becomes the scheme's scroll-bar width.
    UScrollBar(const URect& frame, int32 orientation, UValue* value);
    UScrollBar(const UScrollBar& other);
    ~UScrollBar() override;
    CmObject* clone() const override { return new UScrollBar(*this); }

    int16 getOrientation() const { return orientation; }
    bool isVertical() const { return orientation == kVertical; }
    // The value's visible size and steps, or 1, 5 and 1 for a value that is no scroll value.
    int32 getViewSize() const;
    int32 getPageStep() const;
    int32 getLineStep() const;
    // The size variant for the bar's thickness: small below the theme's width.
    int32 sizeVariant() const;

    // Copies minimum, maximum, value and view size into the native bar, each only when it
    // differs; only a change makes the bar draw again.
    void update(CmObject* sender, int32 message) override;
    // "Wheel": steps the value along the bar's own axis; the other axis is swallowed.
    int32 notify(FMessage* message) override;
    bool drawBackground(const URect& frameRelativeRect) override;
    bool setActive(bool active) override { return true; }
    // The native bar tracks its own presses.
    bool mouseDown(const UPoint& where) override;
    bool keyDown(const UKeyCode& key) override { return true; }
    bool keyUp(const UKeyCode& key) override { return true; }
    bool sizeChanged(const URect& oldClientRect) override;
    bool removed(UView* parent) override;
    bool attached(UView* parent) override;

    // The press of a part (20-23 arrows and page areas, 129 the thumb) on the bar of the control.
    static void trackAction(plat::NativeView* control, int16 part);
    // How often the bar asked the native bar to draw again (tests count its redraws).
    int32 countNativeInvalidations() const { return nativeInvalidations; }

private:
    int32 handleControlEvent(plat::HandlerCall& call, plat::Event& event);
    void sendToWindow(const char* name);
    void markNeedsDisplay();

    int16 orientation = kHorizontal;
    int32 nativeInvalidations = 0;
};
