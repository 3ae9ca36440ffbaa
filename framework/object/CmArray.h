#pragma once

#include "framework/object/CmSlotArray.h"

// A growable array of object pointers in insertion order, with indexed access, insertion at any
// position, sorting and sorted insertion. The container's size is the capacity (allocated slots);
// an insertion into a full array grows it by exactly the growth step, never when the step is 0.
//
// Elements are retained and released by the ownership mode. Every storing operation that answers
// false leaves the object untouched: under mode 1 the caller still owns the reference it offered.
class CmArray : public CmContainer {
    CM_DECLARE_CLASS(CmArray, CmContainer)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmArray)
public:
    // The most slots an array can have, so that count and indexes stay in int32.
    static constexpr int32 kMaxCapacity = CmSlotArray::kMaxCapacity;

    // A negative capacity counts as 0; capacity 0 when the slots cannot be allocated.
    explicit CmArray(int32 initialCapacity = 0, int32 growthStep = 10);
    // The other's growth step and capacity, then its mode and elements (clones under mode 1).
    CmArray(const CmArray& other);
    // Growth step 0 and room for exactly the other's elements: full after the copy.
    explicit CmArray(const CmContainer& other);
    CmArray& operator=(const CmArray& other);
    ~CmArray() override;

    int32 getCount() const override { return slots.getCount(); }
    bool isEmpty() const override { return slots.getCount() == 0; }
    bool add(CmObject* obj) override;
    // Removal by identity: the first slot holding this very pointer.
    bool remove(CmObject* obj) override;
    // Removes the first slot holding the iterator's current element; an iterator of this array
    // then stands on the following element.
    bool removeCurrent(CmIterator& iterator) override;
    bool removeAt(int32 index) override;
    void removeAll() override;
    CmObject* at(int32 index) const override;
    // Lookups by element->isEqual(obj).
    CmObject* find(CmObject* obj) const override;
    bool contains(CmObject* obj) const override;
    bool containsPointer(CmObject* obj) const override;
    int32 occurrencesOf(CmObject* obj) const override;
    CmIterator* newIterator() const override;

    // int32 growth step, then the container's form. A growth step that is missing or negative
    // fails the read with growth step 0 and nothing added.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;

    // Exactly capacity slots; elements from index capacity on are released. 0 empties the array
    // and frees the slots. False, with nothing changed, for a negative capacity or no memory.
    bool setCapacity(int32 capacity);
    int32 getGrowthStep() const { return slots.getGrowthStep(); }
    void setGrowthStep(int32 step) { slots.setGrowthStep(step); }

    // 0 <= index <= count; the elements from index on move up by one.
    bool insertAt(int32 index, CmObject* obj);
    // Releases the element at index and stores obj there.
    bool replaceAt(int32 index, CmObject* obj);
    // Before the first element obj compares less than; before an equal first element and after
    // an equal last one.
    bool addSorted(CmObject* obj);
    // Ascending by compare; elements that compare equal keep their order.
    void sort();
    // Exchanges two pointers; no retain or release.
    bool swap(int32 i, int32 j);
    int32 indexOfEqual(CmObject* obj) const;
    int32 indexOfPointer(CmObject* obj) const;
    int32 indexOfCurrent(CmIterator& iterator) const;

private:
    CmSlotArray slots;
};

// Walks a CmArray by index, checked against the current count on every call.
class CmArrayIterator : public CmSlotArrayIterator {
public:
    explicit CmArrayIterator(const CmArray& array) : CmSlotArrayIterator(array) {}
};
