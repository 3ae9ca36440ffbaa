/*
 * Checks the stream that compresses what is written to it and decompresses what is read from it,
 * together with the static copy, ratio and engine lookup helpers. Most tests pack known bytes with
 * the fixture's compress(), open them again with reader() and compare. In these tests
 * beginCompression or beginDecompression comes before data moves, and compressed data is complete
 * only after endCompression or destruction. A read answers 0 at a proper end and -1 after an
 * error, and many checks rest on that difference. Objects are reference counted, so the order of
 * the release calls matters.
 */
#include "framework/files/FCompressionStream.h"

#include "framework/files/FStreamCounter.h"
#include "framework/files/tests/CountingStream.h"
#include "framework/files/tests/ZlibTestSupport.h"
#include "framework/foundation/FComponentRegistry.h"
#include "framework/ui/values/UProgressHook.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

namespace {

// Each test gets its own engine, and the fixture's reference is dropped at the end; streams that
// use it hold references of their own.
class FCompressionStreamTest : public ::testing::Test {
protected:
    void TearDown() override { engine->release(); }

    // Compressed through a compression stream written in pieces.
    Bytes compress(const Bytes& data, float strength = 0.5f) {
        // The sink is kept by a reference of its own, so its content can still be read after the
        // stream is gone.
        FMemoryStream* sink = new FMemoryStream;
        auto* stream = new FCompressionStream(sink, engine);
        EXPECT_TRUE(stream->beginCompression(strength));
        for (size_t at = 0; at < data.size(); at += 10000) {
            // The last piece is whatever remains: 25000 bytes go out as 10000, 10000 and 5000. No
            // bytes at all means no write, yet ending the compression still gives a valid stream.
            const int64 piece = int64(std::min<size_t>(10000, data.size() - at));
            EXPECT_EQ(stream->write(data.data() + at, piece), piece);
        }
        // The position counts the plain bytes taken in, not the compressed bytes that reached the
        // sink.
        EXPECT_EQ(stream->tell(), int64(data.size()));
        // Ending writes out what the compressor still holds, so it must come before the content is
        // copied.
        EXPECT_TRUE(stream->endCompression());
        stream->release();
        const Bytes out = contentOf(*sink);
        sink->release();
        return out;
    }

    // A reading compression stream over the bytes; the caller releases it.
    FCompressionStream* reader(const Bytes& compressed, int64 expectedSize = -1) {
        FMemoryStream* source = streamOver(compressed);
        auto* stream = new FCompressionStream(source, engine);
        // The compression stream has its own reference by now, so it becomes the sole owner and
        // releasing it frees the source too.
        source->release();
        EXPECT_TRUE(stream->beginDecompression(expectedSize));
        return stream;
    }

    PZlibEngine* engine = new PZlibEngine;
};

// Records positions; cancels once asked to at a position.
class RecordingHook : public UProgressHook {
public:
    // Reaching the threshold sets the flag that the test has handed to setCancelFlag, so a copy
    // sees the request through the hook. With the default threshold the flag stays off for the
    // positions used here.
    void setPosition(int32 position) override {
        positions.push_back(position);
        if (position >= cancelAt) cancel = true;
    }
    std::vector<int32> positions;
    int32 cancelAt = INT32_MAX;
    bool cancel = false;
};

// A zlib stream of zero bytes far larger than it is: one 1 MiB block of zeros, then the same
// flushed block repeated, so that it inflates to blocks MiB. No end: reading must stop long before.
Bytes zlibBomb(int32 blocks) {
    z_stream zs;
    // Zlib reads the allocator fields during initialisation; null there selects its default
    // functions, while leftover values would be called as pointers.
    std::memset(&zs, 0, sizeof zs);
    EXPECT_EQ(deflateInit(&zs, 9), Z_OK);
    Bytes zeros(1 << 20, 0);
    // Compresses one MiB of zeros and returns just the bytes produced. The full flush ends on a
    // byte boundary and resets the compressor's history, so a block does not refer back to earlier
    // ones and can be repeated.
    auto flushed = [&]() {
        Bytes out(1 << 16);
        zs.next_in = zeros.data();
        zs.avail_in = uInt(zeros.size());
        zs.next_out = out.data();
        zs.avail_out = uInt(out.size());
        EXPECT_EQ(deflate(&zs, Z_FULL_FLUSH), Z_OK);
        EXPECT_EQ(zs.avail_in, 0u);
        // The output buffer is sized generously; cutting off the unused part leaves the exact
        // block.
        out.resize(out.size() - zs.avail_out);
        return out;
    };
    // The first call also emits the zlib header, which may occur only once. That is why the second
    // block, without a header, is the one to repeat.
    Bytes bomb = flushed();
    const Bytes block = flushed();
    EXPECT_EQ(flushed(), block) << "a flushed block repeats exactly";
    deflateEnd(&zs);
    // Counting starts at 1 because the first block is already there: 4096 blocks are the first one
    // plus 4095 copies.
    for (int32 i = 1; i < blocks; i++)
        bomb.insert(bomb.end(), block.begin(), block.end());
    return bomb;
}

} // namespace

