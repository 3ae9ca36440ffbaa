/*
 * Parses and lays down the chunked header of AIFF and AIFC files, with results held in the shared
 * file record and in sliceData. Reading walks the chunks in the order they come, gathers loop data
 * on the way and resolves it after the walk, then leaves an accepted file's stream at its first
 * sample byte. Writing takes two passes: writeHeader lays out the chunks with provisional sizes
 * and fixes the data offset, and finishWrite later walks them again and overwrites sizes, frame
 * count and loops in place. Chunk lengths must therefore stay the same between the two passes.
 */
#include "sampler/files/AIFFFileHandler.h"

#include "sampler/files/AudioFile.h"
#include "sampler/files/VstFileStream.h"

#include <cmath>
#include <cstring>

namespace {

// The COMM body: 2 bytes of channels, 4 of frames, 2 of bits and 10 of rate. The float form adds
// kCompressionSize, giving 44.
constexpr uint32 kCommonSize = 18;
constexpr uint32 kFloatCommonSize = 44;
// FORM with its type takes 12 bytes, COMM 8 + 18, and SSND with its offset and block size 8 + 8,
// which makes 54 for a plain AIFF.
constexpr int64 kHeaderSize = 54;
// A 4-byte type, a length byte and the 21 characters of kFloatName fill this exactly; a longer
// name would not fit.
constexpr int64 kCompressionSize = 26;
constexpr int32 kMarkers = 4;
constexpr uint32 kInstrumentSize = 20;
constexpr const char* kFloatName = "32-bit Floating Point";
constexpr const char* kNoneName = "not compressed";

// Pins a 64-bit size to what a chunk's 32-bit size field can hold: a negative size gives 0, and
// 5,000,000,000 gives 0xFFFFFFFF instead of wrapping round.
uint32 clampSize(int64 size) {
    return size < 0 ? 0 : size > 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32(size);
}

// For fields taken from a raw byte buffer, which the stream's byte swap does not reach. The result
// is signed: FF FE gives -2.
int16 be16(const uint8* p) {
    return int16(uint16(p[0] << 8 | p[1]));
}

// Modes outside 0 to 2 count as no loop, on reading as well as on writing.
int32 playMode(int32 mode) {
    return mode >= 0 && mode <= 2 ? mode : 0;
}

} // namespace

double ieeeExtendedToDouble(const uint8 bytes[10]) {
    // The low 15 bits are the exponent, biased by 16383, and the top bit is the sign. The 64-bit
    // mantissa has an explicit integer bit, so high scales by exponent - 31 and low by exponent -
    // 63. For 44100 the exponent is 0x400E, or 15 unbiased, and high is 0xAC440000; shifted down
    // by 16 bits that is 0xAC44, 44100.
    int32 exponent = (bytes[0] & 0x7F) << 8 | bytes[1];
    uint32 high = uint32(bytes[2]) << 24 | uint32(bytes[3]) << 16 | uint32(bytes[4]) << 8 | bytes[5];
    uint32 low = uint32(bytes[6]) << 24 | uint32(bytes[7]) << 16 | uint32(bytes[8]) << 8 | bytes[9];
    double value;
    if (exponent == 0 && high == 0 && low == 0)
        value = 0.0;
    else if (exponent == 0x7FFF)
        value = HUGE_VAL;
    else {
        exponent -= 16383;
        value = std::ldexp(double(high), exponent - 31) + std::ldexp(double(low), exponent - 63);
    }
    return (bytes[0] & 0x80) ? -value : value;
}

