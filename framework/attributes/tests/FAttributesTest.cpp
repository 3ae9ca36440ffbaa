/*
 * Exercises the attribute set: named members in order of insertion, lists with read positions,
 * nested sets found by path, and the conversion into a self-contained tree, where objects give way
 * to recorded instances and references. Some tests use the set's own methods, others pass tagged
 * values through the IAttributes interface to the same members. Ownership runs through nearly all
 * of it: mode 0 borrows, 1 takes over the caller's reference, 2 adds one. Getters differ as well,
 * since getObject returns a retained object and getAttributes does not.
 */
#include "framework/attributes/FAttributes.h"

#include "framework/attributes/FAttrBuffer.h"
#include "framework/attributes/FObjectList.h"
#include "framework/attributes/FStringList.h"
#include "framework/attributes/FSubList.h"
#include "framework/attributes/FXmlInstance.h"
#include "framework/attributes/FXmlReference.h"
#include "framework/attributes/IObjectPersistence.h"
#include "framework/attributes/tests/AttrCounted.h"
#include "framework/files/FMemoryStream.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/object/CmBuffer.h"
#include "framework/object/CmString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using V = FAttributeValue;

// Objects left inside a set are released with it. A test that makes a loop of references has to
// break it before its end, or the count here stays above 0.
class FAttributesTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(AttrCounted::live, 0); }
};

std::vector<std::string> namesOf(const FAttributes& set) {
    std::vector<std::string> names;
    for (int32 i = 0; i < set.getMemberCount(); i++)
        names.push_back(set.getMember(i)->getKey());
    return names;
}

// The cast is unchecked, so T has to be the member's real class or a base of it. No reference is
// added, so callers must not release the result.
template <class T> T* memberAs(const FAttributes& set, const char* name) {
    return static_cast<T*>(FAttributes::objectOf(set.findMember(name)));
}

} // namespace

