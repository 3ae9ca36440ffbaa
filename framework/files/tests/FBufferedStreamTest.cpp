/*
 * Checks a block buffer that reads and, in write mode, also collects writes, over a source that
 * logs the place and size of what reaches it. Small requests are served from one block, larger
 * ones go straight through, and collected bytes have to reach the source before anything could
 * lose or bypass them: a flush, a large write, a new stream or the release. Several tests compare
 * the exact sequence of wrapped calls, so a change in buffering shows even where the data stays
 * right. The closing test compares random operations with a plain memory stream.
 */
#include "framework/files/FBufferedStream.h"

#include "framework/files/tests/CountingStream.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/object/CmBufferPool.h"
#include "framework/ui/values/UProgressHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

class PositionHook : public UProgressHook {
public:
    void setPosition(int32 value) override { position = value; }
    int32 getPosition() override { return position; }
    // Starts at -1, a value that differs from the 0 reported for a position before the start.
    int32 position = -1;
};

// The wrapped stream is counted: the test keeps one reference, the buffered stream another.
struct Wrapped {
    explicit Wrapped(int64 size) : stream(new CountingStream(size)) {}
    ~Wrapped() { stream->release(); }
    CountingStream* operator->() const { return stream; }
    CountingStream* stream;
};

std::vector<uint8> contentOf(FMemoryStream& stream) {
    return std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize());
}

} // namespace

TEST(FBufferedStreamTest, ReadModeReadsOneBlockAtATime) {
    Wrapped file(25000);
    FBufferedStream buffered(file.stream, 10240, false);
    int64 count = 0;
    uint8 byte = 0;
    while (buffered.read(&byte, 1) == 1) {
        ASSERT_EQ(byte, CountingStream::byteAt(count)) << count;
        ++count;
    }
    EXPECT_EQ(count, 25000);
    EXPECT_EQ(buffered.tell(), 25000);
    // 25000 bytes are two blocks of 10240 and a short one of 4520. The short block already shows
    // the end, so further reads there do not ask the source again.
    EXPECT_EQ(file->reads, 3);
    EXPECT_EQ(buffered.read(&byte, 1), 0);
    EXPECT_EQ(file->reads, 3);
}

TEST(FBufferedStreamTest, ReadLargerThanABlockGoesStraightThrough) {
    Wrapped file(20000);
    FBufferedStream buffered(file.stream, 4096, false);
    std::vector<uint8> got(5000);
    EXPECT_EQ(buffered.read(got.data(), 10), 10);
    EXPECT_EQ(buffered.read(got.data(), 5000), 5000);
    // The large read starts at position 10 and is asked of the source as a whole, although the
    // block still held 4086 of those bytes.
    EXPECT_EQ(file->readCounts, (std::vector<int64>{4096, 5000}));
    EXPECT_EQ(buffered.tell(), 5010);
    EXPECT_EQ(got[0], CountingStream::byteAt(10));
    EXPECT_EQ(got[4999], CountingStream::byteAt(5009));
    // The position entered the next block, so the first block is gone.
    uint8 byte = 0;
    EXPECT_EQ(buffered.read(&byte, 1), 1);
    EXPECT_EQ(byte, CountingStream::byteAt(5010));
    EXPECT_EQ(file->readCounts.back(), 4096);
}

