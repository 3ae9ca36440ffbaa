#pragma once

#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UColor.h"

class UDrawPort;

// A small arrow control bound to a value. The double form shows two arrow buttons (up and down,
// or left and right) that step the value while held: at once, after 200 ms, then every 50 ms. The
// single form is one arrow that works as a momentary button: the value is at its maximum exactly
// while it is pressed, and with "repeat" the press is sent again every 50 ms after 300 ms.
class UUpDownBox : public UControl {
    CM_DECLARE_CLASS(UUpDownBox, UControl)
public:
    enum : int32 {
        kUpDown = 0x1,
        kLeftRight = 0x2,
        kUp = 0x4,
        kDown = 0x8,
        kLeft = 0x10,
        kRight = 0x20,
        kTransparent = 0x40,
        kRepeat = 0x80,
        kLed = 0x100
    };
    struct StyleWord {
        const char* word;
        int32 bits;
    };
    // The keywords of the "updownbox" tag.
    static const StyleWord kStyleWords[];
    static const int32 kStyleWordCount;

    // A null value becomes an own 0..100.
    UUpDownBox(const URect& frame, int32 style, UValue* value, const char* name = nullptr);
    UUpDownBox(const UUpDownBox& other) = default;
    CmObject* clone() const override { return new UUpDownBox(*this); }

    // --- the operations the box adds, in table order ---
    virtual void decrement();
    virtual void increment();

    int32 getStyle() const { return style; }
    const UColor& getArrowColor() const { return color; }
    // The background of the double form in the LED look.
    void setBrush(const UBrush& value) { brush = value; }
    const UBrush& getBrush() const { return brush; }
    bool isDouble() const { return (style & (kUpDown | kLeftRight)) != 0; }
    // The half of the double form a point lies in: +1 up or right, -1 down or left, 0 none.
    int32 halfAt(const UPoint& where) const;

    bool draw(const URect& updateRect) override;
    // Nothing with "transparent".
    bool redraw(const URect& rect) override;
    bool mouseDown(const UPoint& where) override;

private:
    void drawDouble(UDrawPort& port, int32 pressed);
    void drawSingle(UDrawPort& port, bool pressed);
    void paintNow(int32 pressed);
    void trackDouble();
    void trackSingle();

    UColor color{0};
    UBrush brush{UColor(1)};
    int32 style;
    // The half drawn pressed during a press of the double form.
    int32 pressedHalf = 0;
    bool tracking = false;
};