TEST_F(FAttributesTest, MembersKeepTheirOrderAndAreReplacedInPlace) {
    FAttributes set;
    EXPECT_EQ(set.getMembers().getContainer(), nullptr);
    auto* first = new AttrCounted(1);
    set.setObject("b", first, 1);
    set.setInt("a", 1);
    set.setString("c", "x", true);
    // The float takes over the slot of the object, so "b" stays at index 0, and the object is
    // released at that moment.
    set.setFloat("b", 2.5); // releases the owned object
    EXPECT_EQ(AttrCounted::live, 0);
    EXPECT_EQ(namesOf(set), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(set.getFloat("b"), 2.5);
    EXPECT_TRUE(set.contains("a"));
    EXPECT_FALSE(set.contains("A"));
    EXPECT_TRUE(set.remove("a"));
    EXPECT_FALSE(set.remove("a"));
    EXPECT_TRUE(set.removeAll());
    EXPECT_EQ(set.getMemberCount(), 0);
}

TEST_F(FAttributesTest, NullObjectsAndSets) {
    FAttributes set;
    set.setInt("o", 5);
    // A null object is accepted and changes nothing, while a null set removes the member, whatever
    // kind it has. FNamedValueList differs from the first: there a null object removes the entry.
    EXPECT_TRUE(set.setObject("o", nullptr, 1));
    EXPECT_EQ(set.getInt("o"), 5);
    EXPECT_TRUE(set.setAttributes("o", nullptr, 1));
    EXPECT_FALSE(set.contains("o"));
}

TEST_F(FAttributesTest, NumberConversions) {
    FAttributes set;
    set.setInt("int", 0x1234567890LL);
    set.setFloat("pos", 2.9);
    set.setFloat("neg", -2.9);
    set.setFloat("huge", 1e300);
    set.setString("mixed", "12abc", true);
    set.setString("word", "abc", true);
    set.setString("real", " 2.5", true);
    set.setObject("string", new CmString("77"), 1);
    set.setString("none", static_cast<const char*>(nullptr), false);

    int64 v = -1;
    // Floats are cut toward zero, so 2.9 gives 2 and -2.9 gives -2.
    EXPECT_TRUE(set.getInt("pos", v));
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(set.getInt("neg", v));
    EXPECT_EQ(v, -2);
    // 1e300 does not fit an int64 and is clamped to the largest value. A plain cast would be
    // undefined behaviour in C++.
    EXPECT_TRUE(set.getInt("huge", v));
    EXPECT_EQ(v, INT64_MAX);
    EXPECT_TRUE(set.getInt("mixed", v));
    EXPECT_EQ(v, 12);
    // A text without a number still counts as a successful read of 0 here, while getFloat further
    // down refuses the same member.
    EXPECT_TRUE(set.getInt("word", v));
    EXPECT_EQ(v, 0);
    v = -1;
    // Number getters do not look into a CmString object, though FAttributeValue::getInt does.
    // getString does read it, as shown below.
    EXPECT_FALSE(set.getInt("string", v)); // an object, not a text member
    EXPECT_FALSE(set.getInt("missing", v));
    EXPECT_EQ(v, -1);
    EXPECT_EQ(set.getInt("missing"), 0);

    int32 i32 = 0;
    uint16 u16 = 0;
    int8 i8 = 0;
    // Narrow getters keep the low bits and report success: 0x1234567890 becomes 0x34567890, 0x7890
    // and 0x90, the last being -112 as an int8.
    EXPECT_TRUE(set.getInt("int", i32));
    EXPECT_TRUE(set.getInt("int", u16));
    EXPECT_TRUE(set.getInt("int", i8));
    EXPECT_EQ(i32, 0x34567890);
    EXPECT_EQ(u16, 0x7890);
    EXPECT_EQ(i8, int8(0x90));

    bool b = true;
    set.setInt("zero", 0);
    set.setInt("minus", -1);
    EXPECT_TRUE(set.getBool("zero", b));
    EXPECT_FALSE(b);
    // -1 reads as false, so the test is for a value above zero and not for a value other than
    // zero.
    EXPECT_TRUE(set.getBool("minus", b));
    EXPECT_FALSE(b);
    EXPECT_TRUE(set.getBool("pos", b));
    EXPECT_TRUE(b);

    double d = -1;
    EXPECT_TRUE(set.getFloat("int", d));
    EXPECT_EQ(d, double(0x1234567890LL));
    EXPECT_TRUE(set.getFloat("real", d));
    EXPECT_EQ(d, 2.5);
    // Reset because the two reads above changed it. The three failing reads must leave it alone.
    d = -1;
    EXPECT_FALSE(set.getFloat("word", d));
    EXPECT_FALSE(set.getFloat("none", d));
    EXPECT_FALSE(set.getFloat("string", d));
    EXPECT_EQ(d, -1);
    float f = 0;
    EXPECT_TRUE(set.getFloat("pos", f));
    EXPECT_FLOAT_EQ(f, 2.9f);

    EXPECT_STREQ(set.getString("string"), "77");
    EXPECT_EQ(set.getString("int"), nullptr);
    FTypes::String text("unchanged");
    // The number has no text form here: the getter fails and leaves the caller's string as it was.
    EXPECT_FALSE(set.getString("int", text));
    EXPECT_STREQ(text.str(), "unchanged");
    EXPECT_TRUE(set.getString("mixed", text));
    EXPECT_STREQ(text.str(), "12abc");
}

TEST_F(FAttributesTest, TextsWithoutCopyReferToTheCallersBuffer) {
    char buffer[] = "one";
    FAttributes set;
    // In this class the flag says copy, so false refers to the caller's buffer. The number
    // FNamedValueList::setString takes has the opposite sense, where 1 means referenced.
    set.setString("ref", buffer, false);
    set.setString("copy", buffer, true);
    buffer[0] = 'O';
    EXPECT_STREQ(set.getString("ref"), "One");
    EXPECT_STREQ(set.getString("copy"), "one");
    FTypes::String missing;
    set.setString("empty", missing, true);
    EXPECT_STREQ(set.getString("empty"), "");
}

TEST_F(FAttributesTest, ObjectOwnershipModesAndRetainedGetters) {
    auto* object = new AttrCounted(1);
    {
        FAttributes set;
        set.setObject("borrowed", object, 0);
        EXPECT_EQ(object->getRefCount(), 1);
        set.setObject("shared", object, 2);
        EXPECT_EQ(object->getRefCount(), 2);
        // Makes a reference for the owned member to take, so the test keeps its first one. The
        // three are then the test's, the shared member's and the owned member's.
        object->incRef();
        set.setObject("owned", object, 1);
        EXPECT_EQ(object->getRefCount(), 3);

        CmObject* got = set.getObject("shared", "AttrCounted");
        EXPECT_EQ(got, object);
        // getObject adds a reference for the caller, who has to release it. A class that does not
        // match returns null and leaves the count at 3.
        EXPECT_EQ(object->getRefCount(), 4);
        got->release();
        EXPECT_EQ(set.getObject("shared", "CmString"), nullptr);
        EXPECT_EQ(object->getRefCount(), 3);

        auto* nested = new FAttributes;
        set.setAttributes("nested", nested, 1);
        EXPECT_EQ(set.getAttributes("nested"), nested);
        // The count is still 1, so the pointer from getAttributes is valid while the member exists
        // and must not be released.
        EXPECT_EQ(nested->getRefCount(), 1);
        EXPECT_EQ(set.getAttributes("owned"), nullptr);
        // This set is declared after the outer one and is destroyed first. Both members that point
        // to it are therefore removed before the block ends.
        FAttributes outside;
        set.setAttributes("sharedSet", &outside, 2);
        EXPECT_EQ(outside.getRefCount(), 2);
        set.setAttributes("borrowedSet", &outside, 0);
        EXPECT_EQ(outside.getRefCount(), 2);
        set.setAttributes("sharedSet", nullptr, 2);
        set.remove("borrowedSet");
        EXPECT_EQ(outside.getRefCount(), 1);

        set.remove("shared");
        EXPECT_EQ(object->getRefCount(), 2);
    }
    // The end of the set released the owned member's reference and left the borrowed one alone, so
    // the test's own remains.
    EXPECT_EQ(object->getRefCount(), 1);
    object->release();
}

TEST_F(FAttributesTest, StoreAndRestoreObjects) {
    FAttributes set;
    AttrCounted source(5), target(0);
    // Storing keeps the object's state in a nested set and not the object itself, so a stack
    // object will do.
    EXPECT_TRUE(set.storeObject("thing", &source));
    EXPECT_EQ(set.getAttributes("thing")->getInt("key"), 5);
    EXPECT_TRUE(set.restoreObject("thing", &target));
    EXPECT_EQ(target.key, 5);
    EXPECT_FALSE(set.restoreObject("missing", &target));
    source.refuseStore = true;
    EXPECT_FALSE(set.storeObject("refused", &source));
    // A refused store must not leave a half-filled member behind.
    EXPECT_FALSE(set.contains("refused"));
}

// Fault: a string stores its text without copy, so the set read freed memory once the string went.
TEST_F(FAttributesTest, AStoredObjectMayGoBeforeTheSet) {
    FAttributes set;
    auto* text = new CmString("outlives its string");
    ASSERT_TRUE(set.storeObject("name", text));
    // The text is first changed and then freed, so a set that still pointed into the string would
    // fail the comparison below.
    text->assign("changed");
    text->release();
    EXPECT_STREQ(set.getAttributes("name")->getString("s"), "outlives its string");
    CmString loaded;
    EXPECT_TRUE(set.restoreObject("name", &loaded));
    EXPECT_STREQ(loaded.str(), "outlives its string");
}

TEST_F(FAttributesTest, BinaryMembers) {
    uint8 bytes[6] = {1, 2, 3, 4, 5, 6};
    FAttributes set;
    set.setBinary("copy", bytes, 6, true);
    set.setBinary("ref", bytes, 6, false);
    // Null data is refused when a size is given and accepted with size 0.
    EXPECT_FALSE(set.setBinary("bad", nullptr, 3, true));
    EXPECT_TRUE(set.setBinary("none", nullptr, 0, true));
    bytes[0] = 9;
    EXPECT_EQ(static_cast<const uint8*>(set.getBinary("copy"))[0], 1);
    EXPECT_EQ(set.getBinary("ref"), bytes);
    EXPECT_EQ(set.getBinarySize("copy"), 6u);
    // The copy flag decides the class of the member: a CmBuffer holds its own bytes, an
    // FAttrBuffer points at the caller's.
    EXPECT_EQ(memberAs<CmObject>(set, "copy")->getClassName(), std::string("CmBuffer"));
    EXPECT_EQ(memberAs<CmObject>(set, "ref")->getClassName(), std::string("FAttrBuffer"));

    auto* stream = new FMemoryStream;
    stream->write("abc", 3);
    // A memory stream set as an object also answers the binary getters.
    set.setObject("stream", stream, 1);
    EXPECT_EQ(set.getBinarySize("stream"), 3u);

    uint8 out[6] = {};
    // A request for fewer bytes than the member holds copies the first ones. A request for more
    // fails instead of giving a part.
    EXPECT_TRUE(set.copyBinary("copy", out, 4));
    EXPECT_EQ(out[3], 4);
    EXPECT_FALSE(set.copyBinary("copy", out, 7));
    EXPECT_FALSE(set.copyBinary("missing", out, 1));
    EXPECT_EQ(set.getBinaryData("stream", out, 3), kResultOk);
    EXPECT_EQ(std::memcmp(out, "abc", 3), 0);
    EXPECT_EQ(set.getBinaryDataSize("ref"), 6u);
}

TEST_F(FAttributesTest, ListReadPositionsResetAtTheEnd) {
    FAttributes set;
    set.queueInt("ints", 10);
    set.queueInt("ints", 20);
    EXPECT_EQ(set.getListCount("ints"), 2);
    int64 v = 0;
    EXPECT_TRUE(set.unqueueInt("ints", v));
    EXPECT_EQ(v, 10);
    EXPECT_TRUE(set.unqueueInt("ints", v));
    EXPECT_EQ(v, 20);
    // Reading past the end fails once and goes back to the start. A loop that reads until failure
    // thus leaves the list ready for the next pass.
    EXPECT_FALSE(set.unqueueInt("ints", v));
    EXPECT_TRUE(set.unqueueInt("ints", v));
    EXPECT_EQ(v, 10);
    // The position is 1 here, so without the rewind the next read would give 20.
    EXPECT_TRUE(set.rewindList("ints"));
    int16 i16 = 0;
    EXPECT_TRUE(set.unqueueInt("ints", i16));
    EXPECT_EQ(i16, 10);

    set.queueFloat("floats", 0.5);
    double d = 0;
    EXPECT_TRUE(set.unqueueFloat("floats", d));
    EXPECT_EQ(d, 0.5);
    EXPECT_FALSE(set.unqueueFloat("floats", d));

    set.queueString("texts", "a", true);
    set.queueString("texts", "b", true);
    FTypes::String text;
    EXPECT_TRUE(set.unqueueString("texts", text));
    EXPECT_STREQ(text.str(), "a");

    EXPECT_FALSE(set.rewindList("missing"));
    // The list holds texts, and the integer reader checks the kind of the list before reading.
    EXPECT_FALSE(set.unqueueInt("texts", v)); // not an int list
    EXPECT_EQ(set.getListCount("missing"), 0);
}

TEST_F(FAttributesTest, AppendingReplacesOtherMembersAndChecksTheListKind) {
    FAttributes set;
    set.setString("x", "text", true);
    // A member that is not a list is dropped and a new list takes its name.
    set.queueInt("x", 1);
    EXPECT_EQ(set.getString("x"), nullptr);
    EXPECT_EQ(set.getListCount("x"), 1);

    EXPECT_TRUE(set.queueString("texts", "copied", true));
    // The first append settles whether a list copies its texts. An append with the other setting
    // is refused, so one list does not mix the two.
    EXPECT_FALSE(set.queueString("texts", "referenced", false));
    EXPECT_FALSE(set.queueString("texts", nullptr, true));
    EXPECT_EQ(set.getListCount("texts"), 1);

    auto* borrowed = new AttrCounted(1);
    EXPECT_TRUE(set.queueObject("objects", borrowed, false));
    // The same rule for objects. After the refusal the reference is still the caller's, which the
    // count of 1 confirms.
    EXPECT_FALSE(set.queueObject("objects", borrowed, true));
    EXPECT_FALSE(set.queueObject("objects", nullptr, false));
    EXPECT_EQ(borrowed->getRefCount(), 1);
    EXPECT_EQ(set.getListCount("objects"), 1);
    // The borrowing list goes before the object it points to is released.
    set.remove("objects");
    borrowed->release();
}

TEST_F(FAttributesTest, ObjectAndSubListsHandOutRetainedElements) {
    FAttributes set;
    set.queueObject("objects", new AttrCounted(1), true);
    set.queueObject("objects", new CmString("s"), true);
    set.queueObject("objects", new AttrCounted(3), true);
    CmObject* first = set.unqueueObject("objects", "AttrCounted");
    ASSERT_NE(first, nullptr);
    // One reference is the list's, the other is for the caller, who has to release it.
    EXPECT_EQ(first->getRefCount(), 2);
    first->release();
    // An element of another class gives null and is still passed over. With a class name, null
    // therefore does not mean the end of the list.
    EXPECT_EQ(set.unqueueObject("objects", "AttrCounted"), nullptr); // the string, skipped
    CmObject* third = set.unqueueObject("objects", "AttrCounted");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(static_cast<AttrCounted*>(third)->key, 3);
    third->release();
    EXPECT_EQ(set.unqueueObject("objects"), nullptr);

    AttrCounted stored(8), restored(0);
    // Records the state of a stack object as a new element, to be read back by
    // unqueueStoredObject.
    EXPECT_TRUE(set.queueStoredObject("subs", &stored, false));
    auto* second = new FAttributes;
    second->setInt("key", 9);
    EXPECT_TRUE(set.queueAttributes("subs", second));
    // queueAttributes takes over the caller's reference, so the count does not rise.
    EXPECT_EQ(second->getRefCount(), 1);
    EXPECT_TRUE(set.unqueueStoredObject("subs", &restored));
    EXPECT_EQ(restored.key, 8);
    FAttributes* element = set.unqueueAttributes("subs");
    EXPECT_EQ(element, second);
    // Unlike getAttributes, unqueueAttributes returns a retained set.
    EXPECT_EQ(second->getRefCount(), 2);
    element->release();
    EXPECT_EQ(set.unqueueAttributes("subs"), nullptr);
    EXPECT_FALSE(set.queueAttributes("subs", nullptr));
}

TEST_F(FAttributesTest, RewindListsReachesNestedSetsAndSubLists) {
    FAttributes set;
    set.queueInt("top", 1);
    set.queueInt("top", 2);
    auto* nested = new FAttributes;
    nested->queueFloat("deep", 1);
    nested->queueFloat("deep", 2);
    set.setAttributes("nested", nested, 1);
    auto* element = new FAttributes;
    element->queueInt("inner", 1);
    element->queueInt("inner", 2);
    set.queueAttributes("subs", element);
    set.queueAttributes("subs", new FAttributes);

    int64 v;
    double d;
    set.unqueueInt("top", v);
    nested->unqueueFloat("deep", d);
    element->unqueueInt("inner", v);
    // The returned set is retained, so it is released on the spot. The call is there to move the
    // read position of "subs".
    set.unqueueAttributes("subs")->release();
    // One call on the outer set has to reach four lists: its own two, one in a nested set and one
    // in an element of a sub list.
    set.rewindLists();
    for (FAttrList* list : {memberAs<FAttrList>(set, "top"), memberAs<FAttrList>(*nested, "deep"),
                            memberAs<FAttrList>(*element, "inner"), memberAs<FAttrList>(set, "subs")})
        EXPECT_EQ(list->getReadPosition(), 0);
    EXPECT_EQ(set.resetQueue("top"), kResultOk);
    // "nested" is a set and not a list, so there is no position to reset.
    EXPECT_EQ(set.resetQueue("nested"), kResultFalse);
}

TEST_F(FAttributesTest, SharedMemberArrays) {
    FAttributes a, b, c;
    // Loading shares the member array instead of copying it. The source is still empty here, so an
    // array has to be made for both to hold; otherwise the member set next would not show up in b.
    EXPECT_TRUE(b.loadAttributes(a));
    a.setInt("x", 1);
    EXPECT_EQ(b.getInt("x"), 1);
    EXPECT_TRUE(a.storeAttributes(c));
    c.setString("y", "shared", true);
    EXPECT_STREQ(b.getString("y"), "shared");
    // The array is held once by each of the three sets.
    EXPECT_EQ(a.getMembers().getContainer()->getRefCount(), 3);
}

TEST_F(FAttributesTest, CloneCopiesOwnedMembersAndLeavesOutMarkTwo) {
    FAttributes set;
    auto* nested = new FAttributes;
    nested->setInt("n", 1);
    set.setAttributes("nested", nested, 1);
    auto* shared = new AttrCounted(2);
    set.setObject("shared", shared, 2);
    const char* external = "external";
    set.setString("ref", external, false);
    // Mark two is given through the member list. clone() leaves such a member out, so "hidden" is
    // missing from the names below.
    set.getMembers().setInt("hidden", 1, 2);

    auto* copy = static_cast<FAttributes*>(set.clone());
    EXPECT_EQ(namesOf(*copy), (std::vector<std::string>{"nested", "shared", "ref"}));
    EXPECT_NE(copy->getAttributes("nested"), nested);
    // Changing the clone's nested set must not reach the original, which shows that an owned set
    // is copied in depth.
    copy->getAttributes("nested")->setInt("n", 2);
    EXPECT_EQ(nested->getInt("n"), 1);
    // Held by the test, by the set and by the copy. The clone shares a shared object instead of
    // cloning it.
    EXPECT_EQ(shared->getRefCount(), 3);
    EXPECT_EQ(copy->getString("ref"), external);
    copy->release();
    EXPECT_EQ(shared->getRefCount(), 2);
    shared->release();

    FAttributes empty;
    auto* emptyCopy = static_cast<FAttributes*>(empty.clone());
    // Cloning an empty set must not make a container.
    EXPECT_EQ(emptyCopy->getMembers().getContainer(), nullptr);
    emptyCopy->release();
}

TEST_F(FAttributesTest, PathLookups) {
    FAttributes root;
    auto* a = new FAttributes;
    auto* b = new FAttributes;
    b->setInt("value", 2);
    a->setInt("value", 1);
    a->setAttributes("b", b, 1);
    root.setAttributes("a", a, 1);
    auto* listed = new FAttributes;
    auto* inside = new FAttributes;
    inside->setString("label", "found", true);
    listed->setAttributes("target", inside, 1);
    root.queueAttributes("list", listed);
    auto* recorded = new FAttributes;
    recorded->setFloat("gain", 0.5);
    root.setObject("entry", new FXmlInstance(1, "AttrCounted", recorded), 1);

    EXPECT_EQ(root.findAttributes("a"), a);
    // A bar separates the levels of a path.
    EXPECT_EQ(root.findAttributes("a|b"), b);
    // A plain name is also looked for further down: "b" is found inside "a", and "target" inside
    // an element of the list.
    EXPECT_EQ(root.findAttributes("b"), b);
    EXPECT_EQ(root.findAttributes("target"), inside);
    // For a recorded instance the search gives the set with the recorded state.
    EXPECT_EQ(root.findAttributes("entry"), recorded);
    EXPECT_EQ(root.findAttributes("nothing"), nullptr);
    // The search goes through the list's elements and must not move the position a reader relies
    // on.
    EXPECT_EQ(memberAs<FAttrList>(root, "list")->getReadPosition(), 0);

    FTaggedValue out;
    EXPECT_TRUE(root.findValue("a|b|value", out));
    EXPECT_EQ(out.getType(), FTaggedValue::kInteger);
    EXPECT_EQ(out.getInt(), 2);
    // The path decides between the two members of the same name: "a|value" is 1, "a|b|value" is 2.
    EXPECT_TRUE(root.findValue("a|value", out));
    EXPECT_EQ(out.getInt(), 1);
    EXPECT_TRUE(root.findValue("label", out));
    EXPECT_EQ(out.getType(), FTaggedValue::kString);
    EXPECT_STREQ(out.getString(), "found");
    EXPECT_TRUE(root.findValue("gain", out));
    EXPECT_EQ(out.getFloat(), 0.5);
    EXPECT_FALSE(root.findValue("nothing", out));
}

TEST_F(FAttributesTest, WalksOfASetThatHoldsItselfEnd) {
    FAttributes set;
    set.setInt("value", 1);
    // Borrowed, so the set does not hold a reference to itself. The loop matters to the walks, not
    // to the count.
    set.setAttributes("self", &set, 0);
    set.queueInt("list", 1);
    auto* sharing = new FAttributes;
    sharing->loadAttributes(set); // a second set over the same members
    // The members are now reachable through a second set object too, so a walk meets the same
    // array by another way than "self".
    set.setAttributes("sharing", sharing, 1);

    // A name that is not there makes the search visit everything, where a hit could end it before
    // it meets the loop.
    EXPECT_EQ(set.findAttributes("missing"), nullptr);
    FTaggedValue out;
    EXPECT_TRUE(set.findValue("value", out));
    set.rewindLists();
    EXPECT_TRUE(set.makeSelfContained());
    // The sharing set holds the member array that holds it: break that loop.
    set.remove("sharing");
    set.remove("self");
}

TEST_F(FAttributesTest, AdditionalAttributesRoundTrip) {
    FNamedValueList list;
    list.setInt("count", 3);
    list.setFloat("gain", 0.5);
    char text[] = "label";
    list.setString("name", text, 1); // referenced by the list
    list.setInt("transient", 1, 1);
    list.setPointer("pointer", &list);
    auto* object = new AttrCounted(4);
    list.setObject("object", object, 1);

    // Declared after the list, so the tree is destroyed before the list that owns the object it
    // borrows.
    FAttributes set;
    // Without a name the entries go into a nested set called "Additional Attributes". Entries with
    // mark one, which includes pointers, are left out.
    EXPECT_TRUE(set.storeAdditionalAttributes(list));
    FAttributes* nested = set.getAttributes("Additional Attributes");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(namesOf(*nested), (std::vector<std::string>{"count", "gain", "name", "object"}));
    EXPECT_EQ(object->getRefCount(), 1); // borrowed by the tree
    // The tree has its own copy of the text: the list's text may change or go.
    text[0] = 'L';
    EXPECT_STREQ(nested->getString("name"), "label");
    EXPECT_TRUE(nested->findMember("name")->isOwnedText());

    FNamedValueList back;
    back.setInt("count", 99);
    // With true as the last argument, entries already in the list win: "count" stays 99 while the
    // missing "gain" is added.
    EXPECT_TRUE(set.loadAdditionalAttributes(back, nullptr, true));
    EXPECT_EQ(back.find("count")->getInt(), 99);
    EXPECT_EQ(back.find("gain")->getFloat(), 0.5);
    EXPECT_STREQ(back.find("name")->getString(), "label");
    EXPECT_EQ(back.getObject("object"), object);
    // The tree borrows the object, but loading gives the second list a reference of its own, next
    // to the one the first list owns.
    EXPECT_EQ(object->getRefCount(), 2);
    EXPECT_TRUE(set.loadAdditionalAttributes(back));
    // Without the flag, loaded values replace existing ones, so 99 becomes 3.
    EXPECT_EQ(back.find("count")->getInt(), 3);
    EXPECT_EQ(object->getRefCount(), 2); // the entry held it already
    EXPECT_FALSE(set.loadAdditionalAttributes(back, "missing"));

    FNamedValueList nothing;
    nothing.setInt("transient", 1, 1);
    FAttributes untouched;
    EXPECT_TRUE(untouched.storeAdditionalAttributes(nothing, "other"));
    // With nothing to store the call succeeds and makes no empty nested set.
    EXPECT_FALSE(untouched.contains("other"));
}

TEST_F(FAttributesTest, AdditionalAttributesWithIdKeys) {
    FAttributes set;
    auto* nested = new FAttributes;
    nested->setInt("ab", 1);
    nested->setInt("abcd", 2);
    nested->setInt("abcdef", 3);
    set.setAttributes("ids", nested, 1);
    FIDValueList list;
    EXPECT_TRUE(set.loadAdditionalAttributes(list, "ids"));
    // A name becomes an id from its first four bytes, the first one lowest: 'a' is 0x61 and 'b' is
    // 0x62, which gives 0x6261.
    EXPECT_EQ(list.find(0x6261)->getInt(), 1);
    // "abcd" and "abcdef" share the id 0x64636261, and the later member replaces the value 2 with
    // 3.
    EXPECT_EQ(list.find(0x64636261)->getInt(), 3); // the first four bytes decide

    FAttributes out;
    EXPECT_TRUE(out.storeAdditionalAttributes(list));
    FAttributes* stored = out.getAttributes("Additional Attributes");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getInt("ab"), 1);
    // Turned back into a name the id gives "abcd". The longer name cannot be recovered.
    EXPECT_EQ(stored->getInt("abcd"), 3);
}

