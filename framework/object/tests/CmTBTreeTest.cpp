/*
 * Tests a B-tree template that keeps equal values and can remove them by value, index, iterator or
 * identity. Small trees are rendered as text and compared with exact shapes, which fixes how nodes
 * split, borrow and merge. A recursive checker walks larger trees for broken structure, and a
 * random run compares the tree with standard containers after each successful change. Failed
 * lookups answer a default element held by the tree, recognised by its address.
 */
#include "framework/object/CmTBTree.h"
#include "framework/object/tests/TemplateValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Item = KeyedValue;

std::string text(int value) {
    return std::to_string(value);
}
std::string text(const std::string& value) {
    return value;
}
// Shows key and identity, so that equal keys can be told apart in a shape.
std::string text(const Item& value) {
    return std::to_string(value.key) + "#" + std::to_string(value.id);
}

// The tree as "[keys](children...)", e.g. "[2 4]([1][3][5])".
template <class T> std::string shape(const CmBTreeNodeT<T>* node) {
    if (!node) return "";
    std::string out = "[";
    for (int i = 0; i < node->count; ++i) {
        if (i) out += ' ';
        out += text(node->keys[i]);
    }
    out += "]";
    if (!node->isLeaf()) {
        out += "(";
        // An inner node has one child more than it has keys, hence the inclusive bound.
        for (int i = 0; i <= node->count; ++i)
            out += shape(node->children[i]);
        out += ")";
    }
    return out;
}

// The caller has to delete the tree.
CmTBTree<int>* treeOf(int order, std::initializer_list<int> values) {
    auto* tree = new CmTBTree<int>(order);
    for (int value : values)
        tree->add(value);
    return tree;
}

TEST(CmTBTreeTest, ShapesAfterAddingAndRemoving) {
    struct Case {
        std::initializer_list<int> added;
        int removed; // 0: none
        const char* expected;
    };
    // Order 3 allows two keys in a node. After 1 and 2, the 3 overfills the leaf and the middle
    // key 2 moves up as the new root. Borrowing goes through the parent: in "[4 8]([2][6 7][10])"
    // removing 2 brings 4 down into the empty leaf and 6 up in its place. Removing 10 instead
    // brings 8 down and 7 up.
    const Case cases[] = {
        {{1, 2, 3}, 0, "[2]([1][3])"},
        {{1, 2, 3, 4, 5}, 0, "[2 4]([1][3][5])"},
        {{1, 2, 3, 4, 5, 6, 7}, 0, "[4]([2]([1][3])[6]([5][7]))"},
        // Merging upward until the tree loses a level.
        {{1, 2, 3, 4, 5, 6, 7}, 1, "[4 6]([2 3][5][7])"},
        // An inner key gives way to its in-order successor; the emptied leaf merges right, or left
        // when it is the last child.
        {{1, 2, 3, 4, 5}, 2, "[3]([1][4 5])"},
        {{1, 2, 3, 4, 5}, 4, "[2]([1][3 5])"},
        // Borrowing from the right sibling, and from the left one for the last child.
        {{2, 4, 6, 8, 10, 7}, 2, "[6 8]([4][7][10])"},
        {{2, 4, 6, 8, 10, 7}, 10, "[4 7]([2][6][8])"},
    };
    for (const Case& c : cases) {
        CmTBTree<int>* tree = treeOf(3, c.added);
        if (c.removed) {
            EXPECT_TRUE(tree->remove(c.removed));
        }
        EXPECT_EQ(shape(tree->getRoot()), c.expected) << c.expected;
        std::vector<int> expected(c.added);
        if (c.removed) expected.erase(std::find(expected.begin(), expected.end(), c.removed));
        std::sort(expected.begin(), expected.end());
        // The shape alone does not prove that the iterators work, so both directions are compared
        // with the sorted values as well.
        EXPECT_EQ(forward(*tree), expected);
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(backward(*tree), expected);
        delete tree;
    }
}

TEST(CmTBTreeTest, NamesInOrderThree) {
    CmTBTree<std::string> tree;
    for (const char* name : {"B", "A", "C"})
        tree.add(name);
    EXPECT_EQ(shape(tree.getRoot()), "[B]([A][C])");
    std::string* missing = tree.find("D");
    // An index out of range gives the default element too, so equal addresses show that nothing
    // was found.
    EXPECT_EQ(missing, &tree.at(-1));
    EXPECT_EQ(*missing, "");
    EXPECT_EQ(*tree.find("C"), "C");
    EXPECT_EQ(tree.at(1), "B");
    EXPECT_TRUE(tree.removeAt(0));
    // Removing "A" empties the left leaf, and "C" alone cannot lend a key. So "B" comes down,
    // joins "C", and the tree loses a level.
    EXPECT_EQ(shape(tree.getRoot()), "[B C]");
    EXPECT_EQ(tree.getCount(), 2);
}

