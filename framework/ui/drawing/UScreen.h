#pragma once

#include "framework/object/CmObject.h"

// The screen draw device of a window. Screens made while the idle timer's pass runs are kept
// on a flush list, so that every port drawing into the window during the pass shares one, and
// its drawing is shown once, when the list lets go of it after the pass.
class UScreen : public CmObject {
    CM_DECLARE_CLASS(UScreen, CmObject)
public:
    UScreen() = default;
    UScreen(const UScreen&) = delete;
    UScreen& operator=(const UScreen&) = delete;
    ~UScreen() override;

    // Keeps one reference of the screen until the next flush.
    static void keepUntilFlush(UScreen* screen);
    // Releases every screen of the flush list; the list is detached first, so a screen that
    // goes away no longer finds itself in it.
    static void flushScreens();
    static int32 countFlushList();
};
