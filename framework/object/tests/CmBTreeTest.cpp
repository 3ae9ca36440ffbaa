/*
 * Exercises a B-tree of reference-counted objects: node shapes after splits and merges, ownership
 * modes, removal by key and by identity, iteration and archiving. Contents are compared through
 * keysOf and elementsOf, while invariantsHold walks the nodes from the root by way of checkNode.
 * The tests share the counter Item::live, which the fixture sets to zero beforehand and expects at
 * zero afterwards, so a lost release shows even where the contents are right. Lookups pass a
 * KeyProbe, which matches stored items by key without being one of them.
 */
#include "framework/object/CmBTree.h"

#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/object/tests/KeyedCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <set>

namespace {

using Item = KeyedCounter;
using Node = CmBTreeNode;

class CmBTreeTest : public ::testing::Test {
protected:
    void SetUp() override { Item::live = 0; }
    // Runs after the test body has returned, so trees and iterators local to it are already
    // destroyed. Items the test holds itself must have been released by then.
    void TearDown() override { EXPECT_EQ(Item::live, 0); }
};

// Lists the keys of this one node, without descending into its children. A null node gives an
// empty list, so a missing child shows up as a failed comparison instead of a crash.
std::vector<int32> keysOfNode(const Node* node) {
    std::vector<int32> out;
    for (int32 i = 0; node && i < node->count; i++)
        out.push_back(keyOf(node->keys[i]));
    return out;
}

// Checks the B-tree invariants below node; answers the number of elements, or -1 on a breach.
int32 checkNode(const Node* node, const Node* parent, int32 order, int32 depth, int32& leafDepth) {
    // Half the order rounded up, less one: 1 for orders 3 and 4, 2 for orders 5 and 6.
    const int32 minKeys = order / 2 - (order % 2 == 0 ? 1 : 0);
    // The root is exempt from the minimum fill but still needs one key, because an empty tree has
    // no root node at all. The parent link is compared too, since a split or merge that moves
    // children must also re-point them.
    if (node->parent != parent || node->count > order - 1 || node->count < (parent ? minKeys : 1)) return -1;
    // A node at rest holds at most order - 1 keys, so at least the slot at index order - 1 is
    // unused. Unused slots must be null; a stale pointer left by a removal counts as a breach.
    for (int32 i = node->count; i < order; i++)
        if (node->keys[i]) return -1;
    if (node->isLeaf()) {
        for (int32 i = 0; i <= order; i++)
            if (node->children[i]) return -1;
        // The first leaf reached fixes the depth, and later leaves must match it. The caller
        // therefore passes a negative leafDepth to start with.
        if (leafDepth < 0) leafDepth = depth;
        return leafDepth == depth ? node->count : -1;
    }
    int32 total = node->count;
    // An inner node with count keys needs count + 1 children. Key order is not looked at here; the
    // random test covers it by comparing keysOf with a sorted multiset.
    for (int32 i = 0; i <= node->count; i++) {
        if (!node->children[i]) return -1;
        int32 n = checkNode(node->children[i], node, order, depth + 1, leafDepth);
        if (n < 0) return -1;
        total += n;
    }
    return total;
}

bool invariantsHold(const CmBTree& tree) {
    if (!tree.getRoot()) return tree.getCount() == 0 && tree.depth() == 0;
    int32 leafDepth = -1;
    // The walk has to come first, because it fills in the leafDepth that the second comparison
    // reads. A breach answers -1, which cannot equal the count of a tree in order.
    return checkNode(tree.getRoot(), nullptr, tree.getOrder(), 1, leafDepth) == tree.getCount() &&
           tree.depth() == leafDepth;
}

} // namespace

TEST_F(CmBTreeTest, OrderIsClampedToThreeAndKeptByCopies) {
    // Pairs of the order asked for and the order expected: anything below 3 becomes 3, larger
    // values stay.
    const std::pair<int32, int32> cases[] = {{2, 3}, {1, 3}, {0, 3}, {-5, 3}, {3, 3}, {4, 4}, {7, 7}};
    for (auto [asked, order] : cases)
        EXPECT_EQ(CmBTree(asked).getOrder(), order) << asked;
    CmObject* made = FClassRegistry::createInstance("CmBTree");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<CmBTree*>(made)->getOrder(), 3);
    made->release();

    CmBTree five(5);
    EXPECT_EQ(CmBTree(five).getOrder(), 5);
    // Starts with the default order, so the 5 seen after the assignment can only have come from
    // the source tree.
    CmBTree three;
    three = five;
    EXPECT_EQ(three.getOrder(), 5);
}

