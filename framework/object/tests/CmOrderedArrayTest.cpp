/*
 * Exercises the sorted array: insertion, search, removal, growth, iteration, copying and
 * archiving. Elements are ordered by key but equal by tag, so a test can tell whether an operation
 * went by compare, by equality or by pointer. The parameterised tests run under each of the three
 * ownership modes and compare the references held on an element with what the mode calls for. The
 * archive tests write arrays to memory, read them back whole, cut short or altered, and use the
 * live count to detect leaked elements.
 */
#include "framework/object/CmOrderedArray.h"

#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/tests/OwnedItemsTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Ordered by key, equal by tag.
using Item = TagEqualCounter;

// The cast is unchecked, so the array must hold nothing but Item objects.
Item* item(const CmOrderedArray& array, int32 index) {
    return static_cast<Item*>(array.at(index));
}

using CmOrderedArrayTestBase = OwnedItemsTest<Item>;

// Reference counts under the three ownership modes.
class CmOrderedArrayOwnership : public OwnershipModesTest<Item> {};

} // namespace

TEST_P(CmOrderedArrayOwnership, StoringAndDroppingTakeAndGiveBackOneReference) {
    auto *a = make(1, 1), *b = make(2, 2), *c = make(3, 3), *d = make(4, 4), *e = make(5, 5);
    {
        // Two slots and a step of 2 force the array to grow to 4 and then 6 during the five adds,
        // so references are also checked across reallocation.
        CmOrderedArray array(2, 2);
        array.setOwnership(mode());
        // This order makes later elements go in at the front and in the middle, not just at the
        // end.
        for (Item* p : {e, c, a, d, b})
            ASSERT_TRUE(array.add(offer(p)));
        EXPECT_EQ(keysOf(array), (std::vector<int32>{1, 2, 3, 4, 5}));
        for (Item* p : {a, b, c, d, e})
            EXPECT_EQ(held(p), stored());

        // Each way of removing must give back the array's reference: by index, by equality, by
        // pointer, through an iterator and all at once.
        ASSERT_TRUE(array.removeAt(0));
        EXPECT_EQ(held(a), 0);
        ASSERT_TRUE(array.remove(b));
        EXPECT_EQ(held(b), 0);
        ASSERT_TRUE(array.removePointer(c));
        EXPECT_EQ(held(c), 0);
        // Created only now, after a, b and c are gone, so it starts on d.
        CmOrderedArrayIterator it(array);
        ASSERT_EQ(it.current(), d);
        ASSERT_TRUE(array.removeCurrent(it));
        EXPECT_EQ(held(d), 0);
        array.removeAll();
        EXPECT_EQ(held(e), 0);

        for (Item* p : {a, b, c})
            ASSERT_TRUE(array.add(offer(p)));
        // Shrinking below the count keeps the first element in sort order and drops the rest,
        // giving back their references.
        ASSERT_TRUE(array.setCapacity(1));
        EXPECT_EQ(held(a), stored());
        EXPECT_EQ(held(b), 0);
        EXPECT_EQ(held(c), 0);
    }
    // The array's destructor has run by here and must have let go of a.
    EXPECT_EQ(held(a), 0);
}

TEST_P(CmOrderedArrayOwnership, RefusedAddsLeaveTheObjectToTheCaller) {
    // One slot and a growth step of 0 make the second add fail, although key 0 would sort to the
    // front.
    CmOrderedArray full(1, 0);
    full.setOwnership(mode());
    ASSERT_TRUE(full.add(offer(make(1, 1))));
    Item* x = offer(make(0, 2));
    EXPECT_FALSE(full.add(x));
    // In owning mode a successful add takes over the caller's reference. After a refusal that
    // reference is still the caller's, who must release it.
    EXPECT_EQ(held(x), mode() == CmContainer::kOwning ? 1 : 0);
    if (mode() == CmContainer::kOwning) x->release();
    EXPECT_FALSE(full.add(nullptr));
    EXPECT_EQ(full.getCount(), 1);
}