TEST(FBufferedStreamTest, SeeksInsideTheBlockKeepItOthersDropIt) {
    Wrapped file(1000);
    FBufferedStream buffered(file.stream, 100, false);
    struct Step {
        int64 offset;
        int32 mode;
        int64 position;
        int reads; // wrapped reads after reading one byte there
    };
    // Reading one byte after each seek moves the next relative start: from 51, -40 gives 11. Mode
    // 2 adds the offset to the size, so -1 gives 999 and -600 gives 400. The unknown mode 7
    // ignores its offset and stays at 1000, where the read costs a request but gives nothing.
    const Step steps[] = {
        {0, 0, 0, 1},   {50, 0, 50, 1},  {-40, 1, 11, 1},  {250, 0, 250, 2},
        {10, 0, 10, 3}, {-1, 2, 999, 4}, {40, 7, 1000, 5}, {-600, 2, 400, 6},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(buffered.seek(s.offset, s.mode), s.position) << s.offset << " mode " << s.mode;
        uint8 byte = 0;
        int64 got = buffered.read(&byte, 1);
        if (s.position < 1000) {
            EXPECT_EQ(got, 1);
            EXPECT_EQ(byte, CountingStream::byteAt(s.position));
        } else {
            EXPECT_EQ(got, 0);
        }
        EXPECT_EQ(file->reads, s.reads) << s.offset << " mode " << s.mode;
    }
    EXPECT_EQ(buffered.seek(0, 2), 1000);
    // The sum would overflow, so the seek is refused and the position stays.
    EXPECT_EQ(buffered.seek(INT64_MAX, 1), -1);
    EXPECT_EQ(buffered.tell(), 1000);
    buffered.rewind();
    EXPECT_EQ(buffered.tell(), 0);
}

TEST(FBufferedStreamTest, WriteModeWritesABlockOnceAtItsPlace) {
    Wrapped file(1000);
    FBufferedStream buffered(file.stream, 256, true);
    std::vector<uint8> data(100, 0xAB);
    buffered.seek(300, 0);
    EXPECT_EQ(buffered.write(data.data(), 100), 100);
    EXPECT_TRUE(file->writes.empty());
    // Moving away and back must not hand the same bytes on twice. Whichever call writes them, the
    // log holds a single write of 100 bytes at 300.
    buffered.seek(800, 0);
    buffered.seek(300, 0);
    buffered.flush();
    using Writes = std::vector<std::pair<int64, int64>>;
    EXPECT_EQ(file->writes, (Writes{{300, 100}}));
    // The neighbours at 299 and 400 keep the source's bytes, so the write covered what was
    // collected and not the whole block.
    EXPECT_EQ(file->getData()[299], CountingStream::byteAt(299));
    EXPECT_EQ(file->getData()[300], 0xAB);
    EXPECT_EQ(file->getData()[399], 0xAB);
    EXPECT_EQ(file->getData()[400], CountingStream::byteAt(400));
}

TEST(FBufferedStreamTest, WritesAcrossBlockBoundaries) {
    Wrapped file(0);
    FBufferedStream buffered(file.stream, 16, true);
    using Writes = std::vector<std::pair<int64, int64>>;
    EXPECT_EQ(buffered.write("aaaaaaaaaa", 10), 10);
    EXPECT_EQ(buffered.write("bbbbbbbbbbbb", 12), 12);
    // The first 6 of the 12 bytes complete the block, which is written at once. The other 6 wait,
    // so the position is 22 while the source has received 16.
    EXPECT_EQ(file->writes, (Writes{{0, 16}}));
    EXPECT_EQ(buffered.tell(), 22);
    buffered.flush();
    EXPECT_EQ(file->writes, (Writes{{0, 16}, {16, 6}}));
    // With nothing collected since, a second flush writes nothing.
    buffered.flush();
    EXPECT_EQ(file->writes.size(), 2u);

    // Larger than a block: collected bytes first, then the block goes straight through.
    EXPECT_EQ(buffered.write("cc", 2), 2);
    const char* large = "dddddddddddddddddddddddddddddddddddddddd";
    EXPECT_EQ(buffered.write(large, 40), 40);
    // The two waiting bytes at 22 have to go out before the 40 at 24, which keeps the writes in
    // order.
    EXPECT_EQ(file->writes, (Writes{{0, 16}, {16, 6}, {22, 2}, {24, 40}}));
    EXPECT_EQ(buffered.tell(), 64);

    // Reads in write mode see everything written.
    EXPECT_EQ(buffered.write("e", 1), 1);
    buffered.seek(8, 0);
    char got[64] = {};
    // The data is now 65 bytes long, the last one still collected when the seek began. From 8 that
    // leaves 57: 2 a, 12 b, 2 c, 40 d and the e.
    EXPECT_EQ(buffered.read(got, 64), 57);
    EXPECT_EQ(std::string(got, 57), "aabbbbbbbbbbbbccdddddddddddddddddddddddddddddddddddddddde");
}

