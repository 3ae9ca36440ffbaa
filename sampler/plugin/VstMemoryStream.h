#pragma once

#include "sampler/files/VstFileStream.h"

#include <vector>

// A VstFileStream over memory: the file layer's typed values, lines and sections, written to and
// read from a growing block. It is always open; its memory grows by the grow size.
class VstMemoryStream : public VstFileStream {
public:
    CM_DECLARE_CLASS(VstMemoryStream, VstFileStream)

    explicit VstMemoryStream(int64 growSize = kDefaultGrowSize);
    // A stream holding a copy of the bytes, at position 0.
    VstMemoryStream(const void* data, int64 size);
    ~VstMemoryStream() override;
    using CmObject::read;
    using CmObject::write;

    int64 tell() override { return position; }
    void rewind() override { position = 0; }
    // Positions below 0 are refused; positions past the end are allowed, and a write there
    // fills the gap with zeros.
    int64 seek(int64 offset, int32 mode) override;
    int64 getSize() override { return size; }
    int64 read(void* buffer, int64 count) override;
    int64 write(const void* data, int64 count) override;
    bool isOpen() const override { return true; }
    void setGrowSize(int64 step) override { growSize = step > 0 ? step : kDefaultGrowSize; }
    int64 getGrowSize() const override { return growSize; }

    const uint8* getData() const { return bytes.data(); }
    // Empties the stream.
    void reset();

private:
    std::vector<uint8> bytes;
    int64 size = 0;
    int64 position = 0;
    int64 growSize;
};
