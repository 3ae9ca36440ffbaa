#pragma once

#include "framework/files/FStream.h"

// A window of another stream, from a start offset over a length, seen as a stream of its own with
// positions from 0. A length of 0 or less lets the window run to the wrapped stream's end. The
// proxy holds no reference on the wrapped stream: its creator keeps it alive. Several proxies may
// share one wrapped stream, since each moves it to its own position before every transfer.
class FStreamProxy : public FStream {
    CM_DECLARE_CLASS(FStreamProxy, FStream)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FStreamProxy)
public:
    FStreamProxy() = default;
    // Takes over the wrapped stream's file type and byte order.
    FStreamProxy(FStream* stream, int64 start, int64 length, int32 flags);
    // Shares the wrapped stream, again without a reference.
    FStreamProxy(const FStreamProxy& other) = default;
    FStreamProxy& operator=(const FStreamProxy& other) = default;

    FSTREAM_USING_BASE_NAMES(FStream)

    void rewind() override { current = start; }
    void flush() override;
    // Only what fits into the window is transferred: 0 at its end; -1 without a wrapped stream or
    // when it cannot be moved to the proxy's position.
    int64 read(void* buffer, int64 count) override;
    int64 write(const void* data, int64 count) override;
    // Targets are kept inside the window; another mode goes to the start. -1 without a wrapped
    // stream.
    int64 seek(int64 offset, int32 mode) override;
    int64 tell() override { return stream ? current - start : -1; }
    // The wrapped stream's errors are the window's.
    bool hasError() const override { return stream && stream->hasError(); }

    FStream* getStream() const { return stream; }
    int64 getStart() const { return start; }
    int64 getLength() const { return length; }
    int32 getFlags() const { return flags; }

private:
    bool isBounded() const { return length > 0; }
    // start + length, saturated.
    int64 windowEnd() const;
    // How much of count the window takes at the wrapped stream's position there: -1 when the
    // stream cannot be placed or already lies behind the window.
    int64 prepareTransfer(int64 count);

    FStream* stream = nullptr;
    int64 start = 0;
    int64 current = 0;
    int64 length = 0;
    int32 flags = 0;
};
