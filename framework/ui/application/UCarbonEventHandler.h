#pragma once

#include "framework/foundation/FTypes.h"

// The toolkit's application-level event handlers and its idle timer, shared by every editor of
// the module. Headless for now: there are no platform events, so installing and the timer are
// counted, which is what editors opening and closing inside a host rely on.
class UCarbonEventHandler {
public:
    // Installs the handlers once; a second call while installed does nothing.
    static void installApplicationHandlers();
    // Removes them and stops the idle timer altogether when it has users.
    static void removeApplicationHandlers();
    static bool areApplicationHandlersInstalled();

    // One more user of the idle timer; the first installs it.
    static void startIdleTimer();
    // One user less; the last removes the timer. A stop without a start changes nothing.
    static void stopIdleTimer();
    static int32 getIdleTimerUsers();
    static bool isIdleTimerRunning();
};
