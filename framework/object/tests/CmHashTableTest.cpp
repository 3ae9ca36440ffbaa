/*
 * Runs CmHashTable through adding, lookup, removal, copying, rehashing and archiving, with
 * reference-counted KeyedCounter elements that compare by key. The tests tell equality from
 * identity by searching with a separate KeyProbe of the same key and checking which pointer comes
 * back. Two counts carry the ownership checks: an element's reference count shows how many holders
 * it has, and the shared counter Item::live shows whether elements still exist. The fixture zeroes
 * that counter before a test and expects zero again afterwards, so a test must release whatever
 * the table did not take over.
 */
#include "framework/object/CmHashTable.h"

#include "framework/files/FSimpleArchive.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/tests/KeyedCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

using Item = KeyedCounter;

class CmHashTableTest : public ::testing::Test {
protected:
    void SetUp() override { Item::live = 0; }
    void TearDown() override { EXPECT_EQ(Item::live, 0); }
};

// Gives the chain length of each bucket in index order, which shows where keys were placed; keysOf
// shows only the resulting sequence.
std::vector<int32> bucketSizes(const CmHashTable& table) {
    std::vector<int32> out;
    for (int32 b = 0; b < table.getBucketCount(); b++)
        out.push_back(table.getBucketSize(b));
    return out;
}

} // namespace

