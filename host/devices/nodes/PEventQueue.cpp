#include "host/devices/nodes/PEventQueue.h"

#include "host/devices/nodes/PEvent.h"

#include <algorithm>

CM_IMPLEMENT_CLASS(PEventQueueLocked, CmIDLinkedList, 1)

PEventQueue::PEventQueue(const PEventQueue& other) : CmIDLinkedList() {
    setOwnership(kShared);
    *this = other;
}

PEventQueue& PEventQueue::operator=(const PEventQueue& other) {
    if (this == &other) return *this;
    CmIDLinkedList::removeAll();
    for (CmIDLink* link = other.getHead(); link; link = link->getNext()) {
        auto* copy = static_cast<PEvent*>(link->clone());
        insertSorted(copy);
        copy->release();
    }
    return *this;
}

bool PEventQueue::insertSorted(PEvent* event) {
    if (!event) return false;
    for (CmIDLink* link = getTail(); link; link = link->getPrevious())
        if (static_cast<PEvent*>(link)->getStart() <= event->getStart()) return insertAfter(link, event);
    return addFirst(event);
}

PEvent* PEventQueue::getFirst() const {
    return static_cast<PEvent*>(getHead());
}

void PEventQueue::removeEventsWithKey(int32 key) {
    CmIDLink* link = getHead();
    while (link) {
        CmIDLink* next = link->getNext();
        if (link->isKindOf("PRampEvent") && static_cast<PRampEvent*>(link)->key == key) removeLink(link);
        link = next;
    }
}

void PEventQueueLocked::applyPending() {
    if (clearPending.exchange(false, std::memory_order_acq_rel)) PEventQueue::removeAll();
    if (removeKeyPending.exchange(false, std::memory_order_acq_rel))
        removeEventsWithKey(pendingKey.load(std::memory_order_relaxed));
}

bool PEventQueueLocked::insert(PEvent* event) {
    bool inserted = false;
    if (enter()) {
        applyPending();
        inside();
        inserted = insertSorted(event);
    }
    leave();
    return inserted;
}

void PEventQueueLocked::removeAll() {
    if (enter()) {
        inside();
        PEventQueue::removeAll();
        clearPending.store(false, std::memory_order_release);
    } else {
        clearPending.store(true, std::memory_order_release);
    }
    leave();
}

void PEventQueueLocked::removeKey(int32 key) {
    if (enter()) {
        inside();
        removeEventsWithKey(key);
        removeKeyPending.store(false, std::memory_order_release);
    } else {
        pendingKey.store(key, std::memory_order_relaxed);
        removeKeyPending.store(true, std::memory_order_release);
    }
    leave();
}

bool PEventQueueLocked::readRamp(double& from, double& to, float& startValue, float& endValue, int32& key) {
    bool found = false;
    if (enter()) {
        applyPending();
        inside();
        while (PEvent* head = getFirst()) {
            if (!(head->getStart() < to)) break;
            // Only ramps belong here; anything else would block the queue for good.
            if (!head->isKindOf("PRampEvent") || from >= head->getEnd()) {
                removeLink(head);
                continue;
            }
            auto* ramp = static_cast<PRampEvent*>(head);
            key = ramp->key;
            const double start = ramp->getStart();
            const double end = ramp->getEnd();
            if (start >= end) {
                startValue = endValue = ramp->startValue;
                removeLink(ramp);
                found = true;
                break;
            }
            const double slope = (double(ramp->targetValue) - ramp->startValue) / (end - start);
            const double a = std::max(from, start);
            const double b = std::min(to, end);
            startValue = float(ramp->startValue + (a - start) * slope);
            endValue = float(ramp->startValue + (b - start) * slope);
            from = a;
            to = b;
            ramp->setStart(b);
            ramp->setLength(end - b);
            ramp->startValue = endValue;
            found = true;
            break;
        }
    }
    leave();
    return found;
}
