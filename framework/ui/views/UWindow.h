#pragma once

#include "framework/ui/views/IWindow.h"
#include "framework/ui/views/UView.h"

#include <memory>

class FMessage;
class IController;
class UMenuBar;
class UContextState;
class UBrush;
class UScreen;

// A view with a native window: its style and state bits, its controller and focus controller,
// the view that holds its focus, listeners, size limits and the region waiting to be redrawn.
// The frame is the content area in global coordinates.
class UWindow : public UView, public IWindow {
    CM_DECLARE_CLASS(UWindow, UView)
public:
    CM_DELEGATE_REFCOUNT(UView)
    // The IWindow part, one reference added; everything else as CmObject.
    int32 queryInterface(const TUID iid, void** obj) override;

    // Style bits.
    enum : int32 {
        kResizable = 0x1,
        kZoomBox = 0x4,
        kCollapseBox = 0x8,
        kCloseBox = 0x10,
        kNoFocusOnSelect = 0x100,
        kTransparentBackground = 0x200,
        kDialogBackground = 0x40000,
        kNoCompositing = 0x80000,
        kNoTitleBar = 0x10000000
    };
    // State bits.
    enum : uint32 { kCollapsed = 0x2, kZoomed = 0x4, kDrawingSuspended = 0x10, kStateRestored = 0x20, kDialog = 0x80 };

    UWindow();
    UWindow(const URect& frame, int32 style, const char* name);
    UWindow(const UWindow&) = delete;
    UWindow& operator=(const UWindow&) = delete;
    // Disposes of the native window; the controller is released.
    ~UWindow() override;

    int32 getStyle() const { return style; }
    uint32 getState() const { return state; }
    UWindow* getWindow() override { return this; }
    // Attach events make sense once the native window exists.
    bool canReceiveAttachEvents() const override { return nativeWindow != nullptr; }
    bool isDrawingSuspended() const override { return (state & kDrawingSuspended) != 0; }
    // A window is the root of its tree: its own shown flag decides.
    bool isVisible() const override { return isShown(); }
    // The window's own coordinates are window coordinates.
    bool getWindowOffset(UPoint& inOut) const override {
        inOut = UPoint();
        return true;
    }
    void setDrawingSuspended(bool value) { setState(kDrawingSuspended, value); }
    void setDialogFlag(bool value) { setState(kDialog, value); }
    void setName(const char* text) override;

    // --- the native window ---
    void* getNativeWindow() const { return nativeWindow; }
    void setNativeWindow(void* window) { nativeWindow = window; }
    bool isNativeWindow(void* window) const { return window && window == nativeWindow; }
    // The window kind of the platform model; documents by default.
    virtual int32 getNativeKind() const;
    // Creates the native window at the frame (when there is none) and reads its bounds back.
    virtual void createNativeWindow();
    void readNativeBounds() override;
    bool setHighlighted(bool value) override;
    bool show() override;
    bool hide() override;
    bool isMinimized() const { return (state & kCollapsed) != 0; }
    void setMinimized(bool value);
    virtual void minimizedChanged(bool value) { setState(kCollapsed, value); }
    bool isMaximized() const { return (state & kZoomed) != 0; }
    // Zooms the native window to (or back from) its ideal size.
    void setMaximized(bool value);
    virtual void maximizedChanged(bool value) { setState(kZoomed, value); }
    // A live resize by the user begins or ends.
    virtual void sizeStarted() {}
    virtual void sizeEnded() {}
    // 0 transparent to 1 opaque.
    void setOpacity(float value);
    float getOpacity() const { return opacity; }
    void setZoomRectToScreen();
    const URect& getIdealRect() const { return idealRect; }
    void setIdealRect(const URect& rect) { idealRect = rect; }
    // Set: the first showing does not restore size and position from the defaults.
    void setStateRestored(bool value) { setState(kStateRestored, value); }
    // Frame insets of the native frame around the content; false when the kind has none.
    virtual bool getFrameInsets(URect& out) const { return false; }

