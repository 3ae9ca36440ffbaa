#include "framework/object/CmOrderedArray.h"

#include <algorithm>
#include <new>

CM_IMPLEMENT_CLASS(CmOrderedArray, CmContainer, 0)

CmOrderedArray::CmOrderedArray(int32 initialCapacity, int32 growthStep_) : growthStep(growthStep_) {
    if (initialCapacity > 0) setCapacity(initialCapacity);
}

CmOrderedArray::CmOrderedArray(const CmOrderedArray& other) : CmContainer(other), growthStep(other.growthStep) {
    if (other.size > 0) setCapacity(other.size);
    copyFrom(other);
}

CmOrderedArray::CmOrderedArray(const CmContainer& other) : CmContainer(), growthStep(0) {
    if (other.getCount() > 0) setCapacity(other.getCount());
    copyFrom(other);
}

CmOrderedArray& CmOrderedArray::operator=(const CmOrderedArray& other) {
    if (&other == this) return *this;
    setCapacity(0);
    growthStep = other.growthStep;
    if (other.size > 0) setCapacity(other.size);
    copyFrom(other);
    return *this;
}

CmOrderedArray::~CmOrderedArray() {
    releaseAll();
    delete[] items;
}

void CmOrderedArray::releaseAll() {
    for (int32 i = 0; i < count; i++) {
        CmObject* obj = items[i];
        items[i] = nullptr;
        releaseElement(obj);
    }
    count = 0;
}

bool CmOrderedArray::setCapacity(int32 capacity) {
    if (capacity < 0) return false;
    if (capacity == 0) {
        releaseAll();
        delete[] items;
        items = nullptr;
        size = 0;
        return true;
    }
    CmObject** slots = new (std::nothrow) CmObject*[capacity]();
    if (!slots) return false;
    CmObject** old = items;
    const int32 oldCount = count;
    count = std::min(count, capacity);
    std::copy(old, old + count, slots);
    items = slots;
    size = capacity;
    // Released once the array is consistent again, in case an element's destructor looks at it.
    for (int32 i = count; i < oldCount; i++)
        releaseElement(old[i]);
    delete[] old;
    return true;
}

bool CmOrderedArray::reserveOne() {
    if (count < size) return true;
    if (growthStep <= 0) return false;
    const int64 capacity = int64(size) + growthStep;
    if (capacity > kMaxCapacity) return false;
    return setCapacity(int32(capacity));
}

int32 CmOrderedArray::findInsertPosition(CmObject* obj) const {
    if (!obj || count >= size) return -1;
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
    if (!obj || count == 0) return -1;
    if (count < 3) {
        for (int32 i = 0; i < count; i++)
            if (items[i]->isEqual(obj)) return i;
        return -1;
    }
    int32 lo = 0, hi = count - 1;
    while (lo <= hi) {
        int32 mid = lo + (hi - lo) / 2;
        const int32 c = items[mid]->compare(obj);
        if (c > 0)
            hi = mid - 1;
        else if (c < 0)
            lo = mid + 1;
        else {
            while (mid > 0 && items[mid - 1]->compare(obj) == 0)
                mid--;
            return mid;
        }
    }
    return -1;
}

bool CmOrderedArray::add(CmObject* obj) {
    if (!obj || !reserveOne()) return false;
    const int32 position = findInsertPosition(obj);
    if (position < 0) return false;
    std::copy_backward(items + position, items + count, items + count + 1);
    items[position] = obj;
    count++;
    retainElement(obj);
    return true;
}

bool CmOrderedArray::removeAt(int32 index) {
    if (index < 0 || index >= count) return false;
    CmObject* obj = items[index];
    std::copy(items + index + 1, items + count, items + index);
    items[--count] = nullptr;
    releaseElement(obj);
    return true;
}

bool CmOrderedArray::remove(CmObject* obj) {
    const int32 from = search(obj);
    if (from < 0) return false;
    for (int32 i = from; i < count; i++)
        if (items[i]->isEqual(obj)) return removeAt(i);
    return false;
}

bool CmOrderedArray::removePointer(CmObject* obj) {
    const int32 from = search(obj);
    if (from < 0) return false;
    for (int32 i = from; i < count; i++)
        if (items[i] == obj) return removeAt(i);
    return false;
}

bool CmOrderedArray::removeCurrent(CmIterator& iterator) {
    if (count == 0) return false;
    CmObject* current = iterator.current();
    return current && removeAt(indexOfPointer(current));
}

void CmOrderedArray::removeAll() {
    releaseAll();
}

CmObject* CmOrderedArray::at(int32 index) const {
    return index >= 0 && index < count ? items[index] : nullptr;
}

CmObject* CmOrderedArray::find(CmObject* obj) const {
    const int32 index = search(obj);
    return index >= 0 ? items[index] : nullptr;
}

bool CmOrderedArray::contains(CmObject* obj) const {
    return search(obj) >= 0;
}

int32 CmOrderedArray::occurrencesOf(CmObject* obj) const {
    int32 n = 0;
    if (obj)
        for (int32 i = 0; i < count; i++)
            if (items[i]->isEqual(obj)) n++;
    return n;
}

int32 CmOrderedArray::indexOfPointer(const CmObject* obj) const {
    if (obj)
        for (int32 i = 0; i < count; i++)
            if (items[i] == obj) return i;
    return -1;
}

int32 CmOrderedArray::indexOfCurrent(CmIterator& iterator) const {
    if (count == 0) return -1;
    return indexOfPointer(iterator.current());
}

CmIterator* CmOrderedArray::newIterator() const {
    return new (std::nothrow) CmOrderedArrayIterator(*this);
}

CmObject* CmOrderedArrayIterator::next() {
    if (isDone()) return nullptr;
    return array->at(index++);
}

CmObject* CmOrderedArrayIterator::previous() {
    if (isDone()) return nullptr;
    return array->at(index--);
}
