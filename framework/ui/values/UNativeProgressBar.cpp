/*
 * Mirrors the progress value into a bar state of its own and paints from that state. attached()
 * chooses the thickness and fills in the state, update() converts the value into steps, and draw()
 * reads the result. The made flag gates the last two: until attached() has found a native window,
 * and again after removed(), updates go to the base class and nothing is painted.
 */
#include "framework/ui/values/UNativeProgressBar.h"

#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/drawing/UThemeDrawing.h"
#include "framework/ui/values/UProgressIntValue.h"
#include "framework/ui/views/UWindow.h"

namespace {

constexpr int32 kLargeFallback = 16, kNormalFallback = 12;
constexpr uint32 kTrackColor = 0xE4E4E4, kBorderColor = 0x8A8A8A, kFillColor = 0x3C78D8, kStripeColor = 0x9DBEF0;

UValue* progressValue() {
    return new UProgressIntValue(0, 1);
}

} // namespace

UNativeProgressBar::UNativeProgressBar(const URect& frame, int32 bits)
    : UDialogControl(frame, nullptr, nullptr), style(bits) {
    UValue* own = progressValue();
    setValue(own);
    // The control keeps the value alive through the reference setValue() took, so the creator's
    // reference is dropped here.
    own->release();
    recomputeClientRect(this);
}

UNativeProgressBar::UNativeProgressBar(const UNativeProgressBar& other)
    : UDialogControl(other), style(other.style), native(other.native) {}

bool UNativeProgressBar::recomputeClientRect(UView* view) {
    if (view) view->updateClientRect();
    return true;
}

void UNativeProgressBar::setStyle(int32 bits) {
    style = bits;
    invalidateAll();
}

bool UNativeProgressBar::attached(UView* parentView) {
    const bool result = UControl::attached(parentView);
    UWindow* window = getWindow();
    if (!window || !window->getNativeWindow()) return result;
    const int32 height = getHeight();
    int32 thickness = getThemeMetric(kLargeThicknessMetric, kLargeFallback);
    native.size = kSizeLarge;
    // A view too low for the large bar gets the normal one: with the fallback sizes, a height of
    // 14 is below 16 and selects 12.
    if (height < thickness) {
        thickness = getThemeMetric(kNormalThicknessMetric, kNormalFallback);
        native.size = kSizeNormal;
    }
    // The extra -1 widens the rect by a pixel on both sides. Height 20 with thickness 16 gives
    // inset 1, so the bar runs from 1 to 19.
    const int32 inset = (height - thickness) / 2 - 1;
    native.rect = URect(0, inset, getWidth(), height - inset);
    native.value = 0;
    native.maximum = kNativeMaximum;
    native.changes = 0;
    native.made = true;
    changed(1);
    // Pulls in the progress the value already has; otherwise the bar would stay empty until the
    // next change. It works only after made is set, because update() hands over to the base class
    // before that.
    update(value, 1);
    return result;
}

bool UNativeProgressBar::removed(UView* parentView) {
    native.made = false;
    return UControl::removed(parentView);
}

void UNativeProgressBar::update(CmObject* sender, int32 message) {
    if (message == kDestroyed || !native.made || !value) {
        UDialogControl::update(sender, message);
        return;
    }
    // The fraction is cut, not rounded: 0.33337 becomes step 3333, and moves within that step
    // cause no redraw.
    const int32 shown = int32(float(value->getNormalized()) * float(kNativeMaximum));
    if (shown == native.value) return;
    native.value = shown;
    ++native.changes;
    invalidateAll();
}

bool UNativeProgressBar::setEnabled(bool state) {
    // A maximum of 0 makes draw() skip the fill, so a disabled bar shows an empty track and never
    // divides by zero.
    native.maximum = state ? kNativeMaximum : 0;
    return UDialogControl::setEnabled(state);
}

bool UNativeProgressBar::draw(const URect&) {
    if (!native.made) return true;
    UDrawPort port(this);
    const URect& r = native.rect;
    port.setBrush(UBrush(UColor(kTrackColor)));
    port.fillRect(r);
    if (style & kIndeterminate) {
        // Diagonal stripes stand for a bar without an end.
        port.setPen(UPen(UColor(kStripeColor)));
        // The stripes lean right by the bar's height, so the first starts that far to the left to
        // cover the left edge as well.
        for (int32 x = r.left - r.getHeight(); x < r.right; x += 8) {
            port.moveTo(UPoint(x, r.bottom - 1));
            port.lineTo(UPoint(x + r.getHeight(), r.top));
        }
    } else if (native.maximum > 0 && native.value > 0) {
        URect filled(r);
        // Value 2500 of 10000 on a width of 200 fills 50 pixels. The 64-bit product can't
        // overflow, even for very wide bars.
        filled.right = r.left + int32(int64(r.getWidth()) * native.value / native.maximum);
        port.setBrush(UBrush(UColor(kFillColor)));
        port.fillRect(filled);
    }
    port.setPen(UPen(UColor(kBorderColor)));
    port.frameRect(r);
    return true;
}