TEST_F(FCompressionStreamTest, RoundTripsEverySize) {
    // 4095 and 4096 lie on either side of a full 4096-byte read, where the end of data is easily
    // missed or reported too early.
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"one byte", {42}},
        {"4095", textBytes(4095)},
        {"4096", textBytes(4096)},
        {"1 MiB", textBytes(1 << 20)},
        {"1 MiB random", randomBytes(1 << 20, 11)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes compressed = compress(c.data);
        ASSERT_FALSE(compressed.empty());
        // Reads once without an announced size and once with the exact one; for empty data the
        // second is an announced size of 0.
        for (int64 announced : {int64(-1), int64(c.data.size())}) {
            FCompressionStream* stream = reader(compressed, announced);
            // Starts at a value that is not expected, so that finding 0 later proves the final
            // read really reported the end.
            int32 last = 1;
            EXPECT_EQ(readAll([&](void* b, int32 n) { return stream->read(b, n); }, 4096, last), c.data);
            EXPECT_EQ(last, 0);
            EXPECT_EQ(stream->tell(), int64(c.data.size()));
            EXPECT_TRUE(stream->isValid());
            stream->release();
        }

        // The copy operations agree with the stream.
        FMemoryStream* source = streamOver(c.data);
        FMemoryStream* packed = new FMemoryStream;
        EXPECT_TRUE(FCompressionStream::compressStream(source, packed, engine, 0.5f, nullptr));
        // Compressing leaves the position behind the last byte written; without going back,
        // decompression would find nothing to read.
        packed->rewind();
        FMemoryStream* unpacked = new FMemoryStream;
        EXPECT_TRUE(FCompressionStream::decompressStream(packed, unpacked, engine, nullptr, 1000));
        EXPECT_EQ(contentOf(*unpacked), c.data);
        source->release();
        packed->release();
        unpacked->release();
    }
    // Random data does not shrink.
    EXPECT_GT(compress(randomBytes(1 << 20, 11)).size(), size_t(1 << 20));
}

TEST_F(FCompressionStreamTest, CompressedDataIsCompleteOnlyWhenFinished) {
    const Bytes data = textBytes(50000);
    FMemoryStream* sink = new FMemoryStream;
    {
        auto* stream = new FCompressionStream(sink, engine);
        ASSERT_TRUE(stream->beginCompression(1.0f));
        EXPECT_EQ(stream->write(data.data(), int64(data.size())), int64(data.size()));
        // A flush does not force the compressor to hand over its buffered input, so the sink holds
        // fewer than ten bytes for 50000 written.
        stream->flush();
        EXPECT_LT(sink->getSize(), 10) << "still inside the compressor";
        // Destruction finishes it.
        stream->release();
    }
    FCompressionStream* stream = reader(contentOf(*sink));
    int32 last = 1;
    EXPECT_EQ(readAll([&](void* b, int32 n) { return stream->read(b, n); }, 999, last), data);
    EXPECT_EQ(last, 0);
    stream->release();
    sink->release();
}

