/*
 * Checks CmArray from outside: what it stores, in which order, how its capacity grows and who
 * holds the references afterwards. The ownership tests run once per mode and compare the reference
 * counts and the number of live items with what that mode should leave. The other tests use the
 * default mode unless they set one, and cover limits, lookups, sorting and iterators. The archive
 * tests write arrays or hand-made headers into memory, read them back and check that failed reads
 * leave no items behind.
 */
#include "framework/object/CmArray.h"

#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/tests/OwnedItemsTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Equal by key; the tag tells equal elements apart.
using Item = TaggedCounter;

// The cast is unchecked and holds because these tests store nothing but Items.
Item* item(const CmArray& array, int32 index) {
    return static_cast<Item*>(array.at(index));
}

// Copies the bytes out, so the result outlives the stream, which archived relies on.
std::vector<uint8> bytesOf(FMemoryStream& stream) {
    return std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize());
}

using CmArrayTestBase = OwnedItemsTest<Item>;

// What each storing, dropping and copying operation does to the reference counts in each mode.
class CmArrayOwnership : public OwnershipModesTest<Item> {};

} // namespace

// held counts the references to an item beyond the test's own, so it must equal stored() while the
// array has the item and 0 once it is dropped. Under kOwning, offer adds the reference that the
// array takes over.
TEST_P(CmArrayOwnership, StoringAndDroppingTakeAndGiveBackOneReference) {
    auto *x = make(1), *y = make(2), *z = make(3), *w = make(4), *v = make(5);
    {
        // Room for two with a step of 2, so the third store also covers growing.
        CmArray a(2, 2);
        a.setOwnership(mode());
        ASSERT_TRUE(a.add(offer(x)));
        ASSERT_TRUE(a.insertAt(0, offer(y)));
        ASSERT_TRUE(a.addSorted(offer(z)));
        // The 2 was inserted in front of the 1, and 3 is greater than both, so the sorted add puts
        // it at the end.
        EXPECT_EQ(keysOf(a), (std::vector<int32>{2, 1, 3}));
        for (Item* p : {x, y, z})
            EXPECT_EQ(held(p), stored());

        ASSERT_TRUE(a.replaceAt(0, offer(w)));
        EXPECT_EQ(held(y), 0);
        EXPECT_EQ(held(w), stored());

        // The array is now 4, 1, 3: index 1 is x, removing z by pointer follows, and w alone is
        // left for the iterator.
        ASSERT_TRUE(a.removeAt(1));
        EXPECT_EQ(held(x), 0);
        ASSERT_TRUE(a.remove(z));
        EXPECT_EQ(held(z), 0);

        CmArrayIterator it(a);
        ASSERT_EQ(it.current(), w);
        ASSERT_TRUE(a.removeCurrent(it));
        EXPECT_EQ(held(w), 0);

        ASSERT_TRUE(a.add(offer(v)));
        ASSERT_TRUE(a.add(offer(x)));
        ASSERT_TRUE(a.add(offer(y)));
        a.removeAll();
        EXPECT_EQ(a.getCount(), 0);
        for (Item* p : {v, x, y})
            EXPECT_EQ(held(p), 0);

        // Shrinking releases the elements that no longer fit.
        for (Item* p : {x, y, z})
            ASSERT_TRUE(a.add(offer(p)));
        ASSERT_TRUE(a.setCapacity(1));
        EXPECT_EQ(a.getCount(), 1);
        EXPECT_EQ(a.getSize(), 1);
        EXPECT_EQ(held(x), stored());
        EXPECT_EQ(held(y), 0);
        EXPECT_EQ(held(z), 0);
        // Makes room again so that two items, x and v, are still stored when the array is
        // destroyed.
        ASSERT_TRUE(a.setCapacity(3));
        ASSERT_TRUE(a.add(offer(v)));
    }
    // Destruction gives back the rest.
    for (Item* p : {x, v})
        EXPECT_EQ(held(p), 0);
}

