#pragma once

#include "framework/files/FTypesRect.h"
#include "framework/object/CmObject.h"

// A point as an object, for containers, messages and attributes.
class UPoint : public CmObject, public FTypes::Point {
    CM_DECLARE_CLASS(UPoint, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UPoint)
public:
    UPoint() = default;
    UPoint(int32 px, int32 py) : FTypes::Point(px, py) {}
    explicit UPoint(const FTypes::Point& p) : FTypes::Point(p) {}
    UPoint(const UPoint& other) : CmObject(other), FTypes::Point(other) {}
    UPoint& operator=(const UPoint& other) {
        FTypes::Point::operator=(other);
        return *this;
    }
    UPoint& operator=(const FTypes::Point& other) {
        FTypes::Point::operator=(other);
        return *this;
    }

    // Binary form: h then v as signed 32-bit values; a short read leaves 0 in the field it missed.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // "H" and "V"; a missing name leaves its field.
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;
};
