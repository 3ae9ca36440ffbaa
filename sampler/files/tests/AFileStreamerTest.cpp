#include "sampler/files/AFileStreamer.h"

#include "framework/files/tests/TempFolder.h"
#include "framework/foundation/tests/FThreadTestSupport.h"
#include "sampler/files/AFileStream.h"
#include "sampler/files/tests/StreamTestFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace streamtest;

namespace {

// Counts the pool's buffers with a small buffer size, so that large counts stay cheap.
constexpr int32 kSmallBuffer = 256;

TEST(AFileStreamerTest, PreloadFramesFollowTimeAndRate) {
    AFileStreamer streamer(44100.0, nullptr, 1.6, 16, true);
    EXPECT_EQ(streamer.getPreloadFrames(), 70560);
    streamer.setPreloadTime(0.5);
    EXPECT_EQ(streamer.getPreloadFrames(), 32768);
    streamer.setSampleRate(96000.0);
    EXPECT_EQ(streamer.getPreloadFrames(), 48000);
    EXPECT_EQ(streamer.getPreloadSeconds(), 0.5);
    streamer.setSampleRate(0.0);
    EXPECT_EQ(streamer.getSampleRate(), 96000.0);
    streamer.setMinPreloadFrames(1000);
    EXPECT_EQ(streamer.getPreloadFrames(), 1000);
    streamer.stop();
}

// A fresh streamer holds no disk buffers; the first stream that reads from disk asks for them,
// which makes a reserve. More are made one at a time as they are taken, up to three per unit;
// fewer units free the free buffers above the new limit.
TEST(AFileStreamerTest, BufferCountsFollowTheUnits) {
    AFileStreamer streamer(44100.0, nullptr, 1.6, 160, true);
    streamer.stop();
    AFsBufferPool* pool = streamer.getPool();
    EXPECT_EQ(pool->getBufferCount(), 0);
    EXPECT_EQ(streamer.getBufferMemory(), 0);
    EXPECT_FALSE(pool->canLend());
    streamer.setBufferCount(200);
    EXPECT_EQ(pool->getBufferCount(), 0);
    streamer.setBufferCount(160);
    streamer.stop();
    streamer.demandBuffers();
    EXPECT_EQ(pool->getBufferCount(), AFsBufferPool::kReserveBuffers);
    EXPECT_EQ(streamer.getBufferMemory(), AFsBufferPool::kReserveBuffers * 98304);
    streamer.setBufferSize(kSmallBuffer);
    EXPECT_EQ(pool->getBufferCount(), AFsBufferPool::kReserveBuffers);
    EXPECT_EQ(streamer.getBufferMemory(), AFsBufferPool::kReserveBuffers * kSmallBuffer);
    streamer.stop();

    // Taken until the limit of 480: the pool grows past its reserve and then runs dry.
    std::vector<AFsBuffer*> lent;
    while (AFsBuffer* buffer = pool->takeBuffer())
        lent.push_back(buffer);
    EXPECT_EQ(lent.size(), 480u);
    EXPECT_EQ(pool->getBufferCount(), 480);
    EXPECT_EQ(lent.back()->bytes, kSmallBuffer);
    EXPECT_TRUE(pool->takeRanDry());
    EXPECT_FALSE(pool->canLend());
    for (AFsBuffer* buffer : lent)
        pool->returnBuffer(buffer);
    EXPECT_EQ(streamer.getFreeBufferCount(), 480);

    streamer.setBufferCount(600);
    EXPECT_EQ(pool->getTargetUnits(), 512);
    EXPECT_EQ(pool->getBufferCount(), 480);
    EXPECT_TRUE(pool->canLend());
    streamer.setBufferCount(3);
    EXPECT_EQ(pool->getBufferCount(), 48);
    EXPECT_EQ(streamer.getFreeBufferCount(), 48);
    EXPECT_TRUE(streamer.isThreadAlive() || streamer.waitForSweeps(1));
    streamer.stop();
}

// The buffer given back last is lent first (its lines are still in the caches), and the list
// stays whole when it is emptied by takes or by freeing and then refilled.
TEST(AFileStreamerTest, BuffersGivenBackAreLentFirst) {
    AFileStreamer streamer(44100.0, nullptr, 1.6, 16, true);
    streamer.stop();
    streamer.setBufferSize(kSmallBuffer);
    streamer.stop();
    streamer.demandBuffers();
    AFsBufferPool* pool = streamer.getPool();
    ASSERT_EQ(pool->getFreeCount(), 48);
    AFsBuffer* a = pool->takeBuffer();
    AFsBuffer* b = pool->takeBuffer();
    pool->returnBuffer(b);
    pool->returnBuffer(a);
    EXPECT_EQ(pool->takeBuffer(), a);
    EXPECT_EQ(pool->takeBuffer(), b);
    pool->returnBuffer(b);
    pool->returnBuffer(a);
    std::vector<AFsBuffer*> order;
    while (AFsBuffer* buffer = pool->takeBuffer())
        order.push_back(buffer);
    ASSERT_EQ(order.size(), 48u);
    EXPECT_EQ(std::set<AFsBuffer*>(order.begin(), order.end()).size(), 48u);
    // Emptied by takes: the buffer back is the only one.
    pool->returnBuffer(order.back());
    EXPECT_EQ(pool->takeBuffer(), order.back());
    EXPECT_EQ(pool->takeBuffer(), nullptr);
    for (AFsBuffer* buffer : order)
        pool->returnBuffer(buffer);
    // Emptied by freeing, then made anew: a buffer given back comes out before the new ones.
    pool->refill();
    ASSERT_EQ(pool->getFreeCount(), 48);
    AFsBuffer* fresh = pool->takeBuffer();
    AFsBuffer* next = pool->takeBuffer();
    pool->returnBuffer(fresh);
    EXPECT_EQ(pool->takeBuffer(), fresh);
    pool->returnBuffer(next);
    pool->returnBuffer(fresh);
    order.clear();
    while (AFsBuffer* buffer = pool->takeBuffer())
        order.push_back(buffer);
    ASSERT_EQ(order.size(), 48u);
    EXPECT_EQ(order.front(), fresh);
    // A lent buffer is the borrower's until it comes back: the pool frees only its free ones.
    for (AFsBuffer* buffer : order)
        pool->returnBuffer(buffer);
}

// Below its limit the pool makes a new buffer rather than lend one of its spares.
TEST(AFileStreamerTest, SparesStayFreeWhileTheLimitAllows) {
    AFileStreamer streamer(44100.0, nullptr, 1.6, 16, true);
    streamer.setBufferSize(kSmallBuffer);
    streamer.setBufferCount(20);
    streamer.stop();
    streamer.demandBuffers();
    AFsBufferPool* pool = streamer.getPool();
    ASSERT_EQ(pool->getBufferCount(), 48);
    pool->setSpares(47);
    std::vector<AFsBuffer*> lent;
    for (int32 i = 0; i < 10; ++i)
        lent.push_back(pool->takeBuffer());
    EXPECT_EQ(pool->getBufferCount(), 57);
    EXPECT_EQ(pool->getFreeCount(), 47);
    pool->setSpares(0);
    lent.push_back(pool->takeBuffer());
    EXPECT_EQ(pool->getBufferCount(), 57);
    // At the limit of 60 the spares are lent too.
    pool->setSpares(100);
    while (AFsBuffer* buffer = pool->takeBuffer())
        lent.push_back(buffer);
    EXPECT_EQ(lent.size(), 60u);
    for (AFsBuffer* buffer : lent)
        pool->returnBuffer(buffer);
}

TEST(AFileStreamerTest, SixtySecondsOfPreloadFreeTheDiskBuffers) {
    AFileStreamer streamer(44100.0, nullptr, 1.6, 16, true);
    streamer.setBufferSize(kSmallBuffer);
    EXPECT_EQ(streamer.getFreeBufferCount(), 0);
    // The running thread makes the buffers asked for at its next sweep.
    streamer.demandBuffers();
    ASSERT_TRUE(streamer.waitForSweeps(2));
    EXPECT_EQ(streamer.getFreeBufferCount(), 48);
    streamer.setPreloadTime(60.0);
    EXPECT_EQ(streamer.getPreloadFrames(), AFileStreamer::kWholeFile);
    // The running thread owns the pool: the next sweep rebalances it.
    ASSERT_TRUE(streamer.waitForSweeps(2));
    EXPECT_EQ(streamer.getFreeBufferCount(), 0);
    EXPECT_EQ(streamer.getPool()->getBufferCount(), 0);
    streamer.setPreloadTime(1.0);
    ASSERT_TRUE(streamer.waitForSweeps(2));
    EXPECT_EQ(streamer.getFreeBufferCount(), 48);
    streamer.stop();
}

TEST(AFileStreamerTest, AccessorsRunOutAfter1024) {
    AFileStreamer streamer(44100.0, nullptr, 1.6, 16, true);
    streamer.stop();
    std::vector<AFsAccessor*> taken;
    for (int32 i = 0; i < AFileStreamer::kAccessorCount; ++i) {
        AFsAccessor* accessor = streamer.acquireAccessor(nullptr);
        ASSERT_NE(accessor, nullptr) << i;
        taken.push_back(accessor);
    }
    EXPECT_EQ(streamer.getActiveCount(), 1024);
    EXPECT_EQ(streamer.acquireAccessor(nullptr), nullptr);
    streamer.releaseAccessor(taken[700]);
    EXPECT_EQ(streamer.acquireAccessor(nullptr), taken[700]);
    streamer.clearActiveSet();
    EXPECT_EQ(streamer.getActiveCount(), 0);
    for (int32 i = 0; i < AFileStreamer::kAccessorCount; ++i)
        EXPECT_FALSE(streamer.isAccessorClaimed(i)) << i;
}

TEST(AFileStreamerTest, ReaderHandlesRunOutAfter1025) {
    AFileStreamer streamer(44100.0, nullptr, 1.6, 16, true);
    streamer.stop();
    std::vector<AFsStream*> readers;
    for (int32 i = 0; i < AFileStreamer::kReaderCount; ++i) {
        readers.push_back(streamer.takeReader());
        ASSERT_NE(readers.back(), nullptr);
    }
    EXPECT_EQ(streamer.takeReader(), nullptr);
    streamer.returnReader(readers[5]);
    EXPECT_EQ(streamer.takeReader(), readers[5]);
    for (AFsStream* reader : readers)
        streamer.returnReader(reader);
}

TEST(AFileStreamerTest, ModeChangeRestartsTheSweep) {
    TestWatchdog watchdog;
    AFileStreamer streamer(44100.0, nullptr, 1.6, 16, true);
    ASSERT_TRUE(streamer.waitForSweeps(1));
    streamer.setMode(1);
    EXPECT_EQ(streamer.getMode(), 1);
    ASSERT_TRUE(streamer.waitForSweeps(2));
    streamer.setMode(3);
    ASSERT_TRUE(streamer.waitForSweeps(2));
    streamer.stop();
    EXPECT_FALSE(streamer.isThreadAlive());
    streamer.start();
    ASSERT_TRUE(streamer.waitForSweeps(1));
    streamer.stop();
}

// The wait before streams reload ends as soon as no disk read and no real-time block runs, and
// gives up at its limit while one does.
TEST(AFileStreamerTest, QuietWaitEndsWithTheLastReadAndBlock) {
    TestWatchdog watchdog;
    AFileStreamer streamer(44100.0, nullptr, 1.6, 16, true);
    streamer.stop();
    EXPECT_TRUE(streamer.waitForQuiet(0));
    streamer.countDiskRead(1);
    EXPECT_FALSE(streamer.waitForQuiet(2));
    streamer.countDiskRead(-1);
    streamer.setInCallback(true);
    EXPECT_FALSE(streamer.waitForQuiet(2));
    streamer.setInCallback(false);
    EXPECT_TRUE(streamer.waitForQuiet(60000));
}

class AFileStreamerPreloadTest : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        AFileStreamer::setPreloadBudget(0);
        streamer = new AFileStreamer(44100.0, nullptr, 1.6, 16, true);
        streamer->stop();
        file = writeRamp(root, {8, true, 1}, 1000);
    }
    void TearDown() override {
        for (AFileStream* stream : streams)
            stream->release();
        streamer->release();
        AFileStreamer::setPreloadBudget(0);
        TempFolder::TearDown();
    }
    AFileStream* openStream() {
        VstPath path(file.c_str());
        streams.push_back(new AFileStream(streamer, &path));
        return streams.back();
    }

    AFileStreamer* streamer = nullptr;
    std::string file;
    std::vector<AFileStream*> streams;
};

