/*
 * Checks the entries that stand for objects in an XML object graph: instances, which build an
 * object from a class name and attributes when first asked, and references, which pass requests on
 * to a target instance. Both are found by their id, which lets a short-lived reference serve as
 * the key for a hash table lookup. Much of the code follows reference counts through creating,
 * cloning and releasing, since attributes and targets are shared between entries.
 */
#include "framework/attributes/FXmlObject.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlInstance.h"
#include "framework/attributes/FXmlReference.h"
#include "framework/attributes/tests/AttrCounted.h"
#include "framework/object/CmHashTable.h"

#include <gtest/gtest.h>

namespace {

class FXmlObjectTest : public ::testing::Test {
protected:
    // Stack objects of the test body are gone by now, so a count other than zero means that an
    // entry or a test kept an AttrCounted object too long.
    void TearDown() override { EXPECT_EQ(AttrCounted::live, 0); }
};

// The caller receives the creator's reference. FXmlInstance takes it over, which is why the tests
// never release the result.
FAttributes* keyed(int32 key) {
    auto* attributes = new FAttributes;
    attributes->setInt("key", key);
    return attributes;
}

} // namespace

TEST_F(FXmlObjectTest, EntriesAreEqualAndFoundByIdOnly) {
    // The ids differ from each other in the high word only: a has high 1 and low 1, while
    // otherHigh has high 2 and low 1. Equality sees this difference, compare does not.
    FXmlInstance a(0x100000001ULL, "AttrCounted");
    FXmlReference sameId(0x100000001ULL);
    FXmlReference otherHigh(0x200000001ULL);
    EXPECT_TRUE(a.isEqual(&sameId));
    EXPECT_FALSE(a.isEqual(&otherHigh));
    EXPECT_EQ(a.compare(&otherHigh), 0); // only the low words are compared
    EXPECT_EQ(a.getLowWord(), 1u);
    EXPECT_EQ(a.getHighWord(), 1u);
    // The id is shifted right by four before the remainder: 0x100000001 becomes 0x10000000, which
    // is 268435456, and modulo 50 that gives bucket 6.
    EXPECT_EQ(a.hash(50), uint32((0x100000001ULL >> 4) % 50));

    CmHashTable table(50);
    auto* entry = new FXmlInstance(0xABCDEF12345ULL, "AttrCounted");
    table.add(entry); // the table holds no reference
    FXmlReference probe(0xABCDEF12345ULL);
    EXPECT_EQ(table.find(&probe), entry);
    // The table is emptied before the entry is released, so it never points to an entry that may
    // be gone.
    table.removeAll();
    entry->release();
}

TEST_F(FXmlObjectTest, InstancesAreMadeOnceFromTheirAttributes) {
    FXmlInstance instance(1, "AttrCounted", keyed(4));
    ASSERT_NE(instance.getAttributes(), nullptr);
    CmObject* first = instance.getObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<AttrCounted*>(first)->key, 4);
    // Making the object uses the attributes up. The next getObject call returns the stored object,
    // and loads stays at 1.
    EXPECT_EQ(instance.getAttributes(), nullptr);
    EXPECT_EQ(instance.getObject(), first);
    EXPECT_EQ(static_cast<AttrCounted*>(first)->loads, 1);
    EXPECT_EQ(first->getRefCount(), 1); // held by the instance only
}

TEST_F(FXmlObjectTest, UnknownClassesAndFailedLoadsGiveNullForGood) {
    FXmlInstance unknown(1, "NoSuchClass", keyed(1));
    EXPECT_EQ(unknown.getObject(), nullptr);
    // A failed attempt drops the attributes as well, so a later call has nothing left to try again
    // with.
    EXPECT_EQ(unknown.getAttributes(), nullptr);
    EXPECT_EQ(unknown.getObject(), nullptr);

    // The root class cannot load itself from attributes.
    FXmlInstance plain(3, "CmObject", keyed(3));
    EXPECT_EQ(plain.getObject(), nullptr);
    EXPECT_EQ(plain.getAttributes(), nullptr);
}

TEST_F(FXmlObjectTest, ReferencesForwardToTheirTarget) {
    auto* target = new FXmlInstance(9, "AttrCounted", keyed(9));
    FXmlReference reference(9);
    EXPECT_EQ(reference.getObject(), nullptr);
    EXPECT_EQ(reference.getAttributes(), nullptr);
    reference.setTarget(target);
    // One reference belongs to this test and one to the FXmlReference. The clone below adds a
    // third for as long as it lives.
    EXPECT_EQ(target->getRefCount(), 2);
    EXPECT_EQ(reference.getAttributes(), target->getAttributes());
    auto* copy = static_cast<FXmlReference*>(reference.clone());
    EXPECT_EQ(copy->getTarget(), target);
    EXPECT_EQ(target->getRefCount(), 3);
    copy->release();
    CmObject* made = reference.getObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<AttrCounted*>(made)->key, 9);
    // Gives back the creator's reference only; the target lives on until the reference goes out of
    // scope.
    target->release();
}

TEST_F(FXmlObjectTest, ClonesShareObjectAndAttributes) {
    FXmlInstance instance(5, "AttrCounted", keyed(5));
    auto* copy = static_cast<FXmlInstance*>(instance.clone());
    EXPECT_EQ(copy->getID(), 5u);
    EXPECT_EQ(copy->getAttributes(), instance.getAttributes());
    EXPECT_EQ(instance.getAttributes()->getRefCount(), 2);
    CmObject* made = copy->getObject();
    // Making the object released the copy's share of the attributes, so the count falls from 2 to
    // 1 and the original can still build its own.
    EXPECT_EQ(instance.getAttributes()->getRefCount(), 1);
    EXPECT_NE(instance.getObject(), made); // made separately from the shared attributes
    copy->release();
}

TEST_F(FXmlObjectTest, RecordedClassNames) {
    FAttributes attributes;
    AttrCounted counted;
    FXmlReference noRecordOfItsOwn;
    // The recorded name may differ from the C++ class name: FAttributes is stored as "Attributes".
    EXPECT_STREQ(FXmlObject::persistentNameOf(&attributes), "Attributes");
    EXPECT_STREQ(FXmlObject::persistentNameOf(&counted), "AttrCounted");
    EXPECT_STREQ(FXmlObject::persistentNameOf(&noRecordOfItsOwn), "FXmlReference");
}
