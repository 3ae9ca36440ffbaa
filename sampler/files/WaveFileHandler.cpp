/*
 * Reads and writes the chunks of RIFF WAVE files around the sample data, which is not touched
 * here. Reading walks the chunks, fills the shared file object with format, data offset, frame
 * count and instrument, and leaves the stream at the first frame. Writing takes two steps:
 * writeHeader lays down the chunks with a data size of zero, and after the frames have been
 * written finishWrite walks them again and fills in the final format and sizes.
 */
#include "sampler/files/WaveFileHandler.h"

#include "sampler/files/AudioFile.h"
#include "sampler/files/VstFileStream.h"

#include <cmath>

namespace {

constexpr uint16 kTagPcm = 1;
constexpr uint16 kTagFloat = 3;
constexpr uint16 kTagExtensible = 0xFFFE;
constexpr int32 kMaxChannels = 6;
constexpr uint32 kFormatSize = 16;
constexpr uint32 kSamplerSize = 36;
constexpr uint32 kLoopSize = 24;

// The stored sample rate: the file's rate truncated to an integer.
uint32 storedRate(float rate) {
    // Written as a negated comparison so that a NaN rate also gives 0. The next test catches rates
    // too large for uint32, whose conversion would be undefined.
    if (!(rate > 0.0f)) return 0;
    if (rate >= 4294967295.0f) return 0xFFFFFFFFu;
    return uint32(rate);
}

uint32 clampSize(int64 size) {
    return size < 0 ? 0 : size > 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32(size);
}

} // namespace

bool WaveFileHandler::readFormat(uint32 size, uint16& blockAlign) {
    // The fields up to the block align must lie inside the chunk; a cut chunk would take its
    // values from whatever follows.
    if (size < 14) return false;
    uint16 tag, align, bits = 0;
    int16 channels;
    uint32 rate, byteRate;
    if (!readU16(tag) || !readS16(channels) || !readU32(rate) || !readU32(byteRate) || !readU16(align)) return false;
    // Tag 0 is accepted without a bits field, so 14 bytes are enough for it; every other tag needs
    // 16.
    if (tag != 0 && (size < 16 || !readU16(bits))) return false;
    uint16 kind = tag;
    // If the extension is missing or too short, kind stays at the extensible tag and the samples
    // count as integers, because only the float tag selects kFloat below.
    if (tag == kTagExtensible && size >= 40) {
        // The sub-format's first two bytes are the real format tag.
        uint16 extension, validBits, subFormat;
        uint32 channelMask;
        if (readU16(extension) && extension >= 22 && readU16(validBits) && readU32(channelMask) && readU16(subFormat)) {
            if (subFormat != kTagPcm && subFormat != kTagFloat) return false;
            kind = subFormat;
        }
    }
    if (tag != 0 && tag != kTagPcm && tag != kTagFloat && tag != kTagExtensible) return false;
    if (channels <= 0 || channels > kMaxChannels) return false;
    // Derives the missing width from the block align: 4 bytes for 2 channels give 16 bits. The
    // channel check above has to come first, as it rules out a division by zero.
    if (tag == 0) bits = uint16(align / channels * 8);
    if (bits == 0 || bits > 32) return false;
    // Floats come as 32 bits only: any other size would be played as integers.
    if (kind == kTagFloat && bits != 32) return false;
    if (!AudioFile::isPlayableRate(rate)) return false;

    // Widths are rounded up to whole bytes: 20 bits take 3 bytes, so a stereo file must have a
    // block align of 6, and the file object is told 24 bits.
    int32 sampleBytes = (bits + 7) / 8;
    // Frames are read channels x sample bytes apart: a block align of another size would put
    // every frame after the first at the wrong bytes.
    if (align != channels * sampleBytes) return false;
    file->setSampleRate(float(rate));
    file->setChannels(channels);
    file->setSampleFormat(bits <= 8                         ? AudioFile::kUnsigned
                          : bits == 32 && kind == kTagFloat ? AudioFile::kFloat
                                                            : AudioFile::kSigned);
    file->setBytesPerFrame(int16(channels * sampleBytes));
    file->setBitsPerSample(int16(sampleBytes * 8));
    blockAlign = align;
    return true;
}

