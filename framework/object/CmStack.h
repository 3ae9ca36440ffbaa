#pragma once

#include "framework/object/CmLinkedList.h"

// A last-in first-out list: the top is the list's head; iteration runs top to bottom.
class CmStack : public CmLinkedList {
    CM_DECLARE_CLASS(CmStack, CmLinkedList)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmStack)
public:
    CmStack() = default;
    CmStack(const CmStack& other) : CmLinkedList(other) {}
    explicit CmStack(const CmContainer& other) : CmLinkedList(other) {}
    CmStack& operator=(const CmStack& other) {
        CmLinkedList::operator=(other);
        return *this;
    }

    // Puts obj on top, retained by the mode; false for null.
    bool push(CmObject* obj) { return addFirst(obj); }
    // The top element with the stack's reference on it; null when empty.
    CmObject* pop() { return removeFirst(); }
    CmObject* top() const { return getHead() ? getHead()->element : nullptr; }
    // The bottom (oldest) element with the stack's reference on it; null when empty.
    CmObject* removeBottom() { return removeLast(); }
};