void doubleToIeeeExtended(double value, uint8 bytes[10]) {
    std::memset(bytes, 0, 10);
    // Zero is all zero bytes, so the cleared buffer is already the answer.
    if (value == 0.0) return;
    int32 sign = 0;
    if (value < 0) {
        sign = 0x8000;
        value = -value;
    }
    int exponent;
    double fraction = std::frexp(value, &exponent);
    uint32 high = 0, low = 0;
    int32 stored;
    // The negated comparison also catches NaN and infinity, which frexp hands back as they are;
    // both are stored with the top exponent and an empty mantissa.
    if (exponent > 16384 || !(fraction < 1.0)) {
        stored = sign | 0x7FFF;
    } else {
        // frexp gives a fraction in [0.5, 1), one binary place below the format's leading 1, hence
        // 16382 and not 16383. 44100 comes back with exponent 16, and 16 + 16382 = 16398 = 0x400E.
        exponent += 16382;
        if (exponent < 0) {
            fraction = std::ldexp(fraction, exponent);
            exponent = 0;
        }
        stored = sign | exponent;
        // The mantissa is cut into two 32-bit halves: scaling by 2^32 brings the upper half in
        // front of the point, and what remains behind it is scaled again for the lower half.
        fraction = std::ldexp(fraction, 32);
        double top = std::floor(fraction);
        high = uint32(top);
        fraction = std::ldexp(fraction - top, 32);
        low = uint32(std::floor(fraction));
    }
    bytes[0] = uint8(stored >> 8);
    bytes[1] = uint8(stored);
    for (int i = 0; i < 4; ++i) {
        bytes[2 + i] = uint8(high >> (24 - 8 * i));
        bytes[6 + i] = uint8(low >> (24 - 8 * i));
    }
}

bool AIFFFileHandler::readCommon(uint32 size, bool aifc, bool floatMarked, int16& sampleSize) {
    // An AIFC body must also hold the 4-byte compression type. The name behind it is not read, as
    // the caller moves on by the chunk size.
    if (size < kCommonSize || (aifc && size < kCommonSize + 4)) return false;
    int16 channels, bits;
    uint32 frames;
    uint8 rate[10];
    if (!readS16(channels) || !readU32(frames) || !readS16(bits) || !stream->readBytes(rate, 10)) return false;
    bool isFloat = false;
    if (aifc) {
        char compression[4];
        if (!readId(compression)) return false;
        if (isId(compression, "FL32") || isId(compression, "fl32")) {
            // The float types settle the sample width, whatever the bits field states.
            bits = 32;
            isFloat = true;
        } else if (!isId(compression, "NONE")) {
            return false;
        }
    }
    if (channels <= 0 || bits <= 0 || bits > 32) return false;
    // Samples occupy whole bytes, so 12 bits take 2 bytes and the file record gets 16 bits. The
    // caller still receives the 12 through sampleSize.
    int32 sampleBytes = (bits + 7) / 8;
    // Bytes per frame is stored as an int16 below, so a larger product would be cut.
    if (channels * sampleBytes > 32767) return false;
    const double sampleRate = ieeeExtendedToDouble(rate);
    // Also refuses NaN, which compares false.
    if (!AudioFile::isPlayableRate(sampleRate)) return false;
    file->setChannels(channels);
    file->setFrameCount(frames);
    file->setSampleRate(float(sampleRate));
    file->setBitsPerSample(int16(sampleBytes * 8));
    file->setBytesPerFrame(int16(channels * sampleBytes));
    // floatMarked is set here only if the marking APPL chunk came before COMM; readHeader handles
    // the opposite order itself.
    if (isFloat || (floatMarked && bits == 32)) file->setSampleFormat(AudioFile::kFloat);
    sampleSize = bits;
    return true;
}

void AIFFFileHandler::readRex(uint32 size) {
    // The size counts the signature the caller has already read: 4 signature, 4 layout, 2 version,
    // 4 skipped, 2 count, 4 tempo and 1000 skipped bytes make 1020.
    if (size < kRexHeaderSize) return;
    uint32 layout, tempo;
    int16 version;
    uint16 count;
    if (!readU32(layout) || layout != kRexLayout || !readS16(version) || !seekTo(stream->tell() + 4) ||
        !readU16(count) || !readU32(tempo))
        return;
    // The stated count is limited to the records the chunk has room for, which also bounds the
    // reserve below. A chunk of 1044 bytes has room for (1044 - 1020) / 12 = 2 slices, even if it
    // states 500.
    uint32 room = (size - kRexHeaderSize) / kSliceSize;
    uint32 slices = count < room ? count : room;
    if (slices == 0 || !seekTo(stream->tell() + 1000)) return;
    // Earlier slice data is replaced only from here on, once the fixed part has proved readable. A
    // read that fails further down keeps the complete slices read before it.
    sliceData.slices.clear();
    sliceData.present = true;
    // A tempo must be positive: a stored value that is not (read signed) gives the default.
    sliceData.tempo = int32(tempo) > 0 ? int32(tempo) / 1000.0 : AudioFileSliceData().tempo;
    sliceData.slices.reserve(slices);
    for (uint32 i = 0; i < slices; ++i) {
        AudioFileSlice slice;
        for (int32& value : slice.values) {
            uint32 stored;
            if (!readU32(stored)) return;
            value = int32(stored);
        }
        sliceData.slices.push_back(slice);
    }
}

