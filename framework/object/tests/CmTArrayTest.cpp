/*
 * Pins down a growable array template: growth by a fixed step, removal by value, index and
 * iterator, and iteration in both directions. Failed lookups do not return null but a reference or
 * pointer to one default element kept by the array, and several tests compare addresses to prove
 * it. Iterators and new instances come from the heap and are deleted by the tests.
 */
#include "framework/object/CmTArray.h"
#include "framework/object/tests/TemplateValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CmTArrayTest, GrowsByExactlyTheStep) {
    // Growth adds the step to the capacity only when the array is full. With capacity 1 and step
    // 3, five adds go from 1 to 4 to 7 slots. With step 0 an add to a full array is refused.
    struct Case {
        int capacity, step, adds;
        int accepted, finalCapacity;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 0},                          // never grows
        {2, 0, 3, 2, 2},                          // full with step 0
        {0, 10, 10, 10, 10}, {0, 10, 11, 11, 20}, // the eleventh add grows by the step, not by doubling
        {1, 3, 5, 5, 7},     {-4, 2, 1, 1, 2},    // a negative capacity gives none
    };
    for (const Case& c : cases) {
        CmTArray<int> array(c.capacity, c.step);
        int accepted = 0;
        for (int i = 0; i < c.adds; ++i)
            accepted += array.add(i) ? 1 : 0;
        EXPECT_EQ(accepted, c.accepted) << c.capacity << "/" << c.step;
        EXPECT_EQ(array.getCount(), c.accepted);
        EXPECT_EQ(array.getSize(), c.finalCapacity) << c.capacity << "/" << c.step;
        for (int i = 0; i < c.accepted; ++i)
            EXPECT_EQ(array.at(i), i);
    }
}

TEST(CmTArrayTest, MissesAnswerTheDefaultElement) {
    CmTArray<int> array;
    CmTIterator<int>* it = array.newIterator();
    EXPECT_TRUE(it->isDone());
    // Calling next on a finished iterator is allowed and gives the same default element as an
    // index out of range.
    EXPECT_EQ(it->next(), &array.at(0));
    delete it;

    array.add(4);
    array.add(6);
    int& missed = array.at(-1);
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(&array.at(2), &missed);
    EXPECT_EQ(array.find(5), &missed);
    // The default element is writable and shared by all these misses, so the 42 shows up in later
    // failed lookups, though the array does not contain it.
    missed = 42;
    EXPECT_EQ(array.at(7), 42);
    EXPECT_EQ(*array.find(5), 42);
    EXPECT_FALSE(array.contains(42));
    EXPECT_EQ(array.find(6), &array.at(1));
}

TEST(CmTArrayTest, RemovalsKeepOrderAndCapacity) {
    CmTArray<int> array(5, 0);
    for (int value : {5, 7, 5})
        array.add(value);
    CmTIterator<int>* it = array.newIterator();
    it->next();
    it->next();
    ASSERT_EQ(*it->current(), 5);
    // The first equal value goes, not the one the iterator stands on.
    EXPECT_TRUE(array.removeCurrent(*it));
    EXPECT_EQ(forward(array), (std::vector<int>{7, 5}));
    // A done iterator stands on no element, so nothing is removed.
    array.add(0);
    // The 0 just added equals the default element. Removing by the iterator's current value
    // without first asking whether it is done would take that 0 away.
    it->toFirst();
    // Stepping back from the first element leaves the array and makes the iterator done.
    it->previous();
    ASSERT_TRUE(it->isDone());
    EXPECT_FALSE(array.removeCurrent(*it));
    EXPECT_EQ(array.getCount(), 3);
    delete it;

    EXPECT_TRUE(array.removeAt(0));
    EXPECT_EQ(forward(array), (std::vector<int>{5, 0}));
    // An index at the count is a miss even though the capacity is 5; the slot's old content is not
    // shown.
    EXPECT_EQ(array.at(2), 0);
    EXPECT_FALSE(array.removeAt(2));
    EXPECT_FALSE(array.removeAt(-1));
    // The argument is a value, not an index: this removes the trailing 0, and the 5 at the front
    // stays.
    EXPECT_TRUE(array.remove(0));
    EXPECT_FALSE(array.remove(9));
    EXPECT_EQ(array.occurrencesOf(5), 1);
    array.removeAll();
    EXPECT_TRUE(array.isEmpty());
    EXPECT_EQ(array.getSize(), 5);
}

TEST(CmTArrayTest, IteratesBothWays) {
    CmTArray<int> array;
    for (int value : {1, 2, 3})
        array.add(value);
    CmTIterator<int>* it = array.newIterator();
    std::vector<int> backwards;
    // There is no step in the loop header because previous returns the element it stands on and
    // then moves back.
    for (it->toLast(); !it->isDone();)
        backwards.push_back(*it->previous());
    EXPECT_EQ(backwards, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(it->previous(), &array.at(-1));
    delete it;
}

TEST(CmTArrayTest, AddingAnOwnElementWhileGrowing) {
    // One slot is full after the first add, so the second has to grow.
    CmTArray<std::string> array(1, 1);
    array.add("first");
    // The value lives in the slots that growth replaces.
    EXPECT_TRUE(array.add(array.at(0)));
    EXPECT_EQ(forward(array), (std::vector<std::string>{"first", "first"}));
}

TEST(CmTArrayTest, NewInstanceHasDefaultSettings) {
    CmTArray<int> array(50, 3);
    array.add(1);
    CmTContainer<int>* fresh = array.newInstance();
    EXPECT_TRUE(fresh->isEmpty());
    // The new array takes over neither the capacity 50 nor the step 3; it starts with no slots and
    // its first add makes 10.
    EXPECT_EQ(fresh->getSize(), 0);
    fresh->add(1);
    EXPECT_EQ(fresh->getSize(), 10);
    delete fresh;
}

} // namespace