TEST_F(FCompressionStreamTest, StreamHoldsItsReferences) {
    FMemoryStream* sink = new FMemoryStream;
    auto* stream = new FCompressionStream(sink, engine);
    // One reference belongs to the test and one to the stream, for the sink and the engine alike;
    // releasing the stream must return both counts to 1.
    EXPECT_EQ(sink->getRefCount(), 2);
    EXPECT_EQ(engine->getRefCount(), 2);
    EXPECT_TRUE(stream->isKindOf("FStream"));
    EXPECT_TRUE(stream->isKindOf("FCompressionStream"));
    stream->release();
    EXPECT_EQ(sink->getRefCount(), 1);
    EXPECT_EQ(engine->getRefCount(), 1);
    sink->release();
}

TEST_F(FCompressionStreamTest, WithoutAnEngineOrBeginNothingMoves) {
    FCompressionEngine* none = new FCompressionEngine; // makes no compressor or decompressor
    FMemoryStream* sink = new FMemoryStream;
    auto* stream = new FCompressionStream(sink, none);
    EXPECT_FALSE(stream->beginCompression(0.5f));
    EXPECT_FALSE(stream->beginDecompression(10));
    // The announced size is remembered although the decompression could not begin.
    EXPECT_EQ(stream->getExpectedSize(), 10);
    uint8 byte = 0;
    // Failure looks different in each direction: a write answers that 0 bytes were taken, while a
    // read answers -1, since 0 would mean the end of the data.
    EXPECT_EQ(stream->write(&byte, 1), 0);
    EXPECT_EQ(stream->read(&byte, 1), -1);
    EXPECT_FALSE(stream->endCompression());
    stream->release();

    FMemoryStream* source = streamOver(textBytes(100));
    EXPECT_FALSE(FCompressionStream::compressStream(source, sink, none, 0.5f, nullptr));
    EXPECT_FALSE(FCompressionStream::decompressStream(source, sink, none, nullptr, 0));
    // A ratio of 1 means no gain, the neutral answer when nothing can be measured.
    EXPECT_EQ(FCompressionStream::estimateRatio(source, none, 0.5f), 1.0f);
    source->release();
    sink->release();
    none->release();
}

TEST_F(FCompressionStreamTest, SeeksForwardByReadingAndBackwardByRestarting) {
    const Bytes data = randomBytes(300000, 4);
    FCompressionStream* stream = reader(compress(data));
    uint8 byte = 0;

    // Mode 1 counts from the current position, mode 0 from the start and mode 2 from the end.
    // Seeking forward to 10 and reading one byte leaves the position at 11.
    EXPECT_EQ(stream->seek(10, 1), 10);
    ASSERT_EQ(stream->read(&byte, 1), 1);
    EXPECT_EQ(byte, data[10]);
    // A target before the current position is refused in relative mode, and the answer is the
    // unchanged position.
    EXPECT_EQ(stream->seek(-10, 1), 11) << "backwards from the current position does not move";
    EXPECT_EQ(stream->seek(200000, 0), 200000);
    ASSERT_EQ(stream->read(&byte, 1), 1);
    EXPECT_EQ(byte, data[200000]);
    // The read after the seek to 200000 moved the position on by one, which is what the refused
    // seek reports.
    EXPECT_EQ(stream->seek(5, 2), 200001) << "from the end is not supported";

    // Decompression cannot run backwards, so the stream starts over and reads up to byte 100.
    // Comparing the next byte shows that data and position still agree.
    EXPECT_EQ(stream->seek(100, 0), 100) << "backwards lands at the target";
    EXPECT_EQ(stream->tell(), 100);
    ASSERT_EQ(stream->read(&byte, 1), 1);
    EXPECT_EQ(byte, data[100]);
    // A negative absolute target is clamped to the start.
    EXPECT_EQ(stream->seek(-3, 0), 0);
    ASSERT_EQ(stream->read(&byte, 1), 1);
    EXPECT_EQ(byte, data[0]);

    // Beyond the end the answer tells where the data really ends.
    EXPECT_EQ(stream->seek(1000000, 0), int64(data.size()));
    // Running past the end by seeking is not an error, so the read answers 0 rather than -1.
    EXPECT_EQ(stream->read(&byte, 1), 0);

    stream->rewind();
    EXPECT_EQ(stream->tell(), 0);
    Bytes first(64);
    EXPECT_EQ(stream->read(first.data(), 64), 64);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), data.begin()));
    stream->release();
}