TEST_F(FAttributesTest, TaggedValuesThroughTheInterface) {
    FAttributes set;
    IAttributes* attributes = &set;
    FTaggedValue number(int64(5)), real(1.25), text("copied", false);
    EXPECT_EQ(attributes->set("n", number), kResultOk);
    EXPECT_EQ(attributes->set("r", real), kResultOk);
    EXPECT_EQ(attributes->set("t", text), kResultOk);
    EXPECT_EQ(set.getInt("n"), 5);
    // The set copied the text, so it does not depend on the tagged value staying alive.
    EXPECT_NE(set.getString("t"), text.getString());

    // An owned object value hands its reference over and is left borrowing the object.
    auto* object = new AttrCounted(1);
    FTaggedValue owned(static_cast<FUnknown*>(object), true);
    EXPECT_EQ(attributes->set("o", owned), kResultOk);
    // The owned flag is gone although the value still points at the object. The set now holds the
    // one reference, so the value must not be used after the member goes.
    EXPECT_EQ(owned.getType(), FTaggedValue::kObject);
    EXPECT_EQ(object->getRefCount(), 1);
    FTaggedValue borrowedNull(static_cast<FUnknown*>(nullptr), false);
    EXPECT_EQ(attributes->set("x", borrowedNull), kResultFalse);

    FTaggedValue out;
    EXPECT_EQ(attributes->get("n", out), kResultOk);
    EXPECT_EQ(out.getInt(), 5);
    EXPECT_EQ(attributes->get("t", out), kResultOk);
    EXPECT_EQ(out.getType(), FTaggedValue::kString);
    // get hands out the set's own text without a copy, so the pointer is good while the member
    // stays unchanged.
    EXPECT_EQ(out.getString(), set.getString("t"));
    EXPECT_EQ(attributes->get("o", out), kResultOk);
    EXPECT_EQ(out.getObject(), static_cast<FUnknown*>(object));
    // get adds no reference for an object.
    EXPECT_EQ(object->getRefCount(), 1);
    EXPECT_EQ(attributes->get("missing", out), kResultFalse);

    EXPECT_EQ(attributes->setBinaryData("bin", "xyz", 3, true), kResultOk);
    EXPECT_EQ(attributes->getBinaryDataSize("bin"), 3u);
    char bytes[3];
    EXPECT_EQ(attributes->getBinaryData("bin", bytes, 3), kResultOk);
    EXPECT_EQ(attributes->getBinaryData("bin", bytes, 4), kResultFalse);
}

