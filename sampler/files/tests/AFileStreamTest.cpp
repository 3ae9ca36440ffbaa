#include "sampler/files/AFileStream.h"

#include "framework/files/tests/TempFolder.h"
#include "framework/foundation/tests/FThreadTestSupport.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/files/tests/StreamTestFiles.h"
#include "sampler/model/VstSampleLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

using namespace streamtest;

namespace {

constexpr int32 kWindow = 128;
constexpr int32 kPreload = 1000;
constexpr int32 kBufferBytes = 1000;

// A streamer with small preloads and disk buffers whose thread is stopped: the test runs the
// streaming step itself between reads, so what is buffered when is deterministic.
class AFileStreamTest : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        AFileStreamer::setPreloadBudget(0);
        streamer = new AFileStreamer(44100.0, nullptr, 0.0, 16, true);
        streamer->setBufferSize(kBufferBytes);
        streamer->setReadAheadFrames(kBufferBytes);
        streamer->setMinPreloadFrames(kPreload);
        streamer->stop();
    }
    void TearDown() override {
        for (AFileStream* stream : streams)
            stream->release();
        streams.clear();
        streamer->release();
        TempFolder::TearDown();
    }

    AFileStream* openStream(const std::string& file) {
        VstPath path(file.c_str());
        AFileStream* stream = new AFileStream(streamer, &path);
        streams.push_back(stream);
        return stream;
    }
    AFileStream* rampStream(const RampFormat& format, int32 frames) {
        AFileStream* stream = openStream(writeRamp(root, format, frames));
        stream->setRange(0, frames, 0, false);
        return stream;
    }
    // A hold of stream begun on a thread of its own, which sets held once it has it; asserts that
    // it still waits a while later.
    std::thread waitingHold(AFileStream* stream, std::atomic<bool>& held) {
        std::thread holder([stream, &held] {
            stream->hold(true);
            held = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(held.load());
        return holder;
    }
    // The streaming step, run until it has nothing more to do.
    void pump() {
        for (int32 i = 0; i < 256 && streamer->hasPendingWork(); ++i)
            streamer->sweepOnce();
    }
    // Reads windows from position 0 until the stream ends or count frames are read; calls
    // between(position) before every window.
    std::vector<float> play(AFileStream* stream, AFsStream* reader, int32 count, std::vector<bool>* results = nullptr,
                            const std::function<void(int32)>& between = {}) {
        int32 channels = stream->getChannels();
        std::vector<float> out;
        std::vector<float> window(size_t(kWindow * channels));
        for (int32 position = 0; position < count; position += kWindow) {
            pump();
            if (between) between(position);
            bool more = stream->read(reader, window.data(), position, kWindow);
            if (results) results->push_back(more);
            out.insert(out.end(), window.begin(), window.end());
            if (!more) break;
        }
        return out;
    }

    AFileStreamer* streamer = nullptr;
    std::vector<AFileStream*> streams;
};

// The gain of the end fade at play position p.
float fadeGain(int32 p, int32 rangeEnd) {
    int32 left = rangeEnd - p;
    if (left > AFileStream::kFadeFrames) return 1.0f;
    return left > 0 ? float(left) / float(AFileStream::kFadeFrames) : 0.0f;
}

// Compares played frames with the file frames the map gives for each play position (-1: a
// zero frame), the end fade included.
void expectFrames(const std::vector<float>& out, int32 channels, int32 bits, int32 rangeEnd, int32 count,
                  const std::function<int32(int32)>& frameAt) {
    ASSERT_GE(out.size(), size_t(count) * channels);
    int32 mismatches = 0;
    for (int32 p = 0; p < count && mismatches < 5; ++p) {
        int32 frame = frameAt(p);
        for (int32 c = 0; c < channels; ++c) {
            float want = frame < 0 ? 0.0f : rampFloat(frame, c, bits) * fadeGain(p, rangeEnd);
            float got = out[size_t(p) * channels + c];
            if (got != want) {
                ADD_FAILURE() << "position " << p << " channel " << c << ": " << got << " instead of " << want
                              << " (frame " << frame << ")";
                ++mismatches;
            }
        }
    }
}

struct RampCase {
    RampFormat format;
    const char* name;
};

class AFileStreamRampTest : public AFileStreamTest, public ::testing::WithParamInterface<RampCase> {};

TEST_P(AFileStreamRampTest, WindowsEqualTheFileAcrossPreloadAndBufferBoundaries) {
    const RampFormat& format = GetParam().format;
    constexpr int32 kFrames = 9000;
    AFileStream* stream = rampStream(format, kFrames);
    ASSERT_TRUE(stream->isOpen());
    EXPECT_EQ(stream->getRangeEnd(), kFrames - 1);
    EXPECT_FALSE(stream->isInMemory());
    EXPECT_LT(stream->getView(0)->end, kFrames / 2);
    AFsStream* reader = stream->openReader();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(stream->getStreamingReaders(), 1);
    std::vector<bool> results;
    std::vector<float> out = play(stream, reader, kFrames + kWindow, &results);
    int32 rangeEnd = stream->getRangeEnd();
    expectFrames(out, format.channels, format.bits, rangeEnd, rangeEnd, [](int32 p) { return p; });
    // Every window up to the end reports more; the one after the last frame ends the stream.
    ASSERT_EQ(results.size(), size_t((rangeEnd + kWindow - 1) / kWindow + 1));
    for (size_t i = 0; i + 1 < results.size(); ++i)
        EXPECT_TRUE(results[i]) << "window " << i;
    EXPECT_FALSE(results.back());
    EXPECT_TRUE(stream->hasEnded(reader));
    EXPECT_FALSE(streamer->takeDropout());
    stream->closeReader(reader);
    // The streaming step finishes the release of the closed reader.
    EXPECT_EQ(streamer->getActiveCount(), 1);
    streamer->sweepOnce();
    EXPECT_EQ(streamer->getActiveCount(), 0);
    EXPECT_EQ(streamer->getFreeBufferCount(), streamer->getPool()->getBufferCount());
}

const RampCase kRampCases[] = {
    {{8, true, 1}, "Wav8Mono"},     {{8, true, 2}, "Wav8Stereo"},     {{8, true, 3}, "Wav8Three"},
    {{16, true, 1}, "Wav16Mono"},   {{16, true, 2}, "Wav16Stereo"},   {{16, true, 3}, "Wav16Three"},
    {{24, true, 1}, "Wav24Mono"},   {{24, true, 2}, "Wav24Stereo"},   {{24, true, 3}, "Wav24Three"},
    {{8, false, 1}, "Aiff8Mono"},   {{8, false, 2}, "Aiff8Stereo"},   {{8, false, 3}, "Aiff8Three"},
    {{16, false, 1}, "Aiff16Mono"}, {{16, false, 2}, "Aiff16Stereo"}, {{16, false, 3}, "Aiff16Three"},
    {{24, false, 1}, "Aiff24Mono"}, {{24, false, 2}, "Aiff24Stereo"}, {{24, false, 3}, "Aiff24Three"},
};

INSTANTIATE_TEST_SUITE_P(Formats, AFileStreamRampTest, ::testing::ValuesIn(kRampCases),
                         [](const ::testing::TestParamInfo<RampCase>& param) { return std::string(param.param.name); });

// The streaming step rests once a reader's read-ahead reaches the range end; a range that grows
// with its preload kept lets the same reader stream on past the old end.
TEST_F(AFileStreamTest, ReaderStreamsOnWhenTheRangeGrowsUnderIt) {
    const RampFormat format{16, true, 2};
    constexpr int32 kFrames = 9000;
    constexpr int32 kFirstEnd = 4000;
    constexpr int32 kGrowAt = 27 * kWindow;
    // One disk buffer holds the rest of the first range: once the reader is in it, passes no
    // buffer until the old end, so only the range end can bring the step back to it.
    streamer->setBufferSize(40000);
    streamer->stop();
    AFileStream* stream = openStream(writeRamp(root, format, kFrames));
    stream->setRange(0, kFirstEnd, 0, false);
    AFsStream* reader = stream->openReader();
    ASSERT_NE(reader, nullptr);
    const uint8* preloadData = stream->getView(0)->data;
    std::vector<bool> results;
    std::vector<float> out = play(stream, reader, kFrames + kWindow, &results, [&](int32 position) {
        // A sweep every window, as the streaming thread makes them whether or not work is due.
        streamer->sweepOnce();
        if (position != kGrowAt) return;
        EXPECT_GE(reader->accessor->fillPos.load(), kFirstEnd);
        stream->setRange(0, kFrames, 0, false);
    });
    EXPECT_EQ(stream->getView(0)->data, preloadData);
    const int32 rangeEnd = stream->getRangeEnd();
    ASSERT_EQ(rangeEnd, kFrames - 1);
    expectFrames(out, format.channels, format.bits, rangeEnd, rangeEnd, [](int32 p) { return p; });
    ASSERT_EQ(results.size(), size_t((rangeEnd + kWindow - 1) / kWindow + 1));
    EXPECT_FALSE(results.back());
    EXPECT_FALSE(streamer->takeDropout());
    stream->closeReader(reader);
}

// A range that ends before it starts changes nothing, and neither does one that ends where it
// starts: the stream keeps the range it had and goes on reading it.
TEST_F(AFileStreamTest, SetRangeClampsAndIgnoresEmptyRanges) {
    AFileStream* stream = rampStream({16, true, 1}, 5000);
    EXPECT_EQ(stream->getRangeStart(), 0);
    EXPECT_EQ(stream->getRangeEnd(), 4999);
    stream->setRange(300, 200, 0, true);
    EXPECT_EQ(stream->getRangeStart(), 0);
    EXPECT_EQ(stream->getRangeEnd(), 4999);
    stream->setRange(300, 300, 0, true);
    EXPECT_EQ(stream->getRangeStart(), 0);
    EXPECT_EQ(stream->getRangeEnd(), 4999);
    stream->setRange(-5, 4000, 0, false);
    EXPECT_EQ(stream->getRangeStart(), 0);
    EXPECT_EQ(stream->getRangeEnd(), 4000);

    AFileStream* shorter = rampStream({16, true, 1}, 1500);
    shorter->setRange(0, 1499, 0, true);
    shorter->setRange(700, 700, 0, true);
    EXPECT_EQ(shorter->getRangeStart(), 0);
    EXPECT_EQ(shorter->getRangeEnd(), 1499);
    AFsStream* reader = shorter->openReader();
    ASSERT_NE(reader, nullptr) << "the range kept still gives readers";
    shorter->closeReader(reader);
}

// The loop a sustain loop with crossfade plays, as play position -> value, for a voice released
// at play position releaseAt (never when negative).
struct LoopModel {
    int32 start, end, crossfade, bits;
    int32 h() const { return crossfade / 2; }
    int32 crossfadeStart() const { return end - h(); }
    int32 wrap() const { return end + h(); }
    float crossfadeValue(int32 j) const {
        double a = rampFloat(start - h() + j, 0, bits), b = rampFloat(crossfadeStart() + j, 0, bits);
        double w = double(j) / crossfade;
        return float(a * w + b * (1.0 - w));
    }
    std::vector<float> play(int32 count, int32 releaseAt) const {
        std::vector<float> out;
        int32 rel = 0;
        bool leave = false, inCrossfade = false, left = false;
        for (int32 p = 0; p < count; ++p) {
            if (p == releaseAt) leave = true;
            if (!left && leave && !inCrossfade && rel <= end) left = true;
            if (!left && rel >= wrap()) {
                rel -= end - start;
                inCrossfade = false;
                if (leave) left = true;
            }
            if (!left && crossfade > 0 && rel >= crossfadeStart()) {
                inCrossfade = true;
                out.push_back(crossfadeValue(rel - crossfadeStart()));
            } else {
                inCrossfade = false;
                out.push_back(rampFloat(rel, 0, bits));
            }
            ++rel;
        }
        return out;
    }
};

void expectNear(const std::vector<float>& got, const std::vector<float>& want, int32 count) {
    ASSERT_GE(got.size(), size_t(count));
    ASSERT_GE(want.size(), size_t(count));
    int32 mismatches = 0;
    for (int32 p = 0; p < count && mismatches < 5; ++p)
        if (std::fabs(got[p] - want[p]) > 1e-5f) {
            ADD_FAILURE() << "position " << p << ": " << got[p] << " instead of " << want[p];
            ++mismatches;
        }
}

struct LoopCase {
    const char* name;
    int32 frames, start, end, crossfade, releaseAt, count;
};

class AFileStreamLoopTest : public AFileStreamTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(AFileStreamLoopTest, SustainLoopPlaysTheCrossfadeFormula) {
    const LoopCase& c = GetParam();
    AFileStream* stream = rampStream({24, true, 1}, c.frames);
    ASSERT_TRUE(stream->setLoop(0, c.start, c.end, 0.25, c.crossfade, 1));
    AFsStream* reader = stream->openReader();
    ASSERT_NE(reader, nullptr);
    std::vector<float> out = play(stream, reader, c.count, nullptr, [&](int32 position) {
        if (position == c.releaseAt) stream->releaseLoop(reader);
    });
    LoopModel model{c.start, c.end, stream->getLoop(0)->crossfade, 24};
    expectNear(out, model.play(c.count, c.releaseAt), c.count);
    EXPECT_FALSE(streamer->takeDropout());
    stream->closeReader(reader);
}

const LoopCase kLoopCases[] = {
    {"PreloadedRegion", 20000, 3000, 7000, 1000, -1, 16000},
    {"PreloadedRegionNoCrossfade", 20000, 3000, 7000, 0, -1, 16000},
    // Released inside the crossfade zone of the first pass: it plays on to the wrap, then to the
    // loop end and past it.
    {"ReleaseInCrossfade", 20000, 3000, 7000, 1000, 6656, 14000},
    {"ReleaseBeforeCrossfade", 20000, 3000, 7000, 1000, 5120, 12000},
    {"StreamedRegion", 80000, 2000, 72000, 0, -1, 150000},
    {"StreamedRegionCrossfade", 80000, 2000, 72000, 1000, -1, 150000},
};

INSTANTIATE_TEST_SUITE_P(Loops, AFileStreamLoopTest, ::testing::ValuesIn(kLoopCases),
                         [](const ::testing::TestParamInfo<LoopCase>& param) { return std::string(param.param.name); });

TEST_F(AFileStreamTest, CrossfadeIsLimitedByTheLoopStart) {
    AFileStream* stream = rampStream({16, true, 1}, 20000);
    ASSERT_TRUE(stream->setLoop(0, 100, 5000, 0, 1000, 1));
    EXPECT_EQ(stream->getLoop(0)->crossfade, 200);
    ASSERT_TRUE(stream->setLoop(0, 0, 5000, 0, 1000, 1));
    EXPECT_EQ(stream->getLoop(0)->crossfade, 0);
    EXPECT_EQ(stream->getLoop(0)->wrapPoint, 5000.0);
    EXPECT_FALSE(stream->setLoop(4, 0, 5000, 0, 0, 1));
    // From a zone loop record, and cleared by null.
    VstSampleLoop record;
    record.start = 2000;
    record.end = 6000;
    record.crossfade = 400;
    record.tune = 0.125;
    record.mode = VstSampleLoop::kModeLoopOnce;
    ASSERT_TRUE(stream->setLoop(&record, 1));
    EXPECT_TRUE(stream->getLoop(1)->active);
    EXPECT_TRUE(stream->getLoop(1)->once);
    EXPECT_EQ(stream->getLoop(1)->crossfadeHead, 1800.0);
    EXPECT_EQ(stream->getLoop(1)->wrapPoint, 6200.0);
    EXPECT_EQ(stream->getLoop(1)->tune, 0.125);
    ASSERT_TRUE(stream->setLoop(nullptr, 1));
    EXPECT_FALSE(stream->getLoop(1)->active);
}

TEST_F(AFileStreamTest, LoopOncePlaysTheLoopTwiceThenOnLinearly) {
    AFileStream* stream = rampStream({24, true, 1}, 10000);
    ASSERT_TRUE(stream->setLoop(0, 1000, 2000, 0, 0, 2));
    AFsStream* reader = stream->openReader();
    std::vector<float> out = play(stream, reader, 5000);
    expectFrames(out, 1, 24, 1 << 30, 5000, [](int32 p) { return p < 2000 ? p : p - 1000; });
    // No further wrap: the frame after the second pass is the one behind the loop.
    EXPECT_EQ(out[3000], rampFloat(2000, 0, 24));
    stream->closeReader(reader);
}

TEST_F(AFileStreamTest, ReleaseLoopTakesOverAfterTheSustainLoop) {
    AFileStream* stream = rampStream({24, true, 1}, 20000);
    ASSERT_TRUE(stream->setLoop(0, 1000, 2000, 0.5, 0, 1));
    ASSERT_TRUE(stream->setLoop(1, 4000, 5000, -0.5, 0, 1));
    AFsStream* reader = stream->openReader();
    constexpr int32 kRelease = 2560; // second pass of the sustain loop, at file frame 1560
    std::vector<float> out = play(stream, reader, 9000, nullptr, [&](int32 position) {
        if (position == kRelease) stream->releaseLoop(reader);
    });
    auto frameAt = [](int32 p) {
        if (p < 2000) return p;
        if (p < 3000) return p - 1000;
        // Released: on to the sustain end at play position 3000, then linear to the release end.
        int32 rel = p - 1000;
        while (rel >= 5000)
            rel -= 1000;
        return rel;
    };
    expectFrames(out, 1, 24, 1 << 30, 9000, frameAt);
    EXPECT_FALSE(streamer->takeDropout());
    // Inside the release loop the reader reports its tuning.
    EXPECT_EQ(stream->getReaderPitchOffset(reader), -0.5);
    stream->closeReader(reader);
}

// Windows of 16 frames, as a voice pitched four octaves up reads them: most lie inside the loop's
// body and the buffer of the window before.
TEST_F(AFileStreamTest, ShortWindowsThroughATunedLoopReadItsFramesAndTuning) {
    AFileStream* stream = rampStream({16, true, 1}, 20000);
    ASSERT_TRUE(stream->setLoop(0, 1000, 2000, 0.25, 0, 1));
    AFsStream* reader = stream->openReader();
    ASSERT_NE(reader, nullptr);
    constexpr int32 kShort = 16;
    constexpr int32 kCount = 5000;
    std::vector<float> out;
    std::vector<float> window(kShort);
    for (int32 position = 0; position < kCount; position += kShort) {
        pump();
        ASSERT_TRUE(stream->read(reader, window.data(), position, kShort));
        out.insert(out.end(), window.begin(), window.end());
        EXPECT_EQ(stream->getReaderPitchOffset(reader), position + kShort >= 1000 ? 0.25 : 0.0) << position;
    }
    expectFrames(out, 1, 16, 1 << 30, kCount, [](int32 p) { return p < 1000 ? p : 1000 + (p - 1000) % 1000; });
    EXPECT_FALSE(streamer->takeDropout());
    stream->closeReader(reader);
}

TEST_F(AFileStreamTest, LeavingTheLoopWithoutAFreeAccessorEndsTheReader) {
    AFileStream* stream = rampStream({16, true, 1}, 20000);
    ASSERT_TRUE(stream->setLoop(0, 1000, 2000, 0.5, 0, 1));
    ASSERT_NE(stream->getView(1)->data, nullptr);
    AFsStream* reader = stream->openReader();
    std::vector<AFsAccessor*> others;
    while (AFsAccessor* accessor = streamer->acquireAccessor(nullptr))
        others.push_back(accessor);
    EXPECT_EQ(others.size(), size_t(AFileStreamer::kAccessorCount - 1));
    stream->releaseLoop(reader);
    std::vector<bool> results;
    play(stream, reader, 4000, &results);
    EXPECT_FALSE(results.back());
    EXPECT_LT(results.size(), size_t(4000 / kWindow));
    EXPECT_TRUE(stream->hasEnded(reader));
    EXPECT_EQ(stream->getReaderPitchOffset(reader), 0.0);
    stream->closeReader(reader);
    for (AFsAccessor* accessor : others)
        streamer->releaseAccessor(accessor);
    streamer->sweepOnce();
    EXPECT_EQ(streamer->getActiveCount(), 0);
}

TEST_F(AFileStreamTest, ReversePlaybackStartsAtTheLastFrame) {
    constexpr int32 kFrames = 9000;
    AFileStream* stream = rampStream({16, false, 2}, kFrames);
    ASSERT_TRUE(stream->setLoop(0, 0, 0, 0, 0, 4));
    EXPECT_TRUE(stream->isReverse());
    EXPECT_FALSE(stream->isInMemory());
    int32 rangeEnd = stream->getRangeEnd();
    EXPECT_EQ(stream->getView(0)->end, rangeEnd);
    AFsStream* reader = stream->openReader();
    ASSERT_NE(reader, nullptr);
    std::vector<bool> results;
    std::vector<float> out = play(stream, reader, kFrames + kWindow, &results);
    expectFrames(out, 2, 16, rangeEnd, rangeEnd, [&](int32 p) { return rangeEnd - 1 - p; });
    EXPECT_FALSE(results.back());
    EXPECT_FALSE(streamer->takeDropout());
    stream->closeReader(reader);
}

TEST_F(AFileStreamTest, EndFadeOfTheLastFrames) {
    AFileStream* stream = rampStream({24, true, 1}, 501);
    ASSERT_TRUE(stream->isInMemory());
    AFsStream* reader = stream->openReader();
    std::vector<float> out(kWindow);
    // 10 frames left before the range end (500).
    ASSERT_TRUE(stream->read(reader, out.data(), 490, kWindow));
    for (int32 i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], rampFloat(490 + i, 0, 24) * (float(10 - i) / 64.0f)) << i;
    for (int32 i = 10; i < kWindow; ++i)
        EXPECT_EQ(out[i], 0.0f);
    EXPECT_FALSE(stream->hasEnded(reader));
    EXPECT_FALSE(stream->read(reader, out.data(), 490 + kWindow, kWindow));
    EXPECT_TRUE(stream->hasEnded(reader));
    stream->closeReader(reader);
}

