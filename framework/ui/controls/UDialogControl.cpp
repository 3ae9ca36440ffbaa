/*
 * Keeps a native platform view in step with a control of the view tree. A view handed to
 * installNativeControl is placed in the window, and from then on moves, size changes, renames,
 * enabling and focus are passed on to it. Without a live native view, moves, size changes and
 * invalidations go to UControl instead. Whether the window has a UHIView as its root decides where
 * the native view is attached, whether the control must render it itself, and how its drawing is
 * clipped.
 */
#include "framework/ui/controls/UDialogControl.h"

#include "framework/ui/application/UHIView.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatEvents.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindows.h"

namespace {

plat::WindowRef nativeWindowOf(UView* view) {
    UWindow* window = view ? view->getWindow() : nullptr;
    return window ? static_cast<plat::WindowRef>(window->getNativeWindow()) : nullptr;
}

// The root view a composited window draws its view tree in; null for a classic window.
plat::NativeView* rootViewOf(UWindow* window) {
    auto* root = window ? dynamic_cast<UHIView*>(window->getRootView()) : nullptr;
    return root ? root->getView() : nullptr;
}

} // namespace

UDialogControl::UDialogControl(const URect& frame, UValue* v, const char* text) : UControl(frame, v, text) {}

UDialogControl::UDialogControl(const URect& frame, const char* text, int32 v, int32 minimum, int32 maximum)
    : UControl(frame, text, v, minimum, maximum) {}

// A copy makes its own native control when it is attached.
UDialogControl::UDialogControl(const UDialogControl& other) : UControl(other) {}

UDialogControl::~UDialogControl() {
    disposeNativeControl();
}

// The stored pointer is not reset when the window disposes of the view, so it is handed out only
// while the weak reference lives. The other methods go through here rather than read the member.
plat::NativeView* UDialogControl::getNativeControl() const {
    return nativeAlive.expired() ? nullptr : nativeControl;
}

bool UDialogControl::nativeFrame(int32& left, int32& top) const {
    UPoint offset;
    getWindowOffset(offset);
    left = offset.x;
    top = offset.y;
    return true;
}

// Takes over the view in either outcome: it is installed or disposed of, so the caller must not
// use it after false.
bool UDialogControl::installNativeControl(plat::NativeView* made) {
    if (!made) return false;
    UWindow* window = getWindow();
    plat::WindowRef native = nativeWindowOf(this);
    plat::NativeView* parent = rootViewOf(window);
    if (!parent) parent = plat::contentView(native);
    if (!parent) {
        plat::disposeView(made);
        return false;
    }
    // The previous native control goes only once a parent is found; a failed install leaves it in
    // place.
    disposeNativeControl();
    int32 left = 0, top = 0;
    nativeFrame(left, top);
    // A control of 100 by 20 at window offset 30, 40 gets the frame 30, 40, 130, 60.
    made->frame = {left, top, left + getWidth(), top + getHeight()};
    made->visible = true;
    plat::addSubview(parent, made);
    nativeControl = made;
    // Without this the weak reference would count as expired and getNativeControl would return
    // null for the new view.
    nativeAlive = made->target;
    plat::setViewTitle(made, name.str() ? name.str() : "");
    plat::setViewActive(made, value->isEnabled());
    plat::setViewNeedsDisplay(made, {0, 0, getWidth(), getHeight()}, true);
    return true;
}

void UDialogControl::disposeNativeControl() {
    // The live pointer is fetched before the members are cleared, and they are cleared before
    // disposal, so a call that comes back to this control meanwhile finds no native control.
    plat::NativeView* going = getNativeControl();
    nativeControl = nullptr;
    nativeAlive.reset();
    if (!going) return;
    plat::disposeView(going);
    // What the native control covered shows the view tree again.
    invalidateFrame();
}

bool UDialogControl::drawBackground(const URect&) {
    // A classic window draws its native controls itself, as the view tree reaches them.
    plat::NativeView* native = getNativeControl();
    if (native && !rootViewOf(getWindow())) {
        plat::setViewNeedsDisplay(native, {0, 0, getWidth(), getHeight()}, true);
        plat::renderView(native);
    }
    return true;
}

bool UDialogControl::redraw(const URect& rect) {
    return invalidate(rect);
}

bool UDialogControl::invalidate(const URect& rect) {
    plat::NativeView* native = getNativeControl();
    if (!native) return UControl::invalidate(rect);
    plat::setViewNeedsDisplay(native, {0, 0, getWidth(), getHeight()}, true);
    return true;
}

void UDialogControl::setName(const char* text) {
    // The base goes first, because the title below is read back from the stored name.
    UControl::setName(text);
    if (plat::NativeView* native = getNativeControl()) plat::setViewTitle(native, name.str() ? name.str() : "");
}

