/*
 * Reduces a sample file to a fixed number of overview points, each a byte for the highest and a
 * byte for the lowest value in its stretch of frames, and keeps the result in a cache file beside
 * the sample. A build request first tries a cache newer than the sample whose header matches the
 * request. Otherwise it computes the peaks and writes every channel to the cache, even if the
 * caller wants one, so that a later request for another channel can be read back. When the cache
 * cannot be opened for writing, the peaks go straight to the caller's arrays.
 */
#include "sampler/files/PeakCacheFile.h"

#include "sampler/dsp/CountedMemory.h"
#include "sampler/files/AudioFile.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/files/VstPath.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr char kMagic[4] = {'P', 'I', 'F', 'F'};
// Pairs moved through the stack per read or write of a block.
constexpr int64 kPairChunk = 4096;

// Counted working memory, freed with its owner.
struct WorkBuffer {
    // A size of 0 leaves data null, so users that need the memory test data first.
    explicit WorkBuffer(int64 bytes) : data(bytes > 0 ? allocNoThrow(size_t(bytes)) : nullptr) {}
    WorkBuffer(const WorkBuffer&) = delete;
    WorkBuffer& operator=(const WorkBuffer&) = delete;
    ~WorkBuffer() { freeNoThrow(data); }
    template <class T> T* as() const { return static_cast<T*>(data); }
    void* data;
};

// Keeps a file open for the length of one request when the caller had not opened it.
struct OpenForRequest {
    // opened is true only when this object did the opening, so a file the caller already had open
    // stays open afterwards.
    explicit OpenForRequest(AudioFile& audio) : file(audio), opened(!audio.isOpen() && audio.open(1)) {}
    OpenForRequest(const OpenForRequest&) = delete;
    OpenForRequest& operator=(const OpenForRequest&) = delete;
    ~OpenForRequest() {
        if (opened) file.close();
    }
    AudioFile& file;
    bool opened;
};

void putInt32(uint8* at, int32 value) {
    // memcpy works at any alignment and stores the machine's own byte order, which getInt32
    // expects back.
    std::memcpy(at, &value, sizeof value);
}

int32 getInt32(const uint8* at) {
    int32 value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Each channel into its own block of points; the direct form of an overview of every channel.
bool computeEveryChannel(AudioFile& file, uint8* positive, uint8* negative, int64 points, int64 framesPerPoint,
                         int32 channels) {
    for (int32 c = 0; c < channels; ++c)
        if (!computePeaks(&file, positive + c * points, negative + c * points, points, framesPerPoint, int16(c)))
            return false;
    return true;
}

} // namespace

uint8 PeakCacheFile::positiveByte(float maximum) {
    // Written as a negation so that NaN gives 0 as well. Within range the fraction is dropped: 0.5
    // * 255 is 127.5, stored as 127.
    if (!(maximum > 0.0f)) return 0;
    if (maximum > 1.0f) return 255;
    return uint8(maximum * 255.0f);
}

uint8 PeakCacheFile::negativeByte(float minimum) {
    // The byte holds the depth below zero without its sign, so -0.5 is also stored as 127.
    if (!(minimum < 0.0f)) return 0;
    if (minimum < -1.0f) return 255;
    return uint8(minimum * -255.0f);
}

// Needs an open file and reads it from the first frame. A channel of -1 means the average of all
// channels. If the file ends early, the result is still true and the remaining points are not
// written, so the caller must clear the arrays beforehand.
bool computePeaks(AudioFile* file, uint8* positive, uint8* negative, int64 points, int64 framesPerPoint,
                  int16 channel) {
    if (!file || !positive || !negative || points <= 0 || framesPerPoint <= 0) return false;
    const int32 channels = file->getChannels();
    if (channels <= 0 || channel < -1 || channel >= channels) return false;
    const int64 blockFrames = PeakCacheFile::kBlockFrames;
    const bool average = channel < 0 && channels > 1;
    WorkBuffer values(blockFrames * int64(sizeof(float)));
    WorkBuffer frames(average ? blockFrames * channels * int64(sizeof(float)) : 0);
    if (!values.data || (average && !frames.data)) return false;
    float* block = values.as<float>();
    const float* interleaved = frames.as<float>();
    const float scale = 1.0f / float(channels);

    file->seekFrame(0);
    // Neither starting value can show up as a false peak: both convert to 0 or are replaced by the
    // first sample inside -1..1.
    float maximum = -1.0f, minimum = 1.0f;
    // These counters live outside the read loop because a point may begin in one block and finish
    // in the next.
    int64 counted = 0, stored = 0;
    while (stored < points) {
        const int64 got = average ? file->readFloat(blockFrames, frames.as<float>())
                                  : file->readChannelFloat(blockFrames, block, channel < 0 ? 0 : channel);
        if (got <= 0) break;
        if (average)
            for (int64 i = 0; i < got; ++i) {
                float sum = 0.0f;
                for (int32 c = 0; c < channels; ++c)
                    sum += interleaved[i * channels + c];
                block[i] = sum * scale;
            }
        for (int64 i = 0; i < got && stored < points; ++i) {
            const float value = block[i];
            if (value > maximum) maximum = value;
            if (value < minimum) minimum = value;
            // A point is stored only when its stretch is full; leftover frames at the end of the
            // file make no point.
            if (++counted == framesPerPoint) {
                positive[stored] = PeakCacheFile::positiveByte(maximum);
                negative[stored] = PeakCacheFile::negativeByte(minimum);
                ++stored;
                maximum = -1.0f;
                minimum = 1.0f;
                counted = 0;
            }
        }
    }
    return true;
}

