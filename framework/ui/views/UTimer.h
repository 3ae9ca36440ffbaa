#pragma once

#include "framework/object/CmObject.h"

// A repeating event-loop timer for a target: each tick reaches the platform controller, which
// sends "Timer" to the target. The interval is also the delay before the first tick; 0 ticks
// once. Releasing the last reference removes the loop timer. Made and destroyed through the
// controller.
class UTimer : public CmObject {
    CM_DECLARE_CLASS(UTimer, CmObject)
public:
    // The target is not retained; it releases its timer before it goes away.
    UTimer(CmObject* target, int32 id, uint32 intervalMs);
    // Copying a timer would have two of them remove one loop timer.
    UTimer(const UTimer&) = delete;
    UTimer& operator=(const UTimer&) = delete;
    ~UTimer() override;
    CmObject* clone() const override { return nullptr; }
    // Timers take no messages themselves.
    int32 notify(FMessage*) override { return 0; }

    // Drops one reference through the controller. A timer that no longer exists (released
    // twice) is ignored.
    static void releaseTimer(UTimer* timer);
    // The timer has not been deleted yet.
    static bool isAlive(const UTimer* timer);

    CmObject* getTarget() const { return target; }
    void setTarget(CmObject* object) { target = object; }
    int32 getID() const { return id; }
    uint32 getInterval() const { return interval; }
    // The platform accepted the loop timer.
    bool isInstalled() const { return loopTimer != 0; }

private:
    CmObject* target;
    int32 id;
    uint32 interval;
    uint64 loopTimer = 0;
};
