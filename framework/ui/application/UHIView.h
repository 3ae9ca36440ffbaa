#pragma once

#include "framework/object/CmObject.h"
#include "platform/PlatEvents.h"

#include <string>

namespace plat {
struct NativeView;
struct ViewClass;
} // namespace plat
class UTimer;
class UWindow;

// The module's registration of the root view class: its identifier ends in "rootview." and the
// address of the module's one instance, so that two modules loaded into one process register
// two classes. Unregistered when the module unloads.
class HIClassRegisterer : public CmObject {
    CM_DECLARE_CLASS(HIClassRegisterer, CmObject)
public:
    HIClassRegisterer() = default;
    HIClassRegisterer(const HIClassRegisterer&) = delete;
    HIClassRegisterer& operator=(const HIClassRegisterer&) = delete;
    ~HIClassRegisterer() override;
    CmObject* clone() const override { return nullptr; }

    // The module's registerer.
    static HIClassRegisterer& getModuleInstance();
    // Made on first use.
    const std::string& getClassId();
    plat::ViewClass* getClassRef() const { return classRef; }
    void setClassRef(plat::ViewClass* ref) { classRef = ref; }

private:
    plat::ViewClass* classRef = nullptr;
    std::string classId;
};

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

    // The root view for the window, or null (no native window, no parent view, creation refused).
    static UHIView* createRootView(UWindow* window);
    // Registers the class on first use and makes one object for the window; the Carbon status.
    static int32 create(plat::NativeView*& out, UWindow* window);
    // The 13 event types of the class and the window handler's 12 (child windows) or 20.
    static const plat::EventTypes& getClassEventTypes();
    static plat::EventTypes getWindowEventTypes(bool childWindow);

    plat::NativeView* getView() const { return view; }
    UWindow* getRootWindow() const { return window; }
    // "Timer" from the drag timer keeps the drag tracking while the mouse rests; 1 when taken.
    int32 notify(FMessage* message) override;
    bool isDragInside() const { return dragInside; }

private:
    explicit UHIView(plat::NativeView* view);
    // The one handler of the class and of the window handler.
    static int32 eventProc(plat::HandlerCall& call, plat::Event& event, UHIView* self);
    // Reads the window from the initialisation event and installs the window handler.
    void initialize(plat::Event& event);
    int32 handleEvent(plat::HandlerCall& call, plat::Event& event);
    int32 handleControlEvent(plat::HandlerCall& call, plat::Event& event);
    int32 handleWindowEvent(plat::HandlerCall& call, plat::Event& event);
    int32 handleMouseEvent(plat::HandlerCall& call, plat::Event& event);
    int32 handleKeyboardEvent(plat::HandlerCall& call, plat::Event& event);
    int32 handleDragEvent(plat::Event& event);
    void stopDragTimer();

    plat::NativeView* view = nullptr;
    plat::NativeView* content = nullptr;
    UWindow* window = nullptr;
    plat::HandlerId windowHandler = 0;
    UTimer* dragTimer = nullptr;
    bool dragInside = false;
    // Set by the view's destruct while the window still holds this object.
    bool viewDisposed = false;
};