TEST_F(CmBTreeTest, SplitsAndMergesKeepTheShape) {
    CmBTree tree(3);
    tree.setOwnership(1);
    // Order 3 allows two keys per node. The third key overflows the root, and the middle key 2
    // moves up into a new root above 1 and 3.
    for (int32 k : {1, 2, 3})
        tree.add(new Item(k));
    EXPECT_EQ(keysOfNode(tree.getRoot()), (std::vector<int32>{2}));
    EXPECT_EQ(keysOfNode(tree.getRoot()->children[0]), (std::vector<int32>{1}));
    EXPECT_EQ(keysOfNode(tree.getRoot()->children[1]), (std::vector<int32>{3}));
    for (int32 k : {4, 5, 6, 7})
        tree.add(new Item(k));
    EXPECT_EQ(tree.depth(), 3);
    // Before the removal the root is 4, over inner nodes 2 and 6, over leaves 1, 3, 5 and 7.
    // Removing 1 empties its leaf, and the sibling 3 has no key to spare, so both merge with the
    // separator 2 into {2, 3}. That empties the inner node, which merges with 4 and 6 into {4, 6},
    // and the tree loses a level.
    KeyProbe one(1);
    EXPECT_TRUE(tree.remove(&one));
    // Fetched only after the removal, since the merge changes which node is the root.
    const Node* root = tree.getRoot();
    EXPECT_EQ(keysOfNode(root), (std::vector<int32>{4, 6}));
    EXPECT_EQ(keysOfNode(root->children[0]), (std::vector<int32>{2, 3}));
    EXPECT_EQ(keysOfNode(root->children[1]), (std::vector<int32>{5}));
    EXPECT_EQ(keysOfNode(root->children[2]), (std::vector<int32>{7}));
    EXPECT_EQ(keysOfNode(tree.getRoot()), (std::vector<int32>{4, 6}));
    EXPECT_EQ(keysOf(tree), (std::vector<int32>{2, 3, 4, 5, 6, 7}));
    // Seven items were made and one removed. The probe is still alive here but is not counted.
    EXPECT_EQ(Item::live, 6);
    EXPECT_TRUE(invariantsHold(tree));
}

TEST_F(CmBTreeTest, EmptyTreesAndTheLastElement) {
    CmBTree tree;
    KeyProbe probe(1);
    EXPECT_EQ(tree.find(&probe), nullptr);
    EXPECT_EQ(tree.find(nullptr), nullptr);
    EXPECT_FALSE(tree.contains(&probe));
    EXPECT_FALSE(tree.remove(&probe));
    EXPECT_FALSE(tree.remove(nullptr));
    EXPECT_FALSE(tree.removeAt(0));
    EXPECT_EQ(tree.occurrencesOf(&probe), 0);
    EXPECT_EQ(tree.depth(), 0);
    EXPECT_FALSE(tree.add(nullptr));
    std::unique_ptr<CmIterator> it(tree.newIterator());
    // An iterator over an empty tree is done from the start, and toLast does not change that. With
    // no current element, removeCurrent has nothing to take and answers false.
    EXPECT_TRUE(it->isDone());
    it->toLast();
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(it->previous(), nullptr);
    EXPECT_FALSE(tree.removeCurrent(*it));

    tree.setOwnership(1);
    tree.add(new Item(1));
    EXPECT_TRUE(tree.remove(&probe));
    // Taking out the last element also drops the root node, which brings back the null root that
    // invariantsHold expects of an empty tree.
    EXPECT_EQ(tree.getRoot(), nullptr);
    EXPECT_EQ(tree.getCount(), 0);
}