void WaveFileHandler::readSampler(uint32 size, bool instrumentSeen) {
    if (size < kSamplerSize) return;
    uint32 header[9];
    for (uint32& value : header)
        if (!readU32(value)) return;
    AudioFileInstrument& instrument = file->getInstrument();
    uint32 unityNote = header[3];
    if (unityNote <= 127) {
        instrument.baseNote = int8(unityNote);
        // An "inst" chunk read earlier has already set the key range, so it is kept. Without one
        // the sample covers its base note alone; an "inst" chunk that follows overwrites this.
        if (!instrumentSeen) instrument.lowNote = instrument.highNote = int8(unityNote);
    }
    // The file stores the detune as a fraction of a semitone in units of 1/2^32, memory holds
    // cents: 0x80000000 becomes 50. The product needs 64 bits, and the result stays within 0 to
    // 99.
    instrument.detune = int8((uint64(header[4]) * 100) >> 32);
    instrument.present = true;

    // Only the first two loops are kept, and only those the chunk holds.
    uint32 loops = header[7];
    // The size check at the top keeps this subtraction from wrapping. A chunk of 84 bytes has room
    // for (84 - 36) / 24 = 2 loops, whatever count its header claims.
    uint32 room = (size - kSamplerSize) / kLoopSize;
    if (loops > room) loops = room;
    if (loops > 2) loops = 2;
    for (uint32 i = 0; i < loops; ++i) {
        uint32 loop[6];
        for (uint32& value : loop)
            if (!readU32(value)) return;
        // File type 0 (forward) becomes mode 1 and type 1 (alternating) mode 2; any other type
        // gives 0, which writeHeader treats as no loop.
        int32 mode = loop[1] == 0 ? 1 : loop[1] == 1 ? 2 : 0;
        // The file names the last frame of the loop, memory the frame after it: 99 becomes 100.
        // The largest value stays as it is, since adding one would wrap to 0.
        uint32 end = loop[3] == 0xFFFFFFFFu ? loop[3] : loop[3] + 1;
        if (i == 0) {
            instrument.sustainLoopMode = mode;
            instrument.sustainLoopStart = loop[2];
            instrument.sustainLoopEnd = end;
        } else {
            instrument.releaseLoopMode = mode;
            instrument.releaseLoopStart = loop[2];
            instrument.releaseLoopEnd = end;
        }
    }
}

void WaveFileHandler::readInstrument(uint32 size) {
    if (size < 7) return;
    uint8 bytes[7];
    // All seven bytes are read before the first is stored, so a failed read leaves the instrument
    // as it was.
    for (uint8& value : bytes)
        if (!readU8(value)) return;
    AudioFileInstrument& instrument = file->getInstrument();
    instrument.baseNote = int8(bytes[0]);
    instrument.detune = int8(bytes[1]);
    instrument.gain = int8(bytes[2]);
    instrument.lowNote = int8(bytes[3]);
    instrument.highNote = int8(bytes[4]);
    instrument.lowVelocity = int8(bytes[5]);
    instrument.highVelocity = int8(bytes[6]);
    instrument.present = true;
}

