#pragma once

#include "framework/object/CmObject.h"

class CmIDLinkedList;

// An object that carries its own links to both neighbours, so that a CmIDLinkedList stores it
// without allocating and unlinks it in constant time. A link stands in at most one list at a
// time; it records that list, so that no other list takes it in or unlinks it.
class CmIDLink : public CmObject {
    CM_DECLARE_CLASS(CmIDLink, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmIDLink)
public:
    CmIDLink() = default;
    // The copy refers to the same neighbours but stands in no list.
    CmIDLink(const CmIDLink& other) : CmObject(other), next(other.next), previous(other.previous) {}
    // Assigning a value leaves the link's own place untouched.
    CmIDLink& operator=(const CmIDLink& other) {
        CmObject::operator=(other);
        return *this;
    }
    // A link destroyed while it stands in a list (one that does not own it) leaves the list first.
    ~CmIDLink() override;

    CmIDLink* getNext() const { return next; }
    CmIDLink* getPrevious() const { return previous; }
    // The list the link stands in, or null.
    CmIDLinkedList* getList() const { return list; }

private:
    friend class CmIDLinkedList;
    friend struct CmListWalk;
    CmIDLink* next = nullptr;
    CmIDLink* previous = nullptr;
    CmIDLinkedList* list = nullptr;
};
