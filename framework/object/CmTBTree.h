#pragma once

#include "framework/object/CmBTreeNode.h"
#include "framework/object/CmTContainer.h"

#include <new>

template <class T> class CmTBTreeIterator;

// A B-tree of values in ascending order of T's < and ==, iterated in order both ways. A value equal
// to stored ones goes to their right. Removal drops the value and nothing it points to.
template <class T> class CmTBTree : public CmTContainer<T> {
public:
    using Node = CmBTreeNodeT<T>;

    // Orders below 3 cannot be split or rebalanced and give 3.
    explicit CmTBTree(int32 order = 3) : order(order > 2 ? order : 3) {}
    ~CmTBTree() override { algorithm().destroySubtree(root); }

    CmTContainer<T>* newInstance() const override { return new (std::nothrow) CmTBTree<T>(3); }

    // False, with nothing changed, only when memory is short.
    bool add(const T& value) override {
        if (!algorithm().insert(value)) return false;
        ++this->size;
        return true;
    }

    // Removes the first equal value on the search path.
    bool remove(const T& value) override {
        CmBTreeCursor<T> found;
        return algorithm().findEqual(value, found) && removeEntry(found);
    }

    // Removes a value equal to the iterator's current one (by equality, as remove).
    bool removeCurrent(CmTIterator<T>& iterator) override { return !iterator.isDone() && remove(*iterator.current()); }

    // Removes the value at index in ascending order (0 is the smallest).
    bool removeAt(int32 index) override {
        if (index < 0 || index >= this->size) return false;
        CmBTreeCursor<T> position;
        position.toFirst(root);
        for (int32 i = 0; i < index && position.node; ++i)
            position.forward();
        return position.node && removeEntry(position);
    }

    void removeAll() override {
        algorithm().destroySubtree(root);
        root = nullptr;
        this->size = 0;
    }

    T* find(const T& value) override {
        CmBTreeCursor<T> found;
        return algorithm().findEqual(value, found) ? found.key() : &this->defaultElement;
    }

    bool contains(const T& value) const override {
        CmBTreeCursor<T> found;
        return algorithm().findEqual(value, found);
    }

    int32 occurrencesOf(const T& value) const override {
        int32 occurrences = 0;
        CmBTreeCursor<T> position;
        for (position.toFirst(root); position.node; position.forward())
            if (*position.key() == value) ++occurrences;
        return occurrences;
    }

    CmTIterator<T>* newIterator() override { return new (std::nothrow) CmTBTreeIterator<T>(*this); }

    // The stored value for which isSame(stored) answers true among those equal to value; the default
    // element when none. This is the search the object tree uses to find a very pointer.
    template <class Same> T* findIdentical(const T& value, Same isSame) {
        CmBTreeCursor<T> found;
        return algorithm().findMatching(value, isSame, found) ? found.key() : &this->defaultElement;
    }

    // Removes the value findIdentical finds; false when there is none.
    template <class Same> bool removeIdentical(const T& value, Same isSame) {
        CmBTreeCursor<T> found;
        return algorithm().findMatching(value, isSame, found) && removeEntry(found);
    }

    int32 getOrder() const { return order; }
    const Node* getRoot() const { return root; }

private:
    friend class CmTBTreeIterator<T>;

    // Values compare with < and ==; nothing happens to a value that leaves the tree.
    struct Traits {
        int32 compare(const T& probe, const T& stored) const {
            if (probe < stored) return -1;
            return probe == stored ? 0 : 1;
        }
        void release(T&) {}
        void dispose(T&) {}
    };
    using Algorithm = CmBTreeAlgorithm<T, Traits>;

    Algorithm algorithm() { return Algorithm{root, order, traits}; }
    // For the lookups of a const tree, which change nothing.
    Algorithm algorithm() const { return const_cast<CmTBTree*>(this)->algorithm(); }

    bool removeEntry(const CmBTreeCursor<T>& position) {
        --this->size;
        return algorithm().removeEntry(position);
    }

    int32 order;
    Node* root = nullptr;
    [[no_unique_address]] Traits traits;
};

template <class T> class CmTBTreeIterator : public CmTIterator<T> {
public:
    explicit CmTBTreeIterator(CmTBTree<T>& tree) : tree(&tree) { toFirst(); }

    bool isDone() const override { return position.node == nullptr; }
    T* next() override {
        T* value = current();
        position.forward();
        return value;
    }
    T* previous() override {
        T* value = current();
        position.backward();
        return value;
    }
    T* current() const override { return position.node ? position.key() : &tree->defaultElement; }
    void toFirst() override { position.toFirst(tree->root); }
    void toLast() override { position.toLast(tree->root); }

private:
    CmTBTree<T>* tree;
    CmBTreeCursor<T> position;
};
