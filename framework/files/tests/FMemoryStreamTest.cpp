/*
 * Checks the growth, seeking, copying and stored forms of FMemoryStream. A stream either owns its
 * block, which grows in units, or works on memory of the caller, which cannot grow and makes the
 * stream fail for good when a write does not fit. Small archive and stream classes let the tests
 * call an object's own read and write directly and hide the position from the reader. The stored
 * forms differ at size zero: the archive form keeps the old content, the attribute form empties
 * the stream.
 */
#include "framework/files/FMemoryStream.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/foundation/FHostClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8>;

// Copies from the start up to the size, wherever the position is, so a check does not disturb the
// stream. An empty stream has null data and size 0, which gives an empty range.
Bytes contentOf(const FMemoryStream& s) {
    return Bytes(s.getData(), s.getData() + s.getSize());
}

// Just enough archive to hand a stream to an object's read and write.
class StreamArchive : public FArchive {
public:
    StreamArchive(FStream* stream, bool writing) : FArchive(stream, writing) {}
    using FArchive::readObject;
    using FArchive::writeObject;
    // Whole objects are not supported here; the tests use just the plain values and bytes.
    bool writeObject(CmObject*, bool) override { return false; }
    CmObject* readObject(const char*, bool) override { return nullptr; }
};

// A memory stream that cannot tell where it is or move: the archive reader must then find a short
// count by reading.
class UnseekableStream : public FMemoryStream {
public:
    using FMemoryStream::FMemoryStream;
    FSTREAM_USING_BASE_NAMES(FMemoryStream)
    int64 seek(int64, int32) override { return -1; }
    // With no position to go by, the bytes left in the source cannot be worked out beforehand.
    int64 tell() override { return -1; }
};

} // namespace

TEST(FMemoryStreamTest, GrowsInWholeUnits) {
    FMemoryStream s;
    EXPECT_EQ(s.getData(), nullptr);
    uint8 byte = 1;
    EXPECT_EQ(s.write(&byte, 1), 1);
    EXPECT_EQ(s.getCapacity(), 4096);
    EXPECT_EQ(s.getSize(), 1);
    EXPECT_EQ(s.tell(), 1);
    Bytes more(4096, 2);
    // 1 + 4096 bytes are one more than the first unit holds, so the capacity goes to 8192.
    EXPECT_EQ(s.write(more.data(), 4096), 4096);
    EXPECT_EQ(s.getCapacity(), 8192);
    EXPECT_EQ(s.getSize(), 4097);

    EXPECT_TRUE(s.setSize(10));
    EXPECT_EQ(s.getCapacity(), 8192); // sizing never shrinks
    EXPECT_TRUE(s.compact());
    EXPECT_EQ(s.getCapacity(), 10);
    EXPECT_TRUE(s.setSize(0));
    // Size 0 gives up the block altogether and takes the position back to 0, although compact had
    // left 10 bytes.
    EXPECT_EQ(s.getData(), nullptr);
    EXPECT_EQ(s.tell(), 0);
}

TEST(FMemoryStreamTest, CallerMemoryIsNeverGrown) {
    uint8 block[100] = {};
    FMemoryStream s(block, 100);
    EXPECT_FALSE(s.isOwned());
    // Caller memory counts as content from the start, so the size is 100 before any write.
    EXPECT_EQ(s.getSize(), 100);
    uint8 ten[10];
    std::memset(ten, 7, sizeof ten);
    s.seek(90, 0);
    // Ends exactly at byte 100, the last place that still fits.
    EXPECT_EQ(s.write(ten, 10), 10);
    EXPECT_EQ(block[99], 7);
    EXPECT_TRUE(s.isValid());

    s.seek(91, 0);
    EXPECT_EQ(s.write(ten, 10), 0); // would end at byte 101
    EXPECT_FALSE(s.isValid());
    // The stream has failed but still points at the caller's block; it was not swapped for one of
    // its own.
    EXPECT_EQ(s.getData(), block);
    s.seek(0, 0);
    EXPECT_EQ(s.write(ten, 1), 0); // failed for good
    EXPECT_FALSE(s.compact());

    // Sizing to 0 forgets the memory without freeing it.
    FMemoryStream t(block, 100);
    EXPECT_TRUE(t.setSize(0));
    EXPECT_EQ(t.getData(), nullptr);
    EXPECT_EQ(t.getSize(), 0);
}

