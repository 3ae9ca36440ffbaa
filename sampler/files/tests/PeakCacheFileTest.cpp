/*
 * Writes small WAV files to a temporary folder, asks AudioFile::buildPeaks for their peak bytes
 * and compares the result with a slow reference worked out from the same samples. The cache left
 * in Images/a.wav.peak is compared byte for byte as well. Each build() uses a new AudioFile, so
 * what passes from one call to the next is on disk. The dates of the two files help decide whether
 * the cache or the sample answers, which is why several tests set them by hand between writing and
 * building.
 */
#include "sampler/files/PeakCacheFile.h"

#include "sampler/files/AudioFile.h"
#include "sampler/files/VstPath.h"
#include "sampler/files/tests/AudioTestFiles.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <utime.h>

using namespace audiotest;

namespace {

// Integer samples of a generated file, interleaved, and their float values as the reader gives
// them.
struct Signal {
    int32 bits = 16;
    int32 channels = 1;
    std::vector<int32> samples;

    int64 frames() const { return int64(samples.size()) / channels; }
    float value(int64 frame, int32 channel) const {
        const int32 v = samples[size_t(frame * channels + channel)];
        // The factors are powers of two and the samples have at most 24 bits, so the float values
        // are exact. The lowest sample gives -1.0, but the highest stays just below 1, such as
        // 32767 / 32768.
        if (bits == 8) return float(v) * (1.0f / 128);
        if (bits == 16) return float(v) * (1.0f / 32768);
        return float(v) * (1.0f / 8388608);
    }
};

// Deterministic noise over the whole range of the width, scaled by amplitude, with full-scale
// extremes at the start so the byte limits are met.
Signal makeSignal(int32 bits, int32 channels, int64 frames, double amplitude = 1.0, uint32 seed = 1) {
    Signal s;
    s.bits = bits;
    s.channels = channels;
    const int32 full = 1 << (bits - 1);
    uint32 state = seed * 2654435761u + 12345;
    for (int64 i = 0; i < frames * channels; ++i) {
        state = state * 1664525u + 1013904223u;
        // The shift leaves 24 bits, enough for the widest format, and drops the low bits, which
        // repeat soonest in such a generator. In int64 the subtraction can go negative; in uint32
        // it would wrap.
        int32 v = int32(int64(state >> 8) % (2 * int64(full)) - full);
        if (i == 0) v = full - 1;
        if (i == 1) v = -full;
        s.samples.push_back(int32(double(v) * amplitude));
    }
    return s;
}

Bytes waveBytes(const Signal& s) {
    const uint32 sampleBytes = uint32(s.bits / 8);
    const uint32 align = uint32(s.channels) * sampleBytes;
    Builder data(false);
    for (int32 v : s.samples) {
        // 8-bit WAV samples are unsigned with silence at 128, so -128 is stored as 0. Wider ones
        // are signed and go low byte first.
        if (s.bits == 8)
            data.u8(uint32(v + 128));
        else
            for (uint32 b = 0; b < sampleBytes; ++b)
                data.u8(uint32(v) >> (8 * b));
    }
    Builder format(false);
    format.u16(1).u16(uint32(s.channels)).u32(44100).u32(44100 * align).u16(align).u16(uint32(s.bits));
    Builder chunks(false);
    chunks.chunk("fmt ", format.bytes).chunk("data", data.bytes);
    Builder file(false);
    file.id("RIFF").u32(uint32(chunks.size() + 4)).id("WAVE").raw(chunks.bytes);
    return file.bytes;
}

uint8 expectedPositive(float maximum) {
    return maximum <= 0.0f ? 0 : maximum > 1.0f ? 255 : uint8(maximum * 255.0f);
}
uint8 expectedNegative(float minimum) {
    return minimum >= 0.0f ? 0 : minimum < -1.0f ? 255 : uint8(minimum * -255.0f);
}

struct Peaks {
    Bytes positive, negative;
    bool operator==(const Peaks& other) const = default;
};

// The reference overview of one channel, or (-1) of the channel average; incomplete points 0.
Peaks referencePeaks(const Signal& s, int64 points, int64 framesPerPoint, int32 channel) {
    Peaks p{Bytes(size_t(points), 0), Bytes(size_t(points), 0)};
    // A point counts only when its frames all exist: 20000 frames at 7 a point fill 2857 points,
    // and a 2858th stays 0.
    for (int64 point = 0; point < points && (point + 1) * framesPerPoint <= s.frames(); ++point) {
        // Starting at the opposite ends lets the first sample replace both. A point of purely
        // negative samples keeps a negative maximum, and its positive byte is then 0.
        float maximum = -1.0f, minimum = 1.0f;
        for (int64 f = point * framesPerPoint; f < (point + 1) * framesPerPoint; ++f) {
            float v = 0.0f;
            if (channel >= 0) {
                v = s.value(f, channel);
            } else {
                // The channels are averaged frame by frame before the peak is taken, so 0.5 on the
                // left and -0.5 on the right cancel to 0; averaging the channels' peaks would give
                // something else.
                for (int32 c = 0; c < s.channels; ++c)
                    v += s.value(f, c);
                v *= 1.0f / float(s.channels);
            }
            maximum = std::max(maximum, v);
            minimum = std::min(minimum, v);
        }
        p.positive[size_t(point)] = expectedPositive(maximum);
        p.negative[size_t(point)] = expectedNegative(minimum);
    }
    return p;
}

// Every channel's reference in its own block, as buildPeaks delivers for -1.
Peaks referenceBlocks(const Signal& s, int64 points, int64 framesPerPoint) {
    Peaks all;
    for (int32 c = 0; c < s.channels; ++c) {
        Peaks one = referencePeaks(s, points, framesPerPoint, c);
        all.positive.insert(all.positive.end(), one.positive.begin(), one.positive.end());
        all.negative.insert(all.negative.end(), one.negative.begin(), one.negative.end());
    }
    return all;
}

void setModified(const std::string& file, time_t when) {
    struct utimbuf times {
        when, when
    };
    // A failed ASSERT leaves just this function; the calling test goes on.
    ASSERT_EQ(utime(file.c_str(), &times), 0);
}

time_t modified(const std::string& file) {
    struct stat info {};
    // Dates count whole seconds here, so files written in one test can share one; the tests move
    // dates well apart to make the order plain.
    return stat(file.c_str(), &info) == 0 ? info.st_mtime : 0;
}

class PeakCacheFileTest : public ::testing::Test {
protected:
    std::string sample() const { return folder.file("a.wav"); }
    std::string cache() const { return folder.file("Images/a.wav.peak"); }

