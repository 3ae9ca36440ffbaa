/*
 * Checks the two lists that chain their elements through fields in the links themselves,
 * CmILinkedList (singly linked) and CmIDLinkedList (doubly linked). The typed tests run one body
 * for both kinds through the Singly and Doubly traits, and the two plain fixtures near the end
 * cover behaviour tied to one kind. Links made through the fixture carry one reference that it
 * keeps until TearDown, and give supplies the extra reference an owning list consumes. expectKeys
 * then compares a list's contents with its raw chain, and the global liveLinks reveals links that
 * leaked.
 */
#include "framework/object/CmILinkedList.h"

#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/object/CmIDLinkedList.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/tests/KeyedCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts links of both kinds together, including those cloned or read from an archive, so links
// made earlier in a test are part of the number.
int liveLinks = 0;

// A counted link with a key for equality, order and its archive form (the key as int32).
template <class Link> class Counted : public Link {
public:
    explicit Counted(int32 k) : key(k) { liveLinks++; }
    Counted(const Counted& other) : Link(other), key(other.key) { liveLinks++; }
    ~Counted() override { liveLinks--; }
    // The cast fails for null, for other objects and for links of the other kind, since
    // Counted<CmILink> and Counted<CmIDLink> are different classes; such arguments simply count as
    // unequal.
    bool isEqual(const CmObject* other) const override {
        auto* counted = dynamic_cast<const Counted*>(other);
        return counted && counted->key == key;
    }
    // Unlike isEqual this does not check its argument: other must be a link of the same kind and
    // not null. The keys are compared rather than subtracted, as a difference could overflow
    // int32.
    int32 compare(const CmObject* other) const override {
        const int32 k = static_cast<const Counted*>(other)->key;
        return key < k ? -1 : (key > k ? 1 : 0);
    }
    // The record is the four bytes of the key, with nothing about neighbours or the list; a list
    // rebuilds its chain when it is read.
    bool write(FArchive& archive) override { return archive.getStream()->writeInt32(key); }
    bool read(FArchive& archive) override { return archive.getStream()->readInt32(&key); }

    int32 key;
};

class TestILink : public Counted<CmILink> {
    CM_DECLARE_CLASS(TestILink, CmILink)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(TestILink)
public:
    explicit TestILink(int32 k = 0) : Counted(k) {}
};
CM_IMPLEMENT_CLASS(TestILink, CmILink, 0)

class TestIDLink : public Counted<CmIDLink> {
    CM_DECLARE_CLASS(TestIDLink, CmIDLink)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(TestIDLink)
public:
    explicit TestIDLink(int32 k = 0) : Counted(k) {}
};
CM_IMPLEMENT_CLASS(TestIDLink, CmIDLink, 0)

struct Singly {
    using List = CmILinkedList;
    using Link = TestILink;
    using OtherLink = TestIDLink;
};
// OtherLink is the link class of the other list kind, which this kind's list has to refuse.
struct Doubly {
    using List = CmIDLinkedList;
    using Link = TestIDLink;
    using OtherLink = TestILink;
};

// Accepts only the two test link classes: what is not a TestILink is cast unchecked to TestIDLink,
// so null or another object must not get here.
int32 keyOfLink(CmObject* obj) {
    if (auto* s = dynamic_cast<TestILink*>(obj)) return s->key;
    return static_cast<TestIDLink*>(obj)->key;
}

// Collects the keys through the container's iteration, whereas checkChain follows the links' own
// fields; expectKeys needs both to agree.
std::vector<int32> linkKeys(const CmContainer& list) {
    std::vector<int32> out;
    for (CmObject* e : elementsOf(list))
        out.push_back(keyOfLink(e));
    return out;
}

// The chain is consistent: forward and backward walks agree with the count, the tail ends it,
// the doubly linked list's previous fields mirror its next fields, and every link knows its list.
void checkChain(const CmILinkedList& list) {
    int32 n = 0;
    const CmILink* last = nullptr;
    // The bound on n ends the walk in a chain that loops: with a count of 3 it stops at n = 4, and
    // the comparison with the count then reports the error.
    for (CmILink* l = list.getHead(); l && n <= list.getCount(); l = l->getNext(), n++) {
        EXPECT_EQ(l->getList(), &list);
        last = l;
    }
    EXPECT_EQ(n, list.getCount());
    EXPECT_EQ(last, list.getTail());
}

void checkChain(const CmIDLinkedList& list) {
    int32 n = 0;
    const CmIDLink* last = nullptr;
    for (CmIDLink* l = list.getHead(); l && n <= list.getCount(); l = l->getNext(), n++) {
        EXPECT_EQ(l->getList(), &list);
        // last is still null at the head, so this also demands that the head has no previous link.
        EXPECT_EQ(l->getPrevious(), last);
        last = l;
    }
    EXPECT_EQ(n, list.getCount());
    EXPECT_EQ(last, list.getTail());
}

// Takes expected by value because it is reversed for the backward walk. checkChain is picked by
// overload, so the previous fields are checked as well when the list is doubly linked.
template <class List> void expectKeys(const List& list, std::vector<int32> expected) {
    checkChain(list);
    EXPECT_EQ(list.getCount(), int32(expected.size()));
    EXPECT_EQ(linkKeys(list), expected);
    std::vector<int32> back;
    std::unique_ptr<CmIterator> it(list.newIterator());
    // previous returns the current link and steps back; from the head it leaves the iterator done,
    // which ends the loop.
    for (it->toLast(); !it->isDone();)
        back.push_back(keyOfLink(it->previous()));
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(back, expected);
}

// The references a list with this mode holds on each of its links.
int32 heldBy(int16 mode) {
    return mode == CmContainer::kOwning || mode == CmContainer::kShared ? 1 : 0;
}

Bytes archivedList(CmContainer& list) {
    FMemoryStream stream;
    {
        // The archive is destroyed before the bytes are taken from the stream, and the bytes are
        // copied because the stream ends with this function.
        FSimpleArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeObject(&list));
    }
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

