#pragma once

#include "framework/object/CmObject.h"
#include "platform/PlatEvents.h"

namespace plat {
struct NativeView;
}
class UWindow;

// The root view of a composited window: a native view filling the window's content view that
// draws the window's view tree and takes the window's mouse, wheel, keyboard and window events.
// Native views embedded in it keep their own events.
class UHIView : public CmObject {
    CM_DECLARE_CLASS(UHIView, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UHIView)
public:
    UHIView() = default;
    UHIView(const UHIView& other);
    UHIView& operator=(const UHIView&) = delete;
    // Removes the window handler and the native view.
    ~UHIView() override;

    // The root view for the window, or null (no native window).
    static UHIView* createRootView(UWindow* window);

    plat::NativeView* getView() const { return view; }
    UWindow* getRootWindow() const { return window; }
    int32 notify(FMessage* message) override { return 0; }

private:
    explicit UHIView(UWindow* window);
    int32 handleControlEvent(plat::HandlerCall& call, plat::Event& event);
    int32 handleWindowEvent(plat::HandlerCall& call, plat::Event& event);
    int32 handleMouseEvent(plat::HandlerCall& call, plat::Event& event);
    int32 handleKeyboardEvent(plat::HandlerCall& call, plat::Event& event);

    plat::NativeView* view = nullptr;
    plat::NativeView* content = nullptr;
    UWindow* window = nullptr;
    plat::HandlerId viewHandler = 0;
    plat::HandlerId windowHandler = 0;
};
