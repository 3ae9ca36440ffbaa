#pragma once

#include "framework/object/CmContainer.h"

#include <cstdint>

// The slot storage of the object arrays: a block of exactly the owner's capacity (its size field)
// holding the count elements at the front, retained and released by the owner's mode. A full block
// grows by exactly the growth step, never when the step is 0 or less.
class CmSlotArray {
public:
    // The most slots an array can have, so that count and indexes stay in int32.
    static constexpr int32 kMaxCapacity = INT32_MAX;

    // sizeField is the owner's size, kept equal to the number of slots.
    CmSlotArray(CmContainer& container, int32& sizeField, int32 step) noexcept
        : owner(container), capacity(sizeField), growthStep(step) {}
    CmSlotArray(const CmSlotArray&) = delete;
    CmSlotArray& operator=(const CmSlotArray&) = delete;
    ~CmSlotArray();

    int32 getCount() const { return count; }
    // The slots in use start here; null while there are none.
    CmObject** data() const { return items; }
    CmObject* at(int32 index) const { return index >= 0 && index < count ? items[index] : nullptr; }
    int32 getGrowthStep() const { return growthStep; }
    void setGrowthStep(int32 step) { growthStep = step; }
    // Set while the owner reads elements from an archive: growth then follows the data that
    // arrives, so that a stored growth step cannot ask for more slots than the archive holds.
    void setReading(bool on) { reading = on; }

    // Exactly capacity slots; elements from index capacity on are released. 0 empties the array
    // and frees the slots. False, with nothing changed, for a negative capacity or no memory.
    bool setCapacity(int32 capacity);
    // Empties the array and makes it a copy of source: the given growth step and capacity, then
    // source's mode and elements through the owner's copyFrom.
    void assign(const CmContainer& source, int32 capacity, int32 step);
    // Makes room for one more element; false when full and unable to grow.
    bool reserveOne();
    // 0 <= index <= count; the elements from index on move up by one and obj is retained.
    bool insertAt(int32 index, CmObject* obj);
    // Releases the element at index; the following ones move down by one.
    bool removeAt(int32 index);
    // Releases every element; the slots stay.
    void releaseAll();

    int32 indexOfEqual(CmObject* obj) const;
    int32 indexOfPointer(const CmObject* obj) const;
    // The slot of the iterator's current element (identity); -1 when none.
    int32 indexOfCurrent(CmIterator& iterator) const;
    int32 occurrencesOf(CmObject* obj) const;

private:
    CmContainer& owner;
    int32& capacity;
    int32 growthStep;
    bool reading = false;
    int32 count = 0;
    CmObject** items = nullptr;
};

// Walks an array by index, checked against its current count on every call.
class CmSlotArrayIterator : public CmIterator {
public:
    explicit CmSlotArrayIterator(const CmContainer& array) : array(&array) {}

    bool isDone() override { return index < 0 || index >= array->getCount(); }
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() override { return array->at(index); }
    void toFirst() override { index = 0; }
    void toLast() override { index = array->getCount() - 1; }

private:
    const CmContainer* array;
    int32 index = 0;
};
