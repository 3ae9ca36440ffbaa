#pragma once

#include "framework/object/CmIDLink.h"
#include "framework/object/CmListWalk.h"

class CmIDLinkedListIterator;

// A doubly linked list of CmIDLink objects that allocates nothing: each element is its own node,
// and a link is unlinked in constant time. Links are retained and released by the ownership
// mode; removeFirst and removeLast hand the list's reference to the caller. Every storing
// operation refuses a link that already stands in a list (this one included) and every removal
// or positioning refuses a link that is not in this list; a refused link is left untouched with
// its caller.
class CmIDLinkedList : public CmContainer {
    CM_DECLARE_CLASS(CmIDLinkedList, CmContainer)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmIDLinkedList)
public:
    CmIDLinkedList() = default;
    // Takes over the other's mode; under mode 1 stores clones. The other's own links cannot
    // stand in two lists, so under any other mode nothing is stored.
    CmIDLinkedList(const CmIDLinkedList& other);
    explicit CmIDLinkedList(const CmContainer& other);
    CmIDLinkedList& operator=(const CmIDLinkedList& other);
    ~CmIDLinkedList() override;

    // Appends a link; false for null, an object that is no CmIDLink or a link already in a list.
    bool add(CmObject* obj) override;
    // The same as removeEqual.
    bool remove(CmObject* obj) override;
    // Removes the iterator's current link. An iterator of this list that stood on it moves on
    // to the following link.
    bool removeCurrent(CmIterator& iterator) override;
    bool removeAt(int32 index) override;
    // Releases every link and empties the list; the links keep their next and previous fields.
    void removeAll() override;
    CmObject* at(int32 index) const override;
    // The same as findEqual, containsEqual and occurrencesOfEqual.
    CmObject* find(CmObject* obj) const override;
    bool contains(CmObject* obj) const override;
    int32 occurrencesOf(CmObject* obj) const override;
    CmIterator* newIterator() const override;

    bool addLast(CmIDLink* link) { return add(link); }
    bool addFirst(CmIDLink* link);
    // 0 <= index <= count: before the link at index, or appended at index count.
    bool insertAt(int32 index, CmIDLink* link);
    // Directly before / after the iterator's current link, which must be in this list.
    bool insertBefore(CmIterator& iterator, CmIDLink* link);
    bool insertAfter(CmIterator& iterator, CmIDLink* link);
    // Directly before / after at, which must be in this list.
    bool insertBefore(CmIDLink* at, CmIDLink* link);
    bool insertAfter(CmIDLink* at, CmIDLink* link);
    // After every stored link that link compares greater than or equal to, except that a link
    // not after the tail and not after the head goes before the head.
    bool addSorted(CmIDLink* link);
    // 0 <= index < count: link takes the place of the link at index, which is released.
    bool replaceAt(int32 index, CmIDLink* link);
    // Unlink and return a link together with the list's reference; its fields stay as they were.
    CmIDLink* removeFirst();
    CmIDLink* removeLast();
    // Unlinks a link of this list (its fields become null) and releases it.
    bool removeLink(CmIDLink* link);
    // Removes obj itself when it is a link of this list and some stored link is equal to it.
    bool removeEqual(CmObject* obj);
    // Lookups by storedLink->isEqual(obj).
    CmIDLink* findEqual(CmObject* obj) const;
    bool containsEqual(CmObject* obj) const { return findEqual(obj) != nullptr; }
    int32 occurrencesOfEqual(CmObject* obj) const;
    int32 indexOfEqual(CmObject* obj) const;
    // The position of the iterator's current link (identity); -1 when none.
    int32 indexOfCurrent(CmIterator& iterator) const;

    // Move every link of other to the end / the front of this list; other is left empty. An empty
    // list takes over other's mode as well. References are neither taken nor given up where
    // both modes hold one per link (1 or 2) or neither does; moving links into a list that
    // holds references from one that holds none retains each; the reverse would leave the
    // references unbalanced and is refused. False for this list itself.
    bool appendList(CmIDLinkedList& other);
    bool prependList(CmIDLinkedList& other);
    // Empties this list, then takes over other's mode and links; other is left empty.
    bool takeOver(CmIDLinkedList& other);
    // Exchanges links and modes with other.
    bool swap(CmIDLinkedList& other);

    CmIDLink* getHead() const { return head; }
    CmIDLink* getTail() const { return tail; }

private:
    friend class CmIDLink;

    // obj as a link of this list, or null.
    CmIDLink* ownLink(CmObject* obj) const;
    // Stores a free link between before and after (either null at an end) and retains it.
    bool linkBetween(CmIDLink* before, CmIDLink* after, CmIDLink* link);
    // Takes a link of this list out of the chain without releasing it.
    void unlink(CmIDLink* link, bool clearFields);
    bool moveList(CmIDLinkedList& other, bool toEnd);
    // Marks every link of the chain as standing in this list.
    void adoptLinks();
    // A link that is being destroyed leaves the list.
    void detach(CmIDLink* link);

    CmIDLink* head = nullptr;
    CmIDLink* tail = nullptr;
};

// Walks a CmIDLinkedList in both directions and answers the links themselves.
class CmIDLinkedListIterator : public CmListIterator<CmIDLinkedList, CmIDLink> {
public:
    explicit CmIDLinkedListIterator(const CmIDLinkedList& list) : CmListIterator(list) {}

    CmObject* previous() override;
};
