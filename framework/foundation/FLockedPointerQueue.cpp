#include "framework/foundation/FLockedPointerQueue.h"

#include "framework/foundation/FScopedLock.h"

bool FPointerList::prepend(void* item) {
    Node* node = new (std::nothrow) Node{head, item, nullptr};
    if (!node) return false;
    if (head)
        head->previous = node;
    else
        tail = node;
    head = node;
    ++size;
    return true;
}

int32 FPointerList::indexOf(void* item) const {
    int32 index = 0;
    for (const Node* node = head; node; node = node->next, ++index)
        if (node->value == item) return index;
    return -1;
}

bool FLockedPointerQueue::append(void* item) {
    FScopedLock hold(lock);
    return list.add(item);
}

bool FLockedPointerQueue::prepend(void* item) {
    FScopedLock hold(lock);
    return list.prepend(item);
}

void* FLockedPointerQueue::takeFirst() {
    FScopedLock hold(lock);
    return list.removeFirst();
}

int32 FLockedPointerQueue::getCount() {
    FScopedLock hold(lock);
    return list.getCount();
}
