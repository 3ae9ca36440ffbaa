/*
 * Runs one set of checks against both CmLinkedList and CmDLinkedList, then separate tests for
 * behaviour where the two differ. Two measurements carry the checks: the reference count of an
 * element and the static count of living elements, which SetUp clears and TearDown expects back at
 * zero. Elements made by the fixture belong to the test, so a list in owning mode has to be handed
 * a reference of its own, which give does. Contents are read back through iterators, and archives
 * go through an in-memory stream and come back as bytes that a test can cut short.
 */
#include "framework/object/CmLinkedList.h"

#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/object/CmDLinkedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A counted element with a key for equality, order and its archive form. A stored key of -1
// makes its read fail; a wildcard answers isEqual with true for anything.
class LinkedListItem : public CmObject {
    CM_DECLARE_CLASS(LinkedListItem, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(LinkedListItem)
public:
    // Both constructors count, so clones and objects created while reading an archive show up in
    // live as well as those a test makes directly.
    explicit LinkedListItem(int32 k = 0) : key(k) { live++; }
    LinkedListItem(const LinkedListItem& other) : CmObject(other), key(other.key), wildcard(other.wildcard) { live++; }
    ~LinkedListItem() override { live--; }
    // The answer depends on which side is asked: only this object's wildcard flag is looked at.
    // With key 0 and the flag set, any->isEqual(a) is true while a->isEqual(any) compares 1 with 0
    // and is false.
    bool isEqual(const CmObject* other) const override {
        return wildcard ||
               (other && other->isKindOf("LinkedListItem") && static_cast<const LinkedListItem*>(other)->key == key);
    }
    // Casts without a null or type check, so the argument must be a LinkedListItem. Comparing
    // instead of subtracting keeps extreme keys from overflowing.
    int32 compare(const CmObject* other) const override {
        const int32 k = static_cast<const LinkedListItem*>(other)->key;
        return key < k ? -1 : (key > k ? 1 : 0);
    }
    bool write(FArchive& archive) override { return archive.getStream()->writeInt32(key); }
    // The key is tested only after a successful read. Writing -1 succeeds, so a test can build a
    // complete archive that fails at an element of its choice.
    bool read(FArchive& archive) override { return archive.getStream()->readInt32(&key) && key != -1; }

    int32 key;
    bool wildcard = false;
    static int live;
};
int LinkedListItem::live = 0;
CM_IMPLEMENT_CLASS(LinkedListItem, CmObject, 0)

using Item = LinkedListItem;

int32 keyOf(CmObject* obj) {
    return static_cast<Item*>(obj)->key;
}

// Collects the stored pointers without taking references, so the result is usable only while the
// elements live. Comparing two results compares identity, not keys.
std::vector<CmObject*> forward(const CmContainer& list) {
    std::vector<CmObject*> out;
    std::unique_ptr<CmIterator> it(list.newIterator());
    while (!it->isDone())
        out.push_back(it->next());
    return out;
}

std::vector<int32> keys(const CmContainer& list) {
    std::vector<int32> out;
    for (CmObject* e : forward(list))
        out.push_back(keyOf(e));
    return out;
}

// Forward and backward walks agree with the count: the links are consistent both ways.
void expectKeys(const CmContainer& list, std::vector<int32> expected) {
    EXPECT_EQ(list.getCount(), int32(expected.size()));
    EXPECT_EQ(keys(list), expected);
    std::vector<int32> back;
    std::unique_ptr<CmIterator> it(list.newIterator());
    // toLast stands on the tail; previous returns that element and steps back, and stepping off
    // the head ends the loop.
    for (it->toLast(); !it->isDone();)
        back.push_back(keyOf(it->previous()));
    // expected is a by-value copy, so it can be reversed in place without touching the caller's
    // vector.
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(back, expected);
}

// The references a list with this mode holds on each of its elements.
int32 heldBy(int16 mode) {
    // Any other mode, such as the 3 used below, counts as holding no reference.
    return mode == CmContainer::kOwning || mode == CmContainer::kShared ? 1 : 0;
}

std::vector<uint8> archived(CmContainer& list) {
    FMemoryStream stream;
    {
        // The second argument selects the direction: true writes, false reads. The block ends the
        // archive's life before the stream's bytes are copied out.
        FSimpleArchive archive(&stream, true);
        EXPECT_TRUE(list.write(archive));
    }
    return std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize());
}

