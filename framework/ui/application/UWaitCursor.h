#pragma once

#include "framework/ui/application/UController.h"

// Shows (or hides) the wait cursor for the life of a block on the main thread; the state found at
// the start comes back at the end, so nested blocks keep it up until the outermost ends. On other
// threads it does nothing, so worker code may use it freely.
class UWaitCursor {
public:
    explicit UWaitCursor(bool on = true) : wanted(on) {
        UController* controller = UController::getController();
        if (!controller || !controller->isMainThread()) return;
        found = controller->isWaitCursor();
        if (found != wanted) controller->setWaitCursor(wanted);
    }
    ~UWaitCursor() {
        UController* controller = UController::getController();
        if (controller && controller->isMainThread() && found != wanted) controller->setWaitCursor(found);
    }
    UWaitCursor(const UWaitCursor&) = delete;
    UWaitCursor& operator=(const UWaitCursor&) = delete;

private:
    // "Not shown" until the main thread reads the state.
    bool found = false;
    bool wanted;
};
