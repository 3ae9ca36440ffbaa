#pragma once

#include "framework/object/CmListWalk.h"

// One stored element of a singly linked list; allocated and freed by the list.
struct CmLinkedListNode {
    CmLinkedListNode* next = nullptr;
    CmObject* element = nullptr;
};

class CmLinkedListIterator;

// A singly linked list of object pointers in insertion order. Elements are retained and released
// by the ownership mode; removeFirst and removeLast hand the list's reference to the caller.
// Every storing operation that answers false leaves the object untouched: the caller keeps it.
class CmLinkedList : public CmContainer {
    CM_DECLARE_CLASS(CmLinkedList, CmContainer)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmLinkedList)
public:
    CmLinkedList() = default;
    // Takes over the other's mode; clones its elements under mode 1.
    CmLinkedList(const CmLinkedList& other);
    explicit CmLinkedList(const CmContainer& other);
    CmLinkedList& operator=(const CmLinkedList& other);
    ~CmLinkedList() override;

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
    bool containsPointer(CmObject* obj) const override;
    int32 occurrencesOf(CmObject* obj) const override;
    CmIterator* newIterator() const override;

    bool addLast(CmObject* obj) { return add(obj); }
    bool addFirst(CmObject* obj);
    // 0 <= index <= count; inserts before the first node holding the pointer found at index.
    bool insertAt(int32 index, CmObject* obj);
    // Before / after the first node holding the iterator's current element (identity).
    bool insertBefore(CmIterator& iterator, CmObject* obj);
    bool insertAfter(CmIterator& iterator, CmObject* obj);
    // Before / after the first element e with e->isEqual(key).
    bool insertBefore(CmObject* key, CmObject* obj);
    bool insertAfter(CmObject* key, CmObject* obj);
    // After every element obj compares greater than or equal to, except that an object not
    // after the tail and not after the head goes before the head.
    bool addSorted(CmObject* obj);
    // Releases the old element and stores obj (retained) in its node.
    bool replaceAt(int32 index, CmObject* obj);
    // Unlinks the first node holding obj and releases obj.
    bool removeElement(CmObject* obj);
    // Unlink and return an element together with the list's reference on it.
    CmObject* removeFirst();
    CmObject* removeLast();
    int32 indexOfEqual(CmObject* obj) const;
    int32 indexOfCurrent(CmIterator& iterator) const;
    // Adds source's elements as they are, never cloning: under mode 1 the list takes over
    // references, so the source must not own them too.
    bool appendAll(const CmContainer& source);

    CmLinkedListNode* getHead() const { return head; }
    CmLinkedListNode* getTail() const { return tail; }

private:
    // Links a new node holding obj after `after` (at the head when null); false when no node.
    bool linkAfter(CmLinkedListNode* after, CmObject* obj);
    // Unlinks node from the chain, frees it and gives back its element (not released).
    CmObject* unlink(CmLinkedListNode* node, CmLinkedListNode* predecessor);

    CmLinkedListNode* head = nullptr;
    CmLinkedListNode* tail = nullptr;
};

// Walks a CmLinkedList (and the queue and stack built on it). Backward steps search the
// predecessor from the head.
class CmLinkedListIterator : public CmListIterator<CmLinkedList, CmLinkedListNode> {
public:
    explicit CmLinkedListIterator(const CmLinkedList& list) : CmListIterator(list) {}

    CmObject* previous() override;
};
