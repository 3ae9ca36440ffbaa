#pragma once

#include "framework/files/FStream.h"
#include "framework/object/CmBuffer.h"

class CmBufferPool;

// Keeps one block of another stream in memory. In read mode small reads are served from the
// cached block, one wrapped read per block; in write mode small writes collect in the block and go
// out when the position leaves it or on flush. Transfers larger than a block go straight to the
// wrapped stream. Writes in read mode are refused: they would never reach the wrapped stream.
class FBufferedStream : public FStream {
    CM_DECLARE_CLASS(FBufferedStream, FStream)
    CM_DECLARE_CLASS_RECORD()
public:
    // No stream and no block: reads, writes and seeks nothing and answers 0.
    FBufferedStream() = default;
    // With a pool the block comes from it and may be larger than asked; the block size is then
    // that block's size.
    FBufferedStream(FStream* stream, int32 blockSize, bool writeMode, CmBufferPool* pool = nullptr);
    // A copy would share the stream and the pool without references of its own.
    FBufferedStream(const FBufferedStream&) = delete;
    FBufferedStream& operator=(const FBufferedStream&) = delete;
    // Writes out a modified block first.
    ~FBufferedStream() override;

    FSTREAM_USING_BASE_NAMES(FStream)

    // Writes out a modified block to the previous stream, then works on the new one (null allowed)
    // from its current position, with its byte order and nothing cached.
    void setStream(FStream* newStream);
    FStream* getStream() const { return stream; }
    int64 getBlockSize() const { return block.getSize(); }
    bool isWriteMode() const { return writeMode; }

    void rewind() override { seek(0, 0); }
    // Write mode: the bytes collected in the block go to the wrapped stream.
    void flush() override;
    // The reporter follows every seek with the position divided by its scale.
    void attachProgress(UProgressHook* hook) override { progress = hook; }
    int64 read(void* buffer, int64 count) override;
    int64 write(const void* data, int64 count) override;
    // Mode 2 counts from the end of the wrapped stream, or of the collected bytes when they reach
    // further; another mode keeps the position. -1 when the target overflows or the end is unknown.
    int64 seek(int64 offset, int32 mode) override;
    int64 tell() override { return position; }

private:
    bool isUsable() const { return stream && block.getSize() > 0; }
    int64 blockStart() const { return blockIndex * int64(block.getSize()); }
    // The position moves; leaving the block writes it out (write mode) or drops it (read mode).
    void moveTo(int64 target);
    // The block the position lies in, from the wrapped stream; false when nothing came.
    bool loadBlock();
    // After a direct transfer the position follows the wrapped stream.
    void followStream(int64 transferred);
    int64 endOfData();

    FStream* stream = nullptr;
    // Its fill size counts the valid bytes: those loaded in read mode, in write mode the end of
    // the bytes collected from dirtyStart on.
    CmBuffer block;
    int64 dirtyStart = 0;
    int64 blockIndex = 0;
    int64 position = 0;
    bool writeMode = false;
    bool dirty = false;
    UProgressHook* progress = nullptr;
    CmBufferPool* pool = nullptr;
};
