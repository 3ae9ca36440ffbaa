/*
 * Exercises a single attribute value: the references it takes and gives back, how it converts
 * between numbers and texts, and what a copy shares or clones. The flag word ties these together,
 * since it holds the kind, the ownership and the marks; a setter replaces the first two and leaves
 * the marks. Reference counts are read from AttrCounted objects and from a component on the stack
 * while values come and go around them.
 */
#include "framework/attributes/FAttributeValue.h"

#include "framework/attributes/tests/AttrCounted.h"
#include "framework/object/CmString.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using V = FAttributeValue;

class FAttributeValueTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(AttrCounted::live, 0); }
};

// A component object that is not a CmObject, counting its references.
class Component : public FUnknown {
public:
    // Clears the out pointer and refuses whatever id is asked for, so no other interface can be
    // reached through this object.
    int32 queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return uint32(++refs); }
    // Counts without deleting, so a Component can live on the stack and its count can be read
    // after a value has let go of it.
    uint32 release() override { return uint32(--refs); }
    virtual ~Component() = default;
    int refs = 1;
};

} // namespace

TEST_F(FAttributeValueTest, ObjectOwnershipModesCountExactly) {
    struct Case {
        uint16 ownership;
        int32 whileHeld; // the count while the value holds the object
        int32 afterReplace;
    };
    // The caller keeps its one reference except in owned mode, where it handed it over.
    const Case cases[] = {{V::kShared, 2, 1}, {V::kOwned, 1, 0}, {0, 1, 1}};
    for (const Case& c : cases) {
        auto* object = new AttrCounted(1);
        // Replacing the value drops the handed-over reference and would destroy the object before
        // its count could be read. With the witness the owned case runs 2 while held (1 + 1) and 1
        // after the replacement (0 + 1).
        if (c.ownership == V::kOwned) object->incRef(); // a witness reference for the test
        {
            V value;
            value.setObject(object, c.ownership);
            EXPECT_EQ(object->getRefCount(), c.whileHeld + (c.ownership == V::kOwned ? 1 : 0));
            EXPECT_EQ(value.getObject(), object);
            // Changing the kind has to release the object at once, not when the value is
            // destroyed.
            value.setInt(5);
            EXPECT_EQ(object->getRefCount(), c.afterReplace + (c.ownership == V::kOwned ? 1 : 0));
            EXPECT_EQ(value.getObject(), nullptr);
        }
        // Drops the last reference: the witness in owned mode, the caller's own in the other two.
        object->release();
    }
}

TEST_F(FAttributeValueTest, StoringTheHeldObjectAgainChangesNothing) {
    auto* object = new AttrCounted(1);
    V value;
    value.setObject(object, V::kShared);
    ASSERT_EQ(object->getRefCount(), 2);
    // The value sees that it holds this object already and keeps its shared mode. It takes no
    // reference over, so a caller who meant to hand one over here still has it.
    value.setObject(object, V::kOwned);
    EXPECT_EQ(value.getFlags() & V::kOwnershipMask, V::kShared);
    EXPECT_EQ(object->getRefCount(), 2);
    value.setObject(nullptr, 0);
    EXPECT_EQ(object->getRefCount(), 1);
    object->release();
}

TEST_F(FAttributeValueTest, InterfacesCarryMarkOneAndOnlySharedHoldsAReference) {
    Component component;
    {
        V value;
        value.setInterface(&component, V::kShared);
        EXPECT_EQ(component.refs, 2);
        EXPECT_EQ(value.getFlags(), V::kInterface | V::kMark1 | V::kShared);
        EXPECT_EQ(value.getInterface(), &component);
    }
    EXPECT_EQ(component.refs, 1);
    {
        V value;
        // Owned mode takes no reference and drops none for an interface, unlike for an object: the
        // count is 1 during and after the value's life.
        value.setInterface(&component, V::kOwned);
        EXPECT_EQ(component.refs, 1);
    }
    EXPECT_EQ(component.refs, 1);
}

TEST_F(FAttributeValueTest, MarksSurviveEveryChangeAndKindsStayUnique) {
    // The constructor takes marks as small numbers: 1 is mark one, 2 is mark two, 3 is both.
    V value(3);
    EXPECT_EQ(value.getMarks(), V::kMark1 | V::kMark2);
    value.setInt(1);
    value.setString("x", false);
    value.setFloat(2.5);
    EXPECT_EQ(value.getFlags(), V::kFloat | V::kMark1 | V::kMark2);
    // Kind bits given as ownership would make a second kind.
    auto* object = new AttrCounted(1);
    // The kString bit is masked off, while kOwned and kNotCopied pass. A value with two kind bits
    // would not be storable.
    value.setObject(object, uint16(V::kOwned | V::kString | V::kNotCopied));
    EXPECT_EQ(value.getKind(), V::kObject);
    EXPECT_EQ(value.getFlags(), V::kObject | V::kOwned | V::kNotCopied | V::kMark1 | V::kMark2);
}