bool WaveFileHandler::readHeader() {
    AudioFileInstrument& instrument = file->getInstrument();
    instrument.reset();
    stream->rewind();
    stream->setByteSwap(false);
    file->setBigEndian(false);
    file->setReservedValue(0);
    stream->setReadAhead(true);
    // The chunk headers lie apart: a refill of a page each time, not of the whole window.
    stream->setRefillSize(kHeaderRefill);

    bool riff = false, format = false, data = false, sampler = false, instrumentSeen = false;
    uint16 blockAlign = 0;
    int64 dataSize = 0;
    for (int64 position = 0;;) {
        char id[4];
        uint32 size;
        if (!seekTo(position) || !readId(id) || !readU32(size)) break;
        // Chunks start at even offsets, so an odd size is followed by a pad byte: a 5-byte chunk
        // at 36 leads to 36 + 8 + 5 + 1 = 50. The 64-bit sum keeps sizes near 4 GB from wrapping
        // and sending the walk backwards.
        int64 next = position + 8 + int64(size) + (size & 1);
        if (position == 0 && !isId(id, "RIFF")) break;
        if (isId(id, "RIFF")) {
            char form[4];
            if (riff || !readId(form) || !isId(form, "WAVE")) break;
            riff = true;
            // Steps into the RIFF chunk, just past its form type, instead of over it; the other
            // chunks lie inside.
            next = position + 12;
        } else if (isId(id, "fmt ")) {
            if (format || !readFormat(size, blockAlign)) break;
            format = true;
        } else if (isId(id, "data")) {
            if (data || (format && blockAlign == 0)) break;
            data = true;
            dataSize = size;
            file->setDataOffset(position + 8);
        } else if (isId(id, "smpl")) {
            readSampler(size, instrumentSeen);
            sampler = true;
        } else if (isId(id, "inst")) {
            readInstrument(size);
            instrumentSeen = true;
        } else if (isId(id, "LIST")) {
            char listType[4];
            readId(listType);
        } else if (size == 0 && isId(id, "\0\0\0\0")) {
            break;
        }
        // "smpl" and "inst" may follow the data, so the walk goes on after "data" and ends early
        // only when all four chunks have been seen.
        if (format && data && sampler && instrumentSeen) break;
        position = next;
    }
    stream->setReadAhead(false);
    if (!riff || !format || !data || blockAlign == 0) return false;

    // The frames come from the stored block align; the data cannot reach past the file.
    int64 available = getFileSize() - file->getDataOffset();
    // A data size larger than the file is cut to what is there, and a partial last frame is
    // dropped: size 1000 with 403 bytes available and a block align of 4 gives 100 frames.
    clampFrameCount((dataSize < available ? dataSize : available) / blockAlign);
    // Has to wait until the frame count is known, because "smpl" may come before "data".
    if (instrument.present) instrument.clampLoops(file->getFrameCount());
    seekTo(file->getDataOffset());
    return true;
}

bool WaveFileHandler::writeHeader() {
    stream->rewind();
    stream->setByteSwap(false);
    file->setBigEndian(false);
    file->setReservedValue(0);

    int32 channels = file->getChannels();
    int32 bits = file->getBitsPerSample();
    if (channels <= 0 || bits <= 0 || bits > 32) return false;
    const AudioFileInstrument& instrument = file->getInstrument();
    bool sustain = instrument.write && instrument.sustainLoopMode != 0;
    bool release = instrument.write && instrument.releaseLoopMode != 0;
    uint32 loops = uint32(sustain) + uint32(release);
    // Counts what follows the RIFF size field, without samples: 4 for "WAVE", 24 for "fmt " and 8
    // for the "data" header make 36; "smpl" adds 44 plus 24 for each loop. With one loop the size
    // is 104 and the samples start at 112. A change to the chunks written below must change these
    // numbers too.
    uint32 riffSize = loops ? 80 + kLoopSize * loops : 36;
    file->setDataOffset(int64(riffSize) + 8);

    uint32 rate = storedRate(file->getSampleRate());
    uint16 blockAlign = uint16(channels * ((bits + 7) / 8));
    uint16 tag = bits == 32 && file->getSampleFormat() == AudioFile::kFloat ? kTagFloat : kTagPcm;
    bool ok = writeId("RIFF") && writeU32(riffSize) && writeId("WAVE") && writeId("fmt ") && writeU32(kFormatSize) &&
              writeU16(tag) && writeU16(uint16(channels)) && writeU32(rate) && writeU32(rate * blockAlign) &&
              writeU16(blockAlign) && writeU16(uint16(bits));
    if (ok && loops) {
        int32 note = instrument.baseNote < 0 ? 0 : instrument.baseNote;
        // The reverse of readSampler's conversion: 50 cents give 0x80000000. The field is
        // unsigned, so a negative detune is written as 0.
        double fraction = std::floor(double(instrument.detune) / 100.0 * 4294967296.0);
        uint32 pitchFraction = fraction <= 0.0 ? 0 : fraction >= 4294967295.0 ? 0xFFFFFFFFu : uint32(fraction);
        ok = writeId("smpl") && writeU32(kSamplerSize + kLoopSize * loops) && writeU32(0) && writeU32(0) &&
             writeU32(rate ? 1000000000u / rate : 0) && writeU32(uint32(note)) && writeU32(pitchFraction) &&
             writeU32(0) && writeU32(0) && writeU32(loops) && writeU32(0);
        auto writeLoop = [&](int32 mode, uint32 start, uint32 end) {
            // Turns the end back into the last frame, 100 into 99, and keeps an end of 0 from
            // wrapping.
            return writeU32(0) && writeU32(mode == 2 ? 1 : 0) && writeU32(start) && writeU32(end ? end - 1 : 0) &&
                   writeU32(0) && writeU32(0);
        };
        if (ok && sustain)
            ok = writeLoop(instrument.sustainLoopMode, instrument.sustainLoopStart, instrument.sustainLoopEnd);
        if (ok && release)
            ok = writeLoop(instrument.releaseLoopMode, instrument.releaseLoopStart, instrument.releaseLoopEnd);
    }
    // The size stays 0 until finishWrite fills it in; until then readHeader finds no frames in the
    // file.
    ok = ok && writeId("data") && writeU32(0);
    stream->flush();
    return ok;
}

