#pragma once

#include "framework/net/NStream.h"

#include <string>

class FUrl;

// The network stream of a URL's handler, pointing back at the URL it serves (not owned). Once
// the handler has read a response's headers it frames the body, so that reads give the body's
// bytes only: up to its length, or the chunks of a chunked body decoded. A body that ends before
// its framing says it is whole, or that is cut by a failure or the deadline, is an error.
class FUrlStream : public NStream {
    CM_DECLARE_CLASS(FUrlStream, NStream)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FUrlStream)
public:
    enum class Body { kToEnd, kLength, kChunked };
    // The most one body may carry, whatever its framing says.
    static constexpr int64 kMaxBodyLength = int64(1) << 34;
    // Limits of a chunk's size line and of the trailer after the last chunk.
    static constexpr int32 kMaxChunkLine = 1024;
    static constexpr int32 kMaxTrailerLines = 64;

    explicit FUrlStream(FUrl* url = nullptr) : url(url) {}
    FUrlStream(const FUrlStream& other) = default;

    FUrl* getUrl() const { return url; }
    void setUrl(FUrl* newUrl) { url = newUrl; }

    // Reads from here on give the body as framed; kLength takes the length. Malformed framing
    // (a bad chunk line, a chunk over the limit) ends the body where it is met, with an error.
    void frameBody(Body framing, int64 length = 0);

    int64 readBytes(void* buffer, int64 count) override;
    // The body read so far is not the whole of it: cut short, malformed or stopped by a failure.
    bool hasError() const override { return broken; }

private:
    int64 readChunked(char* buffer, int64 count);
    // Reads the size line of the next chunk (after the line end of the one before); false when
    // it is malformed or the connection ends.
    bool startChunk();
    // One line of at most kMaxChunkLine bytes without its line end; false when it is longer,
    // holds a zero byte or the connection ends first.
    bool readRawLine(std::string& line);

    FUrl* url;
    Body framing = Body::kToEnd;
    // Bytes left of the body (kLength) or of the current chunk (kChunked).
    int64 left = 0;
    int64 total = 0;
    bool inChunk = false;
    bool ended = false;
    bool broken = false;
};
