#pragma once

#include "framework/object/CmListWalk.h"

// One stored element of a doubly linked list; allocated and freed by the list.
struct CmDLinkedListNode {
    CmDLinkedListNode* next = nullptr;
    CmObject* element = nullptr;
    CmDLinkedListNode* previous = nullptr;
};

class CmDLinkedListIterator;

// A doubly linked list of object pointers in insertion order: constant-time removal at both ends
// and insertion at an iterator's node. Ownership as CmLinkedList: a storing operation that
// answers false leaves the object untouched (the caller keeps it); removeFirst and removeLast
// hand the list's reference to the caller.
class CmDLinkedList : public CmContainer {
    CM_DECLARE_CLASS(CmDLinkedList, CmContainer)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmDLinkedList)
public:
    CmDLinkedList() = default;
    // Takes over the other's mode; clones its elements under mode 1.
    CmDLinkedList(const CmDLinkedList& other);
    explicit CmDLinkedList(const CmContainer& other);
    CmDLinkedList& operator=(const CmDLinkedList& other);
    ~CmDLinkedList() override;

    bool add(CmObject* obj) override;
    // Removal by identity: the first node holding this very pointer.
    bool remove(CmObject* obj) override;
    // Removes the first node holding the iterator's current element. An iterator of this list
    // that stood on the removed node moves on to the following one.
    bool removeCurrent(CmIterator& iterator) override;
    // Removes the first node holding the same pointer as the node at index.
    bool removeAt(int32 index) override;
    void removeAll() override;
    CmObject* at(int32 index) const override;
    // Lookups by element->isEqual(obj).
    CmObject* find(CmObject* obj) const override;
    bool contains(CmObject* obj) const override;
    int32 occurrencesOf(CmObject* obj) const override;
    CmIterator* newIterator() const override;

    bool addLast(CmObject* obj) { return add(obj); }
    bool addFirst(CmObject* obj);
    // 0 <= index < count: before the node at index (so an empty list accepts nothing here).
    bool insertAt(int32 index, CmObject* obj);
    // Directly before / after the node an iterator of this list stands on; false for an
    // iterator of another list.
    bool insertBefore(CmIterator& iterator, CmObject* obj);
    bool insertAfter(CmIterator& iterator, CmObject* obj);
    // Before / after the first element e with e->isEqual(key).
    bool insertBefore(CmObject* key, CmObject* obj);
    bool insertAfter(CmObject* key, CmObject* obj);
    // Releases the old element and stores obj (retained) in its node.
    bool replaceAt(int32 index, CmObject* obj);
    // Unlinks the first node holding obj and releases obj.
    bool removeElement(CmObject* obj);
    // Unlink and return an element together with the list's reference on it.
    CmObject* removeFirst();
    CmObject* removeLast();
    int32 indexOfEqual(CmObject* obj) const;
    int32 indexOfCurrent(CmIterator& iterator) const;

    CmDLinkedListNode* getHead() const { return head; }
    CmDLinkedListNode* getTail() const { return tail; }

protected:
    bool removePointer(CmObject* obj) { return removeElement(obj); }

private:
    // Links a new node holding obj between before and after (either may be null at an end).
    bool link(CmDLinkedListNode* before, CmDLinkedListNode* after, CmObject* obj);
    // Unlinks node from the chain, frees it and gives back its element (not released).
    CmObject* unlink(CmDLinkedListNode* node);

    CmDLinkedListNode* head = nullptr;
    CmDLinkedListNode* tail = nullptr;
};

// Walks a CmDLinkedList in both directions along the node links.
class CmDLinkedListIterator : public CmListIterator<CmDLinkedList, CmDLinkedListNode> {
public:
    explicit CmDLinkedListIterator(const CmDLinkedList& list) : CmListIterator(list) {}

    CmObject* previous() override;
};
