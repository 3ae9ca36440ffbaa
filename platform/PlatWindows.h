#pragma once

#include "platform/PlatEvents.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class Event;
class EventTarget;

// The headless window model: native windows with their kind, attributes, content bounds and
// state, kept in one front-to-back order, and the displays they stand on.
struct WinRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool contains(std::int32_t x, std::int32_t y) const { return left <= x && x < right && top <= y && y < bottom; }
};

// Window classes; a class not listed here has no native window.
enum WindowKind : std::int32_t {
    kWindowAlert = 1,
    kWindowMovableModal = 4,
    kWindowFloating = 5,
    kWindowDocument = 6,
    kWindowUtility = 8,
    kWindowHelp = 10,
    kWindowPopup = 13,
    kWindowOverlay = 14,
    kWindowSimple = 18
};

// Window attributes.
enum : std::uint32_t {
    kAttrCloseBox = 1u << 0,
    kAttrFullZoom = (1u << 1) | (1u << 2),
    kAttrCollapseBox = 1u << 3,
    kAttrResizable = 1u << 4,
    kAttrNoTitleBar = 1u << 9,
    kAttrDoesNotCycle = 1u << 15,
    kAttrNoActivates = 1u << 17,
    kAttrCompositing = 1u << 19,
    kAttrAsyncDrag = 1u << 23,
    kAttrHideOnSuspend = 1u << 24,
    kAttrLiveResize = 1u << 28,
    kAttrIgnoreClicks = 1u << 29
};
// The attributes a window of the class can have; 0 for a class without native windows.
std::uint32_t availableWindowAttributes(std::int32_t windowClass);

enum WindowModality : std::int32_t {
    kModalityNone = 0,
    kModalitySystem = 1,
    kModalityAppModal = 2,
    kModalityWindow = 3
};
enum ActivationScope : std::int32_t { kActivationNone = 0, kActivationIndependent = 1, kActivationAll = 2 };
// Bounds regions of a window: its frame with title bar, and its content.
enum WindowRegion : std::int32_t { kStructureRegion = 32, kContentRegion = 33 };

// Part codes of findWindow.
enum WindowPart : std::int16_t { kPartNowhere = 0, kPartMenuBar = 1, kPartDrag = 4, kPartContent = 3 };

struct NativeWindow;
struct PointI {
    std::int32_t x = 0, y = 0;
};

// A native view inside a window: its frame in the parent's coordinates, its subviews (front
// last) and an event target whose parent is the window's.
struct ViewClass;
struct NativeView {
    WinRect frame;
    bool visible = false;
    // The part waiting to be drawn, in the view's coordinates (empty: none).
    WinRect needsDisplay;
    bool transparent = false;
    NativeView* parent = nullptr;
    NativeWindow* window = nullptr;
    std::vector<NativeView*> subviews;
    std::shared_ptr<EventTarget> target;
    // A view made from a registered class: the class and the instance its construct answered
    // (null: the class's handler no longer acts on the view).
    ViewClass* viewClass = nullptr;
    void* instance = nullptr;
    // What a native control shows beside its drawing: its title and whether it is active.
    std::string title;
    bool active = true;
};

struct NativeWindow {
    std::int32_t kind = kWindowDocument;
    std::uint32_t attributes = 0;
    WinRect bounds;
    bool visible = false;
    bool highlighted = false;
    bool collapsed = false;
    bool zoomed = false;
    float alpha = 1.0f;
    std::string title;
    bool modalQuit = false;
    bool inModalLoop = false;
    // A floating window hidden while the application is in the background.
    bool hiddenOnSuspend = false;
    // The window's event target; shared so that a send in progress outlives a disposal.
    std::shared_ptr<EventTarget> target;
    // The content view, made on first use and disposed of with the window, and the native
    // view holding the keyboard focus (none: the window).
    NativeView* content = nullptr;
    NativeView* keyboardFocus = nullptr;
    NativeView* growBox = nullptr;
    // Non-compositing windows: the bounds of the area waiting for an update, content
    // coordinates; inUpdate between beginUpdate and endUpdate.
    WinRect invalid;
    bool inUpdate = false;
    std::int32_t modality = kModalityNone;
    NativeWindow* modalParent = nullptr;
    std::int32_t activationScope = kActivationIndependent;
    // The window group, named by the class whose group it is; 0 the class's own.
    std::int32_t group = 0;
    // Content bounds of the zoomed (standard) state, empty: the main display's available area,
    // and of the state the user gave it before zooming.
    WinRect idealState;
    WinRect userState;
    // The file the title's proxy icon stands for; empty: no proxy.
    std::string proxyPath;
    bool attentionRequested = false;
    // The document has unsaved changes (the title's mark).
    bool modified = false;
};
using WindowRef = NativeWindow*;