bool WaveFileHandler::finishWrite() {
    if (!stream) return false;
    stream->rewind();
    stream->setByteSwap(false);
    int32 channels = file->getChannels();
    int32 bits = file->getBitsPerSample();
    uint16 blockAlign = uint16(channels * ((bits + 7) / 8));
    uint32 rate = storedRate(file->getSampleRate());
    uint16 tag = bits == 32 && file->getSampleFormat() == AudioFile::kFloat ? kTagFloat : kTagPcm;

    bool riff = false, format = false, data = false, result = false;
    // Starts with the 4 bytes of "WAVE". Without loops, 100 frames of 16-bit stereo give 4 + 24 +
    // 8 + 400 = 436.
    int64 sum = 4;
    for (int64 position = 0;;) {
        char id[4];
        uint32 size;
        if (!seekTo(position) || !readId(id) || !readU32(size)) break;
        int64 next = position + 8 + int64(size);
        if (isId(id, "RIFF")) {
            char form[4];
            if (riff || !readId(form) || !isId(form, "WAVE")) break;
            riff = true;
            next = position + 12;
        } else if (isId(id, "fmt ")) {
            if (format || !seekTo(position + 8)) break;
            if (!writeU16(tag) || !writeU16(uint16(channels)) || !writeU32(rate) || !writeU32(rate * blockAlign) ||
                !writeU16(blockAlign) || !writeU16(uint16(bits)))
                break;
            format = true;
            sum += 8 + int64(size);
        } else if (isId(id, "data")) {
            if (data || !seekTo(position + 4)) break;
            // Uses the file object's frame count, which must therefore be final before this call.
            // The size field has 32 bits, so larger data is recorded as 0xFFFFFFFF.
            size = clampSize(int64(blockAlign) * file->getFrameCount());
            if (!writeU32(size)) break;
            data = true;
            sum += 8 + int64(size);
            next = position + 8 + int64(size);
        } else {
            // Other chunks, such as "smpl", stay as written and only add to the RIFF size.
            sum += 8 + int64(size);
        }
        if (format && data) {
            result = true;
            break;
        }
        position = next;
    }
    char id[4];
    if (!seekTo(0) || !readId(id) || !seekTo(4) || !writeU32(clampSize(sum))) result = false;
    stream->flush();
    return result;
}
