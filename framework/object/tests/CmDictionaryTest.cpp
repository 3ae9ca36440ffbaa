/*
 * Checks key-value associations and the three dictionaries built on them: list, hash and B-tree.
 * Typed tests run the same body against each dictionary, covering ownership, lookup, removal
 * during a walk, copying and archives. Nearly every check rests on two numbers, the static count
 * of live items and an object's reference count, which together reveal a leak or a release too
 * many. Archive tests take valid bytes, patch the mode, count or class name, and read them back.
 * The last tests cover what differs between the dictionaries: iteration order, class ancestry and
 * bucket count.
 */
#include "framework/object/CmDictionary.h"

#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/object/CmAssociation.h"
#include "framework/object/CmBTreeDictionary.h"
#include "framework/object/CmHashDictionary.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/tests/KeyedCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

using Item = KeyedCounter;

// The live count is static and shared by all tests, so it is reset before each one and must be
// back at zero after it.
class CmAssociationTest : public ::testing::Test {
protected:
    void SetUp() override { Item::live = 0; }
    void TearDown() override { EXPECT_EQ(Item::live, 0); }
};

// The three dictionaries share their keyed interface and their reference keeping.
template <class Dictionary> class CmDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override { Item::live = 0; }
    // Runs after the test body's locals are gone, so dictionaries and items on its stack no longer
    // count.
    void TearDown() override { EXPECT_EQ(Item::live, 0); }
};
using Dictionaries = ::testing::Types<CmDictionary, CmHashDictionary, CmBTreeDictionary>;
TYPED_TEST_SUITE(CmDictionaryTest, Dictionaries);

// Finds a value by walking the container, not by the dictionary's own lookup, so it also checks
// what iteration delivers. Elements must be associations, since the cast is unchecked. The first
// match wins, and null means no such key.
CmObject* valueOfKey(const CmContainer& dictionary, int32 key) {
    for (CmObject* e : elementsOf(dictionary)) {
        auto* association = static_cast<CmAssociation*>(e);
        if (keyOf(association->getKey()) == key) return association->getValue();
    }
    return nullptr;
}

} // namespace

TEST_F(CmAssociationTest, ComparesEqualsAndHashesByKey) {
    Item one(1), other(1), two(2);
    // a and b have different key objects with the same number, and different values, so their
    // equality shows that values play no part.
    CmAssociation a(&one, nullptr), b(&other, &two), c(&two, nullptr);
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(&c));
    EXPECT_FALSE(a.isEqual(&one)); // not an association
    EXPECT_FALSE(a.isEqual(nullptr));
    EXPECT_EQ(a.compare(&b), 0);
    EXPECT_EQ(a.compare(&c), -1);
    EXPECT_EQ(c.compare(&a), 1);
    EXPECT_EQ(a.compare(&one), -1);
    // Hashing passes through to the key, so an association and a bare key probe arrive at the same
    // hash.
    EXPECT_EQ(a.hash(7), one.hash(7));

    // Without a key: equal to nothing, first in order, hashed by its own full address.
    CmAssociation none, none2;
    EXPECT_FALSE(none.isEqual(&none));
    EXPECT_FALSE(none.isEqual(&none2));
    EXPECT_EQ(none.compare(&a), -1);
    const uint32 prime = 1000003;
    // The shift and the remainder use the full pointer width and only the result is narrowed. An
    // address of 0x1000 becomes 0x100, or 256, which is below the prime and stays 256.
    EXPECT_EQ(none.hash(prime), uint32((reinterpret_cast<std::uintptr_t>(&none) >> 4) % prime));
    EXPECT_EQ(none.hash(prime), none.CmObject::hash(prime));
}

TEST_F(CmAssociationTest, CopiesCloneKeyAndValue) {
    auto* key = new Item(1);
    auto* value = new Item(2);
    CmAssociation original(key, value);
    CmObject* copy = original.clone();
    auto* association = static_cast<CmAssociation*>(copy);
    // The two originals plus a clone of each; the association itself is not an Item and does not
    // count.
    EXPECT_EQ(Item::live, 4);
    EXPECT_NE(association->getKey(), key);
    EXPECT_EQ(keyOf(association->getKey()), 1);
    EXPECT_EQ(keyOf(association->getValue()), 2);

    // Assignment takes clones and leaves the previous key and value alone.
    CmObject* previousKey = association->getKey();
    CmObject* previousValue = association->getValue();
    *association = original;
    // Two originals, the first pair of clones and a second pair. The first pair is now reachable
    // only through the pointers saved above.
    EXPECT_EQ(Item::live, 6);
    previousKey->release();
    previousValue->release();
    CmAssociation& same = *association;
    *association = same;
    // Six less the two just released. Self-assignment made no clones, which would have raised this
    // to 6 again.
    EXPECT_EQ(Item::live, 4);
    // An association does not release its key and value when it goes, so they are released by hand
    // before it.
    association->getKey()->release();
    association->getValue()->release();
    copy->release();
    key->release();
    value->release();
}

