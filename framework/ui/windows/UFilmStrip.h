#pragma once

#include "framework/ui/drawing/UDelegatedBitmap.h"

class UDrawPort;

// A bitmap of equally sized frames, stacked from top to bottom or laid side by side: its width
// and height are those of the whole strip. A strip of no frames draws nothing; rows (columns)
// past the last whole frame are never shown. It remembers a current frame, which starts at the
// default frame, and the interval its animations step at.
class UFilmStrip : public UDelegatedBitmap {
    CM_DECLARE_CLASS(UFilmStrip, UDelegatedBitmap)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UFilmStrip)
public:
    enum : int32 { kVertical = 0, kHorizontal = 1 };
    static constexpr int32 kDefaultInterval = 100;

    UFilmStrip() : UDelegatedBitmap(nullptr) {}
    // Shows the strip's pixels (one reference held); a negative count counts as none.
    UFilmStrip(UBitmap* strip, int32 frameCount);
    // A strip of at least one frame (a count below 1 is 1) in that alignment (anything but
    // horizontal is vertical), starting at the default frame.
    UFilmStrip(UBitmap* strip, int32 frameCount, int32 frameAlign, int32 interval, int32 defaultFrame);
    UFilmStrip(const UFilmStrip& other) = default;

    int32 getFrameCount() const { return frameCount; }
    void setFrameCount(int32 count) { frameCount = count > 0 ? count : 0; }
    int32 getFrameAlign() const { return frameAlign; }
    bool isHorizontal() const { return frameAlign == kHorizontal; }
    int32 getInterval() const { return interval; }
    int32 getDefaultFrame() const { return defaultFrame; }
    int32 getCurrentFrame() const { return currentFrame; }
    // Any index is kept; drawing the current frame draws nothing outside 0 .. count - 1.
    void setFrame(int32 index) { currentFrame = index; }

    // The size of one frame; 0 without frames.
    int32 getFrameWidth();
    int32 getFrameHeight();
    // The frame's part of the strip; empty outside 0 .. count - 1.
    URect getFrameRect(int32 index);
    // The frame of a normalized value: v clamped to 0..1 (NaN as 0), trunc(v * (count - 1) + 0.5).
    int32 frameOf(float normalized) const;
    URect getFrameRectForValue(float normalized) { return getFrameRect(frameOf(normalized)); }
    // The first trunc(count * v) frames from the strip's start, a bar; k is kept within 0 .. count
    // (NaN as 0) so the bar never reaches past the strip.
    URect getFillRect(float normalized);
    // Draws the frame of the value with its top-left at the point, unchanged (draw mode 4).
    void drawFrame(UDrawPort& port, const UPoint& where, float normalized);
    void drawFrameAt(UDrawPort& port, const UPoint& where, int32 index);
    void drawFrameForValue(UDrawPort& port, const UPoint& where, float normalized) {
        drawFrame(port, where, normalized);
    }
    // Draws the bar of getFillRect with its top-left at the point, unchanged (draw mode 4).
    void drawFilled(UDrawPort& port, const UPoint& where, float normalized);
    void drawCurrentFrame(UDrawPort& port, const UPoint& where) { drawFrameAt(port, where, currentFrame); }

private:
    int32 frameCount = 0;
    int32 frameAlign = kVertical;
    int32 interval = kDefaultInterval;
    int32 defaultFrame = 0;
    int32 currentFrame = 0;
};
