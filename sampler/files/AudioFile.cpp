/*
 * Reads and writes the frames of one sample file through a format handler, which supplies the
 * stream and the layout that the arithmetic here rests on. Construction runs identify, which finds
 * the handler by opening the file with the candidates; open or create must then succeed before
 * frames can move, and close ends the session. readFrames, readFloat and readChannelFloat build
 * their conversions on the raw bytes of readData. Writing converts the caller's buffer in place
 * and lets frameCount grow.
 */
#include "sampler/files/AudioFile.h"

#include "sampler/dsp/CountedMemory.h"
#include "sampler/files/AIFFFileHandler.h"
#include "sampler/files/PeakCacheFile.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/files/WaveFileHandler.h"

#include <cctype>
#include <cstring>

namespace {

constexpr int64 kMaxBytesPerFrame = 32;
// The largest block readChannelFloat reads at once.
constexpr int64 kChannelBlockBytes = 65536;

void swap16(uint8* p) {
    uint8 t = p[0];
    p[0] = p[1];
    p[1] = t;
}

void swap32(uint8* p) {
    uint8 t = p[0];
    p[0] = p[3];
    p[3] = t;
    t = p[1];
    p[1] = p[2];
    p[2] = t;
}

// Only the name is lowered, so the extension must be given in lower case with its dot. The last
// dot counts: "KICK.WAV" matches ".wav", "kick.wav.bak" does not.
bool extensionIs(const char* name, const char* extension) {
    const char* dot = std::strrchr(name, '.');
    if (!dot) return false;
    for (; *dot && *extension; ++dot, ++extension)
        if (std::tolower(static_cast<unsigned char>(*dot)) != *extension) return false;
    return *dot == 0 && *extension == 0;
}

// The 24-bit integer of a float sample, in 32 bits: its upper three bytes are stored.
uint32 toInt24Word(float value) {
    // Scaled to 32 bits, of which the caller drops the lowest byte: 0.5 becomes 0x40000000 and is
    // stored as the bytes 40 00 00. The limits are tested before the cast, which would be
    // undefined out of range; NaN fails both comparisons and is caught by the third test.
    double scaled = double(value) * 2147483648.0;
    if (scaled >= 2147483392.0) return 0x7FFFFF00u;
    if (scaled < -2147483648.0) return 0x80000000u;
    if (scaled != scaled) return 0;
    return uint32(int32(int64(scaled >= 0.0 ? scaled + 0.5 : scaled - 0.5)));
}

} // namespace

void AudioFileInstrument::clampLoops(int64 frameCount) {
    // Capped to 32 bits like the points themselves. With 1000 frames a point at 1200 moves to 999;
    // without frames every point becomes 0.
    uint32 last = frameCount > 0 ? uint32(frameCount - 1 > 0xFFFFFFFFll ? 0xFFFFFFFFll : frameCount - 1) : 0;
    for (uint32* point : {&sustainLoopStart, &sustainLoopEnd, &releaseLoopStart, &releaseLoopEnd})
        if (int64(*point) >= frameCount) *point = last;
}

AudioFile::AudioFile(const VstPath* source) {
    if (source) path.assign(*source);
    identify();
}

AudioFile::AudioFile(const VstPath* source, KeepOpen) {
    if (source) path.assign(*source);
    keepOpen = true;
    // Virtual calls made during construction reach AudioFile's own methods, even when a derived
    // reader is being built.
    identify();
    keepOpen = false;
}

AudioFile::~AudioFile() {
    // A created file still has to be finished through its handler, so closing comes before the
    // delete.
    if (openFlag) close();
    delete handler;
}

void AudioFile::setHandler(AudioFileHandler* newHandler) {
    if (newHandler == handler) return;
    delete handler;
    handler = newHandler;
}

bool AudioFile::open(int32 mode) {
    writtenFlag = false;
    if (!handler) return false;
    if (handler->openForRead(mode)) {
        openFlag = true;
        return true;
    }
    handler->closeStream();
    openFlag = false;
    return false;
}

bool AudioFile::create() {
    if (!handler) return false;
    if (openFlag) return true;
    if (!handler->openForWrite()) return false;
    openFlag = true;
    writtenFlag = true;
    return true;
}