// Every test link is made here with one reference for the test, released at the end; the
// fixture then proves that no list kept, leaked or over-released one.
template <class Kind> class ILinkedListTest : public ::testing::Test {
protected:
    using List = typename Kind::List;
    using Link = typename Kind::Link;

    void SetUp() override { liveLinks = 0; }
    void TearDown() override {
        // The lists in the test body are gone by now, so this should drop the last references; a
        // surplus one keeps liveLinks above zero.
        for (Link* l : kept)
            l->release();
        EXPECT_EQ(liveLinks, 0);
    }
    Link* link(int32 key) {
        // The new link's first reference belongs to kept, so a test must not release it itself,
        // only a reference that a list handed over.
        kept.push_back(new Link(key));
        return kept.back();
    }
    std::vector<Link*> links(std::vector<int32> keys) {
        std::vector<Link*> out;
        for (int32 k : keys)
            out.push_back(link(k));
        return out;
    }
    // Adds a test link, handing the list the reference that mode 1 takes over.
    void give(List& list, Link* obj) {
        // Without the extra reference the owning list and TearDown would both release the same
        // one. A refused add would leave it behind, hence the check on the result.
        if (list.getOwnership() == CmContainer::kOwning) obj->addRef();
        EXPECT_TRUE(list.add(obj));
    }
    // Holds the links in the order they were made; some tests index it to reach a link that was
    // created inline.
    std::vector<Link*> kept;
};

using Kinds = ::testing::Types<Singly, Doubly>;
// Instantiates each TYPED_TEST below once per kind. The fixture is then a dependent base class,
// which is why its members are reached through this-> and its types through typename
// TestFixture::.
TYPED_TEST_SUITE(ILinkedListTest, Kinds);

// Starting from 1 to 6, the removals take out 1, 2 and 3, then 4 from the front and 6 from the
// back, which leaves 5. A stored link has 1 + held references and must fall back to 1 once the
// list's reference is released.
TYPED_TEST(ILinkedListTest, RemovalsReleaseByTheModeAndTakingOutHandsTheReferenceOver) {
    for (int16 mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        const int32 held = heldBy(mode);
        auto v = this->links({1, 2, 3, 4, 5, 6});
        {
            typename TestFixture::List list;
            list.setOwnership(mode);
            for (auto* l : v)
                this->give(list, l);
            for (auto* l : v)
                EXPECT_EQ(l->getRefCount(), 1 + held);

            EXPECT_TRUE(list.remove(v[0]));
            EXPECT_EQ(v[0]->getRefCount(), 1);
            EXPECT_EQ(v[0]->getList(), nullptr);
            // The link belongs to no list any more, so a second removal must fail and must not
            // release it again.
            EXPECT_FALSE(list.remove(v[0]));
            EXPECT_TRUE(list.removeAt(0));
            EXPECT_EQ(v[1]->getRefCount(), 1);
            EXPECT_TRUE(list.removeLink(v[2]));
            EXPECT_EQ(v[2]->getRefCount(), 1);
            EXPECT_FALSE(list.removeLink(v[2]));
            EXPECT_EQ(list.removeFirst(), v[3]);
            // removeFirst and removeLast pass the list's reference to the caller instead of
            // dropping it. The count is therefore unchanged, and the caller has to release it if
            // the mode held one.
            EXPECT_EQ(v[3]->getRefCount(), 1 + held);
            EXPECT_EQ(list.removeLast(), v[5]);
            EXPECT_EQ(v[5]->getRefCount(), 1 + held);
            EXPECT_EQ(v[5]->getList(), nullptr);
            if (held) {
                v[3]->release();
                v[5]->release();
            }
            expectKeys(list, {5});
            list.removeAll();
            EXPECT_EQ(v[4]->getRefCount(), 1);
            EXPECT_EQ(v[4]->getList(), nullptr);
            EXPECT_TRUE(list.isEmpty());
            EXPECT_EQ(list.removeFirst(), nullptr);
            EXPECT_EQ(list.removeLast(), nullptr);

            // Every link taken out can be stored again.
            for (auto* l : v)
                this->give(list, l);
            expectKeys(list, {1, 2, 3, 4, 5, 6});
        }
        for (auto* l : v) {
            EXPECT_EQ(l->getRefCount(), 1) << "the destructor releases every link";
            EXPECT_EQ(l->getList(), nullptr);
        }
    }
}

TYPED_TEST(ILinkedListTest, OwningListDestroysWhatItDropsButNotWhatItHandsOut) {
    using Link = typename TestFixture::Link;
    typename TestFixture::List list;
    list.setOwnership(CmContainer::kOwning);
    // These links bypass the fixture: the list has their only reference, so dropping a link
    // destroys it at once and liveLinks shows it.
    for (int32 k = 1; k <= 5; k++)
        EXPECT_TRUE(list.add(new Link(k)));
    EXPECT_EQ(liveLinks, 5);
    EXPECT_TRUE(list.removeLink(static_cast<Link*>(list.at(1))));
    EXPECT_TRUE(list.removeAt(0));
    EXPECT_EQ(liveLinks, 3);
    CmObject* out = list.removeFirst();
    EXPECT_EQ(keyOfLink(out), 3);
    EXPECT_EQ(out->getRefCount(), 1);
    list.removeAll();
    EXPECT_EQ(liveLinks, 1);
    EXPECT_TRUE(list.add(new Link(6)));
    // out still carries the reference removeFirst handed over. Adding it gives that reference back
    // to the list, so the test must not release it.
    EXPECT_TRUE(list.add(out));
    EXPECT_EQ(list.getCount(), 2);
}

