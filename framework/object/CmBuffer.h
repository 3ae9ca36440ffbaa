#pragma once

#include "framework/attributes/FTypesBuffer.h"
#include "framework/object/CmObject.h"

class FStream;

// A reference-counted byte buffer, so that binary data can be compared, cloned and kept as an
// object; the bytes and their operations are those of the buffer part.
class CmBuffer : public FTypes::Buffer, public CmObject {
    CM_DECLARE_CLASS(CmBuffer, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmBuffer)
public:
    CmBuffer() = default;
    explicit CmBuffer(uint32 size) : FTypes::Buffer(size) {}
    CmBuffer(uint32 size, uint8 value) : FTypes::Buffer(size, value) {}
    // A copy of the data; fill size 0.
    CmBuffer(const void* data, uint32 size) : FTypes::Buffer(data, size) {}
    CmBuffer(const CmBuffer& other) : FTypes::Buffer(other), CmObject(other) {}
    CmBuffer& operator=(const CmBuffer& other) {
        FTypes::Buffer::operator=(other);
        return *this;
    }
    ~CmBuffer() override = default;

    // Another buffer with the same whole block; fill sizes are not compared.
    bool isEqual(const CmObject* other) const override;

    // uint32 memory size, uint32 fill size (both in the stream's byte order), then the whole
    // block raw. Reading takes the stored size exactly and limits the fill size to it; it refuses
    // data that ends early, leaving the buffer unchanged.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    bool readStream(FStream& stream);
    bool writeStream(FStream& stream) const;
};