// A window of the class with the attributes it can have, behind the others; null for a class
// without native windows or when the backend fails to make it.
WindowRef createWindow(std::int32_t kind, std::uint32_t attributes, const WinRect& bounds);
void disposeWindow(WindowRef window);
// The handle as a window of this model (a host inside this process, or a test's fake host); null
// for anything else, such as a window system's id of another program's window.
WindowRef modelWindow(const void* handle);
// The next count creations fail, as a backend that cannot make windows (tests).
void failWindowCreations(int count);

// A window system that shows the model on a screen (the X11 one, PlatWindowBackend.h) follows
// its changes; the headless model alone has none. The model stays the truth: calls come after it
// changed, and a backend may instead bring the rest (visibility, bounds, title, hints, stacking)
// up to date once per idle pass.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    // False: the window cannot be made; the window is then disposed of.
    virtual bool created(WindowRef) { return true; }
    virtual void disposed(WindowRef) {}
    // Title, opacity, bounds, attributes, states, hints or the modified mark changed.
    virtual void changed(WindowRef) {}
    // Pixels of the backbuffer changed inside the rect (content coordinates).
    virtual void drawn(WindowRef, const WinRect&) {}
    // The program moved the pointer to the screen point.
    virtual void pointerWarped(std::int32_t x, std::int32_t y) {}
    // The menu bar's menus or their titles changed: the menu strips are drawn again.
    virtual void menuBarChanged() {}
    // While a menu is open it takes every click and key: grab for the window, null to end.
    virtual void grabInput(WindowRef window) {}
    // Windows of other programs, by the window system's id: the content bounds on the screen
    // (false when there is no such window), and a change of size by the difference.
    virtual bool foreignWindowBounds(std::uint64_t id, WinRect& out) { return false; }
    virtual void resizeForeignWindow(std::uint64_t id, std::int32_t dw, std::int32_t dh) {}
    // The window system's id of a window of ours, which another program can live inside; 0 when
    // it has none.
    virtual std::uint64_t systemWindowId(WindowRef) { return 0; }
};
// Replaces the backend (null: headless; startWindowSystem may choose again later). The backend
// stays the caller's.
void setWindowBackend(WindowBackend* backend);
// The backend in use, null when headless.
WindowBackend* windowBackend();

void setWindowTitle(WindowRef window, const std::string& title);
void setWindowAlpha(WindowRef window, float alpha);
void setWindowModified(WindowRef window, bool modified);
// Adds, then removes attributes, within those of the window's class.
void changeWindowAttributes(WindowRef window, std::uint32_t add, std::uint32_t remove);
void setWindowModality(WindowRef window, std::int32_t modality, WindowRef parent);
void setWindowActivationScope(WindowRef window, std::int32_t scope);
// The group of a window class; 0 for a class without windows.
std::int32_t windowGroupOfClass(std::int32_t windowClass);
void setWindowGroup(WindowRef window, std::int32_t group);
std::int32_t getWindowGroup(WindowRef window);

// --- window groups made by the program ---
// Reference counted; ids never clash with the groups of the classes. A window in a group that
// moves together drags the group's other windows along; one that layers together brings them
// forward with it.
enum : std::uint32_t {
    kGroupSelectAsLayer = 1,
    kGroupMoveTogether = 2,
    kGroupLayerTogether = 4,
    kGroupSharedActivation = 8,
    kGroupHideOnCollapse = 16
};
std::int32_t createWindowGroup(std::uint32_t attributes);
bool isMadeWindowGroup(std::int32_t group);
void retainWindowGroup(std::int32_t group);
// The last release ends the group: its windows go to its parent.
void releaseWindowGroup(std::int32_t group);
std::int32_t windowGroupRetainCount(std::int32_t group);
void setWindowGroupParent(std::int32_t group, std::int32_t parent);
std::int32_t windowGroupParent(std::int32_t group);
void changeWindowGroupAttributes(std::int32_t group, std::uint32_t set, std::uint32_t clear);
std::uint32_t windowGroupAttributes(std::int32_t group);

