#include "framework/object/CmSlotArray.h"

#include <algorithm>
#include <new>

namespace {
// While reading, growth never asks for more than this many slots beyond what has arrived.
constexpr int32 kReadGrowthFloor = 1024;
} // namespace

CmSlotArray::~CmSlotArray() {
    releaseAll();
    delete[] items;
}

void CmSlotArray::releaseAll() {
    for (int32 i = 0; i < count; i++) {
        CmObject* obj = items[i];
        items[i] = nullptr;
        owner.releaseElement(obj);
    }
    count = 0;
}

bool CmSlotArray::setCapacity(int32 newCapacity) {
    if (newCapacity < 0) return false;
    if (newCapacity == 0) {
        releaseAll();
        delete[] items;
        items = nullptr;
        capacity = 0;
        return true;
    }
    CmObject** slots = new (std::nothrow) CmObject*[newCapacity]();
    if (!slots) return false;
    CmObject** old = items;
    const int32 oldCount = count;
    count = std::min(count, newCapacity);
    std::copy(old, old + count, slots);
    items = slots;
    capacity = newCapacity;
    // Released once the array is consistent again, in case an element's destructor looks at it.
    for (int32 i = count; i < oldCount; i++)
        owner.releaseElement(old[i]);
    delete[] old;
    return true;
}

void CmSlotArray::assign(const CmContainer& source, int32 newCapacity, int32 step) {
    setCapacity(0);
    growthStep = step;
    if (newCapacity > 0) setCapacity(newCapacity);
    owner.copyFrom(source);
}

bool CmSlotArray::reserveOne() {
    if (count < capacity) return true;
    if (growthStep <= 0) return false;
    int64 step = growthStep;
    if (reading) step = std::min<int64>(step, std::max<int64>(capacity, kReadGrowthFloor));
    const int64 grown = int64(capacity) + step;
    if (grown > kMaxCapacity) return false;
    return setCapacity(int32(grown));
}

bool CmSlotArray::insertAt(int32 index, CmObject* obj) {
    if (!obj || index < 0 || index > count || !reserveOne()) return false;
    std::copy_backward(items + index, items + count, items + count + 1);
    items[index] = obj;
    count++;
    owner.retainElement(obj);
    return true;
}

bool CmSlotArray::removeAt(int32 index) {
    if (index < 0 || index >= count) return false;
    CmObject* obj = items[index];
    std::copy(items + index + 1, items + count, items + index);
    items[--count] = nullptr;
    owner.releaseElement(obj);
    return true;
}

int32 CmSlotArray::indexOfEqual(CmObject* obj) const {
    if (obj)
        for (int32 i = 0; i < count; i++)
            if (items[i]->isEqual(obj)) return i;
    return -1;
}

int32 CmSlotArray::indexOfPointer(const CmObject* obj) const {
    if (obj)
        for (int32 i = 0; i < count; i++)
            if (items[i] == obj) return i;
    return -1;
}

int32 CmSlotArray::indexOfCurrent(CmIterator& iterator) const {
    return indexOfPointer(iterator.current());
}

int32 CmSlotArray::occurrencesOf(CmObject* obj) const {
    int32 n = 0;
    if (obj)
        for (int32 i = 0; i < count; i++)
            if (items[i]->isEqual(obj)) n++;
    return n;
}

CmObject* CmSlotArrayIterator::next() {
    if (isDone()) return nullptr;
    return array->at(index++);
}

CmObject* CmSlotArrayIterator::previous() {
    if (isDone()) return nullptr;
    return array->at(index--);
}