bool AudioFile::close() {
    if (!handler || !openFlag) return false;
    // Finished while the stream is still open, and only after create; a file opened for reading
    // skips this.
    if (writtenFlag) handler->finishWrite();
    handler->closeStream();
    openFlag = false;
    writtenFlag = false;
    return true;
}

int64 AudioFile::getDataEnd() const {
    if (frameCount <= 0 || bytesPerFrame <= 0) return dataOffset;
    if (frameCount > (INT64_MAX - dataOffset) / bytesPerFrame) return INT64_MAX;
    return dataOffset + frameCount * bytesPerFrame;
}

int64 AudioFile::readData(int64 byteCount, void* buffer) {
    VstFileStream* stream = handler ? handler->getStream() : nullptr;
    if (byteCount <= 0 || bytesPerFrame <= 0 || !openFlag || !stream || !buffer) return -1;
    // Only the frames the file offers: the bytes behind them belong to other chunks.
    const int64 position = stream->tell();
    if (position < 0) return -1;
    // With the end at 4044, frames of 4 bytes and the position at 4036, a request for 100 bytes is
    // cut to 8 and answers 2 frames. A request that fits is not rounded, so pass multiples of
    // bytesPerFrame to stay on frame boundaries.
    const int64 left = getDataEnd() - position;
    if (left < bytesPerFrame) return 0;
    if (byteCount > left) byteCount = left - left % bytesPerFrame;
    int64 result = stream->read(buffer, byteCount);
    if (result <= 0) return result;
    return result / bytesPerFrame;
}

int64 AudioFile::readDataAt(int64 frame, int64 byteCount, void* buffer) {
    VstFileStream* stream = handler ? handler->getStream() : nullptr;
    if (byteCount <= 0 || bytesPerFrame <= 0 || !openFlag || !stream || !buffer) return -1;
    // Keeps the byte offset below within 64 bits. The stream position plays no part here, so no
    // seek is needed before.
    if (frame < 0 || frame > (INT64_MAX - dataOffset) / bytesPerFrame) return -1;
    if (frame >= frameCount) return 0;
    const int64 left = (frameCount - frame) * int64(bytesPerFrame);
    if (byteCount > left) byteCount = left;
    int64 result = stream->readAt(dataOffset + frame * bytesPerFrame, buffer, byteCount);
    if (result <= 0) return result;
    return result / bytesPerFrame;
}

int64 AudioFile::readFrames(int64 frames, void* buffer) {
    if (bytesPerFrame <= 0 || frames <= 0 || frames > INT64_MAX / bytesPerFrame) return -1;
    int64 got = readData(frames * bytesPerFrame, buffer);
    if (got <= 0 || !bigEndian) return got;
    int32 sampleBytes = getSampleBytes();
    int64 samples = got * channels;
    uint8* bytes = static_cast<uint8*>(buffer);
    if (sampleBytes == 2)
        for (int64 i = 0; i < samples; ++i)
            swap16(bytes + 2 * i);
    else if (sampleBytes == 4)
        for (int64 i = 0; i < samples; ++i)
            swap32(bytes + 4 * i);
    return got;
}

int64 AudioFile::writeFrames(int64 frames, void* buffer) {
    VstFileStream* stream = handler ? handler->getStream() : nullptr;
    // The bound keeps every byte count below, the 24-bit float input included, within 64 bits.
    if (frames <= 0 || bytesPerFrame <= 0 || !openFlag || !stream || !buffer || frames > INT64_MAX / (4 * 32768))
        return -1;
    // The buffer is changed before the write, so after a failed or short write it may no longer
    // hold the caller's samples and has to be refilled before another try.
    int32 sampleBytes = getSampleBytes();
    int64 samples = frames * channels;
    uint8* bytes = static_cast<uint8*>(buffer);
    if (sampleBytes == 2 && bigEndian) {
        for (int64 i = 0; i < samples; ++i)
            swap16(bytes + 2 * i);
    } else if (sampleBytes == 4 && bigEndian) {
        for (int64 i = 0; i < samples; ++i)
            swap32(bytes + 4 * i);
    } else if (sampleBytes == 3) {
        // Packed in place: sample i is read before its 3 bytes overwrite anything unread.
        for (int64 i = 0; i < samples; ++i) {
            float value;
            std::memcpy(&value, bytes + 4 * i, sizeof(value));
            uint32 word = toInt24Word(value);
            uint8* out = bytes + 3 * i;
            if (bigEndian) {
                out[0] = uint8(word >> 24);
                out[1] = uint8(word >> 16);
                out[2] = uint8(word >> 8);
            } else {
                out[0] = uint8(word >> 8);
                out[1] = uint8(word >> 16);
                out[2] = uint8(word >> 24);
            }
        }
    }
    int64 written = stream->write(buffer, frames * bytesPerFrame);
    if (written <= 0) return written < 0 ? written : 0;
    written /= bytesPerFrame;
    frameCount += written;
    return written;
}