// Under kShared the array has the only reference, so replaceAt must not give it back before taking
// the new one: the count would reach 0 and x would be destroyed while being stored.
TEST_P(CmArrayOwnership, ReplacingAnElementByItselfKeepsItAlive) {
    // The array is the only holder of x under modes 1 and 2.
    auto* x = new Item(1);
    CmArray a;
    a.setOwnership(mode());
    // Passed without offer: under kOwning the array takes over the reference from new.
    ASSERT_TRUE(a.add(x));
    // The array took a reference of its own, so this gives up the one from new and leaves a count
    // of 1.
    if (mode() == CmContainer::kShared) x->release();
    // Under kOwning offer raises the count to 2, and dropping the replaced element brings it back
    // to 1.
    ASSERT_TRUE(a.replaceAt(0, offer(x)));
    EXPECT_EQ(Item::live, 1);
    EXPECT_EQ(x->getRefCount(), 1);
    EXPECT_EQ(a.at(0), x);
    a.removeAll();
    if (mode() == CmContainer::kNone) x->release();
    EXPECT_EQ(Item::live, 0);
}

// With capacity 1 and step 0 the array is full after one element, so the three adding calls fail
// for lack of room and replaceAt fails because index 1 holds no element.
TEST_P(CmArrayOwnership, RefusedStoresLeaveTheObjectToTheCaller) {
    Item* x = make(1);
    CmArray full(1, 0);
    full.setOwnership(mode());
    ASSERT_TRUE(full.add(offer(make(0))));
    // Offered once for all four calls. A refused call that kept or released the reference would
    // change the count checked below.
    offer(x);
    EXPECT_FALSE(full.add(x));
    EXPECT_FALSE(full.insertAt(0, x));
    EXPECT_FALSE(full.addSorted(x));
    EXPECT_FALSE(full.replaceAt(1, x));
    EXPECT_EQ(held(x), mode() == CmContainer::kOwning ? 1 : 0);
    // The offered reference still belongs to the caller after the refusals, so it is given back
    // here.
    if (mode() == CmContainer::kOwning) x->release();
    EXPECT_EQ(full.getCount(), 1);
}

// Runs five ways of copying against the same source: copy constructor, clone, assignment,
// construction from a container and copyFrom.
TEST_P(CmArrayOwnership, CopiesCloneUnderModeOneAndShareOtherwise) {
    auto *x = make(1), *y = make(2);
    CmArray a(4, 3);
    a.setOwnership(mode());
    a.add(offer(x));
    a.add(offer(y));
    const int liveBefore = Item::live;
    {
        CmArray copied(a);
        auto* cloned = static_cast<CmArray*>(a.clone());
        // Starts with another capacity and step than the source, so the capacity of 4 checked
        // below must come from the assignment.
        CmArray assigned(1, 1);
        assigned = a;
        // The cast selects the constructor for containers in general instead of the copy
        // constructor. It takes over the elements but not the spare capacity or the step, hence 2
        // and 0 below instead of 4 and 3.
        CmArray fromContainer(static_cast<const CmContainer&>(a));
        CmArray target;
        target.copyFrom(a);

        const std::vector<const CmArray*> copies{&copied, cloned, &assigned, &fromContainer, &target};
        for (const CmArray* c : copies) {
            ASSERT_EQ(c->getCount(), 2);
            EXPECT_EQ(c->getOwnership(), mode());
            for (int32 i = 0; i < 2; i++) {
                EXPECT_TRUE(c->at(i)->isEqual(a.at(i)));
                EXPECT_EQ(c->at(i) == a.at(i), mode() != CmContainer::kOwning);
            }
        }
        const int n = int(copies.size());
        // Under kOwning each of the five copies clones two elements, so 10 more items are alive;
        // otherwise none are.
        EXPECT_EQ(Item::live, liveBefore + (mode() == CmContainer::kOwning ? 2 * n : 0));
        // Under kShared each of the five copies adds one reference to x.
        EXPECT_EQ(held(x), stored() + (mode() == CmContainer::kShared ? n : 0));

        EXPECT_EQ(copied.getGrowthStep(), 3);
        EXPECT_EQ(copied.getSize(), 4);
        EXPECT_EQ(assigned.getSize(), 4);
        EXPECT_EQ(fromContainer.getGrowthStep(), 0);
        EXPECT_EQ(fromContainer.getSize(), 2);
        // The clone is on the heap and needs an explicit release before the live count is
        // compared; the other copies end with the scope.
        cloned->release();
    }
    EXPECT_EQ(Item::live, liveBefore);
    EXPECT_EQ(held(x), stored());
    EXPECT_EQ(held(y), stored());
}

// The values stand for kNone, kOwning and kShared.
INSTANTIATE_TEST_SUITE_P(Modes, CmArrayOwnership, ::testing::Values<int16>(0, 1, 2));

using CmArrayTest = CmArrayTestBase;

