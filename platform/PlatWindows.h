#pragma once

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

enum WindowKind : std::int32_t {
    kWindowAlert = 1,
    kWindowMovableModal = 4,
    kWindowFloating = 5,
    kWindowDocument = 6,
    kWindowPopup = 13,
    kWindowPlain = 14
};

// Part codes of findWindow.
enum WindowPart : std::int16_t { kPartNowhere = 0, kPartMenuBar = 1, kPartDrag = 4, kPartContent = 3 };

struct NativeWindow;
struct PointI {
    std::int32_t x = 0, y = 0;
};

// A native view inside a window: its frame in the parent's coordinates, its subviews (front
// last) and an event target whose parent is the window's.
struct NativeView {
    WinRect frame;
    bool visible = false;
    NativeView* parent = nullptr;
    NativeWindow* window = nullptr;
    std::vector<NativeView*> subviews;
    std::shared_ptr<EventTarget> target;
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
};
using WindowRef = NativeWindow*;

WindowRef createWindow(std::int32_t kind, std::uint32_t attributes, const WinRect& bounds);
void disposeWindow(WindowRef window);
// Window event kinds of the window target (class wind).
enum : std::uint32_t {
    kWindowEventDrawContent = 2,
    kWindowEventActivated = 5,
    kWindowEventDeactivated = 6,
    kWindowEventGetClickActivation = 7,
    kWindowEventShown = 24,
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
    kWindowEventZoom = 75,
    kWindowEventZoomed = 76,
    kWindowEventGetMinimumSize = 81,
    kWindowEventGetMaximumSize = 82,
    kWindowEventHandleContentClick = 85
};
// The change attributes of a bounds-changed event.
enum : std::uint32_t {
    kBoundsChangeUserDrag = 1,
    kBoundsChangeUserResize = 2,
    kBoundsChangeSizeChanged = 4,
    kBoundsChangeOriginChanged = 8
};
enum : std::int32_t { kActivateAndHandleClick = 3, kPartZoomOut = 8 };
// The window's event target; its parent is the application's. Null for a null window.
EventTarget* windowTarget(WindowRef window);
// Sends the event to the window's target (null window: kEventNotHandled); the target stays
// alive for the send even when a handler disposes of the window.
std::int32_t sendWindowEvent(WindowRef window, Event& event);
// The window's content view (the size of its content); null for a null window.
NativeView* contentView(WindowRef window);
// A view without parent, window or frame.
NativeView* createView();
// Adds the view to the parent's subviews (front); it takes the parent's window and target.
void addSubview(NativeView* parent, NativeView* child);
// Takes the view out of its parent and disposes of it with its subviews.
void disposeView(NativeView* view);
// The deepest visible view under a point in the window's content coordinates; the content view
// when no subview is hit; null without a window.
NativeView* viewForMouse(WindowRef window, std::int32_t x, std::int32_t y);
// The point from the content view's coordinates into the view's.
PointI contentToView(const NativeView* view, PointI point);
std::int32_t sendViewEvent(NativeView* view, Event& event);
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
// One 1024x768 display with a 22-pixel menu bar.
void resetDisplays();
// Moves the pointer (the input state's mouse position too).
void warpPointer(std::int32_t x, std::int32_t y);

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
// The screen configuration changed since last asked (setDisplays raises it).
bool takeScreenChange();

} // namespace plat