TEST(FMemoryStreamTest, Seeking) {
    struct Case {
        int64 start, offset;
        int32 mode;
        int64 result;
    };
    // The size is 20. From the end, 20 + 10 stops at 20 and 20 - 10 gives 10. From the start,
    // positions past the end or below 0 are taken as they are. An unknown mode leaves the position
    // at 5, and 5 + INT64_MAX would overflow and gives -1.
    const Case cases[] = {
        {5, 10, 2, 20}, {5, -10, 2, 10}, {5, 3, 1, 8},          {5, 30, 0, 30},
        {5, -2, 0, -2}, {5, 4, 7, 5},    {5, INT64_MAX, 1, -1},
    };
    Bytes twenty(20, 1);
    for (const Case& c : cases) {
        FMemoryStream s;
        s.write(twenty.data(), 20);
        s.seek(c.start, 0);
        EXPECT_EQ(s.seek(c.offset, c.mode), c.result) << c.offset << " mode " << c.mode;
    }

    FMemoryStream s;
    s.write(twenty.data(), 20);
    uint8 buffer[4];
    s.seek(-1, 0);
    EXPECT_EQ(s.read(buffer, 4), 0);
    EXPECT_EQ(s.write(buffer, 4), 0); // before the start
    EXPECT_EQ(s.getSize(), 20);
    s.seek(25, 0);
    EXPECT_EQ(s.read(buffer, 4), 0);
    // The read found nothing at 25 and pulled the position back to the end.
    EXPECT_EQ(s.tell(), 20);
    s.seek(18, 0);
    // Two bytes are left from 18 to 20, so the read is short.
    EXPECT_EQ(s.read(buffer, 4), 2);
    EXPECT_EQ(s.tell(), 20);
}

TEST(FMemoryStreamTest, WritesThatWouldWrapAreRefused) {
    FMemoryStream s;
    uint8 byte = 1;
    s.seek(INT64_MAX, 0);
    EXPECT_EQ(s.write(&byte, 1), 0);
    EXPECT_EQ(s.getData(), nullptr);
    EXPECT_EQ(s.getSize(), 0);
    // Position plus count is again past INT64_MAX. Unlike a write that does not fit caller memory,
    // this refusal leaves the stream valid.
    s.seek(INT64_MAX - 2, 0);
    EXPECT_EQ(s.write("abcd", 4), 0);
    EXPECT_TRUE(s.isValid());
}

TEST(FMemoryStreamTest, CopiesAreIndependent) {
    FMemoryStream source;
    source.write("abcdef", 6);
    source.swap = 1;
    FMemoryStream copy(source);
    // The position and swap go along with the bytes, while the block is a new one.
    EXPECT_EQ(copy.tell(), 6);
    EXPECT_EQ(copy.swap, 1);
    EXPECT_TRUE(copy.isOwned());
    EXPECT_NE(copy.getData(), source.getData());
    source.getData()[0] = 'x';
    EXPECT_EQ(copy.getData()[0], 'a');

    CmObject* cloned = source.clone();
    ASSERT_TRUE(cloned->isKindOf("FMemoryStream"));
    EXPECT_EQ(contentOf(*static_cast<FMemoryStream*>(cloned)), contentOf(source));
    cloned->release();

    FMemoryStream assigned;
    assigned.write("zz", 2);
    assigned = source;
    EXPECT_EQ(contentOf(assigned), contentOf(source));
    EXPECT_EQ(assigned.tell(), 6);

    uint8 block[8] = {};
    FMemoryStream taker(block, 8);
    // The block moves instead of being copied: taker lets go of the caller's memory and owns the
    // new block, and copy is left empty but usable.
    taker.takeOver(copy);
    EXPECT_EQ(taker.getSize(), 6);
    EXPECT_TRUE(taker.isOwned());
    EXPECT_EQ(copy.getData(), nullptr);
    EXPECT_EQ(copy.getSize(), 0);
    EXPECT_TRUE(copy.isOwned());
    // Taking over from itself must not empty the stream.
    taker.takeOver(taker);
    EXPECT_EQ(taker.getSize(), 6);
}