TEST(FBufferedStreamTest, GapsInsideABlockAreNeverWrittenOver) {
    Wrapped file(64);
    FBufferedStream buffered(file.stream, 32, true);
    using Writes = std::vector<std::pair<int64, int64>>;
    buffered.write("XXXX", 4);
    buffered.seek(8, 0);
    buffered.write("YYYY", 4);
    buffered.seek(28, 0);
    buffered.write("ZZ", 2);
    buffered.seek(20, 0);
    buffered.write("WW", 2);
    buffered.write("VV", 2); // adjoins the run before it
    buffered.flush();
    // Runs go out in the order they were made, not by position, so 28 comes before 20. The two
    // writes at 20 and 22 touch and become one run of 4.
    EXPECT_EQ(file->writes, (Writes{{0, 4}, {8, 4}, {28, 2}, {20, 4}}));
    const uint8* data = file->getData();
    // These are the bytes bordering the four runs. Writing the block as a whole could have
    // replaced them with bytes that were not loaded.
    for (int64 i : {4, 7, 12, 19, 24, 27, 30})
        EXPECT_EQ(data[i], CountingStream::byteAt(i)) << i;
    EXPECT_EQ(std::memcmp(data + 20, "WWVV", 4), 0);
}

TEST(FBufferedStreamTest, ReadModeRefusesWrites) {
    Wrapped file(100);
    FBufferedStream buffered(file.stream, 16, false);
    std::vector<uint8> data(40, 1);
    EXPECT_EQ(buffered.write(data.data(), 4), 0);
    // 40 bytes exceed the block of 16, so the refusal must also hold on the path that bypasses the
    // buffer.
    EXPECT_EQ(buffered.write(data.data(), 40), 0);
    EXPECT_TRUE(file->writes.empty());
    uint8 byte = 0;
    EXPECT_EQ(buffered.read(&byte, 1), 1);
    // The refused writes did not move the position.
    EXPECT_EQ(byte, CountingStream::byteAt(0));
}

TEST(FBufferedStreamTest, CollectedBytesSurviveReleaseAndStreamChange) {
    Wrapped first(0);
    Wrapped second(0);
    auto* buffered = new FBufferedStream(first.stream, 64, true);
    EXPECT_EQ(first->getRefCount(), 2);
    buffered->write("abc", 3);
    // The three collected bytes belong to the first stream, so they are written there before its
    // reference is given up.
    buffered->setStream(second.stream);
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_EQ(first->getSize(), 3);
    buffered->write("de", 2);
    // The release writes out what is left, here to the second stream, and drops the reference to
    // it.
    buffered->release();
    EXPECT_EQ(second->getRefCount(), 1);
    ASSERT_EQ(second->getSize(), 2);
    EXPECT_EQ(std::memcmp(second->getData(), "de", 2), 0);
}

TEST(FBufferedStreamTest, TakesItsBlockFromThePoolAndGivesItBack) {
    // Declared outside the inner scope, because the buffered stream gives its block back when it
    // is destroyed.
    CmBufferPool pool;
    pool.releaseBuffer(new CmBuffer(8192));
    Wrapped file(10000);
    {
        FBufferedStream buffered(file.stream, 4096, false, &pool);
        // A pooled buffer may be larger than the 4096 asked for. Its full size then becomes the
        // block size, as the read of 8192 below shows.
        EXPECT_EQ(buffered.getBlockSize(), 8192);
        EXPECT_EQ(pool.getCount(), 0);
        std::vector<uint8> got(10);
        EXPECT_EQ(buffered.read(got.data(), 10), 10);
        EXPECT_EQ(file->readCounts, (std::vector<int64>{8192}));
    }
    EXPECT_EQ(pool.getCount(), 1);
    EXPECT_EQ(pool.getBlockSize(0), 8192u);
}

