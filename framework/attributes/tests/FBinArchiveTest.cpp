/*
 * Checks the binary tree form of FAttributes from both sides: trees are written and compared with
 * bytes put together by hand, and hand-made bytes are read back into trees. Out builds the
 * expected or damaged input, while written() and readInto() run one FBinArchive over a memory
 * stream and hand back its bytes or its result. richTree() supplies the broad sample that the
 * round-trip, cutting and bit-flipping tests share. Every test runs on a fixture that demands a
 * live count of zero at the end, so reference counting is tested along with the format, on failed
 * reads too.
 */
#include "framework/attributes/FBinArchive.h"

#include "framework/attributes/tests/AttrCounted.h"
#include "framework/attributes/tests/TreeCompare.h"
#include "framework/files/FNewArchive.h"
#include "framework/object/CmArray.h"
#include "framework/object/CmLinkedList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Little-endian bytes of the binary tree form, built by hand.
struct Out {
    Bytes b;
    // Returns the same object so that calls chain on a temporary. The closing .b must be copied
    // into a Bytes or used within the same statement, because a reference to it would dangle once
    // the temporary is gone.
    Out& raw(const void* data, size_t n) {
        auto* p = static_cast<const uint8*>(data);
        b.insert(b.end(), p, p + n);
        return *this;
    }
    template <class T> Out& le(T v) {
        // Shifting takes the lowest byte first whatever the byte order of the host: i32(5) gives
        // 05 00 00 00, and i32(-1) gives four FF bytes.
        for (size_t i = 0; i < sizeof(T); i++)
            b.push_back(uint8(uint64(v) >> (8 * i)));
        return *this;
    }
    Out& i16(uint16 v) { return le(v); }
    Out& i32(int32 v) { return le(uint32(v)); }
    Out& i64(int64 v) { return le(uint64(v)); }
    // Copies the bit pattern, because a cast to uint64 would convert the value instead. 1.0 has
    // the bits 3FF0000000000000 and comes out as six zero bytes, then F0 3F.
    Out& f64(double v) {
        uint64 bits = 0;
        std::memcpy(&bits, &v, 8);
        return le(bits);
    }
    // A sized string: length + 1, the text, its zero.
    Out& sized(const char* text) { return i32(int32(std::strlen(text) + 1)).raw(text, std::strlen(text) + 1); }
    // Only the head of a member, so the caller must append the value that fits the kind.
    // member("a", 1) is 4 + 2 + 2 = 8 bytes, and kind 1 is followed by an i64.
    Out& member(const char* name, uint16 kind) { return sized(name).i16(kind); }
    // Kind 2 is followed by a second 16-bit tag, which decides how the bytes after it are laid
    // out.
    Out& object(const char* name, uint16 tag) { return member(name, 2).i16(tag); }
    // Unlike sized(), the length leaves out a closing zero and none is written: "abc" gives 03 00
    // 00 00 and three letters. Mixing the two up shifts everything that follows by a byte.
    Out& text(const std::string& t) { return i32(int32(t.size())).raw(t.data(), t.size()); }
    Out& bytes(const Bytes& more) { return raw(more.data(), more.size()); }
};

// Returns what reached the stream even when writing failed. With expectOk false the check is
// turned round, so a write that succeeds fails the test.
Bytes written(FAttributes& tree, bool expectOk = true) {
    FMemoryStream stream;
    FBinArchive archive(&stream, true);
    EXPECT_EQ(archive.writeAttributes(tree), expectOk);
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

// The bytes come in by value and outlive the stream and archive that work on them. Both are gone
// on return, so whatever a test later fetches from the tree has to come from the tree alone. On
// false the tree keeps the members read before the failure.
bool readInto(Bytes bytes, FAttributes& tree, FArchive* outer = nullptr) {
    FMemoryStream stream(bytes.data(), int32(bytes.size()));
    FBinArchive archive(&stream, false, outer);
    return archive.readTree(tree);
}

// TearDown runs after the locals of the test body are destroyed, so trees on the stack have
// already let go of their objects. A forgotten release leaves the count above zero and fails the
// test that caused it.
class FBinArchiveTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(AttrCounted::live, 0); }
};