TYPED_TEST(ILinkedListTest, ALinkStandsInOneListAtATime) {
    using List = typename TestFixture::List;
    for (int16 mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        auto v = this->links({1, 2, 3});
        auto* stranger = this->link(9);
        List first, second;
        first.setOwnership(mode);
        second.setOwnership(mode);
        this->give(first, v[0]);
        this->give(first, v[1]);
        this->give(second, v[2]);
        // The count is taken with the link already stored: 1 under mode 0 and 2 otherwise. A
        // refusal must leave it there, also under mode 1, where a successful add would have
        // consumed a reference.
        const int32 refs = v[0]->getRefCount();
        std::unique_ptr<CmIterator> onSecond(second.newIterator());

        // Neither a second list nor the same list again takes a link that stands in a list.
        for (List* target : {&first, &second}) {
            EXPECT_FALSE(target->add(v[0]));
            EXPECT_FALSE(target->addLast(v[1]));
            EXPECT_FALSE(target->addFirst(v[0]));
            EXPECT_FALSE(target->insertAt(0, v[0]));
            EXPECT_FALSE(target->insertBefore(*onSecond, v[0]));
            EXPECT_FALSE(target->insertAfter(*onSecond, v[0]));
            EXPECT_FALSE(target->insertBefore(v[2], v[0]));
            EXPECT_FALSE(target->insertAfter(v[2], v[0]));
            // The last index is 1 in first and 0 in second. The singly linked list refuses index 0
            // in any case, so it is the call on first that shows the refusal of the link itself.
            EXPECT_FALSE(target->replaceAt(target->getCount() - 1, v[0]));
        }
        EXPECT_EQ(v[0]->getRefCount(), refs);
        expectKeys(first, {1, 2});
        expectKeys(second, {3});

        // Objects that are no link of this list's kind are refused as well.
        auto* plain = new CmObject;
        auto* otherKind = new typename TypeParam::OtherLink(8);
        EXPECT_FALSE(first.add(plain));
        EXPECT_FALSE(first.add(otherKind));
        EXPECT_FALSE(first.add(nullptr));
        // A refused object stays with its caller, also under mode 1, so the test has to release
        // both itself.
        plain->release();
        otherKind->release();

        // Once out of the first list it may go into the second.
        EXPECT_TRUE(first.removeLink(v[0]));
        // removeLink dropped the reference of the first list, so give has to supply a fresh one if
        // second is owning.
        this->give(second, v[0]);
        this->give(first, stranger);
        expectKeys(first, {2, 9});
        expectKeys(second, {3, 1});
    }
}

TYPED_TEST(ILinkedListTest, RemovalsOnlyEverUnlinkLinksOfThisList) {
    using List = typename TestFixture::List;
    for (int16 mode : {0, 2}) {
        SCOPED_TRACE(mode);
        auto v = this->links({1, 2, 3});
        auto* lookalike = this->link(2);
        List list, other;
        list.setOwnership(mode);
        other.setOwnership(mode);
        for (auto* l : v)
            list.add(l);
        // In the middle of the other list a link has both neighbours, so it looks linked to any list.
        other.add(this->link(7));
        other.add(lookalike);
        other.add(this->link(8));

        // The stored link 2 is equal to the other list's link 2, which removeEqual would unlink.
        EXPECT_TRUE(list.containsEqual(lookalike));
        // Removal goes by the link itself, unlike CmHashTable, where remove with an equal probe
        // takes out the stored element. Unlinking the lookalike through list would alter the chain
        // of other while lowering the count of list.
        EXPECT_FALSE(list.removeEqual(lookalike));
        EXPECT_FALSE(list.remove(lookalike));
        EXPECT_FALSE(list.removeLink(lookalike));
        std::unique_ptr<CmIterator> foreign(other.newIterator());
        foreign->next();
        EXPECT_EQ(foreign->current(), lookalike);
        EXPECT_FALSE(list.removeCurrent(*foreign));
        // other contains an equal of key 2 but no link that stands in list, so nothing is removed.
        list.removeAllOf(other);
        expectKeys(list, {1, 2, 3});
        expectKeys(other, {7, 2, 8});
        EXPECT_EQ(lookalike->getRefCount(), 1 + heldBy(mode));

        // A free link equal to a stored one is not stored either.
        auto* freeTwo = this->link(2);
        EXPECT_FALSE(list.removeEqual(freeTwo));
        EXPECT_FALSE(list.removeEqual(nullptr));
        EXPECT_FALSE(list.removeLink(nullptr));
        EXPECT_EQ(freeTwo->getRefCount(), 1);

        // removeEqual removes the argument link itself.
        EXPECT_TRUE(list.removeEqual(v[1]));
        expectKeys(list, {1, 3});
        EXPECT_EQ(v[1]->getRefCount(), 1);
    }
}

TYPED_TEST(ILinkedListTest, ALinkDestroyedInAListThatDoesNotOwnItLeavesTheList) {
    using Link = typename TestFixture::Link;
    typename TestFixture::List list;
    std::vector<Link*> v;
    for (int32 k = 1; k <= 4; k++) {
        // The fixture does not keep these links. The list stores them under its default mode 0,
        // without a reference, so the test's own release destroys them.
        v.push_back(new Link(k));
        list.add(v.back());
    }
    // A dying link takes itself out of its list. Key 2 goes from the middle and key 4 from the
    // tail, then key 1 from the head and key 3 as the only link, so head and tail have to be right
    // after each position.
    v[1]->release();
    v[3]->release();
    expectKeys(list, {1, 3});
    v[0]->release();
    v[2]->release();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.getHead(), nullptr);
    EXPECT_EQ(list.getTail(), nullptr);
}