TEST_F(AFileStreamerPreloadTest, EqualRequestsShareOnePreload) {
    AFileStream* a = openStream();
    AFileStream* b = openStream();
    AFsBufferPool* pool = streamer->getPool();
    AFsStartBuffer* first = pool->getStartBuffer(a, 500, 10);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frames, 501);
    EXPECT_EQ(first->end, 510);
    EXPECT_EQ(int32(first->data[0]), (rampValue(10, 0, 8) + 128) & 0xFF);
    AFsStartBuffer* second = pool->getStartBuffer(b, 500, 10);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->getRefCount(), 2);
    EXPECT_EQ(streamer->getStartBufferCount(), 1);
    AFsStartBuffer* other = pool->getStartBuffer(b, 500, 11);
    EXPECT_NE(other, first);
    EXPECT_EQ(streamer->getStartBufferCount(), 2);
    pool->releaseStartBuffer(first);
    EXPECT_EQ(streamer->getStartBufferCount(), 2);
    pool->releaseStartBuffer(second);
    pool->releaseStartBuffer(other);
    EXPECT_EQ(streamer->getStartBufferCount(), 0);
    EXPECT_EQ(streamer->getStartBufferBytes(), 0);
}

// A preload given up leaves its memory to the next one of its size, which holds only its own
// frames: those of the file, then zeros past the file's end (where the old preload had data).
TEST_F(AFileStreamerPreloadTest, PreloadMemoryGivenUpIsReusedAndRefilled) {
    AFileStream* a = openStream();
    AFsBufferPool* pool = streamer->getPool();
    AFsStartBuffer* first = pool->getStartBuffer(a, 500, 10);
    ASSERT_NE(first, nullptr);
    const uint8* memory = first->data;
    pool->releaseStartBuffer(first);
    AFsStartBuffer* next = pool->getStartBuffer(a, 500, 700);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->data, memory);
    EXPECT_EQ(next->start, 700);
    for (int32 i = 0; i < 300; ++i)
        ASSERT_EQ(int32(next->data[i]), (rampValue(700 + i, 0, 8) + 128) & 0xFF) << i;
    for (int32 i = 300; i < next->bytes; ++i)
        ASSERT_EQ(next->data[i], 0) << i;
    // A preload of another size gets memory of its own.
    AFsStartBuffer* other = pool->getStartBuffer(a, 200, 0);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->data, next->data);
    EXPECT_EQ(other->bytes, 201);
    pool->releaseStartBuffer(next);
    pool->releaseStartBuffer(other);
    EXPECT_EQ(streamer->getStartBufferBytes(), 0);
}

