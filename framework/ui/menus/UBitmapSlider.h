#pragma once

#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/menus/USlider.h"

class UBitmap;
class UFilmStrip;

// A slider drawn from skin bitmaps: a background (plain under an offset, scaled, tiled, or a
// two-state bar that lights up to the value), an optional coloured light strip, and a handle
// bitmap that can carry the value's text. It keeps the whole behaviour of the slider.
class UBitmapSlider : public USlider {
    CM_DECLARE_CLASS(UBitmapSlider, USlider)
public:
    UBitmapSlider();
    // The bitmaps get a reference each; either may be null.
    UBitmapSlider(const URect& frame, int32 style, UValue* value, UBitmap* handle, UBitmap* background,
                  const UPoint& offset);
    UBitmapSlider(const URect& frame, int32 style, int32 initial, int32 min, int32 max, UBitmap* handle,
                  UBitmap* background, const UPoint& offset);
    UBitmapSlider(const URect& frame, int32 style, int32 initial, int32 min, int32 max, int32 defaultValue,
                  UBitmap* handle, UBitmap* background, const UPoint& offset);
    UBitmapSlider(const UBitmapSlider& other);
    UBitmapSlider& operator=(const UBitmapSlider&) = delete;
    ~UBitmapSlider() override;
    CmObject* clone() const override { return new UBitmapSlider(*this); }

    void setStripColor(const UColor& color) { stripColor = color; }
    const UColor& getStripColor() const { return stripColor; }
    UBitmap* getHandle() const { return handle; }
    UBitmap* getBackgroundBitmap() const { return background; }
    // Where a split bar changes state at the normalized value, in background pixels.
    int32 splitPosition(float normalized) const;

    void drawTrack(UDrawPort& port, const URect& area, bool force) override;
    void drawHandle(UDrawPort& port, const URect& handleRect, bool force) override;
    bool redraw(const URect& rect) override;
    bool sizeChanged(const URect& oldClientRect) override;

private:
    void initialiseBitmaps();
    void drawTiled(UDrawPort& port);
    void drawSplit(UDrawPort& port, float v);

    UBitmap* background = nullptr;
    UPoint offset;
    UBitmap* handle = nullptr;
    UColor stripColor;
};

// A slider that shows one frame of a film strip cycling several times over the value range (a
// turning drum or ribbon) under an optional handle bitmap.
class URibbonSlider : public USlider {
    CM_DECLARE_CLASS(URibbonSlider, USlider)
public:
    URibbonSlider() = default;
    // Keeps the low 16 bits of the style; the strip and the handle get a reference each.
    URibbonSlider(const URect& frame, int32 style, UValue* value, UFilmStrip* strip, int32 repeatCount,
                  UBitmap* handle);
    URibbonSlider(const URibbonSlider& other);
    URibbonSlider& operator=(const URibbonSlider&) = delete;
    ~URibbonSlider() override;
    CmObject* clone() const override { return new URibbonSlider(*this); }

    // The frame shown at the normalized value.
    int32 frameAt(float normalized) const;
    void drawTrack(UDrawPort& port, const URect& area, bool force) override;
    void drawHandle(UDrawPort& port, const URect& handleRect, bool force) override;

private:
    UFilmStrip* strip = nullptr;
    UBitmap* handle = nullptr;
    int32 repeatCount = 0;
};
