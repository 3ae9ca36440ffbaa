/*
 * Checks an array that keeps its elements sorted while they are added. Position therefore depends
 * on the comparison, and equal elements stay in the order of adding. Items that pair a key with an
 * id make that order visible, because the key decides the place and the id tells equal items
 * apart. The remaining tests cover capacity, which grows by a fixed step, along with misses,
 * copies and adding an element the array already holds.
 */
#include "framework/object/CmTOrderedArray.h"
#include "framework/object/tests/TemplateValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Item = KeyedValue;

std::vector<int> idsOf(CmTOrderedArray<Item>& array) {
    std::vector<int> ids;
    for (int i = 0; i < array.getCount(); ++i)
        ids.push_back(array.at(i).id);
    return ids;
}

TEST(CmTOrderedArrayTest, GrowsOnlyByItsStep) {
    // A step of 0 forbids growth: the third add fails and leaves count and size alone.
    CmTOrderedArray<int> fixed(2, 0);
    EXPECT_TRUE(fixed.add(2));
    EXPECT_TRUE(fixed.add(1));
    EXPECT_FALSE(fixed.add(3));
    EXPECT_EQ(fixed.getCount(), 2);
    EXPECT_EQ(fixed.getSize(), 2);

    // The third add finds both slots taken and grows the array by one step, 2 + 10 = 12.
    CmTOrderedArray<int> growing(2, 10);
    for (int value : {3, 1, 2})
        EXPECT_TRUE(growing.add(value));
    EXPECT_EQ(growing.getSize(), 12);
    EXPECT_EQ(growing.at(0), 1);
    EXPECT_EQ(growing.at(2), 3);
}

TEST(CmTOrderedArrayTest, EqualValuesGoAfterStoredOnes) {
    CmTOrderedArray<Item> array;
    int id = 0;
    // The keys 5, 3, 5, 1 get the ids 0, 1, 2, 3. Sorted by key, with the older 5 first, the ids
    // read 3, 1, 0, 2.
    for (int key : {5, 3, 5, 1})
        array.add({key, id++});
    EXPECT_EQ(idsOf(array), (std::vector<int>{3, 1, 0, 2}));
    EXPECT_EQ(array.find({5}), &array.at(2));
    EXPECT_EQ(array.occurrencesOf({5}), 2);
    EXPECT_TRUE(array.contains({3}));
    EXPECT_FALSE(array.contains({4}));
    // Removal takes the first of the equal run, id 0, and keeps id 2.
    EXPECT_TRUE(array.remove({5}));
    EXPECT_EQ(idsOf(array), (std::vector<int>{3, 1, 2}));

    // Many equal keys: insertion is stable and find answers the first of a run.
    CmTOrderedArray<Item> many;
    std::vector<Item> inserted;
    // The fixed seed repeats the same sequence in each run. Drawing 200 items from 10 keys makes
    // long runs of equal ones.
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        inserted.push_back({static_cast<int>(rng() % 10), i});
        ASSERT_TRUE(many.add(inserted.back()));
    }
    std::stable_sort(inserted.begin(), inserted.end());
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(many.at(i).id, inserted[i].id);
    for (int key = 0; key < 10; ++key) {
        // lower_bound gives the first item of a run as long as the key was drawn at least once.
        const auto first = std::lower_bound(inserted.begin(), inserted.end(), Item{key});
        ASSERT_EQ(many.find({key})->id, first->id) << key;
    }
}

TEST(CmTOrderedArrayTest, MissesAndRemovals) {
    CmTOrderedArray<int> array(4, 10);
    EXPECT_EQ(array.find(1), &array.at(0));
    CmTIterator<int>* it = array.newIterator();
    it->toLast();
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(it->next(), &array.at(0));
    delete it;

    for (int value : {4, 2, 3})
        array.add(value);
    EXPECT_FALSE(array.removeAt(3));
    EXPECT_FALSE(array.removeAt(-1));
    EXPECT_TRUE(array.removeAt(0));
    EXPECT_EQ(array.at(0), 3);
    it = array.newIterator();
    // The array holds 3, 4 here. One step moves the iterator to the 4, so that is what
    // removeCurrent() drops.
    it->next();
    EXPECT_TRUE(array.removeCurrent(*it));
    EXPECT_EQ(array.getCount(), 1);
    EXPECT_EQ(array.at(0), 3);
    delete it;
    array.removeAll();
    EXPECT_EQ(array.getCount(), 0);
    EXPECT_EQ(array.getSize(), 4);
}

TEST(CmTOrderedArrayTest, ResizeAndCopy) {
    CmTOrderedArray<int> array(3, 5);
    for (int value : {1, 2, 3})
        array.add(value);
    // Shrinking cuts from the end, which in sorted order loses the largest value, 3.
    EXPECT_TRUE(array.resize(2));
    EXPECT_EQ(array.getCount(), 2);
    EXPECT_EQ(array.getSize(), 2);
    EXPECT_EQ(array.at(1), 2);
    EXPECT_FALSE(array.resize(-1));
    EXPECT_EQ(array.getSize(), 2);

    CmTOrderedArray<int> copy(array);
    EXPECT_EQ(copy.getSize(), 2);
    EXPECT_EQ(copy.getCount(), 2);
    EXPECT_EQ(copy.at(0), 1);
    // The copy is full at 2 slots, so this add gives 2 + 5 = 7.
    copy.add(0); // grows by the copied step
    EXPECT_EQ(copy.getSize(), 7);

    EXPECT_TRUE(array.resize(0));
    EXPECT_TRUE(array.isEmpty());
    EXPECT_EQ(array.getSize(), 0);
    // Size 0 keeps the growth step, so the array can still grow from nothing to 5.
    EXPECT_TRUE(array.add(9));
    EXPECT_EQ(array.getSize(), 5);

    CmTContainer<int>* fresh = copy.newInstance();
    EXPECT_EQ(fresh->getSize(), 0);
    delete fresh;
}

TEST(CmTOrderedArrayTest, AddingAnOwnElement) {
    // While growing: the value lives in the slots that growth replaces.
    CmTOrderedArray<std::string> array(2, 1);
    array.add("a");
    array.add("b");
    // Both slots are taken and the argument refers to one of them, so its value must outlive the
    // old storage.
    EXPECT_TRUE(array.add(array.at(0)));
    // Without growing: the value lives in a slot that moves up.
    EXPECT_TRUE(array.add(array.at(1)));
    ASSERT_EQ(array.getCount(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(array.at(i), "a");
    EXPECT_EQ(array.at(3), "b");
}

} // namespace