// Disk buffers wait for the first stream that reads from disk: streams held in memory make none.
TEST_F(AFileStreamTest, TheFirstStreamFromDiskMakesTheDiskBuffers) {
    EXPECT_EQ(streamer->getPool()->getBufferCount(), 0);
    EXPECT_TRUE(rampStream({16, true, 1}, 501)->isInMemory());
    EXPECT_EQ(streamer->getPool()->getBufferCount(), 0);
    EXPECT_FALSE(rampStream({16, true, 1}, 9000)->isInMemory());
    EXPECT_EQ(streamer->getPool()->getBufferCount(), 48);
    EXPECT_EQ(streamer->getFreeBufferCount(), 48);
}

TEST_F(AFileStreamTest, WholeFilesStayInMemoryWithAPreloadOfSixtySeconds) {
    streamer->setPreloadTime(60.0);
    EXPECT_EQ(streamer->getPreloadFrames(), AFileStreamer::kWholeFile);
    EXPECT_EQ(streamer->getFreeBufferCount(), 0);
    constexpr int32 kFrames = 50000;
    AFileStream* stream = rampStream({16, true, 2}, kFrames);
    EXPECT_TRUE(stream->isInMemory());
    AFsStream* reader = stream->openReader();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(stream->getMemoryReaders(), 1);
    EXPECT_FALSE(streamer->getAccessor(0)->isActive());
    std::vector<float> out = play(stream, reader, kFrames + kWindow);
    expectFrames(out, 2, 16, kFrames - 1, kFrames - 1, [](int32 p) { return p; });
    stream->closeReader(reader);
    EXPECT_EQ(stream->getMemoryReaders(), 0);
    EXPECT_EQ(streamer->getActiveCount(), 0);
}

