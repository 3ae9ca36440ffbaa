#pragma once

#include "framework/ui/views/IWindow.h"
#include "framework/ui/views/UView.h"

#include <memory>
#include <string>
#include <vector>

class FAttributes;
class FDefaults;
class FMessage;
class FPath;
class IController;
class IWindowShape;
class UMenuBar;
class UContextState;
class UBrush;
class UDrawPort;
class UScreen;
class UWindowMover;
namespace plat {
struct NativeView;
}

// A top-level window: a view whose frame is the content area of a native window in screen
// coordinates. It holds its controller, an optional focus controller, menu bar and shape, the
// windows it owns and its close listeners, and keeps its state in a defaults group between runs.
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
        kMenuStyle = 0x20,
        kNoFocusOnSelect = 0x100,
        kTransparentBackground = 0x200,
        kSizeGrip = 0x800,
        kRememberSize = 0x1000,
        kRememberPosition = 0x2000,
        kRememberViews = 0x4000,
        kClientMovable = 0x8000,
        kDialogBackground = 0x40000,
        kNoCompositing = 0x80000,
        kNoTitleBar = 0x10000000,
        kShowWithOwner = 0x20000000,
        kTransparent = 0x40000000
    };
    // State bits.
    enum : uint32 {
        kPainted = 0x1,
        kCollapsed = 0x2,
        kZoomed = 0x4,
        kDrawingSuspended = 0x10,
        kStateRestored = 0x20,
        kOwnBackground = 0x40,
        kDialog = 0x80,
        kOpened = 0x100
    };

    // --- process-wide settings ---
    static bool liveResize;
    static bool positionUnclamped;
    static bool closeDuringModal;
    static bool minimizeOwnedWindows;
    static UView* exclusiveRedrawWindow;
    static bool getLiveResize() { return liveResize; }
    // Also gives or takes live resizing of every open resizable window of the desktop.
    static void setLiveResize(bool state);
    // While set, only that window invalidates and paints; clearing it repaints the others.
    static void setExclusiveRedraw(UView* window);
    // The application's window mover (not owned); null when it has none.
    static UWindowMover* windowMover;

    UWindow();
    UWindow(const URect& frame, int32 style, const char* name);
    UWindow(const UWindow&) = delete;
    UWindow& operator=(const UWindow&) = delete;
    // Owned windows still listed are closed; the native window is disposed of.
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
    void setZoomable(bool value);
    void setName(const char* text) override;
    void setModified(bool value);
    int32 getStateVersion() const { return stateVersion; }
    void setStateVersion(int32 version) { stateVersion = version; }
    void setHelpTopic(const char* topic) { helpTopic = topic ? topic : ""; }
    const std::string& getHelpTopic() const { return helpTopic; }
    bool queryReserved() { return false; }

    // --- the native window ---
    void* getNativeWindow() const { return nativeWindow; }
    void* getWindowRef() const { return nativeWindow; }
    // Adopts a native window made elsewhere (not disposed of by this window's kind).
    void setNativeWindow(void* window) { nativeWindow = window; }
    bool isNativeWindow(void* window) const { return window && window == nativeWindow; }
    // The native window of the class the kind of window asks for; false, leaving the window
    // without one, for other kinds or when the platform cannot make it.
    virtual bool createNativeWindow();
    int32 getTitleBarHeight() const { return 20; }

    // --- geometry ---
    void readNativeBounds() override;
    void updateClientRect() override;
    bool frameMoved() override;
    bool sizeChanged(const URect& oldClientRect) override;
    bool setFrame(const URect& frame, bool invalidate) override;
    // Held on the desktop unless positionUnclamped is set.
    void setPosition(const UPoint& topLeft);
    void getPosition(UPoint& out) const { out = UPoint(frame.left, frame.top); }
    // Within the size limits and the desktop; only with a native window.
    void setSize(const UPoint& size);
    void getSize(UPoint& out) const { out = UPoint(clientRect.getWidth(), clientRect.getHeight()); }
    // (minimum width, minimum height, maximum width, maximum height); values up to 0 keep theirs.
    const URect& getSizeLimits() const { return sizeLimits; }
    void getSizeLimits(URect& out) const { out = sizeLimits; }
    void setSizeLimits(const URect& limits);
    const URect& getIdealRect() const { return idealRect; }
    void getIdealRect(URect& out) const { out = idealRect; }
    void setIdealRect(const URect& rect);
    void setZoomRectToScreen();
    void center();
    virtual void arrangeWindows(int32 mode, CmContainer* windows);
    // Cascades the windows (default: the owned ones), skipping those the filter accepts.
    virtual void cascadeWindows(CmContainer* windows, ViewTest filter = nullptr, void* argument = nullptr);
    // Frame insets of the native frame around the content; false when the kind has none.
    virtual bool getFrameInsets(URect& out) const { return false; }
    UPoint& getMouseLocation(UPoint& out);

    // --- painting ---
    bool invalidate(const URect& rect) override;
    bool validate(const URect& rect) override;
    // Paints what the native window needs; the argument is not used.
    virtual void update(bool now);
    using UView::update;
    bool redrawRect(const URect& rect);
    // The area to paint, with the draw device clipped to it; endUpdate closes the pass.
    void beginUpdate(URect& out);
    void endUpdate();
    bool drawBackground(const URect& rect) override;
    // Makes the rect (port coordinates) fully transparent.
    void clearRect(UDrawPort* port, const URect& rect);
    // The background under a pass: the brush, or nothing at all in a transparent window.
    void eraseArea(UDrawPort& port, const URect& rect);
    UScheme* getScheme() const override;
    const UBrush& getBackground() const override;
    void setBackground(const UBrush& brush);
    bool setHighlighted(bool value) override;
    // 0 transparent to 1 opaque; NaN counts as opaque.
    void setOpacity(float value);
    float getOpacity() const { return opacity; }
    // Retained; null gives the window its standard form back.
    void setShape(IWindowShape* shape);
    IWindowShape* getShape() const { return shape; }
    // The window's own menu bar (retained), or null.
    UMenuBar* getMenuBar() const { return menuBar; }
    void setMenuBar(UMenuBar* bar);
    // The file the title's proxy icon stands for; null removes it.
    void setProxyFile(FPath* path);
    // A device of its own, else its screen (made on the window's backbuffer when it has none).
    UDrawDevice* getDrawDevice(UPoint& offset) override;
    // What the window's screens have set on its context; made with the window.
    UContextState& getContextState() { return *contextState; }
    UScreen* getCurrentScreen() const { return currentScreen; }
    void setCurrentScreen(UScreen* screen) { currentScreen = screen; }
    // The draw handler of the native window: draws the rect in a pass of its own.
    void drawContent(const URect& rect);
    bool isUpdating() const { return updating; }

    // --- input ---
    bool mouseDown(const UPoint& where) override;
    bool mouseUp(const UPoint& where) override;
    bool mouseMoved(const UPoint& where) override;
    bool mouseEntered(const UPoint& where) override;
    bool mouseExited(const UPoint& where) override;
    bool keyDown(const UKeyCode& key) override;
    bool keyUp(const UKeyCode& key) override;
    void focusLost() override {}

    // --- lifecycle ---
    bool show() override;
    bool hide() override;
    bool setActive(bool active) override;
    bool isMinimized() const;
    void setMinimized(bool value);
    virtual bool minimizedChanged(bool value);
    bool isMaximized() const { return (state & kZoomed) != 0; }
    // Zooms the native window to (or back from) its ideal size through the zoom event.
    void setMaximized(bool value);
    virtual bool maximizedChanged(bool value);
    void notifySizeStart();
    void notifySizeEnd();
    // Tells the platform controller that this is (or no longer is) the active window.
    virtual bool activate();
    virtual bool deactivate();
    bool isActiveWindow() const;
    void toFront();
    bool isFrontWindow() const;
    bool containsScreenPoint(const UPoint& where) const;
    // Modal and progress-modal check.
    virtual bool canClose();
    bool canCloseWithOwned();
    // The controller and the owned windows are asked, then the window closes; false when
    // refused.
    bool requestClose();
    // Posts "closeWindow" to the window, so the close happens after the present event.
    void postCloseMessage();
    static void postCloseMessage(UWindow* window) {
        if (window) window->postCloseMessage();
    }
    // Tells the listeners, stores the state, closes the owned windows, leaves the desktop and
    // releases the window. A second close does nothing.
    virtual void close();
    bool isClosed() const { return closed; }
    // Closing drops the window's own reference unless its creator owns it (a window on the stack).
    void setReleasedOnClose(bool state) { releasedOnClose = state; }
    int32 notify(FMessage* message) override;
    void storeState();
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;
    bool storeSubviewStates(FAttributes* attributes);
    bool restoreSubviewStates(FAttributes* attributes);
    std::string getStorageName();
    void setStorageName(const char* text) { storageName = text ? text : ""; }
    // Set: the first showing does not restore the stored state.
    void setStateRestored(bool value) { setState(kStateRestored, value); }

    // --- owned windows ---
    // False for null, this window, or a window that (indirectly) owns this one.
    bool addOwnedWindow(UWindow* child);
    bool removeOwnedWindow(UWindow* child);
    UWindow* getOwnerWindow() const { return ownerWindow; }
    CmLinkedList* getOwnedWindows() { return &ownedWindows; }

    // --- controllers and focus ---
    IController* getController() const { return controller; }
    // Releases the old, takes a reference to the new.
    void setController(IController* value);
    IController* getFocusController() const { return focusController; }
    void setFocusController(IController* value);
    // Answered only while it is still in this window's tree.
    UView* getFocusView();
    void setFocusView(UView* view) { focusView = view; }
    // A view going away is no window's focus view any more.
    static void viewDestroyed(UView* view);

    // --- IWindow ---
    void attachToDesktop() override;
    void attachToOwner(FUnknown* owner) override;
    void setVisible(bool state) override;
    void setWindowState(int32 state) override;
    using UView::bringToFront;
    void bringToFront() override { toFront(); }
    const char* getTitle() override { return name.str() ? name.str() : ""; }
    void setTitle(const char* title) override { setName(title); }
    bool requestCloseFromHost() override { return requestClose(); }
    void redrawWindow(bool now) override { update(now); }
    void addListener(ICloseWindowNotification* listener) override;
    void removeListener(ICloseWindowNotification* listener) override;
    IValue2* getControllerInterface(const char* name) override;

    // --- finding ---
    // The window or its first child is of that kind.
    bool isKindOfContent(const char* className) const;
    bool isOfClass(const char* className) const { return isKindOfContent(className); }
    bool hasName(const char* text) const { return text && name.compare(text) == 0; }
    std::string getTypeName() { return getStorageName(); }
    void setTypeName(const char* text) { setStorageName(text); }

    // --- the event layer's fields ---
    // The classic window handler (0: none, a composited window) and the root view.
    uint64 getWindowHandler() const { return windowHandler; }
    void setWindowHandler(uint64 handler) { windowHandler = handler; }
    CmObject* getRootView() const { return rootView; }
    void setRootView(CmObject* view) { rootView = view; }

    // The window group shared with the overlays laid over this window (0: none) and how many
    // overlays use it.
    int32 getOverlayGroup() const { return overlayGroup; }
    void setOverlayGroup(int32 group) { overlayGroup = group; }
    int32 getOverlayCount() const { return overlayCount; }
    void setOverlayCount(int32 count) { overlayCount = count; }

