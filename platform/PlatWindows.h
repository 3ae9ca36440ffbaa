#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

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
};
using WindowRef = NativeWindow*;

WindowRef createWindow(std::int32_t kind, std::uint32_t attributes, const WinRect& bounds);
void disposeWindow(WindowRef window);
// Windows front to back.
const std::vector<WindowRef>& windowOrder();
void showWindow(WindowRef window, bool visible);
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
