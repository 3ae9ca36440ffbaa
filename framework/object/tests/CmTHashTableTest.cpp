/*
 * Drives the bucketed hash table and the pair containers through adding, finding, walking and
 * removing. The bare table refuses elements until a hash function is set, so the tests either
 * install one first or check the refusal. Order is read through an iterator that goes bucket by
 * bucket and, within a bucket, from the oldest element to the newest. The later part shows which
 * half of an entry counts in a lookup and whether text keys match by address or by characters.
 */
#include "framework/object/CmTHashTable.h"

#include "framework/object/FString.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The cast to unsigned comes before the modulo, so a negative value still gives an index from 0 to
// buckets - 1. With 4 buckets, 7 goes to 3 and 5 goes to 1.
int32 byValue(const int32* value, uint32 buckets) {
    return int32(uint32(*value) % buckets);
}

// next() returns the current element and then steps, so isDone() has to be asked before it. The
// caller owns the iterator.
std::vector<int32> walk(CmTHashTable<int32>& table) {
    std::vector<int32> out;
    std::unique_ptr<CmTIterator<int32>> iterator(table.newIterator());
    while (!iterator->isDone())
        out.push_back(*iterator->next());
    return out;
}

} // namespace

TEST(CmTHashTableTest, BucketsAndHashFunction) {
    // A requested size of 0 is raised to one bucket. newInstance() passes on neither that size nor
    // a hash function, so the new table has 10 buckets and refuses the add below.
    CmTHashTable<int32> none(0);
    EXPECT_EQ(none.getSize(), 1);
    std::unique_ptr<CmTContainer<int32>> made(none.newInstance());
    EXPECT_EQ(made->getSize(), 10);
    EXPECT_FALSE(made->add(3));
    EXPECT_FALSE(made->contains(3));
    // A miss yields a pointer to a default element, not null, so it can be dereferenced.
    EXPECT_EQ(*made->find(3), 0);
    EXPECT_FALSE(made->remove(3));
    std::unique_ptr<CmTIterator<int32>> empty(made->newIterator());
    EXPECT_TRUE(empty->isDone());
    empty->toLast();
    EXPECT_TRUE(empty->isDone());
}

TEST(CmTHashTableTest, OrderDuplicatesAndRemoval) {
    CmTHashTable<int32> table(4);
    table.setHashFunction(byValue);
    for (int32 v : {7, 1, 5, 2, 1})
        ASSERT_TRUE(table.add(v));
    // Bucket 1 holds 1, 5, 1 in the order of adding, then bucket 2, then bucket 3.
    EXPECT_EQ(walk(table), (std::vector<int32>{1, 5, 1, 2, 7}));
    EXPECT_EQ(table.occurrencesOf(1), 2);
    EXPECT_EQ(table.at(3), 2);

    std::unique_ptr<CmTIterator<int32>> back(table.newIterator());
    // previous() mirrors next(): it returns the current element, then steps back, crossing from
    // the start of one bucket to the end of an earlier one.
    back->toLast();
    std::vector<int32> reverse;
    while (!back->isDone())
        reverse.push_back(*back->previous());
    EXPECT_EQ(reverse, (std::vector<int32>{7, 2, 1, 5, 1}));

    EXPECT_TRUE(table.remove(1));
    EXPECT_EQ(walk(table), (std::vector<int32>{5, 1, 2, 7}));
    EXPECT_TRUE(table.removeAt(table.getCount() - 1));
    EXPECT_EQ(walk(table), (std::vector<int32>{5, 1, 2}));
    // Index 1 is the tail of bucket 1, which leaves 5 alone there. The 9 added below also hashes
    // to 1 and must link behind that 5.
    EXPECT_TRUE(table.removeAt(1));
    EXPECT_EQ(walk(table), (std::vector<int32>{5, 2}));
    EXPECT_FALSE(table.removeAt(2));
    EXPECT_FALSE(table.removeAt(-1));
    // The bucket's last node follows a removal at its end.
    EXPECT_TRUE(table.add(9));
    EXPECT_EQ(walk(table), (std::vector<int32>{5, 9, 2}));
    table.removeAll();
    EXPECT_EQ(table.getCount(), 0);
    EXPECT_FALSE(table.removeAt(0));
    EXPECT_TRUE(table.add(4)) << "the hash function stays";
}

TEST(CmTHashTableTest, Dictionaries) {
    using Objects = CmTHashDictionary<const void*, long>;
    Objects objects(1000);
    objects.setHashFunction(Objects::hashKeyAddress);
    int first = 0, second = 0;
    objects.add({&first, 1});
    objects.add({&second, 2});
    objects.add({&first, 3});
    // The value in the probe plays no part, since entries match by key.
    EXPECT_EQ(objects.find({&second, 0})->value, 2);
    EXPECT_EQ(objects.find({&first, 0})->value, 1);
    EXPECT_EQ(objects.occurrencesOf({&first, 0}), 2);
    EXPECT_TRUE(objects.remove({&first, 0}));
    EXPECT_EQ(objects.find({&first, 0})->value, 3) << "the first added went";
    EXPECT_EQ(objects.find({nullptr, 0})->value, 0);
    // Addresses that differ only above 32 bits land in their own buckets.
    const void* low = reinterpret_cast<const void*>(uintptr_t(0x10));
    // Cut to 32 bits, both addresses would be 0x10 and share a bucket.
    const void* high = reinterpret_cast<const void*>(uintptr_t(0x100000010ULL));
    EXPECT_NE(CmTHashTable<int32>::hashAddress(low, 1000), CmTHashTable<int32>::hashAddress(high, 1000));

    CmTDictionary<FString, int> mounts;
    mounts.add({FString("DISK"), 4});
    EXPECT_TRUE(mounts.containsKey(FString("DISK")));
    EXPECT_FALSE(mounts.containsKey(FString("OTHER")));
    EXPECT_TRUE(mounts.removeKey(FString("DISK")));
    EXPECT_EQ(mounts.getCount(), 0);

    // Two arrays give equal text at two different addresses, which a pair of identical literals
    // would not guarantee.
    const char stored[] = "key";
    const char other[] = "key";
    CmAssociationArray<const char*, const char*> byPointer;
    byPointer.add({stored, "value"});
    EXPECT_EQ(byPointer.find({other, nullptr})->value, nullptr);
    EXPECT_STREQ(byPointer.find({stored, nullptr})->value, "value");
    CmAssociationArray<ConstString, ConstString> byText;
    byText.add({stored, "value"});
    EXPECT_STREQ(byText.find({other, nullptr})->value.text, "value");
}
