/*
 * Keeps an ordered array of object pointers by forwarding most work to slots, which is built on
 * this container and its size. Lookups yield an index, negative for a miss, and find, remove and
 * removeCurrent hand it on unchecked, relying on slots to refuse it. Replacing, sorting, sorted
 * insertion and swapping work on the slot pointers directly. The archive form puts the growth step
 * ahead of the container's own data, so read and write must keep that order.
 */
#include "framework/object/CmArray.h"

#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"

#include <algorithm>
#include <new>

CM_IMPLEMENT_CLASS(CmArray, CmContainer, 0)

CmArray::CmArray(int32 initialCapacity, int32 growthStep) : slots(*this, size, growthStep) {
    // Without an initial capacity no slots are requested; with step 10 the first add then grows
    // the array to 10.
    if (initialCapacity > 0) setCapacity(initialCapacity);
}

CmArray::CmArray(const CmArray& other) : CmContainer(other), slots(*this, size, 0) {
    slots.assign(other, other.size, other.getGrowthStep());
}

CmArray::CmArray(const CmContainer& other) : CmContainer(), slots(*this, size, 0) {
    // Takes the count, not the size: a source of 3 elements gives 3 slots, and with step 0 a
    // fourth add fails until the capacity or step is raised.
    slots.assign(other, other.getCount(), 0);
}

CmArray& CmArray::operator=(const CmArray& other) {
    if (&other != this) slots.assign(other, other.size, other.getGrowthStep());
    return *this;
}

CmArray::~CmArray() = default;

bool CmArray::setCapacity(int32 capacity) {
    return slots.setCapacity(capacity);
}

bool CmArray::add(CmObject* obj) {
    return slots.insertAt(slots.getCount(), obj);
}

bool CmArray::insertAt(int32 index, CmObject* obj) {
    return slots.insertAt(index, obj);
}

bool CmArray::replaceAt(int32 index, CmObject* obj) {
    // An index equal to the count is refused too, so replacing never appends.
    if (!obj || index < 0 || index >= slots.getCount()) return false;
    CmObject* old = slots.data()[index];
    slots.data()[index] = obj;
    // Retained before the old one goes, so that replacing an element by itself keeps it alive.
    retainElement(obj);
    releaseElement(old);
    return true;
}

// Expects the elements to be in ascending order already. With 1, 3, 3, 5 stored, a new 5 goes to
// index 4, a new 1 to index 0, and a new 3 to index 3, behind its equals.
bool CmArray::addSorted(CmObject* obj) {
    if (!obj) return false;
    const int32 count = slots.getCount();
    if (count == 0) return add(obj);
    CmObject* const* items = slots.data();
    int32 position = count;
    // Testing the last element first lets input that arrives in order append after one comparison.
    if (obj->compare(items[count - 1]) >= 0)
        position = count;
    else if (obj->compare(items[0]) <= 0)
        position = 0;
    else
        for (int32 i = 0; i < count; i++)
            if (obj->compare(items[i]) < 0) {
                // The last element is known to be greater than obj, so the scan stops at count - 1
                // at the latest.
                position = i;
                break;
            }
    return insertAt(position, obj);
}

bool CmArray::removeAt(int32 index) {
    return slots.removeAt(index);
}

bool CmArray::remove(CmObject* obj) {
    return obj && removeAt(indexOfPointer(obj));
}

bool CmArray::removeCurrent(CmIterator& iterator) {
    return removeAt(slots.indexOfCurrent(iterator));
}

void CmArray::removeAll() {
    slots.releaseAll();
}

CmObject* CmArray::at(int32 index) const {
    return slots.at(index);
}

CmObject* CmArray::find(CmObject* obj) const {
    return slots.at(indexOfEqual(obj));
}

bool CmArray::contains(CmObject* obj) const {
    return indexOfEqual(obj) >= 0;
}

bool CmArray::containsPointer(CmObject* obj) const {
    return indexOfPointer(obj) >= 0;
}

int32 CmArray::occurrencesOf(CmObject* obj) const {
    return slots.occurrencesOf(obj);
}

int32 CmArray::indexOfEqual(CmObject* obj) const {
    return slots.indexOfEqual(obj);
}

int32 CmArray::indexOfPointer(CmObject* obj) const {
    return slots.indexOfPointer(obj);
}

int32 CmArray::indexOfCurrent(CmIterator& iterator) const {
    return slots.indexOfCurrent(iterator);
}

void CmArray::sort() {
    CmObject** items = slots.data();
    // Only the pointers move, so no reference counts change.
    std::stable_sort(items, items + slots.getCount(), [](CmObject* a, CmObject* b) { return a->compare(b) < 0; });
}

bool CmArray::swap(int32 i, int32 j) {
    const int32 count = slots.getCount();
    if (i < 0 || i >= count || j < 0 || j >= count) return false;
    std::swap(slots.data()[i], slots.data()[j]);
    return true;
}

CmIterator* CmArray::newIterator() const {
    // Null when memory runs out, so callers test the iterator before using it.
    return new (std::nothrow) CmArrayIterator(*this);
}

bool CmArray::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    stream->writeInt32(slots.getGrowthStep());
    return CmContainer::write(archive);
}

bool CmArray::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    int32 step = 0;
    // Step 0 is valid and means a full array does not grow; only a missing or negative step ends
    // the read, before any element is touched.
    if (!stream->readInt32(&step) || step < 0) {
        slots.setGrowthStep(0);
        return false;
    }
    slots.setGrowthStep(step);
    slots.setReading(true);
    const bool result = CmContainer::read(archive);
    // The result is held until here so that reading mode is switched off after a failed read as
    // well.
    slots.setReading(false);
    return result;
}
