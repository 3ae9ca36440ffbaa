#pragma once

#include "framework/foundation/FTypes.h"

// The platform controller: runs the main thread's event loop. Each pass of the loop and each
// idle step drains the deferred queues: changes deferred through the dependency manager and
// messages posted to the messenger. Headless for now: there are no platform events to pump.
class UController {
public:
    enum : int32 { kMaxUnknownExceptionAlerts = 5 };

    UController() = default;
    UController(const UController&) = delete;
    UController& operator=(const UController&) = delete;

    // Runs that many passes, each delivering deferred changes, then posted messages, then the
    // changes deferred meanwhile. An exception escaping a pass is shown in an alert and the
    // next pass goes on.
    void processEvents(int32 passes = 1);
    // The idle step: posted messages, then deferred changes; exceptions as in processEvents.
    void runIdle();

    int32 getUnknownExceptionAlerts() const { return unknownExceptionAlerts; }

    static constexpr const char* kUnknownExceptionText =
        "Unknown exception. You should save your work and relaunch the program.";

private:
    template <class Step> void runGuarded(Step step);

    int32 unknownExceptionAlerts = 0;
};