TEST_P(CmOrderedArrayOwnership, CopiesCloneUnderModeOneAndShareOtherwise) {
    auto *x = make(1, 1), *y = make(2, 2);
    // The count is 2, so a size of 4 and a step of 3 show whether a copy took over the settings or
    // was sized to its contents.
    CmOrderedArray array(4, 3);
    array.setOwnership(mode());
    array.add(offer(y));
    array.add(offer(x));
    const int liveBefore = Item::live;
    {
        CmOrderedArray copied(array);
        auto* cloned = static_cast<CmOrderedArray*>(array.clone());
        CmOrderedArray assigned(1, 1);
        assigned = array;
        // The cast selects the constructor that accepts any container. It sizes the array to the
        // element count and sets the step to 0, as checked below.
        CmOrderedArray fromContainer(static_cast<const CmContainer&>(array));
        CmOrderedArray target;
        target.copyFrom(array);

        const std::vector<const CmOrderedArray*> copies{&copied, cloned, &assigned, &fromContainer, &target};
        for (const CmOrderedArray* c : copies) {
            ASSERT_EQ(c->getCount(), 2);
            EXPECT_EQ(c->getOwnership(), mode());
            EXPECT_EQ(keysOf(*c), (std::vector<int32>{1, 2}));
            EXPECT_EQ(c->at(0) == x, mode() != CmContainer::kOwning);
        }
        const int n = int(copies.size());
        // With five copies of two elements, owning mode adds ten live objects. In shared mode
        // nothing is cloned and x gains five references instead; in mode 0 neither number changes.
        EXPECT_EQ(Item::live, liveBefore + (mode() == CmContainer::kOwning ? 2 * n : 0));
        EXPECT_EQ(held(x), stored() + (mode() == CmContainer::kShared ? n : 0));
        EXPECT_EQ(copied.getSize(), 4);
        EXPECT_EQ(copied.getGrowthStep(), 3);
        EXPECT_EQ(fromContainer.getSize(), 2);
        EXPECT_EQ(fromContainer.getGrowthStep(), 0);
        // The clone is on the heap and must go before the block ends, or the live count below
        // would still include its elements.
        cloned->release();
    }
    EXPECT_EQ(Item::live, liveBefore);
    EXPECT_EQ(held(x), stored());
}

INSTANTIATE_TEST_SUITE_P(Modes, CmOrderedArrayOwnership, ::testing::Values<int16>(0, 1, 2));

using CmOrderedArrayTest = CmOrderedArrayTestBase;

TEST_F(CmOrderedArrayTest, IdentityAndFactory) {
    CmObject* made = CmOrderedArray::getStaticClassInfo()->createInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("CmContainer"));
    // The ordered array is a sibling of CmArray, not a subclass, so code must not cast one to the
    // other.
    EXPECT_FALSE(made->isKindOf("CmArray"));
    EXPECT_EQ(static_cast<CmOrderedArray*>(made)->getGrowthStep(), 10);
    EXPECT_EQ(static_cast<CmOrderedArray*>(made)->getSize(), 0);
    made->release();
}

TEST_F(CmOrderedArrayTest, EqualElementsKeepTheirInsertionOrder) {
    CmOrderedArray array;
    // The tag is the insertion index. Key 1 arrives as tags 1, 3 and 6 and must stay in that
    // order, which is why the expected tags run 7, then 1, 3, 6.
    const int32 keys[] = {5, 1, 3, 1, 5, 3, 1, 0, 6, 3};
    for (int32 i = 0; i < 10; i++)
        ASSERT_TRUE(array.add(make(keys[i], i)));
    EXPECT_EQ(keysOf(array), (std::vector<int32>{0, 1, 1, 1, 3, 3, 3, 5, 5, 6}));
    EXPECT_EQ(tagsOf(array), (std::vector<int32>{7, 1, 3, 6, 2, 5, 9, 0, 4, 8}));

    // A, then B and C that compare equal to it.
    CmOrderedArray abc;
    Item* a = make(1, 10);
    Item* b = make(1, 11);
    Item* c = make(1, 12);
    for (Item* p : {a, b, c})
        abc.add(p);
    EXPECT_EQ(abc.at(0), a);
    EXPECT_EQ(abc.at(2), c);
    // Search goes by compare and reports the start of the equal run, even when given b itself.
    // removePointer must still take out exactly b from the middle.
    EXPECT_EQ(abc.search(b), 0);
    ASSERT_TRUE(abc.removePointer(b));
    EXPECT_EQ(abc.getCount(), 2);
    EXPECT_EQ(abc.at(0), a);
    EXPECT_EQ(abc.at(1), c);
}

