#pragma once

#include "framework/ui/application/IDesktop2.h"
#include "framework/ui/values/UValueProxy.h"
#include "framework/ui/views/UWindow.h"

class CmContainer;
class UValueGuard;
class IController;
class UValue;

// One layer of windows on the desktop. Holds no reference to its windows and is not their
// parent; the head of its list is the frontmost window.
class UWindowPlane : public UView {
    CM_DECLARE_CLASS(UWindowPlane, UView)
public:
    explicit UWindowPlane(const URect& frame) : UView(frame) {}
    UWindowPlane(const UWindowPlane&) = delete;
    UWindowPlane& operator=(const UWindowPlane&) = delete;
    CmObject* clone() const override { return nullptr; }

    // The window becomes frontmost; true.
    bool addView(UView* window) override;
    bool removeView(UView* window) override;
    bool bringToFront(UView* window) override;
    bool sendToBack(UView* window) override;
    bool containsWindow(const UView* window) const { return windows.containsPointer(const_cast<UView*>(window)); }
    UWindow* getFrontWindow() const;
    UWindow* getBackWindow() const;
    const CmLinkedList& getWindows() const { return windows; }

private:
    CmLinkedList windows;
};

// The root of the window world: a window without native window whose frame covers every display
// and whose children are the five planes (pop-up, modal, panel, full-screen, document). Answers
// for the screens, the front window of each layer and finds windows by what they show.
class UDesktop : public UWindow {
    CM_DECLARE_CLASS(UDesktop, UWindow)
public:
    // Components never own the desktop: counting does nothing and answers 1. The controller
    // that made it ends it with decRef.
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    // The IDesktop2 part, without a reference, for both of its identifiers.
    int32 queryInterface(const TUID iid, void** obj) override;

    enum : int32 { kPopupPlane = 0, kModalPlane, kPanelPlane, kFullScreenPlane, kDocumentPlane, kPlaneCount };
    enum : int32 { kMaxCloses = 1000 };

    UDesktop();
    UDesktop(const UDesktop&) = delete;
    UDesktop& operator=(const UDesktop&) = delete;
    ~UDesktop() override;
    CmObject* clone() const override { return nullptr; }

    static UDesktop* instance;
    static UDesktop* getDesktop() { return instance; }
    static void setDesktop(UDesktop* desktop) { instance = desktop; }

    UWindowPlane* getPlane(int32 index) const;
    UWindowPlane* getPopupPlane() const { return getPlane(kPopupPlane); }
    UWindowPlane* getModalPlane() const { return getPlane(kModalPlane); }
    UWindowPlane* getPanelPlane() const { return getPlane(kPanelPlane); }
    UWindowPlane* getFullScreenPlane() const { return getPlane(kFullScreenPlane); }
    UWindowPlane* getDocumentPlane() const { return getPlane(kDocumentPlane); }
    // The plane a window of that class goes into.
    UWindowPlane* getPlaneFor(const UWindow* window) const;
    // The plane that holds the window, or null.
    UWindowPlane* findPlaneOf(const UWindow* window) const;

    UWindow* getFrontModalWindow() const { return getModalPlane()->getFrontWindow(); }
    UWindow* getFrontPanel() const { return getPanelPlane()->getFrontWindow(); }
    UWindow* getBackPanel() const { return getPanelPlane()->getBackWindow(); }
    UWindow* getFrontFullScreenWindow() const { return getFullScreenPlane()->getFrontWindow(); }
    UWindow* getFrontDocumentWindow() const { return getDocumentPlane()->getFrontWindow(); }

    // --- finding: planes in index order, each front to back ---
    UWindow* findWindowByController(IController* controller) const;
    UWindow* findWindowByModel(const char* className, CmObject* model) const;
    UWindow* findWindowByModels(const char* className, CmObject* models) const;
    UWindow* findWindowByType(const char* typeName, CmObject* model) const;
    UWindow* findWindowByName(const char* name) const;
    UWindow* findWindowByNativeWindow(void* nativeWindow) const;
    UWindow* findWindowAt(const UPoint& globalPoint) const;
    void collectWindows(const char* className, CmContainer* out) const;
    void collectWindowsByModel(const char* className, CmContainer* out, CmObject* model) const;
    void collectWindowsByModels(const char* className, CmContainer* out, CmObject* models) const;
    void collectWindowsByControllerClass(const char* className, CmContainer* out) const;
    int32 countWindows() const;

    // --- closing ---
    // False when the desktop's close request is refused; else closes each plane's front window
    // until the plane is empty, at most kMaxCloses times per plane.
    bool closeAllForQuit();
    // True when at least one window was closed; at most kMaxCloses closes.
    bool closeWindowsOfClass(const char* className);
    void close() override {}
    // Every window of every plane may close.
    bool canClose() override;

    // --- screens ---
    // Joins the bounds of every display into the frame (never shrinks) and answers a shared copy.
    static URect& getBounds();
    static bool getScreenRect(int32 index, URect& out, bool available);
    int32 updateScreenCount();
    // The count last read, reading it when it never was.
    int32 getScreenCount() const;
    int32 getScreenIndexAt(const UPoint& globalPoint);
    static URect& getMainScreenArea();
    URect& getWorkArea();
    URect& centerOnMainScreen(URect& rect);
    bool moveRectOntoScreen(const UPoint& point, URect& rect, int32 inset);

    // The control under the mouse, deepest first: its value and name (named by the value's
    // controller through "Get Value Name", else by the tooltip); true when it has a value.
    bool getControlUnderMouse(UValue*& value, std::string& name, bool inputOnly);

    // A new guard on the value of the input control under the mouse, or null.
    UValueGuard* createGuardUnderMouse();
    IDesktop2* getInterface() { return &desktopInterface; }

    // Offered to every window of every plane; 1.
    int32 notify(FMessage* message) override;

    // Hooks that do nothing on this platform.
    void loopStarted() {}
    void eventLoopStarted() { loopStarted(); }
    void applicationActivated(bool state) {}
    void screenChanged() {}

private:
    // Calls test on every window in order until it answers true; that window, or null.
    template <class Test> UWindow* findFirst(Test test) const;
    static bool answersModel(UWindow* window, const char* key, CmObject* model);

    // The part components see; its front windows are the UWindow ones as IWindow.
    class Interface final : public IDesktop2 {
    public:
        explicit Interface(UDesktop& owner) : desktop(owner) {}
        int32 queryInterface(const TUID iid, void** obj) override { return desktop.queryInterface(iid, obj); }
        uint32 addRef() override { return 1; }
        uint32 release() override { return 1; }
        IValue2* createValueUnderMouse() override;
        IWindow* getFrontDocumentWindow() override;
        IWindow* getFrontPanel() override;
        int32 getValueUnderMouse(IValue2** out, IStringResult* name) override;

    protected:
        ~Interface() = default;

    private:
        friend class UDesktop;
        UDesktop& desktop;
    };

    int32 screenCount = 0;
    Interface desktopInterface{*this};
};

// A proxy that watches a value without holding it: it forwards to the target and answers to the
// target's controller and tag. A target that goes away is dropped. Its clone is a plain proxy,
// which holds its target.
class UValueGuard : public UValueProxy {
public:
    explicit UValueGuard(UValue* target);
    UValueGuard(const UValueGuard&) = delete;
    UValueGuard& operator=(const UValueGuard&) = delete;
    ~UValueGuard() override;
    CmObject* clone() const override { return new UValueProxy(target); }

    bool setTarget(UValue* newTarget) override;
};