TEST_F(CmAssociationTest, ArchiveFormNeedsKeyAndValue) {
    Item key(3), value(4);
    CmAssociation full(&key, &value);
    const Bytes bytes = archiveBytes({&full});
    CmObject* read = readArchived(bytes);
    ASSERT_NE(read, nullptr);
    auto* association = static_cast<CmAssociation*>(read);
    EXPECT_EQ(keyOf(association->getKey()), 3);
    EXPECT_EQ(keyOf(association->getValue()), 4);
    // The same holds after a read: whoever reads a lone association has to release its key and
    // value.
    association->getKey()->release();
    association->getValue()->release();
    read->release();
    // A cut after the key gives the key back.
    EXPECT_EQ(truncationFailures(bytes), 0);

    // A null value is written, but the association cannot be read back.
    CmAssociation half(&key, nullptr);
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeObject(&half));
    }
    stream.rewind();
    FSimpleArchive archive(&stream, false);
    // Taken while the stack's key and value are alive, so the check below sees just what the read
    // created.
    int32 before = Item::live;
    EXPECT_EQ(archive.readObject("CmObject"), nullptr);
    EXPECT_EQ(archive.getStatus(), FArchive::kObjectReadFailed);
    EXPECT_EQ(Item::live, before + 1); // the key, kept only by the archive until it goes
}

// Keys, values and associations read from a stream have no holder but the dictionary: it owns
// them whatever mode the stream names, and they go with it.
TYPED_TEST(CmDictionaryTest, ADictionaryReadFromAStreamOwnsWhatItReadWhateverModeItNames) {
    // The last value, 7, is not a mode the dictionaries are given elsewhere here; it must be read
    // as owning, just like kNone.
    for (int16 mode : {int16(CmContainer::kNone), int16(CmContainer::kShared), int16(7)}) {
        SCOPED_TRACE(mode);
        Bytes bytes;
        {
            Item key1(1), value1(101), key2(2), value2(102);
            TypeParam dictionary;
            // The items live on the stack, so the dictionary must never release them.
            dictionary.setOwnership(CmContainer::kNone);
            ASSERT_TRUE(dictionary.insert(&key1, &value1));
            ASSERT_TRUE(dictionary.insert(&key2, &value2));
            bytes = archiveBytes({&dictionary});
            // The mode is overwritten in the bytes, not set on the dictionary, so even a value it
            // would not write itself can be tried. The offset depends on the class name, which
            // differs for each dictionary.
            patchInt16(bytes, containerModeOffset(dictionary.getClassName()), mode);
            dictionary.removeAll();
        }
        CmObject* read = readArchived(bytes);
        ASSERT_NE(read, nullptr);
        auto* copy = static_cast<TypeParam*>(read);
        EXPECT_EQ(copy->getCount(), 2);
        EXPECT_EQ(copy->getOwnership(), mode == CmContainer::kShared ? CmContainer::kShared : CmContainer::kOwning);
        // The written items left scope with the block above, so these four are the two keys and
        // two values just read.
        EXPECT_EQ(Item::live, 4);
        read->release();
        EXPECT_EQ(Item::live, 0);
    }
}