TEST_F(CmArrayTest, IdentityAndFactory) {
    CmObject* made = CmArray::getStaticClassInfo()->createInstance();
    ASSERT_NE(made, nullptr);
    auto* array = static_cast<CmArray*>(made);
    EXPECT_TRUE(made->isKindOf("CmContainer"));
    EXPECT_FALSE(made->isKindOf("CmOrderedArray"));
    EXPECT_EQ(array->getSize(), 0);
    EXPECT_EQ(array->getGrowthStep(), 10);
    EXPECT_EQ(array->getOwnership(), 0);
    made->release();
}

// Capacity grows only when a store finds the array full: with step 10 it goes from 0 to 10 at the
// first add, to 20 at the eleventh and to 30 at the twenty-first.
TEST_F(CmArrayTest, GrowsByExactlyTheStepAndNeverWithStepZero) {
    CmArray grows(0, 10);
    std::vector<int32> capacities;
    for (int32 i = 0; i < 21; i++) {
        ASSERT_TRUE(grows.add(make(i)));
        capacities.push_back(grows.getSize());
    }
    EXPECT_EQ(capacities[0], 10);
    EXPECT_EQ(capacities[9], 10);
    EXPECT_EQ(capacities[10], 20);
    EXPECT_EQ(capacities[20], 30);
    // Removing the elements keeps the memory, so the capacity stays at 30.
    grows.removeAll();
    EXPECT_EQ(grows.getSize(), 30);

    CmArray none(0, 0);
    EXPECT_FALSE(none.add(make(1)));
    EXPECT_FALSE(none.insertAt(0, make(1)));
    EXPECT_EQ(none.getSize(), 0);

    CmArray two(2, 0);
    EXPECT_TRUE(two.add(make(1)));
    EXPECT_TRUE(two.insertAt(0, make(2)));
    EXPECT_FALSE(two.add(make(3)));
    EXPECT_EQ(two.getSize(), 2);

    // A negative step never shrinks a full array, and a step that would overflow the capacity
    // is refused.
    two.setGrowthStep(-1);
    EXPECT_FALSE(two.add(make(4)));
    two.setGrowthStep(INT32_MAX);
    EXPECT_FALSE(two.add(make(5)));
    EXPECT_EQ(keysOf(two), (std::vector<int32>{2, 1}));

    // A copy of another container is full at once.
    CmLinkedList list;
    for (int32 i = 0; i < 3; i++)
        list.add(make(i));
    CmArray fromList(list);
    EXPECT_EQ(fromList.getSize(), 3);
    EXPECT_EQ(fromList.getGrowthStep(), 0);
    EXPECT_EQ(keysOf(fromList), (std::vector<int32>{0, 1, 2}));
    EXPECT_FALSE(fromList.add(make(3)));

    // A negative capacity is refused and leaves the array as it was, while the constructor below
    // takes one as 0.
    EXPECT_FALSE(two.setCapacity(-1));
    EXPECT_EQ(two.getSize(), 2);
    CmArray negative(-5, 1);
    EXPECT_EQ(negative.getSize(), 0);
}