// Every test item is made here with one reference for the test, released at the end; a fixture
// check then proves that no list kept, leaked or over-released one.
class ItemsTest : public ::testing::Test {
protected:
    // The counter is static and outlives a fixture, so a leak in one test would otherwise spoil
    // the counts of the next.
    void SetUp() override { Item::live = 0; }
    // Runs after the test body's local lists are destroyed, so by then the references made by item
    // should be the only ones left.
    void TearDown() override {
        for (Item* i : kept)
            i->release();
        EXPECT_EQ(Item::live, 0);
    }
    // The returned object has a count of 1, and that reference is released by TearDown. A test may
    // release the object itself only if a further reference was handed to it.
    Item* item(int32 key) {
        kept.push_back(new Item(key));
        return kept.back();
    }
    // Adds a test item, handing the list the reference that mode 1 takes over.
    void give(CmContainer& list, Item* obj) {
        // An owning list takes no reference when adding; it later releases the one it was given.
        // So the count goes from 1 to 2 here in owning mode, from 1 to 2 inside add in shared
        // mode, and stays 1 in mode 0.
        if (list.getOwnership() == CmContainer::kOwning) obj->addRef();
        EXPECT_TRUE(list.add(obj));
    }
    std::vector<Item*> kept;
};

// The fixture base depends on the template parameter, which is why typed tests reach its members
// through this->.
template <class List> class LinkedListTest : public ItemsTest {};
using Lists = ::testing::Types<CmLinkedList, CmDLinkedList>;
TYPED_TEST_SUITE(LinkedListTest, Lists);

TYPED_TEST(LinkedListTest, RemovalsReleaseByTheModeAndTakingOutHandsTheReferenceOver) {
    for (int16 mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        // 1 for modes 1 and 2, 0 for modes 0 and 3; the expected counts below are built from it.
        const int32 held = heldBy(mode);
        Item* a = this->item(1);
        Item* b = this->item(2);
        Item* c = this->item(3);
        Item* d = this->item(4);
        Item* e = this->item(5);
        {
            TypeParam list;
            list.setOwnership(mode);
            for (Item* i : {a, b, c, d, e})
                this->give(list, i);
            for (Item* i : {a, b, c, d, e})
                EXPECT_EQ(i->getRefCount(), 1 + held);

            EXPECT_TRUE(list.remove(a));
            EXPECT_EQ(a->getRefCount(), 1);
            EXPECT_FALSE(list.remove(a));
            // With a gone, index 0 is b.
            EXPECT_TRUE(list.removeAt(0));
            EXPECT_EQ(b->getRefCount(), 1);
            EXPECT_EQ(list.removeFirst(), c);
            // removeFirst and removeLast do not release: the list's reference passes to the
            // caller, so the count is unchanged until the test drops it below.
            EXPECT_EQ(c->getRefCount(), 1 + held);
            EXPECT_EQ(list.removeLast(), e);
            EXPECT_EQ(e->getRefCount(), 1 + held);
            // Without these releases c and e would survive TearDown in modes 1 and 2.
            if (held) {
                c->release();
                e->release();
            }
            list.removeAll();
            EXPECT_EQ(d->getRefCount(), 1);
            EXPECT_TRUE(list.isEmpty());
            EXPECT_EQ(list.removeFirst(), nullptr);
            EXPECT_EQ(list.removeLast(), nullptr);

            this->give(list, a);
            this->give(list, a);
            // Each node holds its own reference, so the same object added twice reaches 3 in modes
            // 1 and 2 and stays at 1 otherwise.
            EXPECT_EQ(a->getRefCount(), 1 + 2 * held);
        }
        EXPECT_EQ(a->getRefCount(), 1) << "the destructor releases every node";
    }
}

TYPED_TEST(LinkedListTest, OwningListDestroysWhatItRemovesButNotWhatItHandsOut) {
    TypeParam list;
    list.setOwnership(CmContainer::kOwning);
    // Made with new rather than item, so the list gets the only reference. Removing y therefore
    // destroys it, while x survives with the reference passed to out.
    auto* x = new Item(1);
    auto* y = new Item(2);
    list.add(x);
    list.add(y);
    CmObject* out = list.removeFirst();
    EXPECT_EQ(out, x);
    EXPECT_EQ(out->getRefCount(), 1);
    EXPECT_TRUE(list.remove(y));
    EXPECT_EQ(Item::live, 1);
    out->release();
}

