#pragma once

#include "framework/foundation/FLock.h"
#include "framework/object/CmTLinkedList.h"

// A doubly linked list of pointers that can also link a node in front of its head.
class FPointerList : public CmTDLinkedList<void*> {
public:
    // False only when memory is short.
    bool prepend(void* item);
    // The position of the first node holding item; -1 when none does.
    int32 indexOf(void* item) const;
};

// The pointer list of the worker threads, with the recursive lock that guards it. Every operation
// holds the lock for its whole duration; callers that must make several steps at once hold it
// themselves through getLock.
class FLockedPointerQueue {
public:
    FLockedPointerQueue() = default;
    FLockedPointerQueue(const FLockedPointerQueue&) = delete;
    FLockedPointerQueue& operator=(const FLockedPointerQueue&) = delete;

    // Behind the tail; false only when memory is short.
    bool append(void* item);
    // Before the head; in an empty queue the item is also the tail.
    bool prepend(void* item);
    // Unlinks the head and answers its item; null when the queue is empty.
    void* takeFirst();
    int32 getCount();
    bool isEmpty() { return getCount() == 0; }

    FLock& getLock() { return lock; }

private:
    FPointerList list;
    FLock lock{"FLock"};
};
