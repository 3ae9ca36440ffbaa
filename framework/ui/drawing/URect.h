#pragma once

#include "framework/files/FTypesRect.h"
#include "framework/object/CmObject.h"

// A rectangle as an object, for containers, messages and attributes.
class URect : public CmObject, public FTypes::Rect {
    CM_DECLARE_CLASS(URect, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(URect)
public:
    URect() = default;
    URect(int32 l, int32 t, int32 r, int32 b) : FTypes::Rect(l, t, r, b) {}
    explicit URect(const FTypes::Rect& r) : FTypes::Rect(r) {}
    URect(const URect& other) : CmObject(other), FTypes::Rect(other) {}
    URect& operator=(const URect& other) {
        FTypes::Rect::operator=(other);
        return *this;
    }
};
