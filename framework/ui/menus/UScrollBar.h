#pragma once

#include "framework/ui/controls/UControl.h"

class UScrollValue;

// A flat scroll bar on a scroll value (style 0 horizontal, 1 vertical): a track with a thumb
// sized by the visible share. A click on the track pages towards it; the bar repaints when its
// value changes.
class UScrollBar : public UControl {
    CM_DECLARE_CLASS(UScrollBar, UControl)
public:
    // A null value gets a new scroll value.
    UScrollBar(const URect& frame, int32 style, UValue* value);
    UScrollBar(const UScrollBar& other);
    ~UScrollBar() override;
    CmObject* clone() const override { return new UScrollBar(*this); }

    int32 getStyle() const { return style; }
    bool isVertical() const { return style & 1; }
    void setValue(UValue* newValue) override;
    void update(CmObject* sender, int32 message) override;
    bool draw(const URect& updateRect) override;
    bool mouseDown(const UPoint& where) override;
    // The thumb in own coordinates; the whole track when nothing scrolls.
    URect getThumbRect() const;

private:
    int32 style;
};
