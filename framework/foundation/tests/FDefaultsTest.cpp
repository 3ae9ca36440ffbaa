/*
 * Checks a named, versioned group of keyed values that may be integers, floats, texts or objects.
 * The first test writes values of one kind and reads them back as another, then tries absent keys.
 * The second follows reference counts as objects enter, replace one another and leave the group.
 * The last two cover identity by name, cloning, and a round trip through an attribute tree. The
 * object tests share one static count of live instances, so each sets it to zero before creating
 * any.
 */
#include "framework/foundation/FDefaults.h"

#include "framework/attributes/FAttributes.h"
#include "framework/object/CmString.h"

#include "framework/foundation/tests/DefaultsTestSupport.h"

#include <gtest/gtest.h>

using defaultstest::Counted;

TEST(FDefaultsTest, ValuesReadBackByKindAndConvertAsAttributeValuesDo) {
    FDefaults group("Audio", 3);
    EXPECT_TRUE(group.isEmpty());
    group.setInt("int", -7);
    group.setInt64("wide", int64(0x123456789));
    group.setFloat("float", 2.75);
    group.setString("text", "2.5");
    group.setString("number", "42");
    EXPECT_FALSE(group.isEmpty());

    EXPECT_EQ(group.getInt64("int"), -7); // sign-extended
    // The narrow read keeps the low 32 bits: 0x123456789 loses its leading 1 and gives 0x23456789.
    EXPECT_EQ(group.getInt("wide"), 0x23456789);
    EXPECT_EQ(group.getInt64("wide"), int64(0x123456789));
    EXPECT_EQ(group.getFloat("float"), 2.75);
    EXPECT_STREQ(group.getString("text"), "2.5");

    // Across kinds: texts parse, integers and floats give 0.
    EXPECT_EQ(group.getInt("float"), 0);
    EXPECT_EQ(group.getFloat("int"), 0.0);
    EXPECT_EQ(group.getFloat("text"), 2.5);
    EXPECT_EQ(group.getInt("number"), 42);
    // No text is made from a number, so a caller must expect null even though the key is present.
    EXPECT_EQ(group.getString("int"), nullptr);

    // Absent keys leave the outputs alone.
    int32 i = 5;
    int64 w = 6;
    double f = 7;
    EXPECT_FALSE(group.getInt("missing", i));
    EXPECT_FALSE(group.getInt64("missing", w));
    EXPECT_FALSE(group.getFloat("missing", f));
    EXPECT_EQ(i, 5);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(f, 7);
    EXPECT_EQ(group.getInt("missing"), 0);
    // The result tells whether the key was found. Here it is, so the 5 that survived the failed
    // read is overwritten with -7.
    EXPECT_TRUE(group.getInt("int", i));
    EXPECT_EQ(i, -7);

    // The init forms set only absent keys, of whatever kind the present value is.
    EXPECT_FALSE(group.initInt("text", 1));
    EXPECT_STREQ(group.getString("text"), "2.5");
    EXPECT_FALSE(group.initString("int", "x"));
    EXPECT_FALSE(group.initFloat("int", 1.0));
    EXPECT_FALSE(group.initInt64("float", 1));
    EXPECT_TRUE(group.initInt("fresh", 9));
    EXPECT_TRUE(group.initInt64("fresh64", 10));
    EXPECT_TRUE(group.initFloat("freshFloat", 0.5));
    EXPECT_TRUE(group.initString("freshText", "t"));
    EXPECT_EQ(group.getInt("fresh"), 9);
    EXPECT_EQ(group.getInt64("fresh64"), 10);
    EXPECT_EQ(group.getFloat("freshFloat"), 0.5);
    EXPECT_STREQ(group.getString("freshText"), "t");

    EXPECT_TRUE(group.remove("int"));
    EXPECT_FALSE(group.remove("int"));
    EXPECT_FALSE(group.getInt("int", i));
}

TEST(FDefaultsTest, ObjectValuesAreOwnedByTheGroup) {
    Counted::live = 0;
    {
        FDefaults group("Objects", 0);
        auto* first = new Counted;
        EXPECT_TRUE(group.setObject("a", first));
        EXPECT_EQ(first->getRefCount(), 1); // the caller's reference went to the group
        EXPECT_EQ(group.getObject("a"), first);
        EXPECT_EQ(group.getObject("a", "CmObject"), first);
        // The class name acts as a filter that accepts base classes: "CmObject" finds the Counted,
        // while an unrelated class gives null instead of a wrongly typed pointer.
        EXPECT_EQ(group.getObject("a", "CmString"), nullptr);

        // Handing over the same object again leaves one reference, not two.
        first->incRef();
        // The count goes from 1 to 2 with incRef, and the group gives up one of the two
        // references, ending at 1.
        EXPECT_TRUE(group.setObject("a", first));
        EXPECT_EQ(first->getRefCount(), 1);

        // Replacing releases the old object, null removes the key.
        EXPECT_TRUE(group.setObject("a", new Counted));
        // The one live object is the replacement. From here on `first` points to a freed object
        // and must not be used.
        EXPECT_EQ(Counted::live, 1);
        EXPECT_TRUE(group.setObject("a", nullptr));
        EXPECT_EQ(Counted::live, 0);
        // Setting null succeeds even when the key is absent, whereas remove returns false for one.
        EXPECT_TRUE(group.setObject("missing", nullptr));
        EXPECT_TRUE(group.isEmpty());

        group.setObject("b", new Counted);
        EXPECT_TRUE(group.setObject("c", new CmString("text")));
        EXPECT_STREQ(group.getString("c"), "text"); // the text of a string object
        EXPECT_TRUE(group.remove("b"));
        EXPECT_EQ(Counted::live, 0);
        // Left in the group on purpose, so that only the group's destructor can bring the count
        // back to 0.
        group.setObject("d", new Counted);
    }
    EXPECT_EQ(Counted::live, 0);
}