TYPED_TEST(CmDictionaryTest, KeysAndValuesFollowTheOwnershipMode) {
    // Mode 0 stores pointers without a reference, mode 1 takes over the caller's reference, and
    // mode 2 adds one of its own.
    for (int16 mode : {int16(0), int16(1), int16(2)}) {
        SCOPED_TRACE(mode);
        const bool callerKeeps = mode != 1;
        // Under mode 2 the caller and the dictionary hold one reference each. Under modes 0 and 1
        // there is a single one, the caller's or the dictionary's.
        const int32 storedRef = mode == 2 ? 2 : 1;
        std::vector<Item*> mine; // what the caller still holds under modes 0 and 2
        // Records the item only where the caller keeps its reference; under mode 1 the dictionary
        // must be the one to release it.
        auto make = [&](int32 key) {
            auto* item = new Item(key);
            if (callerKeeps) mine.push_back(item);
            return item;
        };
        {
            TypeParam dictionary;
            dictionary.setOwnership(mode);
            Item* k1 = make(1);
            Item* v1 = make(101);
            Item* k2 = make(2);
            Item* v2 = make(102);
            EXPECT_TRUE(dictionary.insert(k1, v1));
            EXPECT_TRUE(dictionary.insert(k2, v2));
            EXPECT_EQ(k1->getRefCount(), storedRef);
            EXPECT_EQ(v2->getRefCount(), storedRef);
            // The dictionary holds exactly one reference on an association of its own.
            KeyProbe one(1), two(2), seven(7);
            ASSERT_NE(dictionary.findAssociation(&one), nullptr);
            EXPECT_EQ(dictionary.findAssociation(&one)->getRefCount(), 1);

            // Duplicates are refused and stay the caller's.
            auto* duplicateKey = new Item(1);
            auto* duplicateValue = new Item(999);
            EXPECT_FALSE(dictionary.insert(duplicateKey, duplicateValue));
            auto* association = new CmAssociation(duplicateKey, duplicateValue);
            EXPECT_FALSE(dictionary.add(association));
            EXPECT_FALSE(dictionary.add(duplicateKey)); // not an association
            EXPECT_FALSE(dictionary.add(nullptr));
            // Releasing the refused association leaves its key and value alone, which is why both
            // are released separately below.
            association->release();
            EXPECT_EQ(duplicateKey->getRefCount(), 1);
            duplicateKey->release();
            duplicateValue->release();

            // Lookups answer the stored key, not the probe, and take no reference.
            EXPECT_EQ(dictionary.find(&one), k1);
            EXPECT_EQ(dictionary.getValue(&one), v1);
            EXPECT_TRUE(dictionary.contains(&two));
            EXPECT_EQ(dictionary.occurrencesOf(&two), 1);
            EXPECT_EQ(dictionary.find(&seven), nullptr);
            EXPECT_EQ(dictionary.getValue(&seven), nullptr);
            EXPECT_EQ(dictionary.occurrencesOf(&seven), 0);
            EXPECT_FALSE(dictionary.remove(&seven));
            EXPECT_EQ(k1->getRefCount(), storedRef);

            // setValue releases the old value by the mode and keeps the new one as insert does.
            Item* v3 = make(103);
            // With no such key nothing is stored, so v3 is still the caller's and can go into the
            // next call.
            EXPECT_FALSE(dictionary.setValue(&seven, v3));
            EXPECT_TRUE(dictionary.setValue(&one, v3));
            EXPECT_EQ(v3->getRefCount(), storedRef);
            EXPECT_TRUE(!callerKeeps || v1->getRefCount() == 1);
            // k1, v1, k2, v2 and v3 make 5. Under mode 1 the replaced v1 is already destroyed,
            // leaving 4.
            EXPECT_EQ(Item::live, callerKeeps ? 5 : 4);

            // Removal by key, by index and by iterator all release key and value.
            EXPECT_TRUE(dictionary.remove(&one));
            EXPECT_EQ(dictionary.getCount(), 1);
            EXPECT_EQ(Item::live, callerKeeps ? 5 : 2);
            // Each of the two is back to the caller's single reference, so the sum is 2.
            EXPECT_TRUE(!callerKeeps || k1->getRefCount() + v3->getRefCount() == 2);
            EXPECT_TRUE(dictionary.removeAt(0));
            // The dictionary is empty by now, so index 0 is out of range and is refused.
            EXPECT_FALSE(dictionary.removeAt(0));
            EXPECT_EQ(Item::live, callerKeeps ? 5 : 0);
            EXPECT_TRUE(!callerKeeps || k2->getRefCount() + v2->getRefCount() == 2);

            for (int32 k = 10; k < 13; k++)
                dictionary.insert(make(k), make(k + 100));
            std::unique_ptr<CmIterator> it(dictionary.newIterator());
            // Steps to the second association so that the removal does not happen at the start of
            // the walk.
            it->next();
            auto* current = static_cast<CmAssociation*>(it->current());
            // The number is copied into a probe first, because under mode 1 the removal destroys
            // the key.
            KeyProbe currentKey(keyOf(current->getKey()));
            EXPECT_TRUE(dictionary.removeCurrent(*it));
            EXPECT_EQ(dictionary.getCount(), 2);
            EXPECT_FALSE(dictionary.contains(&currentKey));
            // Three new pairs add 6 items to the earlier 5, giving 11. Under mode 1 none were left
            // over, and the removed pair takes 6 down to 4.
            EXPECT_EQ(Item::live, callerKeeps ? 11 : 4);

            dictionary.removeAll();
            EXPECT_EQ(dictionary.getCount(), 0);
            // Emptying the dictionary does not reset its mode, so the pair inserted next follows
            // the same rules.
            EXPECT_EQ(dictionary.getOwnership(), mode);
            EXPECT_EQ(Item::live, callerKeeps ? 11 : 0);

            // The destructor releases as removeAll.
            dictionary.insert(make(20), make(120));
        }
        // The 11 kept so far plus the last pair make 13 under modes 0 and 2.
        EXPECT_EQ(Item::live, callerKeeps ? 13 : 0);
        for (Item* item : mine) {
            // Exactly one reference left on each shows that every removal path gave back what
            // insert took, no more and no less.
            EXPECT_EQ(item->getRefCount(), 1);
            item->release();
        }
        EXPECT_EQ(Item::live, 0);
    }
}