TEST_F(FCompressionStreamTest, AnnouncedSizeEndsSeekingToo) {
    const Bytes data = textBytes(5000);
    FCompressionStream* stream = reader(compress(data), 5000);
    EXPECT_EQ(stream->seek(4990, 0), 4990);
    uint8 rest[100];
    // Only 5000 - 4990 = 10 bytes are left, so the request for 100 comes back short and the next
    // one reports the end.
    EXPECT_EQ(stream->read(rest, 100), 10);
    EXPECT_EQ(stream->read(rest, 100), 0);
    stream->release();
}

// A data error used to read as the end of the data, and the copy reported truncated output as
// success.
TEST_F(FCompressionStreamTest, CorruptDataFailsInsteadOfEnding) {
    const Bytes data = randomBytes(200000, 8);
    Bytes compressed = compress(data);
    // A flipped byte may still inflate without complaint and be noticed only by the checksum at
    // the end of the zlib data, so the error can come after plausible output.
    compressed[compressed.size() / 2] ^= 0xFF;

    FMemoryStream* source = streamOver(compressed);
    FMemoryStream* destination = new FMemoryStream;
    EXPECT_FALSE(FCompressionStream::decompressStream(source, destination, engine, nullptr, 0));
    source->release();
    destination->release();

    FCompressionStream* stream = reader(compressed);
    int32 last = 0;
    // What was read before the error is of no interest here; the answer of the final read is.
    readAll([&](void* b, int32 n) { return stream->read(b, n); }, 4096, last);
    EXPECT_EQ(last, -1);
    EXPECT_FALSE(stream->isValid());
    uint8 byte;
    EXPECT_EQ(stream->read(&byte, 1), -1) << "the error stays";
    EXPECT_FALSE(stream->readInt8u(&byte));
    // Going back to the start begins a new decompression and clears the error, although the
    // damaged bytes are still there and will fail again.
    stream->rewind();
    EXPECT_TRUE(stream->isValid()) << "a restart begins afresh";
    stream->release();

    // Truncated data is corrupt too.
    const Bytes good = compress(data);
    // The zlib trailer is a four-byte checksum, so removing three bytes leaves all the content and
    // an incomplete checksum. Even that must count as an error.
    const Bytes cut(good.begin(), good.end() - 3);
    source = streamOver(cut);
    destination = new FMemoryStream;
    EXPECT_FALSE(FCompressionStream::decompressStream(source, destination, engine, nullptr, 0));
    source->release();
    destination->release();

    stream = reader(cut);
    FMemoryStream copy;
    EXPECT_FALSE(stream->copyTo(&copy));
    stream->release();
}

