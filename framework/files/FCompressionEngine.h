#pragma once

#include "framework/object/CmObject.h"

class FStream;

// Writes one compressed data stream onto a sink: begin, any number of writes, end.
class ICompressor {
public:
    virtual ~ICompressor() = default;
    // Level 0.0 (store) to 1.0 (smallest); the sink is not owned and must outlive the compressor.
    virtual bool begin(FStream* sink, float level) = 0;
    // False once compressed bytes could not be produced or the sink refused them.
    virtual bool write(const void* data, int32 size) = 0;
    // Completes the data on the sink; true only when all of it got there.
    virtual bool end() = 0;
};

// Reads one compressed data stream from a source: begin, any number of reads, end.
class IDecompressor {
public:
    virtual ~IDecompressor() = default;
    // Takes the first input from the source (not owned); false when it holds nothing.
    virtual bool begin(FStream* source) = 0;
    // Bytes produced, fewer than size only at the verified end of the data; -1 from the read that
    // finds the data corrupt or truncated on.
    virtual int32 read(void* buffer, int32 size) = 0;
    virtual bool end() = 0;
    virtual bool canSeek() { return false; }
    virtual int64 seek(int64 offset, int32 mode) { return -1; }
};

// A compression component, found in the component registry under the category
// "Compression Engine". The base compresses nothing.
class FCompressionEngine : public CmObject {
    CM_DECLARE_CLASS(FCompressionEngine, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FCompressionEngine)
public:
    static constexpr const char* kCategory = "Compression Engine";

    // Both new, owned by the caller; null when the engine makes none.
    virtual ICompressor* createCompressor() { return nullptr; }
    virtual IDecompressor* createDecompressor() { return nullptr; }
    virtual void getClassID(FUID& out) {}
    virtual bool isAvailable() { return true; }
    virtual void prepare(CmObject* object) {}
    virtual void finish() {}
};
