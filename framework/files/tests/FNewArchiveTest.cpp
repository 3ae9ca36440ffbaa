/*
 * Drives FNewArchive from both sides: objects go through a writing archive into a memory stream,
 * and the bytes are compared with hand-built ones or read back by a second archive. The format the
 * tests rely on is a class header or a reference to an earlier one, a length, then the data. An
 * object met again is written as the position of its first length field, so byte offsets matter
 * throughout. Small probe classes supply data of known size and controlled failures, and a static
 * count of live probes is checked after each test. The later tests feed cut, bit-flipped and
 * deeply nested data, where the reader has to give up in order.
 */
#include "framework/files/FNewArchive.h"

#include "framework/attributes/FBinArchive.h"
#include "framework/attributes/tests/TreeCompare.h"
#include "framework/files/FMemoryStream.h"
#include "framework/object/CmArray.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmOrderedArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8>;

// A counted object: a number, an optional nested object, and padding its read leaves unread.
// A stored value of -1 is data the reader refuses.
class NAProbe : public CmObject {
    CM_DECLARE_CLASS(NAProbe, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    // Counts this instance as live, and the destructor takes it off again. Derived probes and
    // probes on the stack pass through here too, so the count covers them.
    explicit NAProbe(int32 v = 0) : value(v) { live++; }
    ~NAProbe() override {
        live--;
        releaseObject(child);
    }
    bool write(FArchive& archive) override {
        // Refuses before a byte of data is written, which makes the archive's own handling of a
        // failed object the thing under test.
        if (refuseWrite) return false;
        FStream* s = archive.getStream();
        s->writeInt32(value);
        // A null child still takes four bytes, a zero, so a probe without child or padding has
        // exactly 8 bytes of data. Several tests count on that size.
        archive.writeObject(child);
        // The padding lies inside the object's length but read() does not consume it, so the
        // reader can find the next entry only by going on from the length.
        for (int32 i = 0; i < padding; i++)
            s->writeInt8(0);
        return archive.getStatus() == 0;
    }
    bool read(FArchive& archive) override {
        // The version has to be noted during the read: once readObject has returned, the archive
        // answers 0 again.
        seenVersion = archive.getVersion();
        // Returning here on -1 leaves the four bytes of the child unread as well, so a refused
        // object also tests that the stream moves on to the end of its data.
        if (!archive.getStream()->readInt32(&value) || value == -1) return false;
        child = archive.readObject(nullptr);
        // A null child is valid data, so the pointer cannot tell failure from absence. The
        // archive's status decides.
        return archive.getStatus() == 0;
    }
    bool storeAttributes(FAttributes& attributes) override {
        attributes.setInt("value", value);
        return true;
    }
    bool loadAttributes(FAttributes& attributes) override {
        value = int32(attributes.getInt("value"));
        return true;
    }
    void setChild(CmObject* object) {
        releaseObject(child);
        child = object;
    }

    int32 value;
    CmObject* child = nullptr;
    int32 padding = 0;
    bool refuseWrite = false;
    // No class here has a negative version, so -99 marks a probe that was never read, as distinct
    // from one read at version 0.
    int32 seenVersion = -99;
    static int live;
};
int NAProbe::live = 0;
// The third argument is the version that shows up in the class header. The root has 0, this class
// 3 and the derived one 2, so a test can tell which class a reported version belongs to.
CM_IMPLEMENT_CLASS(NAProbe, CmObject, 3)

class NAProbeDerived : public NAProbe {
    CM_DECLARE_CLASS(NAProbeDerived, NAProbe)
    CM_DECLARE_CLASS_RECORD()
public:
    explicit NAProbeDerived(int32 v = 0) : NAProbe(v) {}
};
CM_IMPLEMENT_CLASS(NAProbeDerived, NAProbe, 2)

// Holds one nested object; the tests rename its class in the bytes to make it unknown.
class NAHidden : public CmObject {
    CM_DECLARE_CLASS(NAHidden, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    ~NAHidden() override { releaseObject(child); }
    bool write(FArchive& archive) override { return archive.writeObject(child); }
    bool read(FArchive& archive) override {
        child = archive.readObject(nullptr);
        // As with the probe, a null child is accepted as long as the archive reports no failure.
        return archive.getStatus() == 0;
    }
    CmObject* child = nullptr;
};
CM_IMPLEMENT_CLASS(NAHidden, CmObject, 0)

// Writes one number and reads two: its data runs past its length.
class NAGreedy : public CmObject {
    CM_DECLARE_CLASS(NAGreedy, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    // The archive records a length of 4 for this object, while read() asks for 8 bytes. If more
    // bytes follow in the stream both reads succeed, and only a comparison with the length shows
    // the overrun.
    bool write(FArchive& archive) override { return archive.getStream()->writeInt32(1); }
    bool read(FArchive& archive) override {
        int32 a = 0, b = 0;
        return archive.getStream()->readInt32(&a) && archive.getStream()->readInt32(&b);
    }
};
CM_IMPLEMENT_CLASS(NAGreedy, CmObject, 0)

// Writes three strings that it makes for the write alone and lets go of at once.
class NATemporaries : public CmObject {
    CM_DECLARE_CLASS(NATemporaries, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    bool write(FArchive& archive) override {
        for (const char* text : {"one", "two", "three"}) {
            auto* temporary = new CmString(text);
            const bool ok = archive.writeObject(temporary);
            // Drops the maker's reference while the outer object is still being written. The
            // string then lives on only if the archive holds a reference of its own.
            temporary->release();
            if (!ok) return false;
        }
        return true;
    }
    bool read(FArchive& archive) override {
        for (int i = 0; i < 3; i++) {
            CmObject* text = archive.readObject("CmString");
            if (!text) return false;
            // The text is copied into the vector first, because the release on the next line may
            // free the string. The cast relies on the class name given to readObject.
            texts.push_back(static_cast<CmString*>(text)->str());
            text->release();
        }
        return true;
    }
    std::vector<std::string> texts;
};
CM_IMPLEMENT_CLASS(NATemporaries, CmObject, 0)

// A stream of any size that keeps no bytes: for positions beyond what memory could hold.
class SparseStream : public FStream {
public:
    FSTREAM_USING_BASE_NAMES(FStream)
    int64 read(void*, int64) override { return 0; }
    int64 write(const void*, int64 count) override {
        // Only the position moves, so an archive can be placed near the 2 GB mark without memory
        // behind it.
        position += count;
        return count;
    }
    int64 seek(int64 offset, int32 mode) override {
        // Mode 1 moves relative to the current position. Any other mode is taken as an absolute
        // offset, and nothing is clamped.
        position = mode == 1 ? position + offset : offset;
        return position;
    }
    int64 tell() override { return position; }
    void rewind() override { position = 0; }
    int64 position = 0;
};

// Builds expected or damaged archive bytes by chaining calls. Numbers are copied in the machine's
// own byte order, so comparisons with written data hold where the stream uses the same order.
struct Out {
    Bytes b;
    Out& raw(const void* data, size_t n) {
        auto* p = static_cast<const uint8*>(data);
        b.insert(b.end(), p, p + n);
        return *this;
    }
    Out& i16(int16 v) { return raw(&v, 2); }
    Out& i32(int32 v) { return raw(&v, 4); }
    Out& u32(uint32 v) { return raw(&v, 4); }
    // The stored length includes the terminating zero: "CmObject" is stored as 9 and takes 4 + 9 =
    // 13 bytes.
    Out& sized(const char* text) { return i32(int32(std::strlen(text) + 1)).raw(text, std::strlen(text) + 1); }
    // Tag -1 introduces the class of the entry itself, -2 a header that belongs to its chain of
    // base classes. For "CmObject" the size is 4 + 13 + 2 = 19 bytes, for "NAProbe" 4 + 12 + 2 =
    // 18; the tests use these sums as positions.
    Out& header(int32 tag, const char* name, int16 version) { return i32(tag).sized(name).i16(version); }
    Out& bytes(const Bytes& more) { return raw(more.data(), more.size()); }
};

Bytes contentOf(FMemoryStream& stream) {
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

// Writes the objects with one archive (registered) and answers the bytes.
Bytes writeAll(std::initializer_list<CmObject*> objects) {
    // All objects share one archive on a fresh stream. A class or object met twice therefore
    // becomes a reference, and the position stored in it is also the offset into the returned
    // bytes.
    FMemoryStream stream;
    FNewArchive archive(&stream, true);
    for (CmObject* object : objects)
        EXPECT_TRUE(archive.writeObject(object));
    return contentOf(stream);
}

int32 int32At(const Bytes& bytes, size_t offset) {
    int32 v = 0;
    // Copied rather than read through a cast pointer, as an entry can begin at any offset, aligned
    // or not. The caller must leave four bytes from the offset on.
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// Reads entries until the data ends or n were read; every object read is released.
void readAllFrom(Bytes bytes, int n = 16) {
    FMemoryStream stream(bytes.data(), int32(bytes.size()));
    FNewArchive archive(&stream, false);
    // The limit n ends the loop even if a damaged entry fails without moving the stream forward.
    for (int i = 0; i < n && stream.tell() < int64(bytes.size()); i++) {
        CmObject* object = archive.readObject(nullptr);
        if (object) {
            // Damaged references could make objects hold each other, and a plain release would
            // then never bring their counts to zero. Cycles are cut first, so the probe count
            // still comes out even.
            releasegraph::breakCycles(object);
            object->release();
        }
        // A failure stays in the status and would stop the following reads, so it is cleared to
        // let the remaining entries be tried too.
        archive.setStatus(0);
    }
}

class FNewArchiveTest : public ::testing::Test {
protected:
    // Runs after the test body has returned, when its local archives and streams are gone and have
    // dropped their references. A probe still counted here was leaked, or its count was upset by a
    // wrong release.
    void TearDown() override { EXPECT_EQ(NAProbe::live, 0); }
};

// A graph of framework objects: containers of strings, a string shared twice, attribute sets
// with nested sets, lists and bytes, and a counted object inside a set.
CmArray* frameworkGraph(NAProbe* probe) {
    // The order of the add calls matters: the round-trip test fetches the sorted array by index 3
    // and the attribute set by index 4.
    auto* root = new CmArray;
    root->setOwnership(CmContainer::kOwning);
    auto* shared = new CmString("shared");
    root->add(shared);
    root->add(new CmString("second"));
    auto* list = new CmLinkedList;
    list->setOwnership(CmContainer::kOwning);
    for (const char* t : {"x", "y", "z"})
        list->add(new CmString(t));
    root->add(list);
    auto* sorted = new CmOrderedArray;
    // This array shares the string that the owning root already has, so the string carries two
    // references, and the archive has to write it once and refer to it the second time.
    sorted->setOwnership(CmContainer::kShared);
    sorted->add(shared);
    root->add(sorted);

    auto* tree = new FAttributes;
    tree->setInt("int", 7);
    tree->setFloat("float", -0.25);
    tree->setString("text", "words", true);
    auto* nested = new FAttributes;
    nested->setString("inner", "deep", true);
    nested->queueInt("ints", 3);
    tree->setAttributes("nested", nested, 1);
    tree->queueString("names", "one", true);
    tree->queueString("names", "two", true);
    tree->queueFloat("floats", 1.5);
    const uint8 bytes[] = {0, 1, 2, 250};
    tree->setBinary("bytes", bytes, sizeof bytes, true);
    auto* sub = new FAttributes;
    sub->setInt("k", 1);
    tree->queueAttributes("subs", sub);
    // The same probe goes in as a member and as a list element, to give one full entry and one
    // back-reference. The caller keeps its own reference and releases the probe itself.
    tree->setObject("probe", probe, 2);
    tree->queueObject("probes", probe, false);
    root->add(tree);

    auto* buffer = new CmBuffer(bytes, sizeof bytes);
    root->add(buffer);
    auto* memory = new FMemoryStream;
    memory->write("memory", 6);
    root->add(memory);
    return root;
}

} // namespace

TEST_F(FNewArchiveTest, WritesTheDocumentedEntries) {
    auto* plain = new CmObject;
    const Bytes bytes = writeAll({plain, plain});
    // The class header fills bytes 0 to 18, so the length, 0 for an object without data, stands at
    // 19. The second writing of the object is just that position.
    const Bytes expected = Out().header(-1, "CmObject", 0).i32(0).i32(19).b;
    EXPECT_EQ(bytes, expected);

    // A class derived directly from the root gets the root's header first, 19 bytes.
    auto* probe = new NAProbe(5);
    EXPECT_EQ(writeAll({probe}), Out()
                                     .header(-2, "CmObject", 0)
                                     .header(-1, "NAProbe", 3)
                                     .i32(8) // value and a null child
                                     .i32(5)
                                     .i32(0)
                                     .b);

    Bytes input = expected;
    FMemoryStream stream(input.data(), int32(input.size()));
    {
        FNewArchive archive(&stream, false);
        CmObject* first = archive.readObject(nullptr);
        CmObject* second = archive.readObject(nullptr); // id 19
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->isTypeOf("CmObject"));
        EXPECT_EQ(second, first);
        EXPECT_EQ(archive.getStatus(), 0);
        EXPECT_EQ(first->getRefCount(), 3); // one per answer, one for the archive
        second->release();
        // Of the three references, the two answers are now given back, and the last one belongs to
        // the archive. It goes when the block ends, so first must not be used after that.
        EXPECT_EQ(first->release(), 1u);
    }
    plain->release();
    probe->release();
}

TEST_F(FNewArchiveTest, RegisteredAndUnregisteredObjects) {
    auto* a = new NAProbe(1);
    FMemoryStream stream;
    {
        FNewArchive archive(&stream, true);
        // Without registration the object gets no id, and the next call writes it in full again.
        // Its class is still remembered, so only the first entry carries the headers.
        EXPECT_TRUE(archive.writeObject(a, false));
        EXPECT_TRUE(archive.writeObject(a, false));
        EXPECT_TRUE(archive.writeObject(a, true)); // in full: the earlier entries have no id
        EXPECT_TRUE(archive.writeObject(a, true));
    }
    Bytes bytes = contentOf(stream);
    const size_t full = 19 + 18 + 4 + 8;           // both headers, length, data
    const size_t again = 4 + 4 + 8;                // class reference, length, data
    ASSERT_EQ(bytes.size(), full + again * 2 + 4); // ... and a back-reference
    // A class reference is the position of the header with the top bit set. The CmObject header
    // takes 19 bytes, so NAProbe's header is at 19, which is 0x13.
    EXPECT_EQ(uint32(int32At(bytes, full)), 0x80000013u);
    // The sizes are 49 for the first entry and 16 for each of the next two. The third entry starts
    // at 65, its length follows the 4-byte class reference at 69, and the back-reference at 81
    // holds that 69.
    EXPECT_EQ(int32At(bytes, full + 2 * again), int32(full + again + 4));

    FMemoryStream input(bytes.data(), int32(bytes.size()));
    FNewArchive archive(&input, false);
    CmObject* objects[4];
    for (CmObject*& o : objects)
        o = archive.readObject("NAProbe", false);
    ASSERT_NE(objects[0], nullptr);
    EXPECT_NE(objects[0], objects[1]);
    // Read without registration, the third entry cannot be the target of the fourth.
    EXPECT_EQ(objects[3], nullptr);
    EXPECT_EQ(archive.getStatus(), FArchive::kObjectFailed);
    for (CmObject* o : objects)
        releaseObject(o);
    a->release();
}

TEST_F(FNewArchiveTest, BaseClassHeadersAndClassReferences) {
    auto* derived = new NAProbeDerived(1);
    auto* base = new NAProbe(2);
    const Bytes bytes = writeAll({derived, base});
    const Bytes head = Out()
                           .header(-2, "NAProbe", 3)
                           .header(-2, "CmObject", 0)
                           .header(-1, "NAProbeDerived", 2)
                           .i32(8)
                           .i32(1)
                           .i32(0)
                           .u32(0x80000000u) // NAProbe's base header at position 0
                           .i32(8)
                           .i32(2)
                           .i32(0)
                           .b;
    EXPECT_EQ(bytes, head);
    derived->release();
    base->release();

    Bytes input = bytes;
    FMemoryStream stream(input.data(), int32(input.size()));
    FNewArchive archive(&stream, false);
    // Class versions are known only from headers already read, so before the first entry even a
    // class of this program answers 0. The same question after the reads answers 3.
    EXPECT_EQ(archive.getClassVersion("NAProbe"), 0);
    auto* d = static_cast<NAProbe*>(archive.readObject("NAProbe"));
    auto* b = static_cast<NAProbe*>(archive.readObject("NAProbe"));
    ASSERT_TRUE(d && b);
    EXPECT_TRUE(d->isTypeOf("NAProbeDerived"));
    EXPECT_TRUE(b->isTypeOf("NAProbe"));
    // The read method is inherited from NAProbe, yet the version it sees is that of the object's
    // own class: 2 for the derived object, 3 for the base one.
    EXPECT_EQ(d->seenVersion, 2);
    EXPECT_EQ(b->seenVersion, 3);
    EXPECT_EQ(archive.getVersion(), 0);
    EXPECT_EQ(archive.getClassVersion("NAProbe"), 3);
    EXPECT_EQ(archive.getClassVersion("NAProbeDerived"), 2);
    EXPECT_EQ(archive.getClassVersion("Unknown"), 0);
    d->release();
    b->release();
}

TEST_F(FNewArchiveTest, ClassesAloneRoundTrip) {
    FMemoryStream stream;
    {
        FNewArchive writer(&stream, true);
        EXPECT_TRUE(writer.writeClass(NAProbe::getStaticClassInfo()));
        EXPECT_TRUE(writer.writeClass(NAProbe::getStaticClassInfo()));
    }
    Bytes bytes = contentOf(stream);
    // A class written alone is its headers followed by a zero in place of a length. The second
    // time, the reference to position 19 replaces the headers, and the zero is still there.
    EXPECT_EQ(bytes, Out().header(-2, "CmObject", 0).header(-1, "NAProbe", 3).i32(0).u32(0x80000013u).i32(0).b);
    FMemoryStream input(bytes.data(), int32(bytes.size()));
    FNewArchive reader(&input, false);
    EXPECT_EQ(reader.readClass(), NAProbe::getStaticClassInfo());
    EXPECT_EQ(reader.getVersion(), 3);
    EXPECT_EQ(reader.readClass(), NAProbe::getStaticClassInfo());
    EXPECT_EQ(input.tell(), int64(bytes.size()));
}

TEST_F(FNewArchiveTest, UnknownClassesAndShortReadsAreSkippedByLength) {
    auto* probe = new NAProbe(42);
    probe->padding = 5;
    auto* next = new NAProbe(43);
    FMemoryStream output;
    {
        // The writer is made while the stream is empty, before the raw entries go in. Its
        // positions therefore count from the first byte, just as those of the reader below.
        FNewArchive writer(&output, true);
        const Bytes gone = Out()
                               .header(-1, "GoneClass", 0)
                               .i32(6)
                               .raw("abcdef", 6)
                               .u32(0x80000000u) // the unknown class again
                               .i32(2)
                               .raw("gh", 2)
                               .b;
        output.write(gone.data(), int64(gone.size()));
        EXPECT_TRUE(writer.writeObject(probe));
        EXPECT_TRUE(writer.writeObject(next));
    }
    probe->release();
    next->release();
    const Bytes bytes = contentOf(output);
    Bytes input = bytes;
    FMemoryStream stream(input.data(), int32(input.size()));
    FNewArchive archive(&stream, false);
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    EXPECT_EQ(archive.getStatus(), 0);
    // The header of "GoneClass" takes 4 + 14 + 2 = 20 bytes, then come the length and 6 bytes of
    // data. At 30 the reader stands exactly on the next entry. A skipped class gives null with
    // status 0, so null alone does not mean failure.
    EXPECT_EQ(stream.tell(), 4 + 14 + 2 + 4 + 6);
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    EXPECT_EQ(archive.getStatus(), 0);
    // The first known object leaves its padding unread; the next one is found all the same.
    auto* a = static_cast<NAProbe*>(archive.readObject("NAProbe"));
    auto* b = static_cast<NAProbe*>(archive.readObject("NAProbe"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->value, 42);
    EXPECT_EQ(b->value, 43);
    EXPECT_EQ(stream.tell(), int64(bytes.size()));
    a->release();
    b->release();
}

TEST_F(FNewArchiveTest, ClassReferenceIntoSkippedDataIsReadInPlace) {
    auto* hidden = new NAHidden;
    hidden->child = new NAProbe(1);
    auto* later = new NAProbe(7);
    Bytes bytes = writeAll({hidden, later});
    hidden->release();
    later->release();
    // Rename the outer class: its data, with the only NAProbe header, is skipped.
    const std::string hiddenName = "NAHidden";
    auto at = std::search(bytes.begin(), bytes.end(), hiddenName.begin(), hiddenName.end());
    ASSERT_NE(at, bytes.end());
    // Replaces the last letter, giving "NAHiddeX". The name keeps its length, so every later
    // position and length in the data stays valid.
    at[7] = 'X';

    FMemoryStream stream(bytes.data(), int32(bytes.size()));
    FNewArchive archive(&stream, false);
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    EXPECT_EQ(archive.getStatus(), 0);
    // The entry refers to a header the reader has passed over without parsing. It has to go back
    // to that position for the name and version, then return to the entry; the position check at
    // the end proves the return.
    auto* probe = static_cast<NAProbe*>(archive.readObject("NAProbe"));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->value, 7);
    EXPECT_EQ(probe->seenVersion, 3);
    EXPECT_EQ(archive.getClassVersion("NAProbe"), 3);
    EXPECT_EQ(stream.tell(), int64(bytes.size()));
    probe->release();
}

TEST_F(FNewArchiveTest, DamagedLengthsNeverLeadBackwards) {
    struct Case {
        const char* what;
        Bytes bytes;
        int32 status;
    } cases[] = {
        {"negative length", Out().header(-1, "NAProbe", 3).i32(-8).i32(1).i32(0).b, FArchive::kObjectFailed},
        {"negative length of an unknown class", Out().header(-1, "Gone", 0).i32(-30).b, FArchive::kObjectFailed},
        {"negative length after a class reference", Out().header(-1, "Gone", 0).i32(0).u32(0x80000000u).i32(-40).b,
         FArchive::kObjectFailed},
        {"data read past the length", Out().header(-1, "NAGreedy", 0).i32(4).i32(1).i32(2).b,
         FArchive::kObjectReadFailed},
        {"unreadable base class name", Out().i32(-2).i32(100).raw("ab", 2).b, FArchive::kWrongKind},
    };
    for (Case& c : cases) {
        FMemoryStream stream(c.bytes.data(), int32(c.bytes.size()));
        FNewArchive archive(&stream, false);
        int64 furthest = 0;
        int32 firstFailure = 0;
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(archive.readObject(nullptr), nullptr) << c.what;
            // Going on after a failure must not take the stream behind a place already reached, or
            // a reader that clears the status could go round the same bytes for ever.
            EXPECT_GE(stream.tell(), furthest) << c.what;
            furthest = stream.tell();
            // Keeps the first non-zero status of the three reads, since an entry may pass without
            // error before the damaged one, and later reads may fail for other reasons.
            if (!firstFailure) firstFailure = archive.getStatus();
            archive.setStatus(0);
        }
        EXPECT_EQ(firstFailure, c.status) << c.what;
    }
}

TEST_F(FNewArchiveTest, BackReferencesNeverReachAFreedObject) {
    // A failed object is freed and forgotten: the reference to it fails.
    auto* refused = new NAProbe(-1);
    Bytes failing = writeAll({refused, refused});
    refused->release();
    {
        FMemoryStream stream(failing.data(), int32(failing.size()));
        FNewArchive archive(&stream, false);
        EXPECT_EQ(archive.readObject(nullptr), nullptr);
        EXPECT_EQ(archive.getStatus(), FArchive::kObjectReadFailed);
        // The probe gave up after its value, yet the stream stands at the end of its data. Only
        // the 4-byte back-reference is left.
        EXPECT_EQ(stream.tell(), int64(failing.size()) - 4);
        archive.setStatus(0);
        EXPECT_EQ(archive.readObject(nullptr), nullptr);
        EXPECT_EQ(archive.getStatus(), FArchive::kObjectFailed);
        EXPECT_EQ(NAProbe::live, 0);
    }

    // An object its caller let go of stays with the archive for later references.
    auto* kept = new NAProbe(9);
    Bytes twice = writeAll({kept, kept});
    kept->release();
    FMemoryStream stream(twice.data(), int32(twice.size()));
    FNewArchive archive(&stream, false);
    CmObject* first = archive.readObject(nullptr);
    ASSERT_NE(first, nullptr);
    first->release();
    auto* again = static_cast<NAProbe*>(archive.readObject("NAProbe"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->value, 9);
    again->release();
    // A back-reference of another kind is refused.
    FMemoryStream rewound(twice.data(), int32(twice.size()));
    FNewArchive other(&rewound, false);
    // The answer is released at once, but the archive keeps the object under its id. The next read
    // does find it and refuses it for its class, not for being absent.
    releaseObject(other.readObject(nullptr));
    EXPECT_EQ(other.readObject("CmString"), nullptr);
    EXPECT_EQ(other.getStatus(), FArchive::kWrongKind);
}

TEST_F(FNewArchiveTest, AnObjectThatHoldsItselfIsRefused) {
    // Hand-made: a list whose one element is a reference to the list itself (the position of its
    // length, as a writer gives an object met again). Read, it would hold itself for good.
    const int16 version = CmLinkedList::getStaticClassInfo()->getVersion();
    Out out;
    out.header(-1, "CmLinkedList", version);
    const int32 self = int32(out.b.size());
    // The data is 2 bytes of ownership, 4 of count and 4 for the one element, 10 in all. The
    // header takes 4 + 17 + 2 = 23 bytes, so self is 23, the position of this length field.
    out.i32(10).i16(CmContainer::kOwning).i32(1).i32(self);
    FMemoryStream stream(out.b.data(), int32(out.b.size()));
    FNewArchive archive(&stream, false);
    CmObject* read = archive.readObject(nullptr, true);
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(archive.getStatus(), FArchive::kObjectReadFailed);
    // Taken only if the expectation above failed: the cycle has to be cut, or releasing the list
    // would not free it.
    if (read) {
        releasegraph::breakCycles(read);
        read->release();
    }
}

TEST_F(FNewArchiveTest, ObjectsMadeWhileWritingKeepTheirOwnIds) {
    // A string made after another was freed may take its address; it must not pass for it.
    auto* writer = new NATemporaries;
    Bytes bytes = writeAll({writer});
    writer->release();
    FMemoryStream stream(bytes.data(), int32(bytes.size()));
    FNewArchive archive(&stream, false);
    auto* back = static_cast<NATemporaries*>(archive.readObject("NATemporaries"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->texts, (std::vector<std::string>{"one", "two", "three"}));
    back->release();
}

TEST_F(FNewArchiveTest, RetainLoadedHoldsUntilTheArchiveEnds) {
    auto* probe = new NAProbe(3);
    Bytes bytes = writeAll({probe});
    {
        FNewArchive writer(nullptr, true);
        EXPECT_FALSE(writer.retainLoaded(probe));
    }
    probe->release();
    NAProbe* read = nullptr;
    {
        FMemoryStream stream(bytes.data(), int32(bytes.size()));
        FNewArchive archive(&stream, false);
        read = static_cast<NAProbe*>(archive.readObject("NAProbe"));
        ASSERT_NE(read, nullptr);
        // The archive takes over the reference each answer gave.
        read->incRef();
        EXPECT_TRUE(archive.retainLoaded(read));
        EXPECT_TRUE(archive.retainLoaded(read));
        // The read gave one reference to the caller and one to the archive, and incRef made the
        // third. Handing references over changes their owner and not the count, so it stays at 3.
        EXPECT_EQ(read->getRefCount(), 3); // two handed over, one the archive's own
        NAProbe stranger;
        // An object this archive did not read is turned down, so its reference stays with the
        // caller. For this one on the stack that is vital, as the archive must not release it
        // later.
        EXPECT_FALSE(archive.retainLoaded(&stranger));
        read->incRef(); // the test's own, to watch the archive's go
    }
    // The archive has dropped its own reference and the two handed over, so only the one taken by
    // the test is left and read is still valid.
    EXPECT_EQ(read->getRefCount(), 1);
    read->release();
}

TEST_F(FNewArchiveTest, WritingStopsAtTheFirstFailure) {
    auto* refusing = new NAProbe(1);
    refusing->refuseWrite = true;
    auto* fine = new NAProbe(2);
    FMemoryStream stream;
    FNewArchive archive(&stream, true);
    EXPECT_FALSE(archive.writeObject(refusing));
    EXPECT_EQ(archive.getStatus(), FArchive::kObjectFailed);
    const int64 size = stream.getSize();
    // The status of the first failure blocks each later write, even of a sound object or a null,
    // and the unchanged size shows that no stray bytes follow the damaged end.
    EXPECT_FALSE(archive.writeObject(fine));
    EXPECT_FALSE(archive.writeObject(nullptr));
    EXPECT_EQ(stream.getSize(), size);
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    refusing->release();
    fine->release();

    // An archive beyond 2 GB from its start cannot carry positions.
    SparseStream sparse;
    FNewArchive far(&sparse, true);
    // Moved only after the archive was made at position 0, so the distance from its start is
    // large. 0x7FFFFFF0 is 15 below the largest int32, and the 19-byte CmObject header alone
    // carries the length field past it.
    sparse.seek(0x7FFFFFF0, 0);
    auto* plain = new CmObject;
    EXPECT_FALSE(far.writeObject(plain));
    EXPECT_EQ(far.getStatus(), FArchive::kObjectFailed);
    plain->release();
}

TEST_F(FNewArchiveTest, GraphsOfFrameworkObjectsRoundTrip) {
    auto* probe = new NAProbe(77);
    CmArray* graph = frameworkGraph(probe);
    const Bytes bytes = writeAll({graph});
    Bytes input = bytes;
    FMemoryStream stream(input.data(), int32(input.size()));
    CmObject* back = nullptr;
    {
        // The archive ends with this block, which gives back the references it holds. Only then do
        // the counts checked below show the holders inside the graph alone.
        FNewArchive archive(&stream, false);
        back = archive.readObject("CmArray");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(archive.getStatus(), 0);
    }
    EXPECT_EQ(stream.tell(), int64(bytes.size()));
    EXPECT_TRUE(treecompare::sameObject(graph, back, 0));
    auto* array = static_cast<CmArray*>(back);
    // The shared string is one object again, held by the array and the sorted array.
    auto* sorted = static_cast<CmContainer*>(array->at(3));
    EXPECT_EQ(sorted->at(0), array->at(0));
    EXPECT_EQ(array->at(0)->getRefCount(), 2);
    // The counted object in the set is one entry, referred to twice.
    auto* tree = static_cast<FAttributes*>(array->at(4));
    CmObject* fromMember = tree->getObject("probe");
    CmObject* fromList = tree->unqueueObject("probes");
    ASSERT_NE(fromMember, nullptr);
    EXPECT_EQ(fromMember, fromList);
    EXPECT_EQ(static_cast<NAProbe*>(fromMember)->value, 77);
    // Both ways of fetching the probe hand out a reference of their own, so each is released here,
    // apart from the one the set keeps.
    fromMember->release();
    fromList->release();
    back->release();
    graph->release();
    probe->release();
}

TEST_F(FNewArchiveTest, CutArchivesFailAtEveryOffset) {
    auto* probe = new NAProbe(77);
    CmArray* graph = frameworkGraph(probe);
    const Bytes bytes = writeAll({graph});
    graph->release();
    probe->release();
    // Starts with an empty stream and stops one byte short of the whole, so there is no cut at
    // which the read may succeed. Objects built before the cut was noticed must be freed as well,
    // which the probe count checks.
    for (size_t cut = 0; cut < bytes.size(); cut++) {
        Bytes input(bytes.begin(), bytes.begin() + ptrdiff_t(cut));
        FMemoryStream stream(input.data(), int32(input.size()));
        FNewArchive archive(&stream, false);
        CmObject* back = archive.readObject(nullptr);
        EXPECT_EQ(back, nullptr) << cut;
        EXPECT_NE(archive.getStatus(), 0) << cut;
        releaseObject(back);
    }
}

TEST_F(FNewArchiveTest, FlippedBitsNeverCrash) {
    auto* probe = new NAProbe(77);
    CmArray* graph = frameworkGraph(probe);
    // The probe is already inside the graph, so as a second entry it is a bare back-reference.
    // Flips there try references to wrong positions at the top level.
    const Bytes bytes = writeAll({graph, probe});
    graph->release();
    probe->release();
    for (size_t i = 0; i < bytes.size(); i++)
        for (int bit = 0; bit < 8; bit++) {
            Bytes damaged = bytes;
            damaged[i] = uint8(damaged[i] ^ (1u << bit));
            // No result is compared, since a flipped bit may well leave readable data. The test
            // asks that the reads end and that no probe is leaked.
            readAllFrom(damaged);
        }
}

TEST_F(FNewArchiveTest, NestingIsLimited) {
    // Arrays nested kMaxNesting deep are written and read; one level more is refused both ways.
    auto nest = [](int levels) {
        // The root counts as the first level, hence the loop from 1: nest(3) gives a root and two
        // arrays inside it.
        auto* root = new CmArray;
        root->setOwnership(CmContainer::kOwning);
        CmArray* level = root;
        for (int i = 1; i < levels; i++) {
            auto* inner = new CmArray;
            inner->setOwnership(CmContainer::kOwning);
            level->add(inner);
            level = inner;
        }
        return root;
    };
    CmArray* deepest = nest(FNewArchive::kMaxNesting);
    Bytes bytes = writeAll({deepest});
    deepest->release();
    {
        FMemoryStream stream(bytes.data(), int32(bytes.size()));
        FNewArchive archive(&stream, false);
        CmObject* back = archive.readObject(nullptr);
        EXPECT_NE(back, nullptr);
        releaseObject(back);
    }
    CmArray* tooDeep = nest(FNewArchive::kMaxNesting + 1);
    {
        FMemoryStream stream;
        FNewArchive archive(&stream, true);
        EXPECT_FALSE(archive.writeObject(tooDeep));
    }
    tooDeep->release();

    // Hand-made: every level an array of one element, with a reference to the first header.
    const int16 version = CmArray::getStaticClassInfo()->getVersion();
    for (int levels : {FNewArchive::kMaxNesting + 1, 100000}) {
        Out out;
        for (int i = 0; i < levels; i++) {
            // An array's own data is 6 bytes, ownership and count. Each level inside adds 14: a
            // class reference, a length and 6 bytes again. With 3 levels the lengths are 34, 20
            // and 6, so all are consistent and only the depth can be refused.
            const int32 length = 6 + (levels - 1 - i) * 14;
            if (i == 0)
                out.header(-1, "CmArray", version);
            else
                out.u32(0x80000000u);
            out.i32(length).i16(CmContainer::kOwning).i32(i + 1 < levels ? 1 : 0);
        }
        FMemoryStream stream(out.b.data(), int32(out.b.size()));
        FNewArchive archive(&stream, false);
        EXPECT_EQ(archive.readObject(nullptr), nullptr) << levels;
        EXPECT_NE(archive.getStatus(), 0);
    }

    // Attribute sets that hold objects of the archive that hold sets...: both limits together.
    const int16 setVersion = FAttributes::getStaticClassInfo()->getVersion();
    const int levels = 20000;
    std::vector<int32> lengths(size_t(levels) + 1, 0);
    // A level: class reference, length, tree of one member "o" holding the next object by tag 8.
    const int32 treeHead = 4 + 6 + 2 + 2;
    lengths[size_t(levels)] = 4; // the innermost set is empty
    for (int i = levels - 1; i >= 0; i--)
        lengths[size_t(i)] = treeHead + 8 + lengths[size_t(i) + 1];
    Out out;
    for (int i = 0; i <= levels; i++) {
        if (i == 0)
            out.header(-1, "FAttributes", setVersion);
        else
            out.u32(0x80000000u);
        out.i32(lengths[size_t(i)]);
        if (i < levels)
            out.i32(1).sized("o").i16(2).i16(FBinArchive::kTagArchiveObject);
        else
            out.i32(0);
    }
    // One entry is enough, as it encloses all the others. What matters is that the read comes back
    // without exhausting the stack, whether it yields an object or not.
    readAllFrom(out.b, 1);
}