// These go into the tree with false as last argument and are used after richTree() has returned,
// so they need static storage. The local array "copied" can be passed only because it goes in with
// true.
const char kBorrowedText[] = "kept by the caller";
const uint8 kBorrowedBytes[] = {9, 8, 7};

// A tree with a member of every kind the writer produces, two shared objects among them.
FAttributes* richTree(AttrCounted* first, AttrCounted* second) {
    // The caller gets the tree with one reference to release. Sets and objects made in here go in
    // with 1 and are not released afterwards, as the tree takes them over. first and second stay
    // the caller's, and the tests release them after the tree.
    auto* tree = new FAttributes;
    tree->setInt("int", -42);
    tree->setInt("min", INT64_MIN);
    tree->setFloat("pi", 3.25);
    tree->setString("text", "hello", true);
    tree->setString("borrowed", kBorrowedText, false);
    auto* deeper = new FAttributes;
    deeper->setString("leaf", "x", true);
    auto* nested = new FAttributes;
    nested->setInt("inner", 1);
    nested->setAttributes("deeper", deeper, 1);
    tree->setAttributes("nested", nested, 1);
    // Repeated queue calls under one name fill a single list member, so this gives one "ints"
    // entry with the values 1, 2 and 3.
    for (int64 v : {1, 2, 3})
        tree->queueInt("ints", v);
    tree->queueFloat("floats", 0.5);
    tree->queueFloat("floats", -2.0);
    for (const char* t : {"a", "", "ccc"})
        tree->queueString("strings", t, true);
    auto* sub1 = new FAttributes;
    sub1->setInt("s", 1);
    tree->queueAttributes("subs", sub1);
    tree->queueAttributes("subs", new FAttributes);
    // first is reachable twice, here and as "single", so the bytes hold one record of it and a
    // reference to that record.
    tree->queueObject("objects", first, false);
    tree->queueObject("objects", second, false);
    tree->setObject("single", first, 0);
    const uint8 copied[] = {1, 2, 3, 4, 5};
    tree->setBinary("copied", copied, sizeof copied, true);
    tree->setBinary("bytes", kBorrowedBytes, sizeof kBorrowedBytes, false);
    auto* stream = new FMemoryStream;
    stream->write("xyz", 3);
    tree->setObject("stream", stream, 1);
    // Containers of strings, one string in two of them.
    auto* texts = new CmArray;
    // The string "shared" is made once but added to two containers. This one is kOwning and takes
    // the reference from new; the other is kShared, so that one reference is not given up twice.
    texts->setOwnership(CmContainer::kOwning);
    auto* shared = new CmString("shared");
    texts->add(shared);
    texts->add(new CmString("b"));
    tree->setObject("texts", texts, 1);
    auto* more = new CmLinkedList;
    more->setOwnership(CmContainer::kShared);
    more->add(shared);
    tree->setObject("more", more, 1);
    return tree;
}

// Bytes of a chain of levels nested sets, the outermost counted.
Bytes nestedTrees(int levels) {
    // Built in a loop without recursion, so depth costs only bytes: each level above the innermost
    // adds 14 (count 4, name 6, kind 2, tag 2), and the last is a bare count of 0. Three levels
    // make 2 * 14 + 4 = 32 bytes.
    Out out;
    for (int i = 1; i < levels; i++)
        out.i32(1).object("n", FBinArchive::kTagAttributes);
    out.i32(0);
    return out.b;
}

} // namespace

TEST_F(FBinArchiveTest, WritesTheDocumentedTrees) {
    FAttributes empty;
    EXPECT_EQ(written(empty), (Bytes{0, 0, 0, 0}));
    FAttributes back;
    EXPECT_TRUE(readInto({0, 0, 0, 0}, back));
    EXPECT_EQ(back.getMemberCount(), 0);

    FAttributes five;
    five.setInt("a", 5);
    // The name is spelled out instead of using sized(): the length 2 covers "a" and its zero. The
    // sum is 4 for the count, 4 + 2 for the name, 2 for the kind and 8 for the value.
    const Bytes expected = Out().i32(1).i32(2).raw("a", 2).i16(1).i64(5).b;
    EXPECT_EQ(expected.size(), 20u);
    EXPECT_EQ(written(five), expected);
    FAttributes read;
    ASSERT_TRUE(readInto(expected, read));
    EXPECT_EQ(read.getMemberCount(), 1);
    EXPECT_EQ(read.getInt("a"), 5);
}

