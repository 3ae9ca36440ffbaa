/*
 * Checks the compressor and decompressor that PZlibEngine creates, through round trips and through
 * streams damaged on purpose. A decompressor runs through begin, repeated reads and end, where
 * read gives a positive count, 0 at a complete end of the data and -1 on an error. That difference
 * is what most of the tests protect, since a caller that takes an error for the end would accept
 * partial data. On the compressing side, write and end both report failure, and a caller has to
 * look at both.
 */
#include "framework/files/PZlibEngine.h"

#include "framework/files/tests/CountingStream.h"
#include "framework/files/tests/ZlibTestSupport.h"
#include "framework/foundation/FClassRegistry.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>

namespace {

// Decompresses the bytes with a fresh decompressor; begun tells whether begin accepted them.
Bytes inflateAll(const Bytes& compressed, int32 piece, int32& lastResult, bool* begun = nullptr) {
    PZlibEngine engine;
    std::unique_ptr<IDecompressor> decompressor(engine.createDecompressor());
    FMemoryStream* source = streamOver(compressed);
    Bytes out;
    // Stands for failure until a read replaces it, so a refused begin also shows up as -1.
    lastResult = -1;
    const bool ok = decompressor->begin(source);
    if (begun) *begun = ok;
    if (ok) out = readAll([&](void* b, int32 n) { return decompressor->read(b, n); }, piece, lastResult);
    // The decompressor is ended before its source is released, and end is called even when begin
    // refused.
    decompressor->end();
    source->release();
    return out;
}

} // namespace

TEST(PZlibEngineTest, IsTheRegisteredZlibEngine) {
    auto* engine = static_cast<PZlibEngine*>(FClassRegistry::createObject("PZlibEngine"));
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->isKindOf("FCompressionEngine"));
    EXPECT_TRUE(engine->isAvailable());
    FUID id;
    engine->getClassID(id);
    // Room for 32 hexadecimal digits and the terminator.
    char text[33];
    id.toString(text);
    EXPECT_STREQ(text, "443752F15680439CAC5CB48A13A8D6DE");
    engine->release();

    // The base engine makes nothing.
    FCompressionEngine base;
    EXPECT_EQ(base.createCompressor(), nullptr);
    EXPECT_EQ(base.createDecompressor(), nullptr);
    EXPECT_TRUE(base.isAvailable());
}

TEST(PZlibEngineTest, EmptyInputIsACompleteZlibStream) {
    const Bytes compressed = zlibCompress({});
    // The smallest possible frame has a two-byte header and a four-byte Adler-32 checksum at the
    // end.
    ASSERT_GE(compressed.size(), 6u);
    EXPECT_EQ(compressed[0], 0x78);
    // The zlib format makes the first two bytes, read as one big-endian number, a multiple of 31.
    // For example, 0x78 0x9C is 30876, which is 31 * 996.
    EXPECT_EQ((compressed[0] * 256 + compressed[1]) % 31, 0);

    int32 last = 0;
    EXPECT_TRUE(inflateAll(compressed, 100, last).empty());
    EXPECT_EQ(last, 0);
}

TEST(PZlibEngineTest, LevelScalesToZlibLevels) {
    // The header's level field: 0 for levels 0-1, 1 for 2-5, 2 for 6, 3 for 7-9.
    const struct {
        float level;
        int field;
    } cases[] = {{0.0f, 0}, {0.5f, 1}, {0.7f, 2}, {1.0f, 3}};
    const Bytes data = textBytes(10000);
    for (const auto& c : cases) {
        const Bytes compressed = zlibCompress(data, c.level);
        ASSERT_GE(compressed.size(), 2u);
        // The level field sits in the top two bits of the second byte: 0x9C >> 6 is 2.
        EXPECT_EQ(compressed[1] >> 6, c.field) << c.level;
        // Stored blocks carry the data unchanged plus their own headers, so the output must be
        // larger than the input.
        if (c.level == 0.0f) {
            EXPECT_GT(compressed.size(), data.size()) << "level 0 stores";
        }
    }
    PZlibEngine engine;
    FMemoryStream sink;
    // NaN compares false with everything, so a check that only asks whether the level is too small
    // or too large would let it through. After a refused begin, write and end must fail too.
    for (float bad : {2.0f, -5.0f, std::nanf("")}) {
        std::unique_ptr<ICompressor> compressor(engine.createCompressor());
        EXPECT_FALSE(compressor->begin(&sink, bad)) << bad;
        EXPECT_FALSE(compressor->write("x", 1));
        EXPECT_FALSE(compressor->end());
    }
}

