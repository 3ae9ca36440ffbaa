#pragma once

#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/views/UView.h"

// A decoration view: a group or dialog frame with an optional title (its name), a filled or
// outlined rectangle, a separator, an inactive tab, a work-area panel, or an invisible area that
// swallows clicks. A style of 0 and above is a standard element of the scheme; its client rect
// keeps children off the border and the title.
class UFrame : public UView {
    CM_DECLARE_CLASS(UFrame, UView)
public:
    enum : int32 {
        kWorkArea = 0,
        kDialogFrame = 2,
        kGroupFrame = 3,
        kInactiveTopTab = 14,
        kSeparator = 17,
        kSolidRect = -1,
        kFrameRect = -2,
        kInvisible = -3,
        kMouseDownTrue = -4
    };
    static constexpr int32 kWindowBackBrush = 17;

    // The style of a skin's "style" text; invisible when no keyword matches.
    static int32 parseStyle(const char* text);

    UFrame() = default;
    // The brush is a copy of the scheme's brush of that index.
    UFrame(const URect& frame, int32 style, int32 brushIndex, const char* name);
    UFrame(const URect& frame, int32 style, const char* name = nullptr);
    UFrame(const UFrame& other) = default;
    CmObject* clone() const override { return new UFrame(*this); }

    int32 getStyle() const { return style; }
    void setBrush(const UBrush& value) { brush = value; }
    const UBrush& getBrush() const { return brush; }
    // The client area as large as the rect: the frame grows or shrinks at its right and bottom.
    void setClientSize(const URect& size, bool invalidate);

    bool drawBackground(const URect& frameRelativeRect) override;
    // Its own brush for the negative styles and outside a parent; else the parent's.
    const UBrush& getBackground() const override;
    bool mouseDown(const UPoint& where) override;
    void setName(const char* text) override;
    void updateClientRect() override;

private:
    int32 style = kInvisible;
    UBrush brush;
};
