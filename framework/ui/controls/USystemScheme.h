#pragma once

#include "framework/ui/drawing/UScheme.h"

// A plain scheme whose two data fonts, 4 "data" and 5 "smalldata", are its message font.
class USystemScheme : public UScheme {
    CM_DECLARE_CLASS(USystemScheme, UScheme)
public:
    USystemScheme() = default;
    USystemScheme(const USystemScheme& other) = default;
    CmObject* clone() const override { return new USystemScheme(*this); }

    const UFont& getFont(int32 index) const override;
};
