#pragma once

#include "framework/object/CmSlotArray.h"

// An array of object pointers kept in ascending order of their compare, found by binary search.
// Elements that compare equal keep their insertion order. Capacity and growth behave as in
// CmArray: an insertion into a full array grows it by exactly the growth step, never when it is 0.
//
// Elements are retained and released by the ownership mode. An add that answers false leaves the
// object untouched: under mode 1 the caller still owns the reference it offered.
class CmOrderedArray : public CmContainer {
    CM_DECLARE_CLASS(CmOrderedArray, CmContainer)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmOrderedArray)
public:
    static constexpr int32 kMaxCapacity = CmSlotArray::kMaxCapacity;

    // A negative capacity counts as 0; capacity 0 when the slots cannot be allocated.
    explicit CmOrderedArray(int32 initialCapacity = 0, int32 growthStep = 10);
    // The other's growth step and capacity, then its mode and elements (clones under mode 1).
    CmOrderedArray(const CmOrderedArray& other);
    // Growth step 0 and room for exactly the other's elements: full after the copy.
    explicit CmOrderedArray(const CmContainer& other);
    CmOrderedArray& operator=(const CmOrderedArray& other);
    ~CmOrderedArray() override;

    int32 getCount() const override { return slots.getCount(); }
    bool isEmpty() const override { return slots.getCount() == 0; }
    // After every element that compares less than or equal to obj.
    bool add(CmObject* obj) override;
    // The first element e with e->isEqual(obj) from the first one that compares equal to obj.
    bool remove(CmObject* obj) override;
    // Removes the first slot holding the iterator's current element.
    bool removeCurrent(CmIterator& iterator) override;
    bool removeAt(int32 index) override;
    void removeAll() override;
    CmObject* at(int32 index) const override;
    // By search: the first element of the run that compares equal to obj.
    CmObject* find(CmObject* obj) const override;
    bool contains(CmObject* obj) const override;
    // Over the whole array, by element->isEqual(obj).
    int32 occurrencesOf(CmObject* obj) const override;
    CmIterator* newIterator() const override;

    // Exactly capacity slots; elements from index capacity on are released. 0 empties the array
    // and frees the slots. False, with nothing changed, for a negative capacity or no memory.
    bool setCapacity(int32 capacity);
    int32 getGrowthStep() const { return slots.getGrowthStep(); }
    void setGrowthStep(int32 step) { slots.setGrowthStep(step); }

    // The index of the first element that compares equal to obj; -1 when none. Below three
    // elements the match is by element->isEqual(obj) instead.
    int32 search(CmObject* obj) const;
    // Where add puts obj: after every element that compares less than or equal to it; -1 for
    // null or a full array.
    int32 findInsertPosition(CmObject* obj) const;
    // Removes this very pointer, looking from the first element that compares equal to it.
    bool removePointer(CmObject* obj);
    int32 indexOfCurrent(CmIterator& iterator) const;

private:
    CmSlotArray slots;
};

// Walks a CmOrderedArray by index, checked against the current count on every call.
class CmOrderedArrayIterator : public CmSlotArrayIterator {
public:
    explicit CmOrderedArrayIterator(const CmOrderedArray& array) : CmSlotArrayIterator(array) {}
};