// --- overlay layers ---
// An overlay window that ignores clicks is no window of its own on a screen: it is a layer over
// the window it shares a made group with, composited into that window's output (its backbuffer
// stays as drawn). Overlays are shown and hidden with it by their own handlers of its shown and
// hidden events.
bool isOverlayLayer(WindowRef window);
// The window an overlay layer lies over: the first other window of its made group that is no
// layer; null when there is none.
WindowRef coveredWindow(WindowRef overlay);
// The visible layers over the window, back to front.
std::vector<WindowRef> overlayLayers(WindowRef window);

// --- geometry ---
// The frame around the content: left, top, right and bottom widths.
WinRect windowFrameInsets(WindowRef window);
WinRect getWindowBounds(WindowRef window, std::int32_t region);
void setWindowBounds(WindowRef window, std::int32_t region, const WinRect& bounds);
// Moves the content's top-left to the point, keeping the size.
void moveWindow(WindowRef window, std::int32_t left, std::int32_t top);
void setWindowIdealState(WindowRef window, const WinRect& content);
WinRect windowStandardState(WindowRef window);
bool isWindowInStandardState(WindowRef window);
// kPartZoomOut: to the standard state, remembering the user state; kPartZoomIn: back.
void zoomWindowIdeal(WindowRef window, std::int32_t part);
// The index of the display holding the largest part of the rect, -1 when none does.
std::int32_t greatestAreaDisplay(const WinRect& rect);
std::int32_t menuBarHeight();
// The grow-box view of a resizable titled window (its bottom-right 15 x 15), null for other
// windows: a window without title bar has no frame to carry one.
NativeView* growBoxView(WindowRef window);
void setWindowProxyPath(WindowRef window, const std::string& path);
void removeWindowProxy(WindowRef window);