TEST_F(FBinArchiveTest, SharedObjectIsOneRecordAndOneReference) {
    auto* shared = new AttrCounted(7);
    // The ID is part of the written bytes and belongs to this very object, so the expected bytes
    // cannot be a fixed constant.
    const int64 id = int64(FXmlObject::identityOf(shared));
    FAttributes tree;
    tree.setObject("x", shared, 0);
    tree.setObject("y", shared, 0);
    const Bytes expected = Out()
                               .i32(2)
                               .object("x", FBinArchive::kTagRecord)
                               .sized("AttrCounted")
                               .i64(id)
                               .i32(1)
                               .member("key", 1)
                               .i64(7)
                               .object("y", FBinArchive::kTagReference)
                               .i64(id)
                               .b;
    EXPECT_EQ(written(tree), expected);
    // Has to come after written(), which needs the object alive. From here on the tree must not be
    // written again or asked for its objects.
    shared->release();

    FAttributes back;
    ASSERT_TRUE(readInto(expected, back));
    // getMember()->getObject() shows the entry as it was read and adds no reference to release.
    // Asking the tree by name is what turns an entry into a real object.
    auto* record = static_cast<FXmlInstance*>(back.getMember(0)->getObject());
    auto* reference = static_cast<FXmlReference*>(back.getMember(1)->getObject());
    ASSERT_TRUE(record->isTypeOf("FXmlInstance"));
    ASSERT_TRUE(reference->isTypeOf("FXmlReference"));
    EXPECT_EQ(reference->getTarget(), record);
    EXPECT_EQ(record->peekObject(), nullptr); // made on first use
    // Each successful getObject() on the tree gives the caller a reference of its own, so x and y
    // are both released below although they are the same object.
    CmObject* x = back.getObject("x");
    CmObject* y = back.getObject("y");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x, y);
    EXPECT_EQ(static_cast<AttrCounted*>(x)->key, 7);
    EXPECT_EQ(static_cast<AttrCounted*>(x)->loads, 1);
    // Counts only the object made from back. The original ended with its release above, which
    // shows that a member set with 0 as last argument does not keep its object alive.
    EXPECT_EQ(AttrCounted::live, 1);
    x->release();
    y->release();
}

TEST_F(FBinArchiveTest, EveryMemberKindComesBackEqual) {
    auto* first = new AttrCounted(5);
    auto* second = new AttrCounted(6);
    // Puts a reference inside the stored attributes of a record, not just at the top level of the
    // tree.
    second->setPeer(first);
    FAttributes* tree = richTree(first, second);
    const Bytes bytes = written(*tree);

    FAttributes back;
    ASSERT_TRUE(readInto(bytes, back));
    // The entries read are written again as they came: same records, same IDs, same references.
    EXPECT_EQ(written(back), bytes);
    // Comes after the byte comparison, which thus sees entries before any getObject() call here
    // has made objects from them.
    EXPECT_TRUE(treecompare::sameTree(*tree, back));
    CmObject* texts = back.getObject("texts", "CmArray");
    CmObject* more = back.getObject("more", "CmLinkedList");
    ASSERT_TRUE(texts && more);
    // Compares pointers, not texts: a string held by two containers has to come back as one
    // object, not as two equal ones.
    EXPECT_EQ(static_cast<CmContainer*>(texts)->at(0), static_cast<CmContainer*>(more)->at(0));
    texts->release();
    more->release();
    CmObject* single = back.getObject("single");
    // unqueueObject() moves the list on by one: the first call gives the object that "single"
    // refers to, the next gives the one whose peer it is.
    CmObject* listed = back.unqueueObject("objects");
    EXPECT_EQ(single, listed);
    CmObject* peerHolder = back.unqueueObject("objects");
    ASSERT_NE(peerHolder, nullptr);
    EXPECT_EQ(static_cast<AttrCounted*>(peerHolder)->peer, single);
    // single and listed are the same object but were fetched by two calls, so it is released twice
    // here.
    for (CmObject* o : {single, listed, peerHolder})
        o->release();
    tree->release();
    first->release();
    second->release();
}