bool PeakCacheFile::makeCachePath(const VstPath& sample, VstPath& cache) {
    const char* text = sample.getPath();
    const char* slash = text ? std::strrchr(text, '/') : nullptr;
    // A path without a slash, or with nothing after the last one, names no sample.
    if (!slash || !slash[1]) return false;
    const std::string folder(text, size_t(slash - text) + 1);
    // The sample's extension stays in the name, so kick.wav and kick.aif get separate caches,
    // kick.wav.peak and kick.aif.peak.
    const std::string name = std::string(slash + 1) + ".peak";
    return cache.setRawPath(folder.c_str()) && cache.createSubFolder("Images") && cache.appendName(name.c_str());
}

bool PeakCacheFile::readHeader(VstFileStream& stream, Header& header) {
    uint8 bytes[kHeaderSize];
    if (stream.read(bytes, kHeaderSize) != kHeaderSize) return false;
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return false;
    header.version = getInt32(bytes + 4);
    header.headerSize = getInt32(bytes + 8);
    header.channels = getInt32(bytes + 12);
    header.points = getInt32(bytes + 16);
    header.framesPerPoint = getInt32(bytes + 20);
    // Only the layout is judged here. Whether points and framesPerPoint suit the request is for
    // build to decide.
    return header.version == kVersion && header.headerSize == kHeaderSize && header.channels >= 1 &&
           header.channels <= kMaxChannels;
}

bool PeakCacheFile::writeHeader(VstFileStream& stream, const Header& header) {
    // Starting from zeros gives any byte not set below a fixed value in the file.
    uint8 bytes[kHeaderSize] = {};
    std::memcpy(bytes, kMagic, sizeof kMagic);
    putInt32(bytes + 4, header.version);
    putInt32(bytes + 8, header.headerSize);
    putInt32(bytes + 12, header.channels);
    putInt32(bytes + 16, header.points);
    putInt32(bytes + 20, header.framesPerPoint);
    putInt32(bytes + 24, -1);
    return stream.write(bytes, kHeaderSize) == kHeaderSize;
}

// Splits the stored positive, negative byte pairs into two arrays. A short read returns false with
// earlier chunks already delivered, so the caller has to clear them.
bool PeakCacheFile::readPairs(VstFileStream& stream, uint8* positive, uint8* negative, int64 points) {
    uint8 pairs[2 * kPairChunk];
    for (int64 done = 0; done < points;) {
        const int64 count = points - done < kPairChunk ? points - done : kPairChunk;
        if (stream.read(pairs, 2 * count) != 2 * count) return false;
        for (int64 i = 0; i < count; ++i) {
            positive[done + i] = pairs[2 * i];
            negative[done + i] = pairs[2 * i + 1];
        }
        done += count;
    }
    return true;
}

bool PeakCacheFile::writePairs(VstFileStream& stream, const uint8* positive, const uint8* negative, int64 points) {
    uint8 pairs[2 * kPairChunk];
    for (int64 done = 0; done < points;) {
        const int64 count = points - done < kPairChunk ? points - done : kPairChunk;
        for (int64 i = 0; i < count; ++i) {
            pairs[2 * i] = positive[done + i];
            pairs[2 * i + 1] = negative[done + i];
        }
        if (stream.write(pairs, 2 * count) != 2 * count) return false;
        done += count;
    }
    return true;
}

