#pragma once

#include "framework/ui/drawing/UPhysicalDrawDevice.h"

#include <memory>

class UWindow;

// The screen draw device of a window: on a context handed over by a draw event, or on one begun
// on the window's backbuffer. Its context state is the window's. Screens begun while the idle
// timer's pass runs are kept on a flush list, so that every port drawing into the window during
// the pass shares one, and its drawing is shown once, when the list lets go of it after the pass.
class UScreen : public UPhysicalDrawDevice {
    CM_DECLARE_CLASS(UScreen, UPhysicalDrawDevice)
public:
    // No window and no context: draws nothing.
    UScreen();
    explicit UScreen(UWindow* window, plat::Context* given = nullptr);
    enum NoContext { kNoContext };
    // A screen of the window that begins no context (the desktop's).
    UScreen(UWindow* window, NoContext);
    UScreen(const UScreen&) = delete;
    UScreen& operator=(const UScreen&) = delete;
    ~UScreen() override;

    UWindow* getScreenWindow() const { return window; }
    // True when the context was begun by the screen (or it has none), false when lent.
    bool ownsContext() const { return owning; }

    // Keeps one reference of the screen until the next flush.
    static void keepUntilFlush(UScreen* screen);
    // Releases every screen of the flush list; the list is detached first, so a screen that
    // goes away no longer finds itself in it.
    static void flushScreens();
    static void releaseDeferred() { flushScreens(); }
    static int32 countFlushList();

private:
    UWindow* window = nullptr;
    std::unique_ptr<plat::Context> begun;
    bool owning = true;
};
