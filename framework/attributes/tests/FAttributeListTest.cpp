/*
 * Exercises the keyed attribute lists through their setters, lookups, copying and archiving. The
 * helpers write a list into a memory stream through a simple archive and hand back the raw bytes,
 * and read such bytes into another list, so a test can cut, patch or build an archive by hand
 * between the two steps. The hand-built archives follow one layout: a four-byte count, then for an
 * entry its key, its flag word and its payload. The fixture compares the number of live
 * AttrCounted objects with zero after a test, so a test has to give back the references it holds
 * itself.
 */
#include "framework/attributes/FAttributeList.h"

#include "framework/attributes/tests/AttrCounted.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/object/CmString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using V = FAttributeValue;

// GoogleTest calls TearDown after the test body has returned. Lists that are locals of the body
// are destroyed by then and have dropped the objects they own, so a count other than 0 means a
// reference was lost or an object was kept.
class FAttributeListTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(AttrCounted::live, 0); }
};

// Gives the bytes a list writes. A failed write still returns what reached the stream, so the
// caller has to look at written to tell the two apart.
template <class List> Bytes archived(const List& list, bool* written = nullptr) {
    FMemoryStream stream;
    bool ok;
    {
        // The inner scope destroys the archive before the stream is copied, so nothing the archive
        // may do at its end can be missing from the bytes.
        FSimpleArchive archive(&stream, true);
        ok = list.write(archive);
    }
    if (written) *written = ok;
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

// Reads bytes into list through a simple archive over exactly those bytes.
template <class List> bool readInto(List& list, Bytes bytes, int32* status = nullptr) {
    // bytes is taken by value and lives until the function returns, which keeps the memory under
    // the stream valid for the whole read. data() of an empty vector need not be null, so the
    // empty case passes null explicitly.
    FMemoryStream stream(bytes.empty() ? nullptr : bytes.data(), int32(bytes.size()));
    FSimpleArchive archive(&stream, false);
    bool ok = list.read(archive);
    // The status belongs to the archive, a local, and has to be taken before the return ends it.
    if (status) *status = archive.getStatus();
    return ok;
}

std::vector<std::string> keysOf(const FNamedValueList& list) {
    std::vector<std::string> keys;
    for (int32 i = 0; i < list.getCount(); i++)
        keys.push_back(list.at(i)->getKey());
    return keys;
}

void append(Bytes& bytes, const void* data, size_t n) {
    // resize + memcpy rather than insert: g++ 12 at -O2 warns falsely on inserting into an empty vector.
    size_t old = bytes.size();
    // old is taken before the resize and data() after it, because growing may move the buffer.
    bytes.resize(old + n);
    std::memcpy(bytes.data() + old, data, n);
}

// One archived entry: the name in its sized form, the flag word, then raw payload bytes.
Bytes entryBytes(const char* name, uint16 flags, const Bytes& payload) {
    Bytes bytes;
    // The stored length counts the terminating zero. For "x" it is 2, so the payload begins at
    // offset 4 + 2 + 2 = 8.
    int32 n = int32(std::strlen(name) + 1);
    append(bytes, &n, 4);
    append(bytes, name, size_t(n));
    append(bytes, &flags, 2);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// The count is signed and goes in unchecked, which lets tests write counts such as -3 or
// 0x7FFFFFFF.
Bytes countBytes(int32 count) {
    Bytes bytes;
    append(bytes, &count, 4);
    return bytes;
}

} // namespace

TEST_F(FAttributeListTest, OrderedListsSortAndFindByKey) {
    FNamedValueList list;
    EXPECT_EQ(list.find("a"), nullptr);
    // The container is made by the first setter. A lookup in an empty list must leave it null.
    EXPECT_EQ(list.getContainer(), nullptr);
    list.setInt("m", 1);
    list.setFloat("b", 2.5);
    list.setString("z", "zed");
    list.setInt("B", 3);
    list.setInt("m", 4); // replaces
    // Keys sort by character code, so "B" (66) comes before "b" (98). Five setter calls leave four
    // entries because the second "m" replaced the value of the first.
    EXPECT_EQ(keysOf(list), (std::vector<std::string>{"B", "b", "m", "z"}));
    EXPECT_EQ(list.find("m")->getInt(), 4);
    EXPECT_EQ(list.indexOf("z"), 3);
    EXPECT_EQ(list.indexOf("Z"), -1);
    EXPECT_EQ(list.getContainer()->getOwnership(), CmContainer::kOwning);

    // The member list keeps the order of insertion instead: "m" stays at index 0 even after it is
    // set again.
    FMemberList members;
    members.setInt("m", 1);
    members.setInt("b", 2);
    members.setInt("m", 3);
    EXPECT_EQ(members.at(0)->getKey(), std::string("m"));
    EXPECT_EQ(members.at(1)->getKey(), std::string("b"));
    EXPECT_EQ(members.indexOf("b"), 1);
}

// Ids compare as unsigned numbers: 1, 7, 0x80000000 (2147483648), then -1 (4294967295). A signed
// comparison would put the last two first.
TEST_F(FAttributeListTest, IdListsOrderIdsUnsigned) {
    FIDValueList list;
    list.setInt(int32(0x80000000), 1);
    list.setInt(1, 2);
    list.setInt(-1, 3);
    list.setInt(7, 4);
    EXPECT_EQ(list.at(0)->getID(), 1);
    EXPECT_EQ(list.at(1)->getID(), 7);
    EXPECT_EQ(list.at(2)->getID(), int32(0x80000000));
    EXPECT_EQ(list.at(3)->getID(), -1);
    EXPECT_EQ(list.find(int32(0x80000000))->getInt(), 1);
}

// The last argument of setObject picks the ownership: 0 borrows, 1 takes over the caller's
// reference, 2 adds a reference. The count runs 1, 2 while shared, 1 after the null removes the
// entry, and stays 1 when the reference is handed over.
TEST_F(FAttributeListTest, ObjectsByOwnershipKindAndNullRemoves) {
    auto* object = new AttrCounted(1);
    FNamedValueList list;
    list.setObject("absent", nullptr, 1);
    EXPECT_EQ(list.find("absent"), nullptr);
    list.setObject("o", object, 2);
    EXPECT_EQ(object->getRefCount(), 2);
    EXPECT_EQ(list.getObject("o"), object);
    EXPECT_EQ(list.getObject("o", "AttrCounted"), object);
    EXPECT_EQ(list.getObject("o", "CmString"), nullptr);
    list.setObject("o", nullptr, 1);
    EXPECT_EQ(list.find("o"), nullptr);
    EXPECT_EQ(object->getRefCount(), 1);
    list.setObject("owned", object, 1); // takes the reference
    list.setObject("borrowed", object, 0);
    EXPECT_EQ(object->getRefCount(), 1);
    // The borrowed entry goes first, while the object still exists. The owned entry holds the last
    // reference, so dropping it first would leave the other pointing at a destroyed object.
    list.remove("borrowed");
    EXPECT_EQ(AttrCounted::live, 1);
    list.removeAll();
    EXPECT_EQ(AttrCounted::live, 0);
}

TEST_F(FAttributeListTest, NewEntriesTakeMarksAndPointersAreTransient) {
    FNamedValueList list;
    list.setInt("a", 1, 1);
    list.setInt("a", 2, 2); // an existing entry keeps its marks
    // The third argument chooses between copying the text (0) and referring to it (1); the marks
    // come fourth.
    list.setString("b", "x", 0, 2);
    list.setPointer("p", &list, 2);
    EXPECT_EQ(list.find("a")->getFlags(), V::kInteger | V::kMark1);
    EXPECT_EQ(list.find("b")->getFlags(), V::kString | V::kMark2);
    // Mark two was asked for, and mark one came with the pointer kind. Mark one is what keeps an
    // entry out of the archive.
    EXPECT_EQ(list.find("p")->getFlags(), V::kPointer | V::kMark1 | V::kMark2);
    EXPECT_EQ(list.find("p")->getPointer(), &list);
}

TEST_F(FAttributeListTest, CopiesLeaveOutNotCopiedEntriesAndCloneOwnedObjects) {
    FNamedValueList list;
    list.setInt("a", 1);
    list.setObject("o", new AttrCounted(5), 1);
    list.setInt("hidden", 0);
    // The integer serves to make the entry; its value is then changed directly, because the
    // not-copied flag is given here through the value's own setter.
    list.find("hidden")->setObject(new AttrCounted(6), uint16(V::kOwned | V::kNotCopied));
    const char* external = "external";
    list.setString("r", external, 1);

    FNamedValueList copy(list);
    EXPECT_EQ(keysOf(copy), (std::vector<std::string>{"a", "o", "r"}));
    EXPECT_NE(copy.getObject("o"), list.getObject("o"));
    EXPECT_EQ(static_cast<AttrCounted*>(copy.getObject("o"))->key, 5);
    // A referenced text is copied as a pointer, so the caller's buffer has to outlive the copy as
    // well as the source.
    EXPECT_EQ(copy.find("r")->getString(), external);
    // Three objects are alive: the two originals and the clone of the one with key 5. The
    // not-copied object was left out.
    EXPECT_EQ(AttrCounted::live, 3);

    FNamedValueList empty, emptyCopy(empty);
    EXPECT_EQ(emptyCopy.getContainer(), nullptr);

    FNamedValueList assigned;
    assigned.setInt("old", 1);
    // Assignment replaces the contents, so "old" does not survive. Assigning an empty list drops
    // the container too.
    assigned = list;
    EXPECT_EQ(keysOf(assigned), (std::vector<std::string>{"a", "o", "r"}));
    assigned = empty;
    EXPECT_EQ(assigned.getContainer(), nullptr);
}

TEST_F(FAttributeListTest, ArchiveRoundTripLeavesOutTransientEntries) {
    FNamedValueList list;
    list.setInt("int", -5);
    list.setFloat("float", 0.25);
    list.setString("text", "hello");
    list.setObject("obj", new AttrCounted(42), 1);
    list.setObject("none", new AttrCounted(1), 0); // borrowed: read back owned
    list.setInt("marked", 1, 2);
    list.setInt("transient", 1, 1);
    list.setPointer("pointer", &list);
    // The list only borrows this object, so the test keeps the pointer in order to release it at
    // the end.
    auto* borrowed = static_cast<AttrCounted*>(list.getObject("none"));

    bool written = false;
    Bytes bytes = archived(list, &written);
    ASSERT_TRUE(written);
    int32 count = 0;
    std::memcpy(&count, bytes.data(), 4);
    // Eight entries were set; "transient" and "pointer" carry mark one and are left out, which
    // gives 6.
    EXPECT_EQ(count, 6);

    FNamedValueList back;
    // A read with a positive count replaces the contents, so this entry must be gone afterwards.
    back.setInt("stale", 1);
    int32 status = 0;
    ASSERT_TRUE(readInto(back, bytes, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(keysOf(back), (std::vector<std::string>{"float", "int", "marked", "none", "obj", "text"}));
    EXPECT_EQ(back.find("int")->getInt(), -5);
    EXPECT_EQ(back.find("float")->getFloat(), 0.25);
    EXPECT_STREQ(back.find("text")->getString(), "hello");
    EXPECT_TRUE(back.find("text")->isOwnedText());
    EXPECT_EQ(back.find("marked")->getFlags(), V::kInteger | V::kMark2);
    EXPECT_EQ(static_cast<AttrCounted*>(back.getObject("obj"))->key, 42);
    // Borrowing does not survive the archive: the object just read has no other holder, so the
    // entry has to own it.
    EXPECT_EQ(back.find("none")->getFlags(), V::kObject | V::kOwned);
    EXPECT_EQ(back.getObject("none")->getRefCount(), 1);
    // The entry is removed before the release below, so the list does not keep a pointer to a
    // destroyed object.
    list.remove("none");
    borrowed->release();
}

TEST_F(FAttributeListTest, IdListRoundTrip) {
    FIDValueList list;
    list.setInt(int32(0xF0000001), 3);
    list.setString(2, "two");
    Bytes bytes = archived(list);
    FIDValueList back;
    ASSERT_TRUE(readInto(back, bytes));
    ASSERT_EQ(back.getCount(), 2);
    // As unsigned, 0xF0000001 is larger than 2 and sorts behind it, though it was set first.
    EXPECT_EQ(back.at(0)->getID(), 2);
    EXPECT_EQ(back.find(int32(0xF0000001))->getInt(), 3);
}

TEST_F(FAttributeListTest, UnwritableValuesFailTheWrite) {
    FNamedValueList referenced;
    referenced.setString("r", "not mine", 1);
    // Preset to the opposite of the expected result, so the check cannot pass on an untouched
    // variable.
    bool written = true;
    archived(referenced, &written);
    EXPECT_FALSE(written);
}

TEST_F(FAttributeListTest, CountOfZeroOrMissingKeepsTheList) {
    FNamedValueList list;
    list.setInt("kept", 1);
    EXPECT_TRUE(readInto(list, countBytes(0)));
    // A negative count is treated like zero and like no data at all: the read succeeds and the
    // list stays. A zero count therefore cannot be used to clear a list.
    EXPECT_TRUE(readInto(list, countBytes(-3)));
    EXPECT_TRUE(readInto(list, Bytes{}));
    EXPECT_EQ(keysOf(list), (std::vector<std::string>{"kept"}));
}

TEST_F(FAttributeListTest, TruncationAtEveryOffsetNeverReadsComplete) {
    // Ending in an object: a truncated last object is skipped like an unreadable one, so the
    // read may answer true with fewer entries. Ending in a number: every cut fails the read.
    FNamedValueList endsInObject, endsInNumber;
    endsInObject.setInt("i", 7);
    endsInObject.setObject("o", new AttrCounted(3), 1);
    // Entries are written in key order, f, i, o, t, so this text comes last. An owned text is read
    // from the bytes of a CmString object, which is why this list counts as ending in an object.
    endsInObject.setString("t", "text");
    endsInObject.setFloat("f", 1.5);
    endsInNumber.setString("a", "text");
    endsInNumber.setFloat("m", 1.5);
    endsInNumber.setInt("z", 7);
    for (const FNamedValueList* list : {&endsInObject, &endsInNumber}) {
        Bytes bytes = archived(*list);
        for (size_t n = 0; n < bytes.size(); n++) {
            Bytes prefix(bytes.begin(), bytes.begin() + long(n));
            FNamedValueList back;
            back.setInt("before", 1);
            const bool ok = readInto(back, prefix);
            if (n < 4) {
                // No count: the list is left as it was.
                EXPECT_TRUE(ok) << n;
                EXPECT_EQ(keysOf(back), (std::vector<std::string>{"before"})) << n;
                continue;
            }
            // From four bytes on the count is known, and the old contents go even when the read
            // fails later.
            EXPECT_EQ(back.find("before"), nullptr) << n;
            if (list == &endsInNumber)
                EXPECT_FALSE(ok) << n;
            else
                EXPECT_FALSE(ok && back.getCount() == list->getCount()) << n;
        }
    }
    endsInObject.removeAll();
}

TEST_F(FAttributeListTest, HugeCountEndsWithTheData) {
    Bytes bytes = countBytes(0x7FFFFFFF);
    int64 v = 9;
    Bytes payload;
    append(payload, &v, 8);
    Bytes entry = entryBytes("a", V::kInteger, payload);
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    FNamedValueList back;
    // The count promises 2147483647 entries and one follows. The read fails when the data runs out
    // and keeps the entry it has already read.
    EXPECT_FALSE(readInto(back, bytes));
    EXPECT_EQ(back.find("a")->getInt(), 9);
}

TEST_F(FAttributeListTest, FlagWordsTheWriterCannotProduceAreRefused) {
    // After each flag word: the bytes of a CmString object in the simple archive, so that a word
    // that selected a raw text pointer would find an object where it expects characters.
    CmString text("payload");
    FMemoryStream objectStream;
    {
        FSimpleArchive archive(&objectStream, true);
        ASSERT_TRUE(archive.writeObject(&text, true));
    }
    Bytes object(objectStream.getData(), objectStream.getData() + objectStream.getSize());

    // The first six words are also listed as not storable in the StorableFlagWords test, so a
    // change to the accepted words concerns both tables.
    const uint16 refused[] = {0x0018, 0x0000, 0x0200, 0x0140, 0x0003, 0x0021, 0x0409, 0x8018, 0x020A};
    for (uint16 word : refused) {
        Bytes bytes = countBytes(1);
        Bytes entry = entryBytes("x", word, object);
        bytes.insert(bytes.end(), entry.begin(), entry.end());
        FNamedValueList back;
        int32 status = 0;
        EXPECT_FALSE(readInto(back, bytes, &status)) << std::hex << word;
        EXPECT_EQ(status, FArchive::kWrongKind) << std::hex << word;
        EXPECT_EQ(back.getCount(), 0) << std::hex << word;
    }

    // The owned text word reads the same bytes as a text.
    Bytes bytes = countBytes(1);
    // The payload is the same as in the loop and only the flag word differs, which shows that the
    // refusals came from the word and not from bad payload bytes.
    Bytes entry = entryBytes("x", V::kString | V::kMark2, object);
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    FNamedValueList back;
    ASSERT_TRUE(readInto(back, bytes));
    EXPECT_STREQ(back.find("x")->getString(), "payload");
}

TEST_F(FAttributeListTest, EntriesWhoseObjectCannotBeMadeAreSkipped) {
    FNamedValueList list;
    list.setInt("b", 2);
    list.setObject("z", new AttrCounted(1), 1);
    Bytes bytes = archived(list);
    // Rename the object's class to one nobody registered (same length).
    const char from[] = "AttrCounted";
    // The search covers the 11 letters without the terminating zero. The new name also has 11, so
    // the sizes stored in the archive stay right.
    auto at = std::search(bytes.begin(), bytes.end(), from, from + 11);
    ASSERT_NE(at, bytes.end());
    std::memcpy(&*at, "NoSuchClass", 11);
    FNamedValueList back;
    int32 status = -1;
    // An unknown class costs its own entry and nothing more: the read succeeds, the status is 0
    // and "b" is there.
    EXPECT_TRUE(readInto(back, bytes, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(keysOf(back), (std::vector<std::string>{"b"}));
    list.removeAll();
}