TEST_F(CmArrayTest, IndexesOutOfRangeChangeNothing) {
    CmArray a(8, 1);
    for (int32 i = 0; i < 3; i++)
        a.add(make(i));
    Item* x = make(9);
    // Three elements in a capacity of 8: indexes 4 and 7 lie inside the capacity but past the
    // elements, so the range check must go by the count.
    for (int32 index : {-1, 3, 4, 7, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(a.removeAt(index));
        EXPECT_EQ(a.at(index), nullptr);
        EXPECT_FALSE(a.replaceAt(index, x));
        EXPECT_FALSE(a.swap(index, 0));
        EXPECT_FALSE(a.swap(0, index));
        // Index 3 equals the count, which insertAt accepts as appending; the call further down
        // does so.
        if (index != 3) {
            EXPECT_FALSE(a.insertAt(index, x));
        }
    }
    EXPECT_FALSE(a.insertAt(0, nullptr));
    EXPECT_FALSE(a.add(nullptr));
    EXPECT_FALSE(a.addSorted(nullptr));
    EXPECT_FALSE(a.replaceAt(0, nullptr));
    EXPECT_EQ(keysOf(a), (std::vector<int32>{0, 1, 2}));

    EXPECT_TRUE(a.insertAt(3, x));
    EXPECT_EQ(a.at(3), x);
    // Turns 0, 1, 2, 9 into 9, 1, 2, 0. Swapping an element with itself succeeds and changes
    // nothing.
    EXPECT_TRUE(a.swap(0, 3));
    EXPECT_TRUE(a.swap(1, 1));
    EXPECT_EQ(keysOf(a), (std::vector<int32>{9, 1, 2, 0}));
}

// stored, twin and the third element all have key 5, so they are equal but distinct objects, and
// twin is never added.
TEST_F(CmArrayTest, RemoveIsByIdentityAndLookupsByEquality) {
    CmArray a;
    Item* stored = make(5);
    Item* twin = make(5);
    a.add(make(1));
    a.add(stored);
    a.add(make(5, 1));

    EXPECT_FALSE(a.remove(twin));
    EXPECT_EQ(a.getCount(), 3);
    EXPECT_EQ(a.find(twin), stored);
    EXPECT_TRUE(a.contains(twin));
    EXPECT_FALSE(a.containsPointer(twin));
    EXPECT_TRUE(a.containsPointer(stored));
    // Both elements with key 5 count, at indexes 1 and 2; the index lookups return the first of
    // them.
    EXPECT_EQ(a.occurrencesOf(twin), 2);
    EXPECT_EQ(a.indexOfEqual(twin), 1);
    EXPECT_EQ(a.indexOf(twin), 1);
    EXPECT_EQ(a.indexOfPointer(twin), -1);

    EXPECT_EQ(a.find(nullptr), nullptr);
    EXPECT_FALSE(a.contains(nullptr));
    EXPECT_FALSE(a.containsPointer(nullptr));
    EXPECT_EQ(a.occurrencesOf(nullptr), 0);
    EXPECT_EQ(a.indexOf(nullptr), -1);
    EXPECT_EQ(a.indexOfEqual(nullptr), -1);
    EXPECT_FALSE(a.remove(nullptr));

    EXPECT_TRUE(a.remove(stored));
    // The element with tag 1 has moved up to index 1 and is now the first match.
    EXPECT_EQ(a.indexOfEqual(twin), 1);
    EXPECT_EQ(item(a, 1)->tag, 1);
}

// Starting from 1, 2, 2, 3, the new 1 goes in front of the old one, the new 2 behind both others
// to index 4, and the new 3 to the end at index 6.
TEST_F(CmArrayTest, AddSortedPutsTiesBeforeTheFirstAndAfterTheRest) {
    CmArray a;
    for (int32 key : {1, 2, 2, 3})
        a.addSorted(make(key));
    Item* first = make(1, 1);
    Item* middle = make(2, 1);
    Item* last = make(3, 1);
    ASSERT_TRUE(a.addSorted(first));
    ASSERT_TRUE(a.addSorted(middle));
    ASSERT_TRUE(a.addSorted(last));
    EXPECT_EQ(keysOf(a), (std::vector<int32>{1, 1, 2, 2, 2, 3, 3}));
    EXPECT_EQ(a.at(0), first);
    EXPECT_EQ(a.at(4), middle);
    EXPECT_EQ(a.at(6), last);
}

TEST_F(CmArrayTest, SortIsAscendingAndKeepsTheOrderOfEqualElements) {
    CmArray a;
    const int32 keys[] = {3, 1, 2, 1, 3, 0, 2, 1};
    for (int32 i = 0; i < 8; i++)
        a.add(make(keys[i], i));
    a.sort();
    EXPECT_EQ(keysOf(a), (std::vector<int32>{0, 1, 1, 1, 2, 2, 3, 3}));
    std::vector<int32> tags;
    for (int32 i = 0; i < a.getCount(); i++)
        tags.push_back(item(a, i)->tag);
    // Tags are the original positions. The 1s stood at 1, 3 and 7 and must come out in that order;
    // an unstable sort could mix them.
    EXPECT_EQ(tags, (std::vector<int32>{5, 1, 3, 7, 2, 6, 0, 4}));
    // In the default mode the array holds no references, and sorting must not change that.
    for (Item* p : mine)
        EXPECT_EQ(held(p), 0);
}

TEST_F(CmArrayTest, IteratorsFollowTheCurrentElements) {
    CmArray a;
    for (int32 i = 0; i < 3; i++)
        a.add(make(i));

    std::unique_ptr<CmIterator> it(a.newIterator());
    std::vector<int32> forward, backward;
    while (!it->isDone())
        forward.push_back(static_cast<Item*>(it->next())->key);
    // At the end next answers null without moving on, so the element appended next, at index 3, is
    // the one it returns afterwards.
    EXPECT_EQ(it->next(), nullptr);
    // Appended elements are seen by a running iterator.
    a.add(make(3));
    EXPECT_FALSE(it->isDone());
    EXPECT_EQ(static_cast<Item*>(it->next())->key, 3);
    it->toLast();
    while (!it->isDone())
        backward.push_back(static_cast<Item*>(it->previous())->key);
    EXPECT_EQ(forward, (std::vector<int32>{0, 1, 2}));
    EXPECT_EQ(backward, (std::vector<int32>{3, 2, 1, 0}));
    // Stepping back past the first element leaves the iterator without a position: next does not
    // return to element 0.
    EXPECT_EQ(it->next(), nullptr);
    EXPECT_EQ(it->current(), nullptr);
    EXPECT_EQ(it->previous(), nullptr);

    // removeCurrent leaves the following element at the position.
    it->toFirst();
    it->next();
    EXPECT_EQ(a.indexOfCurrent(*it), 1);
    ASSERT_TRUE(a.removeCurrent(*it));
    // Removing index 1 from 0, 1, 2, 3 moves the 2 into its place, so a loop that removes must not
    // also advance.
    EXPECT_EQ(static_cast<Item*>(it->current())->key, 2);
    EXPECT_EQ(keysOf(a), (std::vector<int32>{0, 2, 3}));

    CmArray empty;
    CmArrayIterator none(empty);
    EXPECT_TRUE(none.isDone());
    none.toLast();
    EXPECT_TRUE(none.isDone());
    EXPECT_FALSE(empty.removeCurrent(none));
    EXPECT_EQ(empty.indexOfCurrent(none), -1);
    EXPECT_EQ(empty.at(0), nullptr);
}

namespace {

// Round trips and hostile archives of CmArray through the simple archive.
class CmArrayArchiveTest : public CmArrayTestBase {
protected:
    // Uses writeObject, which lets restore create the array by its kind; the test of the bare form
    // calls write directly.
    std::vector<uint8> archived(CmArray& array) {
        FMemoryStream stream;
        FSimpleArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeObject(&array));
        return bytesOf(stream);
    }
    // Reads one object of the given kind from the bytes; null when the archive refuses it.
    static CmObject* restore(std::vector<uint8> bytes, const char* kind) {
        bytes.push_back(0); // so that data() is never null
        // The size leaves out the added byte, so the archive sees exactly the bytes passed in.
        FMemoryStream stream(bytes.data(), int32(bytes.size() - 1));
        FSimpleArchive archive(&stream, false);
        return archive.readObject(kind);
    }
};

} // namespace

