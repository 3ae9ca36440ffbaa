#pragma once

#include "framework/files/FFileType.h"
#include "framework/files/FStreamer.h"
#include "framework/files/IBStream.h"
#include "framework/object/CmObject.h"

class CmBuffer;
class UProgressHook;

// Every byte stream of the framework: a counted object, a typed streamer and the byte-stream
// interface for components in one. Concrete streams supply read, write, seek, tell and rewind;
// texts, lines, copying and comparing are built here on those.
//
// The names read, write, seek and tell exist in three bases (object archiving, the streamer and
// the interface); a subclass that overrides some of them brings the rest back in with
// FSTREAM_USING_BASE_NAMES(itsBase).
class FStream : public CmObject, public FStreamer, public virtual IBStream {
    CM_DECLARE_CLASS(FStream, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    FStream() = default;
    // The file type and the swap flag; no data.
    FStream(const FStream& other);
    FStream& operator=(const FStream& other);
    ~FStream() override;

    using CmObject::read;
    using CmObject::write;
    using FStreamer::read;
    using FStreamer::seek;
    using FStreamer::tell;
    using FStreamer::write;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    virtual void rewind() = 0;
    virtual void flush() {}
    // False when the stream has nothing to work on (no open file, no memory).
    virtual bool isValid() { return true; }
    // True once a transfer failed; streams that only record their errors stay valid, so a read
    // of 0 does not tell an error from the end of the data.
    virtual bool hasError() const { return false; }
    // Rewinds when not at 0, then writes the whole content to the target's position.
    virtual bool copyTo(FStream* target);
    // One text line of any line-end convention into buffer (zero-terminated, at most size - 1
    // characters); answers its length. A CR LF ending is dropped, a lone LF is kept. 0 and the
    // buffer untouched when size is below 1.
    virtual int64 readLine(char* buffer, int64 size);
    // One raw write of the text, with its terminator when asked; answers that write's result.
    virtual int64 writeString(const char* text, bool withTerminator);
    virtual void attachProgress(UProgressHook* hook) {}

    // The byte-stream interface on the streamer's operations.
    int32 read(void* buffer, int32 count, int32* bytesRead) override;
    int32 write(const void* data, int32 count, int32* bytesWritten) override;
    int32 seek(int64 position, int32 mode, int64* newPosition) override;
    int32 tell(int64* position) override;

    FFileType& getFileType() { return fileType; }
    const FFileType& getFileType() const { return fileType; }
    void setFileType(const FFileType& type) { fileType.assign(type); }

    // int32 length + 1 (0 for a null text), then the text and its terminator.
    bool writeSizedString(const char* text);
    // A text in that form as a new[] block the caller deletes with delete[]; null for a count
    // of 0 or less, for a count the stream does not hold the bytes for, and for no memory.
    // Always zero-terminated.
    char* readSizedString();
    // The bytes writeSizedString writes for the text.
    static int32 getSizedStringSize(const char* text);

    // Rewinds the source when not at 0 and appends its whole content here.
    bool copyFrom(FStream* source);
    // count bytes from the source's position to this one's, in 1024-byte pieces; false when a
    // piece comes up short on either side.
    bool readBytesFrom(FStream* source, uint32 count);
    bool writeBytesTo(FStream* target, uint32 count);
    static bool copyBytes(FStream* source, FStream* target, uint32 count);
    // Both streams from their start: the same bytes.
    bool isEqualContent(FStream* other);
    // The next line without its line end, zero-terminated in line with the terminator not counted
    // in the fill size; a run of line ends counts as one. With trimBlanks, leading and trailing
    // spaces and tabs are dropped. False only when no byte was left.
    bool readLineInto(CmBuffer& line, bool trimBlanks);

    // Bytes from the position to the end, found by seeking there and back; -1 when the stream
    // cannot tell.
    static int64 remainingIn(FStream& stream);

private:
    FFileType fileType;
};

#define FSTREAM_USING_BASE_NAMES(BaseClass)                                                                            \
    using BaseClass::read;                                                                                             \
    using BaseClass::write;                                                                                            \
    using BaseClass::seek;                                                                                             \
    using BaseClass::tell;