TYPED_TEST(ILinkedListTest, LookupsAskTheStoredLinks) {
    typename TestFixture::List list;
    auto v = this->links({1, 2, 1});
    auto* probe = this->link(1);
    EXPECT_EQ(list.indexOfEqual(probe), -1);
    EXPECT_EQ(list.at(0), nullptr);
    for (auto* l : v)
        list.add(l);

    // Of the two links with key 1 the first in the chain is found, and the result is the stored
    // link, not the probe. containsPointer compares addresses and so rejects the probe.
    EXPECT_EQ(list.findEqual(probe), v[0]);
    EXPECT_EQ(list.find(probe), v[0]);
    EXPECT_TRUE(list.containsEqual(probe));
    EXPECT_TRUE(list.contains(probe));
    EXPECT_FALSE(list.containsPointer(probe));
    EXPECT_TRUE(list.containsPointer(v[2]));
    EXPECT_EQ(list.occurrencesOfEqual(probe), 2);
    EXPECT_EQ(list.occurrencesOf(probe), 2);
    EXPECT_EQ(list.indexOfEqual(v[1]), 1);
    EXPECT_EQ(list.indexOf(probe), 0);
    EXPECT_EQ(list.at(2), v[2]);
    EXPECT_EQ(list.at(3), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);

    // Null matches no stored link: the lookups answer with null, false, 0 or -1 instead of
    // failing.
    EXPECT_EQ(list.findEqual(nullptr), nullptr);
    EXPECT_EQ(list.find(nullptr), nullptr);
    EXPECT_FALSE(list.contains(nullptr));
    EXPECT_EQ(list.occurrencesOf(nullptr), 0);
    EXPECT_EQ(list.indexOf(nullptr), -1);
    EXPECT_EQ(list.indexOfEqual(nullptr), -1);

    std::unique_ptr<CmIterator> it(list.newIterator());
    it->toLast();
    EXPECT_EQ(list.indexOfCurrent(*it), 2);
    // Past the tail the iterator has no current link, so there is no index to report.
    it->next();
    EXPECT_EQ(list.indexOfCurrent(*it), -1);
}

TYPED_TEST(ILinkedListTest, InsertionsAndReplacement) {
    typename TestFixture::List list;
    list.setOwnership(CmContainer::kShared);
    auto* three = this->link(3);
    auto* five = this->link(5);
    EXPECT_TRUE(list.addFirst(three));
    EXPECT_TRUE(list.addLast(five));
    EXPECT_TRUE(list.addFirst(this->link(1)));
    expectKeys(list, {1, 3, 5});

    // Next to a stored link (which the singly linked list finds as the first link equal to it).
    auto* absent = this->link(8);
    // From 1, 3, 5 this gives 1, 2, 3, 4, 5, and since 5 is the tail, 6 must become the new tail.
    EXPECT_TRUE(list.insertBefore(three, this->link(2)));
    EXPECT_TRUE(list.insertAfter(three, this->link(4)));
    EXPECT_TRUE(list.insertAfter(five, this->link(6)));
    // absent stands in no list and equals no stored link, so there is no position to insert at;
    // the refused links just stay with the fixture.
    EXPECT_FALSE(list.insertBefore(absent, this->link(0)));
    EXPECT_FALSE(list.insertAfter(absent, this->link(0)));
    expectKeys(list, {1, 2, 3, 4, 5, 6});

    std::unique_ptr<CmIterator> it(list.newIterator());
    EXPECT_TRUE(list.insertBefore(*it, this->link(0)));
    it->toLast();
    EXPECT_TRUE(list.insertAfter(*it, this->link(7)));
    auto* ten = this->link(10);
    EXPECT_TRUE(list.insertAt(1, ten));
    expectKeys(list, {0, 10, 1, 2, 3, 4, 5, 6, 7});
    it->toLast();
    it->next();
    // An iterator past the end names no position; insertion there is refused and not treated as
    // appending.
    EXPECT_FALSE(list.insertBefore(*it, this->link(11)));
    EXPECT_FALSE(list.insertAfter(*it, this->link(12)));

    // The last index: the new link becomes tail and the old one is free again.
    auto* old = static_cast<typename TestFixture::Link*>(list.getTail());
    auto* fresh = this->link(70);
    EXPECT_TRUE(list.replaceAt(8, fresh));
    EXPECT_EQ(list.getTail(), fresh);
    EXPECT_EQ(old->getList(), nullptr);
    EXPECT_EQ(old->getNext(), nullptr);
    EXPECT_EQ(fresh->getRefCount(), 2);
    EXPECT_EQ(old->getRefCount(), 1);
    // old is key 7, which the previous replacement took out of the list, so it may be stored
    // again; here it takes the place of key 10.
    EXPECT_TRUE(list.replaceAt(1, old));
    EXPECT_EQ(old->getRefCount(), 2);
    EXPECT_EQ(ten->getRefCount(), 1) << "the replaced link is released";
    EXPECT_FALSE(list.replaceAt(9, this->link(13)));
    expectKeys(list, {0, 7, 1, 2, 3, 4, 5, 6, 70});
}

TYPED_TEST(ILinkedListTest, IteratorsWalkBothWaysAndStopCleanly) {
    typename TestFixture::List list;
    std::unique_ptr<CmIterator> empty(list.newIterator());
    EXPECT_TRUE(empty->isDone());
    empty->toLast();
    EXPECT_TRUE(empty->isDone());
    EXPECT_EQ(empty->next(), nullptr);
    EXPECT_EQ(empty->previous(), nullptr);
    EXPECT_EQ(empty->current(), nullptr);

    auto v = this->links({1, 2, 3});
    for (auto* l : v)
        list.add(l);
    expectKeys(list, {1, 2, 3});

    std::unique_ptr<CmIterator> it(list.newIterator());
    EXPECT_EQ(it->current(), v[0]);
    EXPECT_EQ(it->previous(), v[0]) << "previous on the head returns it";
    // Stepping back from the head leaves the iterator off the chain, and next does not bring it
    // back; toFirst or toLast sets it on a link again.
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(it->next(), nullptr);

    // Appending keeps an iterator valid: one on the tail goes on to the new link.
    it->toLast();
    list.add(this->link(4));
    EXPECT_EQ(it->next(), v[2]);
    EXPECT_EQ(it->current(), this->kept[3]);
    // Keys 1 and 2 pass the test, and the one nearer the tail is returned.
    EXPECT_EQ(list.lastThat([](CmObject* e, void*) { return keyOfLink(e) < 3; }, nullptr), v[1]);
}