// Readers that play from memory give the thread nothing to do: it rests as when nothing is
// claimed, instead of sweeping them every millisecond. A streaming reader brings the quick sweeps
// back.
TEST_F(AFileStreamTest, ThreadRestsWhileEveryReaderPlaysFromMemory) {
    TestWatchdog watchdog(60);
    AFileStream* inMemory = rampStream({16, true, 1}, 501);
    ASSERT_TRUE(inMemory->isInMemory());
    AFsStream* memoryReader = inMemory->openReader();
    ASSERT_NE(memoryReader, nullptr);
    streamer->start();
    ASSERT_TRUE(streamer->waitForSweeps(1));
    // Twenty sweeps at rest take nineteen pauses of kRestPause.
    EXPECT_FALSE(streamer->waitForSweeps(20, 150));

    AFileStream* streamed = rampStream({16, true, 1}, 9000);
    ASSERT_FALSE(streamed->isInMemory());
    AFsStream* streamReader = streamed->openReader();
    ASSERT_NE(streamReader, nullptr);
    EXPECT_TRUE(streamer->waitForSweeps(20, 5000));
    streamed->closeReader(streamReader);
    inMemory->closeReader(memoryReader);
    streamer->stop();
}

TEST_F(AFileStreamTest, StarvedStreamingThreadGivesSilenceAndADropout) {
    AFileStream* stream = rampStream({16, true, 1}, 20000);
    streamer->start();
    ASSERT_TRUE(streamer->holdThread(true));
    AFsStream* reader = stream->openReader();
    ASSERT_NE(reader, nullptr);
    int32 preloadEnd = stream->getView(0)->end;
    std::vector<float> out(kWindow);
    bool more = true;
    int32 position = 0;
    for (; position + kWindow <= preloadEnd; position += kWindow)
        ASSERT_TRUE(stream->read(reader, out.data(), position, kWindow));
    more = stream->read(reader, out.data(), position, kWindow);
    EXPECT_FALSE(more);
    EXPECT_TRUE(stream->hasEnded(reader));
    EXPECT_TRUE(streamer->takeDropout());
    int32 held = preloadEnd - position;
    for (int32 i = 0; i < held; ++i)
        EXPECT_EQ(out[i], rampFloat(position + i, 0, 16));
    for (int32 i = held; i < kWindow; ++i)
        EXPECT_EQ(out[i], 0.0f);
    stream->closeReader(reader);
    streamer->holdThread(false);
    // The thread finishes the release of the closed accessor.
    while (streamer->getActiveCount() != 0)
        ASSERT_TRUE(streamer->waitForSweeps(1));
    streamer->stop();
}