TEST_F(CmOrderedArrayTest, SearchFindsTheFirstOfTheEqualRun) {
    // Every array of up to 12 elements holding a run of 2s at every place and of every length.
    Item* probe = make(2, -1);
    // Starts at 3 because shorter arrays are searched by equality. For n = 5, start = 1 and length
    // = 2 the keys are 1, 2, 2, 3, 3 and the answer must be 1, wherever in the run a binary search
    // would land first.
    for (int32 n = 3; n <= 12; n++)
        for (int32 start = 0; start < n; start++)
            for (int32 length = 1; start + length <= n; length++) {
                CmOrderedArray array;
                for (int32 i = 0; i < n; i++)
                    array.add(make(i < start ? 1 : (i < start + length ? 2 : 3), i));
                ASSERT_EQ(array.search(probe), start) << n << " " << start << " " << length;
                ASSERT_EQ(array.find(probe), array.at(start));
            }
    CmOrderedArray without;
    for (int32 key : {1, 1, 3, 3})
        without.add(make(key, key));
    EXPECT_EQ(without.search(probe), -1);
    EXPECT_FALSE(without.contains(probe));
    EXPECT_EQ(without.find(probe), nullptr);
    EXPECT_EQ(without.search(nullptr), -1);
    CmOrderedArray empty;
    EXPECT_EQ(empty.search(probe), -1);
}

TEST_F(CmOrderedArrayTest, BelowThreeElementsSearchMatchesByEquality) {
    CmOrderedArray array;
    Item* a = make(1, 1);
    Item* b = make(1, 2);
    array.add(a);
    array.add(b);
    EXPECT_EQ(array.search(make(1, 3)), -1);
    // Key 9 matches no stored key, but tag 2 equals b, so equality alone decides here.
    EXPECT_EQ(array.search(make(9, 2)), 1);
    EXPECT_FALSE(array.remove(make(1, 3)));
    // An equal twin is not enough for removePointer, which needs the very same object.
    EXPECT_FALSE(array.removePointer(make(1, 1)));
    // From three on the search is by compare and remove looks for equality from there.
    array.add(make(1, 3));
    EXPECT_EQ(array.search(make(1, 99)), 0);
    Item* twinOfB = make(1, 2);
    // All three elements share key 1, but occurrences are counted by tag.
    EXPECT_EQ(array.occurrencesOf(twinOfB), 1);
    // The search lands on index 0, whose tag is 1. Removal then walks on through the equal run to
    // tag 2, leaving tags 1 and 3.
    ASSERT_TRUE(array.remove(twinOfB));
    EXPECT_EQ(tagsOf(array), (std::vector<int32>{1, 3}));
    EXPECT_FALSE(array.remove(nullptr));
    EXPECT_FALSE(array.removePointer(nullptr));
    EXPECT_EQ(array.occurrencesOf(nullptr), 0);
}

TEST_F(CmOrderedArrayTest, FindInsertPositionGoesAfterEqualElements) {
    CmOrderedArray array(8, 0);
    for (int32 key : {1, 2, 2, 2, 4})
        array.add(make(key, key));
    struct Case {
        int32 key;
        int32 position;
    };
    // Key 2 goes to 4, behind the last of the three 2s. Key 3 also goes to 4, in front of the
    // element with key 4.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 4}, Case{3, 4}, Case{4, 5}, Case{5, 5}})
        EXPECT_EQ(array.findInsertPosition(make(c.key, 0)), c.position) << c.key;
    EXPECT_EQ(array.findInsertPosition(nullptr), -1);
    CmOrderedArray full(1, 0);
    full.add(make(1, 1));
    // A full array that cannot grow has no insert position, even for a key that would sort last.
    EXPECT_EQ(full.findInsertPosition(make(2, 2)), -1);
}