TEST_F(FAttributesTest, QueueingAndUnqueueingTaggedValues) {
    FAttributes set;
    IAttributes* attributes = &set;
    FTaggedValue one(int64(1)), text("t", false);
    EXPECT_EQ(attributes->queue("ints", one), kResultOk);
    EXPECT_EQ(attributes->queue("texts", text), kResultOk);

    auto* nested = new FAttributes;
    // The inner cast picks the way to FUnknown through IAttributes.
    FTaggedValue sub(static_cast<FUnknown*>(static_cast<IAttributes*>(nested)), true);
    EXPECT_EQ(attributes->queue("subs", sub), kResultOk);
    // Queueing took the reference and cleared the owned flag, so the tagged value will not release
    // the set a second time.
    EXPECT_FALSE(sub.isOwned());
    EXPECT_EQ(nested->getRefCount(), 1);

    auto* object = new AttrCounted(2);
    FTaggedValue owned(static_cast<FUnknown*>(object), true);
    EXPECT_EQ(attributes->queue("objects", owned), kResultOk);
    EXPECT_EQ(object->getRefCount(), 1);
    auto* string = new CmString("handed over");
    FTaggedValue ownedString(static_cast<FUnknown*>(string), true);
    EXPECT_EQ(attributes->queue("objects", ownedString), kResultOk);
    EXPECT_EQ(attributes->getQueueItemCount("objects"), 2);

    FTaggedValue out;
    EXPECT_EQ(attributes->unqueue("ints", out), kResultOk);
    EXPECT_EQ(out.getInt(), 1);
    EXPECT_EQ(attributes->unqueue("ints", out), kResultFalse);
    EXPECT_EQ(attributes->unqueue("texts", out), kResultOk);
    EXPECT_STREQ(out.getString(), "t");
    EXPECT_FALSE(out.isOwned());

    EXPECT_EQ(attributes->unqueue("subs", out), kResultOk);
    // A set comes out retained and marked as owned, so the tagged value releases it when cleared:
    // 2 goes back to 1.
    EXPECT_EQ(out.getType(), FTaggedValue::kObject | FTaggedValue::kOwned);
    EXPECT_EQ(nested->getRefCount(), 2);
    out.clear();
    EXPECT_EQ(nested->getRefCount(), 1);

    EXPECT_EQ(attributes->unqueue("objects", out), kResultOk);
    EXPECT_EQ(out.getObject(), static_cast<FUnknown*>(object));
    // Objects come out borrowed, unlike the sets above, so the count stays 1.
    EXPECT_EQ(object->getRefCount(), 1);
    // A string element hands its text over and keeps none.
    EXPECT_EQ(attributes->unqueue("objects", out), kResultOk);
    EXPECT_EQ(out.getType(), FTaggedValue::kString | FTaggedValue::kOwned);
    EXPECT_STREQ(out.getString(), "handed over");
    // The text moved into the tagged value instead of being copied. A second pass over the list
    // finds this string empty and fails on it, though it is not the end.
    EXPECT_EQ(string->getText(), nullptr);
    EXPECT_EQ(attributes->unqueue("objects", out), kResultFalse); // the end
    EXPECT_EQ(attributes->unqueue("objects", out), kResultOk);    // from the start again
    EXPECT_EQ(attributes->unqueue("objects", out), kResultFalse); // the emptied string
    EXPECT_EQ(attributes->resetAllQueues(), kResultOk);
}