TEST_F(AFileStreamTest, ZeroFrameFileOpensNoReader) {
    std::string file = at("empty.wav");
    audiotest::writeFile(file, rampFile({16, true, 1}, 0));
    AFileStream* stream = openStream(file);
    stream->setRange(0, 100, 0, false);
    EXPECT_EQ(stream->openReader(), nullptr);
    float out[kWindow] = {1.0f};
    // Without a preload a read is silent.
    stream->read(nullptr, out, 0, kWindow);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_TRUE(stream->hasEnded(nullptr));
    EXPECT_EQ(stream->getReaderPitchOffset(nullptr), 0.0);
    EXPECT_EQ(streamer->getActiveCount(), 0);
}

TEST_F(AFileStreamTest, MissingFileOpensNoReader) {
    AFileStream* stream = openStream(at("missing.wav"));
    EXPECT_FALSE(stream->isOpen());
    stream->setRange(0, 100, 0, false);
    EXPECT_EQ(stream->openReader(), nullptr);
}

TEST_F(AFileStreamTest, HeldStreamReadsSilence) {
    AFileStream* stream = rampStream({16, true, 1}, 500);
    AFsStream* reader = stream->openReader();
    stream->hold(true);
    std::vector<float> out(kWindow, 1.0f);
    EXPECT_TRUE(stream->read(reader, out.data(), 0, kWindow));
    EXPECT_EQ(out[5], 0.0f);
    EXPECT_TRUE(stream->hasEnded(reader));
    EXPECT_EQ(stream->openReader(), nullptr);
    stream->hold(false);
    stream->closeReader(reader);
}

