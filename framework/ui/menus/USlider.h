#pragma once

#include "framework/ui/controls/UControl.h"

#include <atomic>

class UDrawPort;

// The linear control on one value: a track and a handle that moves along it, horizontally or
// vertically. It owns the geometry (the handle of a value, the value of a point), the mouse
// behaviour of every slider (the four slider modes, fine drags, snapping to the default,
// ramping) and the key steps; the bitmap sliders keep all of it and draw the track and the
// handle their own way.
class USlider : public UControl {
    CM_DECLARE_CLASS(USlider, UControl)
public:
    // Style bits (the skin's keywords in kStyleWords).
    enum : int32 {
        kVertical = 0x1,
        kVerticalSmall = 0x2,
        kVerticalSmallReversed = 0x4,
        kHorizontal = 0x8,
        kHorizontalSmall = 0x10,
        kHorizontalSmallReversed = 0x20,
        kNoReverse = 0x40,
        kJump = 0x80,
        kTouch = 0x100,
        kRamp = 0x200,
        kBorder = 0x400,
        kPopup = 0x800,
        kVolume = 0x1000,
        kMouseTransparent = 0x2000,
        kLightStripLinear = 0x8000,
        kLightStripLinearMax = 0x10000,
        kLightStripBilinear = 0x20000,
        kScale = 0x40000,
        kTiled = 0x80000,
        kSegments = 0x100000,
        kShowValue = 0x200000,
        kSplit = 0x400000,
        kSplitCentered = 0x800000,
        kSplitReversed = 0x1000000
    };
    enum : int32 { kVerticalMask = 0x7, kSmallMask = 0x2 | 0x4 | 0x10 | 0x20 };
    // The slider modes.
    enum : int16 { kModeJump = 0, kModeTouch = 1, kModeRamp = 2, kModeRelative = 3 };
    // The length of each ramp button along the track.
    static constexpr int32 kRampButton = 12;

    struct StyleWord {
        const char* word;
        int32 bits;
    };
    // The keywords of a slider's "style" text, matched as whole words.
    static const StyleWord kStyleWords[];
    static const int32 kStyleWordCount;

    // The mode of every slider whose style fixes none, read at each click: 0 jump, 1 touch, 2
    // ramp, 3 relative; other values act as jump.
    static std::atomic<int16> sliderMode;

    USlider();
    USlider(const URect& frame, int32 style, UValue* value);
    // An own integer value, with a default that Space and the reset click return to.
    USlider(const URect& frame, int32 style, int32 initial, int32 min, int32 max, int32 defaultValue);
    USlider(const URect& frame, int32 style, int32 initial, int32 min, int32 max);
    USlider(const USlider& other);
    CmObject* clone() const override { return new USlider(*this); }

    int32 getStyle() const { return style; }
    bool isVertical() const { return (style & kVerticalMask) != 0; }
    bool isSmall() const { return (style & kSmallMask) != 0; }
    bool hasRampButtons() const { return (style & kRamp) && (style & (0x2 | 0x4 | 0x10)); }
    // The value's reversed style counts unless the slider says "no-reverse".
    bool isShownReversed() const;
    // The minimum lies at the top (vertical) or at the right (horizontal).
    bool isVisuallyReversed() const;
    float getDrawnValue() const { return drawnValue; }

    // --- the operations sliders add, in table order ---
    virtual int32 getHandleSize() const { return handleSize; }
    virtual void setHandleSize(int32 size) { handleSize = size; }
    // Everything but the handle, in the area (client coordinates).
    virtual void drawTrack(UDrawPort& port, const URect& area, bool force);
    virtual void drawHandle(UDrawPort& port, const URect& handleRect, bool force);
    // The handle of a normalized value; the track length, never below 0, when asked for.
    virtual void getHandleRect(URect& out, float normalized, int32* trackLength) const;

    // The normalized value of a point for a track length and a grab offset along the track; a
    // fine drag moves a tenth as fast from the base. A slider without a track keeps the base.
    float valueFromPoint(const UPoint& point, int32 trackLength, bool fine, float base, int32 grab) const;

    // --- view operations ---
    bool draw(const URect& updateRect) override;
    bool drawBackground(const URect& frameRelativeRect) override;
    bool redraw(const URect& rect) override;
    bool mouseDown(const UPoint& where) override;
    bool keyDown(const UKeyCode& key) override;
    void drawFocus(bool focused) override {}
    void updateClientRect() override;
    bool attached(UView* parent) override;

protected:
    void initialise();
    // The mode a click at the point uses.
    int32 modeFor(const UPoint& where) const;
    void dragLoop(const UPoint& where, bool inHandle, int32 grab, const UPoint& shift, float start);
    void rampLoop(const UPoint& where, const URect& handle, int32 grab, float start);

    int32 style = 0;
    int32 handleSize = 0;
    float drawnValue = -1.f;
};

// A horizontal jump slider drawn as a volume wedge.
class UVolumeSlider : public USlider {
    CM_DECLARE_CLASS(UVolumeSlider, USlider)
public:
    static constexpr int32 kVolumeStyle = kHorizontal | kHorizontalSmall | kJump | kVolume;
    UVolumeSlider(const URect& frame, UValue* value) : USlider(frame, kVolumeStyle, value) {}
    UVolumeSlider(const UVolumeSlider& other) : USlider(other) {}
    CmObject* clone() const override { return new UVolumeSlider(*this); }
};
