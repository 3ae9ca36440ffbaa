#pragma once

#include "framework/object/CmTContainer.h"

#include <vector>

// The values of a template container in forward iteration order.
template <class T> std::vector<T> forward(CmTContainer<T>& container) {
    std::vector<T> values;
    CmTIterator<T>* it = container.newIterator();
    while (!it->isDone())
        values.push_back(*it->next());
    delete it;
    return values;
}

// The values walked backward from toLast.
template <class T> std::vector<T> backward(CmTContainer<T>& container) {
    std::vector<T> values;
    CmTIterator<T>* it = container.newIterator();
    for (it->toLast(); !it->isDone();)
        values.push_back(*it->previous());
    delete it;
    return values;
}

// A value that sorts and compares by key only; the id tells equal values apart.
struct KeyedValue {
    int key = 0;
    int id = -1;
};
inline bool operator<(const KeyedValue& a, const KeyedValue& b) {
    return a.key < b.key;
}
inline bool operator==(const KeyedValue& a, const KeyedValue& b) {
    return a.key == b.key;
}