TEST_F(CmBTreeTest, EqualElementsAreAllKeptAndFoundHighestFirst) {
    CmBTree tree(3);
    tree.setOwnership(1);
    auto* a = new Item(5);
    auto* b = new Item(5);
    auto* c = new Item(5);
    KeyProbe five(5);
    // Equal elements go in behind the ones already there. The third makes {a, b, c} overflow, so b
    // moves up to the root, and a search that stops at the first match from the top now meets b
    // instead of a.
    tree.add(a);
    tree.add(b);
    EXPECT_EQ(tree.occurrencesOf(&five), 2);
    EXPECT_EQ(tree.find(&five), a); // the leftmost within the root
    tree.add(c);
    EXPECT_EQ(tree.find(&five), b); // moved up by the split
    EXPECT_EQ(elementsOf(tree), (std::vector<CmObject*>{a, b, c}));
    EXPECT_EQ(tree.occurrencesOf(&five), 3);
    EXPECT_TRUE(tree.remove(&five));
    EXPECT_FALSE(tree.containsPointer(b));
    EXPECT_EQ(Item::live, 2);
}

TEST_F(CmBTreeTest, OwnershipModesCountEveryReference) {
    struct Case {
        int16 mode;
        int32 refAfterAdd;   // of an element the caller holds as well
        int32 liveAfterCopy; // with three elements stored
        int32 refAfterCopy;
    };
    // The copy column shows what copying does in each mode: mode 0 shares the pointers without
    // counting them, mode 1 clones the three items so that six are alive, and mode 2 shares them
    // and adds a reference, giving caller, tree and copy one each.
    for (const Case& c : {Case{0, 1, 3, 1}, Case{1, 1, 6, 1}, Case{2, 2, 3, 3}}) {
        SCOPED_TRACE(c.mode);
        // Under modes 0 and 2 the caller keeps its reference; under 1 the tree takes it.
        std::vector<Item*> items{new Item(2), new Item(1), new Item(3)};
        {
            CmBTree tree;
            tree.setOwnership(c.mode);
            for (Item* e : items)
                tree.add(e);
            EXPECT_EQ(keysOf(tree), (std::vector<int32>{1, 2, 3}));
            EXPECT_EQ(items[0]->getRefCount(), c.refAfterAdd);
            KeyProbe two(2);
            EXPECT_EQ(tree.find(&two), items[0]);
            EXPECT_TRUE(tree.contains(&two));
            EXPECT_EQ(items[0]->getRefCount(), c.refAfterAdd);
            {
                CmBTree copy(tree);
                EXPECT_EQ(copy.getOwnership(), c.mode);
                EXPECT_EQ(keysOf(copy), (std::vector<int32>{1, 2, 3}));
                EXPECT_EQ(Item::live, c.liveAfterCopy);
                EXPECT_EQ(items[0]->getRefCount(), c.refAfterCopy);
            }
            // The copy is gone and has given back just what it took: its clones under mode 1, its
            // references under mode 2, nothing under mode 0.
            EXPECT_EQ(Item::live, 3);

            EXPECT_TRUE(tree.remove(&two));
            EXPECT_EQ(Item::live, c.mode == 1 ? 2 : 3);
            // Under mode 1 the removal has already deleted items[0], so it may be touched only in
            // the other modes, where the caller's own reference is still there.
            if (c.mode != 1) {
                EXPECT_EQ(items[0]->getRefCount(), 1);
                items[0]->release();
            }
            // Identity removals, singly.
            EXPECT_TRUE(tree.removeAt(0));
            EXPECT_EQ(Item::live, c.mode == 1 ? 1 : 2);
            if (c.mode != 1) {
                EXPECT_EQ(items[1]->getRefCount(), 1);
                items[1]->release();
            }
            if (c.mode == 1) {
                // Without this extra reference the tree's destructor would delete items[2], and
                // the loop after the block would read a dead object. The item with key 9 belongs
                // to the tree alone and goes with it.
                items[2]->incRef(); // a second holder, for removeAll below
                tree.add(new Item(9));
            } else {
                items.push_back(new Item(9)); // kept by the caller as well
                tree.add(items.back());
            }
        }
        // removeAll (here the destructor) releases by the mode rather than deleting: the element
        // held elsewhere survives an owning tree.
        for (size_t i = 2; i < items.size(); i++) {
            // Starts at 2 because the items at 0 and 1 were released or deleted above.
            EXPECT_EQ(items[i]->getRefCount(), 1);
            items[i]->release();
        }
        EXPECT_EQ(Item::live, 0);
    }
}