TEST_F(FAttributesTest, ClassNamesAliasAndHostClass) {
    FClass* record = FAttributes::getStaticClassInfo();
    EXPECT_STREQ(record->getName(), "FAttributes");
    EXPECT_STREQ(record->getPersistentName(), "Attributes");
    // The class can be made under both its own name and its persistent name.
    for (const char* name : {"FAttributes", "Attributes"}) {
        CmObject* made = FClassRegistry::createObject(name);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_TRUE(made->isTypeOf("FAttributes"));
        made->release();
    }

    FHostClasses::runRegistrationHooks();
    FUnknown* unknown = FHostClasses::createInstance(IAttributes::iid.getData());
    ASSERT_NE(unknown, nullptr);
    void* object = nullptr;
    ASSERT_EQ(unknown->queryInterface(FUID().getData(), &object), kResultOk);
    // A void pointer has to be cast back to the type it was made from, and for this query that is
    // CmObject.
    EXPECT_TRUE(static_cast<CmObject*>(object)->isKindOf("FAttributes"));
    void* again = nullptr;
    ASSERT_EQ(unknown->queryInterface(IAttributes::iid.getData(), &again), kResultOk);
    EXPECT_EQ(again, unknown);
    // Gives back the reference the IAttributes query added. The release that follows reaches 0, so
    // the query with the default FUID added none.
    static_cast<IAttributes*>(again)->release();
    EXPECT_EQ(unknown->release(), 0u);

    EXPECT_EQ(IObjectPersistence::iid.getWord(1), 0xBA1A4637u);
    EXPECT_EQ(IObjectPersistence::iid.getWord(4), 0xB85DA829u);
}