TEST_F(FAttributeValueTest, Conversions) {
    auto* text = new CmString("7.5");
    V referenced, owned, number, real, object, pointer, empty, notText;
    // Text is read up to the first character that does not fit, so "-42xyz" gives -42 as an
    // integer.
    referenced.setString("-42xyz", true);
    owned.setString("12abc", false);
    number.setInt(9);
    real.setFloat(2.75);
    object.setObject(text, V::kOwned);
    int dummy = 0;
    pointer.setPointer(&dummy);
    notText.setString("abc", false);

    EXPECT_EQ(referenced.getInt(), -42);
    EXPECT_EQ(owned.getInt(), 12);
    EXPECT_EQ(number.getInt(), 9);
    // The value itself does not convert between its two number kinds: 2.75 reads as integer 0, and
    // 9 reads as float 0. FAttributes::getInt differs and truncates a float member.
    EXPECT_EQ(real.getInt(), 0);
    // An object that is a CmString is read through its text, so "7.5" gives 7 here and 7.5 as a
    // float.
    EXPECT_EQ(object.getInt(), 7);
    EXPECT_EQ(pointer.getInt(), 0);
    EXPECT_EQ(empty.getInt(), 0);

    EXPECT_EQ(number.getFloat(), 0);
    EXPECT_EQ(real.getFloat(), 2.75);
    EXPECT_EQ(object.getFloat(), 7.5);
    EXPECT_EQ(owned.getFloat(), 12);
    EXPECT_EQ(notText.getFloat(), 0);

    EXPECT_STREQ(object.getString(), "7.5");
    EXPECT_STREQ(owned.getString(), "12abc");
    EXPECT_EQ(number.getString(), nullptr);
    EXPECT_EQ(pointer.getString(), nullptr);
    EXPECT_EQ(pointer.getPointer(), &dummy);
    EXPECT_EQ(number.getPointer(), nullptr);

    double parsed = 1;
    EXPECT_FALSE(V::parseFloat("abc", parsed));
    // A failed parse writes 0 to the result, so a caller cannot keep a default in it.
    EXPECT_EQ(parsed, 0);
    EXPECT_TRUE(V::parseFloat(" 1.5e3", parsed));
    EXPECT_EQ(parsed, 1500);
}

TEST_F(FAttributeValueTest, TextsSwitchBetweenReferencedAndOwned) {
    char buffer[8] = "first";
    V value;
    value.setString(buffer, true);
    EXPECT_EQ(value.getString(), buffer);
    EXPECT_EQ(value.getFlags(), V::kString | V::kReferenced);
    value.setString(buffer, false);
    // Changing the caller's buffer shows that the value now has a copy of its own.
    buffer[0] = 'F';
    EXPECT_STREQ(value.getString(), "first");
    EXPECT_TRUE(value.isOwnedText());
    value.setString("second", false); // reuses the own copy
    EXPECT_STREQ(value.getString(), "second");
    value.setString(buffer, true);
    EXPECT_EQ(value.getString(), buffer);
    // An empty owned text reads as the empty text.
    value.setString("", false);
    // Null is the answer for a value without text, so an empty text must be told apart from it.
    ASSERT_NE(value.getString(), nullptr);
    EXPECT_STREQ(value.getString(), "");
}

TEST_F(FAttributeValueTest, CopyRules) {
    auto* owned = new AttrCounted(1);
    auto* shared = new AttrCounted(2);
    auto* borrowed = new AttrCounted(3);
    const char* external = "kept by caller";
    {
        V a(2), b, c, d, e;
        a.setObject(owned, V::kOwned);
        b.setObject(shared, V::kShared);
        c.setObject(borrowed, 0);
        d.setString(external, true);
        e.setString("mine", false);

        // Copying follows the ownership: an owned object is cloned, a shared one gains a
        // reference, a borrowed one and a referenced text are copied as pointers, and an owned
        // text is duplicated.
        V ca(a), cb(b), cc(c), cd(d), ce(e);
        ASSERT_NE(ca.getObject(), owned); // a clone
        EXPECT_EQ(static_cast<AttrCounted*>(ca.getObject())->key, 1);
        EXPECT_EQ(ca.getFlags(), V::kObject | V::kOwned | V::kMark2);
        // Three originals and the one clone.
        EXPECT_EQ(AttrCounted::live, 4);
        EXPECT_EQ(cb.getObject(), shared);
        // Held by the test, by b and by cb.
        EXPECT_EQ(shared->getRefCount(), 3);
        EXPECT_EQ(cc.getObject(), borrowed);
        EXPECT_EQ(borrowed->getRefCount(), 1);
        EXPECT_EQ(cd.getString(), external);
        EXPECT_NE(ce.getString(), e.getString());
        EXPECT_STREQ(ce.getString(), "mine");

        auto* cloned = static_cast<V*>(b.clone());
        EXPECT_EQ(shared->getRefCount(), 4);
        cloned->release();
    }
    // The values are gone, and with them the object that a owned. The test still holds its
    // references to the other two and releases them below.
    EXPECT_EQ(shared->getRefCount(), 1);
    shared->release();
    borrowed->release();
}

TEST_F(FAttributeValueTest, DetachHandsOverTheReference) {
    auto* object = new AttrCounted(1);
    V value;
    value.setObject(object, V::kOwned);
    EXPECT_EQ(value.detachObject(), object);
    EXPECT_EQ(value.getObject(), nullptr);
    EXPECT_EQ(value.getKind(), V::kObject);
    // The reference moved to the caller without being counted again. The value keeps the object
    // kind with a null object.
    EXPECT_EQ(object->getRefCount(), 1);
    object->release();
    V number;
    number.setInt(1);
    EXPECT_EQ(number.detachObject(), nullptr);
}

TEST_F(FAttributeValueTest, StorableFlagWords) {
    struct Case {
        uint16 word;
        bool storable;
    };
    // Words that pass alone need not pass together: 0x0001 and 0x0002 are storable, 0x0003 is not.
    const Case cases[] = {
        {0x0001, true},  {0x00C1, true},  {0x8004, true},  {0x0008, true},  {0x0002, true},  {0x0012, true},
        {0x0022, true},  {0x0000, false}, {0x0018, false}, {0x0021, false}, {0x0003, false}, {0x000A, false},
        {0x0140, false}, {0x0200, false}, {0x0401, false}, {0x4002, false}, {0x0209, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(V::isStorableFlags(c.word), c.storable) << std::hex << c.word;
}