TEST(FBufferedStreamTest, ReportsPositionsByTheReportersScale) {
    Wrapped file(1000);
    FBufferedStream buffered(file.stream, 100, false);
    PositionHook hook;
    buffered.attachProgress(&hook);
    std::vector<uint8> got(150);
    for (int i = 0; i < 150; ++i)
        buffered.read(got.data() + i, 1);
    EXPECT_EQ(hook.position, 150);

    // Past 31 bits: divided by the scale, and never wrapped to a negative position.
    const int64 far = 5000000000LL;
    // For 6000000000 the scale comes out as 10, which turns position 5000000000 into 500000000 and
    // fits 31 bits.
    hook.setScale(UProgressHook::getScaleFor(6000000000LL));
    buffered.seek(far, 0);
    EXPECT_EQ(hook.position, 500000000);
    hook.setScale(1);
    buffered.seek(far, 0);
    // With scale 1 the position does not fit and is held at the largest value; the one before the
    // start is reported as 0.
    EXPECT_EQ(hook.position, INT32_MAX);
    buffered.seek(-5, 0);
    EXPECT_EQ(hook.position, 0);
}

TEST(FBufferedStreamTest, TypedReadingWorksThroughIt) {
    Wrapped file(0);
    file->swap = 1;
    file->writeSizedString("hello");
    file->writeInt32(258);
    file->rewind();
    // The block of 8 is smaller than the 5 characters and 4 number bytes together, so the typed
    // reads cross a block boundary. The byte order setting has to come over from the source, or
    // the number would be read reversed.
    FBufferedStream buffered(file.stream, 8, false);
    EXPECT_EQ(buffered.swap, 1);
    char* text = buffered.readSizedString();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "hello");
    // The string is a new array that belongs to the caller.
    delete[] text;
    int32 value = 0;
    EXPECT_TRUE(buffered.readInt32(&value));
    EXPECT_EQ(value, 258);
    EXPECT_FALSE(buffered.readInt32(&value));
}

TEST(FBufferedStreamTest, BadSourcesAndCountsFailCleanly) {
    CmObject* made = FClassRegistry::createInstance("FBufferedStream");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("FStream"));
    auto* empty = static_cast<FBufferedStream*>(made);
    char buffer[8] = {};
    EXPECT_EQ(empty->read(buffer, 8), 0);
    EXPECT_EQ(empty->write(buffer, 8), 0);
    EXPECT_EQ(empty->seek(5, 0), 0);
    made->release();

    // A source that breaks after 150 bytes.
    Wrapped broken(1000);
    broken->failFrom = 150;
    FBufferedStream reader(broken.stream, 100, false);
    std::vector<uint8> got(1000);
    int64 total = 0;
    // 150 is no multiple of 7, so the total runs ahead of the bytes really read and merely places
    // the next read in the buffer. The true count is the position.
    while (reader.read(got.data() + total, 7) > 0)
        total += 7;
    EXPECT_EQ(reader.tell(), 150);
    // A large read reaches the source and answers its failure.
    EXPECT_EQ(reader.read(got.data(), 500), -1);
    EXPECT_EQ(reader.tell(), 150);
    reader.seek(0, 0);
    // Started from 0, the same large read meets 150 good bytes first and answers those instead of
    // the failure.
    EXPECT_EQ(reader.read(got.data(), 500), 150);

    // A source that cannot be placed hands out nothing rather than bytes of another place.
    Wrapped stuck(1000);
    FBufferedStream unplaced(stuck.stream, 100, false);
    stuck->seekFails = true;
    // Both the small read through the block and the large one past it must notice that the source
    // could not be placed.
    EXPECT_EQ(unplaced.read(got.data(), 10), 0);
    EXPECT_EQ(unplaced.read(got.data(), 500), 0);
    EXPECT_EQ(unplaced.seek(0, 2), -1);

    Wrapped file(10);
    FBufferedStream writer(file.stream, 16, true);
    // The seek itself is accepted, but 5 bytes from there would pass the largest position, so the
    // write is refused before anything is collected.
    EXPECT_EQ(writer.seek(INT64_MAX - 2, 0), INT64_MAX - 2);
    EXPECT_EQ(writer.write("abcde", 5), 0);
    EXPECT_EQ(writer.seek(10, 1), -1);
    // A negative position is accepted and reported too, yet reading and writing there answer 0.
    EXPECT_EQ(writer.seek(-3, 0), -3);
    EXPECT_EQ(writer.write("abcde", 5), 0);
    EXPECT_EQ(writer.read(got.data(), 5), 0);
    writer.flush();
    EXPECT_TRUE(file->writes.empty());
}