// Self-contained trees.

TEST_F(FAttributesTest, SelfContainedTreesRecordObjectsOnceAndCopyCallerMemory) {
    auto* object = new AttrCounted(7);
    char text[] = "caller";
    uint8 bytes[3] = {1, 2, 3};
    FAttributes set;
    // One object is reached in three ways: borrowed, shared and through a list. The first becomes
    // an instance with the recorded state, the other two become references to it.
    set.setObject("first", object, 0);
    set.setObject("second", object, 2);
    set.queueObject("list", object, false);
    set.setString("text", text, false);
    set.setBinary("bytes", bytes, 3, false);
    set.queueString("names", text, false);

    ASSERT_TRUE(set.makeSelfContained());
    // The count was 2 before the walk. Replacing the shared member dropped its reference, and the
    // tree no longer needs the original.
    EXPECT_EQ(object->getRefCount(), 1); // released by the shared member, nothing else held

    auto* instance = memberAs<CmObject>(set, "first");
    ASSERT_TRUE(instance->isTypeOf("FXmlInstance"));
    auto* reference = memberAs<CmObject>(set, "second");
    ASSERT_TRUE(reference->isTypeOf("FXmlReference"));
    // The shared ID is what connects a reference to its instance.
    EXPECT_EQ(static_cast<FXmlObject*>(reference)->getID(), static_cast<FXmlObject*>(instance)->getID());
    // A reference has no object until it is given a target; the walk leaves that to a reader.
    EXPECT_EQ(static_cast<FXmlObject*>(reference)->getObject(), nullptr);
    auto* recorded = static_cast<FXmlInstance*>(instance);
    EXPECT_STREQ(recorded->getObjectClassName().str(), "AttrCounted");
    EXPECT_EQ(recorded->getAttributes()->getInt("key"), 7);
    auto* list = memberAs<FObjectList>(set, "list");
    // The list borrowed its element before. It now holds a reference record made during the walk,
    // which nobody else would release, so it has to own it.
    EXPECT_TRUE(list->isOwning());
    EXPECT_TRUE(list->get(0)->isTypeOf("FXmlReference"));

    text[0] = 'C';
    EXPECT_STREQ(set.getString("text"), "caller");
    EXPECT_STREQ(memberAs<FStringList>(set, "names")->get(0), "caller");
    // The bytes that pointed at the caller's array now sit in a stream of their own, so changing
    // the array below has no effect.
    EXPECT_TRUE(memberAs<CmObject>(set, "bytes")->isTypeOf("FMemoryStream"));
    bytes[0] = 9;
    EXPECT_EQ(static_cast<const uint8*>(set.getBinary("bytes"))[0], 1);

    // The recorded object is made from its state on first use.
    CmObject* made = set.getObject("first", "AttrCounted");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, object);
    EXPECT_EQ(static_cast<AttrCounted*>(made)->key, 7);
    // getObject returned it retained, as for an ordinary object member.
    made->release();
    object->release();
}