TEST_F(FCompressionStreamTest, ZlibBombStopsAtTheAnnouncedSize) {
    // About 4 MB that would inflate to 4 GiB.
    const Bytes bomb = zlibBomb(4096);
    // Confirms that the input really is tiny compared with the 4 GiB it stands for: 4096 blocks of
    // 1 MiB each.
    ASSERT_LT(bomb.size(), size_t(8) << 20);
    constexpr int64 kDeclared = 1 << 20;

    FCompressionStream* stream = reader(bomb, kDeclared);
    int32 last = 0;
    const Bytes out = readAll([&](void* b, int32 n) { return stream->read(b, n); }, 65536, last);
    // The read that reaches the declared size finds the data going on.
    EXPECT_EQ(int64(out.size()), kDeclared - 65536);
    EXPECT_EQ(last, -1) << "more data than declared is an error, not the end";
    EXPECT_FALSE(stream->isValid());
    uint8 byte;
    EXPECT_EQ(stream->read(&byte, 1), -1);

    // Forward seeks stop there too.
    stream->rewind();
    // The target is computed in 64 bits, since 3 GiB does not fit an int32. The seek ends between
    // 983040 and 1048576, so it never inflates its way to the target.
    const int64 reached = stream->seek(int64(3) << 30, 0);
    EXPECT_LT(reached, kDeclared);
    EXPECT_GT(reached, kDeclared - 65536);
    EXPECT_FALSE(stream->isValid());
    stream->release();

    // Without a declared size the bomb goes on; the caller's reads bound it.
    stream = reader(bomb, -1);
    Bytes piece(1 << 20);
    // Eight reads of 1 MiB each must be filled completely, since no declared size is there to stop
    // them.
    for (int i = 0; i < 8; i++)
        ASSERT_EQ(stream->read(piece.data(), int64(piece.size())), int64(piece.size()));
    stream->release();

    // A view takes no more than the declared size, and then refuses the oversized data.
    stream = reader(bomb, kDeclared);
    {
        // Building the view reads the content ahead and meets the excess. It then hands back the
        // failed stream itself, whose reads answer -1.
        FUncompressedView view(stream);
        EXPECT_EQ(view.getStream(), stream);
        EXPECT_EQ(view.getStream()->read(&byte, 1), -1);
    }
    stream->release();

    // Exactly the declared size of well-formed data reads to a clean end.
    const Bytes data = textBytes(kDeclared);
    // The counterpart to the bomb: reaching the declared size is an error only if more data
    // follows, so the same size with a proper end must still give 0.
    stream = reader(compress(data), kDeclared);
    EXPECT_EQ(readAll([&](void* b, int32 n) { return stream->read(b, n); }, 65536, last), data);
    EXPECT_EQ(last, 0);
    stream->release();
}

TEST_F(FCompressionStreamTest, DecompressStreamUsesTheBufferSize) {
    const Bytes data = randomBytes(200000, 2);
    const Bytes compressed = compress(data);
    // Zero and negative sizes select the default of 65536, while a positive size is used as given.
    for (int32 bufferSize : {0, -5, 70000}) {
        FMemoryStream* source = streamOver(compressed);
        CountingStream destination;
        EXPECT_TRUE(FCompressionStream::decompressStream(source, &destination, engine, nullptr, bufferSize));
        const int64 piece = bufferSize > 0 ? bufferSize : 65536;
        // The division rounds up: 200000 bytes take 4 writes of up to 65536, the last one 3392
        // bytes, or 3 writes of up to 70000, the last one 60000.
        ASSERT_EQ(destination.writes.size(), size_t((200000 + piece - 1) / piece)) << bufferSize;
        // The last write is left out because it carries the remainder and may be shorter.
        for (size_t i = 0; i + 1 < destination.writes.size(); i++)
            EXPECT_EQ(destination.writes[i].second, piece);
        EXPECT_EQ(contentOf(destination), data);
        source->release();
    }
}