TEST_F(FBinArchiveTest, MembersAtTheEdgesOfTheForm) {
    // Texts: 10000 bytes read, 10001 fail, a length of 0 gives no member.
    const std::string longest(10000, 'x');
    FAttributes read;
    EXPECT_TRUE(readInto(Out().i32(1).member("t", 8).text(longest).b, read));
    EXPECT_EQ(read.getString("t"), longest);
    FAttributes refused;
    EXPECT_FALSE(readInto(Out().i32(1).member("t", 8).text(longest + "y").b, refused));
    FAttributes none;
    EXPECT_TRUE(readInto(Out().i32(1).member("t", 8).i32(0).b, none));
    EXPECT_FALSE(none.contains("t"));
    // A text no reader takes is not written either.
    FAttributes tooLong;
    // The last argument has to be true, since the joined string is a temporary that dies at the
    // end of this statement.
    tooLong.setString("t", (longest + "y").c_str(), true);
    written(tooLong, false);

    // Empty lists: written with count 0; an integer list comes back as nothing, texts and sets as
    // empty lists.
    FAttributes lists;
    // The list objects are set directly because a queue call always adds an element and so could
    // not make an empty list.
    lists.setObject("i", new FIntList, 1);
    lists.setObject("s", new FStringList, 1);
    lists.setObject("u", new FSubList, 1);
    EXPECT_EQ(written(lists), Out()
                                  .i32(3)
                                  .object("i", FBinArchive::kTagIntList)
                                  .i32(0)
                                  .object("s", FBinArchive::kTagStringList)
                                  .i32(0)
                                  .object("u", FBinArchive::kTagSubList)
                                  .i32(0)
                                  .b);
    FAttributes listsBack;
    ASSERT_TRUE(readInto(written(lists), listsBack));
    EXPECT_FALSE(listsBack.contains("i"));
    for (const char* name : {"s", "u"}) {
        // This lookup goes through the member container and gives no reference to the caller,
        // hence no release, unlike getObject() on the tree itself.
        auto* list = static_cast<FAttrList*>(listsBack.getMembers().getObject(name, "FAttrList"));
        ASSERT_NE(list, nullptr) << name;
        EXPECT_EQ(list->getCount(), 0);
    }

    // Interfaces and raw pointers: name and kind only, left out when read.
    FAttributes pointers;
    auto* target = new AttrCounted(1);
    pointers.getMembers().setInterface("i", target, 2);
    pointers.getMembers().setPointer("p", target);
    // Each member is only its 8-byte head. The reader can pass over both without losing its place
    // because no value follows the kind.
    const Bytes bare = Out().i32(2).member("i", 0x100).member("p", 0x200).b;
    EXPECT_EQ(written(pointers), bare);
    FAttributes pointersBack;
    EXPECT_TRUE(readInto(bare, pointersBack));
    EXPECT_EQ(pointersBack.getMemberCount(), 0);
    // Taken out before the release below, so that no member still points at the target when it
    // goes.
    pointers.removeAll();
    target->release();

    // Lists are walked from 0 and left at 0.
    FAttributes positioned;
    positioned.queueInt("l", 1);
    positioned.queueInt("l", 2);
    int64 skipped = 0;
    // Moves the read position to 1. If the writer began there, the value 1 would be missing from
    // the bytes below.
    positioned.unqueueInt("l", skipped);
    EXPECT_EQ(written(positioned), Out().i32(1).object("l", FBinArchive::kTagIntList).i32(2).i64(1).i64(2).b);
    int64 next = 0;
    // Gives 1 and not 2, since writing has set the position back to 0.
    EXPECT_TRUE(positioned.unqueueInt("l", next));
    EXPECT_EQ(next, 1);
}

