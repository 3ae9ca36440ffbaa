#pragma once

#include "framework/object/CmObject.h"

class CmILinkedList;

// An object that carries its own link to the following one, so that a CmILinkedList stores it
// without allocating. A link stands in at most one list at a time; it records that list, so that
// no other list takes it in or unlinks it.
class CmILink : public CmObject {
    CM_DECLARE_CLASS(CmILink, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmILink)
public:
    CmILink() = default;
    // The copy refers to the same neighbour but stands in no list.
    CmILink(const CmILink& other) : CmObject(other), next(other.next) {}
    // Assigning a value leaves the link's own place untouched.
    CmILink& operator=(const CmILink& other) {
        CmObject::operator=(other);
        return *this;
    }
    // A link destroyed while it stands in a list (one that does not own it) leaves the list first.
    ~CmILink() override;

    CmILink* getNext() const { return next; }
    // The list the link stands in, or null.
    CmILinkedList* getList() const { return list; }

private:
    friend class CmILinkedList;
    friend struct CmListWalk;
    CmILink* next = nullptr;
    CmILinkedList* list = nullptr;
};