TYPED_TEST(LinkedListTest, CopiesTakeTheSourceModeAndCloneUnderOwnership) {
    using Copy = std::unique_ptr<CmContainer, void (*)(CmContainer*)>;
    // Containers are reference counted too, so the smart pointer must release them instead of
    // deleting them.
    auto release = [](CmContainer* c) { c->release(); };
    const std::vector<const char*> ways = {"copy constructor", "clone", "copyFrom", "assignment"};
    for (int16 mode : {0, 1, 2}) {
        for (const char* way : ways) {
            SCOPED_TRACE(testing::Message() << mode << " " << way);
            Item* a = this->item(1);
            Item* b = this->item(2);
            Item* z = this->item(9);
            TypeParam source;
            source.setOwnership(mode);
            this->give(source, a);
            this->give(source, b);
            // Taken after this round's three items exist, since kept grows with each round and its
            // items live until TearDown.
            const int32 liveBefore = Item::live;
            {
                Copy copy(nullptr, release);
                const std::string w = way;
                if (w == "copy constructor") {
                    copy.reset(new TypeParam(source));
                } else if (w == "clone") {
                    copy.reset(static_cast<CmContainer*>(source.clone()));
                    EXPECT_TRUE(copy->isTypeOf(TypeParam::kClassName));
                } else {
                    auto* target = new TypeParam;
                    // The target starts in another mode with an element of its own. Assignment has
                    // to give z back and replace the mode, which the checks on z's count and on
                    // getOwnership show.
                    target->setOwnership(CmContainer::kShared);
                    target->add(z);
                    if (w == "copyFrom") {
                        // Emptied by hand first, so this case covers copyFrom into an empty list
                        // only.
                        target->removeAll();
                        target->copyFrom(source);
                    } else {
                        *target = source;
                    }
                    copy.reset(target);
                }
                EXPECT_EQ(z->getRefCount(), 1);
                EXPECT_EQ(copy->getOwnership(), mode);
                EXPECT_EQ(keys(*copy), (std::vector<int32>{1, 2}));
                // Two owning lists holding the same pointers would each release them, so an owning
                // copy must hold clones.
                const bool cloned = mode == CmContainer::kOwning;
                EXPECT_EQ(forward(*copy) == forward(source), !cloned);
                EXPECT_EQ(Item::live, liveBefore + (cloned ? 2 : 0));
                // In shared mode the copy adds a third reference, giving 3. In owning mode the
                // clones leave a at 2, and in mode 0 it stays at 1.
                EXPECT_EQ(a->getRefCount(), 1 + heldBy(mode) + (mode == CmContainer::kShared ? 1 : 0));
            }
            EXPECT_EQ(Item::live, liveBefore);
            EXPECT_EQ(a->getRefCount(), 1 + heldBy(mode));
        }
    }
}

TYPED_TEST(LinkedListTest, SelfAssignmentAndSelfCopyChangeNothing) {
    TypeParam list;
    list.setOwnership(CmContainer::kShared);
    list.add(this->item(1));
    list.add(this->item(2));
    auto& alias = list;
    // Still a self-assignment, though through an alias. Emptying the target before reading the
    // source would lose both elements.
    list = alias;
    list.copyFrom(list);
    expectKeys(list, {1, 2});
    EXPECT_EQ(this->kept[0]->getRefCount(), 2);
}

TYPED_TEST(LinkedListTest, AddAllKeepsTheTargetModeAndClonesOnlyIntoAnOwningTarget) {
    for (int16 mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        Item* a = this->item(1);
        TypeParam source;
        // The source keeps its default non-owning mode, so whether elements are cloned is decided
        // by the target alone.
        source.add(a);
        source.add(a);
        {
            TypeParam target;
            target.setOwnership(mode);
            EXPECT_TRUE(target.addAll(source));
            EXPECT_EQ(target.getOwnership(), mode);
            expectKeys(target, {1, 1});
            EXPECT_EQ(target.containsPointer(a), mode != CmContainer::kOwning);
            // An owning target makes one clone per node, not per distinct object: a appears twice,
            // so two more objects live.
            EXPECT_EQ(Item::live, int(this->kept.size()) + (mode == CmContainer::kOwning ? 2 : 0));
            EXPECT_EQ(a->getRefCount(), 1 + (mode == CmContainer::kShared ? 2 : 0));
        }
        EXPECT_EQ(a->getRefCount(), 1);
    }
}