TEST_F(FCompressionStreamTest, CopiesReportProgressAndStopOnCancel) {
    const Bytes data = randomBytes(300000, 6);
    const Bytes compressed = compress(data);

    RecordingHook hook;
    // Positions are reported in units of 1000 bytes, rounded down.
    hook.setScale(1000);
    hook.setCancelFlag(&hook.cancel);
    FMemoryStream* source = streamOver(compressed);
    FMemoryStream* destination = new FMemoryStream;
    EXPECT_TRUE(FCompressionStream::decompressStream(source, destination, engine, &hook, 0));
    // Pieces of 65536 bytes give 65, 131, 196 and 262. The fifth piece completes 300000 bytes and
    // gives 300, and the end of the copy reports 300 once more.
    EXPECT_EQ(hook.positions, (std::vector<int32>{65, 131, 196, 262, 300, 300}));
    source->release();
    destination->release();

    source = streamOver(data);
    destination = new FMemoryStream;
    // The hook is used again, so earlier positions have to go before the compression is checked.
    hook.positions.clear();
    EXPECT_TRUE(FCompressionStream::compressStream(source, destination, engine, 0.5f, &hook));
    EXPECT_EQ(hook.positions.back(), 300);
    source->release();
    destination->release();

    // The first position, 65, is below 100; the second, 131 when decompressing, sets the flag. The
    // copy must stop there and answer false, in both directions.
    hook.cancelAt = 100;
    for (bool compressing : {false, true}) {
        // The flag stays set after a cancelled copy and would stop the next one too early.
        hook.cancel = false;
        hook.positions.clear();
        source = streamOver(compressing ? data : compressed);
        destination = new FMemoryStream;
        EXPECT_FALSE(compressing ? FCompressionStream::compressStream(source, destination, engine, 0.5f, &hook)
                                 : FCompressionStream::decompressStream(source, destination, engine, &hook, 0));
        EXPECT_EQ(hook.positions.size(), 2u) << compressing;
        source->release();
        destination->release();
    }
}

// The copy used to report success when the destination did not take the compressed end.
TEST_F(FCompressionStreamTest, CopiesFailOnAShortDestination) {
    const Bytes data = textBytes(100000);
    uint8 block[40];
    FMemoryStream* source = streamOver(data);
    // A memory stream over the caller's block cannot grow beyond its 40 bytes, far fewer than
    // either copy produces.
    FMemoryStream* small = new FMemoryStream(block, sizeof block);
    EXPECT_FALSE(FCompressionStream::compressStream(source, small, engine, 0.5f, nullptr));
    small->release();
    source->release();

    source = streamOver(compress(data));
    small = new FMemoryStream(block, sizeof block);
    EXPECT_FALSE(FCompressionStream::decompressStream(source, small, engine, nullptr, 0));
    small->release();
    source->release();
}

TEST_F(FCompressionStreamTest, EstimatesTheRatioOfASample) {
    const struct {
        const char* name;
        Bytes data;
        float low;
        float high;
    } cases[] = {
        {"empty", {}, 1.0f, 1.0f},
        {"8192 zeros", Bytes(8192, 0), 0.0f, 0.05f},
        {"random", randomBytes(8192, 3), 0.99f, 1.1f},
        {"text", textBytes(8192), 0.01f, 0.5f},
    };
    for (const auto& c : cases) {
        FMemoryStream* source = streamOver(c.data);
        const float ratio = FCompressionStream::estimateRatio(source, engine, 0.5f);
        EXPECT_GE(ratio, c.low) << c.name;
        EXPECT_LE(ratio, c.high) << c.name;
        source->release();
    }

    // One piece of 8192 bytes from the current position is the whole sample.
    Bytes mixed(20000, 0);
    const Bytes noise = randomBytes(10000, 1);
    std::copy(noise.begin(), noise.end(), mixed.begin() + 10000);
    FMemoryStream* source = streamOver(mixed);
    // The first 8192 bytes lie wholly within the 10000 zeros, so the noise behind them must not
    // affect the result.
    EXPECT_LT(FCompressionStream::estimateRatio(source, engine, 0.5f), 0.05f);
    // The sample is really consumed: the source is left behind it, and a caller that wants to go
    // on from the old position must seek back.
    EXPECT_EQ(source->tell(), 8192);
    source->seek(10000, 0);
    // From 10000 the sample covers bytes 10000 to 18191, which are all noise.
    EXPECT_GT(FCompressionStream::estimateRatio(source, engine, 0.5f), 0.99f);
    source->release();
}