TEST_F(CmOrderedArrayTest, GrowsByExactlyTheStepAndNeverWithStepZero) {
    CmOrderedArray grows(0, 10);
    for (int32 i = 0; i < 11; i++) {
        ASSERT_TRUE(grows.add(make(i, i)));
        // The first add takes the size from 0 to 10, and the eleventh, with i = 10, takes it to
        // 20.
        EXPECT_EQ(grows.getSize(), i < 10 ? 10 : 20);
    }
    CmOrderedArray none(0, 0);
    EXPECT_FALSE(none.add(make(1, 1)));
    CmOrderedArray two(2, 0);
    EXPECT_TRUE(two.add(make(1, 1)));
    EXPECT_TRUE(two.add(make(2, 2)));
    EXPECT_FALSE(two.add(make(3, 3)));
    // 2 + INT32_MAX does not fit in an int32. The add must be refused and the size left at 2.
    two.setGrowthStep(INT32_MAX);
    EXPECT_FALSE(two.add(make(3, 3)));
    EXPECT_EQ(two.getSize(), 2);

    CmLinkedList list;
    for (int32 key : {3, 1, 2})
        list.add(make(key, key));
    CmOrderedArray fromList(list);
    EXPECT_EQ(keysOf(fromList), (std::vector<int32>{1, 2, 3}));
    // Built from another container, the array has exactly three slots and no growth step, so a
    // fourth element is refused.
    EXPECT_FALSE(fromList.add(make(4, 4)));
}

TEST_F(CmOrderedArrayTest, IndexesOutOfRangeAndIteration) {
    CmOrderedArray array(5, 1);
    for (int32 key : {2, 1, 3})
        array.add(make(key, key));
    // Index 3 equals the count, and 4 lies within the capacity of 5 but past the last element.
    // Both must be refused like the extreme values.
    for (int32 index : {-1, 3, 4, INT32_MIN, INT32_MAX}) {
        EXPECT_FALSE(array.removeAt(index)) << index;
        EXPECT_EQ(array.at(index), nullptr) << index;
    }
    std::unique_ptr<CmIterator> it(array.newIterator());
    std::vector<int32> backward;
    it->toLast();
    while (!it->isDone())
        backward.push_back(static_cast<Item*>(it->previous())->key);
    EXPECT_EQ(backward, (std::vector<int32>{3, 2, 1}));
    // Having run off the front, the iterator stays done: next does not bring it back to the first
    // element, and its index is -1.
    EXPECT_EQ(it->next(), nullptr);
    EXPECT_EQ(it->current(), nullptr);
    EXPECT_EQ(array.indexOfCurrent(*it), -1);
    it->toFirst();
    it->next();
    EXPECT_EQ(array.indexOfCurrent(*it), 1);
    ASSERT_TRUE(array.removeCurrent(*it));
    // Removing key 2 at index 1 moves key 3 into its place, so the iterator now stands on the next
    // element without being advanced.
    EXPECT_EQ(static_cast<Item*>(it->current())->key, 3);
    EXPECT_EQ(keysOf(array), (std::vector<int32>{1, 3}));
}

namespace {

// Round trips and hostile archives of CmOrderedArray through the simple archive.
class CmOrderedArrayArchiveTest : public CmOrderedArrayTestBase {
protected:
    static CmObject* restore(std::vector<uint8> bytes) {
        bytes.push_back(0); // so that data() is never null
        // The size leaves out the padding byte, so the archive sees just the bytes passed in. The
        // caller must release the object returned, which is null if reading failed.
        FMemoryStream stream(bytes.data(), int32(bytes.size() - 1));
        FSimpleArchive archive(&stream, false);
        return archive.readObject("CmOrderedArray");
    }
    static std::vector<uint8> archived(CmOrderedArray& array) {
        FMemoryStream stream;
        FSimpleArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeObject(&array));
        return std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize());
    }
    // Overwrites the stored count, which follows the class part and the 16-bit mode.
    static void patchCount(std::vector<uint8>& bytes, int32 count) {
        const size_t at = 4 + size_t(FStream::getSizedStringSize("CmOrderedArray")) + 2 + 2;
        // Writes the low byte first: -7 is 0xFFFFFFF9 as uint32 and is stored as F9 FF FF FF.
        for (size_t i = 0; i < 4; i++)
            bytes[at + i] = uint8(uint32(count) >> (8 * i));
    }
};

} // namespace