TEST(PZlibEngineTest, OneWriteReadBackInPieces) {
    const Bytes data = randomBytes(200500, 7);
    const Bytes compressed = zlibCompress(data);
    ASSERT_FALSE(compressed.empty());

    PZlibEngine engine;
    std::unique_ptr<IDecompressor> decompressor(engine.createDecompressor());
    FMemoryStream* source = streamOver(compressed);
    ASSERT_TRUE(decompressor->begin(source));
    Bytes out;
    uint8 piece[1000];
    int32 n = 0;
    std::vector<int32> sizes;
    while ((n = decompressor->read(piece, 1000)) > 0) {
        sizes.push_back(n);
        out.insert(out.end(), piece, piece + n);
    }
    EXPECT_EQ(n, 0);
    EXPECT_EQ(out, data);
    // 200500 bytes in pieces of 1000 make 200 full reads and one of 500. The count shows that no
    // read before the last came back short, although the compressed data arrives in blocks.
    ASSERT_EQ(sizes.size(), 201u);
    EXPECT_EQ(sizes.back(), 500);
    // The end stays the end.
    EXPECT_EQ(decompressor->read(piece, 1000), 0);
    EXPECT_TRUE(decompressor->end());
    EXPECT_FALSE(decompressor->canSeek());
    EXPECT_EQ(decompressor->seek(0, 0), -1);
    source->release();
}

TEST(PZlibEngineTest, ForeignOrMissingDataFails) {
    int32 last = 0;
    // Starts as true, so the false expected below can only come from the call.
    bool begun = true;
    EXPECT_TRUE(inflateAll({}, 100, last, &begun).empty());
    EXPECT_FALSE(begun) << "an empty source";

    const Bytes foreign = textBytes(5000);
    EXPECT_TRUE(inflateAll(foreign, 100, last, &begun).empty());
    // Foreign data may be refused by begin or by the first read; either is fine as long as no
    // bytes are handed out.
    EXPECT_TRUE(!begun || last == -1);

    PZlibEngine engine;
    std::unique_ptr<IDecompressor> decompressor(engine.createDecompressor());
    EXPECT_FALSE(decompressor->begin(nullptr));
    uint8 byte;
    // The answer must be -1 and not 0, which would look like valid empty data.
    EXPECT_EQ(decompressor->read(&byte, 1), -1) << "not begun";
}

// A data error used to read like the end of the data; every damaged stream must end in -1.
TEST(PZlibEngineTest, CorruptOrTruncatedDataNeverEndsCleanly) {
    const Bytes data = textBytes(6000);
    const Bytes compressed = zlibCompress(data);
    ASSERT_GT(compressed.size(), 20u);

    // Tries each cut from one byte up to one byte short of the whole. Cuts inside the final
    // checksum matter most: all the data may already be out, yet the stream is not complete.
    // Length 0 is left out because begin refuses an empty source.
    for (size_t length = 1; length < compressed.size(); length++) {
        const Bytes cut(compressed.begin(), compressed.begin() + long(length));
        int32 last = 0;
        bool begun = false;
        const Bytes out = inflateAll(cut, 512, last, &begun);
        ASSERT_TRUE(begun);
        EXPECT_EQ(last, -1) << "truncated at " << length;
        EXPECT_LE(out.size(), data.size());
    }

    // Hits the first byte after the header, the middle of the data and the last byte of the
    // checksum.
    for (size_t at : {size_t(2), compressed.size() / 2, compressed.size() - 1}) {
        Bytes damaged = compressed;
        damaged[at] ^= 0x55;
        int32 last = 0;
        const Bytes out = inflateAll(damaged, 512, last);
        EXPECT_EQ(last, -1) << "damaged at " << at;
    }
}

