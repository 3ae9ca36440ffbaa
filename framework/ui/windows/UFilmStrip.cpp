#include "framework/ui/windows/UFilmStrip.h"

#include "framework/ui/drawing/UDrawPort.h"

#include <algorithm>
#include <cmath>

CM_IMPLEMENT_CLASS(UFilmStrip, UDelegatedBitmap, 0)

UFilmStrip::UFilmStrip(UBitmap* strip, int32 count) : UDelegatedBitmap(strip), frameCount(count > 0 ? count : 0) {}

UFilmStrip::UFilmStrip(UBitmap* strip, int32 count, int32 align, int32 frameInterval, int32 initialFrame)
    : UDelegatedBitmap(strip), frameCount(count > 0 ? count : 1),
      frameAlign(align == kHorizontal ? kHorizontal : kVertical), interval(frameInterval), defaultFrame(initialFrame),
      currentFrame(initialFrame) {}

int32 UFilmStrip::getFrameWidth() {
    if (frameCount <= 0) return 0;
    return isHorizontal() ? getWidth() / frameCount : getWidth();
}

int32 UFilmStrip::getFrameHeight() {
    if (frameCount <= 0) return 0;
    return isHorizontal() ? getHeight() : getHeight() / frameCount;
}

URect UFilmStrip::getFrameRect(int32 index) {
    if (index < 0 || index >= frameCount) return URect();
    const int32 w = getFrameWidth(), h = getFrameHeight();
    if (isHorizontal()) return URect(index * w, 0, (index + 1) * w, h);
    return URect(0, index * h, w, (index + 1) * h);
}

int32 UFilmStrip::frameOf(float normalized) const {
    if (frameCount <= 0) return -1;
    const float v = std::isnan(normalized) ? 0.f : std::clamp(normalized, 0.f, 1.f);
    return std::clamp(int32(std::trunc(double(v) * double(frameCount - 1) + 0.5)), int32(0), frameCount - 1);
}

URect UFilmStrip::getFillRect(float normalized) {
    if (frameCount <= 0) return URect();
    const double scaled = std::isnan(normalized) ? 0.0 : double(normalized) * double(frameCount);
    const int32 k = int32(std::clamp(std::trunc(scaled), 0.0, double(frameCount)));
    if (isHorizontal()) return URect(0, 0, k * getFrameWidth(), getFrameHeight());
    return URect(0, 0, getFrameWidth(), k * getFrameHeight());
}

void UFilmStrip::drawFilled(UDrawPort& port, const UPoint& where, float normalized) {
    const URect source = getFillRect(normalized);
    if (source.isEmpty()) return;
    const URect dest(where.x, where.y, where.x + source.getWidth(), where.y + source.getHeight());
    port.drawBitmapRect(this, source, dest, kModeCopy);
}

void UFilmStrip::drawFrame(UDrawPort& port, const UPoint& where, float normalized) {
    drawFrameAt(port, where, frameOf(normalized));
}

void UFilmStrip::drawFrameAt(UDrawPort& port, const UPoint& where, int32 index) {
    const URect source = getFrameRect(index);
    if (source.isEmpty()) return;
    const URect dest(where.x, where.y, where.x + source.getWidth(), where.y + source.getHeight());
    port.drawBitmapRect(this, source, dest, kModeCopy);
}
