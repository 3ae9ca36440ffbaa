#pragma once

#include "framework/object/CmObject.h"

// A byte member whose bytes stay with the caller, who keeps them alive and unchanged for as
// long as the member (and every clone of it) exists. It never frees them.
class FAttrBuffer : public CmObject {
    CM_DECLARE_CLASS(FAttrBuffer, CmObject)
    CM_DECLARE_CLONE(FAttrBuffer)
public:
    FAttrBuffer(const void* bytes = nullptr, uint32 count = 0) : data(bytes), size(count) {}
    FAttrBuffer(const FAttrBuffer& other) = default;
    ~FAttrBuffer() override;

    const void* getData() const { return data; }
    uint32 getSize() const { return size; }

private:
    const void* data;
    uint32 size;
};
