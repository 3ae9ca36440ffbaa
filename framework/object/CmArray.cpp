#include "framework/object/CmArray.h"

#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"

#include <algorithm>
#include <new>

CM_IMPLEMENT_CLASS(CmArray, CmContainer, 0)

namespace {
// While reading, growth never asks for more than this many slots beyond what has arrived.
constexpr int32 kReadGrowthFloor = 1024;
} // namespace

CmArray::CmArray(int32 initialCapacity, int32 growthStep_) : growthStep(growthStep_) {
    if (initialCapacity > 0) setCapacity(initialCapacity);
}

CmArray::CmArray(const CmArray& other) : CmContainer(other), growthStep(other.growthStep) {
    if (other.size > 0) setCapacity(other.size);
    copyFrom(other);
}

CmArray::CmArray(const CmContainer& other) : CmContainer(), growthStep(0) {
    if (other.getCount() > 0) setCapacity(other.getCount());
    copyFrom(other);
}

CmArray& CmArray::operator=(const CmArray& other) {
    if (&other == this) return *this;
    setCapacity(0);
    growthStep = other.growthStep;
    if (other.size > 0) setCapacity(other.size);
    copyFrom(other);
    return *this;
}

CmArray::~CmArray() {
    releaseAll();
    delete[] items;
}

void CmArray::releaseAll() {
    for (int32 i = 0; i < count; i++) {
        CmObject* obj = items[i];
        items[i] = nullptr;
        releaseElement(obj);
    }
    count = 0;
}

bool CmArray::setCapacity(int32 capacity) {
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

bool CmArray::reserveOne() {
    if (count < size) return true;
    if (growthStep <= 0) return false;
    int64 step = growthStep;
    if (reading) step = std::min<int64>(step, std::max<int64>(size, kReadGrowthFloor));
    const int64 capacity = int64(size) + step;
    if (capacity > kMaxCapacity) return false;
    return setCapacity(int32(capacity));
}

bool CmArray::add(CmObject* obj) {
    if (!obj || !reserveOne()) return false;
    items[count++] = obj;
    retainElement(obj);
    return true;
}

bool CmArray::insertAt(int32 index, CmObject* obj) {
    if (!obj || index < 0 || index > count || !reserveOne()) return false;
    std::copy_backward(items + index, items + count, items + count + 1);
    items[index] = obj;
    count++;
    retainElement(obj);
    return true;
}

bool CmArray::replaceAt(int32 index, CmObject* obj) {
    if (!obj || index < 0 || index >= count) return false;
    CmObject* old = items[index];
    items[index] = obj;
    // Retained before the old one goes, so that replacing an element by itself keeps it alive.
    retainElement(obj);
    releaseElement(old);
    return true;
}

bool CmArray::addSorted(CmObject* obj) {
    if (!obj) return false;
    if (count == 0) return add(obj);
    int32 position = count;
    if (obj->compare(items[count - 1]) >= 0)
        position = count;
    else if (obj->compare(items[0]) <= 0)
        position = 0;
    else
        for (int32 i = 0; i < count; i++)
            if (obj->compare(items[i]) < 0) {
                position = i;
                break;
            }
    return insertAt(position, obj);
}

bool CmArray::removeAt(int32 index) {
    if (index < 0 || index >= count) return false;
    CmObject* obj = items[index];
    std::copy(items + index + 1, items + count, items + index);
    items[--count] = nullptr;
    releaseElement(obj);
    return true;
}

bool CmArray::remove(CmObject* obj) {
    return obj && removeAt(indexOfPointer(obj));
}

bool CmArray::removeCurrent(CmIterator& iterator) {
    if (count == 0) return false;
    CmObject* current = iterator.current();
    return current && removeAt(indexOfPointer(current));
}

void CmArray::removeAll() {
    releaseAll();
}

CmObject* CmArray::at(int32 index) const {
    return index >= 0 && index < count ? items[index] : nullptr;
}

CmObject* CmArray::find(CmObject* obj) const {
    const int32 index = indexOfEqual(obj);
    return index >= 0 ? items[index] : nullptr;
}

bool CmArray::contains(CmObject* obj) const {
    return indexOfEqual(obj) >= 0;
}

bool CmArray::containsPointer(CmObject* obj) const {
    return indexOfPointer(obj) >= 0;
}

int32 CmArray::occurrencesOf(CmObject* obj) const {
    int32 n = 0;
    if (obj)
        for (int32 i = 0; i < count; i++)
            if (items[i]->isEqual(obj)) n++;
    return n;
}

int32 CmArray::indexOfEqual(CmObject* obj) const {
    if (obj)
        for (int32 i = 0; i < count; i++)
            if (items[i]->isEqual(obj)) return i;
    return -1;
}

int32 CmArray::indexOfPointer(CmObject* obj) const {
    if (obj)
        for (int32 i = 0; i < count; i++)
            if (items[i] == obj) return i;
    return -1;
}

int32 CmArray::indexOfCurrent(CmIterator& iterator) const {
    if (count == 0) return -1;
    return indexOfPointer(iterator.current());
}

void CmArray::sort() {
    std::stable_sort(items, items + count, [](CmObject* a, CmObject* b) { return a->compare(b) < 0; });
}

bool CmArray::swap(int32 i, int32 j) {
    if (i < 0 || i >= count || j < 0 || j >= count) return false;
    std::swap(items[i], items[j]);
    return true;
}

CmIterator* CmArray::newIterator() const {
    return new (std::nothrow) CmArrayIterator(*this);
}

bool CmArray::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    stream->writeInt32(growthStep);
    return CmContainer::write(archive);
}

bool CmArray::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    int32 step = 0;
    if (!stream->readInt32(&step) || step < 0) {
        growthStep = 0;
        return false;
    }
    growthStep = step;
    reading = true;
    const bool result = CmContainer::read(archive);
    reading = false;
    return result;
}

CmObject* CmArrayIterator::next() {
    if (isDone()) return nullptr;
    return array->at(index++);
}

CmObject* CmArrayIterator::previous() {
    if (isDone()) return nullptr;
    return array->at(index--);
}