TYPED_TEST(LinkedListTest, RefusedStoresLeaveTheObjectWithTheCaller) {
    for (int16 mode : {1, 2}) {
        SCOPED_TRACE(mode);
        TypeParam list;
        list.setOwnership(mode);
        this->give(list, this->item(1));
        Item* x = this->item(5);
        Item* absent = this->item(7);
        TypeParam other;
        other.add(x);
        // Stands on x in another list of the same type, so the refusal below cannot come from an
        // exhausted iterator.
        std::unique_ptr<CmIterator> foreign(other.newIterator());
        std::unique_ptr<CmIterator> done(list.newIterator());
        // The list has one element, so a single step puts this iterator past the end.
        done->next();

        EXPECT_FALSE(list.add(nullptr));
        EXPECT_FALSE(list.addFirst(nullptr));
        EXPECT_FALSE(list.insertBefore(absent, x));
        EXPECT_FALSE(list.insertAfter(absent, x));
        EXPECT_FALSE(list.insertBefore(*done, x));
        EXPECT_FALSE(list.insertAfter(*done, x));
        EXPECT_FALSE(list.insertBefore(*foreign, x));
        EXPECT_FALSE(list.insertAfter(*foreign, x));
        EXPECT_FALSE(list.insertAt(-1, x));
        // Index 1, equal to the count, is left out because the two list classes treat it
        // differently.
        EXPECT_FALSE(list.insertAt(2, x));
        EXPECT_FALSE(list.insertAt(0, nullptr));
        EXPECT_FALSE(list.replaceAt(1, x));
        EXPECT_FALSE(list.replaceAt(0, nullptr));
        // A refused call must neither keep nor release x; its one reference is still the test's to
        // drop.
        EXPECT_EQ(x->getRefCount(), 1);
        expectKeys(list, {1});
    }
}

TYPED_TEST(LinkedListTest, ReplaceAtSwapsTheReferences) {
    TypeParam list;
    list.setOwnership(CmContainer::kShared);
    Item* a = this->item(1);
    Item* b = this->item(2);
    Item* n = this->item(3);
    list.add(a);
    list.add(b);
    EXPECT_TRUE(list.replaceAt(1, n));
    EXPECT_EQ(b->getRefCount(), 1);
    EXPECT_EQ(n->getRefCount(), 2);
    expectKeys(list, {1, 3});

    // The list holds the only reference: replacing the element by itself keeps it alive.
    auto* solo = new Item(4);
    list.add(solo);
    solo->release();
    // The count is 1 at this point, so releasing the old element before referencing the new one
    // would destroy the object being stored.
    EXPECT_TRUE(list.replaceAt(2, solo));
    EXPECT_EQ(solo->getRefCount(), 1);
    expectKeys(list, {1, 3, 4});
}

TYPED_TEST(LinkedListTest, LookupsByEqualityAndRemovalByIdentity) {
    TypeParam list;
    Item* a = this->item(1);
    Item* b = this->item(2);
    Item* equalA = this->item(1);
    Item* any = this->item(0);
    any->wildcard = true;

    EXPECT_EQ(list.indexOfEqual(a), -1);
    EXPECT_EQ(list.at(0), nullptr);
    list.add(a);
    list.add(b);
    list.add(a);

    // remove compares pointers: equalA has the key of a but is not itself in the list.
    EXPECT_FALSE(list.remove(equalA));
    // The stored object comes back, not the argument it was matched with.
    EXPECT_EQ(list.find(equalA), a);
    EXPECT_TRUE(list.contains(equalA));
    EXPECT_FALSE(list.containsPointer(equalA));
    EXPECT_TRUE(list.containsPointer(b));
    EXPECT_EQ(list.occurrencesOf(equalA), 2);
    EXPECT_EQ(list.indexOfEqual(b), 1);
    EXPECT_EQ(list.at(2), a);
    EXPECT_EQ(list.at(3), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);

    EXPECT_EQ(list.find(nullptr), nullptr);
    EXPECT_FALSE(list.contains(nullptr));
    EXPECT_FALSE(list.containsPointer(nullptr));
    EXPECT_EQ(list.occurrencesOf(nullptr), 0);
    EXPECT_EQ(list.indexOf(nullptr), -1);
    EXPECT_EQ(list.indexOfEqual(nullptr), -1);
    EXPECT_FALSE(list.remove(nullptr));

    // The list's own lookups ask the stored element; the base's indexOf asks the argument.
    EXPECT_EQ(list.find(any), nullptr);
    // The stored keys are 1, 2 and 1, and none of those elements is a wildcard, so key 0 matches
    // nothing.
    EXPECT_EQ(list.occurrencesOf(any), 0);
    EXPECT_EQ(list.indexOfEqual(any), -1);
    // Here any->isEqual(a) is what counts, and the wildcard accepts the first element.
    EXPECT_EQ(list.indexOf(any), 0);
}

