/*
 * Passes button drawing and theme queries on to the platform, converting between the framework's
 * types and the platform's.
 */
#include "framework/ui/drawing/UThemeDrawing.h"

#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPhysicalDrawDevice.h"
#include "platform/PlatTheme.h"

void drawThemeButton(UDrawPort& port, const URect& rect, int32 kind, const plat::ThemeButtonDrawInfo& info,
                     const plat::ThemeAnimationTimes* times) {
    UPhysicalDrawDevice* device = port.getPhysicalDevice();
    if (!device) return;
    URect mapped(rect);
    port.getTransform().mapRect(mapped);
    if (!device->applyClip()) return;
    plat::Context* context = device->getContext();
    if (!context || mapped.isEmpty()) return;
    plat::drawThemeButton(
        context, {double(mapped.left), double(mapped.top), double(mapped.getWidth()), double(mapped.getHeight())}, kind,
        info, times);
}

int32 getThemeMetric(int32 index, int32 fallback) {
    int32 value = 0;
    // A metric that is really 0 is returned as 0; only a failed query gives the fallback.
    return plat::queryThemeMetric(index, value) ? value : fallback;
}

UColor getThemeTextColor(int32 index, int32 fallback) {
    plat::ThemeRGB rgb;
    if (!plat::queryThemeTextColor(index, 24, true, rgb)) return UColor(fallback);
    // Red 0x12, green 0x34 and blue 0x56 pack to 0x123456; the value is unsigned, whereas the
    // fallback is a signed colour index.
    return UColor(uint32(rgb.red) << 16 | uint32(rgb.green) << 8 | rgb.blue);
}