void AIFFFileHandler::readMarkers(int64 body, uint32 size, const uint8 loopData[20]) {
    AudioFileInstrument& instrument = file->getInstrument();
    // The marker ids from the INST body: sustain start and end, then release start and end. The
    // same order holds for positions and found.
    int16 ids[4] = {be16(loopData + 10), be16(loopData + 12), be16(loopData + 16), be16(loopData + 18)};
    uint32 positions[4] = {};
    bool found[4] = {};
    int64 end = body + size;
    uint16 count;
    if (!seekTo(body) || !readU16(count)) return;
    int64 position = body + 2;
    // A marker needs at least 7 bytes, its id, position and name length, so the walk ends at the
    // chunk's end even when the count promises more.
    for (uint32 i = 0; i < count && position + 7 <= end; ++i) {
        int16 id;
        uint32 frame;
        uint8 length;
        if (!seekTo(position) || !readS16(id) || !readU32(frame) || !readU8(length)) break;
        // One marker may serve several loop points, so all four ids are compared. The first marker
        // with a given id wins, and an id that is not found leaves position 0.
        for (int k = 0; k < 4; ++k)
            if (!found[k] && ids[k] == id) {
                positions[k] = frame;
                found[k] = true;
            }
        // The name is a length byte and its text, padded to an even size.
        position += 6 + 1 + length + ((1 + length) & 1);
    }
    instrument.sustainLoopMode = playMode(be16(loopData + 8));
    instrument.sustainLoopStart = positions[0];
    instrument.sustainLoopEnd = positions[1];
    instrument.releaseLoopMode = playMode(be16(loopData + 14));
    instrument.releaseLoopStart = positions[2];
    instrument.releaseLoopEnd = positions[3];
}

