#pragma once

#include "platform/PlatWindows.h"

#include <cstdint>

namespace plat {

// The window system behind the headless model: the WindowBackend interface and
// setWindowBackend/windowBackend are in PlatWindows.h, where the model tells it of changes.

// Chooses the window system once: the X11 backend when SAMPLER_HEADLESS is not 1, DISPLAY is
// set and the display can be opened; headless otherwise. Called by the window layer before it
// makes a window or reports the displays.
void startWindowSystem();
// Forgets the choice, so the next startWindowSystem reads the environment again (tests).
void resetWindowSystem();

// Called by the window layer when a window is disposed of: its hints go, and so do the links
// of other windows to it.
void forgetWindowHints(WindowRef window);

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
    // A window of another program this top-level window stands over (an X window id; 0 none): it
    // sits at that window's content origin plus the offset, follows its moves and hides when it
    // goes, and the window manager keeps it over that window's top-level.
    std::uint64_t overHostWindow = 0;
    std::int32_t overLeft = 0, overTop = 0;
};
// The hints of a window; a default record for a null or unknown window.
WindowHints windowHints(WindowRef window);
void setWindowSizeLimits(WindowRef window, std::int32_t minWidth, std::int32_t minHeight, std::int32_t maxWidth,
                         std::int32_t maxHeight);
void setWindowTransientFor(WindowRef window, WindowRef owner);
void setWindowModal(WindowRef window, bool modal);
void requestWindowAttention(WindowRef window, bool attention);
void setWindowHostWindow(WindowRef window, std::uint64_t hostWindow);
void setWindowOverHostWindow(WindowRef window, std::uint64_t hostWindow, std::int32_t left, std::int32_t top);

} // namespace plat
