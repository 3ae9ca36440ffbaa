#pragma once

#include "framework/foundation/FLock.h"
#include "framework/foundation/FTypes.h"
#include "framework/object/CmArray.h"

// The platform controller: runs the main thread's event loop. Each pass of the loop and each
// idle step drains the deferred queues: changes deferred through the dependency manager and
// messages posted to the messenger. Headless for now: there are no platform events to pump.
class UController {
public:
    enum : int32 { kMaxUnknownExceptionAlerts = 5 };

    // The new controller becomes the global one.
    UController();
    ~UController();
    UController(const UController&) = delete;
    UController& operator=(const UController&) = delete;

    // The global controller, null while there is none.
    static UController* instance;

    // Runs that many passes, each delivering deferred changes, then posted messages, then the
    // changes deferred meanwhile. An exception escaping a pass is shown in an alert and the
    // next pass goes on.
    void processEvents(int32 passes = 1);
    // The idle step: "Idle" (with "CurrentTicks") to every idle receiver, then posted messages,
    // then deferred changes; exceptions as in processEvents.
    void runIdle();

    // Receivers of "Idle", not retained; one may stand twice. Any thread may add and remove, also
    // a receiver while it is called.
    void addIdleReceiver(CmObject* receiver);
    void removeIdleReceiver(CmObject* receiver);
    // Set while the idle step delivers "Idle".
    bool isDeliveringIdle() const { return deliveringIdle; }

    // Answers the previous state.
    bool suspendMouseMoves(bool state) {
        const bool previous = mouseMovesSuspended;
        mouseMovesSuspended = state;
        return previous;
    }
    bool areMouseMovesSuspended() const { return mouseMovesSuspended; }

    // Milliseconds of the tick clock, in steps of 1/60 s; 32 bits that wrap, so compare
    // differences in unsigned arithmetic.
    static uint32 getTicks();

    int32 getUnknownExceptionAlerts() const { return unknownExceptionAlerts; }

    static constexpr const char* kUnknownExceptionText =
        "Unknown exception. You should save your work and relaunch the program.";

private:
    template <class Step> void runGuarded(Step step);

    void deliverIdle();

    int32 unknownExceptionAlerts = 0;
    FLock idleLock{"FLock"};
    CmArray idleReceivers{0, 10};
    bool deliveringIdle = false;
    bool mouseMovesSuspended = false;
};
