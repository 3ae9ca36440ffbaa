#pragma once

#include "framework/ui/controls/UControl.h"

#include <memory>

namespace plat {
class Context;
class EventTarget;
struct NativeView;
} // namespace plat

// The base of controls drawn by a native control of the platform (push buttons, native scroll
// bars, progress bars): a native view among the subviews of the window's root view that keeps
// the control's frame, title, active state and keyboard focus. The subclass makes the native
// control when the control is attached and disposes of it when it is removed; the native control
// draws itself into the window's backbuffer, over the view tree.
class UDialogControl : public UControl {
    CM_DECLARE_CLASS(UDialogControl, UControl)
public:
    UDialogControl() = default;
    UDialogControl(const URect& frame, UValue* value, const char* name = nullptr);
    UDialogControl(const URect& frame, const char* name, int32 value, int32 min, int32 max);
    UDialogControl(const UDialogControl& other);
    // A native control the subclass left behind goes with the control.
    ~UDialogControl() override;

    CmObject* clone() const override = 0;
    bool attached(UView* parent) override = 0;
    bool removed(UView* parent) override = 0;

    // The native control draws itself: nothing here.
    bool drawBackground(const URect& frameRelativeRect) override;
    // Marks the whole native control for drawing, whatever the rect.
    bool redraw(const URect& rect) override;
    bool invalidate(const URect& rect) override;
    void setName(const char* text) override;
    bool frameMoved() override;
    // The native control takes the new client size; the view's children are not laid out.
    bool sizeChanged(const URect& oldClientRect) override;
    // An enabled control hands the window's keyboard focus to its native control.
    void focusGained() override;
    void focusLost() override;
    // Also activates or deactivates the native control and repaints the own background.
    void enable(bool state) override;

    // Null once the native control is gone, also when its window took it along.
    plat::NativeView* getNativeControl() const;

    // For the draw handlers of native controls: clips the context (drawing in the native
    // control's coordinates) to the view's visible rect, when the view's window has its root view.
    static void clipDrawing(plat::Context& context, UView* view, plat::NativeView* control);
    // A context on the window's backbuffer in the native control's coordinates, clipped as
    // clipDrawing does; null without a window. Ending the context shows what was drawn.
    static std::unique_ptr<plat::Context> beginNativeDrawing(UView* view, plat::NativeView* control);
    static void endNativeDrawing(std::unique_ptr<plat::Context>& context);

protected:
    // Places a native view made by the subclass under the window's root view (the content view of
    // a window without one) at the control's window offset and client size, shown, titled with the
    // name and active as the value; it becomes the native control. False (the view disposed of)
    // when the control has no native window.
    bool installNativeControl(plat::NativeView* made);
    void disposeNativeControl();
    // The native control's frame for the control's place in its window, in its parent's coordinates.
    bool nativeFrame(int32& left, int32& top) const;

private:
    plat::NativeView* nativeControl = nullptr;
    // Expires with the native control's event target, which goes when the view is disposed of.
    std::weak_ptr<plat::EventTarget> nativeAlive;
};