// --- drawing ---
// Holds what windows show on screen while a series of changes is made; nested, each disable
// matched by one enable. The backends present no window while the hold lasts.
void disableScreenUpdates();
void enableScreenUpdates();
bool areScreenUpdatesDisabled();
// Non-compositing windows: the area waiting for an update, content coordinates.
void invalWindowRect(WindowRef window, const WinRect& rect);
void validWindowRect(WindowRef window, const WinRect& rect);
// Starts an update: the answer is the area to draw (the invalid bounds within the content),
// which is valid from now on; empty when there is nothing to draw.
WinRect beginUpdate(WindowRef window);
void endUpdate(WindowRef window);
// Compositing windows: marks (or unmarks) the rect of the view for drawing.
void setViewNeedsDisplay(NativeView* view, const WinRect& rect, bool needs);
// Draws what the view and its subviews need at once: a draw event (kControlDraw with the
// update bounds) to each, parents first; the marks are cleared. What a view draws covers its
// subviews there, so they are marked to draw over it.
void renderView(NativeView* view);
// What the platform does for every visible window at the end of an event pass: composited views
// are rendered, a non-compositing window with an invalid area gets its draw-content event.
void updateWindows();
// While the program waits on something other than its event loop (another program's dialog, a
// plug-in's own loop): the window system's events are read and the windows drawn. Input is
// dropped when dropInput is set (the wait is modal), else it stays queued for the event loop.
// Then the wait hook runs.
void drawWindowsWhileWaiting(bool dropInput);
// What a wait also does: a plug-in lets its host draw its windows. Modal loops run it after
// each pass.
void setWaitHook(std::function<void()> hook);
void runWaitHook();
// Window event kinds of the window target (class wind).
enum : std::uint32_t {
    kWindowEventDrawContent = 2,
    kWindowEventActivated = 5,
    kWindowEventDeactivated = 6,
    kWindowEventGetClickActivation = 7,
    kWindowEventShown = 24,
    kWindowEventHidden = 25,
    kWindowEventBoundsChanged = 27,
    kWindowEventResizeStarted = 28,
    kWindowEventResizeCompleted = 29,
    kWindowEventDragStarted = 30,
    kWindowEventDragCompleted = 31,
    kWindowEventClickDragRgn = 32,
    kWindowEventCollapse = 66,
    kWindowEventCollapsed = 67,
    kWindowEventExpanded = 70,
    kWindowEventClose = 72,
    // Sent to the window's target just before the window is disposed of.
    kWindowEventClosed = 73,
    kWindowEventZoom = 75,
    kWindowEventZoomed = 76,
    kWindowEventGetMinimumSize = 81,
    kWindowEventGetMaximumSize = 82,
    kWindowEventHandleContentClick = 85,
    // A window of another program inside this one (a plug-in's editor) changed its size:
    // kParamDimensions holds the new width and height. Only a window system sends it.
    kWindowEventForeignChildResized = 1001
};
// The change attributes of a bounds-changed event.
enum : std::uint32_t {
    kBoundsChangeUserDrag = 1,
    kBoundsChangeUserResize = 2,
    kBoundsChangeSizeChanged = 4,
    kBoundsChangeOriginChanged = 8
};
// Zoom part codes: in goes back to the user state, out to the standard state.
enum : std::int32_t { kActivateAndHandleClick = 3, kPartZoomIn = 7, kPartZoomOut = 8 };
// The window's event target; its parent is the application's. Null for a null window.
EventTarget* windowTarget(WindowRef window);
// Sends the event to the window's target (null window: kEventNotHandled); the target stays
// alive for the send even when a handler disposes of the window.
std::int32_t sendWindowEvent(WindowRef window, Event& event);
// The window's content view (the size of its content); null for a null window.
NativeView* contentView(WindowRef window);
// A view without parent, window or frame.
NativeView* createView();
// Adds the view to the parent's subviews (front); it takes the parent's window and target. The
// parent's target then hears "subview added" (kClassControl, kEventSubviewAdded) with the child
// (a NativeView* as integer) in kParamSubview.
void addSubview(NativeView* parent, NativeView* child);
enum : std::uint32_t { kEventSubviewAdded = 152 };
constexpr std::uint32_t kParamSubview = fourCC("csub");
// Takes the view out of its parent and disposes of it with its subviews.
void disposeView(NativeView* view);
// Native controls: the frame in the parent's coordinates, the title, the active state and the
// window's keyboard focus (null: the window itself).
void setViewFrame(NativeView* view, const WinRect& frame);
void setViewTitle(NativeView* view, const std::string& title);
void setViewActive(NativeView* view, bool active);
void setKeyboardFocus(WindowRef window, NativeView* view);
void clearKeyboardFocus(WindowRef window);
// The deepest visible view under a point in the window's content coordinates; the content view
// when no subview is hit; null without a window.
NativeView* viewForMouse(WindowRef window, std::int32_t x, std::int32_t y);
// The point from the content view's coordinates into the view's.
PointI contentToView(const NativeView* view, PointI point);
std::int32_t sendViewEvent(NativeView* view, Event& event);
// Classes of native views registered by identifier, as subclasses of the system's view class
// (kBaseViewClassID). An object of a class gets construct (hiob 1, the new view in
// kParamObjectInstance, which the handler replaces with its own instance), then the initialise
// event its creator made (hiob 2; the base class answers it noErr), every event of the class's
// types with the instance as the handler's argument, and destruct (hiob 3) when it is disposed.
constexpr const char* kBaseViewClassID = "com.apple.hiview";
constexpr std::uint32_t kClassObject = 0x68696F62; // 'hiob'
enum : std::uint32_t { kObjectConstruct = 1, kObjectInitialize = 2, kObjectDestruct = 3 };
constexpr std::uint32_t kParamObjectInstance = 0x68696F69; // 'hioi'
enum : std::int32_t { kParamErr = -50, kObjectClassNotFound = -22100, kObjectClassExists = -22101 };
using ViewClassHandler = std::function<std::int32_t(HandlerCall& call, Event& event, void* instance)>;
// Null when the identifier is taken or the base class is not the system's view class.
ViewClass* registerViewClass(const std::string& classId, const std::string& baseClassId, const EventTypes& types,
                             ViewClassHandler handler);