// A preload given up under a reader ends it at its next read, with silence, also when that
// window lies inside the buffer its last one came from.
TEST_F(AFileStreamTest, ReplacedPreloadEndsTheReaderInsideItsLastBuffer) {
    AFileStream* stream = rampStream({16, true, 1}, 20000);
    AFsStream* reader = stream->openReader();
    ASSERT_NE(reader, nullptr);
    std::vector<float> out(kWindow);
    ASSERT_TRUE(stream->read(reader, out.data(), 0, kWindow));
    EXPECT_EQ(out[5], rampFloat(5, 0, 16));
    stream->setRange(kWindow, 20000, 0, false);
    ASSERT_NE(stream->getView(0)->data, nullptr);
    std::fill(out.begin(), out.end(), 1.0f);
    EXPECT_FALSE(stream->read(reader, out.data(), kWindow, kWindow));
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[kWindow - 1], 0.0f);
    EXPECT_TRUE(stream->hasEnded(reader));
    stream->closeReader(reader);
}

TEST_F(AFileStreamTest, StopDetachesStreamingReadersUntilTheyClose) {
    AFileStream* stream = rampStream({16, true, 1}, 20000);
    AFsStream* reader = stream->openReader();
    std::vector<float> out(kWindow);
    play(stream, reader, 2000);
    streamer->stop();
    EXPECT_EQ(streamer->getFreeBufferCount(), streamer->getPool()->getBufferCount());
    // The accessor stays the reader's: nobody else can claim it while it is open.
    EXPECT_EQ(streamer->getActiveCount(), 1);
    EXPECT_FALSE(stream->read(reader, out.data(), 2048, kWindow));
    stream->closeReader(reader);
    EXPECT_EQ(streamer->getActiveCount(), 0);
    EXPECT_EQ(stream->getStreamingReaders(), 0);
}