TEST_F(CmArrayArchiveTest, WritesTheGrowthStepBeforeTheContainerForm) {
    CmArray a(0, 7);
    a.setOwnership(CmContainer::kShared);
    FMemoryStream stream;
    FSimpleArchive archive(&stream, true);
    EXPECT_TRUE(a.write(archive));
    // Step 7 in four bytes, mode 2 in two and count 0 in four, lowest byte first.
    EXPECT_EQ(bytesOf(stream), (std::vector<uint8>{7, 0, 0, 0, 2, 0, 0, 0, 0, 0}));
}

TEST_F(CmArrayArchiveTest, RoundTripKeepsStepModeAndOrder) {
    CmArray a(0, 7);
    a.setOwnership(CmContainer::kOwning);
    for (int32 key : {4, 1, 3})
        a.add(new Item(key, key * 10));
    std::vector<uint8> bytes = archived(a);

    CmObject* read = restore(bytes, "CmArray");
    ASSERT_NE(read, nullptr);
    auto* b = static_cast<CmArray*>(read);
    EXPECT_EQ(b->getGrowthStep(), 7);
    EXPECT_EQ(b->getOwnership(), CmContainer::kOwning);
    EXPECT_EQ(keysOf(*b), (std::vector<int32>{4, 1, 3}));
    EXPECT_EQ(item(*b, 2)->tag, 30);
    EXPECT_EQ(item(*b, 0)->getRefCount(), 1);
    // Three originals and the three items read back, which go when the restored array is released.
    EXPECT_EQ(Item::live, 6);
    read->release();
    EXPECT_EQ(Item::live, 3);
}

TEST_F(CmArrayArchiveTest, SharedElementsComeBackAsOneObject) {
    Item* x = make(1);
    CmArray a;
    a.setOwnership(CmContainer::kShared);
    for (int i = 0; i < 3; i++)
        a.add(x);
    CmObject* read = restore(archived(a), "CmArray");
    ASSERT_NE(read, nullptr);
    auto* b = static_cast<CmArray*>(read);
    ASSERT_EQ(b->getCount(), 3);
    EXPECT_NE(b->at(0), x);
    EXPECT_EQ(b->at(0), b->at(2));
    // One reference for each of the three slots and none left over from reading.
    EXPECT_EQ(b->at(0)->getRefCount(), 3);
    read->release();
    EXPECT_EQ(Item::live, 1);
}