TEST_F(FBinArchiveTest, ReferencesAndRecordsThatDoNotResolve) {
    // A reference to an ID without record fails the read after the whole tree; what was read stays.
    FAttributes dangling;
    EXPECT_FALSE(
        readInto(Out().i32(2).object("r", FBinArchive::kTagReference).i64(99).member("n", 1).i64(1).b, dangling));
    // "n" stands behind the bad reference and is still there, so references are settled only after
    // the last member. That is also what lets a reference come before its record, as tested
    // further down.
    EXPECT_EQ(dangling.getInt("n"), 1);
    auto* reference = static_cast<FXmlReference*>(dangling.getMember(0)->getObject());
    EXPECT_EQ(reference->getTarget(), nullptr);

    // A record of an unknown class is an entry without object.
    FAttributes unknown;
    // The class name is not checked against known classes while reading. The read succeeds, and
    // only getObject() below comes back with null.
    ASSERT_TRUE(
        readInto(Out().i32(1).object("x", FBinArchive::kTagRecord).sized("NoSuchClass").i64(1).i32(0).b, unknown));
    EXPECT_TRUE(unknown.getMember(0)->getObject()->isTypeOf("FXmlInstance"));
    EXPECT_EQ(unknown.getObject("x"), nullptr);

    // A reference may come before its record; of two records with one ID the first is found.
    FAttributes forward;
    ASSERT_TRUE(readInto(Out()
                             .i32(3)
                             .object("r", FBinArchive::kTagReference)
                             .i64(5)
                             .object("a", FBinArchive::kTagRecord)
                             .sized("AttrCounted")
                             .i64(5)
                             .i32(1)
                             .member("key", 1)
                             .i64(1)
                             .object("b", FBinArchive::kTagRecord)
                             .sized("AttrCounted")
                             .i64(5)
                             .i32(1)
                             .member("key", 1)
                             .i64(2)
                             .b,
                         forward));
    // The records "a" and "b" carry the same ID 5 but the keys 1 and 2, so the key tells which of
    // them the reference found.
    CmObject* object = forward.getObject("r");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<AttrCounted*>(object)->key, 1);
    object->release();

    // A record whose member is replaced by a later one of the same name still resolves.
    FAttributes replaced;
    ASSERT_TRUE(readInto(Out()
                             .i32(3)
                             .object("x", FBinArchive::kTagRecord)
                             .sized("AttrCounted")
                             .i64(5)
                             .i32(1)
                             .member("key", 1)
                             .i64(3)
                             .member("x", 1)
                             .i64(2)
                             .object("r", FBinArchive::kTagReference)
                             .i64(5)
                             .b,
                         replaced));
    EXPECT_EQ(replaced.getInt("x"), 2);
    // The record was pushed out of the tree when the integer took the name "x". It must stay
    // reachable for references by its ID all the same, or this would give null.
    object = replaced.getObject("r");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<AttrCounted*>(object)->key, 3);
    object->release();
}

TEST_F(FBinArchiveTest, ObjectsMadeWhileWritingKeepTheirOwnIds) {
    // Each object stores a new child that lives only while its record is written; a later child
    // at a freed one's address must not pass for it.
    FAttributes tree;
    for (int32 key : {1, 2, 3}) {
        // Handed over to the tree with true, so there is no release here.
        auto* parent = new AttrCounted(key);
        parent->makeChild = true;
        tree.queueObject("parents", parent, true);
    }
    FAttributes back;
    ASSERT_TRUE(readInto(written(tree), back));
    auto* list = static_cast<FObjectList*>(back.getMember(0)->getObject());
    ASSERT_EQ(list->getCount(), 3);
    for (int32 i = 0; i < 3; i++) {
        // Looks into the stored attributes of the entry, so the child is checked without making
        // the parent. Had a child been taken for an earlier one, its record would be a reference
        // and the key below would be that of the other parent.
        FAttributes* stored = static_cast<FXmlInstance*>(list->get(i))->getAttributes();
        ASSERT_NE(stored, nullptr);
        CmObject* child = stored->getObject("child");
        ASSERT_NE(child, nullptr) << i;
        // A child's key is 1000 more than its parent's: parents 1, 2 and 3 give 1001, 1002 and
        // 1003.
        EXPECT_EQ(static_cast<AttrCounted*>(child)->key, 1001 + i);
        child->release();
    }
}

