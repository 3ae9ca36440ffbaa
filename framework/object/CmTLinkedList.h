#pragma once

#include "framework/object/CmTContainer.h"

#include <new>

template <class T> class CmTLinkedListIterator;
template <class T> class CmTDLinkedListIterator;

// Walks from the head shared by both lists; their nodes begin with next and value.
struct CmTListWalk {
    // The node at index, or null past the end.
    template <class Node> static Node* nodeAt(Node* node, int32 index) {
        for (; node && index > 0; --index)
            node = node->next;
        return index < 0 ? nullptr : node;
    }

    // The first node whose value == value (stored value on the left), with its index.
    template <class Node, class T> static Node* firstEqual(Node* node, const T& value, int32& index) {
        for (index = 0; node; node = node->next, ++index)
            if (node->value == value) return node;
        index = -1;
        return nullptr;
    }

    template <class Node, class T> static int32 countEqual(const Node* node, const T& value) {
        int32 occurrences = 0;
        for (; node; node = node->next)
            if (node->value == value) ++occurrences;
        return occurrences;
    }
};

// A singly linked list of values in insertion order, for short lists: appending, taking the head and
// the counts are constant time, positional access and removal by value walk from the head.
template <class T> class CmTLinkedList : public CmTContainer<T> {
public:
    struct Node {
        Node* next;
        T value;
    };

    CmTLinkedList() = default;
    CmTLinkedList(const CmTLinkedList& other) : CmTContainer<T>() { this->addAll(other); }
    CmTLinkedList& operator=(const CmTLinkedList& other) { return assign(other); }
    CmTLinkedList& operator=(const CmTContainer<T>& other) { return assign(other); }
    ~CmTLinkedList() override { freeNodes(); }

    CmTContainer<T>* newInstance() const override { return new (std::nothrow) CmTLinkedList<T>; }

    // Appends behind the tail; false only when memory is short.
    bool add(const T& value) override {
        Node* node = new (std::nothrow) Node{nullptr, value};
        if (!node) return false;
        if (tail)
            tail->next = node;
        else
            head = node;
        tail = node;
        ++this->size;
        return true;
    }

    bool remove(const T& value) override {
        int32 index;
        return CmTListWalk::firstEqual(head, value, index) && this->removeAt(index);
    }

    // Removes the first element equal to the iterator's current one, which need not be its own node.
    bool removeCurrent(CmTIterator<T>& iterator) override { return !iterator.isDone() && remove(*iterator.current()); }

    bool removeAt(int32 index) override {
        if (index < 0 || index >= this->size) return false;
        if (index == 0) {
            removeFirst();
        } else if (index == this->size - 1) {
            removeLast();
        } else {
            Node* before = CmTListWalk::nodeAt(head, index - 1);
            if (!before || !before->next) return false;
            Node* node = before->next;
            before->next = node->next;
            delete node;
            --this->size;
        }
        return true;
    }

    void removeAll() override { freeNodes(); }

    T& at(int32 index) override {
        Node* node = CmTListWalk::nodeAt(head, index);
        return node ? node->value : this->defaultElement;
    }

    T* find(const T& value) override {
        int32 index;
        Node* node = CmTListWalk::firstEqual(head, value, index);
        return node ? &node->value : &this->defaultElement;
    }

    bool contains(const T& value) const override {
        int32 index;
        return CmTListWalk::firstEqual(head, value, index) != nullptr;
    }

    int32 occurrencesOf(const T& value) const override { return CmTListWalk::countEqual(head, value); }

    CmTIterator<T>* newIterator() override { return new (std::nothrow) CmTLinkedListIterator<T>(*this); }

    // Takes the head's value; a copy of the default element when the list is empty.
    T removeFirst() {
        if (!head) return this->defaultElement;
        Node* node = head;
        T value = node->value;
        head = node->next;
        if (!head) tail = nullptr;
        delete node;
        --this->size;
        return value;
    }

    // Takes the tail's value, walking to the node before it; a copy of the default element when the
    // list is empty.
    T removeLast() {
        if (!tail) return this->defaultElement;
        T value = tail->value;
        if (head == tail) {
            delete tail;
            head = tail = nullptr;
        } else {
            Node* before = head;
            while (before->next != tail)
                before = before->next;
            delete tail;
            before->next = nullptr;
            tail = before;
        }
        --this->size;
        return value;
    }

protected:
    friend class CmTLinkedListIterator<T>;

    CmTLinkedList& assign(const CmTContainer<T>& other) {
        if (&other != this) {
            this->removeAll();
            this->addAll(other);
        }
        return *this;
    }

    void freeNodes() {
        while (head) {
            Node* node = head;
            head = node->next;
            delete node;
        }
        tail = nullptr;
        this->size = 0;
    }

    Node* head = nullptr;
    Node* tail = nullptr;
};