namespace {

// The same random operations on a buffered stream over a memory stream and on a plain memory
// stream give the same answers and the same bytes.
void compareWithPlainStream(bool writeMode, int32 blockSize, uint32 seed) {
    Wrapped file(300);
    // The model is a separate copy, so writes to one stream cannot show up in the other.
    FMemoryStream plain(*file.stream);
    plain.rewind();
    FBufferedStream buffered(file.stream, blockSize, writeMode);
    std::mt19937 random(seed);
    auto pick = [&](int64 low, int64 high) { return std::uniform_int_distribution<int64>(low, high)(random); };
    // A quarter of the counts are tiny, a quarter lie within one byte of the block size, where the
    // choice between buffer and source changes, and the rest reach up to three blocks.
    auto count = [&] {
        switch (pick(0, 3)) {
        case 0:
            return pick(1, 4);
        case 1:
            return pick(blockSize - 1, blockSize + 1);
        default:
            return pick(1, 3 * blockSize);
        }
    };
    std::vector<uint8> a(4 * blockSize), b(4 * blockSize);
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step << " at " << plain.tell());
        // Read mode draws from 0 to 4, which leaves out writing and flushing.
        switch (pick(0, writeMode ? 6 : 4)) {
        case 0:
        case 1: {
            int64 n = count();
            int64 got = plain.read(b.data(), n);
            // In write mode this also covers reading bytes that are collected but not yet written
            // to the source.
            ASSERT_EQ(buffered.read(a.data(), n), got);
            ASSERT_EQ(std::memcmp(a.data(), b.data(), size_t(got)), 0);
            break;
        }
        case 2: {
            // Positions stay within the data: the plain stream moves back to its end when read behind it.
            int64 target = pick(0, plain.getSize());
            ASSERT_EQ(buffered.seek(target, 0), plain.seek(target, 0));
            break;
        }
        case 3: {
            int64 offset = pick(-2 * blockSize, 2 * blockSize);
            // Keeps the target between 0 and the end, for the reason given at the absolute seek.
            offset = std::clamp(offset, -plain.tell(), plain.getSize() - plain.tell());
            ASSERT_EQ(buffered.seek(offset, 1), plain.seek(offset, 1));
            break;
        }
        case 4: {
            // Zero or negative, since mode 2 adds the offset to the size in both streams.
            int64 offset = -pick(0, plain.getSize());
            ASSERT_EQ(buffered.seek(offset, 2), plain.seek(offset, 2));
            break;
        }
        case 5: {
            int64 n = count();
            for (int64 i = 0; i < n; ++i)
                a[i] = uint8(random());
            ASSERT_EQ(buffered.write(a.data(), n), plain.write(a.data(), n));
            break;
        }
        default:
            buffered.flush();
            break;
        }
        ASSERT_EQ(buffered.tell(), plain.tell());
    }
    // Collected bytes must reach the source before its content can be compared.
    buffered.flush();
    EXPECT_EQ(contentOf(*file.stream), contentOf(plain));
}

} // namespace

TEST(FBufferedStreamTest, BehavesLikeThePlainStream) {
    // Small blocks make the 3000 steps cross boundaries often, and 7 adds a size that is no power
    // of two.
    for (int32 blockSize : {7, 16, 64}) {
        for (uint32 seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << "block " << blockSize << " seed " << seed);
            compareWithPlainStream(false, blockSize, seed);
            compareWithPlainStream(true, blockSize, seed);
        }
    }
}
