#pragma once

#include "framework/ui/drawing/UDelegatedBitmap.h"

class UDrawPort;

// A bitmap of equally tall frames stacked from top to bottom: its width and height are those of
// the whole strip. A strip of no frames draws nothing; rows below the last whole frame are never
// shown.
class UFilmStrip : public UDelegatedBitmap {
    CM_DECLARE_CLASS(UFilmStrip, UDelegatedBitmap)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UFilmStrip)
public:
    UFilmStrip() : UDelegatedBitmap(nullptr) {}
    // Shows the strip's pixels (one reference held); a negative count counts as none.
    UFilmStrip(UBitmap* strip, int32 frameCount);
    UFilmStrip(const UFilmStrip& other) : UDelegatedBitmap(other), frameCount(other.frameCount) {}

    int32 getFrameCount() const { return frameCount; }
    void setFrameCount(int32 count) { frameCount = count > 0 ? count : 0; }
    // The height of one frame; 0 without frames.
    int32 getFrameHeight();
    // The frame's part of the strip; empty outside 0 .. count - 1.
    URect getFrameRect(int32 index);
    // The frame of a normalized value: v clamped to 0..1 (NaN as 0), trunc(v * (count - 1) + 0.5).
    int32 frameOf(float normalized) const;
    // Draws that frame with its top-left at the point, unchanged (draw mode 4).
    void drawFrame(UDrawPort& port, const UPoint& where, float normalized);

private:
    int32 frameCount = 0;
};