TEST(FDefaultsTest, GroupsCompareByNameIgnoringCaseAndCloneTheirValues) {
    FDefaults lower("audio", 1), upper("AUDIO", 2), other("MIDI", 1);
    EXPECT_TRUE(lower.isEqual(&upper));
    EXPECT_EQ(lower.compare(&upper), 0);
    // Equal groups need equal hashes, or a hash table would miss a name spelled in another case.
    EXPECT_EQ(lower.hash(97), upper.hash(97));
    // The mixed case matters: by raw character codes 'a' (97) sorts after 'M' (77), which would
    // turn this result round.
    EXPECT_LT(lower.compare(&other), 0);
    EXPECT_GT(other.compare(&upper), 0);
    EXPECT_FALSE(lower.isEqual(&other));
    CmObject plain;
    EXPECT_FALSE(lower.isEqual(&plain));
    EXPECT_TRUE(lower.isTypeOf("FDefaults"));
    // isTypeOf matches the exact class only, while isKindOf accepts base classes too.
    EXPECT_FALSE(lower.isTypeOf("CmObject"));
    EXPECT_TRUE(lower.isKindOf("CmObject"));
    EXPECT_EQ(lower.getClassInfo(), CmObject::getStaticClassInfo());

    Counted::live = 0;
    lower.setInt("n", 4);
    lower.setObject("o", new Counted);
    auto* copy = static_cast<FDefaults*>(lower.clone());
    EXPECT_STREQ(copy->getName().str(), "audio");
    EXPECT_EQ(copy->getVersion(), 1);
    EXPECT_EQ(copy->getInt("n"), 4);
    // Cloning duplicates held objects instead of sharing them, so each group has its own Counted
    // and releasing the copy frees just one.
    EXPECT_EQ(Counted::live, 2);
    EXPECT_NE(copy->getObject("o"), lower.getObject("o"));
    copy->release();
    EXPECT_EQ(Counted::live, 1);
    lower.remove("o");
}

TEST(FDefaultsTest, StoresNameVersionAndValuesOnlyWhereThereAreAny) {
    FDefaults empty("Empty", 0);
    auto* tree = new FAttributes;
    ASSERT_TRUE(empty.storeAttributes(*tree));
    EXPECT_STREQ(tree->getString("Group"), "Empty");
    // A version of 0 is left out, as is an empty set of values.
    EXPECT_FALSE(tree->contains("Version"));
    EXPECT_FALSE(tree->contains("Values"));
    tree->release();

    FDefaults group("Audio", -4);
    group.setInt("Rate", 48000);
    group.setFloat("Gain", -1.5);
    group.setString("Device", "hw:0");
    group.setObject("Name", new CmString("Main"));
    tree = new FAttributes;
    ASSERT_TRUE(group.storeAttributes(*tree));
    int64 version = 0;
    EXPECT_TRUE(tree->getInt("Version", version));
    EXPECT_EQ(version, -4);
    FAttributes* values = tree->getAttributes("Values");
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->getMemberCount(), 4);

    FDefaults loaded;
    // Starts from a version other than the stored one, so reading -4 later proves that loading
    // replaced it.
    loaded.setVersion(8);
    ASSERT_TRUE(loaded.loadAttributes(*tree));
    // Released before the checks, so what they read must not depend on the tree staying alive.
    tree->release();
    EXPECT_STREQ(loaded.getName().str(), "Audio");
    EXPECT_EQ(loaded.getVersion(), -4);
    EXPECT_EQ(loaded.getInt("Rate"), 48000);
    EXPECT_EQ(loaded.getFloat("Gain"), -1.5);
    EXPECT_STREQ(loaded.getString("Device"), "hw:0");
    CmObject* name = loaded.getObject("Name", "CmString");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(static_cast<CmString*>(name)->str(), "Main");
    // Both groups hold the object, each with a reference of its own.
    EXPECT_EQ(name, group.getObject("Name"));
    // One reference is the group's and one is loaded's, the tree having dropped out. Storing and
    // loading share the object, unlike clone.
    EXPECT_EQ(name->getRefCount(), 2);

    // A set without name, version or values keeps what the group has.
    auto* bare = new FAttributes;
    EXPECT_TRUE(loaded.loadAttributes(*bare));
    bare->release();
    EXPECT_STREQ(loaded.getName().str(), "Audio");
    EXPECT_EQ(loaded.getVersion(), -4);
}