protected:
    void setState(uint32 bit, bool value) { state = value ? (state | bit) : (state & ~bit); }
    // Style bits a kind of window learns from its native window.
    void addStyle(int32 bits) { style |= bits; }
    // What closing does with the native window: hides and disposes of it.
    virtual void releaseNativeWindow();
    // The native window of that class; false when the platform cannot make it.
    bool createNativeWindowOfClass(int32 windowClass, uint32 attributes);
    // Native window attributes from the style bits.
    uint32 attributesFromStyle() const;
    void disposeNativeWindow();
    // The window's defaults group, fetched once; null when it cannot be had.
    FDefaults* getDefaultsGroup();

    URect idealRect;
    UMenuBar* menuBar = nullptr;

private:
    bool isCompositing() const;
    // The native view the root view draws in; null for a non-compositing window.
    plat::NativeView* rootNativeView() const;
    bool hasOnlyBaseView() const;
    void tellController(const char* message);
    // Size, position, opacity and views from the defaults group, as the style asks.
    void restoreState();
    bool ownsIndirectly(const UWindow* window) const;
    // Tells the window system what it needs beyond the model: limits, the owner, modality.
    void sendNativeHints();

    IController* controller = nullptr;
    IController* focusController = nullptr;
    void* nativeWindow = nullptr;
    URect sizeLimits{80, 20, 10000, 10000};
    std::unique_ptr<UBrush> background;
    std::string helpTopic;
    std::string storageName;
    int32 stateVersion = 0;
    IWindowShape* shape = nullptr;
    int32 style = 0;
    float opacity = 1.0f;
    UView* focusView = nullptr;
    uint32 state = kDrawingSuspended;
    CmLinkedList ownedWindows;
    UWindow* ownerWindow = nullptr;
    std::unique_ptr<UContextState> contextState;
    std::vector<ICloseWindowNotification*> listeners;
    bool closed = false;
    bool releasedOnClose = true;
    UScreen* currentScreen = nullptr;
    bool updating = false;
    uint64 windowHandler = 0;
    CmObject* rootView = nullptr;
    FDefaults* defaultsGroup = nullptr;
    int32 overlayGroup = 0;
    int32 overlayCount = 0;
};

// Suspends the drawing of a window for a scope; at the end the bit goes back and, when drawing
// was not suspended before and updateAfter is set, the window updates. A null window does nothing.
class UDrawingSuspender {
public:
    explicit UDrawingSuspender(UWindow* window, bool updateAfter = true);
    explicit UDrawingSuspender(UView* view, bool updateAfter = true);
    UDrawingSuspender(const UDrawingSuspender&) = delete;
    UDrawingSuspender& operator=(const UDrawingSuspender&) = delete;
    ~UDrawingSuspender();

private:
    UWindow* window = nullptr;
    bool wasSuspended = false;
    bool updateAfter = true;
};