TEST_F(AFileStreamTest, ClearActiveSetReleasesEveryAccessor) {
    AFileStream* stream = rampStream({16, true, 1}, 20000);
    std::vector<AFsStream*> readers;
    for (int32 i = 0; i < 100; ++i)
        readers.push_back(stream->openReader());
    for (AFsStream* reader : readers)
        stream->closeReader(reader);
    // Closed but not yet released by the streaming step.
    EXPECT_EQ(streamer->getActiveCount(), 100);
    streamer->clearActiveSet();
    EXPECT_EQ(streamer->getActiveCount(), 0);
    for (int32 i = 0; i < AFileStreamer::kAccessorCount; ++i) {
        EXPECT_FALSE(streamer->isAccessorClaimed(i));
        EXPECT_FALSE(streamer->getAccessor(i)->isActive()) << i;
    }
    EXPECT_EQ(stream->getRefCount(), 1);
    EXPECT_EQ(streamer->getFreeBufferCount(), streamer->getPool()->getBufferCount());
    streamer->stop();
}

// The look for pending work asks only the streaming readers: a streaming reader that wants a
// service among many held in memory is found, and still is after another of its word closes.
TEST_F(AFileStreamTest, PendingWorkIsFoundOfStreamingReadersAmongReadersHeldInMemory) {
    streamer->setBufferSize(4096);
    streamer->setBufferCount(64);
    streamer->setReadAheadFrames(AFileStreamer::kDefaultBufferBytes);
    streamer->stop();
    AFileStream* inMemory = rampStream({16, true, 1}, 501);
    AFileStream* streamed = rampStream({16, true, 1}, 60000);
    ASSERT_TRUE(inMemory->isInMemory());
    ASSERT_FALSE(streamed->isInMemory());
    std::vector<AFsStream*> held;
    for (int32 i = 0; i < 40; ++i) {
        held.push_back(inMemory->openReader());
        ASSERT_NE(held.back(), nullptr);
    }
    pump();
    EXPECT_FALSE(streamer->hasPendingWork());
    AFsStream* first = streamed->openReader();
    AFsStream* second = streamed->openReader();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(streamed->needsService(second->accessor));
    EXPECT_TRUE(streamer->hasPendingWork());
    // A sweep gives the closed reader's accessor back and serves the other one a step.
    const int32 firstSlot = first->accessor->getIndex();
    streamed->closeReader(first);
    streamer->sweepOnce();
    ASSERT_FALSE(streamer->isAccessorClaimed(firstSlot));
    ASSERT_TRUE(streamed->needsService(second->accessor));
    EXPECT_TRUE(streamer->hasPendingWork());
    streamed->closeReader(second);
    for (AFsStream* reader : held)
        inMemory->closeReader(reader);
}

// With the thread running, a wait before every window must not return while the reader's next
// window is still on disk: the file plays to its end, mono and stereo.
TEST_F(AFileStreamTest, WaitUntilIdleWaitsForTheNextWindowWhileTheThreadRuns) {
    TestWatchdog watchdog(120);
    constexpr int32 kFrames = 20000;
    streamer->setBufferSize(4096);
    streamer->setReadAheadFrames(AFileStreamer::kDefaultBufferBytes);
    for (int32 channels : {1, 2}) {
        SCOPED_TRACE(channels);
        AFileStream* stream = rampStream({16, true, channels}, kFrames);
        streamer->start();
        AFsStream* reader = stream->openReader();
        ASSERT_NE(reader, nullptr);
        std::vector<bool> results;
        std::vector<float> out = play(stream, reader, kFrames, &results, [&](int32) { streamer->waitUntilIdle(100); });
        EXPECT_FALSE(streamer->takeDropout());
        int32 rangeEnd = stream->getRangeEnd();
        expectFrames(out, channels, 16, rangeEnd, rangeEnd, [](int32 p) { return p; });
        stream->closeReader(reader);
        streamer->stop();
        streamer->clearActiveSet();
    }
}

// A reader that does not move fills its ring; then nothing can be read until it does, so no work
// is pending, and once it moves on there is again.
TEST_F(AFileStreamTest, AFullRingIsNoPendingWork) {
    constexpr int32 kFrames = 60000;
    streamer->setBufferSize(4096);
    streamer->setBufferCount(64);
    streamer->setReadAheadFrames(AFileStreamer::kDefaultBufferBytes);
    streamer->stop();
    AFileStream* stream = rampStream({24, true, 3}, kFrames);
    AFsStream* reader = stream->openReader();
    ASSERT_NE(reader, nullptr);
    AFsAccessor* accessor = reader->accessor;
    for (int32 i = 0; i < 256 && !accessor->ringFull(); ++i)
        streamer->sweepOnce();
    ASSERT_TRUE(accessor->ringFull());
    ASSERT_LT(accessor->fillPos.load() - accessor->readPos.load(), streamer->getReadAheadFrames());
    EXPECT_FALSE(stream->needsService(accessor));
    EXPECT_FALSE(streamer->hasPendingWork());
    std::vector<bool> results;
    std::vector<float> out = play(stream, reader, kFrames, &results);
    expectFrames(out, 3, 24, stream->getRangeEnd(), stream->getRangeEnd(), [](int32 p) { return p; });
    stream->closeReader(reader);
}