TEST_F(FBinArchiveTest, ObjectsStoredThroughTheOuterArchive) {
    auto* a = new AttrCounted(11);
    auto* b = new AttrCounted(12);
    FMemoryStream stream;
    {
        // Objects go through this archive, while the tree's own bytes are put straight into the
        // same stream between them. The order of the calls is the order of the bytes. The count of
        // 4 in head covers "one", "many", "missing" and "after".
        FNewArchive writer(&stream, true);
        Out head;
        head.i32(4).object("one", FBinArchive::kTagArchiveObject);
        stream.write(head.b.data(), int64(head.b.size()));
        ASSERT_TRUE(writer.writeObject(a));
        Out many;
        // Counts the slots stored, not the objects that come back: b, a null, the lost class and a
        // again make 4, of which the list keeps 2.
        many.object("many", FBinArchive::kTagArchiveObjects).i32(4);
        stream.write(many.b.data(), int64(many.b.size()));
        ASSERT_TRUE(writer.writeObject(b));
        ASSERT_TRUE(writer.writeObject(nullptr));
        // An object of a class that is gone: skipped by its length.
        Out gone;
        gone.i32(-1).sized("GoneClass").i16(0).i32(3).raw("abc", 3);
        stream.write(gone.b.data(), int64(gone.b.size()));
        ASSERT_TRUE(writer.writeObject(a)); // a back-reference
        Out tail;
        tail.object("missing", FBinArchive::kTagArchiveObject).i32(0).member("after", 1).i64(9);
        stream.write(tail.b.data(), int64(tail.b.size()));
    }
    Bytes bytes(stream.getData(), stream.getData() + stream.getSize());

    FMemoryStream input(bytes.data(), int32(bytes.size()));
    // Both archives read from the one input stream and so share its position. One reader must
    // serve the whole tree, because the back-reference in "many" points to an object it read under
    // "one".
    FNewArchive reader(&input, false);
    FAttributes tree;
    {
        FBinArchive archive(&input, false, &reader);
        ASSERT_TRUE(archive.readTree(tree));
    }
    EXPECT_EQ(reader.getStatus(), 0);
    CmObject* one = tree.getObject("one");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(static_cast<AttrCounted*>(one)->key, 11);
    auto* list = static_cast<FObjectList*>(tree.getMember(1)->getObject());
    ASSERT_TRUE(list->isTypeOf("FObjectList"));
    ASSERT_EQ(list->getCount(), 2);
    EXPECT_EQ(static_cast<AttrCounted*>(list->get(0))->key, 12);
    EXPECT_EQ(list->get(1), one);
    // A null object leaves no member behind. That "after" is still read correctly shows that
    // exactly its four bytes were used up.
    EXPECT_FALSE(tree.contains("missing"));
    EXPECT_EQ(tree.getInt("after"), 9);
    one->release();
    a->release();
    b->release();

    // Without an outer archive those tags cannot be read.
    FAttributes alone;
    EXPECT_FALSE(readInto(Out().i32(1).object("one", FBinArchive::kTagArchiveObject).i32(0).b, alone));
}

TEST_F(FBinArchiveTest, ObjectsStoredByClassNameAndAttributes) {
    const Bytes bytes = Out()
                            .i32(2)
                            .object("one", FBinArchive::kTagNamedObject)
                            .sized("AttrCounted")
                            .i32(1)
                            .member("key", 1)
                            .i64(3)
                            .object("list", FBinArchive::kTagNamedObjects)
                            .i32(2)
                            .sized("NoSuchClass")
                            .i32(0)
                            .sized("AttrCounted")
                            .i32(1)
                            .member("key", 1)
                            .i64(4)
                            .b;
    FAttributes tree;
    ASSERT_TRUE(readInto(bytes, tree));
    CmObject* one = tree.getObject("one");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(static_cast<AttrCounted*>(one)->key, 3);
    one->release();
    auto* list = static_cast<FObjectList*>(tree.getMember(1)->getObject());
    // The unknown class is dropped from the list, but its attribute count must still be read, or
    // the next class name would start at the wrong byte.
    ASSERT_EQ(list->getCount(), 1);
    // These forms carry no ID, so nothing can refer to them later. The list holds the finished
    // object itself, not an FXmlInstance entry as with records.
    EXPECT_EQ(static_cast<AttrCounted*>(list->get(0))->key, 4);
}

