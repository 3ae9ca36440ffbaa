#include "framework/object/CmContainer.h"

#include "framework/object/CmArray.h"
#include "framework/object/CmBTree.h"
#include "framework/object/CmDLinkedList.h"
#include "framework/object/CmHashTable.h"
#include "framework/object/CmOrderedArray.h"
#include "framework/object/CmQueue.h"
#include "framework/object/CmStack.h"
#include "framework/object/tests/OwnedItemsTest.h"

#include <algorithm>
#include <memory>

namespace {

// What every container of object pointers must survive: removals made while walking it.
template <class Container> class CmContainerTest : public OwnedItemsTest<TaggedCounter> {
protected:
    static constexpr int32 kCount = 40;

    // A shared container of kCount elements with keys 0 .. kCount - 1, so that the test sees
    // exactly one release for every element that leaves it.
    void fill(Container& container) {
        container.setOwnership(CmContainer::kShared);
        for (int32 k = 0; k < kCount; k++)
            ASSERT_TRUE(container.add(make(k)));
    }
};
using Containers =
    ::testing::Types<CmArray, CmOrderedArray, CmLinkedList, CmDLinkedList, CmQueue, CmStack, CmHashTable, CmBTree>;
TYPED_TEST_SUITE(CmContainerTest, Containers);

} // namespace

TYPED_TEST(CmContainerTest, RemoveCurrentInAWalkVisitsEveryElementOnce) {
    TypeParam container;
    this->fill(container);
    std::unique_ptr<CmIterator> it(container.newIterator());
    std::vector<int32> seen;
    while (!it->isDone()) {
        CmObject* e = it->current();
        seen.push_back(keyOf(e));
        if (keyOf(e) % 3 != 0)
            ASSERT_TRUE(container.removeCurrent(*it));
        else
            it->next();
    }
    std::sort(seen.begin(), seen.end());
    std::vector<int32> all, kept;
    for (int32 k = 0; k < this->kCount; k++) {
        all.push_back(k);
        if (k % 3 == 0) kept.push_back(k);
    }
    EXPECT_EQ(seen, all);
    std::vector<int32> left = keysOf(container);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, kept);
    for (TaggedCounter* e : this->mine)
        EXPECT_EQ(this->held(e), e->key % 3 == 0 ? 1 : 0) << e->key;
}

TYPED_TEST(CmContainerTest, RemoveAllOfItselfEmptiesIt) {
    TypeParam container;
    this->fill(container);
    EXPECT_TRUE(container.removeAllOf(container));
    EXPECT_TRUE(container.isEmpty());
    for (TaggedCounter* e : this->mine)
        EXPECT_EQ(this->held(e), 0) << e->key;
}

// What a container reads from a stream has no holder but the container: it owns the objects
// whatever mode the stream names, and they go with it.
TYPED_TEST(CmContainerTest, AContainerReadFromAStreamOwnsWhatItReadWhateverModeItNames) {
    for (int16 mode : {int16(CmContainer::kNone), int16(CmContainer::kOwning), int16(CmContainer::kShared), int16(7)}) {
        SCOPED_TRACE(mode);
        Bytes bytes;
        {
            TypeParam container;
            container.setOwnership(mode);
            for (int32 k = 0; k < 3; k++) {
                TaggedCounter* item = this->make(k);
                if (mode == CmContainer::kOwning) item->addRef();
                ASSERT_TRUE(container.add(item));
            }
            bytes = archiveBytes({&container});
        }
        const int before = KeyedCounter::live;
        CmObject* read = readArchived(bytes);
        ASSERT_NE(read, nullptr);
        auto* copy = static_cast<CmContainer*>(read);
        EXPECT_EQ(copy->getCount(), 3);
        EXPECT_EQ(copy->getOwnership(), mode == CmContainer::kShared ? CmContainer::kShared : CmContainer::kOwning);
        EXPECT_EQ(KeyedCounter::live, before + 3);
        read->release();
        EXPECT_EQ(KeyedCounter::live, before);
    }
}
