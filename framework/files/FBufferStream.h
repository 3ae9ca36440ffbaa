#pragma once

#include "framework/files/FStream.h"

class CmBuffer;

// A stream over a byte buffer it neither counts nor releases: the position is the buffer's fill
// size and the end its memory size, so reads run from the fill size to the end and writes append
// at the fill size. Without a buffer every operation does nothing and answers 0.
class FBufferStream : public FStream {
    CM_DECLARE_CLASS(FBufferStream, FStream)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FBufferStream)
public:
    explicit FBufferStream(CmBuffer* buffer = nullptr) : buffer(buffer) {}
    // Shares the buffer, again without a reference.
    FBufferStream(const FBufferStream& other) = default;
    FBufferStream& operator=(const FBufferStream& other) = default;

    FSTREAM_USING_BASE_NAMES(FStream)

    int64 read(void* data, int64 count) override;
    int64 write(const void* data, int64 count) override;
    // Mode 0 and 1 grow the buffer to the target; mode 2 counts the offset back from the end.
    int64 seek(int64 offset, int32 mode) override;
    int64 tell() override;
    void rewind() override;

    CmBuffer* getBuffer() const { return buffer; }
    void setBuffer(CmBuffer* newBuffer) { buffer = newBuffer; }

private:
    CmBuffer* buffer;
};