    // --- controllers and focus ---
    IController* getController() const { return controller; }
    // Releases the old, takes a reference to the new.
    void setController(IController* value);
    IController* getFocusController() const { return focusController; }
    void setFocusController(IController* value);
    // Answered only while it is still in this window's tree.
    UView* getFocusView() const;
    void setFocusView(UView* view) { focusView = view; }
    // Windows listen as CmObjects told by notify; not retained.
    void addListener(CmObject* listener);
    void removeListener(CmObject* listener);

    // --- size limits (minimum width, minimum height, maximum width, maximum height) ---
    const URect& getSizeLimits() const { return sizeLimits; }
    void setSizeLimits(const URect& limits);

    // The window's own menu bar (owned), or null.
    UMenuBar* getMenuBar() const { return menuBar; }
    void setMenuBar(UMenuBar* bar);

    // --- activation and closing ---
    // Tells the platform controller that this is (or no longer is) the active window.
    virtual void activate();
    virtual void deactivate();
    bool isActiveWindow() const;
    using UView::bringToFront;
    void bringToFront();
    virtual bool canClose() { return true; }
    // canClose and the listeners ("MsgCloseRequest"), then close; false when refused.
    bool requestClose();
    // Posts "closeWindow" to the window, so the close happens after the present event.
    void postCloseMessage();
    // Notifies and drops the listeners, leaves its plane through the controller, removes the
    // native window and releases the window.
    virtual void close();
    bool isClosed() const { return closed; }
    // "closeWindow" requests the close; 1 when taken.
    int32 notify(FMessage* message) override;

    // --- finding ---
    // The window or its first child is of that kind.
    bool isOfClass(const char* className) const;
    bool hasName(const char* text) const { return text && name.compare(text) == 0; }
    std::string getTypeName() const;
    void setTypeName(const char* text) { typeName = text ? text : ""; }

    // --- redraw ---
    const URect& getDirtyRect() const { return dirty; }
    void addDirtyRect(const URect& rect);
    void clearDirtyRect() { dirty = URect(); }

    // --- drawing ---
    // What the window's screens have set on its context; made with the window.
    UContextState& getContextState() { return *contextState; }
    UScreen* getCurrentScreen() const { return currentScreen; }
    // A device of its own, else its screen (made on the window's backbuffer when it has none).
    UDrawDevice* getDrawDevice(UPoint& offset) override;
    const UBrush& getBackground() const override;
    void setBackground(const UBrush& brush);
    void setCurrentScreen(UScreen* screen) { currentScreen = screen; }
    // Marks an update in progress, erases the rectangle (unless the background is transparent)
    // and draws the view tree into it.
    void drawContent(const URect& rect);
    // With now, paints the pending dirty rectangle at once (unless drawing is suspended);
    // without, leaves it for the next paint.
    using UView::update;
    void update(bool now);
    bool isUpdating() const { return updating; }

    // --- the event layer's fields ---
    // The classic window handler (0: none, a composited window) and the root view.
    uint64 getWindowHandler() const { return windowHandler; }
    void setWindowHandler(uint64 handler) { windowHandler = handler; }
    CmObject* getRootView() const { return rootView; }
    void setRootView(CmObject* view) { rootView = view; }

protected:
    void setState(uint32 bit, bool value) { state = value ? (state | bit) : (state & ~bit); }
    // Sends the message to every listener; true when one answered 1.
    bool tellListeners(FMessage& message);
    void disposeNativeWindow();

    URect idealRect;
    UMenuBar* menuBar = nullptr;

private:
    int32 style = 0;
    uint32 state = kDrawingSuspended;
    bool closed = false;
    void* nativeWindow = nullptr;
    float opacity = 1.0f;
    IController* controller = nullptr;
    IController* focusController = nullptr;
    UView* focusView = nullptr;
    CmLinkedList listeners;
    URect sizeLimits{80, 20, 10000, 10000};
    URect dirty;
    std::string typeName;
    std::unique_ptr<UContextState> contextState;
    UScreen* currentScreen = nullptr;
    std::unique_ptr<UBrush> background;
    bool updating = false;
    uint64 windowHandler = 0;
    CmObject* rootView = nullptr;
};