// Later objects of the class cannot be made; existing ones keep their handler.
void unregisterViewClass(ViewClass* viewClass);
ViewClass* findViewClass(const std::string& classId);
const std::string& viewClassId(const ViewClass* viewClass);
// Makes an object of the class with the initialise event; noErr with the view, or the error of
// the failing step (no such class, construct refused, initialise refused) without a view.
std::int32_t createViewObject(const std::string& classId, Event& initEvent, NativeView*& out);

// The standard window handler: a close nobody took disposes of the window; a collapse or zoom
// nobody took collapses or zooms it.
void installStandardWindowHandler(WindowRef window);
// Windows front to back.
const std::vector<WindowRef>& windowOrder();
void showWindow(WindowRef window, bool visible);
// The application goes to the background (false) or comes back: floating windows hide with it
// and come back as they were.
void setApplicationActive(bool active);
bool isApplicationActive();
void selectWindow(WindowRef window);
// The window becomes active (highlighted, told by its activated event) or inactive.
void activateWindow(WindowRef window, bool active);
// Another program's window by the window system's id; headless there are none (false, nothing).
bool foreignWindowBounds(std::uint64_t id, WinRect& out);
// The window system's id of the window (an X window id), 0 when headless.
std::uint64_t systemWindowId(WindowRef window);
void resizeForeignWindow(std::uint64_t id, std::int32_t dw, std::int32_t dh);
void bringToFront(WindowRef window);
void highlightWindow(WindowRef window, bool state);
void setWindowBounds(WindowRef window, const WinRect& bounds);
void collapseWindow(WindowRef window, bool state);
// The visible window under the point (front first) and the part hit; the menu bar is the top
// 22 pixels of the main display.
std::int16_t findWindow(std::int32_t x, std::int32_t y, WindowRef* out);

// The application-modal loop: runs pass until quitAppModalLoop for that window (or until pass
// answers false). Headless: pass is the caller's event pass.
void runAppModalLoop(WindowRef window, const std::function<bool()>& pass);
// Runs the body as a modal loop hears quit signals: one that comes meanwhile is a pending quit
// request (quitRequestPending), also in a module whose host installed the handlers.
void runWithModalQuitSignals(const std::function<void()>& body);
void quitAppModalLoop(WindowRef window);
// Called at each pass of a modal loop, before the pass; tests script their answers here.
void setModalLoopHook(std::function<void(WindowRef)> hook);

// Displays, settable: the first is the main display. Each has its bounds and the area available
// for windows (without menu bar and dock).
struct Display {
    WinRect bounds;
    WinRect available;
};
void setDisplays(const std::vector<Display>& displays);
const std::vector<Display>& displays();
// One 1280x1024 display with a 22-pixel menu bar.
void resetDisplays();
// Moves the pointer (the input state's mouse position too); the window system follows. Every warp
// is recorded, for tests.
void warpPointer(std::int32_t x, std::int32_t y);
const std::vector<PointI>& pointerWarps();
void clearPointerWarps();

// Cursors: a theme cursor by id, or a 68-byte record; hide and show count like the system's.
struct CursorRecord {
    std::uint8_t bytes[68] = {};
};
void setThemeCursor(std::uint32_t themeId);
void setCursorRecord(const CursorRecord& record);
void setArrowCursor();
// The theme id shown, or -1 when a record is shown.
std::int32_t currentThemeCursor();
const CursorRecord& currentCursorRecord();
void hideCursor();
void showCursor();
// 0 or less: hidden.
std::int32_t cursorLevel();

// Signals that ask a program of its own to quit (SIGTERM, SIGINT): installed once; the flag is
// read and cleared by the event layer.
void installQuitSignals();
bool takeQuitRequest();
// Whether a quit signal came and was not taken yet; whether one ever came to the program's own
// handlers (the program is ending: loops and alerts that wait for the user end).
bool quitRequestPending();
bool quitSignalReceived();
// The program refused to quit after all: it is not ending, and loops and alerts wait for the user
// again.
void quitRefused();
// The screen configuration changed since last asked (setDisplays raises it).
bool takeScreenChange();

} // namespace plat