    void writeSample(const Signal& s) { writeFile(sample(), waveBytes(s)); }

    // buildPeaks on a new file object; buffers prefilled so that clearing shows.
    bool build(int64 points, int16 channel, Peaks& out, int32 channels) {
        // For a point count of 0 or less one byte remains, so the pointers are not null and a
        // refusal is not down to them.
        const size_t size = points > 0 ? size_t(points * (channel < 0 ? channels : 1)) : 1;
        out.positive.assign(size, 0xA5);
        out.negative.assign(size, 0xA5);
        VstPath path(sample().c_str());
        AudioFile file(&path);
        const bool ok = file.buildPeaks(out.positive.data(), out.negative.data(), points, channel);
        // buildPeaks was given a closed file, so the file has to be closed again when it returns,
        // whether it succeeded or not.
        EXPECT_FALSE(file.isOpen());
        return ok;
    }

    // The cache file as buildPeaks writes it for this signal and point count.
    static Bytes cacheBytes(const Signal& s, int64 points) {
        const int64 framesPerPoint = s.frames() / points;
        Builder b(false);
        b.id("PIFF").u32(100).u32(64).u32(uint32(s.channels)).u32(uint32(points)).u32(uint32(framesPerPoint));
        b.u32(0xFFFFFFFFu).zeros(36);
        // The peaks are stored as positive and negative pairs, channel after channel, whereas
        // buildPeaks hands them out in two separate buffers.
        for (int32 c = 0; c < s.channels; ++c) {
            Peaks p = referencePeaks(s, points, framesPerPoint, c);
            for (int64 i = 0; i < points; ++i)
                b.u8(p.positive[size_t(i)]).u8(p.negative[size_t(i)]);
        }
        return b.bytes;
    }

