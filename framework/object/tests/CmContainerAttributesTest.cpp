#include "framework/object/CmContainer.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlInstance.h"
#include "framework/object/CmArray.h"
#include "framework/object/CmAssociation.h"
#include "framework/object/CmBTree.h"
#include "framework/object/CmBTreeDictionary.h"
#include "framework/object/CmDLinkedList.h"
#include "framework/object/CmDictionary.h"
#include "framework/object/CmHashDictionary.h"
#include "framework/object/CmHashTable.h"
#include "framework/object/CmIDLinkedList.h"
#include "framework/object/CmILinkedList.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmOrderedArray.h"
#include "framework/object/CmQueue.h"
#include "framework/object/CmStack.h"
#include "framework/object/CmString.h"
#include "framework/object/tests/KeyedCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A counted element with an attribute form of its own ("key"), so that a set can record it by
// class name and make it again, as a set read from a file does.
class StoredCounter : public KeyedCounter {
    CM_DECLARE_CLASS(StoredCounter, KeyedCounter)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(StoredCounter)
public:
    explicit StoredCounter(int32 k = 0) : KeyedCounter(k) {}
    bool storeAttributes(FAttributes& attributes) override { return attributes.setInt("key", key); }
    bool loadAttributes(FAttributes& attributes) override { return attributes.getInt("key", key); }
};
CM_IMPLEMENT_CLASS(StoredCounter, KeyedCounter, 0)

int attrLiveLinks = 0;

template <class Link> class AttrCountedLink : public Link {
public:
    explicit AttrCountedLink(int32 k) : key(k) { attrLiveLinks++; }
    AttrCountedLink(const AttrCountedLink& other) : Link(other), key(other.key) { attrLiveLinks++; }
    ~AttrCountedLink() override { attrLiveLinks--; }
    int32 key;
};

class AttrTestILink : public AttrCountedLink<CmILink> {
    CM_DECLARE_CLASS(AttrTestILink, CmILink)
    CM_DECLARE_CLONE(AttrTestILink)
public:
    explicit AttrTestILink(int32 k = 0) : AttrCountedLink(k) {}
};

class AttrTestIDLink : public AttrCountedLink<CmIDLink> {
    CM_DECLARE_CLASS(AttrTestIDLink, CmIDLink)
    CM_DECLARE_CLONE(AttrTestIDLink)
public:
    explicit AttrTestIDLink(int32 k = 0) : AttrCountedLink(k) {}
};

namespace {

std::vector<int32> refCountsOf(const std::vector<CmObject*>& objects) {
    std::vector<int32> counts;
    for (CmObject* obj : objects)
        counts.push_back(obj->getRefCount());
    return counts;
}

std::vector<int32> plus(std::vector<int32> counts, int32 n) {
    for (int32& c : counts)
        c += n;
    return counts;
}

// Fills a container of the given mode with new counters of keys 3, 1, 2, so that each ends with
// exactly one reference: the container's under modes 1 and 2, the test's (in held) under mode 0.
template <class Element = KeyedCounter>
std::vector<CmObject*> fill(CmContainer& container, int16 mode, std::vector<CmObject*>& held) {
    container.setOwnership(mode);
    std::vector<CmObject*> made;
    for (int32 key : {3, 1, 2}) {
        auto* e = new Element(key);
        EXPECT_TRUE(container.add(e));
        if (mode == CmContainer::kShared) e->release();
        if (mode == CmContainer::kNone) held.push_back(e);
        made.push_back(e);
    }
    return made;
}

void releaseAll(std::vector<CmObject*>& objects) {
    for (CmObject* obj : objects)
        obj->release();
    objects.clear();
}

template <class Container> class ContainerAttributesTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(KeyedCounter::live, 0); }
};

using Containers =
    ::testing::Types<CmArray, CmOrderedArray, CmQueue, CmStack, CmLinkedList, CmDLinkedList, CmHashTable, CmBTree>;
TYPED_TEST_SUITE(ContainerAttributesTest, Containers);

