/*
 * Checks a read-only block buffer against a source stream that logs the size of each read and
 * counts seeks and flushes, so the tests see both the bytes handed out and the traffic underneath.
 * The source's bytes follow from their position, which lets a read be checked without a stored
 * copy. The reader loads blocks from where the source stands, and requests that cover whole blocks
 * bypass the buffer. The last test runs random operations on the reader and on a plain memory
 * stream side by side.
 */
#include "framework/files/FBlockStreamReader.h"

#include "framework/files/tests/CountingStream.h"
#include "framework/foundation/FClassRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Holds the test's own reference to the source, and the reader takes a second. Declared before the
// reader in each test, it is destroyed after it.
struct Wrapped {
    explicit Wrapped(int64 size) : stream(new CountingStream(size)) {}
    ~Wrapped() { stream->release(); }
    CountingStream* operator->() const { return stream; }
    CountingStream* stream;
};

// The bytes a read answered are the source's bytes from the position before it.
void expectSourceBytes(const std::vector<uint8>& got, int64 count, int64 from) {
    // The assertion ends just this helper on the first mismatch; the calling test goes on.
    for (int64 i = 0; i < count; ++i)
        ASSERT_EQ(got[size_t(i)], CountingStream::byteAt(from + i)) << "at " << from + i;
}

} // namespace

TEST(FBlockStreamReaderTest, SmallReadsComeFromOneBlock) {
    Wrapped file(10000);
    FBlockStreamReader reader(file.stream, 4096);
    EXPECT_EQ(file->getRefCount(), 2);
    std::vector<uint8> got(10);
    EXPECT_EQ(reader.read(got.data(), 10), 10);
    EXPECT_EQ(reader.read(got.data(), 10), 10);
    expectSourceBytes(got, 10, 10);
    // Both reads of 10 were served by a single request for a whole block.
    EXPECT_EQ(file->readCounts, (std::vector<int64>{4096}));
    EXPECT_EQ(reader.tell(), 20);
    EXPECT_EQ(reader.write("x", 1), 0);
    EXPECT_EQ(file->writes.size(), 0u);
}

TEST(FBlockStreamReaderTest, ReadsAcrossBlocksAndAtTheEnd) {
    Wrapped file(100);
    FBlockStreamReader reader(file.stream, 16);
    std::vector<uint8> got(64);
    struct Step {
        int64 count;
        int64 answer;
        std::vector<int64> wrappedReads; // the counts asked of the source by this read
    };
    const Step steps[] = {
        {5, 5, {16}},           // one block, 11 left over
        {40, 40, {16, 16}},     // the rest, a whole block straight through, 13 from a new block
        {3, 3, {}},             // from what is left of it
        {48, 48, {16, 16, 16}}, // straight through up to byte 96
        {10, 4, {16, 16}},      // the last 4, then the source is done
        {10, 0, {16}},
    };
    int64 at = 0;
    // The position carries over from step to step: 5, 45, 48, 96, 100 and 100 again. In the second
    // step 11 bytes come from the buffer up to 16, 16 go straight through up to 32, and 13 come
    // from the block loaded at 32.
    for (const Step& s : steps) {
        // The log grows over the whole test, so the entries added by this read are those behind
        // the old size.
        size_t before = file->readCounts.size();
        EXPECT_EQ(reader.read(got.data(), s.count), s.answer) << s.count;
        expectSourceBytes(got, s.answer, at);
        std::vector<int64> asked(file->readCounts.begin() + long(before), file->readCounts.end());
        EXPECT_EQ(asked, s.wrappedReads) << s.count;
        at += s.answer;
        EXPECT_EQ(reader.tell(), at);
    }
    EXPECT_EQ(reader.read(got.data(), 0), 0);
    EXPECT_EQ(reader.read(got.data(), -1), 0);
}

TEST(FBlockStreamReaderTest, SeeksInsideTheBlockLeaveTheSourceAlone) {
    Wrapped file(1000);
    FBlockStreamReader reader(file.stream, 64);
    std::vector<uint8> got(20);
    reader.read(got.data(), 20);
    int seeks = file->seeks;
    struct Case {
        int64 offset;
        int32 mode;
        int64 position;
        bool touches; // the source is moved
    };
    // The block holds 0 to 63 at first. Position 64, just behind its last byte, still counts as
    // inside, so the third case leaves the source alone. Position 65 in the fifth case lies one
    // further than the end of the reloaded block and moves it.
    const Case cases[] = {
        {-20, 1, 0, false}, {63, 0, 63, false}, {1, 1, 64, false},
        {-64, 1, 0, true}, // reading at 64 loaded the next block
        {65, 0, 65, true},  {-2, 1, 63, true},  {500, 0, 500, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reader.seek(c.offset, c.mode), c.position) << c.offset << " mode " << c.mode;
        EXPECT_EQ(file->seeks > seeks, c.touches) << c.offset << " mode " << c.mode;
        seeks = file->seeks;
        // Reading there gives that place's bytes; afterwards seek back to it for the next case.
        EXPECT_EQ(reader.read(got.data(), 1), 1);
        expectSourceBytes(got, 1, c.position);
        // Undoes the one-byte read, because the relative cases start from the position of the case
        // before: 63 plus 1 gives 64.
        reader.seek(-1, 1);
        seeks = file->seeks;
    }
    // Seeking from the end is refused, and so is a target that overflows. Both leave the position
    // at 500.
    EXPECT_EQ(reader.seek(0, 2), -1);
    EXPECT_EQ(reader.seek(INT64_MAX, 1), -1);
    EXPECT_EQ(reader.tell(), 500);
    reader.rewind();
    EXPECT_EQ(reader.tell(), 0);
}