TEST_F(FAttributesTest, CyclicObjectGraphsAreRecordedOnce) {
    auto* a = new AttrCounted(1);
    auto* b = new AttrCounted(2);
    a->setPeer(b);
    b->setPeer(a);
    FAttributes set;
    set.setObject("a", a, 0);
    // Expected shape: "a" is an instance, its "peer" is an instance for b, and the "peer" of that
    // one is a reference back to a. Recording b in full would otherwise lead to a again without
    // end.
    ASSERT_TRUE(set.makeSelfContained());

    auto* instanceA = memberAs<FXmlInstance>(set, "a");
    FAttributes* storedA = instanceA->getAttributes();
    auto* instanceB = memberAs<FXmlInstance>(*storedA, "peer");
    ASSERT_TRUE(instanceB->isTypeOf("FXmlInstance"));
    auto* backToA = memberAs<FXmlReference>(*instanceB->getAttributes(), "peer");
    ASSERT_TRUE(backToA->isTypeOf("FXmlReference"));
    EXPECT_EQ(backToA->getID(), instanceA->getID());
    // The originals are let go first, so what is made below can come only from the recorded state.
    a->setPeer(nullptr);
    a->release();
    b->release();

    // Resolved as a reader would: the graph is made again with its cycle.
    backToA->setTarget(instanceA);
    auto* madeA = static_cast<AttrCounted*>(set.getObject("a", "AttrCounted"));
    ASSERT_NE(madeA, nullptr);
    ASSERT_NE(madeA->peer, nullptr);
    EXPECT_EQ(madeA->peer->key, 2);
    // The way back has to end at the same object and not at a second copy of it.
    EXPECT_EQ(madeA->peer->peer, madeA);
    // The state of a is reached twice, from the set and from b, and must be loaded once.
    EXPECT_EQ(madeA->loads, 1);
    // Cut before the release, so the remade cycle does not keep its two objects alive past the end
    // of the test.
    madeA->peer->setPeer(nullptr);
    madeA->release();
}