bool PeakCacheFile::build(AudioFile& file, uint8* positive, uint8* negative, int64 points, int16 channel) {
    if (!positive || !negative || points <= 0) return false;
    OpenForRequest request(file);
    if (!file.isOpen()) return false;
    const int32 channels = file.getChannels();
    if (channels <= 0 || channel < -1 || channel >= channels) return false;
    // Here -1 asks for every channel in its own block, channel c starting at c * points, unlike
    // computePeaks, where it asks for the average.
    const int64 blocks = channel < 0 ? channels : 1;
    // Keeps points * blocks, and twice that, within int64 before the sizes and offsets are formed.
    if (points > INT64_MAX / (2 * blocks)) return false;
    std::memset(positive, 0, size_t(points * blocks));
    std::memset(negative, 0, size_t(points * blocks));

    const int64 frameCount = file.getFrameCount();
    // With fewer frames than points each frame becomes one point and the rest stay 0. This is
    // computed afresh each time and not cached.
    if (points > frameCount) {
        if (channel < 0) return computeEveryChannel(file, positive, negative, points, 1, channels);
        return computePeaks(&file, positive, negative, points, 1, channel);
    }

    VstPath cache;
    if (!makeCachePath(*file.getPath(), cache)) return false;
    // Rounded down, so the tail may go unseen: 1000 frames over 300 points give 3 per point, and
    // the last 100 frames are left out.
    const int64 framesPerPoint = frameCount / points;
    const auto direct = [&]() {
        if (channel < 0) return computeEveryChannel(file, positive, negative, points, framesPerPoint, channels);
        return computePeaks(&file, positive, negative, points, framesPerPoint, channel);
    };
    // A header cannot state these; such overviews are never cached.
    if (channels > kMaxChannels || points > INT32_MAX || framesPerPoint > INT32_MAX) return direct();

    // Two bytes per point and channel: 1000 points of a stereo file take 4000 bytes after the
    // header.
    const int64 dataSize = 2 * points * channels;
    // A sample saved after its cache was made fails this test, and its peaks are computed again.
    if (cache.isNewerThan(*file.getPath())) {
        VstFileStream in(&cache);
        Header header;
        if (in.open(VstFileStream::kModeRead) && readHeader(in, header) && header.channels == channels &&
            header.points == points && header.framesPerPoint == framesPerPoint &&
            in.getSize() >= kHeaderSize + dataSize) {
            bool complete = true;
            for (int32 c = 0; c < channels && complete; ++c) {
                if (channel < 0 || c == channel) {
                    const int64 at = channel < 0 ? c * points : 0;
                    complete = readPairs(in, positive + at, negative + at, points);
                    if (c == channel) break;
                } else {
                    // Channels lie one after another in the file, so an unwanted one is skipped by
                    // its 2 * points bytes.
                    complete = in.seek(2 * points, 1) >= 0;
                }
            }
            if (complete) return true;
            // The failed read may have filled part of the arrays, and computing again might not
            // overwrite all of it.
            std::memset(positive, 0, size_t(points * blocks));
            std::memset(negative, 0, size_t(points * blocks));
        }
    }

    VstFileStream out(&cache);
    if (!out.open(VstFileStream::kModeWrite)) return direct();
    // The blocks of channels the caller does not take are computed here.
    WorkBuffer spare(channel < 0 ? 0 : 2 * points);
    if (channel >= 0 && !spare.data) {
        out.setSize(0);
        return false;
    }
    Header header;
    header.channels = channels;
    header.points = int32(points);
    header.framesPerPoint = int32(framesPerPoint);
    bool written = writeHeader(out, header);
    for (int32 c = 0; c < channels; ++c) {
        uint8* p = spare.as<uint8>();
        uint8* n = p ? p + points : nullptr;
        if (channel < 0) {
            p = positive + c * points;
            n = negative + c * points;
        } else if (c == channel) {
            p = positive;
            n = negative;
        }
        // Each call rewinds the file and makes a full pass for its channel.
        if (!computePeaks(&file, p, n, points, framesPerPoint, int16(c))) {
            out.setSize(0);
            return false;
        }
        // After a failed write no more is written, but the loop goes on because the caller's
        // channel may still be to come.
        written = written && writePairs(out, p, n, points);
    }
    // A cache that did not reach the disk whole must not be met again as a valid one.
    if (!written) out.setSize(0);
    // The caller's arrays are complete by now, so a cache that failed to write does not fail the
    // request.
    return true;
}