bool UDialogControl::frameMoved() {
    plat::NativeView* native = getNativeControl();
    if (!native) return UControl::frameMoved();
    int32 left = 0, top = 0;
    nativeFrame(left, top);
    const plat::WinRect f = native->frame;
    if (f.left != left || f.top != top) {
        // Only the position follows the control; the native view keeps its own size. A frame of
        // 10, 10, 110, 30 moved to offset 50, 10 becomes 50, 10, 150, 30.
        plat::setViewFrame(native, {left, top, left + (f.right - f.left), top + (f.bottom - f.top)});
        plat::setViewNeedsDisplay(native, {0, 0, f.right - f.left, f.bottom - f.top}, true);
    }
    return true;
}

bool UDialogControl::sizeChanged(const URect& oldClientRect) {
    plat::NativeView* native = getNativeControl();
    if (!native) return UControl::sizeChanged(oldClientRect);
    if (clientRect != oldClientRect) {
        int32 left = 0, top = 0;
        nativeFrame(left, top);
        // The position is worked out again together with the size, so a change of both needs no
        // separate move.
        plat::setViewFrame(native, {left, top, left + getWidth(), top + getHeight()});
        plat::setViewNeedsDisplay(native, {0, 0, getWidth(), getHeight()}, true);
    }
    return true;
}

void UDialogControl::focusGained() {
    plat::NativeView* native = getNativeControl();
    if (!native || !value->isEnabled()) return;
    plat::setKeyboardFocus(nativeWindowOf(this), native);
}

void UDialogControl::focusLost() {
    if (getNativeControl()) plat::clearKeyboardFocus(nativeWindowOf(this));
}

void UDialogControl::enable(bool state) {
    // The value keeps the state even without a native control; installNativeControl reads it from
    // there for a view made later.
    value->setEnabled(state);
    setEnabled(state);
    plat::NativeView* native = getNativeControl();
    if (!native) return;
    plat::setViewActive(native, state);
    plat::setViewNeedsDisplay(native, {0, 0, getWidth(), getHeight()}, true);
    // In a window without a root view this renders the native control at once; otherwise it draws
    // nothing.
    drawBackground(URect(0, 0, frame.getWidth(), frame.getHeight()));
}

void UDialogControl::clipDrawing(plat::Context& context, UView* view, plat::NativeView* control) {
    UWindow* window = view ? view->getWindow() : nullptr;
    plat::NativeView* root = rootViewOf(window);
    if (!root || !control) return;
    URect visible;
    // A view with no visible part gets an empty clip instead of an unset one.
    if (!view->getVisibleRect(visible)) visible = URect();
    UPoint offset;
    view->getWindowOffset(offset);
    // Adding the window offset turns the view's own coordinates into the root view's.
    visible.offsetBy(offset.x, offset.y);
    // From the root view's coordinates into the control's.
    const plat::PointI rootOrigin = plat::contentToView(root, {0, 0});
    const plat::PointI controlOrigin = plat::contentToView(control, {0, 0});
    // Each origin is the content view's corner as that view sees it. With the root at 0, 20 and
    // the control at 30, 60 they are 0, -20 and -30, -60, so dx is -30 and dy is -40, and the
    // root's point 30, 40 becomes the control's 0, 0.
    const int32 dx = controlOrigin.x - rootOrigin.x, dy = controlOrigin.y - rootOrigin.y;
    context.clipToRect(
        {double(visible.left + dx), double(visible.top + dy), double(visible.getWidth()), double(visible.getHeight())});
}

std::unique_ptr<plat::Context> UDialogControl::beginNativeDrawing(UView* view, plat::NativeView* control) {
    plat::WindowRef window = nativeWindowOf(view);
    if (!window || !control) return nullptr;
    std::unique_ptr<plat::Context> context = plat::beginWindowContext(window);
    if (!context) return nullptr;
    // The backbuffer holds the content view's pixels.
    const plat::PointI origin = plat::contentToView(control, {0, 0});
    // For a control at 30, 60 the origin is -30, -60; moving by 30, 60 puts the control's 0, 0 on
    // its corner in the backbuffer.
    context->translateCTM(-origin.x, -origin.y);
    if (rootViewOf(view->getWindow())) {
        clipDrawing(*context, view, control);
    } else {
        // Here the view's visible rect serves unshifted, since the native control is placed at the
        // view's own window offset.
        URect visible;
        if (!view->getVisibleRect(visible)) visible = URect();
        context->clipToRect(
            {double(visible.left), double(visible.top), double(visible.getWidth()), double(visible.getHeight())});
    }
    return context;
}

void UDialogControl::endNativeDrawing(std::unique_ptr<plat::Context>& context) {
    // A null context is accepted, so the result of beginNativeDrawing can be passed on unchecked.
    if (context) plat::endWindowContext(context);
}