int64 AudioFile::seekFrame(int64 frame) {
    VstFileStream* stream = handler ? handler->getStream() : nullptr;
    if (!stream) return -1;
    // A frame behind the last one is not refused; readData then finds less than one frame left and
    // answers 0.
    if (frame < 0 || bytesPerFrame <= 0 || frame > (INT64_MAX - dataOffset) / bytesPerFrame) return -1;
    int64 result = stream->seek(dataOffset + frame * bytesPerFrame, 0);
    return result < 0 ? result : frame;
}

int64 AudioFile::getStreamPosition() {
    VstFileStream* stream = handler ? handler->getStream() : nullptr;
    return stream ? stream->tell() : -1;
}

int32 AudioFile::getSampleBytes() const {
    if (channels <= 0 || bytesPerFrame <= 0 || bytesPerFrame > kMaxBytesPerFrame) return 0;
    // Two channels in 6 bytes give 3. In 5 bytes the division gives 2, and 2 x 2 is not 5, so the
    // layout is refused with 0.
    int32 sampleBytes = bytesPerFrame / channels;
    if (sampleBytes < 1 || sampleBytes > 4 || sampleBytes * channels != bytesPerFrame) return 0;
    return sampleBytes;
}

// The size must be 1 to 4, as getSampleBytes delivers it, since any other value is read as 4
// bytes. The lowest integer of each size gives exactly -1.0; with unsigned 8-bit samples that is
// 0, and 128 is silence.
float AudioFile::convertSample(const uint8* p, int32 bytes) const {
    switch (bytes) {
    case 1:
        return sampleFormat == kUnsigned ? float(int32(p[0]) - 128) * (1.0f / 128) : float(int8(p[0])) * (1.0f / 128);
    case 2:
        return float(int16(uint16(bigEndian ? p[0] << 8 | p[1] : p[1] << 8 | p[0]))) * (1.0f / 32768);
    case 3: {
        // The signed top byte is multiplied, which carries the sign along and leaves 16 zero bits
        // for the other two bytes: FF FF FF gives -65536 | 65535 = -1.
        int32 value =
            bigEndian ? int32(int8(p[0])) * 65536 | p[1] << 8 | p[2] : int32(int8(p[2])) * 65536 | p[1] << 8 | p[0];
        return float(value) * (1.0f / 8388608);
    }
    default: {
        uint32 word = bigEndian ? uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3]
                                : uint32(p[3]) << 24 | uint32(p[2]) << 16 | uint32(p[1]) << 8 | p[0];
        if (sampleFormat == kFloat) {
            float value;
            std::memcpy(&value, &word, sizeof(value));
            return value;
        }
        return float(int32(word)) * (1.0f / 2147483648.0f);
    }
    }
}

void AudioFile::convertInPlace(void* buffer, int64 frames) {
    // Must not be 0 here; readFloat makes sure of that before it reads.
    int32 sampleBytes = getSampleBytes();
    uint8* bytes = static_cast<uint8*>(buffer);
    float* out = static_cast<float*>(buffer);
    // Backwards, so that widening never overwrites a sample not yet converted.
    for (int64 i = frames * channels - 1; i >= 0; --i) {
        float value = convertSample(bytes + i * sampleBytes, sampleBytes);
        std::memcpy(out + i, &value, sizeof(value));
    }
}