bool AIFFFileHandler::readHeader() {
    AudioFileInstrument& instrument = file->getInstrument();
    instrument.reset();
    stream->rewind();
    // The numbers in the file are big-endian; the swap must be on before the first size is read.
    stream->setByteSwap(true);
    file->setSampleFormat(AudioFile::kSigned);
    file->setBigEndian(true);
    file->setReservedValue(0);
    stream->setReadAhead(true);
    // The chunk headers lie apart: a refill of a page each time, not of the whole window.
    stream->setRefillSize(kHeaderRefill);

    bool form = false, aifc = false, common = false, sound = false, markers = false, inst = false;
    bool floatMarked = false;
    int16 sampleSize = 0;
    int64 markerBody = 0;
    uint32 markerSize = 0;
    uint8 loopData[kInstrumentSize] = {};
    int64 fileSize = getFileSize();
    // The sample bytes of the sound-data chunk, behind its offset and block size.
    int64 soundBytes = 0;
    for (int64 position = 0;;) {
        char id[4];
        uint32 size;
        if (!seekTo(position) || !readId(id) || !readU32(size)) break;
        // Chunks start at even offsets, so an odd size is followed by a pad byte: a size of 5
        // advances by 14. The 64-bit sum cannot wrap, and each step moves forward by at least 8
        // bytes, so the walk ends.
        int64 next = position + 8 + int64(size) + (size & 1);
        if (position == 0 && !isId(id, "FORM")) break;
        if (isId(id, "FORM")) {
            char type[4];
            if (form || !readId(type)) break;
            aifc = isId(type, "AIFC");
            if (!aifc && !isId(type, "AIFF")) break;
            form = true;
            // FORM encloses the other chunks, so the walk steps into it, past its type, instead of
            // over it.
            next = position + 12;
        } else if (isId(id, "COMM")) {
            // A break ends the walk but keeps what was found. A COMM that is refused leaves common
            // false, and with that the whole file is refused.
            if (common || !readCommon(size, aifc, floatMarked, sampleSize)) break;
            common = true;
        } else if (isId(id, "APPL")) {
            char signature[4];
            if (size >= 4 && readId(signature)) {
                if (isId(signature, "TVst") || isId(signature, "Tvst")) {
                    floatMarked = true;
                    // The mark came after COMM, so the format already set is corrected. The stated
                    // size must be exactly 32, since 25 to 31 bits are also held as 32.
                    if (common && sampleSize == 32) file->setSampleFormat(AudioFile::kFloat);
                } else if (isId(signature, "REX ")) {
                    readRex(size);
                }
            }
        } else if (isId(id, "SSND")) {
            uint32 offset;
            if (sound || size < 8 || !readU32(offset)) break;
            if (offset > fileSize) offset = 0;
            // The samples begin behind the 8-byte chunk header, the offset field, the block size
            // and the offset itself.
            file->setDataOffset(position + 16 + int64(offset));
            soundBytes = int64(size) - 8 - int64(offset);
            sound = true;
        } else if (isId(id, "INST")) {
            if (size >= kInstrumentSize && stream->readBytes(loopData, kInstrumentSize)) inst = true;
        } else if (isId(id, "MARK")) {
            // Only the place is noted: marker ids mean nothing until INST is known, and the two
            // chunks may come in either order.
            markerBody = position + 8;
            markerSize = size;
            markers = true;
        }
        // Loop-library chunks ("basc", "trns") and all others are passed over.
        if (common && sound && markers && inst) break;
        position = next;
    }

    bool accepted = form && common && sound;
    if (accepted) {
        // The frames offered are those the sound data holds, never more than the header states:
        // writers often state a few frames more, and the bytes behind are another chunk's.
        int64 frames = file->getFrameCount();
        int64 bytesPerFrame = file->getBytesPerFrame();
        // With 1000 sound bytes at 4 bytes a frame, 250 frames are held, and a header stating 256
        // is cut to 250. A partial last frame is dropped.
        int64 held = soundBytes > 0 && bytesPerFrame > 0 ? soundBytes / bytesPerFrame : 0;
        clampFrameCount(frames < held ? frames : held);
    }
    if (inst) {
        instrument.baseNote = int8(loopData[0]);
        instrument.detune = int8(loopData[1]);
        instrument.lowNote = int8(loopData[2]);
        instrument.highNote = int8(loopData[3]);
        instrument.lowVelocity = int8(loopData[4]);
        instrument.highVelocity = int8(loopData[5]);
        instrument.gain = be16(loopData + 6);
        if (markers) readMarkers(markerBody, markerSize, loopData);
        // Must follow readMarkers, which sets the loops, and the frame clamp above, so that the
        // loops are limited to the frames really held.
        instrument.clampLoops(accepted ? file->getFrameCount() : 0);
        instrument.present = true;
    }
    stream->setReadAhead(false);
    if (accepted) seekTo(file->getDataOffset());
    return accepted;
}

bool AIFFFileHandler::writesLoops() {
    const AudioFileInstrument& instrument = file->getInstrument();
    // writeHeader and finishWrite both ask this. Either loop alone is enough to bring in both the
    // MARK and the INST chunk.
    return instrument.write && (instrument.sustainLoopMode != 0 || instrument.releaseLoopMode != 0);
}

bool AIFFFileHandler::writeMarkers() {
    const AudioFileInstrument& instrument = file->getInstrument();
    bool sustain = instrument.sustainLoopMode != 0, release = instrument.releaseLoopMode != 0;
    // A loop that is off still gets its two markers, at position 0, so the chunk has one fixed
    // size.
    uint32 positions[kMarkers] = {sustain ? instrument.sustainLoopStart : 0, sustain ? instrument.sustainLoopEnd : 0,
                                  release ? instrument.releaseLoopStart : 0, release ? instrument.releaseLoopEnd : 0};
    if (!writeId("MARK") || !writeU32(8 * kMarkers + 2) || !writeU16(kMarkers)) return false;
    // Each marker is 8 bytes: id, position, an empty name's length byte and its pad byte. Four of
    // them and the count make the 34 stated above.
    for (int32 i = 0; i < kMarkers; ++i)
        if (!writeU16(uint16(i + 1)) || !writeU32(positions[i]) || !writeU8(0) || !writeU8(0)) return false;
    return true;
}