TYPED_TEST(CmDictionaryTest, RemoveCurrentInAWalkReleasesAndVisitsEveryAssociationOnce) {
    TypeParam dictionary;
    dictionary.setOwnership(CmContainer::kOwning);
    for (int32 k = 0; k < 30; k++)
        ASSERT_TRUE(dictionary.insert(new Item(k), new Item(k + 100)));
    std::unique_ptr<CmIterator> it(dictionary.newIterator());
    int32 visited = 0;
    while (!it->isDone()) {
        visited++;
        auto* association = static_cast<CmAssociation*>(it->current());
        // Removal already moves the iterator to the following association, so next() is called
        // only when nothing was removed. Calling it in both cases would skip elements and the
        // visit count would fall short of 30.
        if (keyOf(association->getKey()) % 2 == 1)
            ASSERT_TRUE(dictionary.removeCurrent(*it));
        else
            it->next();
    }
    EXPECT_EQ(visited, 30);
    EXPECT_EQ(dictionary.getCount(), 15);
    // The 15 pairs with even keys remain, two items each.
    EXPECT_EQ(Item::live, 30);
    for (int32 k = 0; k < 30; k++) {
        KeyProbe key(k);
        EXPECT_EQ(dictionary.contains(&key), k % 2 == 0) << k;
    }
}

TYPED_TEST(CmDictionaryTest, CopiesNeverShareWhatBothWouldDestroy) {
    // Expected results for one mode: whether copy and original share association objects and key
    // objects, how many items live while both exist, and the reference count of a key in the
    // original.
    struct Case {
        int16 mode;
        bool sameAssociations;
        bool sameKeys;
        int32 liveWithCopy;
        int32 keyRefWithCopy;
    };
    // Mode 0 wraps the same keys in new associations, so 4 items stay. Mode 1 clones everything,
    // giving 8, since both dictionaries will destroy what they hold. Mode 2 shares the
    // associations, and a key then has 3 references: the caller's and one for each dictionary.
    for (const Case& c : {Case{0, false, true, 4, 1}, Case{1, false, false, 8, 1}, Case{2, true, true, 4, 3}}) {
        SCOPED_TRACE(c.mode);
        std::vector<Item*> mine;
        {
            TypeParam original;
            original.setOwnership(c.mode);
            for (int32 k : {1, 2}) {
                auto* key = new Item(k);
                auto* value = new Item(k + 100);
                original.insert(key, value);
                // Under mode 1 the original destroys its items, so releasing them here as well
                // would be one release too many.
                if (c.mode != 1) mine.insert(mine.end(), {key, value});
            }
            KeyProbe one(1);
            {
                TypeParam copy(original);
                EXPECT_EQ(copy.getOwnership(), c.mode);
                EXPECT_EQ(copy.getCount(), 2);
                EXPECT_EQ(copy.findAssociation(&one) == original.findAssociation(&one), c.sameAssociations);
                EXPECT_EQ(copy.find(&one) == original.find(&one), c.sameKeys);
                EXPECT_EQ(keyOf(copy.getValue(&one)), 101);
                EXPECT_EQ(Item::live, c.liveWithCopy);
                EXPECT_EQ(original.find(&one)->getRefCount(), c.keyRefWithCopy);
                // Copying again finds every key present: each copy is refused and given back whole.
                copy.copyFrom(original);
                EXPECT_EQ(copy.getCount(), 2);
                EXPECT_EQ(Item::live, c.liveWithCopy);
                EXPECT_EQ(original.find(&one)->getRefCount(), c.keyRefWithCopy);

                // Assignment and clone copy the same way, replacing what the target held.
                TypeParam assigned;
                // The target starts out owning a pair of its own. That pair must be released under
                // the old mode, before the copied one applies; otherwise the live count after this
                // block would be two too high.
                assigned.setOwnership(1);
                assigned.insert(new Item(50), new Item(150));
                assigned = original;
                EXPECT_EQ(assigned.getOwnership(), c.mode);
                EXPECT_EQ(keyOf(assigned.getValue(&one)), 101);
                CmObject* clone = original.clone();
                EXPECT_TRUE(clone->isTypeOf(TypeParam::kClassName));
                EXPECT_EQ(static_cast<TypeParam*>(clone)->getCount(), 2);
                clone->release();
            }
            // The copy, the assigned dictionary and the clone are gone, and the original still has
            // its two pairs intact.
            EXPECT_EQ(Item::live, 4);
            EXPECT_EQ(keyOf(original.getValue(&one)), 101);
            EXPECT_EQ(original.find(&one)->getRefCount(), c.mode == 2 ? 2 : 1);
        }
        for (Item* item : mine)
            item->release();
        EXPECT_EQ(Item::live, 0);
    }
}

