#include "framework/ui/windows/UFilmStrip.h"

#include "framework/ui/drawing/UDrawPort.h"

#include <cmath>

CM_IMPLEMENT_CLASS(UFilmStrip, UDelegatedBitmap, 0)

UFilmStrip::UFilmStrip(UBitmap* strip, int32 count) : UDelegatedBitmap(strip), frameCount(count > 0 ? count : 0) {}

int32 UFilmStrip::getFrameHeight() {
    return frameCount > 0 ? getHeight() / frameCount : 0;
}

URect UFilmStrip::getFrameRect(int32 index) {
    if (index < 0 || index >= frameCount) return URect();
    const int32 h = getFrameHeight();
    return URect(0, index * h, getWidth(), (index + 1) * h);
}

int32 UFilmStrip::frameOf(float normalized) const {
    if (frameCount <= 0) return -1;
    const float v = std::isnan(normalized) ? 0.f : std::clamp(normalized, 0.f, 1.f);
    return std::clamp(int32(std::trunc(double(v) * double(frameCount - 1) + 0.5)), int32(0), frameCount - 1);
}

void UFilmStrip::drawFrame(UDrawPort& port, const UPoint& where, float normalized) {
    const URect source = getFrameRect(frameOf(normalized));
    if (source.isEmpty()) return;
    const URect dest(where.x, where.y, where.x + source.getWidth(), where.y + source.getHeight());
    port.drawBitmapRect(this, source, dest, kModeCopy);
}