TEST_F(FCompressionStreamTest, UncompressedViewHoldsAnnouncedContent) {
    const Bytes data = textBytes(150000);
    const Bytes compressed = compress(data);

    FMemoryStream* plain = streamOver(data);
    {
        FUncompressedView view(plain);
        // A stream that is not compressed needs no copy in memory and is handed back unchanged.
        EXPECT_EQ(view.getStream(), plain);
    }
    // Checked after the view's scope has ended, when any reference it took must have been
    // returned.
    EXPECT_EQ(plain->getRefCount(), 1);
    plain->release();

    // Nothing announced, or more than a memory stream holds: the sequential stream itself.
    for (int64 announced : {int64(-1), int64(0), int64(INT32_MAX) + 1, int64(1) << 32}) {
        FCompressionStream* stream = reader(compressed, announced);
        FUncompressedView view(stream);
        // The sizes -1 and 0 announce nothing, and the other two exceed what an int32 can count,
        // so no copy is made in memory.
        EXPECT_EQ(view.getStream(), stream) << announced;
        stream->release();
    }

    // Random access in memory; an announced size beyond the data holds what there is.
    for (int64 announced : {int64(data.size()), int64(INT32_MAX)}) {
        FCompressionStream* stream = reader(compressed, announced);
        {
            FUncompressedView view(stream);
            FStream* memory = view.getStream();
            // The cast further down is valid only if the view has made a memory stream, so both
            // checks stop the test when they fail.
            ASSERT_NE(memory, stream);
            ASSERT_TRUE(memory->isKindOf("FMemoryStream"));
            // The size follows the bytes actually delivered, 150000, even where INT32_MAX was
            // announced.
            EXPECT_EQ(static_cast<FMemoryStream*>(memory)->getSize(), int64(data.size()));
            memory->seek(123456, 0);
            uint8 byte = 0;
            ASSERT_EQ(memory->read(&byte, 1), 1);
            EXPECT_EQ(byte, data[123456]);
        }
        EXPECT_EQ(stream->getRefCount(), 1);
        stream->release();
    }

    // A corrupt stream shows as the failed stream, not as shorter content.
    Bytes damaged = compressed;
    damaged[damaged.size() / 3] ^= 0x33;
    FCompressionStream* stream = reader(damaged, int64(data.size()));
    {
        FUncompressedView view(stream);
        EXPECT_EQ(view.getStream(), stream);
        // The view has already read ahead and met the damage, so the very first read reports the
        // error and a caller cannot mistake the content for a short one.
        uint8 byte;
        EXPECT_EQ(view.getStream()->read(&byte, 1), -1);
    }
    stream->release();
}

TEST(FCompressionStreamAlertTest, SwitchStartsOn) {
    // The switch is static and shared by the whole process. The check relies on nobody having
    // turned it off before, and the test turns it on again for those that follow.
    EXPECT_TRUE(FCompressionStream::isCompressionAlertEnabled());
    FCompressionStream::setCompressionAlertEnabled(false);
    EXPECT_FALSE(FCompressionStream::isCompressionAlertEnabled());
    FCompressionStream::setCompressionAlertEnabled(true);
}

namespace {

// Components of the category that findEngine must pass over, counting their live instances.
class UnavailableEngine : public FCompressionEngine {
public:
    // The live count shows whether an instance made only to be asked for its availability is
    // released again.
    UnavailableEngine() { live++; }
    ~UnavailableEngine() override { live--; }
    bool isAvailable() override { return false; }
    static inline int live = 0;
};

// Derives from the general object class and not from the engine class, so a lookup that trusted
// the category alone would use it as something it is not.
class NotAnEngine : public CmObject {
public:
    NotAnEngine() { live++; }
    ~NotAnEngine() override { live--; }
    static inline int live = 0;
};

} // namespace

