#pragma once

#include "framework/object/CmTLinkedList.h"

#include <new>

// A linked list used from the front: the top is the head (index 0), so an iteration walks from the
// top down to the oldest element. add still appends at the bottom.
template <class T> class CmTStack : public CmTLinkedList<T> {
public:
    using CmTLinkedList<T>::operator=;

    CmTStack() = default;
    ~CmTStack() override = default;

    // Puts a copy of value on top; false only when memory is short.
    bool push(const T& value) {
        auto* node = new (std::nothrow) typename CmTLinkedList<T>::Node{this->head, value};
        if (!node) return false;
        if (!this->head) this->tail = node;
        this->head = node;
        ++this->size;
        return true;
    }

    // Takes the top value; a copy of the default element, with nothing changed, when empty.
    T pop() { return this->removeFirst(); }

    // The top value, or the default element when empty.
    T& top() { return this->at(0); }
};