TYPED_TEST(ILinkedListTest, RemovingWhileIterating) {
    using Link = typename TestFixture::Link;
    typename TestFixture::List list;
    list.setOwnership(CmContainer::kOwning);
    for (int32 k = 1; k <= 8; k++)
        list.add(new Link(k));

    // The link next has just returned may be removed: the iterator already stands beyond it.
    std::unique_ptr<CmIterator> it(list.newIterator());
    while (!it->isDone()) {
        auto* l = static_cast<Link*>(it->next());
        // Keys 4 and 8 go. Once next has returned 8 the iterator is past the end, so even removing
        // the tail leaves it valid.
        if (l->key % 4 == 0) {
            EXPECT_TRUE(list.removeLink(l));
        }
    }
    expectKeys(list, {1, 2, 3, 5, 6, 7});
    EXPECT_EQ(liveLinks, 6);

    // removeCurrent moves the iterator on to the following link, also from the head.
    it->toFirst();
    while (!it->isDone()) {
        // The loop steps on only when it keeps a link. Calling next after removeCurrent as well
        // would skip one: 3 and 5 are adjacent, so 5 would survive.
        if (keyOfLink(it->current()) % 2 == 1) {
            EXPECT_TRUE(list.removeCurrent(*it));
        } else {
            it->next();
        }
    }
    expectKeys(list, {2, 6});
    EXPECT_EQ(liveLinks, 2);
    // Removing the tail leaves no following link, so the iterator is done and another
    // removeCurrent is refused.
    it->toLast();
    EXPECT_TRUE(list.removeCurrent(*it));
    EXPECT_TRUE(it->isDone());
    EXPECT_FALSE(list.removeCurrent(*it));
    it->toFirst();
    EXPECT_TRUE(list.removeCurrent(*it));
    EXPECT_TRUE(it->isDone());
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.getHead(), nullptr);
    EXPECT_EQ(list.getTail(), nullptr);
    EXPECT_EQ(liveLinks, 0);

    // Removing every link of the list through its own iteration ends.
    for (int32 k = 1; k <= 3; k++)
        list.add(new Link(k));
    // The argument is the list being emptied, so the iteration has to move past a link before that
    // link is destroyed.
    list.removeAllOf(list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(liveLinks, 0);
}

TYPED_TEST(ILinkedListTest, CopiesCloneUnderOwnershipAndNeverShareALink) {
    using List = typename TestFixture::List;
    using Copy = std::unique_ptr<CmContainer, void (*)(CmContainer*)>;
    // Lists are reference counted, so the smart pointer releases its list instead of deleting it.
    auto release = [](CmContainer* c) { c->release(); };
    for (int16 mode : {0, 1, 2}) {
        for (std::string way : {"copy constructor", "clone", "copyFrom", "assignment", "addAll"}) {
            SCOPED_TRACE(testing::Message() << mode << " " << way);
            auto v = this->links({1, 2});
            List source;
            source.setOwnership(mode);
            for (auto* l : v)
                this->give(source, l);
            auto* previous = this->link(9);
            // Sampled in each round, since the fixture keeps the links of earlier rounds alive
            // until TearDown.
            const int32 liveBefore = liveLinks;
            {
                Copy copy(nullptr, release);
                if (way == "copy constructor") {
                    copy.reset(new List(source));
                } else if (way == "clone") {
                    copy.reset(static_cast<CmContainer*>(source.clone()));
                    EXPECT_TRUE(copy->isTypeOf(List::kClassName));
                } else {
                    auto* target = new List;
                    // The target starts under mode 2 with a link of its own. It has to give up
                    // that link's reference and, for copyFrom and assignment, take on the mode of
                    // the source.
                    target->setOwnership(CmContainer::kShared);
                    target->add(previous);
                    if (way == "copyFrom") {
                        target->removeAll();
                        target->copyFrom(source);
                    } else if (way == "assignment") {
                        *target = source;
                    } else {
                        target->removeAll();
                        target->setOwnership(mode);
                        // addAll reports true also under modes 0 and 2, where the target stays
                        // empty, so the result does not tell whether links were added.
                        EXPECT_TRUE(target->addAll(source));
                    }
                    copy.reset(target);
                }
                EXPECT_EQ(previous->getRefCount(), 1);
                EXPECT_EQ(copy->getOwnership(), mode);
                // Under mode 1 each link is cloned; otherwise the source's links stay where they
                // are, since a link stands in one list only.
                const bool cloned = mode == CmContainer::kOwning;
                EXPECT_EQ(linkKeys(*copy), cloned ? (std::vector<int32>{1, 2}) : (std::vector<int32>{}));
                EXPECT_FALSE(copy->containsPointer(v[0]));
                EXPECT_EQ(liveLinks, liveBefore + (cloned ? 2 : 0));
                expectKeys(source, {1, 2});
                EXPECT_EQ(v[0]->getRefCount(), 1 + heldBy(mode));
            }
            EXPECT_EQ(liveLinks, liveBefore);
        }
    }
}

TYPED_TEST(ILinkedListTest, ClassIdentity) {
    using List = typename TestFixture::List;
    std::unique_ptr<CmObject, void (*)(CmObject*)> made(FClassRegistry::createInstance(List::kClassName),
                                                        [](CmObject* o) { releaseObject(o); });
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("CmContainer"));
    EXPECT_TRUE(made->isKindOf("CmObject"));
    auto* list = static_cast<CmContainer*>(made.get());
    // Mode 0 is the default that the tests rely on when they use a list without calling
    // setOwnership.
    EXPECT_EQ(list->getOwnership(), 0);
    EXPECT_TRUE(list->isEmpty());

    for (const char* name : {"CmILink", "CmIDLink"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<CmObject, void (*)(CmObject*)> link(FClassRegistry::createInstance(name),
                                                            [](CmObject* o) { releaseObject(o); });
        ASSERT_NE(link, nullptr);
        EXPECT_TRUE(link->isTypeOf(name));
        EXPECT_TRUE(link->isKindOf("CmObject"));
        EXPECT_FALSE(link->isKindOf("CmContainer"));
        std::unique_ptr<CmObject, void (*)(CmObject*)> copy(link->clone(), [](CmObject* o) { releaseObject(o); });
        EXPECT_TRUE(copy->isTypeOf(name));
    }
}