// Store, load into a new container, drop the set, drop the copy, drop the source: in every mode
// each step moves every element's count by exactly what the mode promises.
TYPED_TEST(ContainerAttributesTest, RoundTripInEveryModeCountsEveryReference) {
    for (int16 mode : {CmContainer::kNone, CmContainer::kOwning, CmContainer::kShared}) {
        SCOPED_TRACE(mode);
        std::vector<CmObject*> held;
        auto* source = new TypeParam;
        std::vector<CmObject*> elements = fill(*source, mode, held);
        const std::vector<int32> base = refCountsOf(elements);

        auto* attributes = new FAttributes;
        ASSERT_TRUE(source->storeAttributes(*attributes));
        EXPECT_EQ(attributes->contains("ownership"), mode != CmContainer::kNone);
        EXPECT_EQ(attributes->getInt("ownership"), mode);
        EXPECT_EQ(attributes->getListCount("obj"), 3);
        // The set holds each element with a reference of its own.
        EXPECT_EQ(refCountsOf(elements), plus(base, 1));

        auto* loaded = new TypeParam;
        ASSERT_TRUE(loaded->loadAttributes(*attributes));
        EXPECT_EQ(loaded->getOwnership(), mode);
        EXPECT_EQ(keysOf(*loaded), keysOf(*source));
        EXPECT_EQ(elementsOf(*loaded), elementsOf(*source));
        EXPECT_EQ(refCountsOf(elements), plus(base, 2));

        // A second load of the same set sees the same elements: the read position went back.
        auto* again = new TypeParam;
        ASSERT_TRUE(again->loadAttributes(*attributes));
        EXPECT_EQ(keysOf(*again), keysOf(*source));
        if (mode == CmContainer::kNone) {
            // Under mode 0 the reference each element came with stays with it.
            std::vector<CmObject*> extra = elementsOf(*again);
            releaseAll(extra);
        }
        again->release();

        attributes->release();
        EXPECT_EQ(refCountsOf(elements), plus(base, 1));
        if (mode == CmContainer::kNone) {
            std::vector<CmObject*> extra = elementsOf(*loaded);
            loaded->release();
            releaseAll(extra);
        } else {
            loaded->release();
        }
        EXPECT_EQ(refCountsOf(elements), base);
        source->release();
        releaseAll(held);
        EXPECT_EQ(KeyedCounter::live, 0);
    }
}

// The set keeps the elements alive after the container has dropped them.
TYPED_TEST(ContainerAttributesTest, TheSetOutlivesTheContainer) {
    std::vector<CmObject*> held;
    auto* source = new TypeParam;
    fill(*source, CmContainer::kOwning, held);
    const std::vector<int32> keys = keysOf(*source);
    FAttributes attributes;
    ASSERT_TRUE(source->storeAttributes(attributes));
    source->release();
    EXPECT_EQ(KeyedCounter::live, 3);

    TypeParam loaded;
    ASSERT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_EQ(keysOf(loaded), keys);
    EXPECT_EQ(loaded.getOwnership(), CmContainer::kOwning);
}

TYPED_TEST(ContainerAttributesTest, EmptyContainerOfModeZeroStoresNothing) {
    TypeParam empty;
    FAttributes attributes;
    EXPECT_TRUE(empty.storeAttributes(attributes));
    EXPECT_EQ(attributes.getMemberCount(), 0);

    TypeParam loaded;
    loaded.setOwnership(CmContainer::kOwning);
    EXPECT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(loaded.getOwnership(), CmContainer::kNone);
}