TEST_F(CmArrayArchiveTest, HostileHeadersFailCleanly) {
    // Growth step, mode and count, then `elements` items and `backReferences` references to the
    // first; each case states the expected result, elements and highest acceptable capacity.
    struct Case {
        const char* name;
        int32 step;
        int32 count;
        int32 elements;
        int32 backReferences;
        bool result;
        int32 expectedCount;
        int32 maxCapacity;
        int32 expectedStep;
    };
    // Negative steps are refused before an element is read and leave step 0. A count larger than
    // the data fails but keeps what was read: 2 items, or 1 item and 2999 references making 3000.
    // The step of INT32_MAX is valid and kept, yet must not set the capacity for three elements,
    // which is held to 1024.
    const Case cases[] = {
        {"negative step", -1, 2, 2, 0, false, 0, 0, 0},
        {"most negative step", INT32_MIN, 2, 2, 0, false, 0, 0, 0},
        {"negative count", 10, -5, 2, 0, false, 0, 0, 10},
        {"huge count, two elements", 10, INT32_MAX, 2, 0, false, 2, 10, 10},
        {"huge step", INT32_MAX, 3, 3, 0, true, 3, 1024, INT32_MAX},
        {"huge count of references", 10, INT32_MAX, 1, 2999, false, 3000, 3000, 10},
        {"huge step and references", INT32_MAX, INT32_MAX, 1, 2999, false, 3000, 4096, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FMemoryStream stream;
        {
            FSimpleArchive writer(&stream, true);
            // Written by hand in the order that write uses, since the header must be able to
            // disagree with the elements behind it.
            stream.writeInt32(c.step);
            stream.writeInt16(CmContainer::kOwning);
            stream.writeInt32(c.count);
            Item* first = make(0);
            for (int32 i = 0; i < c.elements; i++)
                writer.writeObject(i == 0 ? first : make(i));
            for (int32 i = 0; i < c.backReferences; i++)
                writer.writeObject(first);
        }
        // Taken after writing, so a difference at the end of the case can only come from items
        // that reading created.
        const int written = Item::live;
        {
            FMemoryStream input(stream.getData(), int32(stream.getSize()));
            FSimpleArchive reader(&input, false);
            // No case expects step 5, so the step check shows that read replaced it.
            CmArray a(0, 5);
            EXPECT_EQ(a.read(reader), c.result);
            EXPECT_EQ(a.getCount(), c.expectedCount);
            EXPECT_LE(a.getSize(), c.maxCapacity);
            EXPECT_EQ(a.getGrowthStep(), c.expectedStep);
        }
        EXPECT_EQ(Item::live, written);
    }
}

TEST_F(CmArrayArchiveTest, TruncationAtEveryOffsetFailsCleanly) {
    CmArray a(0, 3);
    a.setOwnership(CmContainer::kOwning);
    for (int32 key = 1; key <= 4; key++)
        a.add(new Item(key));
    const std::vector<uint8> bytes = archived(a);
    const int baseline = Item::live;
    // Cuts the archive to each length from 0 to one byte short of complete; each must give null
    // and free the elements read up to the cut.
    for (size_t n = 0; n < bytes.size(); n++) {
        SCOPED_TRACE(n);
        CmObject* read = restore(std::vector<uint8>(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)), "CmArray");
        EXPECT_EQ(read, nullptr);
        releaseObject(read);
        EXPECT_EQ(Item::live, baseline);
    }
    CmObject* whole = restore(bytes, "CmArray");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(keysOf(*static_cast<CmArray*>(whole)), (std::vector<int32>{1, 2, 3, 4}));
    whole->release();

    // A cut inside the growth step itself leaves step 0 and fails.
    std::vector<uint8> step{3, 0, 0};
    FMemoryStream stream(step.data(), 3);
    FSimpleArchive reader(&stream, false);
    // Starts with step 5, so the 0 below shows that the failed read reset it and did not just
    // leave it alone.
    CmArray b(0, 5);
    EXPECT_FALSE(b.read(reader));
    EXPECT_EQ(b.getGrowthStep(), 0);
    EXPECT_EQ(b.getCount(), 0);
}
