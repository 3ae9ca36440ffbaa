#include "sampler/files/AudioFileHandler.h"

#include "sampler/dsp/CountedMemory.h"
#include "sampler/files/AudioFile.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/files/VstFileStream.h"

#include <cstring>

AudioFileHandler::AudioFileHandler(AudioFile* owner) : file(owner) {}

AudioFileHandler::~AudioFileHandler() {
    releaseStream();
}

void* AudioFileHandler::operator new(size_t bytes) {
    return countedNew(bytes);
}

void AudioFileHandler::operator delete(void* block) {
    countedDelete(block);
}

void AudioFileHandler::releaseStream() {
    if (!stream) return;
    stream->close();
    stream->release();
    stream = nullptr;
}

bool AudioFileHandler::openForRead(int32 mode) {
    if (!stream) stream = new VstFileStream(file->getPath());
    // A file system that cannot open a file uncached opens it the usual way.
    const int32 plain = mode & ~int32(VstFileStream::kModeUncached);
    if ((!stream->open(mode) && (plain == mode || !stream->open(plain))) || stream->getSize() <= 0) {
        releaseStream();
        return false;
    }
    // A header read before is kept; the stream starts at the first frame either way.
    if (headerRead) {
        seekTo(file->getDataOffset());
        return true;
    }
    file->setFrameCount(0);
    // Only a header that was accepted is remembered: a failed one is read again next time.
    if (readHeader()) {
        headerRead = true;
        return true;
    }
    closeStream();
    return false;
}

bool AudioFileHandler::openForWrite() {
    if (!stream) stream = new VstFileStream(file->getPath());
    if (!stream->open(3)) {
        releaseStream();
        return false;
    }
    file->setFrameCount(0);
    if (writeHeader()) return true;
    releaseStream();
    deleteFile(file->getPath());
    return false;
}

bool AudioFileHandler::closeStream() {
    releaseStream();
    return true;
}

void AudioFileHandler::clampFrameCount(int64 frames) {
    int64 bytesPerFrame = file->getBytesPerFrame();
    int64 available = getFileSize() - file->getDataOffset();
    if (frames < 0 || available <= 0 || bytesPerFrame <= 0)
        frames = 0;
    else if (frames > available / bytesPerFrame)
        frames = available / bytesPerFrame;
    file->setFrameCount(frames);
}

bool AudioFileHandler::readId(char id[4]) {
    return stream->readBytes(id, 4);
}

bool AudioFileHandler::readU32(uint32& value) {
    return stream->readUInt32(value);
}

bool AudioFileHandler::readU16(uint16& value) {
    return stream->readUInt16(value);
}

bool AudioFileHandler::readS16(int16& value) {
    return stream->readInt16(value);
}

bool AudioFileHandler::readU8(uint8& value) {
    return stream->readUInt8(value);
}

bool AudioFileHandler::writeId(const char* id) {
    return stream->writeBytes(id, 4);
}

bool AudioFileHandler::writeU32(uint32 value) {
    return stream->writeUInt32(value);
}

bool AudioFileHandler::writeU16(uint16 value) {
    return stream->writeUInt16(value);
}

bool AudioFileHandler::writeU8(uint8 value) {
    return stream->writeUInt8(value);
}

bool AudioFileHandler::writeZeros(int64 count) {
    static const char zeros[256] = {};
    while (count > 0) {
        int64 n = count < int64(sizeof(zeros)) ? count : int64(sizeof(zeros));
        if (!stream->writeBytes(zeros, n)) return false;
        count -= n;
    }
    return true;
}

bool AudioFileHandler::seekTo(int64 position) {
    return position >= 0 && stream->seek(position, 0) >= 0;
}

int64 AudioFileHandler::getFileSize() {
    return stream ? stream->getSize() : 0;
}

bool AudioFileHandler::isId(const char id[4], const char* expected) {
    return std::memcmp(id, expected, 4) == 0;
}