// An 8-bit mono file: a preload of n frames needs n + 1 bytes.
TEST_F(AFileStreamerPreloadTest, BudgetAtItsLimitAndOnePast) {
    AFileStream* stream = openStream();
    AFsBufferPool* pool = streamer->getPool();
    AFileStreamer::setPreloadBudget(1000000);
    EXPECT_EQ(pool->getStartBuffer(stream, 1000000, 0), nullptr);
    // The overrun lifts the limit.
    EXPECT_EQ(AFileStreamer::getPreloadBudget(), 0u);
    AFsStartBuffer* unlimited = pool->getStartBuffer(stream, 1000000, 0);
    EXPECT_NE(unlimited, nullptr);
    pool->releaseStartBuffer(unlimited);

    AFileStreamer::setPreloadBudget(1000001);
    AFsStartBuffer* exact = pool->getStartBuffer(stream, 1000000, 0);
    EXPECT_NE(exact, nullptr);
    EXPECT_EQ(AFileStreamer::getPreloadBudget(), 0u);
    pool->releaseStartBuffer(exact);

    AFileStreamer::setPreloadBudget(2000000);
    AFsStartBuffer* part = pool->getStartBuffer(stream, 999, 0);
    EXPECT_NE(part, nullptr);
    EXPECT_EQ(AFileStreamer::getPreloadBudget(), 2000000u - 1000u);
    pool->releaseStartBuffer(part);
    // Not credited back.
    EXPECT_EQ(AFileStreamer::getPreloadBudget(), 2000000u - 1000u);
    AFileStreamer::setPreloadBudget(999999);
    EXPECT_EQ(pool->getStartBuffer(stream, 10, 0), nullptr);
}

} // namespace