// Readers open, read and close on several threads while the buffer count, the preload time and
// the streams' preloads change.
TEST_F(AFileStreamTest, ThreadedReadersWhileTheStreamerIsReconfigured) {
    TestWatchdog watchdog(120);
    constexpr int32 kFrames = 30000;
    AFileStream* first = rampStream({16, true, 1}, kFrames);
    AFileStream* second = rampStream({24, false, 2}, kFrames);
    streamer->start();
    std::atomic<bool> failed{false};
    std::atomic<int32> goodWindows{0};
    auto voice = [&](int32 seed) {
        std::vector<float> out(size_t(kWindow) * 2);
        for (int32 round = 0; round < 40 && !failed; ++round) {
            AFileStream* stream = (round + seed) % 2 ? first : second;
            int32 bits = stream == first ? 16 : 24;
            int32 channels = stream->getChannels();
            AFsStream* reader = stream->openReader();
            if (!reader) continue;
            for (int32 position = 0; position < 4000; position += kWindow) {
                // Gives the streaming thread a chance to buffer the window first, so that most
                // windows come through the rings; a window it misses is a dropout, also fine.
                AFsAccessor* accessor = reader->accessor;
                for (int32 spin = 0; spin < 2000 && accessor && !accessor->ended.load() &&
                                     accessor->fillPos.load(std::memory_order_acquire) < position + kWindow;
                     ++spin)
                    std::this_thread::yield();
                bool more = stream->read(reader, out.data(), position, kWindow);
                if (!more || stream->hasEnded(reader)) break;
                for (int32 i = 0; i < kWindow * channels; ++i)
                    if (out[i] != rampFloat(position + i / channels, i % channels, bits)) failed = true;
                goodWindows.fetch_add(1, std::memory_order_relaxed);
                std::this_thread::yield();
            }
            stream->closeReader(reader);
        }
    };
    std::vector<std::thread> voices;
    for (int32 i = 0; i < 4; ++i)
        voices.emplace_back(voice, i);
    for (int32 i = 0; i < 20; ++i) {
        streamer->setBufferCount(i % 2 ? 16 : 20);
        if (i % 5 == 0) streamer->setBufferSize(i % 2 ? 1000 : 1500);
        streamer->setPreloadTime(i % 2 ? 0.05 : 0.03);
        first->setRange(0, kFrames, 0, true);
        second->setRange(0, kFrames, i % 3, true);
    }
    for (std::thread& t : voices)
        t.join();
    EXPECT_FALSE(failed);
    EXPECT_GT(goodWindows.load(), 0);
    streamer->stop();
    streamer->clearActiveSet();
    EXPECT_EQ(streamer->getActiveCount(), 0);
}

} // namespace

// readWindow, read as a voice reads it: a window of 128 frames at a time, taken from what the last
// readWindow gave ahead while that lasts. Its frames and the reader's tuning after every window are
// those of plain reads; ahead only where a memory-held loop's body allows.
struct WindowCase {
    const char* name;
    int32 channels;
    double tune;
    int32 crossfade;
    int32 release; // the play position the loop is released at, or -1
    bool readsAhead;
};

class AFileStreamWindowTest : public AFileStreamTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(AFileStreamWindowTest, WindowsAheadEqualPlainReads) {
    const WindowCase& c = GetParam();
    streamer->setPreloadTime(60.0);
    AFileStream* stream = rampStream({16, true, c.channels}, 20000);
    ASSERT_TRUE(stream->isInMemory());
    ASSERT_TRUE(stream->setLoop(0, 1000, 3000, c.tune, c.crossfade, 1));
    AFsStream* plain = stream->openReader();
    AFsStream* ahead = stream->openReader();
    // A third reader takes the stored frames in place where it can (with the three frames before
    // each window), and reads a window plainly where it cannot.
    AFsStream* direct = stream->openReader();
    ASSERT_TRUE(plain && ahead && direct);
    constexpr int32 kMost = 8 * kWindow;
    std::vector<float> want(size_t(kWindow * c.channels)), held(size_t(kMost * c.channels));
    std::vector<float> last(want), plainRead(want);
    const int16* stored = nullptr;
    int32 heldFrames = 0, at = 0, reads = 0, windows = 0, storedFrames = 0, directWindows = 0;
    for (int32 position = 0; position < 12000; position += kWindow, windows++) {
        if (position == c.release) {
            stream->releaseLoop(plain);
            stream->releaseLoop(ahead);
            stream->releaseLoop(direct);
        }
        last = want;
        stream->read(plain, want.data(), position, kWindow);
        if (storedFrames == 0) {
            const int32 before = position > 0 ? 3 : 0;
            storedFrames = stream->directWindow(direct, position, kWindow, before, stored);
            AFileStream::endDirect(direct);
            if (storedFrames > 0) {
                ASSERT_EQ(storedFrames % kWindow, 0);
                directWindows++;
                for (int32 i = 0; i < before * c.channels; i++)
                    ASSERT_EQ(float(stored[i]) / 32768.0f, last[size_t((kWindow - before) * c.channels + i)]) << position;
                stored += before * c.channels;
            }
        }
        if (storedFrames > 0) {
            for (int32 i = 0; i < kWindow * c.channels; i++)
                ASSERT_EQ(float(stored[i]) / 32768.0f, want[size_t(i)]) << "position " << position << " sample " << i;
            stored += kWindow * c.channels;
            storedFrames -= kWindow;
        } else {
            stream->read(direct, plainRead.data(), position, kWindow);
        }
        ASSERT_EQ(stream->getReaderPitchOffset(direct), stream->getReaderPitchOffset(plain)) << position;
        ASSERT_EQ(stream->hasEnded(direct), stream->hasEnded(plain)) << position;
        if (heldFrames == 0) {
            heldFrames = stream->readWindow(ahead, held.data(), position, kWindow, kMost);
            ASSERT_TRUE(heldFrames >= kWindow && heldFrames <= kMost && heldFrames % kWindow == 0) << heldFrames;
            at = 0;
            reads++;
        }
        const float* got = held.data() + size_t(at * c.channels);
        for (int32 i = 0; i < kWindow * c.channels; i++)
            ASSERT_EQ(got[i], want[size_t(i)]) << "position " << position << " sample " << i;
        ASSERT_EQ(stream->getReaderPitchOffset(ahead), stream->getReaderPitchOffset(plain)) << position;
        ASSERT_EQ(stream->hasEnded(ahead), stream->hasEnded(plain)) << position;
        at += kWindow;
        heldFrames -= kWindow;
    }
    // After a release the frames past the loop are read plainly.
    if (c.readsAhead) {
        EXPECT_LT(c.release < 0 ? 2 * reads : reads, windows);
        EXPECT_GT(directWindows, 0);
    } else {
        EXPECT_EQ(reads, windows);
        EXPECT_EQ(directWindows, 0);
    }
    stream->closeReader(plain);
    stream->closeReader(ahead);
    stream->closeReader(direct);
}

