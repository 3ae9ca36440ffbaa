/*
 * Keeps object pointers sorted in a B-tree by handing searches, insertions and removals to
 * CmBTreeAlgorithm. The short-lived algorithm object refers to root itself, so splits and merges
 * reach the tree directly, while size and the retaining of added elements are handled here. Single
 * removals first find a cursor and then pass through removeEntry; removeAll frees the nodes as one
 * subtree.
 */
#include "framework/object/CmBTree.h"

CM_IMPLEMENT_CLASS(CmBTree, CmContainer, 0)

CmBTree::CmBTree(int32 order) : order(order > 2 ? order : 3) {}

CmBTree::CmBTree(const CmContainer& other) : CmContainer(), order(3) {
    copyFrom(other);
}

CmBTree::CmBTree(const CmBTree& other) : CmContainer(other), order(other.order) {
    copyFrom(other);
}

CmBTree& CmBTree::operator=(const CmBTree& other) {
    if (&other == this) return *this;
    // The nodes must go before order changes: their arrays were sized for the old order, and
    // insertion fills nodes up to the current one.
    removeAll();
    order = other.order;
    copyFrom(other);
    return *this;
}

CmBTree::~CmBTree() {
    removeAll();
}

CmBTree::Algorithm CmBTree::algorithm() const {
    // The lookups of a const tree change nothing.
    return Algorithm{const_cast<CmBTree*>(this)->root, order, traits};
}

bool CmBTree::add(CmObject* obj) {
    if (!obj || !algorithm().insert(obj)) return false;
    size++;
    retainElement(obj);
    return true;
}

bool CmBTree::removeEntry(const CmBTreeCursor<CmObject*>& position) {
    size--;
    return algorithm().removeEntry(position);
}

bool CmBTree::remove(CmObject* obj) {
    CmBTreeCursor<CmObject*> found;
    return obj && algorithm().findEqual(obj, found) && removeEntry(found);
}

bool CmBTree::removePointer(CmObject* obj) {
    CmBTreeCursor<CmObject*> found;
    return obj &&
           algorithm().findMatching(
               obj, [obj](CmObject* stored) { return stored == obj; }, found) &&
           removeEntry(found);
}

bool CmBTree::removeCurrent(CmIterator& iterator) {
    auto* own = dynamic_cast<CmBTreeIterator*>(&iterator);
    if (!own || own->tree != this) return removePointer(iterator.current());
    if (!own->position.node) return false;
    CmBTreeCursor<CmObject*> following = own->position;
    following.forward();
    CmObject* successor = following.node ? *following.key() : nullptr;
    if (!removeEntry(own->position)) return false;
    // Rebalancing may have moved or freed the iterator's node: it is placed on the element that
    // followed the removed one.
    own->position = CmBTreeCursor<CmObject*>();
    if (successor)
        algorithm().findMatching(
            successor, [successor](CmObject* stored) { return stored == successor; }, own->position);
    return true;
}

bool CmBTree::removeAt(int32 index) {
    return removePointer(at(index));
}

void CmBTree::removeAll() {
    CmBTreeNode* old = root;
    // Root and size are reset first, so code run by an element's release sees an empty tree, not
    // half-freed nodes.
    root = nullptr;
    size = 0;
    algorithm().destroySubtree(old);
}

CmObject* CmBTree::find(CmObject* obj) const {
    CmBTreeCursor<CmObject*> found;
    return obj && algorithm().findEqual(obj, found) ? *found.key() : nullptr;
}

bool CmBTree::contains(CmObject* obj) const {
    return find(obj) != nullptr;
}

int32 CmBTree::occurrencesOf(CmObject* obj) const {
    int32 n = 0;
    if (!obj) return 0;
    CmBTreeCursor<CmObject*> position;
    // A single descent could miss equals, which splits may leave on both sides of a key, so the
    // whole tree is walked.
    for (position.toFirst(root); position.node; position.forward())
        if (obj->compare(*position.key()) == 0) n++;
    return n;
}

CmIterator* CmBTree::newIterator() const {
    return new CmBTreeIterator(*this);
}

// One path is enough because splits keep the leaves level. With order 3, two elements share the
// root; the third splits it and depth goes from 1 to 2.
int32 CmBTree::depth() const {
    int32 levels = 0;
    for (const CmBTreeNode* node = root; node; node = node->children[0])
        levels++;
    return levels;
}

CmBTreeIterator::CmBTreeIterator(const CmBTree& tree) : tree(&tree) {
    toFirst();
}

CmObject* CmBTreeIterator::next() {
    // The element is read before the step. Once past the end this returns null and stays there,
    // until toFirst or toLast.
    CmObject* element = current();
    position.forward();
    return element;
}

CmObject* CmBTreeIterator::previous() {
    CmObject* element = current();
    position.backward();
    return element;
}
