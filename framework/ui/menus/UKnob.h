#pragma once

#include "framework/ui/controls/UControl.h"

#include <atomic>

class UBitmap;
class UDIBitmap;
class UDrawPort;
class UFilmStrip;

// The rotary control on one value. The handle runs clockwise on a circle of the knob's radius,
// over a 270-degree arc from half past seven to half past four (a whole turn with "alphaDial");
// a drag turns mouse movement into a value by the application's knob mode and the modifier keys
// held at the click. UKnob draws itself with lines; the bitmap and film-strip knobs keep its
// geometry and drag.
class UKnob : public UControl {
    CM_DECLARE_CLASS(UKnob, UControl)
public:
    // Style bits, the skin's "popup-slider", "alphaDial", "rotate-handle" and "showvalue".
    enum : int16 { kPopupSlider = 0x200, kAlphaDial = 0x400, kRotateHandle = 0x1000, kShowValue = 0x2000 };
    // The knob modes.
    enum : int16 { kCircular = 0, kRelativeCircular = 1, kLinear = 2 };
    // A linear drag's whole range, in pixels, and the fine one.
    static constexpr int32 kLinearRange = 200, kFineLinearRange = 350;

    // The knob mode of every knob, read at each click; the host's and the user's choice. Values
    // other than 0, 1 and 2 act as circular.
    static std::atomic<int16> knobMode;
    // The mode a click uses now: knobMode, or circular for any value outside the modes.
    static int16 currentKnobMode();

    UKnob();
    UKnob(const URect& frame, int16 style, int32 initial, int32 min, int32 max);
    UKnob(const URect& frame, int16 style, UValue* value);
    UKnob(const UKnob& other);
    CmObject* clone() const override { return new UKnob(*this); }

    int16 getStyle() const { return style; }
    int32 getRadius() const { return radius; }
    // Where the handle was last drawn; (-1, -1) before.
    const UPoint& getHandlePosition() const { return handlePosition; }

    // --- the operations knobs add, in table order ---
    virtual void eraseHandle(UDrawPort& port, bool force);
    virtual void drawBody(UDrawPort& port, bool force);
    // Draws the handle at the position and remembers it.
    virtual void drawHandle(UDrawPort& port, const UPoint& position, bool force);

    // --- geometry, clockwise from twelve o'clock on the circle of centre (r, r) ---
    float angleOf(float normalized) const;
    UPoint positionOf(float normalized) const;
    // The value of a point for the circular drags; the gap below the centre gives 0 on its left
    // half and 1 on its right half.
    float valueOfPoint(const UPoint& point) const;

    bool draw(const URect& updateRect) override;
    bool redraw(const URect& rect) override;
    bool mouseDown(const UPoint& where) override;
    bool hitTest(const UPoint& where) const override;

protected:
    int32 radius = 0;
    UPoint handlePosition{-1, -1};
    int16 style = 0;
};

// A knob drawn from a background bitmap and a handle bitmap that either moves along the circle
// or turns as a whole ("rotate-handle"); without a handle it draws the line pointer over the
// background. "showvalue" prints the value's text over it.
class UBitmapKnob : public UKnob {
    CM_DECLARE_CLASS(UBitmapKnob, UKnob)
public:
    UBitmapKnob();
    // Both bitmaps are held with a reference; the handle may be null.
    UBitmapKnob(const URect& frame, int16 style, UValue* value, UBitmap* handle, UBitmap* background,
                const UPoint& offset);
    UBitmapKnob(const URect& frame, int16 style, int32 initial, int32 min, int32 max, UBitmap* handle,
                UBitmap* background, const UPoint& offset);
    UBitmapKnob(const UBitmapKnob& other);
    ~UBitmapKnob() override;
    CmObject* clone() const override { return new UBitmapKnob(*this); }

    UBitmap* getHandle() const { return handle; }
    UBitmap* getBackgroundBitmap() const { return background; }
    const UPoint& getOffset() const { return offset; }

    void eraseHandle(UDrawPort& port, bool force) override;
    void drawBody(UDrawPort& port, bool force) override;
    void drawHandle(UDrawPort& port, const UPoint& position, bool force) override;

private:
    void setUp();
    // The background is skipped unless forced while the knob is attached at its bottom edge.
    bool skipsBackground(bool force) const { return (getFlags() & kAttachBottom) && !force; }

    UDIBitmap* rotationBuffer = nullptr;
    // The handle's pixels for turning, when the handle is no pixel bitmap itself.
    UDIBitmap* handlePixels = nullptr;
    UBitmap* handle = nullptr;
    UBitmap* background = nullptr;
    UPoint offset;
};

// A knob that shows one frame of a film strip per value.
class UAnimatedKnob : public UKnob {
    CM_DECLARE_CLASS(UAnimatedKnob, UKnob)
public:
    UAnimatedKnob() = default;
    // The strip is held with a reference; without one the knob draws nothing.
    UAnimatedKnob(const URect& frame, int16 style, UValue* value, UFilmStrip* strip);
    UAnimatedKnob(const UAnimatedKnob& other);
    ~UAnimatedKnob() override;
    CmObject* clone() const override { return new UAnimatedKnob(*this); }

    UFilmStrip* getFilmStrip() const { return strip; }

    void eraseHandle(UDrawPort& port, bool force) override {}
    void drawBody(UDrawPort& port, bool force) override {}
    void drawHandle(UDrawPort& port, const UPoint& position, bool force) override;

private:
    UFilmStrip* strip = nullptr;
};
