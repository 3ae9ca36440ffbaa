#pragma once

#include "framework/files/FStream.h"

class CmBuffer;
class FCompressionEngine;
class FMemoryStream;
class ICompressor;
class IDecompressor;
class UProgressHook;

// Compresses what is written to it onto a wrapped stream, or decompresses the wrapped stream's
// bytes as they are read, through a compression engine's compressor or decompressor. It adds no
// framing: the wrapped bytes are exactly the engine's format. The compressed data is complete
// once compression is finished (endCompression, or destruction).
//
// A size announced to beginDecompression bounds reading: data that goes on beyond it is an
// error, so a small input can never inflate past what the caller declared. A decompression error
// (corrupt or truncated data, data past the announced size) makes the read that finds it and
// every later one answer -1; a short read is always the verified end.
class FCompressionStream : public FStream {
    CM_DECLARE_CLASS(FCompressionStream, FStream)
    CM_DECLARE_CLASS_RECORD()
public:
    // No stream, no engine.
    FCompressionStream() = default;
    // A null engine is looked up (findEngine). Holds a reference on the stream and the engine.
    FCompressionStream(FStream* stream, FCompressionEngine* engine);
    // The engine is made by the component registry from its class identifier, this stream as the
    // outer object; none when that makes no compression engine.
    FCompressionStream(FStream* stream, const FUID& engineClassID);
    FCompressionStream(const FCompressionStream&) = delete;
    FCompressionStream& operator=(const FCompressionStream&) = delete;
    // Finishes compression onto the wrapped stream, closes decompression, releases both.
    ~FCompressionStream() override;

    // It holds compression state.
    CmObject* clone() const override { return nullptr; }

    FSTREAM_USING_BASE_NAMES(FStream)

    // The first registered "Compression Engine" component that is an FCompressionEngine and is
    // available, with one reference for the caller; null when there is none.
    static FCompressionEngine* findEngine();
    static bool engineHasID(FCompressionEngine* engine, const FUID& id);

    // Strength 0 to 1.
    bool beginCompression(float strength);
    // Writes the compressor's last bytes onto the wrapped stream and drops the compressor; false
    // when there was none or not all compressed data reached the stream.
    bool endCompression();
    // expectedSize is the uncompressed size, -1 when unknown (unbounded).
    bool beginDecompression(int64 expectedSize);

    // Restarts decompression from the start of the wrapped stream.
    void rewind() override;
    // Up to count bytes (at most 2^31 - 1 at a time); 0 at the end; -1 without decompression or
    // on an error.
    int64 read(void* buffer, int64 count) override;
    // count, or 0 when the compressor did not take the bytes.
    int64 write(const void* data, int64 count) override;
    // Modes 0 and 1 only, forward by decompressing and discarding, backward by restarting; the
    // answer is where the stream really is.
    int64 seek(int64 offset, int32 mode) override;
    int64 tell() override { return position; }
    // False after a decompression error.
    bool isValid() override { return !failed; }

    FStream* getStream() const { return stream; }
    FCompressionEngine* getEngine() const { return engine; }
    int64 getExpectedSize() const { return expectedSize; }

    // The whole source decompressed onto the destination, in pieces of bufferSize bytes (65536
    // for 0 or less); false on a decompression error, a short write, or a cancel request.
    static bool decompressStream(FStream* source, FStream* destination, FCompressionEngine* engine,
                                 UProgressHook* progress, int32 bufferSize);
    // The source from its position compressed onto the destination, complete on return.
    static bool compressStream(FStream* source, FStream* destination, FCompressionEngine* engine, float strength,
                               UProgressHook* progress);
    // Compressed size divided by uncompressed size of up to 8192 bytes from the source's
    // position; 1.0 when nothing could be measured.
    static float estimateRatio(FStream* source, FCompressionEngine* engine, float strength);

    // Whether the resource-file container alerts about a missing compression engine.
    static void setCompressionAlertEnabled(bool state);
    static bool isCompressionAlertEnabled();

private:
    // Decompressed bytes discarded until the position reaches target or reading stops.
    void skipTo(int64 target);
    // Reads on at the announced size: 0 when the data ends there; -1 (failed) for more data or
    // an error.
    int64 checkEndAt();
    void closeDecompressor();

    FStream* stream = nullptr;
    FCompressionEngine* engine = nullptr;
    ICompressor* compressor = nullptr;
    IDecompressor* decompressor = nullptr;
    int64 expectedSize = -1;
    int64 position = 0;
    bool failed = false;
};

// The whole uncompressed content of a compression stream whose size was announced, held in
// memory for random access; any other stream is handed out as it is. A scope object.
class FUncompressedView {
public:
    // Memory grows with the data that actually arrives, up to the announced size.
    explicit FUncompressedView(FStream* source);
    FUncompressedView(const FUncompressedView&) = delete;
    FUncompressedView& operator=(const FUncompressedView&) = delete;
    ~FUncompressedView();

    // The memory stream when one was made, else the source.
    FStream* getStream() const;

private:
    FStream* source;
    FMemoryStream* memory = nullptr;
    CmBuffer* buffer = nullptr;
};
