#pragma once

#include "framework/foundation/FTypes.h"

#include <cstddef>

class AudioFile;
class VstFileStream;

// The common base of the audio file formats: owns the stream of one AudioFile and fills the
// file's fields from the header it reads, or writes and completes the header of a new file.
class AudioFileHandler {
public:
    // What a window refill reads while a handler walks a file's chunk headers.
    static constexpr int64 kHeaderRefill = 4096;

    explicit AudioFileHandler(AudioFile* file);
    AudioFileHandler(const AudioFileHandler&) = delete;
    AudioFileHandler& operator=(const AudioFileHandler&) = delete;
    virtual ~AudioFileHandler();

    virtual bool openForRead(int32 mode);
    virtual bool openForWrite();
    virtual bool closeStream();
    virtual bool readHeader() = 0;
    // Leaves the stream at the first frame.
    virtual bool writeHeader() = 0;
    virtual bool finishWrite() = 0;

    VstFileStream* getStream() { return stream; }

    static void* operator new(size_t bytes);
    static void operator delete(void* block);

protected:
    void releaseStream();
    // Sets the frame count, limited to the whole frames the file holds behind the data offset,
    // so that a header cannot promise more than is there.
    void clampFrameCount(int64 frames);

    // Stream access in the stream's byte order; false on a short transfer.
    bool readId(char id[4]);
    bool readU32(uint32& value);
    bool readU16(uint16& value);
    bool readS16(int16& value);
    bool readU8(uint8& value);
    bool writeId(const char* id);
    bool writeU32(uint32 value);
    bool writeU16(uint16 value);
    bool writeU8(uint8 value);
    bool writeZeros(int64 count);
    bool seekTo(int64 position);
    int64 getFileSize();

    static bool isId(const char id[4], const char* expected);

    AudioFile* file;
    VstFileStream* stream = nullptr;
    bool headerRead = false;
};
