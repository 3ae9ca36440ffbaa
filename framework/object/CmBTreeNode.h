#pragma once

#include "framework/foundation/FTypes.h"

#include <cstddef>
#include <new>

class CmObject;

// A node of the framework's B-trees. It holds up to order - 1 keys at rest (order for a moment while
// an insertion splits it) and one child more than keys; child i holds the keys between key i - 1 and
// key i. A leaf has no children. The arrays are allocated once with the node and never resized;
// slots at and above count hold Key() and null.
template <class Key> struct CmBTreeNodeT {
    int32 count = 0;
    CmBTreeNodeT* parent = nullptr;
    Key* keys = nullptr;
    CmBTreeNodeT** children = nullptr;

    // An empty node for a tree of the given order; null when memory is short.
    static CmBTreeNodeT* create(int32 order) {
        auto* node = new (std::nothrow) CmBTreeNodeT;
        if (!node) return nullptr;
        node->keys = new (std::nothrow) Key[static_cast<std::size_t>(order)]();
        node->children = new (std::nothrow) CmBTreeNodeT*[static_cast<std::size_t>(order) + 1]();
        if (!node->keys || !node->children) {
            destroy(node);
            return nullptr;
        }
        return node;
    }

    static void destroy(CmBTreeNodeT* node) {
        delete[] node->keys;
        delete[] node->children;
        delete node;
    }

    bool isLeaf() const { return children[0] == nullptr; }

    // The slot of child among the children, found by identity; -1 when it is not one of them.
    int32 slotOf(const CmBTreeNodeT* child) const {
        for (int32 slot = 0; slot <= count; ++slot)
            if (children[slot] == child) return slot;
        return -1;
    }

    // Puts key at position and child at slot (position or position + 1); the child gets this parent.
    void insert(int32 position, const Key& key, CmBTreeNodeT* child, int32 slot) {
        for (int32 i = count; i > position; --i)
            keys[i] = keys[i - 1];
        keys[position] = key;
        for (int32 i = count + 1; i > slot; --i)
            children[i] = children[i - 1];
        children[slot] = child;
        if (child) child->parent = this;
        ++count;
    }

    // Drops the key at position and the child at slot (position or position + 1).
    void erase(int32 position, int32 slot) {
        for (int32 i = position + 1; i < count; ++i)
            keys[i - 1] = keys[i];
        keys[count - 1] = Key();
        for (int32 i = slot + 1; i <= count; ++i)
            children[i - 1] = children[i];
        children[count] = nullptr;
        --count;
    }
};

// The node of the object tree.
using CmBTreeNode = CmBTreeNodeT<CmObject*>;

// A position in a B-tree stepping in order; node is null at either end.
template <class Key> struct CmBTreeCursor {
    using Node = CmBTreeNodeT<Key>;

    Node* node = nullptr;
    int32 index = 0;

    Key* key() const { return node ? &node->keys[index] : nullptr; }

    void toFirst(Node* root) {
        node = root;
        index = 0;
        while (node && node->children[0])
            node = node->children[0];
    }

    void toLast(Node* root) {
        node = root;
        while (node && node->children[node->count])
            node = node->children[node->count];
        index = node ? node->count - 1 : 0;
    }

    void forward() {
        if (!node) return;
        if (Node* child = node->children[index + 1]) {
            while (child->children[0])
                child = child->children[0];
            node = child;
            index = 0;
        } else if (index < node->count - 1) {
            ++index;
        } else {
            climb(true);
        }
    }

    void backward() {
        if (!node) return;
        if (Node* child = node->children[index]) {
            while (child->children[child->count])
                child = child->children[child->count];
            node = child;
            index = child->count - 1;
        } else if (index > 0) {
            --index;
        } else {
            climb(false);
        }
    }

private:
    // Climbs to the first ancestor with a key on the wanted side of the subtree left behind.
    void climb(bool rightwards) {
        while (Node* parent = node->parent) {
            const int32 slot = parent->slotOf(node);
            node = parent;
            if (rightwards && slot < parent->count) {
                index = slot;
                return;
            }
            if (!rightwards && slot > 0) {
                index = slot - 1;
                return;
            }
        }
        node = nullptr;
    }
};

