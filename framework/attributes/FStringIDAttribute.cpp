#include "framework/attributes/FStringIDAttribute.h"

#include "framework/files/FArchive.h"

CM_IMPLEMENT_CLASS(FStringIDAttribute, FAttributeValue, 0)

FStringIDAttribute::~FStringIDAttribute() = default;

bool FStringIDAttribute::isEqual(const CmObject* other) const {
    if (other && other->isKindOf("FStringIDAttribute"))
        return compareKey(static_cast<const FStringIDAttribute*>(other)->name.getText()) == 0;
    return other == this;
}

int32 FStringIDAttribute::compare(const CmObject* other) const {
    if (other && other->isKindOf("FStringIDAttribute"))
        return compareKey(static_cast<const FStringIDAttribute*>(other)->name.getText());
    return CmObject::compare(other);
}

uint32 FStringIDAttribute::hash(uint32 modulus) const {
    if (modulus == 0) return 0;
    uint32 h = 0;
    for (const char* p = name.str(); *p; p++)
        h = (h * 64 + uint32(static_cast<unsigned char>(*p))) % modulus;
    return h;
}

bool FStringIDAttribute::read(FArchive& archive) {
    return name.read(archive) && FAttributeValue::read(archive);
}

bool FStringIDAttribute::write(FArchive& archive) {
    return name.write(archive) && FAttributeValue::write(archive);
}