TEST_F(CmOrderedArrayArchiveTest, RoundTripKeepsModeAndOrder) {
    CmOrderedArray array;
    array.setOwnership(CmContainer::kOwning);
    // The array owns these, so they need no release. Keys alternate between 0 and 1, giving the
    // tag order 0, 2, 4, 1, 3.
    for (int32 i = 0; i < 5; i++)
        array.add(new Item(i % 2, i));
    const std::vector<uint8> bytes = archived(array);
    CmObject* read = restore(bytes);
    ASSERT_NE(read, nullptr);
    auto* back = static_cast<CmOrderedArray*>(read);
    EXPECT_EQ(back->getOwnership(), CmContainer::kOwning);
    EXPECT_EQ(tagsOf(*back), tagsOf(array));
    read->release();
    // The five originals remain; the five read back went with their array.
    EXPECT_EQ(Item::live, 5);

    // An archive in any order is read back sorted: keys changed behind the array's back.
    CmOrderedArray unsorted;
    for (int32 i = 0; i < 4; i++)
        unsorted.add(make(i, i));
    const int32 keys[] = {3, 1, 4, 2};
    // Changing keys in place does not re-sort, so the array is written out as 3, 1, 4, 2.
    for (int32 i = 0; i < 4; i++)
        item(unsorted, i)->key = keys[i];
    read = restore(archived(unsorted));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(keysOf(*static_cast<CmOrderedArray*>(read)), (std::vector<int32>{1, 2, 3, 4}));
    // Stored under mode 0, the array read back owns what it read: nothing else does.
    EXPECT_EQ(static_cast<CmOrderedArray*>(read)->getOwnership(), CmContainer::kOwning);
    read->release();

    // Cut at every offset: refused, with nothing leaked.
    const int baseline = Item::live;
    // Covers prefixes from the empty archive up to one byte short of the whole.
    for (size_t n = 0; n < bytes.size(); n++) {
        SCOPED_TRACE(n);
        read = restore(std::vector<uint8>(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)));
        EXPECT_EQ(read, nullptr);
        releaseObject(read);
        EXPECT_EQ(Item::live, baseline);
    }
}

TEST_F(CmOrderedArrayArchiveTest, HostileCountsFailCleanly) {
    CmOrderedArray two;
    two.setOwnership(CmContainer::kShared);
    two.add(make(1, 1));
    two.add(make(2, 2));
    std::vector<uint8> bytes = archived(two);
    patchCount(bytes, -7);
    EXPECT_EQ(restore(bytes), nullptr);

    // A huge count with two elements behind it: the read fails after them, without allocating
    // for the count.
    const int baseline = Item::live;
    FMemoryStream whole;
    {
        FSimpleArchive archive(&whole, true);
        // Writes only the array's own data, without a class part, because read is called directly
        // on an existing array below.
        whole.writeInt16(CmContainer::kOwning);
        whole.writeInt32(INT32_MAX);
        archive.writeObject(make(2, 2));
        archive.writeObject(make(1, 1));
    }
    FMemoryStream input(whole.getData(), int32(whole.getSize()));
    {
        FSimpleArchive reader(&input, false);
        CmOrderedArray array(0, 10);
        // The read reports failure but keeps the two elements it got, sorted although stored as 2,
        // 1. A size of 10 is one growth step from 0, so memory followed the elements and not the
        // claimed count.
        EXPECT_FALSE(array.read(reader));
        EXPECT_EQ(keysOf(array), (std::vector<int32>{1, 2}));
        EXPECT_EQ(array.getSize(), 10);
        EXPECT_EQ(array.getOwnership(), CmContainer::kOwning);
    }
    // The two objects made for writing are still alive; the two read back were deleted with the
    // array that owned them.
    EXPECT_EQ(Item::live, baseline + 2);
}