// Objects made from recorded entries, as a set read from a file gives them: the entries own them,
// and the loaded container keeps the reference each came with.
TYPED_TEST(ContainerAttributesTest, ElementsMadeFromRecordedEntries) {
    std::vector<CmObject*> held;
    auto* source = new TypeParam;
    fill<StoredCounter>(*source, CmContainer::kOwning, held);
    const std::vector<int32> keys = keysOf(*source);
    FAttributes attributes;
    ASSERT_TRUE(source->storeAttributes(attributes));
    ASSERT_TRUE(attributes.makeSelfContained());
    source->release();
    EXPECT_EQ(KeyedCounter::live, 0);

    {
        TypeParam loaded;
        ASSERT_TRUE(loaded.loadAttributes(attributes));
        EXPECT_EQ(keysOf(loaded), keys);
        EXPECT_EQ(KeyedCounter::live, 3);
        for (CmObject* e : elementsOf(loaded)) {
            EXPECT_TRUE(e->isTypeOf("StoredCounter"));
            EXPECT_EQ(e->getRefCount(), 2); // the entry's and the container's
        }
        attributes.removeAll();
        for (CmObject* e : elementsOf(loaded))
            EXPECT_EQ(e->getRefCount(), 1);
    }
}

TEST(CmContainerAttributesTest, SetWithoutOwnershipButThreeObjects) {
    FAttributes attributes;
    std::vector<CmObject*> made;
    for (int32 key : {1, 2, 3}) {
        made.push_back(new KeyedCounter(key));
        ASSERT_TRUE(attributes.queueObject("obj", made.back(), true));
    }
    CmLinkedList loaded;
    loaded.setOwnership(CmContainer::kShared);
    ASSERT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_EQ(loaded.getOwnership(), CmContainer::kNone);
    EXPECT_EQ(keysOf(loaded), (std::vector<int32>{1, 2, 3}));
    EXPECT_EQ(elementsOf(loaded), made);
    // The list's reference and the one each element came with, which mode 0 leaves to the caller.
    EXPECT_EQ(refCountsOf(made), (std::vector<int32>{2, 2, 2}));
    attributes.removeAll();
    releaseAll(made);
    EXPECT_EQ(KeyedCounter::live, 0);
}

// A full array without growth refuses the third element, which is given back, not kept.
TEST(CmContainerAttributesTest, ARefusedElementIsGivenBack) {
    CmArray source;
    std::vector<CmObject*> held;
    std::vector<CmObject*> elements = fill(source, CmContainer::kOwning, held);
    FAttributes attributes;
    ASSERT_TRUE(source.storeAttributes(attributes));

    {
        CmArray full(2, 0);
        ASSERT_TRUE(full.loadAttributes(attributes));
        EXPECT_EQ(full.getCount(), 2);
        EXPECT_EQ(refCountsOf(elements), (std::vector<int32>{3, 3, 2}));
    }
    EXPECT_EQ(refCountsOf(elements), (std::vector<int32>{2, 2, 2}));
    attributes.removeAll();
    EXPECT_EQ(refCountsOf(elements), (std::vector<int32>{1, 1, 1}));
}

// An entry whose class cannot be made is skipped: the elements after it still load, and the list
// is read from its start again next time.
TEST(CmContainerAttributesTest, AnEntryThatCannotBeMadeDoesNotCutTheListShort) {
    FAttributes attributes;
    attributes.setInt("ownership", CmContainer::kOwning);
    const char* classes[] = {"StoredCounter", "NoSuchClass", "StoredCounter"};
    for (int32 i = 0; i < 3; i++) {
        auto* stored = new FAttributes;
        stored->setInt("key", i + 1);
        ASSERT_TRUE(attributes.queueObject("obj", new FXmlInstance(uint64(i + 1), classes[i], stored), true));
    }
    for (int pass = 0; pass < 2; pass++) {
        CmArray loaded;
        ASSERT_TRUE(loaded.loadAttributes(attributes));
        EXPECT_EQ(keysOf(loaded), (std::vector<int32>{1, 3}));
    }
    attributes.removeAll();
    EXPECT_EQ(KeyedCounter::live, 0);
}

