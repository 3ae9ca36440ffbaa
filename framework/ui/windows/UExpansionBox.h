#pragma once

#include "framework/ui/drawing/UColor.h"
#include "framework/ui/menus/USwitchBase.h"

class UDrawPort;

// The plus/minus box of expandable headers: a two-state switch drawn as a 9 by 9 box with a minus
// while its value is on and a plus while it is off, or a fixed sign.
class UExpansionBox : public USwitchBase {
    CM_DECLARE_CLASS(UExpansionBox, USwitchBase)
public:
    enum : int32 { kFilled = 0x1, kTransparent = 0x4, kAlwaysMinus = 0x8, kAlwaysPlus = 0x10 };
    // The skin's mode: the switch acts on the press without tracking.
    static constexpr int32 kSkinMode = 0x100;

    // A null value becomes an own plain one; a free sign toggles between minimum and maximum.
    UExpansionBox(const URect& frame, UValue* value, int32 boxStyle, int32 mode);
    UExpansionBox(const UExpansionBox& other) = default;
    CmObject* clone() const override { return new UExpansionBox(*this); }

    static int32 getBoxSize() { return 9; }
    void setBackColor(const UColor& color) { backColor = color; }
    void setPenColor(const UColor& color) { penColor = color; }
    int32 getBoxStyle() const { return boxStyle; }
    const UColor& getBackColor() const { return backColor; }
    // Whether a minus is drawn now.
    bool showsMinus() const;
    // A box with a centre pixel: an even side loses one pixel.
    static void drawSignBox(UDrawPort& port, const URect& rect, bool minusOnly, bool filled, const UColor& back,
                            const UColor& pen, UScheme* scheme);

    bool draw(const URect& updateRect) override;
    // A transparent or wide box is drawn over a freshly painted background.
    bool redraw(const URect& rect) override;

private:
    int32 boxStyle;
    UColor backColor{1};
    UColor penColor{0};
};
