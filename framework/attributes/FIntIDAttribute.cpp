#include "framework/attributes/FIntIDAttribute.h"

#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"

CM_IMPLEMENT_CLASS(FIntIDAttribute, FAttributeValue, 0)

FIntIDAttribute::~FIntIDAttribute() = default;

bool FIntIDAttribute::isEqual(const CmObject* other) const {
    if (other && other->isKindOf("FIntIDAttribute")) return static_cast<const FIntIDAttribute*>(other)->id == id;
    return other == this;
}

int32 FIntIDAttribute::compare(const CmObject* other) const {
    if (other && other->isKindOf("FIntIDAttribute")) return compareKey(static_cast<const FIntIDAttribute*>(other)->id);
    return CmObject::compare(other);
}

bool FIntIDAttribute::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    uint32 key = 0;
    if (!stream || !stream->readInt32u(&key)) return false;
    id = int32(key);
    return FAttributeValue::read(archive);
}

bool FIntIDAttribute::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    return stream && stream->writeInt32u(uint32(id)) && FAttributeValue::write(archive);
}
