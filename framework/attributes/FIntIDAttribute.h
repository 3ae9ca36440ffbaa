#pragma once

#include "framework/attributes/FAttributeValue.h"

// A typed value under a 32-bit key, ordered by the key as an unsigned number.
class FIntIDAttribute : public FAttributeValue {
    CM_DECLARE_CLASS(FIntIDAttribute, FAttributeValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FIntIDAttribute)
public:
    using Key = int32;

    FIntIDAttribute() = default;
    FIntIDAttribute(int32 key, uint32 marks) : FAttributeValue(marks), id(key) {}
    FIntIDAttribute(const FIntIDAttribute& other) = default;
    ~FIntIDAttribute() override;

    bool isEqual(const CmObject* other) const override;
    int32 compare(const CmObject* other) const override;
    uint32 hash(uint32 modulus) const override { return modulus ? uint32(id) % modulus : 0; }

    // The id as uint32, then the value.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;

    int32 getID() const { return id; }
    int32 getKey() const { return id; }
    void setID(int32 key) { id = key; }
    int32 compareKey(int32 key) const { return uint32(id) == uint32(key) ? 0 : (uint32(id) > uint32(key) ? 1 : -1); }

private:
    int32 id = 0;
};