TEST(FCompressionStreamEngineTest, FindsTheRegisteredZlibEngine) {
    ASSERT_TRUE(PZlibEngine::registerComponent());
    // Registering again also answers true but must not add a second entry, as the lookup by class
    // identifier confirms.
    EXPECT_TRUE(PZlibEngine::registerComponent());
    FComponentRegistry* registry = FComponentRegistry::getGlobal();
    ASSERT_NE(registry, nullptr);
    FComponentDescription* description = registry->findByName("Compression Engine", "zlib compressor");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->getCardinality(), 0x7FFFFFFF);
    EXPECT_EQ(description->getClassId(), PZlibEngine::kClassID);
    EXPECT_EQ(registry->findByClassId(PZlibEngine::kClassID), description) << "registered once";

    // Sorted before the zlib engine by name, and passed over.
    registry->registerComponent(
        "Compression Engine", "A Sleeping Engine", 1,
        [](CmObject*, FComponentDescription*) -> CmObject* { return new UnavailableEngine; }, nullptr);
    // Both decoys stay in the global registry after this point, so the lookups further down have
    // to pass over them as well.
    registry->registerComponent(
        "Compression Engine", "B Stranger", 1,
        [](CmObject*, FComponentDescription*) -> CmObject* { return new NotAnEngine; }, nullptr);
    FCompressionEngine* engine = FCompressionStream::findEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->isKindOf("PZlibEngine"));
    // The caller receives the sole reference and has to release the engine.
    EXPECT_EQ(engine->getRefCount(), 1);
    // The lookup creates components to examine them; a count of zero shows that rejected ones are
    // not leaked.
    EXPECT_EQ(UnavailableEngine::live, 0);
    EXPECT_EQ(NotAnEngine::live, 0);
    EXPECT_TRUE(FCompressionStream::engineHasID(engine, PZlibEngine::kClassID));
    EXPECT_FALSE(FCompressionStream::engineHasID(engine, FUID(1, 2, 3, 4)));
    // Without an engine the answer is simply false, so callers need no check of their own.
    EXPECT_FALSE(FCompressionStream::engineHasID(nullptr, PZlibEngine::kClassID));
    engine->release();

    // Streams and copies without an engine look it up.
    const Bytes data = textBytes(30000);
    FMemoryStream* source = streamOver(data);
    FMemoryStream* packed = new FMemoryStream;
    EXPECT_TRUE(FCompressionStream::compressStream(source, packed, nullptr, 0.5f, nullptr));
    packed->rewind();
    FMemoryStream* unpacked = new FMemoryStream;
    EXPECT_TRUE(FCompressionStream::decompressStream(packed, unpacked, nullptr, nullptr, 0));
    EXPECT_EQ(contentOf(*unpacked), data);
    // The compression has consumed the source, and a sample taken from its end would be empty and
    // give a ratio of 1.
    source->rewind();
    EXPECT_LT(FCompressionStream::estimateRatio(source, nullptr, 0.5f), 0.5f);

    // By class identifier, through the registry.
    packed->rewind();
    auto* byId = new FCompressionStream(packed, PZlibEngine::kClassID);
    // The constructor creates the engine itself here, so the reads below prove that the identifier
    // led to a working zlib engine.
    ASSERT_NE(byId->getEngine(), nullptr);
    EXPECT_TRUE(byId->beginDecompression(int64(data.size())));
    Bytes first(100);
    EXPECT_EQ(byId->read(first.data(), 100), 100);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), data.begin()));
    byId->release();

    auto* unknown = new FCompressionStream(packed, FUID(1, 2, 3, 4));
    // An unknown identifier leaves the stream without an engine. It does not fall back to another
    // registered one, and both begin calls fail.
    EXPECT_EQ(unknown->getEngine(), nullptr);
    EXPECT_FALSE(unknown->beginCompression(0.5f));
    EXPECT_FALSE(unknown->beginDecompression(-1));
    unknown->release();

    // A class identifier whose component is no compression engine makes none either.
    const FUID strangerId(5, 6, 7, 8);
    registry->registerComponent(
        "Compression Engine", "C Stranger", 1,
        [](CmObject*, FComponentDescription*) -> CmObject* { return new NotAnEngine; }, &strangerId);
    auto* stranger = new FCompressionStream(packed, strangerId);
    EXPECT_EQ(stranger->getEngine(), nullptr);
    // The component was created before its type could be checked, so it must be released again
    // once it proves unsuitable.
    EXPECT_EQ(NotAnEngine::live, 0);
    stranger->release();

    source->release();
    packed->release();
    unpacked->release();
}
