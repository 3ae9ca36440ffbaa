#pragma once

#include "framework/attributes/FAttributeValue.h"
#include "framework/object/FString.h"

// A typed value under a text key: the entry of the text-keyed attribute lists and the member of
// the attribute tree. Keys are equal and ordered by case-sensitive byte comparison.
class FStringIDAttribute : public FAttributeValue {
    CM_DECLARE_CLASS(FStringIDAttribute, FAttributeValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FStringIDAttribute)
public:
    using Key = const char*;

    FStringIDAttribute() = default;
    FStringIDAttribute(const char* key, uint32 marks) : FAttributeValue(marks), name(key) {}
    FStringIDAttribute(const FStringIDAttribute& other) = default;
    ~FStringIDAttribute() override;

    bool isEqual(const CmObject* other) const override;
    int32 compare(const CmObject* other) const override;
    uint32 hash(uint32 modulus) const override;

    // The name in the string's archive form, then the value.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;

    const FString& getName() const { return name; }
    const char* getKey() const { return name.str(); }
    void setName(const char* key) { name.assign(key); }
    // The sign of this key's order against key; a null key is the empty text.
    int32 compareKey(const char* key) const { return name.compare(key, 1); }

private:
    FString name;
};