int64 AudioFile::readFloat(int64 frames, float* buffer) {
    int32 sampleBytes = getSampleBytes();
    if (frames <= 0 || !sampleBytes || !openFlag || !buffer || frames > INT64_MAX / kMaxBytesPerFrame) return -1;
    // The stored bytes go to the head of the float buffer, where they fit because a sample takes
    // at most 4 bytes. If 600 of 1000 stereo frames arrive, 1200 floats are converted and the last
    // 800 cleared.
    int64 got = readData(frames * bytesPerFrame, buffer);
    if (got < 0) return got;
    convertInPlace(buffer, got);
    if (got < frames) std::memset(buffer + got * channels, 0, size_t((frames - got) * channels) * sizeof(float));
    return got;
}

int64 AudioFile::readChannelFloat(int64 frames, float* out, int32 channel) {
    if (channels == 1) return readFloat(frames, out);
    int32 sampleBytes = getSampleBytes();
    if (channel < 0 || channel >= channels || frames <= 0 || !sampleBytes || !openFlag || !out) return -1;
    // At least 2048 frames, because getSampleBytes has limited a frame to 32 bytes; 16-bit stereo
    // gives 16384.
    int64 blockFrames = kChannelBlockBytes / bytesPerFrame;
    if (blockFrames > frames) blockFrames = frames;
    uint8* block = static_cast<uint8*>(allocNoThrow(size_t(blockFrames * bytesPerFrame)));
    if (!block) return -1;
    int64 total = 0, result = 0;
    while (total < frames) {
        int64 want = frames - total < blockFrames ? frames - total : blockFrames;
        result = readData(want * bytesPerFrame, block);
        if (result <= 0) break;
        const uint8* sample = block + int64(channel) * sampleBytes;
        for (int64 i = 0; i < result; ++i)
            out[total + i] = convertSample(sample + i * bytesPerFrame, sampleBytes);
        total += result;
        if (result < want) break;
    }
    freeNoThrow(block);
    // An error is answered only when nothing was read before it. The position has moved over the
    // frames of all channels, so reading another channel of the same range needs a seek first.
    if (total == 0 && result < 0) return result;
    if (total < frames) std::memset(out + total, 0, size_t(frames - total) * sizeof(float));
    return total;
}

bool AudioFile::buildPeaks(uint8* positive, uint8* negative, int64 points, int16 channel) {
    return PeakCacheFile::build(*this, positive, negative, points, channel);
}

// Installing the handler deletes the one tried before. After a failure the kind stays as it was
// and the refused handler remains until identify replaces it.
bool AudioFile::tryFormat(bool wave) {
    if (wave)
        setHandler(new WaveFileHandler(this));
    else
        setHandler(new AIFFFileHandler(this));
    // The header walk reads at offsets through a descriptor: no buffered file seeking and
    // refilling behind it.
    if (!open(VstFileStream::kModeRead | VstFileStream::kModeUncached)) return false;
    if (wave)
        fileKind = kWave;
    else
        fileKind = static_cast<AIFFFileHandler*>(handler)->getSliceData().present ? kAiffSlices : kAiff;
    return true;
}

bool AudioFile::identify() {
    fileKind = kUnknown;
    char name[1024] = {};
    path.getName(name);
    bool program = extensionIs(name, ".fxp") || extensionIs(name, ".fxb");
    bool triedWave = false, triedAiff = false;
    // The formats are tried first and the path asked for only when none opens: an existing
    // sample file is opened once.
    if (extensionIs(name, ".wav")) {
        triedWave = true;
        tryFormat(true);
    } else if (extensionIs(name, ".aif") || extensionIs(name, ".aiff")) {
        triedAiff = true;
        tryFormat(false);
    }
    if (fileKind == kUnknown && !program && !triedWave) tryFormat(true);
    if (fileKind == kUnknown && !program && !triedAiff) tryFormat(false);
    if (fileKind == kUnknown) {
        // A path that does not exist gets the AIFF handler whatever its extension and counts as
        // success, though nothing is open afterwards.
        if (!path.exists()) {
            setHandler(new AIFFFileHandler(this));
            fileKind = kAiff;
            return true;
        }
        setHandler(nullptr);
        return false;
    }
    // Kept open, it starts at the first frame, as a file opened for reading does.
    if (keepOpen)
        AudioFile::seekFrame(0);
    else
        close();
    return true;
}