TYPED_TEST(LinkedListTest, AddFirstAndInsertionByKey) {
    TypeParam list;
    Item* b = this->item(2);
    EXPECT_TRUE(list.addFirst(b));
    EXPECT_TRUE(list.add(this->item(4)));
    EXPECT_TRUE(list.addFirst(this->item(1)));
    expectKeys(list, {1, 2, 4});

    Item* key2 = this->item(2);
    Item* key4 = this->item(4);
    // key2 is not in the list; the position is found through the stored element equal to it.
    EXPECT_TRUE(list.insertBefore(key2, this->item(15)));
    EXPECT_TRUE(list.insertAfter(key2, this->item(3)));
    EXPECT_TRUE(list.insertAfter(key4, this->item(5)));
    // 5 was just inserted behind the tail. If that insertion had not moved the list's tail, 6
    // would not land after 5.
    EXPECT_TRUE(list.add(this->item(6)));
    expectKeys(list, {1, 15, 2, 3, 4, 5, 6});
}

TYPED_TEST(LinkedListTest, IteratorsWalkBothWaysAndStopCleanly) {
    TypeParam list;
    std::unique_ptr<CmIterator> empty(list.newIterator());
    EXPECT_TRUE(empty->isDone());
    empty->toLast();
    EXPECT_TRUE(empty->isDone());
    EXPECT_EQ(empty->next(), nullptr);
    EXPECT_EQ(empty->previous(), nullptr);

    for (int32 k : {1, 2, 3})
        list.add(this->item(k));
    expectKeys(list, {1, 2, 3});

    std::unique_ptr<CmIterator> it(list.newIterator());
    EXPECT_EQ(it->previous(), this->kept[0]) << "previous on the head returns it";
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(it->current(), nullptr);
    EXPECT_EQ(it->next(), nullptr);
    // Once done, the iterator does not wrap round in either direction; toLast or toFirst is needed
    // to use it again.
    EXPECT_EQ(it->previous(), nullptr);

    // Appending keeps an iterator valid: one on the tail goes on to the new element.
    it->toLast();
    list.add(this->item(4));
    // The iterator stood on 3 when 4 was appended, so next must look up the following node when
    // called, not earlier.
    EXPECT_EQ(it->next(), this->kept[2]);
    EXPECT_EQ(it->current(), this->kept[3]);
    EXPECT_EQ(list.lastThat([](CmObject* e, void*) { return keyOf(e) < 3; }, nullptr), this->kept[1]);
}

TYPED_TEST(LinkedListTest, RemovingWhileIterating) {
    TypeParam list;
    list.setOwnership(CmContainer::kShared);
    for (int32 k = 1; k <= 6; k++)
        list.add(this->item(k));

    // The element next has just returned may be removed: the iterator already stands beyond it.
    std::unique_ptr<CmIterator> it(list.newIterator());
    while (!it->isDone()) {
        CmObject* e = it->next();
        // e can still be compared after next because the test holds a reference to it.
        if (keyOf(e) % 3 == 0) list.remove(e);
    }
    expectKeys(list, {1, 2, 4, 5});

    // removeCurrent moves the iterator on to the following element.
    it->toFirst();
    // Calling next after a removal too would skip an element. From 1, 2, 4, 5 the iterator steps
    // past 1, removes 2 and stands on 4, removes 4 and stands on 5, then steps past it.
    while (!it->isDone()) {
        if (keyOf(it->current()) % 2 == 0)
            EXPECT_TRUE(list.removeCurrent(*it));
        else
            it->next();
    }
    expectKeys(list, {1, 5});
    it->toLast();
    // 5 is the tail, so nothing follows it: the iterator is done and a second removal is refused.
    EXPECT_TRUE(list.removeCurrent(*it));
    EXPECT_TRUE(it->isDone());
    EXPECT_FALSE(list.removeCurrent(*it));

    // With a duplicate the first node holding the pointer goes; the iterator's node stays.
    Item* a = this->kept[0];
    list.add(this->kept[1]);
    list.add(a);
    expectKeys(list, {1, 2, 1});
    it->toLast();
    // The iterator is on the node at index 2, but the one at index 0 holds the same pointer and
    // goes. The iterator can still return a afterwards.
    EXPECT_TRUE(list.removeCurrent(*it));
    expectKeys(list, {2, 1});
    EXPECT_EQ(it->next(), a);
    EXPECT_TRUE(it->isDone());

    // The list is both target and argument, so the set of elements to remove shrinks while the
    // call runs.
    list.removeAllOf(list);
    EXPECT_TRUE(list.isEmpty());
    for (Item* i : this->kept)
        EXPECT_EQ(i->getRefCount(), 1);
}

