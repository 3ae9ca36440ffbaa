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
    URect(int32 width, int32 height) : FTypes::Rect(width, height) {}
    URect(const FTypes::Point& topLeft, const FTypes::Point& bottomRight) : FTypes::Rect(topLeft, bottomRight) {}
    URect(const FTypes::Point& topLeft, int32 width, int32 height) : FTypes::Rect(topLeft, width, height) {}
    explicit URect(const FTypes::Rect& r) : FTypes::Rect(r) {}
    URect(const URect& other) : CmObject(other), FTypes::Rect(other) {}
    URect& operator=(const URect& other) {
        FTypes::Rect::operator=(other);
        return *this;
    }
    URect& operator=(const FTypes::Rect& other) {
        FTypes::Rect::operator=(other);
        return *this;
    }

    // Binary form: top, left, bottom, right as signed 32-bit values; a short read leaves 0 in the
    // field it missed.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // "L", "T", "R", "B"; a missing name leaves its field.
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;
};
