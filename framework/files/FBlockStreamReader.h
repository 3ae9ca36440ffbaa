#pragma once

#include "framework/files/FStream.h"
#include "framework/object/CmBuffer.h"

// Reads another stream in whole blocks and hands the bytes out in whatever pieces the caller asks
// for. Read-only: writes answer 0. The wrapped stream stands behind the buffered rest, so seeks
// that stay inside the block do not touch it.
class FBlockStreamReader : public FStream {
    CM_DECLARE_CLASS(FBlockStreamReader, FStream)
    CM_DECLARE_CLASS_RECORD()
public:
    // No stream and no block: reads and seeks nothing and answers 0.
    FBlockStreamReader() = default;
    // Starts at the stream's current position.
    FBlockStreamReader(FStream* stream, int32 blockSize);
    // A copy would share the stream without a reference of its own.
    FBlockStreamReader(const FBlockStreamReader&) = delete;
    FBlockStreamReader& operator=(const FBlockStreamReader&) = delete;
    ~FBlockStreamReader() override;

    FSTREAM_USING_BASE_NAMES(FStream)

    FStream* getStream() const { return stream; }
    int64 getBlockSize() const { return block.getSize(); }

    void rewind() override { seek(0, 0); }
    // Flushes the wrapped stream and drops the buffered rest: the position becomes the wrapped
    // stream's, behind the bytes that were buffered but not handed out.
    void flush() override;
    // Less than count only at the end of the wrapped data.
    int64 read(void* buffer, int64 count) override;
    // Modes 0 and 1; -1 for another mode, an overflowing target, or a wrapped stream that cannot
    // be moved there.
    int64 seek(int64 offset, int32 mode) override;
    int64 tell() override { return position; }
    int64 write(const void* data, int64 count) override { return 0; }

private:
    bool isUsable() const { return stream && block.getSize() > 0; }
    // No buffered bytes any more, neither ahead of the position nor behind it.
    void dropBlock() {
        consumed = 0;
        remaining = 0;
    }
    // One block size from the wrapped stream into target: the bytes that came, 0 at the end.
    int64 readBlockInto(uint8* target);

    FStream* stream = nullptr;
    CmBuffer block;
    int64 position = 0;
    int64 consumed = 0;
    int64 remaining = 0;
};