// The B-tree algorithm shared by the object tree and the template tree, working on a tree's root and
// order. Traits says how keys compare and what happens to a key that leaves the tree:
//   int32 compare(const Key& probe, const Key& stored)  below 0 when probe sorts before stored
//   void release(Key& key)   a key removed on its own
//   void dispose(Key& key)   a key of a destroyed subtree
template <class Key, class Traits> struct CmBTreeAlgorithm {
    using Node = CmBTreeNodeT<Key>;

    Node*& root;
    int32 order;
    Traits& traits;

    // The fewest keys a node other than the root holds.
    int32 minKeys() const { return order / 2 - (order % 2 == 0 ? 1 : 0); }

    // The number of keys that sort at most probe: equal keys go to the right of those stored.
    int32 childPosition(const Node* node, const Key& probe) const {
        int32 position = node->count;
        while (position > 0 && traits.compare(probe, node->keys[position - 1]) < 0)
            --position;
        return position;
    }

    // The number of keys that sort below probe.
    int32 lowerPosition(const Node* node, const Key& probe) const {
        int32 position = 0;
        while (position < node->count && traits.compare(probe, node->keys[position]) > 0)
            ++position;
        return position;
    }

    // The first key equal to probe on its descent from the root: the highest in the tree, and the
    // leftmost within a node.
    bool findEqual(const Key& probe, CmBTreeCursor<Key>& found) const {
        for (Node* node = root; node; node = node->children[childPosition(node, probe)]) {
            for (int32 i = 0; i < node->count; ++i) {
                if (traits.compare(probe, node->keys[i]) == 0) {
                    found.node = node;
                    found.index = i;
                    return true;
                }
            }
        }
        return false;
    }

    // The key for which isSame answers true, among the keys that may lie where probe sorts. Equal
    // keys move up on splits and so can lie on both sides of an equal key, hence every child that
    // may hold a key equal to probe is searched, not only the one at its child position.
    template <class Same> bool findMatching(const Key& probe, Same isSame, CmBTreeCursor<Key>& found) const {
        return root && findMatchingIn(root, probe, isSame, found);
    }

    // Inserts a copy of key right of every equal key; false, with nothing changed, when memory is
    // short.
    bool insert(const Key& key) {
        if (!root) {
            Node* node = Node::create(order);
            if (!node) return false;
            node->keys[0] = key;
            node->count = 1;
            root = node;
            return true;
        }
        Node* node = root;
        while (!node->isLeaf())
            node = node->children[childPosition(node, key)];

        // Each full node on the way up splits and a full root gets a new root above it; those nodes are
        // allocated first (chained through parent), so a shortage of memory changes nothing.
        Node* spare = nullptr;
        Node* absorbing = node;
        while (absorbing && absorbing->count == order - 1)
            absorbing = absorbing->parent;
        for (Node* n = node; n != absorbing; n = n->parent)
            if (!reserve(spare)) return false;
        if (!absorbing && !reserve(spare)) return false;

        Key pending = key;
        Node* right = nullptr;
        int32 position = childPosition(node, key);
        for (;;) {
            node->insert(position, pending, right, position + 1);
            if (node->count < order) return true;

            // Split: the keys above the median go to a new right sibling, the median moves up.
            const int32 median = node->count / 2;
            Node* sibling = take(spare);
            sibling->parent = node->parent;
            for (int32 i = median + 1; i < node->count; ++i) {
                sibling->keys[i - median - 1] = node->keys[i];
                node->keys[i] = Key();
            }
            for (int32 i = median + 1; i <= node->count; ++i) {
                Node* child = node->children[i];
                sibling->children[i - median - 1] = child;
                if (child) child->parent = sibling;
                node->children[i] = nullptr;
            }
            sibling->count = node->count - median - 1;
            pending = node->keys[median];
            node->keys[median] = Key();
            node->count = median;
            right = sibling;

            if (Node* parent = node->parent) {
                position = parent->slotOf(node);
                node = parent;
                continue;
            }
            Node* newRoot = take(spare);
            newRoot->insert(0, pending, node, 0);
            newRoot->children[1] = sibling;
            sibling->parent = newRoot;
            root = newRoot;
            return true;
        }
    }

    // Removes the key at position; an inner key is replaced by its in-order successor, then the
    // tree is rebalanced from the leaf up. False only when a node is not among its parent's children,
    // which the tree's invariants rule out.
    bool removeEntry(CmBTreeCursor<Key> position) {
        Node* node = position.node;
        int32 index = position.index;
        traits.release(node->keys[index]);
        if (!node->isLeaf()) {
            Node* leaf = node->children[index + 1];
            while (!leaf->isLeaf())
                leaf = leaf->children[0];
            node->keys[index] = leaf->keys[0];
            node = leaf;
            index = 0;
        }
        node->erase(index, index + 1);
        return rebalance(node);
    }

    // Frees a subtree, handing each key to the disposal rule in order.
    void destroySubtree(Node* node) {
        if (!node) return;
        for (int32 i = 0; i < node->count; ++i) {
            traits.dispose(node->keys[i]);
            destroySubtree(node->children[i]);
        }
        destroySubtree(node->children[node->count]);
        Node::destroy(node);
    }

private:
    bool reserve(Node*& spare) const {
        Node* node = Node::create(order);
        if (!node) {
            while (spare) {
                Node* next = spare->parent;
                Node::destroy(spare);
                spare = next;
            }
            return false;
        }
        node->parent = spare;
        spare = node;
        return true;
    }

    static Node* take(Node*& spare) {
        Node* node = spare;
        spare = node->parent;
        node->parent = nullptr;
        return node;
    }

    template <class Same>
    bool findMatchingIn(Node* node, const Key& probe, Same& isSame, CmBTreeCursor<Key>& found) const {
        for (int32 i = 0; i < node->count; ++i) {
            if (isSame(node->keys[i])) {
                found.node = node;
                found.index = i;
                return true;
            }
        }
        if (node->isLeaf()) return false;
        const int32 last = childPosition(node, probe);
        for (int32 slot = lowerPosition(node, probe); slot <= last; ++slot)
            if (findMatchingIn(node->children[slot], probe, isSame, found)) return true;
        return false;
    }

    // Restores the minimum key count from node up, borrowing from or merging with a sibling (the
    // right one unless node is the last child), and drops an emptied root.
    bool rebalance(Node* node) {
        const int32 fewest = minKeys();
        for (;;) {
            Node* parent = node->parent;
            if (!parent) {
                if (node->count == 0) {
                    root = node->children[0];
                    if (root) root->parent = nullptr;
                    Node::destroy(node);
                }
                return true;
            }
            if (node->count >= fewest) return true;

            const int32 slot = parent->slotOf(node);
            if (parent->count == 0 || slot < 0) return false;
            if (slot < parent->count) {
                Node* sibling = parent->children[slot + 1];
                if (sibling->count > fewest) {
                    node->insert(node->count, parent->keys[slot], sibling->children[0], node->count + 1);
                    parent->keys[slot] = sibling->keys[0];
                    sibling->erase(0, 0);
                    return true;
                }
                merge(parent, slot);
            } else {
                Node* sibling = parent->children[slot - 1];
                if (sibling->count > fewest) {
                    node->insert(0, parent->keys[slot - 1], sibling->children[sibling->count], 0);
                    parent->keys[slot - 1] = sibling->keys[sibling->count - 1];
                    sibling->erase(sibling->count - 1, sibling->count);
                    return true;
                }
                merge(parent, slot - 1);
            }
            node = parent;
        }
    }

    // Moves key slot of parent and all of child slot + 1 into child slot, and frees child slot + 1.
    static void merge(Node* parent, int32 slot) {
        Node* left = parent->children[slot];
        Node* right = parent->children[slot + 1];
        left->insert(left->count, parent->keys[slot], right->children[0], left->count + 1);
        for (int32 i = 0; i < right->count; ++i)
            left->insert(left->count, right->keys[i], right->children[i + 1], left->count + 1);
        Node::destroy(right);
        parent->erase(slot, slot + 1);
    }
};
