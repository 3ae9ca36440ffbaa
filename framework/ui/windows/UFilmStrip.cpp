/*
 * Finds the part of a strip bitmap that belongs to a frame index or a normalized value and draws
 * it unscaled. drawFrame goes from value to index to rectangle, drawFilled from value to a bar of
 * whole frames, and both end in drawSourcePart. An empty rectangle means there is nothing to draw.
 */
#include "framework/ui/windows/UFilmStrip.h"

#include "framework/ui/drawing/UDrawPort.h"

#include <algorithm>
#include <cmath>

CM_IMPLEMENT_CLASS(UFilmStrip, UBitmapSection, 0)

UFilmStrip::UFilmStrip(UBitmap* source, int32 count, int32 align, int32 frameInterval, int32 initialFrame)
    : UBitmapSection(source, URect()), frameCount(count > 0 ? count : 1),
      frameAlign(align == kHorizontal ? kHorizontal : kVertical), interval(frameInterval), currentFrame(initialFrame) {}

int32 UFilmStrip::getFrameWidth() {
    UBitmap* source = getSource();
    if (!source) return 0;
    return isHorizontal() ? source->getWidth() / frameCount : source->getWidth();
}

int32 UFilmStrip::getFrameHeight() {
    UBitmap* source = getSource();
    if (!source) return 0;
    return isHorizontal() ? source->getHeight() : source->getHeight() / frameCount;
}

URect UFilmStrip::getFrameRect(int32 index) {
    if (index < 0 || index >= frameCount) return URect();
    const int32 w = getFrameWidth(), h = getFrameHeight();
    if (isHorizontal()) return URect(index * w, 0, (index + 1) * w, h);
    return URect(0, index * h, w, (index + 1) * h);
}

int32 UFilmStrip::frameOf(float normalized) const {
    // NaN is sorted out first because std::clamp would let it through to the integer conversion.
    // The 0.5 rounds to the nearest frame: with 5 frames 0.6 gives 2.9, frame 2.
    const float v = std::isnan(normalized) ? 0.f : std::clamp(normalized, 0.f, 1.f);
    return std::clamp(int32(std::trunc(double(v) * double(frameCount - 1) + 0.5)), int32(0), frameCount - 1);
}

URect UFilmStrip::getFillRect(float normalized) {
    const double scaled = std::isnan(normalized) ? 0.0 : double(normalized) * double(frameCount);
    // Clamped while still a double, so a huge value cannot overflow the conversion. Unlike frameOf
    // this rounds down: of 5 frames, 0.99 fills 4 and only 1 fills all.
    const int32 k = int32(std::clamp(std::trunc(scaled), 0.0, double(frameCount)));
    if (isHorizontal()) return URect(0, 0, k * getFrameWidth(), getFrameHeight());
    return URect(0, 0, getFrameWidth(), k * getFrameHeight());
}

void UFilmStrip::drawSourcePart(UDrawPort& port, const UPoint& where, const URect& part) {
    if (part.isEmpty() || !getSource()) return;
    const URect dest(where.x, where.y, where.x + part.getWidth(), where.y + part.getHeight());
    port.drawBitmapRect(getSource(), part, dest, kModeCopy);
}

void UFilmStrip::drawFilled(UDrawPort& port, const UPoint& where, float normalized) {
    drawSourcePart(port, where, getFillRect(normalized));
}

void UFilmStrip::drawFrameAt(UDrawPort& port, const UPoint& where, int32 index) {
    drawSourcePart(port, where, getFrameRect(index));
}
