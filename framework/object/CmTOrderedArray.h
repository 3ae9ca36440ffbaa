#pragma once

#include "framework/object/CmTContainer.h"

#include <cstdint>
#include <new>

template <class T> class CmTOrderedArrayIterator;

// A growable array kept in ascending order of T's <, inserting and finding by binary search. A value
// equal to stored ones goes after them. It grows by its growth step (never when the step is 0) and
// shrinks only through resize.
template <class T> class CmTOrderedArray : public CmTContainer<T> {
public:
    explicit CmTOrderedArray(int32 initialCapacity = 0, int32 growthStep = 10) : growthStep(growthStep) {
        allocate(initialCapacity);
    }
    CmTOrderedArray(const CmTOrderedArray& other) : CmTContainer<T>(), growthStep(other.growthStep) {
        allocate(other.size);
        this->addAll(other);
    }
    ~CmTOrderedArray() override { delete[] elements; }

    CmTContainer<T>* newInstance() const override { return new (std::nothrow) CmTOrderedArray<T>(0, 10); }
    int32 getCount() const override { return count; }
    bool isEmpty() const override { return count == 0; }

    // Gives the array room for capacity elements, dropping those above it; 0 frees the array. False,
    // with nothing changed, for a negative capacity or when memory is short.
    bool resize(int32 capacity) {
        if (capacity < 0) return false;
        T* resized = nullptr;
        if (capacity > 0) {
            resized = new (std::nothrow) T[capacity]();
            if (!resized) return false;
        }
        if (count > capacity) count = capacity;
        for (int32 i = 0; i < count; ++i)
            resized[i] = elements[i];
        delete[] elements;
        elements = resized;
        this->size = capacity;
        return true;
    }

    bool add(const T& value) override {
        // A copy, since value may be one of the elements that move.
        const T item = value;
        if (count >= this->size) {
            if (growthStep <= 0 || growthStep > INT32_MAX - this->size || !resize(this->size + growthStep))
                return false;
        }
        const int32 position = upperBound(item);
        for (int32 i = count; i > position; --i)
            elements[i] = elements[i - 1];
        elements[position] = item;
        ++count;
        return true;
    }

    bool remove(const T& value) override {
        for (int32 i = 0; i < count; ++i)
            if (elements[i] == value) return this->removeAt(i);
        return false;
    }

    bool removeCurrent(CmTIterator<T>& iterator) override { return !iterator.isDone() && remove(*iterator.current()); }

    bool removeAt(int32 index) override {
        if (index < 0 || index >= count) return false;
        for (int32 i = index + 1; i < count; ++i)
            elements[i - 1] = elements[i];
        --count;
        return true;
    }

    void removeAll() override { count = 0; }

    T& at(int32 index) override { return index >= 0 && index < count ? elements[index] : this->defaultElement; }

    // The first of the elements equal to value.
    T* find(const T& value) override {
        int32 index = search(value);
        if (index < 0) return &this->defaultElement;
        while (index > 0 && elements[index - 1] == value)
            --index;
        return &elements[index];
    }

    bool contains(const T& value) const override { return search(value) >= 0; }

    int32 occurrencesOf(const T& value) const override {
        int32 occurrences = 0;
        for (int32 i = 0; i < count; ++i)
            if (elements[i] == value) ++occurrences;
        return occurrences;
    }

    CmTIterator<T>* newIterator() override { return new (std::nothrow) CmTOrderedArrayIterator<T>(*this); }

private:
    friend class CmTOrderedArrayIterator<T>;

    void allocate(int32 capacity) {
        if (capacity <= 0) return;
        elements = new (std::nothrow) T[capacity]();
        if (elements) this->size = capacity;
    }

    // The index after every element not greater than value.
    int32 upperBound(const T& value) const {
        int32 lo = 0;
        int32 hi = count;
        while (lo < hi) {
            const int32 mid = lo + (hi - lo) / 2;
            if (value < elements[mid])
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

    // The index of some element equal to value, or -1.
    int32 search(const T& value) const {
        int32 lo = 0;
        int32 hi = count - 1;
        while (lo <= hi) {
            const int32 mid = lo + (hi - lo) / 2;
            if (elements[mid] == value) return mid;
            if (value < elements[mid])
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        return -1;
    }

    int32 growthStep;
    int32 count = 0;
    T* elements = nullptr;
};

template <class T> class CmTOrderedArrayIterator : public CmTIterator<T> {
public:
    explicit CmTOrderedArrayIterator(CmTOrderedArray<T>& array) : array(&array) {}

    bool isDone() const override { return index < 0 || index >= array->count; }
    T* next() override { return isDone() ? &array->defaultElement : &array->elements[index++]; }
    T* previous() override { return isDone() ? &array->defaultElement : &array->elements[index--]; }
    T* current() const override { return isDone() ? &array->defaultElement : &array->elements[index]; }
    void toFirst() override { index = 0; }
    void toLast() override { index = array->count - 1; }

private:
    CmTOrderedArray<T>* array;
    int32 index = 0;
};
