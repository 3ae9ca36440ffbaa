/*
 * Runs one set of checks over the singly and the doubly linked list, so both must show the same
 * order, the same results on a miss and the same iterator behaviour. Each test gets a fresh
 * fixture list, fills it, changes it and compares it with the expected elements in both
 * directions. Walking both ways matters because a wrong tail or back link can stay hidden from a
 * forward walk.
 */
#include "framework/object/CmTLinkedList.h"

#include "framework/object/CmTArray.h"
#include "framework/object/tests/TemplateValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Both lists behave alike; the doubly linked one only steps back faster.
template <class List> class CmTLinkedListTest : public ::testing::Test {
protected:
    void fill(std::initializer_list<int> values) {
        for (int value : values)
            list.add(value);
    }
    // Forward and backward walks agree and count the size: the links are consistent both ways.
    void expectElements(std::vector<int> expected) {
        // The count is compared apart from the walks, since it could drift from the real number of
        // nodes.
        EXPECT_EQ(list.getCount(), static_cast<int>(expected.size()));
        EXPECT_EQ(forward(list), expected);
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(backward(list), expected);
    }
    List list;
};

using Lists = ::testing::Types<CmTLinkedList<int>, CmTDLinkedList<int>>;
TYPED_TEST_SUITE(CmTLinkedListTest, Lists);

TYPED_TEST(CmTLinkedListTest, EmptyListMisses) {
    auto& list = this->list;
    // at() on an empty list hands out a writable default element. The 7 stored here comes back
    // from the later misses, yet it is no member: contains(7) stays false and the count stays 0.
    list.at(0) = 7; // the default element
    EXPECT_EQ(list.find(3), &list.at(0));
    EXPECT_FALSE(list.removeAt(0));
    EXPECT_FALSE(list.remove(7));
    EXPECT_FALSE(list.contains(7));
    EXPECT_EQ(list.occurrencesOf(7), 0);
    EXPECT_EQ(list.removeFirst(), 7);
    EXPECT_EQ(list.removeLast(), 7);
    EXPECT_EQ(list.getCount(), 0);
    CmTIterator<int>* it = list.newIterator();
    EXPECT_TRUE(it->isDone());
    // A finished iterator still returns a readable element, the same default one.
    EXPECT_EQ(*it->next(), 7);
    delete it;
}

TYPED_TEST(CmTLinkedListTest, RemoveAtBothEndsAndBetween) {
    struct Case {
        std::initializer_list<int> values;
        int index;
        bool removed;
        std::vector<int> left;
    };
    const Case cases[] = {
        {{1}, 0, true, {}},
        {{1, 2, 3}, 0, true, {2, 3}},
        {{1, 2, 3}, 2, true, {1, 2}},
        {{1, 2, 3}, 1, true, {1, 3}},
        {{1, 2, 3, 4}, 2, true, {1, 2, 4}},
        {{1, 2, 3}, -1, false, {1, 2, 3}},
        {{1, 2, 3}, 3, false, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        // The cases share one list, so it is emptied before the next case is filled in.
        this->list.removeAll();
        this->fill(c.values);
        EXPECT_EQ(this->list.removeAt(c.index), c.removed) << c.index;
        this->expectElements(c.left);
        // Head and tail stay right: appending still links up both ways.
        std::vector<int> appended = c.left;
        appended.push_back(9);
        // After index 2 is taken from {1, 2, 3}, the tail must be 2. A stale tail would lose the 9
        // or link it to a removed node.
        this->list.add(9);
        this->expectElements(appended);
    }
}

TYPED_TEST(CmTLinkedListTest, DuplicatesAndRemoveCurrent) {
    this->fill({4, 5, 4, 5});
    EXPECT_EQ(this->list.occurrencesOf(5), 2);
    EXPECT_EQ(this->list.find(5), &this->list.at(1));
    EXPECT_TRUE(this->list.remove(4));
    this->expectElements({5, 4, 5});

    CmTIterator<int>* it = this->list.newIterator();
    // The list is now {5, 4, 5}, and two steps bring the iterator to the second 5.
    it->next();
    it->next();
    ASSERT_EQ(*it->current(), 5);
    // The first equal value goes, which here is not the iterator's own node; the iterator stays.
    EXPECT_TRUE(this->list.removeCurrent(*it));
    EXPECT_EQ(*it->current(), 5);
    this->expectElements({4, 5});
    it->next();
    ASSERT_TRUE(it->isDone());
    // Past the end there is no current element, so nothing is removed.
    EXPECT_FALSE(this->list.removeCurrent(*it));
    delete it;
}

TYPED_TEST(CmTLinkedListTest, PreviousOnTheHeadEndsTheWalk) {
    this->fill({1, 2});
    CmTIterator<int>* it = this->list.newIterator();
    // The element is returned before the step, so 1 arrives although the walk ends. toLast() makes
    // the finished iterator usable again.
    EXPECT_EQ(*it->previous(), 1);
    EXPECT_TRUE(it->isDone());
    it->toLast();
    EXPECT_EQ(*it->current(), 2);
    delete it;
}

TYPED_TEST(CmTLinkedListTest, CopiesHaveTheirOwnNodes) {
    this->fill({1, 2, 3});
    TypeParam copy(this->list);
    this->list.removeAt(1);
    EXPECT_EQ(forward(copy), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(copy.getCount(), 3);

    // Assignment also accepts another kind of container and replaces the old elements instead of
    // appending to them.
    CmTArray<int> array;
    array.add(8);
    copy = array;
    EXPECT_EQ(forward(copy), (std::vector<int>{8}));
    copy = this->list;
    EXPECT_EQ(forward(copy), (std::vector<int>{1, 3}));
    TypeParam& same = copy;
    // Self-assignment must not clear the nodes it is about to read.
    copy = same;
    EXPECT_EQ(forward(copy), (std::vector<int>{1, 3}));
    // Adding a list to itself has to stop at the original end, or it would chase the nodes it
    // appends.
    copy.addAll(copy);
    EXPECT_EQ(forward(copy), (std::vector<int>{1, 3, 1, 3}));

    CmTContainer<int>* fresh = copy.newInstance();
    EXPECT_TRUE(fresh->isEmpty());
    delete fresh;
}

} // namespace
