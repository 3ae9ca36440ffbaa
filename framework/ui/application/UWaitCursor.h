#pragma once

#include "framework/ui/application/UController.h"

// Shows the wait cursor for the life of a block on the main thread; the cursor state before it
// comes back at the end, so nested blocks keep it up until the outermost ends.
class UWaitCursor {
public:
    UWaitCursor() : controller(UController::getController()) {
        if (!controller) return;
        previous = controller->isWaitCursor();
        controller->setWaitCursor(true);
    }
    ~UWaitCursor() {
        if (controller) controller->setWaitCursor(previous);
    }
    UWaitCursor(const UWaitCursor&) = delete;
    UWaitCursor& operator=(const UWaitCursor&) = delete;

private:
    UController* controller = nullptr;
    bool previous = false;
};