template <class T> class CmTLinkedListIterator : public CmTIterator<T> {
public:
    explicit CmTLinkedListIterator(CmTLinkedList<T>& list) : list(&list), node(list.head) {}

    bool isDone() const override { return node == nullptr; }
    T* next() override {
        if (!node) return &list->defaultElement;
        T* value = &node->value;
        node = node->next;
        return value;
    }
    // Steps back by walking from the head to the node before the current one.
    T* previous() override {
        if (!node) return &list->defaultElement;
        T* value = &node->value;
        typename CmTLinkedList<T>::Node* before = list->head;
        while (before && before->next != node)
            before = before->next;
        node = before;
        return value;
    }
    T* current() const override { return node ? &node->value : &list->defaultElement; }
    void toFirst() override { node = list->head; }
    void toLast() override { node = list->tail; }

private:
    CmTLinkedList<T>* list;
    typename CmTLinkedList<T>::Node* node;
};

// A doubly linked list of values in insertion order: as CmTLinkedList, but removing the tail and
// stepping back are constant time.
template <class T> class CmTDLinkedList : public CmTContainer<T> {
public:
    struct Node {
        Node* next;
        T value;
        Node* previous;
    };

    CmTDLinkedList() = default;
    CmTDLinkedList(const CmTDLinkedList& other) : CmTContainer<T>() { this->addAll(other); }
    CmTDLinkedList& operator=(const CmTDLinkedList& other) { return assign(other); }
    CmTDLinkedList& operator=(const CmTContainer<T>& other) { return assign(other); }
    ~CmTDLinkedList() override { freeNodes(); }

    CmTContainer<T>* newInstance() const override { return new (std::nothrow) CmTDLinkedList<T>; }

    // Appends behind the tail; false only when memory is short.
    bool add(const T& value) override {
        Node* node = new (std::nothrow) Node{nullptr, value, tail};
        if (!node) return false;
        if (tail)
            tail->next = node;
        else
            head = node;
        tail = node;
        ++this->size;
        return true;
    }

    bool remove(const T& value) override {
        int32 index;
        return CmTListWalk::firstEqual(head, value, index) && this->removeAt(index);
    }

    // Removes the first element equal to the iterator's current one, which need not be its own node.
    bool removeCurrent(CmTIterator<T>& iterator) override { return !iterator.isDone() && remove(*iterator.current()); }

    bool removeAt(int32 index) override {
        if (index < 0 || index >= this->size) return false;
        if (index == 0) {
            removeFirst();
        } else if (index == this->size - 1) {
            removeLast();
        } else {
            Node* node = CmTListWalk::nodeAt(head, index);
            if (!node) return false;
            node->previous->next = node->next;
            node->next->previous = node->previous;
            delete node;
            --this->size;
        }
        return true;
    }

    void removeAll() override { freeNodes(); }

    T& at(int32 index) override {
        Node* node = CmTListWalk::nodeAt(head, index);
        return node ? node->value : this->defaultElement;
    }

    T* find(const T& value) override {
        int32 index;
        Node* node = CmTListWalk::firstEqual(head, value, index);
        return node ? &node->value : &this->defaultElement;
    }

    bool contains(const T& value) const override {
        int32 index;
        return CmTListWalk::firstEqual(head, value, index) != nullptr;
    }

    int32 occurrencesOf(const T& value) const override { return CmTListWalk::countEqual(head, value); }

    CmTIterator<T>* newIterator() override { return new (std::nothrow) CmTDLinkedListIterator<T>(*this); }

    // Takes the head's value; a copy of the default element when the list is empty.
    T removeFirst() {
        if (!head) return this->defaultElement;
        Node* node = head;
        T value = node->value;
        head = node->next;
        if (head)
            head->previous = nullptr;
        else
            tail = nullptr;
        delete node;
        --this->size;
        return value;
    }

    // Takes the tail's value; a copy of the default element when the list is empty.
    T removeLast() {
        if (!tail) return this->defaultElement;
        Node* node = tail;
        T value = node->value;
        tail = node->previous;
        if (tail)
            tail->next = nullptr;
        else
            head = nullptr;
        delete node;
        --this->size;
        return value;
    }

protected:
    friend class CmTDLinkedListIterator<T>;

    CmTDLinkedList& assign(const CmTContainer<T>& other) {
        if (&other != this) {
            this->removeAll();
            this->addAll(other);
        }
        return *this;
    }

    void freeNodes() {
        while (head) {
            Node* node = head;
            head = node->next;
            delete node;
        }
        tail = nullptr;
        this->size = 0;
    }

    Node* head = nullptr;
    Node* tail = nullptr;
};

template <class T> class CmTDLinkedListIterator : public CmTIterator<T> {
public:
    explicit CmTDLinkedListIterator(CmTDLinkedList<T>& list) : list(&list), node(list.head) {}

    bool isDone() const override { return node == nullptr; }
    T* next() override {
        if (!node) return &list->defaultElement;
        T* value = &node->value;
        node = node->next;
        return value;
    }
    T* previous() override {
        if (!node) return &list->defaultElement;
        T* value = &node->value;
        node = node->previous;
        return value;
    }
    T* current() const override { return node ? &node->value : &list->defaultElement; }
    void toFirst() override { node = list->head; }
    void toLast() override { node = list->tail; }

private:
    CmTDLinkedList<T>* list;
    typename CmTDLinkedList<T>::Node* node;
};