TYPED_TEST(ILinkedListTest, ArchiveRoundTripKeepsCountModeAndOrder) {
    using List = typename TestFixture::List;
    for (int16 mode : {1, 2}) {
        SCOPED_TRACE(mode);
        List source;
        source.setOwnership(mode);
        for (int32 k : {3, 1, 2})
            this->give(source, this->link(k));
        const Bytes bytes = archivedList(source);

        const int liveBefore = liveLinks;
        // Starts at 1 so that the 0 expected below must have been written by the read; the failure
        // tests start at 0 for the same reason.
        int32 status = 1;
        CmObject* back = readArchived(bytes, &status);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(status, 0);
        ASSERT_TRUE(back->isTypeOf(List::kClassName));
        auto* copy = static_cast<List*>(back);
        EXPECT_EQ(copy->getOwnership(), mode);
        expectKeys(*copy, {3, 1, 2});
        // The archive yields new links, not those of the source. Their single reference belongs to
        // the list under mode 2 as well, so releasing the list destroys them.
        for (CmObject* e : elementsOf(*copy)) {
            EXPECT_FALSE(source.containsPointer(e));
            EXPECT_EQ(e->getRefCount(), 1) << "the list holds the read link's only reference";
        }
        EXPECT_EQ(liveLinks, liveBefore + 3);
        back->release();
        EXPECT_EQ(liveLinks, liveBefore);
    }
    List empty;
    // Without elements the record ends after the mode and the count, 2 + 4 = 6 bytes.
    EXPECT_EQ(archivedList(empty).size(), containerModeOffset(List::kClassName) + 6) << "int16 mode, int32 count";
}

TYPED_TEST(ILinkedListTest, HostileArchivesFailCleanly) {
    using List = typename TestFixture::List;
    List source;
    source.setOwnership(CmContainer::kOwning);
    for (int32 k : {1, 2, 3})
        this->give(source, this->link(k));
    const Bytes bytes = archivedList(source);
    // The count follows the int16 mode and so starts two bytes after it.
    const size_t countAt = containerModeOffset(List::kClassName) + 2;

    // Cut at every offset: no list at all, or an empty one when only its header was cut.
    for (size_t n = 0; n < bytes.size(); n++) {
        SCOPED_TRACE(n);
        CmObject* back = readArchived(Bytes(bytes.begin(), bytes.begin() + long(n)));
        if (back) {
            EXPECT_LT(n, countAt + 4);
            EXPECT_TRUE(static_cast<CmContainer*>(back)->isEmpty());
            back->release();
        }
        // These are the source's three links; links read before the cut must have been destroyed.
        EXPECT_EQ(liveLinks, 3);
    }

    // 4 is just one more than the three links stored, so the count looks plausible and the data
    // runs out only at the fourth link.
    for (int32 count : {-1, INT32_MIN, 4, INT32_MAX}) {
        SCOPED_TRACE(count);
        Bytes patched = bytes;
        patchInt32(patched, countAt, count);
        int32 status = 0;
        EXPECT_EQ(readArchived(patched, &status), nullptr);
        EXPECT_NE(status, 0);
        EXPECT_EQ(liveLinks, 3);
    }

    // A link written twice comes back the second time as the same object, which the list refuses
    // rather than chaining it into itself.
    CmLinkedList twice;
    twice.setOwnership(CmContainer::kOwning);
    auto* once = this->link(5);
    twice.add(once);
    twice.add(once);
    // CmLinkedList accepts the same pointer twice. As it is owning, each entry consumes a
    // reference, which these two calls supply, and the fixture's own remains for TearDown.
    once->addRef();
    once->addRef();
    // Both list classes store their elements in the same record layout, so changing the class name
    // is enough to have these bytes read as a List.
    const Bytes doubled = renameClass(archivedList(twice), "CmLinkedList", List::kClassName);
    CmObject* back = readArchived(doubled);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->isTypeOf(List::kClassName));
    expectKeys(*static_cast<List*>(back), {5});
    back->release();
    EXPECT_EQ(liveLinks, 4);

    // Elements that are no links of the list's kind are refused and given back.
    CmLinkedList foreign;
    foreign.setOwnership(CmContainer::kOwning);
    foreign.add(new KeyedCounter(1));
    foreign.add(new typename TypeParam::OtherLink(2));
    const int keyedBefore = KeyedCounter::live;
    back = readArchived(renameClass(archivedList(foreign), "CmLinkedList", List::kClassName));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(static_cast<CmContainer*>(back)->isEmpty());
    back->release();
    EXPECT_EQ(KeyedCounter::live, keyedBefore);
    // The source's three links, once, and the OtherLink that foreign still owns; the elements read
    // from the bytes are gone.
    EXPECT_EQ(liveLinks, 5);
}

// TEST_F takes no type parameter, so each kind gets a plain fixture for tests that apply to it
// alone.
class CmILinkedListTest : public ILinkedListTest<Singly> {};
class CmIDLinkedListTest : public ILinkedListTest<Doubly> {};

TEST_F(CmILinkedListTest, PositionsThatOnlyTheDoublyLinkedListAccepts) {
    CmILinkedList list;
    EXPECT_FALSE(list.insertAt(0, link(1))) << "an empty list accepts nothing through insertAt";
    list.add(link(1));
    list.add(link(2));
    // insertAt on the singly linked list needs an index from 0 to count - 1, here 0 or 1; a link
    // goes to the end through add instead.
    EXPECT_FALSE(list.insertAt(2, link(3))) << "index count fails";
    EXPECT_FALSE(list.insertAt(-1, link(3)));
    EXPECT_TRUE(list.insertAt(0, link(0)));
    EXPECT_FALSE(list.replaceAt(0, link(4))) << "index 0 fails";
    expectKeys(list, {0, 1, 2});

    // Insertion by key: next to the first stored link equal to a free probe.
    auto* probe = link(1);
    // probe stands in no list and serves only as a key: 5 goes before the stored link 1 and 6 goes
    // after it.
    EXPECT_TRUE(list.insertBefore(probe, link(5)));
    EXPECT_TRUE(list.insertAfter(probe, link(6)));
    EXPECT_FALSE(list.insertAfter(static_cast<CmObject*>(nullptr), link(7)));
    expectKeys(list, {0, 5, 1, 6, 2});
}