const WindowCase kWindowCases[] = {
    {"Mono", 1, 0.0, 0, -1, true},
    {"StereoCrossfaded", 2, 0.0, 300, -1, true},
    {"ReleasedInTheLoop", 1, 0.0, 200, 2560, true},
    {"ThreeChannelsReleased", 3, 0.0, 0, 4096, true},
    {"TunedLoopReadsPlainly", 1, 0.25, 0, 2560, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, AFileStreamWindowTest, ::testing::ValuesIn(kWindowCases),
                         [](const ::testing::TestParamInfo<WindowCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(AFileStreamTest, StoredFramesAreGivenOnlyInPlaceOfSixteenBitLoopsHeldInMemory) {
    streamer->setPreloadTime(60.0);
    const int16* data = nullptr;
    AFileStream* deep = rampStream({24, true, 1}, 9000);
    ASSERT_TRUE(deep->isInMemory());
    ASSERT_TRUE(deep->setLoop(0, 100, 5000, 0.0, 0, 1));
    AFsStream* reader = deep->openReader();
    EXPECT_EQ(deep->directWindow(reader, 0, kWindow, 0, data), 0);
    EXPECT_FALSE(reader->reading.load());
    deep->closeReader(reader);
    AFileStream* stream = rampStream({16, true, 1}, 9000);
    ASSERT_TRUE(stream->setLoop(0, 100, 5000, 0.0, 0, 1));
    reader = stream->openReader();
    // A voice's first window is read.
    std::vector<float> out(kWindow);
    stream->read(reader, out.data(), 0, kWindow);
    // No frames before the file's first, and none past the loop's end.
    EXPECT_EQ(stream->directWindow(reader, 0, kWindow, 3, data), 0);
    EXPECT_EQ(stream->directWindow(reader, 4900, kWindow, 0, data), 0);
    EXPECT_FALSE(reader->reading.load());
    EXPECT_EQ(stream->directWindow(reader, 200, kWindow, 3, data), (5000 - 200) / kWindow * kWindow);
    EXPECT_TRUE(reader->reading.load());
    EXPECT_EQ(float(data[3]) / 32768.0f, rampFloat(200, 0, 16));
    AFileStream::endDirect(reader);
    stream->closeReader(reader);
}

TEST_F(AFileStreamTest, AHoldWaitsForStoredFramesInUseAndEndsThemAfterAChange) {
    streamer->setPreloadTime(60.0);
    AFileStream* stream = rampStream({16, true, 1}, 9000);
    ASSERT_TRUE(stream->setLoop(0, 100, 5000, 0.0, 0, 1));
    AFsStream* reader = stream->openReader();
    std::vector<float> out(kWindow);
    stream->read(reader, out.data(), 0, kWindow);
    const int16* data = nullptr;
    ASSERT_GT(stream->directWindow(reader, 200, kWindow, 0, data), 0);
    std::atomic<bool> held{false};
    std::thread holder = waitingHold(stream, held);
    // The frames are still there while the hold waits.
    EXPECT_EQ(float(data[0]) / 32768.0f, rampFloat(200, 0, 16));
    AFileStream::endDirect(reader);
    holder.join();
    EXPECT_TRUE(held.load());
    // While held, the frames may be given up: the reader may not take them up again.
    EXPECT_FALSE(stream->resumeDirect(reader));
    EXPECT_FALSE(reader->reading.load());
    stream->hold(false);
    EXPECT_TRUE(stream->resumeDirect(reader));
    AFileStream::endDirect(reader);
    stream->setRange(0, 8000, 0, true);
    EXPECT_FALSE(stream->resumeDirect(reader));
    stream->closeReader(reader);
}

// A reading mark stands for its readers' own while it is set: frames given in place stay while
// the reader's own mark is cleared, a hold of the stream waits for the mark, and the count of holds
// begun, of any stream, tells of the hold.
TEST_F(AFileStreamTest, AHoldWaitsForAReadingMarkInPlaceOfTheReadersOwn) {
    streamer->setPreloadTime(60.0);
    AFileStream* stream = rampStream({16, true, 1}, 9000);
    AFileStream* other = rampStream({16, true, 1}, 6000);
    ASSERT_TRUE(stream->setLoop(0, 100, 5000, 0.0, 0, 1));
    std::atomic<bool> mark{false};
    AFileStreamer::addReadingMark(&mark);
    AFsStream* reader = stream->openReader();
    std::vector<float> out(kWindow);
    stream->read(reader, out.data(), 0, kWindow);
    mark.store(true, std::memory_order_relaxed);
    const uint32 before = AFileStream::holdsBegun();
    const int16* data = nullptr;
    ASSERT_GT(stream->directWindow(reader, 200, kWindow, 0, data), 0);
    AFileStream::unmarkReading(reader);
    std::atomic<bool> held{false};
    std::thread holder = waitingHold(stream, held);
    EXPECT_EQ(float(data[0]) / 32768.0f, rampFloat(200, 0, 16));
    mark.store(false, std::memory_order_release);
    holder.join();
    EXPECT_TRUE(held.load());
    EXPECT_NE(AFileStream::holdsBegun(), before);
    EXPECT_FALSE(stream->directHolds(reader));
    stream->hold(false);
    // A hold of another stream counts too; once removed, the mark holds up no hold.
    const uint32 after = AFileStream::holdsBegun();
    other->hold(true);
    other->hold(false);
    EXPECT_NE(AFileStream::holdsBegun(), after);
    AFileStreamer::removeReadingMark(&mark);
    mark.store(true);
    stream->hold(true);
    stream->hold(false);
    stream->closeReader(reader);
}

TEST_F(AFileStreamTest, WindowsFromDiskAndWithoutALoopAreReadPlainly) {
    AFileStream* stream = rampStream({16, true, 1}, 9000);
    ASSERT_FALSE(stream->isInMemory());
    ASSERT_TRUE(stream->setLoop(0, 100, 900, 0.0, 0, 1));
    AFsStream* reader = stream->openReader();
    std::vector<float> out(8 * kWindow);
    EXPECT_EQ(stream->readWindow(reader, out.data(), 0, kWindow, 8 * kWindow), kWindow);
    stream->closeReader(reader);
    streamer->setPreloadTime(60.0);
    AFileStream* whole = rampStream({16, true, 1}, 9000);
    ASSERT_TRUE(whole->isInMemory());
    reader = whole->openReader();
    EXPECT_EQ(whole->readWindow(reader, out.data(), 0, kWindow, 8 * kWindow), kWindow);
    expectFrames(out, 1, 16, 1 << 30, kWindow, [](int32 p) { return p; });
    whole->closeReader(reader);
}
