#pragma once

#include "framework/object/CmILink.h"
#include "framework/object/CmListWalk.h"

class CmILinkedListIterator;

// A singly linked list of CmILink objects that allocates nothing: each element is its own node.
// Links are retained and released by the ownership mode; removeFirst and removeLast hand the
// list's reference to the caller. Every storing operation refuses a link that already stands in
// a list (this one included) and every removal refuses a link that is not in this list; a refused
// link is left untouched with its caller.
class CmILinkedList : public CmContainer {
    CM_DECLARE_CLASS(CmILinkedList, CmContainer)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmILinkedList)
public:
    CmILinkedList() = default;
    // Takes over the other's mode; under mode 1 stores clones. The other's own links cannot
    // stand in two lists, so under any other mode nothing is stored.
    CmILinkedList(const CmILinkedList& other);
    explicit CmILinkedList(const CmContainer& other);
    CmILinkedList& operator=(const CmILinkedList& other);
    ~CmILinkedList() override;

    // Appends a link; false for null, an object that is no CmILink or a link already in a list.
    bool add(CmObject* obj) override;
    // The same as removeEqual.
    bool remove(CmObject* obj) override;
    // Removes the iterator's current link. An iterator of this list that stood on it moves on
    // to the following link.
    bool removeCurrent(CmIterator& iterator) override;
    bool removeAt(int32 index) override;
    // Releases every link and empties the list; the links keep their next fields.
    void removeAll() override;
    CmObject* at(int32 index) const override;
    // The same as findEqual, containsEqual and occurrencesOfEqual.
    CmObject* find(CmObject* obj) const override;
    bool contains(CmObject* obj) const override;
    int32 occurrencesOf(CmObject* obj) const override;
    CmIterator* newIterator() const override;

    bool addLast(CmILink* link) { return add(link); }
    bool addFirst(CmILink* link);
    // 0 <= index < count: before the link at index.
    bool insertAt(int32 index, CmILink* link);
    // Before / after the iterator's current link, which must be in this list.
    bool insertBefore(CmIterator& iterator, CmILink* link);
    bool insertAfter(CmIterator& iterator, CmILink* link);
    // Before / after the first stored link L with L->isEqual(key).
    bool insertBefore(CmObject* key, CmILink* link);
    bool insertAfter(CmObject* key, CmILink* link);
    // 1 <= index < count: link takes the place of the link at index, which is released.
    bool replaceAt(int32 index, CmILink* link);
    // Unlink and return a link together with the list's reference; its next becomes null.
    CmILink* removeFirst();
    CmILink* removeLast();
    // Unlinks a link of this list (its next becomes null) and releases it.
    bool removeLink(CmILink* link);
    // Removes obj itself when it is a link of this list and some stored link is equal to it.
    bool removeEqual(CmObject* obj);
    // Lookups by storedLink->isEqual(obj).
    CmILink* findEqual(CmObject* obj) const;
    bool containsEqual(CmObject* obj) const { return findEqual(obj) != nullptr; }
    int32 occurrencesOfEqual(CmObject* obj) const;
    int32 indexOfEqual(CmObject* obj) const;
    // The position of the iterator's current link (identity); -1 when none.
    int32 indexOfCurrent(CmIterator& iterator) const;

    CmILink* getHead() const { return head; }
    CmILink* getTail() const { return tail; }

private:
    friend class CmILink;

    // obj as a link of this list, or null.
    CmILink* ownLink(CmObject* obj) const;
    // Finds a link of this list and the one before it (null for the head).
    bool findPredecessor(const CmILink* link, CmILink** predecessor) const;
    // Stores a free link after `after` (at the head when null) and retains it.
    bool linkAfter(CmILink* after, CmILink* link);
    // Takes a link out of the chain without releasing it; its next becomes null.
    void unlink(CmILink* link, CmILink* predecessor);
    // A link that is being destroyed leaves the list.
    void detach(CmILink* link);

    CmILink* head = nullptr;
    CmILink* tail = nullptr;
};

// Walks a CmILinkedList and answers the links themselves; previous walks from the head.
class CmILinkedListIterator : public CmListIterator<CmILinkedList, CmILink> {
public:
    explicit CmILinkedListIterator(const CmILinkedList& list) : CmListIterator(list) {}

    CmObject* previous() override;
};