TEST(CmContainerAttributesTest, LoadingStartsAtTheListsReadPosition) {
    CmArray source;
    std::vector<CmObject*> held;
    fill(source, CmContainer::kOwning, held);
    FAttributes attributes;
    ASSERT_TRUE(source.storeAttributes(attributes));
    CmObject* first = attributes.unqueueObject("obj");
    ASSERT_NE(first, nullptr);
    first->release();

    CmArray rest;
    ASSERT_TRUE(rest.loadAttributes(attributes));
    EXPECT_EQ(keysOf(rest), (std::vector<int32>{1, 2}));
    CmArray all;
    ASSERT_TRUE(all.loadAttributes(attributes));
    EXPECT_EQ(keysOf(all), (std::vector<int32>{3, 1, 2}));
}

// A list "obj" that does not own its objects is someone else's: the container appends nothing.
TEST(CmContainerAttributesTest, StoringFailsOnABorrowedObjectList) {
    KeyedCounter other(9);
    FAttributes attributes;
    ASSERT_TRUE(attributes.queueObject("obj", &other, false));
    CmArray source;
    std::vector<CmObject*> held;
    std::vector<CmObject*> elements = fill(source, CmContainer::kOwning, held);
    EXPECT_FALSE(source.storeAttributes(attributes));
    EXPECT_EQ(attributes.getListCount("obj"), 1);
    EXPECT_EQ(refCountsOf(elements), (std::vector<int32>{1, 1, 1}));
}

// Strings keep their texts in the set after their container is gone, and a self-contained copy
// made then still holds them.
TEST(CmContainerAttributesTest, StringElementsOutliveTheirContainer) {
    auto* words = new CmArray;
    ASSERT_EQ(CmString::split("alpha,beta,gamma", *words, ',', false), 3);
    FAttributes attributes;
    ASSERT_TRUE(words->storeAttributes(attributes));
    words->release();

    ASSERT_TRUE(attributes.makeSelfContained());
    CmArray loaded;
    ASSERT_TRUE(loaded.loadAttributes(attributes));
    ASSERT_EQ(loaded.getCount(), 3);
    std::vector<std::string> texts;
    for (CmObject* e : elementsOf(loaded))
        texts.push_back(static_cast<CmString*>(e)->str());
    EXPECT_EQ(texts, (std::vector<std::string>{"alpha", "beta", "gamma"}));
}

// Links still standing in the list that stored them are refused and given back; once that list
// has let them go, the set keeps them alive and another list takes them in.
template <class List, class Link> void linkRoundTrip() {
    auto* source = new List;
    source->setOwnership(CmContainer::kOwning);
    std::vector<Link*> links;
    for (int32 key : {1, 2, 3}) {
        links.push_back(new Link(key));
        ASSERT_TRUE(source->add(links.back()));
    }
    FAttributes attributes;
    ASSERT_TRUE(source->storeAttributes(attributes));
    {
        List refusing;
        ASSERT_TRUE(refusing.loadAttributes(attributes));
        EXPECT_TRUE(refusing.isEmpty());
        for (Link* link : links)
            EXPECT_EQ(link->getRefCount(), 2);
    }
    source->release();
    EXPECT_EQ(attrLiveLinks, 3);
    {
        List taking;
        ASSERT_TRUE(taking.loadAttributes(attributes));
        EXPECT_EQ(taking.getCount(), 3);
        EXPECT_EQ(taking.getOwnership(), CmContainer::kOwning);
        for (int32 i = 0; i < 3; i++)
            EXPECT_EQ(taking.at(i), links[size_t(i)]);
        attributes.removeAll();
        EXPECT_EQ(attrLiveLinks, 3);
    }
    EXPECT_EQ(attrLiveLinks, 0);
}

TEST(CmContainerAttributesTest, IntrusiveLists) {
    linkRoundTrip<CmILinkedList, AttrTestILink>();
    linkRoundTrip<CmIDLinkedList, AttrTestIDLink>();
}