TEST_F(CmBTreeTest, RemoveAllReleasesByTheMode) {
    for (int16 mode : {int16(0), int16(1), int16(2)}) {
        SCOPED_TRACE(mode);
        CmBTree tree(4);
        tree.setOwnership(mode);
        std::vector<Item*> items;
        for (int32 k = 0; k < 20; k++) {
            // Keys repeat, four items for each of 0 to 4, so emptying the tree also has to cope
            // with equal elements spread over several nodes.
            items.push_back(new Item(k % 5));
            tree.add(items.back());
            if (mode == 1) items.back()->incRef(); // a second holder beside the owning tree
        }
        tree.removeAll();
        EXPECT_EQ(tree.getCount(), 0);
        EXPECT_EQ(tree.getRoot(), nullptr);
        // Each is released once: mode 1 gives up its reference (no delete), mode 2 the one it took.
        for (Item* e : items) {
            EXPECT_EQ(e->getRefCount(), 1);
            e->release();
        }
        EXPECT_EQ(Item::live, 0);
    }
}

TEST_F(CmBTreeTest, IdentityRemovalsTakeThatVeryPointerAmongEqualOnes) {
    CmBTree tree(3);
    tree.setOwnership(2);
    std::vector<Item*> items;
    for (int32 i = 0; i < 9; i++) {
        // Gives five items with key 0 and four with key 1. Index 2 is thus one of several equal
        // elements, and removing by key could take a different one.
        items.push_back(new Item(i % 2));
        tree.add(items.back());
    }
    CmObject* target = tree.at(2);
    EXPECT_TRUE(tree.removeAt(2));
    EXPECT_FALSE(tree.containsPointer(target));
    // What is left is the reference kept in items; the tree has dropped its own.
    EXPECT_EQ(target->getRefCount(), 1);

    std::unique_ptr<CmIterator> it(tree.newIterator());
    it->toLast();
    it->previous();
    CmObject* current = it->current();
    EXPECT_TRUE(tree.removeCurrent(*it));
    EXPECT_FALSE(tree.containsPointer(current));
    EXPECT_EQ(tree.getCount(), 7);

    // An equal element that is not stored is not removed.
    KeyProbe stranger(1);
    CmBTree other;
    other.add(&stranger);
    std::unique_ptr<CmIterator> foreign(other.newIterator());
    // The foreign iterator stands on a probe with key 1, which equals items in this tree but is
    // none of them, so comparing by key alone would wrongly remove one.
    EXPECT_FALSE(tree.removeCurrent(*foreign));
    EXPECT_EQ(tree.getCount(), 7);
    other.removeAll();
    EXPECT_TRUE(invariantsHold(tree));

    tree.removeAll();
    for (Item* e : items)
        e->release();
}