TEST(FBlockStreamReaderTest, SeekingBackAfterTheBlockWasPassedReadsTheRightBytes) {
    Wrapped file(200);
    FBlockStreamReader reader(file.stream, 16);
    std::vector<uint8> got(64);
    // 4 from a block, 12 more from it and 16 straight through: the block no longer lies behind the
    // position.
    reader.read(got.data(), 4);
    reader.read(got.data(), 28);
    // The buffer still holds bytes 0 to 15 while the position is 32. Taking it for the 16 bytes
    // just before the position would answer byte 6 here instead of byte 22.
    EXPECT_EQ(reader.seek(-10, 1), 22);
    EXPECT_EQ(reader.read(got.data(), 4), 4);
    expectSourceBytes(got, 4, 22);

    // Likewise after a seek outside the block.
    EXPECT_EQ(reader.seek(100, 0), 100);
    EXPECT_EQ(reader.seek(-3, 1), 97);
    EXPECT_EQ(reader.read(got.data(), 4), 4);
    expectSourceBytes(got, 4, 97);
}

TEST(FBlockStreamReaderTest, FlushDropsTheBufferedRest) {
    Wrapped file(100);
    FBlockStreamReader reader(file.stream, 32);
    std::vector<uint8> got(8);
    reader.read(got.data(), 5);
    reader.flush();
    EXPECT_EQ(file->flushes, 1);
    // After 5 bytes were read the source already stood at 32, the end of its block. Dropping the
    // 27 bytes left over moves the reader there.
    EXPECT_EQ(reader.tell(), 32);
    EXPECT_EQ(reader.seek(-3, 1), 29);
    EXPECT_EQ(reader.read(got.data(), 1), 1);
    expectSourceBytes(got, 1, 29);
}

TEST(FBlockStreamReaderTest, BadSourcesFailCleanly) {
    // Made by class name, the reader has no source: reads and seeks answer 0, and a flush does
    // nothing harmful.
    CmObject* made = FClassRegistry::createInstance("FBlockStreamReader");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("FStream"));
    auto* empty = static_cast<FBlockStreamReader*>(made);
    char buffer[8] = {};
    EXPECT_EQ(empty->read(buffer, 8), 0);
    EXPECT_EQ(empty->seek(4, 0), 0);
    empty->flush();
    made->release();

    // A source that breaks after 50 bytes.
    Wrapped broken(1000);
    broken->failFrom = 50;
    FBlockStreamReader reader(broken.stream, 16);
    std::vector<uint8> got(1000);
    // The bytes that arrived before the failure are still handed over and counted.
    EXPECT_EQ(reader.read(got.data(), 1000), 50);
    expectSourceBytes(got, 50, 0);
    EXPECT_EQ(reader.read(got.data(), 5), 0);
    EXPECT_EQ(reader.tell(), 50);
    int32 value = 7;
    EXPECT_FALSE(reader.readInt32(&value));
    // A failed typed read does not keep the old value but sets it to 0.
    EXPECT_EQ(value, 0);

    // A source that cannot be moved keeps the reader where the source stands.
    Wrapped stuck(100);
    FBlockStreamReader unplaced(stuck.stream, 16);
    unplaced.read(got.data(), 4);
    stuck->seekFails = true;
    EXPECT_EQ(unplaced.seek(50, 0), -1);
    // The failed seek gives up the rest of the block: 4 bytes were read, but the source stands at
    // 16, so reading goes on there and not at 4.
    EXPECT_EQ(unplaced.tell(), 16);
    EXPECT_EQ(unplaced.read(got.data(), 4), 4);
    expectSourceBytes(got, 4, 16);
}

TEST(FBlockStreamReaderTest, BehavesLikeThePlainStream) {
    for (int32 blockSize : {5, 16, 100}) {
        for (uint32 seed : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << "block " << blockSize << " seed " << seed);
            Wrapped file(700);
            // The copy serves as the model. It has its own position, so reads through the reader
            // do not move it.
            FMemoryStream plain(*file.stream);
            plain.rewind();
            FBlockStreamReader reader(file.stream, blockSize);
            // The seed is fixed and named in the trace, so a failing run can be repeated.
            std::mt19937 random(seed);
            auto pick = [&](int64 low, int64 high) { return std::uniform_int_distribution<int64>(low, high)(random); };
            std::vector<uint8> a(4 * blockSize), b(4 * blockSize);
            for (int step = 0; step < 2000; ++step) {
                SCOPED_TRACE(testing::Message() << "step " << step << " at " << plain.tell());
                int64 kind = pick(0, 3);
                if (kind <= 1) {
                    // Up to four blocks at once, so that reads from the buffer, whole blocks
                    // straight through and mixtures of both occur.
                    int64 n = pick(1, 4 * blockSize);
                    int64 got = plain.read(b.data(), n);
                    ASSERT_EQ(reader.read(a.data(), n), got);
                    ASSERT_EQ(std::memcmp(a.data(), b.data(), size_t(got)), 0);
                } else if (kind == 2) {
                    int64 target = pick(0, plain.getSize());
                    ASSERT_EQ(reader.seek(target, 0), plain.seek(target, 0));
                } else {
                    // Clamped to keep the target between 0 and the end. At position 3 with blocks
                    // of 5, a pick of -10 becomes -3.
                    int64 offset =
                        std::clamp(pick(-2 * blockSize, 2 * blockSize), -plain.tell(), plain.getSize() - plain.tell());
                    ASSERT_EQ(reader.seek(offset, 1), plain.seek(offset, 1));
                }
                ASSERT_EQ(reader.tell(), plain.tell());
            }
        }
    }
}