TEST(CmTBTreeTest, EmptyTreeAndOrders) {
    // Orders below 3 are raised to 3.
    for (int order : {2, 1, 0, -5})
        EXPECT_EQ(CmTBTree<int>(order).getOrder(), 3) << order;
    EXPECT_EQ(CmTBTree<int>(4).getOrder(), 4);

    CmTBTree<int> tree;
    // On an empty tree index 0 is already a miss, so this writes into the default element, and the
    // 9 comes back from later misses.
    tree.at(0) = 9; // the default element
    EXPECT_EQ(tree.find(1), &tree.at(0));
    EXPECT_EQ(*tree.find(1), 9);
    EXPECT_FALSE(tree.contains(1));
    EXPECT_FALSE(tree.remove(1));
    EXPECT_FALSE(tree.removeAt(0));
    EXPECT_EQ(tree.occurrencesOf(1), 0);
    CmTIterator<int>* it = tree.newIterator();
    EXPECT_TRUE(it->isDone());
    it->toLast();
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(*it->next(), 9);
    EXPECT_FALSE(tree.removeCurrent(*it));
    delete it;

    tree.add(1);
    EXPECT_TRUE(tree.remove(1));
    // Removing the last value frees the root as well; an empty tree has no node at all.
    EXPECT_EQ(tree.getRoot(), nullptr);
    EXPECT_TRUE(tree.isEmpty());
    CmTContainer<int>* fresh = tree.newInstance();
    EXPECT_TRUE(fresh->isEmpty());
    delete fresh;
}

TEST(CmTBTreeTest, EqualValuesAndRemovalByValue) {
    CmTBTree<Item> tree;
    // The third add splits the leaf and lifts 5#1 into the root. The later key 1 goes into the
    // left leaf, before 5#0.
    for (int id = 0; id < 3; ++id)
        tree.add({5, id});
    tree.add({1, 3});
    // Equal values keep their insertion order; find answers the highest one on the search path.
    EXPECT_EQ(shape(tree.getRoot()), "[5#1]([1#3 5#0][5#2])");
    // The search stops at the first equal key on its way down, here 5#1 in the root, although 5#0
    // comes earlier in order.
    EXPECT_EQ(tree.find({5})->id, 1);
    EXPECT_EQ(tree.occurrencesOf({5}), 3);
    EXPECT_EQ(tree.at(2).id, 1);

    CmTIterator<Item>* it = tree.newIterator();
    // Steps past 1#3, so that the iterator stands on 5#0.
    it->next();
    EXPECT_EQ(it->current()->id, 0);
    // Removal by the current value takes the equal value found first, not the one it stands on.
    EXPECT_TRUE(tree.removeCurrent(*it));
    delete it;
    std::vector<int> ids;
    for (const Item& item : forward(tree))
        ids.push_back(item.id);
    // 5#1 was removed from the root and 5#0, where the iterator stood, is still there.
    EXPECT_EQ(ids, (std::vector<int>{3, 0, 2}));
}

// Equal keys move up on splits and can end up left of an equal key, away from the probe's descent
// path; the identity search still finds them.
TEST(CmTBTreeTest, IdentitySearchFindsEqualKeysOnBothSides) {
    CmTBTree<Item> tree;
    for (int id = 0; id < 3; ++id)
        tree.add({5, id});
    ASSERT_EQ(shape(tree.getRoot()), "[5#1]([5#0][5#2])");
    // The probe supplies only the key that guides the search; this predicate decides which of the
    // equal items is meant.
    auto hasId = [](int id) { return [id](const Item& item) { return item.id == id; }; };
    for (int id = 0; id < 3; ++id)
        EXPECT_EQ(tree.findIdentical({5}, hasId(id))->id, id);
    EXPECT_EQ(tree.findIdentical({5}, hasId(7)), &tree.at(-1));
    // Identity 0 exists, but under key 5. The predicate is no help when the key does not match.
    EXPECT_EQ(tree.findIdentical({9}, hasId(0)), &tree.at(-1));

    EXPECT_TRUE(tree.removeIdentical({5}, hasId(0)));
    EXPECT_FALSE(tree.removeIdentical({5}, hasId(0)));
    std::vector<int> ids;
    for (const Item& item : forward(tree))
        ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2}));

    for (int order = 3; order <= 7; ++order) {
        CmTBTree<Item> many(order);
        // Forty items share three keys, 13 or 14 to a key, so runs of equal keys stretch over
        // several nodes and levels.
        for (int id = 0; id < 40; ++id)
            many.add({id % 3, id});
        std::vector<int> order_of_removal(40);
        for (int id = 0; id < 40; ++id)
            order_of_removal[id] = id;
        // Seeding with the order gives each order its own removal sequence, and the same one on
        // repeated runs.
        std::shuffle(order_of_removal.begin(), order_of_removal.end(), std::mt19937(order));
        for (int id : order_of_removal) {
            ASSERT_EQ(many.findIdentical({id % 3}, hasId(id))->id, id) << "order " << order;
            ASSERT_TRUE(many.removeIdentical({id % 3}, hasId(id))) << "order " << order;
        }
        EXPECT_TRUE(many.isEmpty());
    }
}