TEST_F(CmBTreeTest, RandomOperationsMatchAMultiset) {
    for (int32 order : {3, 4, 5, 6}) {
        SCOPED_TRACE(order);
        // The seed depends only on the order, so a failing sequence comes up again on the next
        // run.
        std::mt19937 random(uint32(order) * 7919u);
        CmBTree tree(order);
        tree.setOwnership(2);
        // Two models run beside the tree: expected holds the keys and fixes the sorted order,
        // while stored holds the pointers and tells equal elements apart.
        std::multiset<int32> expected;
        std::multiset<CmObject*> stored;
        std::vector<Item*> held; // the test's own reference on every element ever made
        auto pick = [&](int32 n) { return int32(random() % uint32(n)); };
        auto takeOut = [&](CmObject* removed) {
            ASSERT_NE(stored.find(removed), stored.end());
            stored.erase(stored.find(removed));
            // Reads the key after the tree has let the object go, which works because held still
            // has a reference to it.
            expected.erase(expected.find(keyOf(removed)));
            EXPECT_FALSE(tree.containsPointer(removed) && stored.count(removed) == 0);
        };

        for (int32 step = 0; step < 1500; step++) {
            const int32 choice = pick(100);
            // An empty tree forces an add, so the branches below find at least one element and the
            // last one does not ask pick for a number below zero elements, a division by zero.
            if (choice < 45 || tree.getCount() == 0) {
                held.push_back(new Item(pick(6)));
                ASSERT_TRUE(tree.add(held.back()));
                expected.insert(held.back()->key);
                stored.insert(held.back());
            } else if (choice < 65) {
                // Stored keys run from 0 to 5, so a probe for 6 misses and the failing path is
                // covered as well.
                KeyProbe probe(pick(7));
                CmObject* first = tree.find(&probe);
                EXPECT_EQ(first != nullptr, expected.count(probe.key) != 0);
                EXPECT_EQ(tree.remove(&probe), first != nullptr);
                if (first) takeOut(first);
            } else if (choice < 85) {
                // The index may equal the count, one past the end, where at must give null and
                // removeAt must answer false.
                const int32 index = pick(tree.getCount() + 1);
                CmObject* target = tree.at(index);
                ASSERT_EQ(target != nullptr, index < tree.getCount());
                EXPECT_EQ(tree.removeAt(index), target != nullptr);
                if (target) takeOut(target);
            } else {
                std::unique_ptr<CmIterator> it(tree.newIterator());
                // Takes at most count - 1 steps, so the iterator still stands on an element
                // afterwards.
                for (int32 n = pick(tree.getCount()); n > 0; n--)
                    it->next();
                CmObject* target = it->current();
                ASSERT_TRUE(tree.removeCurrent(*it));
                takeOut(target);
            }
            ASSERT_EQ(tree.getCount(), int32(expected.size()));
            ASSERT_EQ(keysOf(tree), std::vector<int32>(expected.begin(), expected.end()));
            std::vector<CmObject*> elements = elementsOf(tree);
            // The multiset keeps its pointers sorted by address, so the tree's elements are sorted
            // the same way before the two are compared.
            std::sort(elements.begin(), elements.end());
            ASSERT_EQ(elements, std::vector<CmObject*>(stored.begin(), stored.end()));
            ASSERT_TRUE(invariantsHold(tree));
            if (step % 100 == 0) {
                std::vector<CmObject*> backward = elementsBackward(tree);
                std::vector<CmObject*> forward = elementsOf(tree);
                std::reverse(backward.begin(), backward.end());
                EXPECT_EQ(backward, forward);
            }
        }
        // Every element the tree let go was released exactly once.
        for (Item* e : held)
            EXPECT_EQ(e->getRefCount(), stored.count(e) ? 2 : 1);
        // The tree gives up its references first; the test then drops the last one on each item.
        tree.removeAll();
        for (Item* e : held)
            e->release();
        EXPECT_EQ(Item::live, 0);
    }
}

TEST_F(CmBTreeTest, ArchiveRoundTripAndHostileArchives) {
    CmBTree tree(5);
    tree.setOwnership(1);
    for (int32 k : {4, 1, 4, 9, 0, 2})
        tree.add(new Item(k));
    const Bytes valid = archiveBytes({&tree});

    CmObject* read = readArchived(valid);
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->isTypeOf("CmBTree"));
    auto* copy = static_cast<CmBTree*>(read);
    EXPECT_EQ(copy->getOwnership(), 1);
    EXPECT_EQ(keysOf(*copy), (std::vector<int32>{0, 1, 2, 4, 4, 9}));
    EXPECT_TRUE(invariantsHold(*copy));
    read->release();
    EXPECT_EQ(Item::live, 6);

    EXPECT_EQ(truncationFailures(valid), 0);
    // The element count sits two bytes past the mode, as the mode is an int16. The archive holds
    // six elements, so a count of 7 runs out of data only after six have been read; live returning
    // to 6 shows that those were released again.
    const size_t mode = containerModeOffset("CmBTree");
    for (int32 count : {-1, INT32_MIN, INT32_MAX, 7}) {
        Bytes bytes = valid;
        patchInt32(bytes, mode + 2, count);
        int32 status = 0;
        CmObject* hostile = readArchived(bytes, &status);
        EXPECT_EQ(hostile, nullptr) << count;
        EXPECT_NE(status, 0);
        EXPECT_EQ(Item::live, 6);
    }
    // Both names have twelve letters, so the replacement takes the same room; what fails is the
    // lookup of a class nobody registered.
    EXPECT_EQ(readArchived(renameClass(valid, "KeyedCounter", "Unregistered")), nullptr);
    EXPECT_EQ(Item::live, 6);
}