// The INST body from the instrument record: its keys, velocities and gain, and both loops as
// their play modes over markers 1 and 2 (sustain) and 3 and 4 (release).
bool AIFFFileHandler::writeInstrumentLoops() {
    // Six bytes and seven 16-bit values make the 20 of kInstrumentSize. The marker numbers are the
    // ids that writeMarkers gives out.
    const AudioFileInstrument& instrument = file->getInstrument();
    return writeU8(uint8(instrument.baseNote)) && writeU8(uint8(instrument.detune)) &&
           writeU8(uint8(instrument.lowNote)) && writeU8(uint8(instrument.highNote)) &&
           writeU8(uint8(instrument.lowVelocity)) && writeU8(uint8(instrument.highVelocity)) &&
           writeU16(uint16(instrument.gain)) && writeU16(uint16(playMode(instrument.sustainLoopMode))) && writeU16(1) &&
           writeU16(2) && writeU16(uint16(playMode(instrument.releaseLoopMode))) && writeU16(3) && writeU16(4);
}

// The compression type and its name, in the 26 bytes the float form reserves.
bool AIFFFileHandler::writeCompression(bool isFloat) {
    const char* name = isFloat ? kFloatName : kNoneName;
    uint8 length = uint8(std::strlen(name));
    // Zeros fill the field to its fixed 26 bytes, 7 of them behind "not compressed", so
    // finishWrite can exchange one form for the other without moving the chunks behind.
    int64 padding = kCompressionSize - 4 - 1 - length;
    return writeId(isFloat ? "fl32" : "NONE") && writeU8(length) && stream->writeBytes(name, length) &&
           writeZeros(padding);
}

bool AIFFFileHandler::writeRex() {
    // The count field has 16 bits. writeHeader applies the same limit when it computes the data
    // offset, and the two must agree.
    size_t count = sliceData.slices.size() < 65535 ? sliceData.slices.size() : 65535;
    // Tempo is stored in thousandths, so 120.5 becomes 120500, and is held within the int32 range
    // before the cast.
    double tempo = std::round(sliceData.tempo * 1000.0);
    int32 stored = tempo >= 2147483647.0 ? INT32_MAX : tempo <= -2147483648.0 ? INT32_MIN : int32(tempo);
    if (!writeId("APPL") || !writeU32(kRexHeaderSize + kSliceSize * uint32(count)) || !writeId("REX ") ||
        !writeU32(kRexLayout) || !writeU16(1) || !writeZeros(4) || !writeU16(uint16(count)) ||
        !writeU32(uint32(stored)) || !writeZeros(1000))
        return false;
    for (size_t i = 0; i < count; ++i)
        for (int32 value : sliceData.slices[i].values)
            if (!writeU32(uint32(value))) return false;
    return true;
}

bool AIFFFileHandler::writeHeader() {
    stream->rewind();
    stream->setByteSwap(true);
    file->setBigEndian(true);
    file->setReservedValue(0);

    int32 channels = file->getChannels();
    int32 bits = file->getBitsPerSample();
    if (channels <= 0 || bits <= 0 || bits > 32) return false;
    bool loops = writesLoops();
    bool isFloat = bits == 32 && file->getSampleFormat() == AudioFile::kFloat;
    bool slices = sliceData.present && !sliceData.slices.empty();
    size_t sliceCount = sliceData.slices.size() < 65535 ? sliceData.slices.size() : 65535;
    // The offset must equal the bytes written below. MARK takes 8 + 2 + 32 and INST 8 + 20,
    // together the 70 added for loops; a float file with loops and no slices has its data at 54 +
    // 26 + 70 = 150.
    int64 offset = kHeaderSize + (isFloat ? kCompressionSize : 0) + (loops ? 38 + 8 * kMarkers : 0) +
                   (slices ? 8 + kRexHeaderSize + kSliceSize * int64(sliceCount) : 0);
    file->setDataOffset(offset);

    uint8 rate[10];
    doubleToIeeeExtended(file->getSampleRate(), rate);
    // The FORM size is provisional here, as is the SSND size of 8, which covers just the offset
    // and block size fields. finishWrite puts in the final ones.
    bool ok = writeId("FORM") && writeU32(uint32(offset)) && writeId(isFloat ? "AIFC" : "AIFF") && writeId("COMM") &&
              writeU32(isFloat ? kFloatCommonSize : kCommonSize) && writeU16(uint16(channels)) &&
              writeU32(clampSize(file->getFrameCount())) && writeU16(uint16(bits)) && stream->writeBytes(rate, 10);
    if (ok && isFloat) ok = writeCompression(true);
    if (ok && loops) ok = writeMarkers() && writeId("INST") && writeU32(kInstrumentSize) && writeInstrumentLoops();
    if (ok && slices) ok = writeRex();
    ok = ok && writeId("SSND") && writeU32(8) && writeU32(0) && writeU32(0);
    stream->flush();
    return ok;
}