TYPED_TEST(CmDictionaryTest, ArchiveRoundTripAndHostileArchives) {
    TypeParam dictionary;
    dictionary.setOwnership(1);
    for (int32 k : {3, 1, 2})
        dictionary.insert(new Item(k), new Item(k + 100));
    const Bytes valid = archiveBytes({&dictionary});

    CmObject* read = readArchived(valid);
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->isTypeOf(TypeParam::kClassName));
    auto* copy = static_cast<TypeParam*>(read);
    EXPECT_EQ(copy->getOwnership(), 1);
    EXPECT_EQ(copy->getCount(), 3);
    for (int32 k : {1, 2, 3}) {
        KeyProbe probe(k);
        EXPECT_EQ(keyOf(copy->getValue(&probe)), k + 100);
    }
    read->release();
    // The copy read back had its own items; the 6 left belong to the dictionary that was written.
    EXPECT_EQ(Item::live, 6);

    EXPECT_EQ(truncationFailures(valid), 0);
    const size_t mode = containerModeOffset(TypeParam::kClassName);
    // The element count follows the two-byte mode. Three pairs are stored, so 4 asks for one more
    // than the data holds, while the others are negative or huge.
    for (int32 count : {-1, INT32_MIN, INT32_MAX, 4}) {
        Bytes bytes = valid;
        patchInt32(bytes, mode + 2, count);
        int32 status = 0;
        EXPECT_EQ(readArchived(bytes, &status), nullptr) << count;
        EXPECT_NE(status, 0);
        // Pairs read before the failure must be released again, leaving just the 6 of the source
        // dictionary.
        EXPECT_EQ(Item::live, 6);
    }
    // An element class that cannot be made fails the whole dictionary, not just that element.
    EXPECT_EQ(readArchived(renameClass(valid, "KeyedCounter", "NotACounter")), nullptr);
    EXPECT_EQ(Item::live, 6);
}

TYPED_TEST(CmDictionaryTest, DuplicateKeysInAnArchiveAreDroppedWithoutLeaks) {
    // A list can hold what a dictionary refuses: two associations of equal keys, and one
    // association twice (written the second time as a back-reference).
    Item k1(1), k1again(1), k2(2), v1(101), v1again(201), v2(102);
    CmAssociation first(&k1, &v1), second(&k1again, &v1again), third(&k2, &v2);
    CmLinkedList list;
    // The entry third is added twice on purpose: same object, so the archive repeats it by
    // reference instead of writing it again.
    for (CmObject* e : {static_cast<CmObject*>(&first), static_cast<CmObject*>(&second), static_cast<CmObject*>(&third),
                        static_cast<CmObject*>(&third)})
        list.add(e);
    // Renaming the class in the bytes makes the dictionary's reader load a list's elements,
    // duplicates included.
    Bytes bytes = renameClass(archiveBytes({&list}), "CmLinkedList", TypeParam::kClassName);
    patchInt16(bytes, containerModeOffset(TypeParam::kClassName), 1);
    const int32 before = Item::live;

    CmObject* read = readArchived(bytes);
    ASSERT_NE(read, nullptr);
    auto* dictionary = static_cast<TypeParam*>(read);
    // Four entries are read and two are kept: the second key 1 and the repeated third are dropped.
    EXPECT_EQ(dictionary->getCount(), 2);
    // The first association with a key wins, so the value is 101 and not 201.
    EXPECT_EQ(keyOf(valueOfKey(*dictionary, 1)), 101);
    EXPECT_EQ(keyOf(valueOfKey(*dictionary, 2)), 102);
    read->release();
    // Covers the dropped pair too: the key and value of a refused association must be released
    // along with it.
    EXPECT_EQ(Item::live, before);
}

