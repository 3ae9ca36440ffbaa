#pragma once

#include "platform/PlatWindows.h"

#include <cstdint>

namespace plat {

// A window system that shows the native windows of the headless model on a screen. The model
// stays the truth: the backend hears of each window made and disposed of, of backbuffer pixels
// that changed, and brings everything else (visibility, bounds, title, states, stacking, cursor)
// up to date once per idle pass. Without a backend the windows are headless.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    // False when the window system cannot make the window.
    virtual bool windowCreated(WindowRef window) = 0;
    virtual void windowDisposed(WindowRef window) = 0;
    // Pixels of the window's backbuffer changed inside the rect (content coordinates).
    virtual void windowPixelsChanged(WindowRef window, const WinRect& rect) = 0;
};

// Chooses the window system once: the X11 backend when SAMPLER_HEADLESS is not 1, DISPLAY is
// set and the display can be opened; headless otherwise. Called by the window layer before it
// makes a window or reports the displays.
void startWindowSystem();
// The backend in use, null when headless.
WindowBackend* windowBackend();
// Replaces the backend (null: headless) and lets startWindowSystem choose again later.
void setWindowBackend(WindowBackend* backend);
// Forgets the choice, so the next startWindowSystem reads the environment again (tests).
void resetWindowSystem();

// Makes the next window creation fail, as a window system that refuses would (tests).
void failNextWindowCreation();

// Called by the window layer: a window was made (false: none may be made), disposed of, or its
// backbuffer's pixels changed inside the rect.
bool noteWindowCreated(WindowRef window);
void noteWindowDisposed(WindowRef window);
void noteWindowPixelsChanged(WindowRef window, const WinRect& rect);

// What a window system needs beyond the headless model: kept per window, read by the backend.
struct WindowHints {
    // Content size limits; 0 for none.
    std::int32_t minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    // The window this one stands over (dialogs, floating windows, pop-ups).
    WindowRef transientFor = nullptr;
    bool modal = false;
    // The user is asked to look at the window.
    bool attention = false;
    // A window of another program to live inside (the X window id of a plug-in host's editor
    // window); 0 for a top-level window.
    std::uint64_t hostWindow = 0;
};
// The hints of a window; a default record for a null or unknown window.
WindowHints windowHints(WindowRef window);
void setWindowSizeLimits(WindowRef window, std::int32_t minWidth, std::int32_t minHeight, std::int32_t maxWidth,
                         std::int32_t maxHeight);
void setWindowTransientFor(WindowRef window, WindowRef owner);
void setWindowModal(WindowRef window, bool modal);
void requestWindowAttention(WindowRef window, bool attention);
void setWindowHostWindow(WindowRef window, std::uint64_t hostWindow);

} // namespace plat
