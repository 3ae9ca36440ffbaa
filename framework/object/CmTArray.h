#pragma once

#include "framework/object/CmTContainer.h"

#include <cstdint>
#include <new>

template <class T> class CmTArrayIterator;

// A growable array of values in insertion order. It grows by exactly its growth step when an add
// finds it full (never when the step is 0) and never shrinks; removals keep the capacity.
template <class T> class CmTArray : public CmTContainer<T> {
public:
    explicit CmTArray(int32 initialCapacity = 0, int32 growthStep = 10) : growthStep(growthStep) {
        if (initialCapacity > 0) {
            items = new (std::nothrow) T[initialCapacity]();
            if (items) this->size = initialCapacity;
        }
    }
    ~CmTArray() override { delete[] items; }

    CmTContainer<T>* newInstance() const override { return new (std::nothrow) CmTArray<T>(0, 10); }
    int32 getCount() const override { return count; }
    bool isEmpty() const override { return count == 0; }

    bool add(const T& value) override {
        if (count < this->size) {
            items[count++] = value;
            return true;
        }
        if (growthStep <= 0 || growthStep > INT32_MAX - this->size) return false;
        const int32 capacity = this->size + growthStep;
        T* grown = new (std::nothrow) T[capacity]();
        if (!grown) return false;
        for (int32 i = 0; i < count; ++i)
            grown[i] = items[i];
        // Stored before the old slots go, since value may be one of them.
        grown[count] = value;
        delete[] items;
        items = grown;
        this->size = capacity;
        ++count;
        return true;
    }

    bool remove(const T& value) override { return removeAt(indexOf(value)); }

    // Removes the first element equal to the iterator's current one, which need not be the one it
    // stands on.
    bool removeCurrent(CmTIterator<T>& iterator) override { return !iterator.isDone() && remove(*iterator.current()); }

    // Later values move one slot down by assignment; the vacated last slot keeps its old value.
    bool removeAt(int32 index) override {
        if (index < 0 || index >= count) return false;
        for (int32 i = index + 1; i < count; ++i)
            items[i - 1] = items[i];
        --count;
        return true;
    }

    void removeAll() override { count = 0; }

    T& at(int32 index) override { return index >= 0 && index < count ? items[index] : this->defaultElement; }

    T* find(const T& value) override {
        const int32 index = indexOf(value);
        return index >= 0 ? &items[index] : &this->defaultElement;
    }

    bool contains(const T& value) const override { return indexOf(value) >= 0; }

    int32 occurrencesOf(const T& value) const override {
        int32 occurrences = 0;
        for (int32 i = 0; i < count; ++i)
            if (items[i] == value) ++occurrences;
        return occurrences;
    }

    CmTIterator<T>* newIterator() override { return new (std::nothrow) CmTArrayIterator<T>(*this); }

private:
    friend class CmTArrayIterator<T>;

    int32 indexOf(const T& value) const {
        for (int32 i = 0; i < count; ++i)
            if (items[i] == value) return i;
        return -1;
    }

    int32 growthStep;
    int32 count = 0;
    T* items = nullptr;
};

template <class T> class CmTArrayIterator : public CmTIterator<T> {
public:
    explicit CmTArrayIterator(CmTArray<T>& array) : array(&array) {}

    bool isDone() const override { return index < 0 || index >= array->count; }
    T* next() override { return isDone() ? &array->defaultElement : &array->items[index++]; }
    T* previous() override { return isDone() ? &array->defaultElement : &array->items[index--]; }
    T* current() const override { return isDone() ? &array->defaultElement : &array->items[index]; }
    void toFirst() override { index = 0; }
    void toLast() override { index = array->count - 1; }

private:
    CmTArray<T>* array;
    int32 index = 0;
};