    TempFolder folder;
};

struct Format {
    int32 bits;
    int32 channels;
};

class ComputePeaksTest : public PeakCacheFileTest, public ::testing::WithParamInterface<Format> {};

// Every channel and the channel average, across block boundaries of the reader, with a last
// incomplete point that stays as it was.
TEST_P(ComputePeaksTest, MatchesTheReferenceForEveryChannelAndTheAverage) {
    const Format format = GetParam();
    const Signal s = makeSignal(format.bits, format.channels, 20000);
    writeSample(s);
    VstPath path(sample().c_str());
    AudioFile file(&path);
    ASSERT_TRUE(file.open(1));
    const int64 framesPerPoint = 7;
    const int64 points = s.frames() / framesPerPoint + 1;
    // The file stays open between the rounds, so each call must go back to the first frame by
    // itself.
    for (int32 channel = -1; channel < format.channels; ++channel) {
        Peaks got{Bytes(size_t(points), 0xA5), Bytes(size_t(points), 0xA5)};
        ASSERT_TRUE(
            computePeaks(&file, got.positive.data(), got.negative.data(), points, framesPerPoint, int16(channel)));
        Peaks expected = referencePeaks(s, points, framesPerPoint, format.channels == 1 ? 0 : channel);
        // computePeaks leaves the incomplete point alone while the reference sets it to 0;
        // buildPeaks, by contrast, is expected to return zeros for points without frames.
        expected.positive.back() = 0xA5;
        expected.negative.back() = 0xA5;
        EXPECT_EQ(got, expected) << "channel " << channel;
    }
    EXPECT_FALSE(computePeaks(&file, nullptr, nullptr, 10, 1, 0));
    uint8 p[4], n[4];
    EXPECT_FALSE(computePeaks(&file, p, n, 4, 1, int16(format.channels)));
    EXPECT_FALSE(computePeaks(&file, p, n, 4, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Formats, ComputePeaksTest,
                         ::testing::Values(Format{8, 1}, Format{8, 2}, Format{16, 1}, Format{16, 2}, Format{24, 1},
                                           Format{24, 2}),
                         [](const auto& param) {
                             return std::to_string(param.param.bits) + "bit" + std::to_string(param.param.channels) +
                                    "ch";
                         });

TEST_F(PeakCacheFileTest, PeakBytesFollowTheMagnitudes) {
    EXPECT_EQ(PeakCacheFile::positiveByte(-0.25f), 0);
    EXPECT_EQ(PeakCacheFile::positiveByte(0.0f), 0);
    EXPECT_EQ(PeakCacheFile::positiveByte(0.5f), 127);
    EXPECT_EQ(PeakCacheFile::positiveByte(1.0f), 255);
    EXPECT_EQ(PeakCacheFile::positiveByte(1.5f), 255);
    EXPECT_EQ(PeakCacheFile::negativeByte(0.25f), 0);
    EXPECT_EQ(PeakCacheFile::negativeByte(-0.5f), 127);
    EXPECT_EQ(PeakCacheFile::negativeByte(-1.0f), 255);
    EXPECT_EQ(PeakCacheFile::negativeByte(-3.0f), 255);

    // A quiet sample stays within half scale.
    const Signal s = makeSignal(16, 2, 5000, 0.5);
    writeSample(s);
    Peaks got;
    ASSERT_TRUE(build(50, -1, got, 2));
    // Half of 32767 is cut to 16383, and 16383 / 32768 * 255 is just under 127.5; -16384 is
    // exactly -0.5, so both ends give 127.
    for (size_t i = 0; i < got.positive.size(); ++i) {
        EXPECT_LE(got.positive[i], 127);
        EXPECT_LE(got.negative[i], 127);
    }
}

// The stereo example: 100000 frames, 1000 points, a cache of 64 + 4000 bytes.
TEST_F(PeakCacheFileTest, WritesTheCacheLayoutAndReadsItBack) {
    const Signal s = makeSignal(16, 2, 100000);
    writeSample(s);
    setModified(sample(), std::time(nullptr) - 1000);
    Peaks got;
    ASSERT_TRUE(build(1000, -1, got, 2));
    EXPECT_EQ(got, referenceBlocks(s, 1000, 100));
    const Bytes stored = readFile(cache());
    ASSERT_EQ(stored.size(), 4064u);
    EXPECT_EQ(stored, cacheBytes(s, 1000));
    EXPECT_EQ(le32(stored, 20), 100u);

    // The sample's content changes behind an old date: the cache answers, the sample is not read.
    const time_t written = modified(cache());
    // The new signal has the same format and length, so the stored header still fits, and the date
    // set below keeps the sample older than the cache. Equal peaks therefore show that they came
    // from the cache.
    writeSample(makeSignal(16, 2, 100000, 0.25, 7));
    setModified(sample(), written - 1000);
    Peaks again;
    ASSERT_TRUE(build(1000, -1, again, 2));
    EXPECT_EQ(again, got);
    Peaks second;
    // A cache built for both channels also answers for one: channel 1 is the second block of 1000
    // points.
    ASSERT_TRUE(build(1000, 1, second, 2));
    EXPECT_EQ(second.positive, Bytes(got.positive.begin() + 1000, got.positive.end()));
    EXPECT_EQ(second.negative, Bytes(got.negative.begin() + 1000, got.negative.end()));
    EXPECT_EQ(readFile(cache()), stored);
}

TEST_F(PeakCacheFileTest, ANewerSampleRebuildsTheCache) {
    writeSample(makeSignal(24, 1, 30000));
    setModified(sample(), std::time(nullptr) - 1000);
    Peaks first;
    ASSERT_TRUE(build(300, 0, first, 1));
    ASSERT_TRUE(std::filesystem::exists(cache()));

    const Signal changed = makeSignal(24, 1, 30000, 0.3, 9);
    writeSample(changed);
    // Without the shift, sample and cache could carry the same second, and neither would count as
    // newer.
    setModified(sample(), modified(cache()) + 1000);
    Peaks got;
    ASSERT_TRUE(build(300, -1, got, 1));
    EXPECT_EQ(got, referencePeaks(changed, 300, 100, 0));
    // Makes sure the two signals differ in their peaks; otherwise a stale cache would pass the
    // check above.
    EXPECT_NE(got, first);
    EXPECT_EQ(readFile(cache()), cacheBytes(changed, 300));
}

// Caches that do not fit the sample or the request, or are damaged, are never trusted.
TEST_F(PeakCacheFileTest, DamagedOrForeignCachesAreRebuilt) {
    const Signal s = makeSignal(8, 2, 40000);
    const Bytes valid = cacheBytes(s, 400);
    const Bytes other = cacheBytes(s, 250);
    struct Case {
        const char* name;
        std::function<Bytes()> bytes;
    };
    // Overwrites one 4-byte header field, low byte first, at its offset in the layout of
    // cacheBytes: 12 is the channel count, 16 the point count and 20 the frames per point.
    auto changed = [&](size_t at, uint32 value) {
        Bytes b = valid;
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8(value >> (8 * i));
        return b;
    };
    // The magic case holds the right letters in reverse order. With 0x7FFFFFFF points, two
    // channels and two bytes a point need over 8 billion bytes, which a 32-bit product can't hold.
    // The last case is a well-formed cache of the same sample, but at 250 points instead of 400.
    const Case cases[] = {
        {"empty", [] { return Bytes(); }},
        {"short header", [&] { return Bytes(valid.begin(), valid.begin() + 40); }},
        {"header only", [&] { return Bytes(valid.begin(), valid.begin() + 64); }},
        {"one pair short", [&] { return Bytes(valid.begin(), valid.end() - 1); }},
        {"magic", [&] { return changed(0, 0x50494646u); }},
        {"version", [&] { return changed(4, 101); }},
        {"header size", [&] { return changed(8, 65); }},
        {"twelve channels", [&] { return changed(12, 12); }},
        {"one channel", [&] { return changed(12, 1); }},
        {"negative points", [&] { return changed(16, 0xFFFFFFFFu); }},
        {"huge points", [&] { return changed(16, 0x7FFFFFFFu); }},
        {"frames per point", [&] { return changed(20, 99); }},
        {"other point count", [&] { return other; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSample(s);
        std::filesystem::create_directories(folder.file("Images"));
        Bytes corrupt = c.bytes();
        // Garbage where peaks would be, to show that nothing of it is taken.
        for (size_t i = 64; i < corrupt.size(); ++i)
            corrupt[i] = 0xEE;
        writeFile(cache(), corrupt);
        const time_t now = std::time(nullptr);
        // The dates are in order, sample older than cache, so the rebuild can only come from what
        // the cache holds.
        setModified(sample(), now - 1000);
        setModified(cache(), now - 10);
        Peaks got;
        ASSERT_TRUE(build(400, -1, got, 2));
        EXPECT_EQ(got, referenceBlocks(s, 400, 100));
        EXPECT_EQ(readFile(cache()), valid);
    }
}

TEST_F(PeakCacheFileTest, MorePointsThanFramesComputeOnePointPerFrameWithoutCache) {
    const Signal s = makeSignal(16, 2, 100);
    writeSample(s);
    Peaks got;
    // 100 / 150 rounds down to 0 frames a point; one frame is used instead, and points 100 to 149
    // of each block come back zero although build() filled them with 0xA5.
    ASSERT_TRUE(build(150, -1, got, 2));
    // Each channel in its block, the points behind the last frame zero.
    EXPECT_EQ(got, referenceBlocks(s, 150, 1));
    Peaks one;
    ASSERT_TRUE(build(150, 1, one, 2));
    EXPECT_EQ(one, referencePeaks(s, 150, 1, 1));
    EXPECT_FALSE(std::filesystem::exists(folder.file("Images")));
}

TEST_F(PeakCacheFileTest, AnUnwritableCacheFallsBackToDirectPeaksAndAMissingFolderFails) {
    const Signal s = makeSignal(16, 2, 10000);
    writeSample(s);
    // A folder where the cache file belongs: it can be neither read nor written.
    std::filesystem::create_directories(cache());
    Peaks got;
    // A cache that can't be stored doesn't fail the call: the peaks are computed straight from the
    // sample.
    ASSERT_TRUE(build(100, -1, got, 2));
    EXPECT_EQ(got, referenceBlocks(s, 100, 100));
    Peaks one;
    ASSERT_TRUE(build(100, 0, one, 2));
    EXPECT_EQ(one, referencePeaks(s, 100, 100, 0));

    // "Images" is a file: the folder cannot be made.
    std::filesystem::remove_all(folder.file("Images"));
    writeFile(folder.file("Images"), Bytes{1, 2, 3});
    // A folder that can't be made is treated more strictly than a cache file that can't be
    // written: the call fails and doesn't fall back.
    EXPECT_FALSE(build(100, -1, got, 2));
}

TEST_F(PeakCacheFileTest, RefusesBadRequestsAndKeepsACallersOpenFileOpen) {
    const Signal s = makeSignal(16, 2, 1000);
    writeSample(s);
    Peaks got;
    EXPECT_FALSE(build(0, -1, got, 2));
    EXPECT_FALSE(build(-5, 0, got, 2));
    EXPECT_FALSE(build(10, 2, got, 2));
    EXPECT_FALSE(build(10, -2, got, 2));

    VstPath path(sample().c_str());
    AudioFile file(&path);
    ASSERT_TRUE(file.open(1));
    uint8 p[20], n[20];
    EXPECT_FALSE(file.buildPeaks(nullptr, n, 10, 0));
    ASSERT_TRUE(file.buildPeaks(p, n, 10, -1));
    // The caller opened this file, so buildPeaks leaves it open; build() expects the opposite for
    // a file that was closed before the call.
    EXPECT_TRUE(file.isOpen());
    const Peaks expected = referenceBlocks(s, 10, 100);
    EXPECT_EQ(Bytes(p, p + 20), expected.positive);
    EXPECT_EQ(Bytes(n, n + 20), expected.negative);

    VstPath missing(folder.file("missing.wav").c_str());
    AudioFile absent(&missing);
    EXPECT_FALSE(absent.buildPeaks(p, n, 10, 0));
}

} // namespace
