#pragma once

#include "framework/object/CmTContainer.h"

#include <new>

template <class T, class Node> class CmTListIterator;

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

// The nodes of the two lists.
template <class T> struct CmTLinkedListNode {
    CmTLinkedListNode* next;
    T value;
};

template <class T> struct CmTDLinkedListNode {
    CmTDLinkedListNode* next;
    T value;
    CmTDLinkedListNode* previous;
};

// What both value lists share over their own node: appending, lookups and removals walking from
// the head, the ends, freeing and copying. A node with `previous` has those links kept as well,
// and the steps back follow them instead of walking from the head.
template <class T, class Node> class CmTListBase : public CmTContainer<T> {
    static constexpr bool kLinksBack = requires(Node node) { node.previous; };

public:
    ~CmTListBase() override { freeNodes(); }

    // Appends behind the tail; false only when memory is short.
    bool add(const T& value) override {
        Node* node;
        if constexpr (kLinksBack)
            node = new (std::nothrow) Node{nullptr, value, tail};
        else
            node = new (std::nothrow) Node{nullptr, value};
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
            if constexpr (kLinksBack) node->next->previous = before;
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

    CmTIterator<T>* newIterator() override { return new (std::nothrow) CmTListIterator<T, Node>(*this); }

    // Takes the head's value; a copy of the default element when the list is empty.
    T removeFirst() {
        if (!head) return this->defaultElement;
        Node* node = head;
        T value = node->value;
        head = node->next;
        if (!head)
            tail = nullptr;
        else if constexpr (kLinksBack)
            head->previous = nullptr;
        delete node;
        --this->size;
        return value;
    }

    // Takes the tail's value; a copy of the default element when the list is empty.
    T removeLast() {
        if (!tail) return this->defaultElement;
        Node* node = tail;
        T value = node->value;
        tail = predecessor(node);
        if (tail)
            tail->next = nullptr;
        else
            head = nullptr;
        delete node;
        --this->size;
        return value;
    }

protected:
    friend class CmTListIterator<T, Node>;

    void assign(const CmTContainer<T>& other) {
        if (&other != this) {
            this->removeAll();
            this->addAll(other);
        }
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

    // The node before node; null for the head. Without back links, a walk from the head.
    Node* predecessor(Node* node) const {
        if constexpr (kLinksBack) {
            return node->previous;
        } else {
            Node* before = head == node ? nullptr : head;
            while (before && before->next != node)
                before = before->next;
            return before;
        }
    }

    Node* head = nullptr;
    Node* tail = nullptr;
};

template <class T, class Node> class CmTListIterator : public CmTIterator<T> {
public:
    explicit CmTListIterator(CmTListBase<T, Node>& list) : list(&list), node(list.head) {}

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
        node = list->predecessor(node);
        return value;
    }
    T* current() const override { return node ? &node->value : &list->defaultElement; }
    void toFirst() override { node = list->head; }
    void toLast() override { node = list->tail; }

private:
    CmTListBase<T, Node>* list;
    Node* node;
};

// A singly linked list of values in insertion order, for short lists: appending, taking the head and
// the counts are constant time; positional access, removal by value, taking the tail and stepping
// back walk from the head.
template <class T> class CmTLinkedList : public CmTListBase<T, CmTLinkedListNode<T>> {
public:
    using Node = CmTLinkedListNode<T>;

    CmTLinkedList() = default;
    CmTLinkedList(const CmTLinkedList& other) : CmTListBase<T, Node>() { this->addAll(other); }
    CmTLinkedList& operator=(const CmTLinkedList& other) { return assignFrom(other); }
    CmTLinkedList& operator=(const CmTContainer<T>& other) { return assignFrom(other); }

    CmTContainer<T>* newInstance() const override { return new (std::nothrow) CmTLinkedList<T>; }

private:
    CmTLinkedList& assignFrom(const CmTContainer<T>& other) {
        this->assign(other);
        return *this;
    }
};

template <class T> using CmTLinkedListIterator = CmTListIterator<T, CmTLinkedListNode<T>>;

// A doubly linked list of values in insertion order: as CmTLinkedList, but removing the tail and
// stepping back are constant time.
template <class T> class CmTDLinkedList : public CmTListBase<T, CmTDLinkedListNode<T>> {
public:
    using Node = CmTDLinkedListNode<T>;

    CmTDLinkedList() = default;
    CmTDLinkedList(const CmTDLinkedList& other) : CmTListBase<T, Node>() { this->addAll(other); }
    CmTDLinkedList& operator=(const CmTDLinkedList& other) { return assignFrom(other); }
    CmTDLinkedList& operator=(const CmTContainer<T>& other) { return assignFrom(other); }

    CmTContainer<T>* newInstance() const override { return new (std::nothrow) CmTDLinkedList<T>; }

private:
    CmTDLinkedList& assignFrom(const CmTContainer<T>& other) {
        this->assign(other);
        return *this;
    }
};

template <class T> using CmTDLinkedListIterator = CmTListIterator<T, CmTDLinkedListNode<T>>;
