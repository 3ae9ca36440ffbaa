#include "framework/object/CmBuffer.h"

CM_IMPLEMENT_CLASS(CmBuffer, CmObject, 0)

bool CmBuffer::isEqual(const CmObject* other) const {
    if (!other || !other->isKindOf("CmBuffer")) return false;
    return other == this || FTypes::Buffer::operator==(*static_cast<const CmBuffer*>(other));
}
