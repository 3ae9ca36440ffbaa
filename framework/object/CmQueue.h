#pragma once

#include "framework/object/CmLinkedList.h"

// A first-in first-out list: the front is the list's head; iteration runs front to back.
class CmQueue : public CmLinkedList {
    CM_DECLARE_CLASS(CmQueue, CmLinkedList)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmQueue)
public:
    CmQueue() = default;
    CmQueue(const CmQueue& other) : CmLinkedList(other) {}
    explicit CmQueue(const CmContainer& other) : CmLinkedList(other) {}
    CmQueue& operator=(const CmQueue& other) {
        CmLinkedList::operator=(other);
        return *this;
    }

    // Appends at the back, retained by the mode; false for null.
    bool enqueue(CmObject* obj) { return addLast(obj); }
    // The front element with the queue's reference on it; null when empty.
    CmObject* dequeue() { return removeFirst(); }
    CmObject* peek() const { return getHead() ? getHead()->element : nullptr; }
};