bool AIFFFileHandler::finishWrite() {
    if (!stream) return false;
    stream->rewind();
    stream->setByteSwap(true);
    int64 bytesPerFrame = file->getBytesPerFrame();
    int64 dataBytes = file->getFrameCount() * bytesPerFrame;
    int64 dataOffset = file->getDataOffset();
    bool isFloat = file->getBitsPerSample() == 32 && file->getSampleFormat() == AudioFile::kFloat;
    bool loops = writesLoops();

    bool form = false, aifc = false, common = false, sound = false, result = false;
    for (int64 position = 0;;) {
        char id[4];
        uint32 size;
        if (!seekTo(position) || !readId(id) || !readU32(size)) break;
        int64 next = position + 8 + int64(size);
        if (isId(id, "FORM")) {
            char type[4];
            if (form || !readId(type)) break;
            aifc = isId(type, "AIFC");
            if ((!aifc && !isId(type, "AIFF")) || !seekTo(position + 4) ||
                !writeU32(clampSize(dataOffset + dataBytes - 8)))
                break;
            form = true;
            next = position + 12;
        } else if (isId(id, "COMM")) {
            uint8 rate[10];
            doubleToIeeeExtended(file->getSampleRate(), rate);
            if (common || !seekTo(position + 8) || !writeU16(uint16(file->getChannels())) ||
                !writeU32(clampSize(file->getFrameCount())) || !writeU16(uint16(file->getBitsPerSample())) ||
                !stream->writeBytes(rate, 10))
                break;
            // Rewritten only where the chunk has the full 26 bytes reserved, otherwise the name
            // would run into the next chunk.
            if (aifc && size >= kFloatCommonSize && !writeCompression(isFloat)) break;
            common = true;
        } else if (isId(id, "INST")) {
            // When loops are off, an existing INST or MARK chunk is left as it stands.
            if (loops && size >= kInstrumentSize && (!seekTo(position + 8) || !writeInstrumentLoops())) break;
        } else if (isId(id, "MARK")) {
            if (loops && !seekTo(position + 8)) break;
            if (loops) {
                // Positions rewritten from the record, each name passed over.
                const AudioFileInstrument& instrument = file->getInstrument();
                bool sustain = instrument.sustainLoopMode != 0, release = instrument.releaseLoopMode != 0;
                uint32 positions[kMarkers] = {
                    sustain ? instrument.sustainLoopStart : 0, sustain ? instrument.sustainLoopEnd : 0,
                    release ? instrument.releaseLoopStart : 0, release ? instrument.releaseLoopEnd : 0};
                uint16 count;
                if (!readU16(count)) break;
                int64 marker = position + 10;
                for (int32 i = 0; i < count && i < kMarkers; ++i) {
                    uint8 length;
                    // The id and position are overwritten, then the name length is read from the
                    // file to find the next marker.
                    if (!seekTo(marker) || !writeU16(uint16(i + 1)) || !writeU32(positions[i]) || !seekTo(marker + 6) ||
                        !readU8(length))
                        break;
                    marker += 6 + 1 + length + ((1 + length) & 1);
                }
            }
        } else if (isId(id, "SSND")) {
            // The gap between the block size field and the samples, 0 for the layout of
            // writeHeader: an SSND at 38 with data at 54 gives 54 - (38 + 16). A data offset
            // inside the SSND header fails.
            int64 offset = dataOffset - (position + 16);
            if (sound || offset < 0 || !seekTo(position + 4) || !writeU32(clampSize(dataBytes + offset + 8)) ||
                !writeU32(uint32(offset)) || !writeU32(0))
                break;
            sound = true;
        }
        // Success needs both chunks patched. writeHeader puts MARK and INST ahead of SSND, so they
        // have been dealt with by now.
        if (common && sound) {
            result = true;
            break;
        }
        position = next;
    }
    stream->flush();
    return result;
}
