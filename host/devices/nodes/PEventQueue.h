#pragma once

#include "framework/object/CmIDLinkedList.h"

#include <atomic>

class PEvent;

// Events ordered by start time; equal starts keep the order of insertion. Events enter only
// through insertSorted (the generic add, remove, find and contains refuse); the queue holds one
// reference per event. No protection against other threads.
class PEventQueue : public CmIDLinkedList {
    CM_DECLARE_CLASS(PEventQueue, CmIDLinkedList)
    CM_DECLARE_CLONE(PEventQueue)
public:
    PEventQueue() { setOwnership(kShared); }
    // Copies of the other's events.
    PEventQueue(const PEventQueue& other);
    PEventQueue& operator=(const PEventQueue& other);

    bool add(CmObject* obj) override { return false; }
    bool remove(CmObject* obj) override { return false; }
    CmObject* find(CmObject* obj) const override { return nullptr; }
    bool contains(CmObject* obj) const override { return false; }

    // From the tail: after the last event that starts no later; true.
    bool insertSorted(PEvent* event);
    PEvent* getFirst() const;
    // Removes every ramp event of that key.
    void removeEventsWithKey(int32 key);
};

// A queue for one producer and one consumer on different threads that never blocks: an
// operation that finds another one inside does not wait. Inserts are then dropped (false),
// clears and key removals deferred to the next operation that gets in, reads report nothing.
class PEventQueueLocked : public PEventQueue {
    CM_DECLARE_CLASS(PEventQueueLocked, PEventQueue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PEventQueueLocked)
public:
    // Called while an operation is inside, alone: lets a test hold it there.
    using InsideHook = void (*)(void* data);

    PEventQueueLocked() = default;
    PEventQueueLocked(const PEventQueueLocked& other) : PEventQueue(other) {}

    bool insert(PEvent* event);
    void removeAll() override;
    void removeKey(int32 key);
    // The part of the head ramp inside [from, to]: from and to become the part's bounds, the
    // values those of the ramp's line there; the part is consumed. False when busy, empty or
    // when the head starts at or after to. Ramps that ended before from are dropped.
    bool readRamp(double& from, double& to, float& startValue, float& endValue, int32& key);

    void setInsideHook(InsideHook hook, void* data) {
        insideHook = hook;
        insideData = data;
    }

private:
    // Enters; true when no other operation is inside. Every enter is paired with a leave.
    bool enter() { return busy.fetch_add(1, std::memory_order_acq_rel) == 0; }
    void leave() { busy.fetch_sub(1, std::memory_order_acq_rel); }
    void applyPending();
    void inside() {
        if (insideHook) insideHook(insideData);
    }

    std::atomic<int32> busy{0};
    // Written by the thread that found the queue busy, taken by the one inside.
    std::atomic<bool> clearPending{false};
    std::atomic<bool> removeKeyPending{false};
    std::atomic<int32> pendingKey{0};
    InsideHook insideHook = nullptr;
    void* insideData = nullptr;
};