TEST_F(CmILinkedListTest, TakingOutClearsTheNextField) {
    CmILinkedList list;
    auto v = links({1, 2, 3, 4});
    for (auto* l : v)
        list.add(l);
    // From 1, 2, 3, 4 the removals take out 1, 4 and 2. Removing the tail has to make 3 the new
    // tail and clear its next field, which pointed to 4.
    EXPECT_EQ(list.removeFirst(), v[0]);
    EXPECT_EQ(v[0]->getNext(), nullptr);
    EXPECT_EQ(list.removeLast(), v[3]);
    EXPECT_EQ(list.getTail(), v[2]);
    EXPECT_EQ(v[2]->getNext(), nullptr);
    EXPECT_TRUE(list.removeLink(v[1]));
    EXPECT_EQ(v[1]->getNext(), nullptr);
    expectKeys(list, {3});
    // removeAll leaves the next fields as they were; storing sets them again.
    list.add(v[0]);
    // The chain is 3, 1 at this point. The fixture keeps both links alive, so the old next field
    // of key 3 can still be compared. Storing 3 alone must overwrite it, or the new list would run
    // on into key 1.
    list.removeAll();
    EXPECT_EQ(v[2]->getNext(), v[0]);
    EXPECT_EQ(v[2]->getList(), nullptr);
    EXPECT_TRUE(list.add(v[2]));
    EXPECT_EQ(v[2]->getNext(), nullptr);
}

TEST_F(CmIDLinkedListTest, PositionsAtEitherEnd) {
    CmIDLinkedList list;
    // Indices from 0 to count are accepted here. The insertions give 2, then 2, 4, then 1, 2, 4,
    // and finally 1, 2, 3, 4.
    EXPECT_TRUE(list.insertAt(0, link(2))) << "index count appends, also into an empty list";
    EXPECT_TRUE(list.insertAt(1, link(4)));
    EXPECT_TRUE(list.insertAt(0, link(1)));
    EXPECT_TRUE(list.insertAt(2, link(3)));
    EXPECT_FALSE(list.insertAt(5, link(9)));
    EXPECT_FALSE(list.insertAt(-1, link(9)));
    EXPECT_TRUE(list.replaceAt(0, link(0)));
    EXPECT_FALSE(list.replaceAt(4, link(9)));
    expectKeys(list, {0, 2, 3, 4});
    // kept[2] is key 1, the third link made and the one replaced at index 0.
    EXPECT_EQ(kept[2]->getList(), nullptr);
}

TEST_F(CmIDLinkedListTest, RemovingTheOnlyLinkTwice) {
    CmIDLinkedList list;
    auto* only = link(1);
    list.add(only);
    std::unique_ptr<CmIterator> it(list.newIterator());
    EXPECT_TRUE(list.removeCurrent(*it));
    EXPECT_EQ(list.getHead(), nullptr);
    EXPECT_EQ(list.getTail(), nullptr);
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_EQ(only->getNext(), nullptr);
    EXPECT_EQ(only->getPrevious(), nullptr);
    // A lone link has null neighbours even while it is stored, so those fields cannot tell whether
    // it is in the list. The repeated removal must still be refused and leave the fixture's
    // reference alone.
    EXPECT_FALSE(list.removeLink(only));
    EXPECT_FALSE(list.removeEqual(only));
    EXPECT_EQ(only->getRefCount(), 1);
}

TEST_F(CmIDLinkedListTest, TakingOutAtTheEndsLeavesTheFieldsButFreesTheLink) {
    CmIDLinkedList list, other;
    auto v = links({1, 2, 3});
    for (auto* l : v)
        list.add(l);
    EXPECT_EQ(list.removeFirst(), v[0]);
    // Unlike the singly linked list, this one leaves the fields of a link taken from either end
    // pointing at its old neighbours, so membership must not be inferred from them.
    EXPECT_EQ(v[0]->getNext(), v[1]);
    EXPECT_EQ(list.removeLast(), v[2]);
    EXPECT_EQ(v[2]->getPrevious(), v[1]);
    expectKeys(list, {2});
    // The stale fields do not make the link look like one of this list.
    EXPECT_FALSE(list.removeLink(v[0]));
    EXPECT_FALSE(list.insertAfter(v[2], link(9)));
    expectKeys(list, {2});
    EXPECT_TRUE(other.add(v[0]));
    EXPECT_EQ(v[0]->getNext(), nullptr);
}

TEST_F(CmIDLinkedListTest, InsertingNextToALinkOfAnotherListFails) {
    CmIDLinkedList list, other;
    list.add(link(1));
    auto* there = link(5);
    other.add(link(4));
    other.add(there);
    other.add(link(6));
    // there is linked on both sides, so its neighbour pointers alone would allow the insertion,
    // but the new link would then stand in the chain of other while list counted it.
    EXPECT_FALSE(list.insertBefore(there, link(2)));
    EXPECT_FALSE(list.insertAfter(there, link(3)));
    EXPECT_FALSE(list.insertBefore(static_cast<CmIDLink*>(nullptr), link(4)));
    std::unique_ptr<CmIterator> foreign(other.newIterator());
    foreign->next();
    EXPECT_FALSE(list.insertBefore(*foreign, link(2)));
    EXPECT_FALSE(list.insertAfter(*foreign, link(3)));
    expectKeys(list, {1});
    expectKeys(other, {4, 5, 6});
}