TEST_F(CmHashTableTest, OwnershipModesCountEveryReference) {
    struct Case {
        int16 mode;
        int32 refAfterAdd;
        int32 liveAfterCopy; // with three elements stored
        int32 refAfterCopy;
    };
    // Mode 0 stores the bare pointer, so the count stays at 1 even with a copy. Mode 1 takes over
    // the caller's reference and a copy clones the elements, so 3 + 3 = 6 are live. Mode 2 adds a
    // reference per table: caller, table and copy make 3.
    const Case cases[] = {{0, 1, 3, 1}, {1, 1, 6, 1}, {2, 2, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Under modes 0 and 2 the caller keeps its reference on each element; under 1 the table takes it.
        auto* a = new Item(1);
        auto* b = new Item(2);
        auto* d = new Item(3);
        {
            CmHashTable table(5);
            table.setOwnership(c.mode);
            for (Item* e : {a, b, d})
                EXPECT_TRUE(table.add(e));
            EXPECT_EQ(a->getRefCount(), c.refAfterAdd);
            EXPECT_FALSE(table.add(nullptr));

            // The probe equals b by key but is another object, so find must return b itself while
            // containsPointer, which compares addresses, rejects the probe.
            KeyProbe probe(2);
            EXPECT_EQ(table.find(&probe), b);
            EXPECT_TRUE(table.contains(&probe));
            EXPECT_FALSE(table.containsPointer(&probe));
            EXPECT_TRUE(table.containsPointer(b));
            EXPECT_EQ(table.occurrencesOf(&probe), 1);
            EXPECT_EQ(b->getRefCount(), c.refAfterAdd);

            {
                CmHashTable copy(table);
                EXPECT_EQ(copy.getOwnership(), c.mode);
                EXPECT_EQ(copy.getCount(), 3);
                EXPECT_EQ(copy.getBucketCount(), 5);
                EXPECT_EQ(Item::live, c.liveAfterCopy);
                EXPECT_EQ(a->getRefCount(), c.refAfterCopy);
                EXPECT_EQ(copy.containsPointer(a), c.mode != 1);
            }
            EXPECT_EQ(Item::live, 3);
            EXPECT_EQ(a->getRefCount(), c.refAfterAdd);

            EXPECT_TRUE(table.remove(&probe));
            EXPECT_EQ(Item::live, c.mode == 1 ? 2 : 3);
            EXPECT_FALSE(table.remove(&probe));
            EXPECT_EQ(table.getCount(), 2);
            // Under mode 1 the removal destroyed b, so b may be touched only in the other modes,
            // where the caller's reference is the last one.
            if (c.mode != 1) {
                EXPECT_EQ(b->getRefCount(), 1);
                b->release();
            }

            table.removeAll();
            EXPECT_EQ(table.getCount(), 0);
            EXPECT_EQ(table.getBucketCount(), 5);
            EXPECT_EQ(Item::live, c.mode == 1 ? 0 : 2);
            // Under mode 1 removeAll destroyed a and d, and the rest of the body would use dead
            // objects.
            if (c.mode == 1) continue;
            EXPECT_EQ(a->getRefCount(), 1);

            // Destruction releases like removeAll.
            table.add(a);
            table.add(d);
        }
        EXPECT_EQ(a->getRefCount(), 1);
        a->release();
        d->release();
        EXPECT_EQ(Item::live, 0);
    }
}

TEST_F(CmHashTableTest, BucketsKeepInsertionOrderAndIterateBothWays) {
    CmHashTable table(3);
    table.setOwnership(1);
    // Keys 1, 4, 7 share bucket 1; 3 lies in bucket 0 and 5 in bucket 2.
    for (int32 k : {1, 4, 5, 7, 3})
        table.add(new Item(k));
    EXPECT_EQ(bucketSizes(table), (std::vector<int32>{1, 3, 1}));
    EXPECT_EQ(keysOf(table), (std::vector<int32>{3, 1, 4, 7, 5}));
    std::vector<int32> backward;
    for (CmObject* e : elementsBackward(table))
        backward.push_back(keyOf(e));
    EXPECT_EQ(backward, (std::vector<int32>{5, 7, 4, 1, 3}));

    // Removing the first two of a chain leaves the third reachable.
    KeyProbe one(1), four(4), seven(7);
    // Key 4 is in the middle of the chain 1, 4, 7 and key 1 at its head, so both kinds of
    // unlinking are covered before 7 goes as the only element.
    EXPECT_TRUE(table.remove(&four));
    EXPECT_TRUE(table.remove(&one));
    EXPECT_EQ(keysOf(table), (std::vector<int32>{3, 7, 5}));
    EXPECT_TRUE(table.remove(&seven));
    EXPECT_EQ(bucketSizes(table), (std::vector<int32>{1, 0, 1}));
    KeyProbe three(3), five(5);
    table.remove(&three);
    table.remove(&five);
    EXPECT_EQ(bucketSizes(table), (std::vector<int32>{0, 0, 0}));
    std::unique_ptr<CmIterator> it(table.newIterator());
    EXPECT_TRUE(it->isDone());
    it->toLast();
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(it->next(), nullptr);
}

TEST_F(CmHashTableTest, RehashRedistributesInIterationOrder) {
    CmHashTable table(4);
    table.setOwnership(1);
    for (int32 k : {5, 2, 9, 6, 1, 4})
        table.add(new Item(k));
    const std::vector<int32> order = keysOf(table);
    // With 4 buckets, 4 goes to bucket 0, then 5, 9, 1 to bucket 1 and 2, 6 to bucket 2; bucket 3
    // stays empty.
    EXPECT_EQ(order, (std::vector<int32>{4, 5, 9, 1, 2, 6}));

    // A bucket count below 1 is raised to 1. In a single bucket the elements are chained as the
    // old table iterated them, so the order is unchanged.
    for (int32 n : {0, -3}) {
        EXPECT_TRUE(table.rehash(n));
        EXPECT_EQ(table.getBucketCount(), 1);
        EXPECT_EQ(table.getCount(), 6);
        EXPECT_EQ(keysOf(table), order);
    }
    // Elements move over in the order 4, 5, 9, 1, 2, 6. Modulo 3 that fills bucket 0 with 9, 6,
    // bucket 1 with 4, 1 and bucket 2 with 5, 2.
    EXPECT_TRUE(table.rehash(3));
    EXPECT_EQ(bucketSizes(table), (std::vector<int32>{2, 2, 2}));
    EXPECT_EQ(keysOf(table), (std::vector<int32>{9, 6, 4, 1, 5, 2}));
    KeyProbe probe(6);
    EXPECT_EQ(keyOf(table.find(&probe)), 6);
}

TEST_F(CmHashTableTest, DuplicatesIdentityRemovalsAndTheBucketBoundOfAt) {
    CmHashTable table(10);
    table.setOwnership(2);
    auto* twice = new Item(7);
    // The same pointer may be stored twice, and each entry counts a reference: 1 from the test
    // plus 2 makes 3. One remove takes out one entry and its reference.
    table.add(twice);
    table.add(twice);
    EXPECT_EQ(table.getCount(), 2);
    EXPECT_EQ(twice->getRefCount(), 3);
    EXPECT_EQ(table.occurrencesOf(twice), 2);
    EXPECT_TRUE(table.remove(twice));
    EXPECT_EQ(table.getCount(), 1);
    EXPECT_EQ(twice->getRefCount(), 2);
    table.removeAll();
    twice->release();

    table.setOwnership(1);
    for (int32 k = 0; k < 15; k++)
        table.add(new Item(k));
    // at is bounded by getSize, which is the bucket count.
    EXPECT_EQ(table.getSize(), 10);
    EXPECT_EQ(table.at(12), nullptr);
    // Positions run along the iteration order 0, 10, 1, 11 and so on, so at(3) is key 11, while
    // at(12) is null although 15 elements are stored.
    EXPECT_EQ(keyOf(table.at(3)), keysOf(table)[3]);
    EXPECT_FALSE(table.removeAt(12));
    EXPECT_TRUE(table.removeAt(0));
    EXPECT_EQ(table.getCount(), 14);

    std::unique_ptr<CmIterator> it(table.newIterator());
    it->next();
    CmObject* current = it->current();
    // The key is read before the removal because the table owns the element and destroys it.
    const int32 key = keyOf(current);
    EXPECT_TRUE(table.removeCurrent(*it));
    EXPECT_EQ(table.getCount(), 13);
    KeyProbe probe(key);
    EXPECT_FALSE(table.contains(&probe));
    it->toFirst();
    KeyProbe stranger(3);
    CmLinkedList other;
    other.add(&stranger);
    std::unique_ptr<CmIterator> foreign(other.newIterator());
    EXPECT_FALSE(table.removeCurrent(*foreign)); // an equal element, but not this pointer
    EXPECT_EQ(table.getCount(), 13);
}

TEST_F(CmHashTableTest, TablesWithoutBucketsStillWork) {
    CmLinkedList empty;
    CmHashTable fromEmpty(empty);
    CmHashTable zero(0);
    CmHashTable negative(-4);
    // All three start with no buckets at all, so lookups, removals and iteration have to end
    // before a bucket index is computed.
    for (CmHashTable* table : {&fromEmpty, &zero, &negative}) {
        EXPECT_EQ(table->getBucketCount(), 0);
        KeyProbe probe(1);
        EXPECT_EQ(table->find(&probe), nullptr);
        EXPECT_FALSE(table->containsPointer(&probe));
        EXPECT_FALSE(table->remove(&probe));
        EXPECT_FALSE(table->removeAt(0));
        std::unique_ptr<CmIterator> it(table->newIterator());
        EXPECT_TRUE(it->isDone());

        // The first add gives the table a bucket instead of dividing by zero.
        table->setOwnership(1);
        EXPECT_TRUE(table->add(new Item(5)));
        EXPECT_TRUE(table->add(new Item(6)));
        EXPECT_EQ(table->getBucketCount(), 1);
        EXPECT_EQ(keysOf(*table), (std::vector<int32>{5, 6}));
    }
}

TEST_F(CmHashTableTest, AssignmentReplacesBucketsAndElements) {
    CmHashTable source(7);
    source.setOwnership(1);
    for (int32 k : {1, 2, 3})
        source.add(new Item(k));
    CmHashTable target(2);
    target.setOwnership(1);
    target.add(new Item(9));
    target = source;
    EXPECT_EQ(target.getBucketCount(), 7);
    EXPECT_EQ(keysOf(target), keysOf(source));
    EXPECT_EQ(Item::live, 6);
    CmHashTable& same = target;
    // Self-assignment has to leave the table alone: clearing the target first would also empty the
    // source.
    target = same;
    EXPECT_EQ(target.getCount(), 3);

    CmObject* clone = source.clone();
    EXPECT_TRUE(clone->isTypeOf("CmHashTable"));
    EXPECT_EQ(static_cast<CmHashTable*>(clone)->getCount(), 3);
    EXPECT_EQ(Item::live, 9);
    clone->release();
}

TEST_F(CmHashTableTest, ArchiveRoundTripRestoresElementsAndLeavesTheStreamAfterTheTable) {
    for (int16 mode : {int16(1), int16(2), int16(0)}) {
        SCOPED_TRACE(mode);
        CmHashTable table(4);
        table.setOwnership(mode);
        std::vector<Item*> items;
        for (int32 k : {3, 8, 1, 5})
            items.push_back(new Item(k));
        for (Item* e : items)
            table.add(e);
        if (mode == 2)
            for (Item* e : items)
                e->release();
        KeyProbe trailer(42);
        const Bytes bytes = archiveBytes({&table, &trailer});

        FMemoryStream stream(const_cast<uint8*>(bytes.data()), int32(bytes.size()));
        FSimpleArchive archive(&stream, false);
        CmObject* read = archive.readObject("CmHashTable");
        ASSERT_NE(read, nullptr);
        auto* copy = static_cast<CmHashTable*>(read);
        // Stored under mode 0, the table read back owns what it read: nothing else does.
        EXPECT_EQ(copy->getOwnership(), mode == 0 ? int16(CmContainer::kOwning) : mode);
        // The source had 4 buckets: its bucket count is not restored, and the table read back has
        // 10.
        EXPECT_EQ(copy->getBucketCount(), 10);
        EXPECT_EQ(copy->getCount(), 4);
        // The elements read back are new objects, so they are matched by key with contains, not by
        // pointer.
        for (Item* e : items)
            EXPECT_TRUE(copy->contains(e));
        // The table's record ends where the next object begins.
        CmObject* next = archive.readObject("KeyedCounter");
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(keyOf(next), 42);
        next->release();
        copy->release();
        if (mode == 0)
            for (Item* e : items)
                e->release();
    }
}

TEST_F(CmHashTableTest, HostileArchivesFailCleanly) {
    CmHashTable table(4);
    table.setOwnership(1);
    for (int32 k : {3, 8, 1})
        table.add(new Item(k));
    const Bytes valid = archiveBytes({&table});
    EXPECT_EQ(truncationFailures(valid), 0);

    const size_t mode = containerModeOffset("CmHashTable");
    struct Case {
        int32 count;
        bool readable;
        int32 elements;
    };
    for (const Case& c : {Case{-1, false, 0}, Case{INT32_MIN, false, 0}, Case{INT32_MAX, false, 0}, Case{2, true, 2}}) {
        Bytes bytes = valid;
        // The int16 mode takes two bytes, so the count starts at mode + 2. A count of 2 reads two
        // of the three elements and succeeds; negative or far too large counts must fail.
        patchInt32(bytes, mode + 2, c.count);
        int32 status = 0;
        CmObject* read = readArchived(bytes, &status);
        EXPECT_EQ(read != nullptr, c.readable) << c.count;
        if (read) {
            EXPECT_EQ(static_cast<CmHashTable*>(read)->getCount(), c.elements);
            read->release();
        } else {
            EXPECT_NE(status, 0);
        }
        // Only the source table's three elements remain: a failed read has to give up whatever it
        // had already created.
        EXPECT_EQ(Item::live, 3);
    }
    int32 status = 0;
    EXPECT_EQ(readArchived(renameClass(valid, "KeyedCounter", "NoSuchCounter"), &status), nullptr);
    EXPECT_EQ(status, FArchive::kObjectFailed);
    EXPECT_EQ(Item::live, 3);
}