TEST(CmDictionaryOrderTest, EachDictionaryIteratesInItsOwnOrder) {
    Item::live = 0;
    {
        CmDictionary list;
        CmHashDictionary hashed(3);
        CmBTreeDictionary sorted;
        // Owning mode, because the items inserted below are held by nothing else.
        for (CmContainer* d : std::initializer_list<CmContainer*>{&list, &hashed, &sorted})
            d->setOwnership(1);
        for (int32 k : {5, 1, 4, 2}) {
            list.insert(new Item(k), new Item(k * 10));
            hashed.insert(new Item(k), new Item(k * 10));
            sorted.insert(new Item(k), new Item(k * 10));
        }
        auto keys = [](const CmContainer& d) {
            std::vector<int32> out;
            for (CmObject* e : elementsOf(d))
                out.push_back(keyOf(static_cast<CmAssociation*>(e)->getKey()));
            return out;
        };
        // The list keeps insertion order.
        EXPECT_EQ(keys(list), (std::vector<int32>{5, 1, 4, 2}));
        // The order fits the key modulo 3: 1 and 4 share bucket 1, 5 and 2 share bucket 2, and
        // each bucket keeps insertion order.
        EXPECT_EQ(keys(hashed), (std::vector<int32>{1, 4, 5, 2}));
        // The tree sorts by key, whatever the insertion order.
        EXPECT_EQ(keys(sorted), (std::vector<int32>{1, 2, 4, 5}));

        KeyProbe forty(40), nine(9);
        // Here the probe is matched against values, not keys: 40 was stored under 4. A value that
        // is absent gives null.
        EXPECT_EQ(keyOf(list.keyOf(&forty)), 4);
        EXPECT_EQ(list.keyOf(&nine), nullptr);
        EXPECT_EQ(hashed.getBucketCount(), 3);
    }
    EXPECT_EQ(Item::live, 0);
}

TEST(CmDictionaryOrderTest, ClassesAreMadeByNameWithTheirKinds) {
    struct Case {
        const char* name;
        const char* base;
        // The ancestors from the direct base up to CmObject; the class itself is checked
        // separately by isTypeOf.
        std::vector<const char*> kinds;
    };
    const Case cases[] = {
        {"CmAssociation", "CmObject", {"CmObject"}},
        {"CmHashTable", "CmContainer", {"CmContainer", "CmObject"}},
        {"CmHashDictionary", "CmHashTable", {"CmHashTable", "CmContainer", "CmObject"}},
        {"CmDictionary", "CmDLinkedList", {"CmDLinkedList", "CmContainer", "CmObject"}},
        {"CmBTree", "CmContainer", {"CmContainer", "CmObject"}},
        {"CmBTreeDictionary", "CmBTree", {"CmBTree", "CmContainer", "CmObject"}},
    };
    for (const Case& c : cases) {
        CmObject* made = FClassRegistry::createInstance(c.name);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_TRUE(made->isTypeOf(c.name));
        // Checks the direct base only, so a class registered under a more distant ancestor would
        // fail here even if isKindOf still passed.
        EXPECT_STREQ(made->getClassInfo()->getBase()->getName(), c.base);
        for (const char* kind : c.kinds)
            EXPECT_TRUE(made->isKindOf(kind)) << c.name << " " << kind;
        // Guards against isKindOf answering yes to everything; none of these classes descends from
        // CmLinkedList, not even CmDictionary, whose base is CmDLinkedList.
        EXPECT_FALSE(made->isKindOf("CmLinkedList"));
        made->release();
    }
    auto* table = static_cast<CmHashTable*>(FClassRegistry::createInstance("CmHashDictionary"));
    // Creation by name passes no bucket count, so this is the default size.
    EXPECT_EQ(table->getBucketCount(), 10);
    table->release();
}