TEST_F(CmIDLinkedListTest, AddSortedPutsTiesAfterTheTailAndBeforeTheHead) {
    CmIDLinkedList list;
    EXPECT_FALSE(list.addSorted(nullptr));
    // 1 comes first, 3 goes behind it and 2 between them. The second 3 ties with the tail and goes
    // after it, and the second 1 ties with the head and goes before it, hence v[4], v[0], v[2],
    // v[1], v[3].
    auto v = links({1, 3, 2, 3, 1});
    for (auto* l : v)
        EXPECT_TRUE(list.addSorted(l));
    EXPECT_EQ(elementsOf(list), (std::vector<CmObject*>{v[4], v[0], v[2], v[1], v[3]}));
    auto* twoAgain = link(2);
    EXPECT_TRUE(list.addSorted(twoAgain));
    EXPECT_EQ(list.at(3), twoAgain) << "between head and tail after every equal link";
    EXPECT_FALSE(list.addSorted(twoAgain));
    expectKeys(list, {1, 1, 2, 2, 3, 3});
}

// Moving links between lists of the given modes: the references each link ends with.
struct MoveCase {
    int16 target;
    int16 source;
    // The expected result of the call; when it is false, both lists must stay as they were.
    bool moved;
};

TEST_F(CmIDLinkedListTest, AppendAndPrependKeepTheReferencesBalanced) {
    // The move fails where the source holds a reference and the target would not, as from 1 to 0,
    // because nobody would release it. From 0 to 1 the target gains a reference, and between modes
    // 1 and 2 the held one is passed on.
    const MoveCase cases[] = {
        {0, 0, true}, {1, 1, true}, {2, 2, true},  {1, 2, true},  {2, 1, true},
        {1, 0, true}, {2, 0, true}, {0, 1, false}, {0, 2, false}, {3, 2, false},
    };
    for (const MoveCase& c : cases) {
        for (bool append : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.target << " <- " << c.source << (append ? " append" : " prepend"));
            auto mine = links({1, 2});
            auto theirs = links({3, 4});
            {
                CmIDLinkedList list, other;
                list.setOwnership(c.target);
                other.setOwnership(c.source);
                for (auto* l : mine)
                    give(list, l);
                for (auto* l : theirs)
                    give(other, l);
                EXPECT_EQ(append ? list.appendList(other) : list.prependList(other), c.moved);
                EXPECT_EQ(list.getOwnership(), c.target);
                if (c.moved) {
                    // Prepending puts the other list in front as a block in its own order, 3, 4,
                    // 1, 2, and does not reverse it to 4, 3, 1, 2.
                    expectKeys(list, append ? std::vector<int32>{1, 2, 3, 4} : std::vector<int32>{3, 4, 1, 2});
                    expectKeys(other, {});
                    EXPECT_EQ(theirs[0]->getRefCount(), 1 + heldBy(c.target));
                } else {
                    expectKeys(list, {1, 2});
                    expectKeys(other, {3, 4});
                }
            }
            // Both lists are destroyed here, so a count other than 1 shows a reference that was
            // kept or released twice.
            for (auto* l : mine)
                EXPECT_EQ(l->getRefCount(), 1);
            for (auto* l : theirs)
                EXPECT_EQ(l->getRefCount(), 1);
        }
    }
}

TEST_F(CmIDLinkedListTest, AppendingIntoAnEmptyListTakesTheOtherModeAndLinks) {
    CmIDLinkedList list, other;
    other.setOwnership(CmContainer::kOwning);
    other.add(new TestIDLink(1));
    other.add(new TestIDLink(2));
    // Moving from mode 1 to mode 0 was refused above, where the list had links. An empty list has
    // none bound to its mode, so it takes on the other's mode together with the links and can
    // release them.
    EXPECT_TRUE(list.appendList(other));
    EXPECT_EQ(list.getOwnership(), CmContainer::kOwning);
    expectKeys(list, {1, 2});
    expectKeys(other, {});
    EXPECT_FALSE(list.appendList(list));
    EXPECT_FALSE(list.prependList(list));

    CmIDLinkedList empty, emptyToo;
    emptyToo.setOwnership(CmContainer::kShared);
    // The mode is taken over even when no links come with it.
    EXPECT_TRUE(empty.prependList(emptyToo));
    EXPECT_EQ(empty.getOwnership(), CmContainer::kShared);
    EXPECT_TRUE(list.appendList(empty));
    expectKeys(list, {1, 2});
}

TEST_F(CmIDLinkedListTest, TakeOverAndSwapMoveModesAndLinks) {
    CmIDLinkedList list, other;
    list.setOwnership(CmContainer::kShared);
    auto* mine = link(1);
    list.add(mine);
    other.setOwnership(CmContainer::kOwning);
    other.add(new TestIDLink(2));
    other.add(new TestIDLink(3));

    // The modes travel with the links, so whichever list ends up with them releases them by the
    // rule under which they were stored.
    EXPECT_TRUE(list.swap(other));
    EXPECT_EQ(list.getOwnership(), CmContainer::kOwning);
    EXPECT_EQ(other.getOwnership(), CmContainer::kShared);
    expectKeys(list, {2, 3});
    expectKeys(other, {1});
    EXPECT_FALSE(list.swap(list));

    // other drops key 1, which leaves only the fixture's reference on it, and receives keys 2 and
    // 3 together with their mode.
    EXPECT_TRUE(other.takeOver(list));
    EXPECT_EQ(mine->getRefCount(), 1) << "the links held before are released";
    EXPECT_EQ(other.getOwnership(), CmContainer::kOwning);
    expectKeys(other, {2, 3});
    expectKeys(list, {});
    // Taking over from itself must be refused, since releasing the links held before would destroy
    // the very links to be taken.
    EXPECT_FALSE(other.takeOver(other));
    expectKeys(other, {2, 3});
    EXPECT_EQ(liveLinks, 3);
}

} // namespace
