/*
 * Keeps object pointers ascending by compare in a CmSlotArray. add makes room, asks
 * findInsertPosition for the place and inserts there; find, contains and both value removals start
 * from search, which gives the first element of an equal run. The order holds only while stored
 * elements keep comparing the same way, since nothing here sorts again.
 */
#include "framework/object/CmOrderedArray.h"

#include <new>

namespace {

// The first index from `from` on whose element match accepts; -1 when none or from is -1.
template <class Match> int32 firstFrom(const CmSlotArray& slots, int32 from, Match match) {
    if (from >= 0)
        for (int32 i = from; i < slots.getCount(); i++)
            if (match(slots.at(i))) return i;
    return -1;
}

} // namespace

CM_IMPLEMENT_CLASS(CmOrderedArray, CmContainer, 0)

CmOrderedArray::CmOrderedArray(int32 initialCapacity, int32 growthStep) : slots(*this, size, growthStep) {
    if (initialCapacity > 0) setCapacity(initialCapacity);
}

CmOrderedArray::CmOrderedArray(const CmOrderedArray& other) : CmContainer(other), slots(*this, size, 0) {
    slots.assign(other, other.size, other.getGrowthStep());
}

CmOrderedArray::CmOrderedArray(const CmContainer& other) : CmContainer(), slots(*this, size, 0) {
    slots.assign(other, other.getCount(), 0);
}

CmOrderedArray& CmOrderedArray::operator=(const CmOrderedArray& other) {
    if (&other != this) slots.assign(other, other.size, other.getGrowthStep());
    return *this;
}

CmOrderedArray::~CmOrderedArray() = default;

bool CmOrderedArray::setCapacity(int32 capacity) {
    return slots.setCapacity(capacity);
}

// The ends are tried first, so appending in ascending order takes two comparisons. Otherwise the
// binary search stops on an equal element or next to the gap, and the walk from mid passes the
// rest of the run. For 20 in 10, 20, 20, 30, mid is 1 and the walk answers 3.
int32 CmOrderedArray::findInsertPosition(CmObject* obj) const {
    const int32 count = slots.getCount();
    if (!obj || count >= size) return -1;
    CmObject* const* items = slots.data();
    if (count == 0 || obj->compare(items[0]) < 0) return 0;
    if (obj->compare(items[count - 1]) >= 0) return count;
    int32 lo = 0, hi = count - 1, mid = 0;
    while (lo <= hi) {
        mid = lo + (hi - lo) / 2;
        const int32 c = items[mid]->compare(obj);
        if (c > 0)
            hi = mid - 1;
        else if (c < 0)
            lo = mid + 1;
        else
            break;
    }
    for (int32 k = mid; k < count; k++)
        if (obj->compare(items[k]) < 0) return k;
    return count;
}

int32 CmOrderedArray::search(CmObject* obj) const {
    const int32 count = slots.getCount();
    if (!obj || count == 0) return -1;
    if (count < 3) return slots.indexOfEqual(obj);
    CmObject* const* items = slots.data();
    int32 lo = 0, hi = count - 1;
    while (lo <= hi) {
        int32 mid = lo + (hi - lo) / 2;
        const int32 c = items[mid]->compare(obj);
        if (c > 0)
            hi = mid - 1;
        else if (c < 0)
            lo = mid + 1;
        else {
            // The halving may land anywhere in an equal run, and callers scan forward only, so it
            // must back up to the start: for 20 in 20, 20, 20, 30 it lands on 1 and returns 0.
            while (mid > 0 && items[mid - 1]->compare(obj) == 0)
                mid--;
            return mid;
        }
    }
    return -1;
}

bool CmOrderedArray::add(CmObject* obj) {
    // Room must be made first, because findInsertPosition answers -1 for a full array.
    return obj && slots.reserveOne() && slots.insertAt(findInsertPosition(obj), obj);
}

bool CmOrderedArray::removeAt(int32 index) {
    return slots.removeAt(index);
}

bool CmOrderedArray::remove(CmObject* obj) {
    // The scan runs on to the end of the array, not just of the equal run, so a later element that
    // isEqual accepts can be the one removed.
    return removeAt(firstFrom(slots, search(obj), [obj](CmObject* e) { return e->isEqual(obj); }));
}

bool CmOrderedArray::removePointer(CmObject* obj) {
    return removeAt(firstFrom(slots, search(obj), [obj](CmObject* e) { return e == obj; }));
}

bool CmOrderedArray::removeCurrent(CmIterator& iterator) {
    return removeAt(slots.indexOfCurrent(iterator));
}

void CmOrderedArray::removeAll() {
    slots.releaseAll();
}

CmObject* CmOrderedArray::at(int32 index) const {
    return slots.at(index);
}

CmObject* CmOrderedArray::find(CmObject* obj) const {
    return slots.at(search(obj));
}

bool CmOrderedArray::contains(CmObject* obj) const {
    return search(obj) >= 0;
}

int32 CmOrderedArray::occurrencesOf(CmObject* obj) const {
    // Counts without search, since isEqual may also accept elements outside the run that compares
    // equal.
    return slots.occurrencesOf(obj);
}

int32 CmOrderedArray::indexOfCurrent(CmIterator& iterator) const {
    return slots.indexOfCurrent(iterator);
}

CmIterator* CmOrderedArray::newIterator() const {
    // Gives null when memory runs out, so the caller has to check before walking.
    return new (std::nothrow) CmOrderedArrayIterator(*this);
}