TEST(PZlibEngineTest, ReadThatMeetsAnErrorHandsOutNothing) {
    const Bytes data = randomBytes(100000, 3);
    Bytes compressed = zlibCompress(data);
    compressed[compressed.size() - 2] ^= 1; // Adler-32 check

    PZlibEngine engine;
    std::unique_ptr<IDecompressor> decompressor(engine.createDecompressor());
    FMemoryStream* source = streamOver(compressed);
    ASSERT_TRUE(decompressor->begin(source));
    Bytes out(data.size() + 10);
    // Every byte came before the check failed, but a short count would read as the end.
    EXPECT_EQ(decompressor->read(out.data(), 60000), 60000);
    // Only 40000 bytes are left, and reaching their end brings the failed check to light. The read
    // answers -1 instead of 40000, and the error stays for later reads.
    EXPECT_EQ(decompressor->read(out.data(), 60000), -1);
    EXPECT_EQ(decompressor->read(out.data(), 10), -1);
    source->release();
}

// The compressor used to answer true even when the sink refused the compressed bytes.
TEST(PZlibEngineTest, RefusingSinkFailsTheCompressor) {
    PZlibEngine engine;
    // Random bytes hardly compress, so the output is far larger than either of the fixed buffers
    // below.
    const Bytes data = randomBytes(300000, 5);
    {
        uint8 small[64];
        FMemoryStream sink(small, sizeof small);
        std::unique_ptr<ICompressor> compressor(engine.createCompressor());
        ASSERT_TRUE(compressor->begin(&sink, 0.5f));
        EXPECT_FALSE(compressor->write(data.data(), int32(data.size())));
        EXPECT_FALSE(compressor->end());
    }
    {
        // Fits while writing, but not the final bytes.
        uint8 block[100];
        FMemoryStream sink(block, sizeof block);
        std::unique_ptr<ICompressor> compressor(engine.createCompressor());
        ASSERT_TRUE(compressor->begin(&sink, 0.5f));
        // The compressor still holds these 1000 bytes back, so write succeeds. Only end pushes
        // them out, and the 100-byte sink refuses them: a successful write alone does not mean the
        // data has arrived.
        EXPECT_TRUE(compressor->write(data.data(), 1000));
        EXPECT_FALSE(compressor->end());
    }
}

TEST(PZlibEngineTest, CompressedBytesReachTheSinkInBlocks) {
    PZlibEngine engine;
    CountingStream sink;
    std::unique_ptr<ICompressor> compressor(engine.createCompressor());
    // Level 0 stores the data, so at least 200000 bytes must reach the sink and several full
    // blocks are certain.
    ASSERT_TRUE(compressor->begin(&sink, 0.0f));
    const Bytes data = randomBytes(200000, 9);
    EXPECT_TRUE(compressor->write(data.data(), int32(data.size())));
    EXPECT_TRUE(compressor->end());
    ASSERT_GE(sink.writes.size(), 4u);
    // The last write is left out because it carries the remainder and may be shorter.
    for (size_t i = 0; i + 1 < sink.writes.size(); i++)
        EXPECT_EQ(sink.writes[i].second, PZlibEngine::kBlockSize);

    // The decompressor asks the source for blocks of the same size.
    sink.rewind();
    // Clears the log so that it holds only the decompressor's requests. The rewind before it is
    // needed because writing left the sink at its end.
    sink.readCounts.clear();
    std::unique_ptr<IDecompressor> decompressor(engine.createDecompressor());
    ASSERT_TRUE(decompressor->begin(&sink));
    int32 last = 0;
    EXPECT_EQ(readAll([&](void* b, int32 n) { return decompressor->read(b, n); }, 50000, last), data);
    for (int64 count : sink.readCounts)
        EXPECT_EQ(count, PZlibEngine::kBlockSize);
}

TEST(PZlibEngineTest, DecompressorStartsOverAfterEnd) {
    const Bytes data = textBytes(3000);
    FMemoryStream* source = streamOver(zlibCompress(data));
    PZlibEngine engine;
    std::unique_ptr<IDecompressor> decompressor(engine.createDecompressor());
    // The second round shows that end leaves no state behind. The source has to be rewound each
    // time, since the first round has read it to its end.
    for (int round = 0; round < 2; round++) {
        source->rewind();
        ASSERT_TRUE(decompressor->begin(source));
        int32 last = 0;
        EXPECT_EQ(readAll([&](void* b, int32 n) { return decompressor->read(b, n); }, 700, last), data);
        EXPECT_EQ(last, 0);
        EXPECT_TRUE(decompressor->end());
    }
    source->release();
}
