#pragma once

#include "framework/object/CmObject.h"

// A repeating event-loop timer for a target: each tick reaches the platform controller, which
// sends "Timer" to the target. Releasing the last reference removes the loop timer. Made and
// destroyed through the controller.
class UTimer : public CmObject {
    CM_DECLARE_CLASS(UTimer, CmObject)
public:
    // The target is not retained; interval in milliseconds.
    UTimer(CmObject* target, int32 id, int32 interval);
    UTimer(const UTimer&) = delete;
    UTimer& operator=(const UTimer&) = delete;
    ~UTimer() override;
    CmObject* clone() const override { return nullptr; }

    CmObject* getTarget() const { return target; }
    void setTarget(CmObject* object) { target = object; }
    int32 getID() const { return id; }
    int32 getInterval() const { return interval; }

private:
    CmObject* target;
    int32 id;
    int32 interval;
    uint64 loopTimer = 0;
};