TYPED_TEST(LinkedListTest, ArchiveRoundTripKeepsCountModeAndOrder) {
    for (int16 mode : {1, 2}) {
        SCOPED_TRACE(mode);
        TypeParam source;
        source.setOwnership(mode);
        for (int32 k : {3, 1, 2})
            this->give(source, this->item(k));
        std::vector<uint8> bytes = archived(source);

        TypeParam copy;
        // Reading replaces this mode with the stored one. In shared mode the list already has its
        // own reference to 7, so releasing it later is correct under both stored modes.
        copy.setOwnership(CmContainer::kShared);
        copy.add(this->item(7));
        {
            FMemoryStream stream(bytes.data(), int32(bytes.size()));
            FSimpleArchive archive(&stream, false);
            EXPECT_TRUE(copy.read(archive));
        }
        EXPECT_EQ(copy.getOwnership(), mode);
        // read appends to what is there; it does not clear the list first.
        expectKeys(copy, {7, 3, 1, 2});
        for (CmObject* e : forward(copy))
            EXPECT_FALSE(source.containsPointer(e));
        EXPECT_EQ(copy.at(1)->getRefCount(), 1) << "the list holds the read object's only reference";
    }
    TypeParam empty;
    EXPECT_EQ(archived(empty).size(), 6u) << "int16 mode, int32 count";
}

// The objects a list reads have no other owner, whatever mode the stream names: a list read with
// a mode that would never release them owns them, also when the read fails on the way.
TYPED_TEST(LinkedListTest, AListReadOwnsWhatItReadWhateverTheStoredMode) {
    for (int16 mode : {0, 3, -1}) {
        SCOPED_TRACE(mode);
        for (bool complete : {true, false}) {
            TypeParam source;
            // The third element is the one that fails when complete is false, after two good ones.
            for (int32 k : {1, 2, complete ? 3 : -1})
                source.add(this->item(k));
            // Set only after the elements are added and only for writing, so the stream carries
            // the mode while the source holds no references.
            source.setOwnership(mode);
            std::vector<uint8> bytes = archived(source);
            source.setOwnership(CmContainer::kNone);
            const int before = Item::live;
            {
                TypeParam copy;
                FMemoryStream stream(bytes.data(), int32(bytes.size()));
                FSimpleArchive archive(&stream, false);
                EXPECT_EQ(copy.read(archive), complete);
                EXPECT_EQ(copy.getOwnership(), CmContainer::kOwning);
                // Holds for both cases: three objects after a full read, two after the failing
                // one, so the object whose read failed must be gone as well.
                EXPECT_EQ(Item::live, before + copy.getCount());
            }
            EXPECT_EQ(Item::live, before) << "the list gave back what it read";
        }
    }
}

TYPED_TEST(LinkedListTest, ReadFailingAtTheThirdObjectKeepsTheTwoBefore) {
    TypeParam source;
    for (int32 k : {1, 2, -1, 4})
        source.add(this->item(k));
    source.setOwnership(CmContainer::kOwning);
    std::vector<uint8> bytes = archived(source);
    // Must be undone before source is destroyed: it was never given references, and as an owner it
    // would release those of the test.
    source.setOwnership(CmContainer::kNone);

    TypeParam copy;
    {
        FMemoryStream stream(bytes.data(), int32(bytes.size()));
        FSimpleArchive archive(&stream, false);
        EXPECT_FALSE(copy.read(archive));
    }
    EXPECT_EQ(copy.getOwnership(), CmContainer::kOwning);
    // Reading stops at the first failure, so the valid 4 behind it never arrives.
    expectKeys(copy, {1, 2});
}

