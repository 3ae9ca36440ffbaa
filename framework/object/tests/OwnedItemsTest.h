#pragma once

#include "framework/object/tests/KeyedCounter.h"

#include <gtest/gtest.h>

#include <vector>

// Counted elements made by a test, which keeps one reference on each of its own; at the end every
// instance must be gone.
template <class Item> class OwnedItemsTest : public ::testing::Test {
protected:
    void SetUp() override { KeyedCounter::live = 0; }
    void TearDown() override {
        for (Item* p : mine)
            p->release();
        EXPECT_EQ(KeyedCounter::live, 0);
    }
    Item* make(int32 key, int32 tag = 0) {
        mine.push_back(new Item(key, tag));
        return mine.back();
    }
    // References held by others than the test.
    static int held(const CmObject* p) { return p->getRefCount() - 1; }

    std::vector<Item*> mine;
};

// The three ownership modes as the test parameter. Under mode 1 the test hands over an extra
// reference with each store.
template <class Item>
class OwnershipModesTest : public OwnedItemsTest<Item>, public ::testing::WithParamInterface<int16> {
protected:
    int16 mode() const { return GetParam(); }
    // References the container keeps on a stored element.
    int stored() const { return mode() == CmContainer::kNone ? 0 : 1; }
    Item* offer(Item* p) {
        if (mode() == CmContainer::kOwning) p->addRef();
        return p;
    }
};