// Checks every structural invariant of a subtree whose keys lie within [low, high] (null: open).
template <class T>
void checkNode(const CmBTreeNodeT<T>* node, const CmBTreeNodeT<T>* parent, const T* low, const T* high, int order,
               int depth, int& leafDepth, std::string& problems) {
    // This equals (order - 1) / 2 rounded down: 1 key for orders 3 and 4, 2 for 5 and 6, and 3 for
    // 7.
    const int minKeys = order / 2 - (order % 2 == 0 ? 1 : 0);
    auto fail = [&](const char* what) {
        problems += std::string(what) + " at depth " + std::to_string(depth) + " " + shape(node) + "\n";
    };
    if (node->parent != parent) fail("parent pointer");
    // The root may fall below the minimum but needs one key, because an empty tree has no root.
    if (node->count > order - 1 || node->count < (parent ? minKeys : 1)) fail("key count");
    for (int i = 0; i < node->count; ++i) {
        // A key equal to a bound is accepted, since equal keys may lie on both sides of a
        // separator. The tests use only the less-than operator.
        if ((low && node->keys[i] < *low) || (high && *high < node->keys[i])) fail("key range");
        if (i && node->keys[i] < node->keys[i - 1]) fail("key order");
    }
    // Slots up to the index equal to the order are read, so the node needs order + 1 of them. A
    // stale pointer above the count is reported.
    for (int i = node->count + 1; i <= order; ++i)
        if (node->children[i]) fail("child above count");
    if (node->isLeaf()) {
        for (int i = 0; i <= node->count; ++i)
            if (node->children[i]) fail("child in a leaf");
        // Starts at -1 and is shared by the whole recursion: the first leaf reached sets the
        // depth, and later leaves must have the same.
        if (leafDepth < 0) leafDepth = depth;
        if (leafDepth != depth) fail("leaf depth");
        return;
    }
    for (int i = 0; i <= node->count; ++i) {
        if (!node->children[i]) {
            fail("missing child");
            // Going on to the next child keeps the recursion from following a null pointer.
            continue;
        }
        // Child i lies between keys i - 1 and i. The first and last child have no key on their
        // outer side and inherit the bound from above.
        checkNode(node->children[i], node, i ? &node->keys[i - 1] : low, i < node->count ? &node->keys[i] : high, order,
                  depth + 1, leafDepth, problems);
    }
}

// An empty string means no problem was found. Returning text lets a failed comparison print what
// is broken and where.
template <class T> std::string problemsOf(const CmTBTree<T>& tree) {
    std::string problems;
    int leafDepth = -1;
    if (tree.getRoot())
        checkNode<T>(tree.getRoot(), nullptr, nullptr, nullptr, tree.getOrder(), 0, leafDepth, problems);
    return problems;
}

