#pragma once

#include "framework/object/CmObject.h"

class CmContainer;
class CmLinkedList;
class FStream;

// Walks the elements of a container. Made by the container's newIterator and deleted by the
// caller; holds no reference on the container and reads its current state on every call.
class CmIterator {
public:
    virtual ~CmIterator() = default;
    // The position lies outside the container (or the container is empty).
    virtual bool isDone() = 0;
    // The element at the position, then one forward; null and no move when done.
    virtual CmObject* next() = 0;
    // The element at the position, then one back; null and no move when done.
    virtual CmObject* previous() = 0;
    virtual CmObject* current() = 0;
    virtual void toFirst() = 0;
    virtual void toLast() = 0;
};

// The abstract base of every container of object pointers: the ownership mode, iteration
// through separate iterators, lookups, copying, small algorithms and the two persistent forms.
//
// Ownership modes: 0 none (the container neither retains nor releases), 1 owning (takes over
// the caller's reference, releases on removal, clones when copying), 2 shared (retains on
// storing, releases on removal). Any other value behaves as 0.
class CmContainer : public CmObject {
    CM_DECLARE_CLASS(CmContainer, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int16 { kNone = 0, kOwning = 1, kShared = 2 };

    using Test = bool (*)(CmObject* element, void* userData);
    using MemberTest = bool (CmObject::*)(void* argument);

    CmContainer() = default;
    CmContainer(const CmContainer& other) : CmObject(other) {}

    virtual int32 getSize() const { return size; }
    virtual int32 getCount() const { return size; }
    virtual bool isEmpty() const { return size == 0; }
    // Stores obj, retained by the mode; false for null or when it cannot be stored.
    virtual bool add(CmObject* obj) = 0;
    // Removes one element matching obj and releases it by the mode.
    virtual bool remove(CmObject* obj) = 0;
    virtual bool removeCurrent(CmIterator& iterator) = 0;
    virtual bool removeAt(int32 index) = 0;
    virtual void removeAll() = 0;
    virtual CmObject* at(int32 index) const;
    // Lookups by obj->isEqual(element), in iteration order.
    virtual CmObject* find(CmObject* obj) const;
    virtual bool contains(CmObject* obj) const;
    // Identity, no isEqual.
    virtual bool containsPointer(CmObject* obj) const;
    virtual int32 occurrencesOf(CmObject* obj) const;
    virtual int32 indexOf(CmObject* obj) const;
    virtual CmIterator* newIterator() const = 0;
    // Takes over source's mode, then adds its elements (clones under mode 1); keeps what is held.
    virtual void copyFrom(const CmContainer& source);

    // Binary archive form: int16 mode, int32 count, then each element through the archive.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // Attribute form: the integer "ownership" (left out for mode 0) and the elements in iteration
    // order appended to the object list "obj". The list holds a reference of its own on each
    // element, so the elements (a string's text stored without copy among them) stay alive for
    // as long as the set refers to them, even after the container has dropped them. False at the
    // first element the list refuses (a list "obj" already there that does not own its objects).
    bool storeAttributes(FAttributes& attributes) override;
    // Adds the objects of "obj" (from the list's read position on) and then takes the stored mode.
    // Each element keeps the reference the set hands out with it: under modes 1 and 2 that is the
    // container's own; under mode 0 it stays with the element, which the container never releases,
    // so whoever empties such a container releases its elements. An object the container refuses
    // is given back, and an entry whose object cannot be made is skipped.
    bool loadAttributes(FAttributes& attributes) override;

    int16 getOwnership() const { return ownership; }
    void setOwnership(int16 mode) { ownership = mode; }

    void retainElement(CmObject* obj) const;
    void releaseElement(CmObject* obj) const;

    // Adds every element of source (clones under this container's mode 1); keeps the mode.
    bool addAll(const CmContainer& source);
    bool removeAllOf(const CmContainer& source);
    // Calls test on each element until one answers false.
    void forEach(Test test, void* userData) const;
    void forEach(MemberTest test, void* argument) const;
    CmObject* firstThat(Test test, void* userData) const;
    CmObject* firstThat(MemberTest test, void* argument) const;
    CmObject* lastThat(Test test, void* userData) const;
    CmObject* lastThat(MemberTest test, void* argument) const;
    // A new list (mode 0, deleted by the caller) of the elements the test accepts.
    CmLinkedList* select(Test test, void* userData) const;
    CmLinkedList* select(MemberTest test, void* argument) const;
    // A new list of the elements e with e->isEqual(obj).
    CmLinkedList* selectEqual(CmObject* obj) const;

    bool writeOwnership(FStream& stream) const;
    bool readOwnership(FStream& stream);

protected:
    // Adds a copy of obj as this container's mode asks: a clone under mode 1.
    bool addCopy(CmObject* obj);

    int32 size = 0;
    int16 ownership = kNone;
};

// The elements of a container's attribute form: the objects of the set's list "obj" from its read
// position to its end, each handed out with the reference the set gives (the caller's to keep or
// release). Entries whose object cannot be made (an unknown class) are skipped, so they do not cut
// the list short; after the last one the list's read position is back at 0.
class CmStoredElements {
public:
    explicit CmStoredElements(FAttributes& attributes);
    CmStoredElements(const CmStoredElements&) = delete;
    CmStoredElements& operator=(const CmStoredElements&) = delete;

    // The next object, or null at the end.
    CmObject* next();

    // The mode a container's attribute form stores ("ownership"; 0 when missing).
    static int16 storedMode(const FAttributes& attributes);

private:
    FAttributes& attributes;
    int32 remaining = 0;
};
