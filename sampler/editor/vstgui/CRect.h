#pragma once

#include "framework/ui/drawing/URect.h"

// The rectangle of the VST-style views: a URect by another name, answering as one.
class CRect : public URect {
public:
    CRect() = default;
    CRect(int32 l, int32 t, int32 r, int32 b) : URect(l, t, r, b) {}
    CRect(const URect& rect) : URect(rect) {}
    CRect(const CRect& other) = default;
    CRect& operator=(const CRect& other) = default;
    CmObject* clone() const override { return new URect(*this); }
};