// Random adds and removals by value, by index and by identity, with many equal keys, against a
// multiset of the keys and a map of the identities present.
TEST(CmTBTreeTest, MatchesMultisetUnderRandomChanges) {
    for (int order = 3; order <= 7; ++order) {
        SCOPED_TRACE("order " + std::to_string(order));
        // A fixed seed for each order makes a failing step repeatable.
        std::mt19937 rng(1000 + order);
        CmTBTree<Item> tree(order);
        std::multiset<int> keys;
        std::map<int, int> keyOfId;
        int nextId = 0;
        const int steps = 400;
        for (int step = 0; step < steps; ++step) {
            // The first 266 steps mostly add and the rest mostly remove, so the tree is driven
            // through splits and then through merges.
            const int growing = step < steps * 2 / 3 ? 60 : 25; // percent of adds
            const int roll = static_cast<int>(rng() % 100);
            // Just eight different keys make equal ones frequent.
            const int key = static_cast<int>(rng() % 8);
            // The rest of the percentage is split into thirds. With 60 for adds, rolls 60 to 72
            // remove by value, 73 to 85 by index and 86 to 99 by identity.
            if (roll < growing) {
                ASSERT_TRUE(tree.add({key, nextId}));
                keys.insert(key);
                keyOfId[nextId++] = key;
            } else if (roll < growing + (100 - growing) / 3) {
                if (!keys.count(key)) {
                    ASSERT_FALSE(tree.remove({key}));
                    continue;
                }
                // Asked before the removal, because remove takes the item that find answers and
                // its identity cannot be looked up afterwards.
                const int id = tree.find({key})->id;
                ASSERT_EQ(keyOfId.at(id), key);
                ASSERT_TRUE(tree.remove({key}));
                // Erasing through the iterator drops one entry; erasing by key would drop all
                // equal ones.
                keys.erase(keys.find(key));
                keyOfId.erase(id);
            } else if (roll < growing + (100 - growing) * 2 / 3) {
                // Ranges from -1 to the count, so both invalid neighbours get tried: with 3 items
                // the index is -1 to 3.
                const int index = static_cast<int>(rng() % (keys.size() + 2)) - 1;
                if (index < 0 || index >= static_cast<int>(keys.size())) {
                    ASSERT_FALSE(tree.removeAt(index));
                    continue;
                }
                // A copy, because the item is still needed after its place in the tree is gone.
                const Item item = tree.at(index);
                // Only the key can be compared here, as the multiset knows nothing of identities.
                ASSERT_EQ(item.key, *std::next(keys.begin(), index));
                ASSERT_TRUE(tree.removeAt(index));
                keys.erase(keys.find(item.key));
                keyOfId.erase(item.id);
            } else {
                if (keyOfId.empty()) continue;
                const auto victim = std::next(keyOfId.begin(), static_cast<long>(rng() % keyOfId.size()));
                const int id = victim->first;
                ASSERT_TRUE(tree.removeIdentical({victim->second}, [id](const Item& i) { return i.id == id; }));
                keys.erase(keys.find(victim->second));
                // Last, since the lines above still read the key through this iterator.
                keyOfId.erase(victim);
            }

            const std::vector<Item> items = forward(tree);
            std::vector<int> seenKeys;
            std::vector<std::pair<int, int>> seenIds;
            for (const Item& item : items) {
                seenKeys.push_back(item.key);
                seenIds.emplace_back(item.id, item.key);
            }
            // The tree runs in key order and the map in identity order, so the pairs are sorted
            // before they are compared.
            std::sort(seenIds.begin(), seenIds.end());
            ASSERT_EQ(seenKeys, std::vector<int>(keys.begin(), keys.end())) << "step " << step;
            const std::vector<std::pair<int, int>> expectedIds(keyOfId.begin(), keyOfId.end());
            ASSERT_EQ(seenIds, expectedIds) << "step " << step;
            std::vector<Item> reversed = backward(tree);
            std::reverse(reversed.begin(), reversed.end());
            ASSERT_EQ(reversed.size(), items.size());
            // Comparing identities rather than keys shows that both directions also agree on the
            // order among equal keys.
            for (size_t i = 0; i < items.size(); ++i)
                ASSERT_EQ(reversed[i].id, items[i].id) << "step " << step;
            ASSERT_EQ(tree.getCount(), static_cast<int>(keys.size())) << "step " << step;
            ASSERT_EQ(problemsOf(tree), "") << "step " << step;
        }
    }
}

TEST(CmTBTreeTest, RemoveAllFreesEveryNode) {
    CmTBTree<std::string> tree(4);
    for (int i = 0; i < 50; ++i)
        tree.add(std::to_string(i % 7));
    // The numbers 0 to 49 taken modulo 7 give 0 eight times and the other digits seven times each.
    EXPECT_EQ(tree.occurrencesOf("3"), 7);
    tree.removeAll();
    EXPECT_EQ(tree.getRoot(), nullptr);
    EXPECT_EQ(tree.getCount(), 0);
    // The emptied tree must accept new values and build a fresh root.
    tree.add("again");
    EXPECT_EQ(forward(tree), std::vector<std::string>{"again"});
}

} // namespace
