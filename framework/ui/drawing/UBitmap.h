#pragma once

#include "framework/object/CmObject.h"

// An image the toolkit draws; brushes hold one as their pattern. Counted: holders take a
// reference while they keep it.
class UBitmap : public CmObject {
    CM_DECLARE_CLASS(UBitmap, CmObject)
public:
    UBitmap() = default;
    UBitmap(const UBitmap&) = delete;
    UBitmap& operator=(const UBitmap&) = delete;
};