TEST_F(FBinArchiveTest, TheArchiveFormRoundTrips) {
    auto* first = new AttrCounted(5);
    auto* second = new AttrCounted(6);
    second->setPeer(first);
    auto* root = new AttrCounted(7);
    root->setPeer(first);
    FMemoryStream stream;
    {
        FBinArchive writer(&stream, true);
        writer.setTableObject("first", first);
        writer.setTableObject("second", second);
        writer.setRootObject("root", root);
        ASSERT_TRUE(writer.writeArchive());
    }
    Bytes bytes(stream.getData(), stream.getData() + stream.getSize());
    // Checks only the start: the number of table entries, then name, class name and ID of the
    // first.
    const Bytes head = Out().i32(2).sized("first").sized("AttrCounted").i64(int64(FXmlObject::identityOf(first))).b;
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    // The originals are let go before reading, so whatever the reader returns was made from the
    // bytes.
    for (AttrCounted* o : {first, second, root})
        o->release();

    FMemoryStream input(bytes.data(), int32(bytes.size()));
    FBinArchive reader(&input, false);
    ASSERT_TRUE(reader.readArchive());
    auto* a = static_cast<AttrCounted*>(reader.getTableObject("first", "AttrCounted"));
    auto* b = static_cast<AttrCounted*>(reader.getTableObject("second", "AttrCounted"));
    ASSERT_TRUE(a && b);
    // The name exists but the class does not match, which gives null instead of an object of
    // another type.
    EXPECT_EQ(reader.getTableObject("first", "FAttributes"), nullptr);
    EXPECT_EQ(a->key, 5);
    EXPECT_EQ(b->peer, a);
    // Lives on the stack and must not be released. The root is restored into an object the caller
    // already has, while table objects are made by the reader.
    AttrCounted restored;
    ASSERT_TRUE(reader.restoreRootObject("root", &restored));
    EXPECT_EQ(restored.key, 7);
    // The root's peer is the same object as the table entry "first", not a second copy with the
    // same key.
    EXPECT_EQ(restored.peer, a);
    EXPECT_FALSE(reader.restoreRootObject("nothing", &restored));
    // Lets go of the peer while a is still held, so that restored does not point at it once a is
    // released below.
    restored.setPeer(nullptr);
    a->release();
    b->release();
}

TEST_F(FBinArchiveTest, CutTreesFailAtEveryOffset) {
    auto* first = new AttrCounted(5);
    auto* second = new AttrCounted(6);
    FAttributes* tree = richTree(first, second);
    const Bytes bytes = written(*tree);
    tree->release();
    first->release();
    second->release();
    // Tries each length from 0 to one byte short of the whole. A cut exactly between two members
    // must fail too, because the count at the front promises more. Entries read before the cut
    // have to be freed again, which the fixture checks.
    for (size_t cut = 0; cut < bytes.size(); cut++) {
        FAttributes back;
        EXPECT_FALSE(readInto(Bytes(bytes.begin(), bytes.begin() + ptrdiff_t(cut)), back)) << cut;
    }
}

TEST_F(FBinArchiveTest, HugeCountsEndWithTheData) {
    const int32 huge = 0x7FFFFFFF;
    FMemoryStream empty;
    // Its own stream is empty, so objects asked from it fail for lack of data. Without an outer
    // archive the archive-object case would fail merely because its tag cannot be read, and would
    // not test the count.
    FNewArchive outer(&empty, false);
    // Each case promises far more than it holds, mostly 2147483647 elements with at most one
    // present. The text case uses 10000, the longest length accepted, so that it fails for missing
    // data and not at the length limit.
    const Bytes cases[] = {
        Out().i32(huge).member("a", 1).i64(1).b,
        Out().i32(1).object("l", FBinArchive::kTagIntList).i32(huge).i64(1).b,
        Out().i32(1).object("l", FBinArchive::kTagFloatList).i32(huge).f64(1).b,
        Out().i32(1).object("l", FBinArchive::kTagStringList).i32(huge).sized("a").i32(0).b,
        Out().i32(1).object("l", FBinArchive::kTagStringList).i32(1).i32(huge).raw("abc", 3).b,
        Out().i32(1).object("l", FBinArchive::kTagSubList).i32(huge).i32(0).b,
        Out().i32(1).object("l", FBinArchive::kTagObjectList).i32(huge).i16(99).b,
        Out().i32(1).object("l", FBinArchive::kTagNamedObjects).i32(huge).sized("AttrCounted").i32(0).b,
        Out().i32(1).object("l", FBinArchive::kTagBytes).i32(huge).raw("abc", 3).b,
        Out().i32(1).member("t", 8).i32(10000).raw("abc", 3).b,
        Out().i32(1).object("l", FBinArchive::kTagArchiveObjects).i32(huge).i32(0).b,
        Out().i32(1).object("r", FBinArchive::kTagRecord).sized("AttrCounted").i64(1).i32(huge).b,
    };
    for (const Bytes& bytes : cases) {
        FAttributes tree;
        // The pointer difference prints the index of the failing case.
        EXPECT_FALSE(readInto(bytes, tree, &outer)) << &bytes - cases;
        // outer is shared by the cases, so an error left by one could make the next fail for the
        // wrong reason.
        outer.setStatus(0);
    }
}