TEST_F(FAttributesTest, ObjectsMadeWhileRecordingGetEntriesOfTheirOwn) {
    // The owned object goes when its member is replaced; objects made later in the walk must not
    // be taken for it.
    auto* owned = new AttrCounted(1);
    auto* maker = new AttrCounted(2);
    maker->makeChild = true;
    FAttributes set;
    // Set first because the walk follows member order. The object is freed before "maker" is
    // recorded, and the child made then may get the same address; going by a stale address would
    // yield a reference to the wrong instance.
    set.setObject("owned", owned, 1);
    set.setObject("maker", maker, 1);
    ASSERT_TRUE(set.makeSelfContained());
    EXPECT_TRUE(memberAs<CmObject>(set, "owned")->isTypeOf("FXmlInstance"));
    auto* child = memberAs<CmObject>(*memberAs<FXmlInstance>(set, "maker")->getAttributes(), "child");
    EXPECT_TRUE(child->isTypeOf("FXmlInstance"));
    // Checked while the set is still alive: the owned object, the maker and its child are gone,
    // and the tree holds records alone.
    EXPECT_EQ(AttrCounted::live, 0);
}

TEST_F(FAttributesTest, AnObjectThatCannotBeRecordedStopsTheWalk) {
    auto* good = new AttrCounted(1);
    auto* bad = new AttrCounted(2);
    bad->refuseStore = true;
    char text[] = "later";
    FAttributes set;
    set.setObject("good", good, 1);
    set.setObject("bad", bad, 1);
    set.setString("text", text, false);
    // The walk stops at the first failure and undoes nothing. "good" is already replaced, "bad" is
    // still the object itself, and "text", which comes later, still refers to the caller's buffer.
    EXPECT_FALSE(set.makeSelfContained());
    EXPECT_TRUE(memberAs<CmObject>(set, "good")->isTypeOf("FXmlInstance"));
    EXPECT_EQ(memberAs<CmObject>(set, "bad"), bad);
    EXPECT_FALSE(set.findMember("text")->isOwnedText());
}

TEST_F(FAttributesTest, QueueStoredObjectWithDetach) {
    auto* peer = new AttrCounted(5);
    AttrCounted object(4);
    object.setPeer(peer);
    FAttributes set;
    // With true as the last argument the recorded state is made self-contained, so the peer is
    // stored as an instance instead of a pointer.
    EXPECT_TRUE(set.queueStoredObject("subs", &object, true));
    FAttributes* stored = memberAs<FSubList>(set, "subs")->get(0);
    EXPECT_TRUE(memberAs<CmObject>(*stored, "peer")->isTypeOf("FXmlInstance"));
    // The peer can be dropped while the stored element stays in the set, because the element no
    // longer refers to it.
    object.setPeer(nullptr);
    peer->release();
}