TYPED_TEST(LinkedListTest, TruncatedArchivesFailCleanlyAtEveryOffset) {
    TypeParam source;
    source.setOwnership(CmContainer::kOwning);
    for (int32 k : {1, 2, 3})
        this->give(source, this->item(k));
    std::vector<uint8> bytes = archived(source);
    // Two bytes of mode plus four of count.
    const int32 header = 6;
    // Stops one byte short of the full archive, which would read successfully.
    for (size_t n = 0; n < bytes.size(); n++) {
        SCOPED_TRACE(n);
        std::vector<uint8> cut(bytes.begin(), bytes.begin() + n);
        TypeParam copy;
        {
            FMemoryStream stream(cut.data(), int32(cut.size()));
            FSimpleArchive archive(&stream, false);
            const bool ok = copy.read(archive);
            // A short header reads as an empty container; any cut after it loses an object.
            if (int32(n) < header)
                EXPECT_EQ(copy.getCount(), 0);
            else
                EXPECT_FALSE(ok);
        }
        EXPECT_LT(copy.getCount(), 3);
        // The source's three objects plus those the copy lists: an object cut off halfway must not
        // stay alive.
        EXPECT_EQ(Item::live, 3 + copy.getCount());
    }
}

TYPED_TEST(LinkedListTest, ClassIdentityAndArchivingByClassName) {
    std::unique_ptr<CmObject, void (*)(CmObject*)> made(FClassRegistry::createInstance(TypeParam::kClassName),
                                                        [](CmObject* o) { releaseObject(o); });
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("CmContainer"));
    EXPECT_TRUE(made->isKindOf("CmObject"));
    auto* list = static_cast<CmContainer*>(made.get());
    EXPECT_EQ(list->getOwnership(), 0);
    EXPECT_TRUE(list->isEmpty());

    list->setOwnership(CmContainer::kOwning);
    this->give(*list, this->item(1));
    this->give(*list, this->item(2));
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeObject(list));
    }
    // Writing leaves the position at the end, so reading has to start over from the beginning.
    stream.rewind();
    FSimpleArchive archive(&stream, false);
    CmObject* back = archive.readObject("CmContainer");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isTypeOf(TypeParam::kClassName));
    expectKeys(*static_cast<CmContainer*>(back), {1, 2});
    // The caller owns what readObject returns. The stored mode is owning, so this release also
    // frees the two elements read with it.
    back->release();
}

class CmLinkedListTest : public ItemsTest {};

TEST_F(CmLinkedListTest, AddSortedPutsTiesAfterTheTailAndBeforeTheHead) {
    CmLinkedList list;
    EXPECT_FALSE(list.addSorted(nullptr));
    Item* one = item(1);
    Item* three = item(3);
    Item* two = item(2);
    Item* threeAgain = item(3);
    Item* oneAgain = item(1);
    // 1 starts the list, 3 goes behind it and 2 between them. The second 3 ties with the tail and
    // is appended; the second 1 ties with the head and is put in front.
    for (Item* i : {one, three, two, threeAgain, oneAgain})
        EXPECT_TRUE(list.addSorted(i));
    EXPECT_EQ(forward(list), (std::vector<CmObject*>{oneAgain, one, two, three, threeAgain}));

    // Between head and tail a new object goes after every element it compares equal to.
    Item* twoAgain = item(2);
    list.addSorted(twoAgain);
    EXPECT_EQ(list.at(3), twoAgain);
    expectKeys(list, {1, 1, 2, 2, 3, 3});
}

TEST_F(CmLinkedListTest, InsertAtAndRemoveAtWorkThroughTheFirstNodeOfThePointer) {
    CmLinkedList list;
    Item* a = item(1);
    Item* b = item(2);
    EXPECT_TRUE(list.insertAt(0, b));
    // An index equal to the count appends, and index 0 works on an empty list, unlike in
    // CmDLinkedList.
    EXPECT_TRUE(list.insertAt(1, a));
    EXPECT_TRUE(list.insertAt(0, a));
    EXPECT_FALSE(list.insertAt(4, item(9)));
    expectKeys(list, {1, 2, 1});

    // Index 2 holds a, whose first node is at 0.
    EXPECT_TRUE(list.insertAt(2, item(5)));
    expectKeys(list, {5, 1, 2, 1});
    // Index 3 holds a, but the first node with that pointer is at index 1, so that one is removed.
    EXPECT_TRUE(list.removeAt(3));
    expectKeys(list, {5, 2, 1});
    EXPECT_FALSE(list.removeAt(3));

    // Iterator insertion searches the iterator's element from the head as well.
    std::unique_ptr<CmIterator> it(list.newIterator());
    it->toLast();
    list.add(b);
    // The iterator's element is a, found at index 2 of 5, 2, 1, 2, so 6 goes in at index 3.
    EXPECT_TRUE(list.insertAfter(*it, item(6)));
    it->toLast();
    // The iterator is on the last b, but the search meets the b at index 1 first, so 7 goes in
    // front of that one.
    EXPECT_TRUE(list.insertBefore(*it, item(7)));
    expectKeys(list, {5, 7, 2, 1, 6, 2});
    // Reports the first position of b as well, although the iterator stands at index 5.
    EXPECT_EQ(list.indexOfCurrent(*it), 2);
}