TEST_F(FBinArchiveTest, FlippedBitsNeverCrash) {
    auto* first = new AttrCounted(5);
    auto* second = new AttrCounted(6);
    second->setPeer(first);
    FAttributes* tree = richTree(first, second);
    const Bytes bytes = written(*tree);
    tree->release();
    first->release();
    second->release();
    for (size_t i = 0; i < bytes.size(); i++) {
        for (int bit = 0; bit < 8; bit++) {
            Bytes damaged = bytes;
            damaged[i] = uint8(damaged[i] ^ (1u << bit));
            FAttributes back;
            // The result is ignored on purpose: a flip inside a text or a number still leaves a
            // readable tree, so both outcomes are fine. What counts is that the read ends and
            // frees its objects.
            readInto(damaged, back);
            // A changed ID or tag may link records into a ring that would keep itself alive. It is
            // broken up while back still exists, so that the live count can return to 0.
            releasegraph::breakCycles(&back);
        }
    }
}

TEST_F(FBinArchiveTest, FailedNestedTreeEndsTheRead) {
    // The inner text is too long; its bytes look like a member, which must not be read as one.
    Out evil;
    // A complete 19-byte member. A reader that carried on behind the refused length would find it
    // and add "evil" to the tree.
    evil.member("evil", 1).i64(666);
    std::string inner(reinterpret_cast<const char*>(evil.b.data()), evil.b.size());
    // Pads the text to one byte over the limit of 10000, so its length alone gets it refused.
    inner.resize(10001, ' ');
    const Bytes bytes = Out()
                            .i32(3)
                            .member("before", 1)
                            .i64(1)
                            .object("nested", FBinArchive::kTagAttributes)
                            .i32(1)
                            .member("t", 8)
                            .i32(10001)
                            .raw(inner.data(), inner.size())
                            .member("after", 1)
                            .i64(2)
                            .b;
    FAttributes tree;
    EXPECT_FALSE(readInto(bytes, tree));
    EXPECT_EQ(tree.getInt("before"), 1);
    // A set that failed halfway is not attached to its parent, while "before", finished earlier,
    // stays.
    EXPECT_FALSE(tree.contains("nested"));
    EXPECT_FALSE(tree.contains("evil"));
}

TEST_F(FBinArchiveTest, NestingIsLimited) {
    // 1000 levels, the outermost set counted, are written and read; one more is refused both ways.
    FAttributes root;
    FAttributes* level = &root;
    // Starts at 1 because root is the first level, so the loop adds one set fewer than the limit.
    for (int i = 1; i < FBinArchive::kMaxNesting; i++) {
        auto* nested = new FAttributes;
        level->setAttributes("n", nested, 1);
        // The plain pointer stays valid because the enclosing set now holds the nested one.
        level = nested;
    }
    const Bytes deepest = written(root);
    EXPECT_EQ(deepest, nestedTrees(FBinArchive::kMaxNesting));
    FAttributes back;
    EXPECT_TRUE(readInto(deepest, back));
    // One level over the limit. It is added only after the bytes of the deepest allowed tree have
    // been taken.
    level->setAttributes("n", new FAttributes, 1);
    written(root, false);

    FAttributes tooDeep;
    EXPECT_FALSE(readInto(nestedTrees(FBinArchive::kMaxNesting + 1), tooDeep));
    FAttributes farTooDeep;
    // About 2.8 million bytes of nesting: the reader has to give up at its limit instead of
    // following the input all the way down, which could use up the stack.
    EXPECT_FALSE(readInto(nestedTrees(200000), farTooDeep));
}