TEST(FMemoryStreamTest, InterfacesAndRegistration) {
    FUnknown* unknown = FMemoryStream::createUnknown();
    ASSERT_NE(unknown, nullptr);
    IBStream* stream = nullptr;
    ASSERT_EQ(unknown->queryInterface(IBStream::iid.getData(), reinterpret_cast<void**>(&stream)), kResultOk);
    IMemoryStream* memory = nullptr;
    ASSERT_EQ(stream->queryInterface(IMemoryStream::iid.getData(), reinterpret_cast<void**>(&memory)), kResultOk);
    // Whichever interface one starts from, the FUnknown pointer is the same.
    EXPECT_EQ(static_cast<FUnknown*>(memory), unknown);
    memory->release();
    stream->release();
    // Each successful queryInterface added a reference. With those two released, this one is the
    // last and the count comes to 0.
    EXPECT_EQ(unknown->release(), 0u);

    CmObject* made = FMemoryStream::getStaticClassInfo()->createInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("FStream"));
    EXPECT_TRUE(static_cast<FMemoryStream*>(made)->isOwned());
    made->release();
}

TEST(FMemoryStreamTest, ArchiveForm) {
    FMemoryStream content;
    content.write("hello", 5);
    FMemoryStream archived;
    {
        StreamArchive out(&archived, true);
        EXPECT_TRUE(content.write(out));
    }
    // Four bytes of count, lowest first, then the content.
    EXPECT_EQ(contentOf(archived), (Bytes{5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'}));

    archived.rewind();
    FMemoryStream back;
    StreamArchive in(&archived, false);
    EXPECT_TRUE(back.read(in));
    EXPECT_EQ(contentOf(back), contentOf(content));
    // Left at the start, ready for reading, not after the loaded bytes.
    EXPECT_EQ(back.tell(), 0);

    FMemoryStream empty;
    FMemoryStream emptyArchived;
    StreamArchive emptyOut(&emptyArchived, true);
    EXPECT_TRUE(empty.write(emptyOut));
    EXPECT_EQ(contentOf(emptyArchived), (Bytes{0, 0, 0, 0}));
}

TEST(FMemoryStreamTest, BadArchiveCountsLeaveTheContent) {
    struct Case {
        const char* name;
        Bytes archive;
        bool ok;
        Bytes after;
    };
    // A count of zero succeeds but keeps the old bytes. The bad ones are two of four count bytes,
    // -1, 9 with two bytes present, and 2147483647 with one. The count must be held against what
    // is left before the old content is touched.
    const Case cases[] = {
        {"zero", {0, 0, 0, 0}, true, {'o', 'l', 'd'}},
        {"missing count", {2, 0}, false, {'o', 'l', 'd'}},
        {"negative", {0xFF, 0xFF, 0xFF, 0xFF}, false, {'o', 'l', 'd'}},
        {"longer than the archive", {9, 0, 0, 0, 'a', 'b'}, false, {'o', 'l', 'd'}},
        {"huge", {0xFF, 0xFF, 0xFF, 0x7F, 'a'}, false, {'o', 'l', 'd'}},
    };
    for (const Case& c : cases) {
        FMemoryStream target;
        target.write("old", 3);
        // The stream works on the block it is given and the cases are const, hence a copy.
        Bytes bytes = c.archive;
        FMemoryStream source(bytes.data(), int32(bytes.size()));
        StreamArchive in(&source, false);
        EXPECT_EQ(target.read(in), c.ok) << c.name;
        EXPECT_EQ(contentOf(target), c.after) << c.name;
    }

    // A source that cannot say how much it holds: the bytes that came are kept, no more.
    Bytes bytes = {9, 0, 0, 0, 'a', 'b'};
    UnseekableStream source(bytes.data(), int32(bytes.size()));
    StreamArchive in(&source, false);
    FMemoryStream target;
    // The shortage shows only while reading, so the old content is already gone by then; the
    // result is false although two bytes were kept.
    EXPECT_FALSE(target.read(in));
    EXPECT_EQ(contentOf(target), (Bytes{'a', 'b'}));
}

TEST(FMemoryStreamTest, CopyToWritesTheWholeContent) {
    FMemoryStream s;
    s.write("abc", 3);
    FMemoryStream target;
    EXPECT_TRUE(s.copyTo(&target));
    EXPECT_EQ(contentOf(target), (Bytes{'a', 'b', 'c'}));
    uint8 two[2];
    // Two bytes of caller memory cannot take three, so the failed write must come through as
    // false.
    FMemoryStream small(two, 2);
    EXPECT_FALSE(s.copyTo(&small));
    EXPECT_FALSE(s.copyTo(nullptr));
}

TEST(FMemoryStreamTest, HostClassesMakeMemoryStreamsForComponents) {
    // Has to run before createInstance, so that the stream class is known under its interface id.
    FHostClasses::runRegistrationHooks();
    FUnknown* unknown = FHostClasses::createInstance(IMemoryStream::iid.getData());
    ASSERT_NE(unknown, nullptr);
    CmObject* object = CmObject::fromUnknown(unknown);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->isTypeOf("FMemoryStream"));
    // The one reference belongs to the caller; fromUnknown adds none, so object must not be
    // released separately.
    EXPECT_EQ(object->getRefCount(), 1);
    void* stream = nullptr;
    EXPECT_EQ(unknown->queryInterface(IBStream::iid.getData(), &stream), kResultOk);
    static_cast<IBStream*>(stream)->release();
    unknown->release();
}

TEST(FMemoryStreamTest, AttributeFormRoundTrips) {
    FMemoryStream source;
    const Bytes content = {1, 2, 3, 4, 5};
    source.write(content.data(), int64(content.size()));
    FAttributes attributes;
    ASSERT_TRUE(source.storeAttributes(attributes));
    // The member refers to the stream's own block.
    EXPECT_EQ(attributes.getBinary("Data"), source.getData());
    ASSERT_EQ(attributes.getBinarySize("Data"), 5u);

    FMemoryStream loaded;
    // Longer than the new content, so bytes left over from before would show.
    loaded.write("old content that is longer", 26);
    ASSERT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_EQ(contentOf(loaded), content);
    EXPECT_EQ(loaded.tell(), 0);

    // Loading its own stored content leaves it as it is.
    ASSERT_TRUE(source.loadAttributes(attributes));
    EXPECT_EQ(contentOf(source), content);

    // Made self-contained, the set keeps a copy of its own.
    ASSERT_TRUE(attributes.makeSelfContained());
    // Gives up the block the member used to refer to, so the load below depends on the set's own
    // copy.
    source.setSize(0);
    FMemoryStream again;
    ASSERT_TRUE(again.loadAttributes(attributes));
    EXPECT_EQ(contentOf(again), content);
}

TEST(FMemoryStreamTest, AttributeFormOfSizeZero) {
    FMemoryStream empty;
    FAttributes attributes;
    ASSERT_TRUE(empty.storeAttributes(attributes));
    // The member is stored even with no bytes, so an empty stream can be told from one that was
    // not stored.
    EXPECT_TRUE(attributes.contains("Data"));
    EXPECT_EQ(attributes.getBinarySize("Data"), 0u);

    FMemoryStream loaded;
    loaded.write("abc", 3);
    EXPECT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_EQ(loaded.getSize(), 0);
    EXPECT_EQ(loaded.getData(), nullptr);
    EXPECT_FALSE(loaded.isFailed());

    // A missing member empties the stream too.
    FAttributes none;
    loaded.write("abc", 3);
    EXPECT_TRUE(loaded.loadAttributes(none));
    EXPECT_EQ(loaded.getSize(), 0);
}

// Caller memory takes the content only where it fits its block exactly as sizing allows.
TEST(FMemoryStreamTest, AttributeLoadIntoCallerMemory) {
    // 5000 bytes cannot go into a block of 100 that may not grow, so the load is refused and the
    // stream counts as failed.
    Bytes big(5000, 7);
    FAttributes attributes;
    attributes.setBinary("Data", big.data(), uint32(big.size()), true);
    uint8 block[100] = {};
    FMemoryStream small(block, 100);
    EXPECT_FALSE(small.loadAttributes(attributes));
    EXPECT_TRUE(small.isFailed());
}