TEST_F(CmLinkedListTest, AppendAllNeverClonesAndEndsOnItself) {
    CmLinkedList source;
    source.add(item(1));
    source.add(item(2));
    CmLinkedList list;
    list.setOwnership(CmContainer::kShared);
    EXPECT_TRUE(list.appendAll(source));
    // The walk has to stop at the tail as it was before the call; following newly appended nodes
    // would never end.
    EXPECT_TRUE(list.appendAll(list));
    EXPECT_EQ(forward(list), (std::vector<CmObject*>{kept[0], kept[1], kept[0], kept[1]}));
    EXPECT_EQ(kept[0]->getRefCount(), 3);
    list.removeAll();

    // An owning list takes over the references of a non-owning selection.
    list.setOwnership(CmContainer::kOwning);
    // Has a single reference, and neither source nor the selection holds one, so it is free for
    // the owning list to take.
    auto* x = new Item(3);
    source.add(x);
    std::unique_ptr<CmLinkedList, void (*)(CmLinkedList*)> picked(
        source.select([](CmObject* e, void*) { return keyOf(e) == 3; }, nullptr),
        [](CmLinkedList* l) { l->release(); });
    list.appendAll(*picked);
    // Must come before removeAll, which destroys x; source would otherwise keep a pointer to a
    // dead object.
    source.remove(x);
    list.removeAll();
    EXPECT_EQ(Item::live, 2);
}

class CmDLinkedListTest : public ItemsTest {};

TEST_F(CmDLinkedListTest, InsertAtNeedsAnExistingNode) {
    CmDLinkedList list;
    Item* a = item(1);
    // An index equal to the count is refused, even 0 on an empty list; add is the way to append.
    EXPECT_FALSE(list.insertAt(0, a));
    list.add(a);
    list.add(item(2));
    list.add(a);
    EXPECT_FALSE(list.insertAt(3, item(9)));
    expectKeys(list, {1, 2, 1});
    // Goes in at the node with index 2 itself, although the first node holding a is at index 0.
    EXPECT_TRUE(list.insertAt(2, item(5)));
    expectKeys(list, {1, 2, 5, 1});
    EXPECT_TRUE(list.insertAt(0, item(0)));
    expectKeys(list, {0, 1, 2, 5, 1});
    EXPECT_TRUE(list.removeAt(4)) << "removes the first node holding the pointer at index 4";
    expectKeys(list, {0, 2, 5, 1});
}

TEST_F(CmDLinkedListTest, IteratorInsertionUsesTheIteratorsOwnNode) {
    CmDLinkedList list;
    Item* a = item(1);
    list.add(a);
    list.add(item(2));
    list.add(a);
    std::unique_ptr<CmIterator> it(list.newIterator());
    it->toLast();
    EXPECT_TRUE(list.insertBefore(*it, item(5)));
    // The iterator stays on its node through both insertions, so 5 and 6 end up on either side of
    // the second a.
    EXPECT_TRUE(list.insertAfter(*it, item(6)));
    expectKeys(list, {1, 2, 5, 1, 6});
    it->toFirst();
    EXPECT_TRUE(list.insertBefore(*it, item(0)));
    expectKeys(list, {0, 1, 2, 5, 1, 6});

    // Iterators of other lists and kinds are refused.
    CmLinkedList single;
    single.add(a);
    // Stands on a, which this list holds too, so the refusal is down to the iterator and not its
    // element.
    CmLinkedListIterator other(single);
    EXPECT_FALSE(list.insertBefore(other, item(8)));
    CmObject* last = list.at(5);
    // The tail must be the 6 inserted through the iterator, which shows that insertAfter moved the
    // list's end.
    EXPECT_EQ(list.removeLast(), last);
    expectKeys(list, {0, 1, 2, 5, 1});
}

} // namespace