template <class Dictionary> class DictionaryAttributesTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(KeyedCounter::live, 0); }

    // Key k maps to value 10 * k.
    static void fillDictionary(Dictionary& dictionary, int16 mode, std::vector<CmObject*>& parts) {
        dictionary.setOwnership(mode);
        for (int32 k : {2, 1, 3}) {
            auto* key = new KeyedCounter(k);
            auto* value = new KeyedCounter(10 * k);
            ASSERT_TRUE(dictionary.insert(key, value));
            parts.push_back(key);
            parts.push_back(value);
            // Mode 1 took over the references; mode 2 holds its own; mode 0 leaves them to us.
            if (mode == CmContainer::kShared) {
                key->release();
                value->release();
            }
        }
    }

    static int32 valueKeyOf(const Dictionary& dictionary, int32 key) {
        KeyProbe probe(key);
        CmObject* value = dictionary.getValue(&probe);
        return value ? keyOf(value) : -1;
    }
};

using Dictionaries = ::testing::Types<CmDictionary, CmHashDictionary, CmBTreeDictionary>;
TYPED_TEST_SUITE(DictionaryAttributesTest, Dictionaries);

// The loaded dictionary holds copies of the associations by the stored mode: clones of keys and
// values under 1, the same keys and values under 0 and 2 (retained under 2). Dropping it, the set
// and the source releases everything exactly once.
TYPED_TEST(DictionaryAttributesTest, RoundTripInEveryMode) {
    for (int16 mode : {CmContainer::kNone, CmContainer::kOwning, CmContainer::kShared}) {
        SCOPED_TRACE(mode);
        std::vector<CmObject*> parts;
        auto* source = new TypeParam;
        this->fillDictionary(*source, mode, parts);
        const std::vector<int32> base = refCountsOf(parts);

        auto* attributes = new FAttributes;
        ASSERT_TRUE(source->storeAttributes(*attributes));
        EXPECT_EQ(attributes->getListCount("obj"), 3);

        auto* loaded = new TypeParam;
        ASSERT_TRUE(loaded->loadAttributes(*attributes));
        EXPECT_EQ(loaded->getOwnership(), mode);
        EXPECT_EQ(loaded->getCount(), 3);
        for (int32 k : {1, 2, 3})
            EXPECT_EQ(this->valueKeyOf(*loaded, k), 10 * k);
        KeyProbe probe(1);
        EXPECT_NE(loaded->findAssociation(&probe), source->findAssociation(&probe));
        EXPECT_EQ(loaded->find(&probe) == source->find(&probe), mode != CmContainer::kOwning);
        EXPECT_EQ(refCountsOf(parts), plus(base, mode == CmContainer::kShared ? 1 : 0));
        EXPECT_EQ(KeyedCounter::live, mode == CmContainer::kOwning ? 12 : 6);

        attributes->release();
        loaded->release();
        EXPECT_EQ(refCountsOf(parts), base);
        source->release();
        if (mode == CmContainer::kNone) releaseAll(parts);
        EXPECT_EQ(KeyedCounter::live, 0);
    }
}

// A key already there and an object that is no association are left out without leaking.
TYPED_TEST(DictionaryAttributesTest, WhatTheDictionaryRefusesIsLeftOut) {
    std::vector<CmObject*> parts;
    TypeParam source;
    this->fillDictionary(source, CmContainer::kOwning, parts);
    FAttributes attributes;
    ASSERT_TRUE(source.storeAttributes(attributes));
    ASSERT_TRUE(attributes.queueObject("obj", new KeyedCounter(7), true));

    TypeParam loaded;
    loaded.setOwnership(CmContainer::kOwning);
    ASSERT_TRUE(loaded.insert(new KeyedCounter(1), new KeyedCounter(99)));
    ASSERT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_EQ(loaded.getCount(), 3);
    EXPECT_EQ(this->valueKeyOf(loaded, 1), 99);
    EXPECT_EQ(this->valueKeyOf(loaded, 2), 20);
    EXPECT_EQ(this->valueKeyOf(loaded, 3), 30);
    // source 6, the extra object 1, loaded: key 1 and value 99 plus clones of two associations.
    EXPECT_EQ(KeyedCounter::live, 6 + 1 + 2 + 4);
}

} // namespace
