#pragma once

#include "framework/ui/windows/UBitmapSection.h"

class UDrawPort;

// A bitmap of one frame of a strip: the source holds equally sized frames stacked from top to
// bottom or laid side by side, and every pixel operation reaches the current frame of it. The
// frame size follows the source's size; rows (columns) past the last whole frame are never shown.
// Knobs, sliders and animations draw the frame of a value or a step straight from the source.
class UFilmStrip : public UBitmapSection {
    CM_DECLARE_CLASS(UFilmStrip, UBitmapSection)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UFilmStrip)
public:
    enum : int32 { kVertical = 0, kHorizontal = 1 };
    static constexpr int32 kDefaultInterval = 100;

    UFilmStrip() : UFilmStrip(nullptr, 1) {}
    // One reference held on the source; a count below 1 is 1, anything but horizontal is
    // vertical. The interval is only kept for the strip's animations.
    UFilmStrip(UBitmap* source, int32 frameCount, int32 frameAlign = kVertical, int32 interval = kDefaultInterval,
               int32 initialFrame = 0);
    UFilmStrip(const UFilmStrip& other) = default;

    UBitmap* getSource() const { return getTarget(); }
    int32 getFrameCount() const { return frameCount; }
    int32 getFrameAlign() const { return frameAlign; }
    bool isHorizontal() const { return frameAlign == kHorizontal; }
    int32 getInterval() const { return interval; }
    int32 getCurrentFrame() const { return currentFrame; }
    // Any index is kept; outside 0 .. count - 1 the strip shows nothing.
    void setFrame(int32 index) { currentFrame = index; }

    // One frame's size.
    int32 getWidth() override { return getFrameWidth(); }
    int32 getHeight() override { return getFrameHeight(); }
    bool markModifiedAt(const UPoint&) override { return false; }

    int32 getFrameWidth();
    int32 getFrameHeight();
    // The frame's part of the source; empty outside 0 .. count - 1.
    URect getFrameRect(int32 index);
    // The frame of a normalized value: v clamped to 0..1 (NaN as 0), trunc(v * (count - 1) + 0.5).
    int32 frameOf(float normalized) const;
    URect getFrameRectForValue(float normalized) { return getFrameRect(frameOf(normalized)); }
    // The first trunc(count * v) frames of the source, a bar; k is kept within 0 .. count (NaN as
    // 0) so the bar never reaches past the strip.
    URect getFillRect(float normalized);
    // Draws the frame of the value from the source with its top-left at the point, unchanged
    // (draw mode 4). The current frame stays.
    void drawFrame(UDrawPort& port, const UPoint& where, float normalized) {
        drawFrameAt(port, where, frameOf(normalized));
    }
    void drawFrameAt(UDrawPort& port, const UPoint& where, int32 index);
    void drawFrameForValue(UDrawPort& port, const UPoint& where, float normalized) {
        drawFrame(port, where, normalized);
    }
    // Draws the bar of getFillRect with its top-left at the point, unchanged (draw mode 4).
    void drawFilled(UDrawPort& port, const UPoint& where, float normalized);

protected:
    URect currentSection() override { return getFrameRect(currentFrame); }

private:
    void drawSourcePart(UDrawPort& port, const UPoint& where, const URect& part);

    int32 frameCount = 1;
    int32 frameAlign = kVertical;
    int32 interval = kDefaultInterval;
    int32 currentFrame = 0;
};
