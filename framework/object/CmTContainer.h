#pragma once

#include "framework/foundation/FTypes.h"

#include <new>

// Walks a template container. A done iterator stands outside the container; next, previous and
// current then answer the container's default element and do not move.
template <class T> class CmTIterator {
public:
    virtual ~CmTIterator() = default;
    virtual bool isDone() const = 0;
    // The element at the position, then one step forward.
    virtual T* next() = 0;
    // The element at the position, then one step back.
    virtual T* previous() = 0;
    virtual T* current() const = 0;
    virtual void toFirst() = 0;
    virtual void toLast() = 0;
};

// Base of the containers that keep plain values by value. They never touch what a value points to.
// Lookups that miss answer a reference to the container's own default element, never a null
// reference; callers test with getCount, contains or the index range.
template <class T> class CmTContainer {
public:
    CmTContainer() = default;
    CmTContainer(const CmTContainer&) = delete;
    CmTContainer& operator=(const CmTContainer&) = delete;
    virtual ~CmTContainer() = default;

    // A new, empty container of the same class with default settings (not a copy); null when memory
    // is short.
    virtual CmTContainer<T>* newInstance() const = 0;
    virtual int32 getSize() const { return size; }
    virtual int32 getCount() const { return size; }
    virtual bool isEmpty() const { return size == 0; }
    virtual bool add(const T& value) = 0;
    // Removes one element equal to value.
    virtual bool remove(const T& value) = 0;
    virtual bool removeCurrent(CmTIterator<T>& iterator) = 0;
    virtual bool removeAt(int32 index) = 0;
    virtual void removeAll() = 0;

    // The element reached after index steps of an iteration.
    virtual T& at(int32 index) {
        if (index < 0 || index >= getCount()) return defaultElement;
        CmTIterator<T>* iterator = newIterator();
        if (!iterator) return defaultElement;
        for (int32 i = 0; i < index && !iterator->isDone(); ++i)
            iterator->next();
        T* element = iterator->current();
        delete iterator;
        return *element;
    }

    // The first element equal to value in iteration order; null when none. The concrete containers
    // answer the default element instead.
    virtual T* find(const T& value) {
        T* found = nullptr;
        scan(value, [&found](T* element) {
            found = element;
            return false;
        });
        return found;
    }

    virtual bool contains(const T& value) const {
        bool found = false;
        const_cast<CmTContainer*>(this)->scan(value, [&found](T*) {
            found = true;
            return false;
        });
        return found;
    }

    virtual int32 occurrencesOf(const T& value) const {
        int32 occurrences = 0;
        const_cast<CmTContainer*>(this)->scan(value, [&occurrences](T*) {
            ++occurrences;
            return true;
        });
        return occurrences;
    }

    // A new iterator on the first element; the caller deletes it. Null when memory is short.
    virtual CmTIterator<T>* newIterator() = 0;

    // Appends every element of source, in its iteration order, through add. Bounded by the source's
    // count taken up front, so adding a container to itself doubles it rather than running forever.
    void addAll(const CmTContainer<T>& source) {
        int32 remaining = source.getCount();
        // The iteration only reads the source.
        CmTIterator<T>* iterator = const_cast<CmTContainer<T>&>(source).newIterator();
        if (!iterator) return;
        while (remaining-- > 0 && !iterator->isDone())
            add(*iterator->next());
        delete iterator;
    }

protected:
    // Calls visit with each element equal to value while visit answers true.
    template <class Visit> void scan(const T& value, Visit visit) {
        CmTIterator<T>* iterator = newIterator();
        if (!iterator) return;
        while (!iterator->isDone()) {
            T* element = iterator->next();
            if (*element == value && !visit(element)) break;
        }
        delete iterator;
    }

    T defaultElement{};
    // The capacity of an array, the element count of the other containers.
    int32 size = 0;
};
