#pragma once

#include "framework/object/CmBTreeNode.h"
#include "framework/object/CmContainer.h"

class CmBTreeIterator;

// An ordered container of object pointers: a B-tree in ascending order of the elements'
// compare (probe->compare(stored)), iterated in order both ways. An element equal to stored
// ones goes to their right.
//
// Ownership: under mode 2 the tree retains what it stores; every element leaving the tree,
// singly or through removeAll, is released by the mode (decRef under 1 and 2).
class CmBTree : public CmContainer {
    CM_DECLARE_CLASS(CmBTree, CmContainer)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmBTree)
public:
    // Orders below 3 give 3.
    explicit CmBTree(int32 order = 3);
    // Order 3, then other's elements by copyFrom.
    explicit CmBTree(const CmContainer& other);
    CmBTree(const CmBTree& other);
    CmBTree& operator=(const CmBTree& other);
    ~CmBTree() override;

    // False for null and when memory is short.
    bool add(CmObject* obj) override;
    // Removes the first stored element comparing equal to obj (the highest on its search path).
    bool remove(CmObject* obj) override;
    // Remove that very pointer. An iterator of this tree is then placed on the element that
    // followed the removed one.
    bool removeCurrent(CmIterator& iterator) override;
    bool removeAt(int32 index) override;
    void removeAll() override;
    CmObject* find(CmObject* obj) const override;
    bool contains(CmObject* obj) const override;
    // Elements e with obj->compare(e) == 0.
    int32 occurrencesOf(CmObject* obj) const override;
    CmIterator* newIterator() const override;

    // Levels from the root down the first children; 0 when empty.
    int32 depth() const;
    int32 getOrder() const { return order; }
    const CmBTreeNode* getRoot() const { return root; }

protected:
    // Removes the stored element that is this very pointer.
    bool removePointer(CmObject* obj);

private:
    friend class CmBTreeIterator;

    struct Traits {
        CmBTree* tree;
        int32 compare(CmObject* probe, CmObject* stored) const { return probe->compare(stored); }
        void release(CmObject*& key) const { tree->releaseElement(key); }
        void dispose(CmObject*& key) const { tree->releaseElement(key); }
    };
    using Algorithm = CmBTreeAlgorithm<CmObject*, Traits>;

    Algorithm algorithm() const;
    bool removeEntry(const CmBTreeCursor<CmObject*>& position);

    int32 order;
    CmBTreeNode* root = nullptr;
    mutable Traits traits{this};
};

// Walks a B-tree in order. A bare position: valid only while the tree is unchanged, except by
// the tree's removeCurrent with this iterator.
class CmBTreeIterator : public CmIterator {
public:
    explicit CmBTreeIterator(const CmBTree& tree);

    bool isDone() override { return position.node == nullptr; }
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() override { return position.node ? *position.key() : nullptr; }
    void toFirst() override { position.toFirst(tree->root); }
    void toLast() override { position.toLast(tree->root); }

private:
    friend class CmBTree;

    const CmBTree* tree;
    CmBTreeCursor<CmObject*> position;
};
