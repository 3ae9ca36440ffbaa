/*
 * Draws a check box or radio button from a vertical strip of equally high frames, one per
 * combination of on or off with normal, pressed or disabled. getFrameIndex() picks the frame and
 * drawBox() copies it. Each object holds its own reference on the strip, which may be null; the
 * box then has size zero and isn't drawn.
 */
#include "framework/ui/controls/UBitmapCheckBox.h"

#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/UFilmStrip.h"

namespace {

// The offsets are added to the on or off frame: on and pressed is 3 + 1 = 4, off and disabled 0 +
// 2 = 2.
enum : int32 { kOffFrame = 0, kOnFrame = 3, kPressedOffset = 1, kDisabledOffset = 2 };
constexpr int16 kDrawUnchanged = 4;

} // namespace

UBitmapCheckBox::UBitmapCheckBox(const URect& frame, UValue* v, const char* title, UFilmStrip* bitmaps)
    : UCheckBoxBase(frame, v, title), strip(bitmaps) {
    if (strip) strip->addRef();
}

UBitmapCheckBox::UBitmapCheckBox(const UBitmapCheckBox& other) : UCheckBoxBase(other), strip(other.strip) {
    if (strip) strip->addRef();
}

UBitmapCheckBox::~UBitmapCheckBox() {
    if (strip) strip->release();
}

int32 UBitmapCheckBox::getBoxSize() {
    return strip ? strip->getWidth() : 0;
}

int32 UBitmapCheckBox::getBoxHeight() {
    return strip ? strip->getHeight() / kFrames : 0;
}

int32 UBitmapCheckBox::getFrameIndex() const {
    int32 index = isOn() ? kOnFrame : kOffFrame;
    // Disabled wins over highlighted, whether the control or only its value is disabled.
    if (isDisabled() || !value->isEnabled())
        index += kDisabledOffset;
    else if (isHighlighted())
        index += kPressedOffset;
    return index;
}

void UBitmapCheckBox::drawBox(UDrawPort& port) {
    const int32 w = getBoxSize(), h = getBoxHeight();
    if (!strip || w <= 0 || h <= 0) return;
    const int32 index = getFrameIndex();
    // Frame 4 with a height of 16 covers rows 64 to 80 of the strip.
    const URect source(0, index * h, w, (index + 1) * h);
    port.drawBitmapRect(strip, source, boxRect(), kDrawUnchanged);
}

bool UBitmapCheckBox::redraw(const URect& rect) {
    if (!isVisible()) return true;
    // Transparent pixels need the window to paint what lies behind them first.
    if (isDrawingSuspended() || (strip && strip->hasTransparentColor())) {
        invalidate(rect);
        // Has the window repaint the area just marked, unless drawing is suspended; then the mark
        // alone has to do.
        if (UWindow* window = getWindow(); window && !isDrawingSuspended()) window->update(true);
        return true;
    }
    return UView::redraw(rect);
}

UBitmapRadioButton::UBitmapRadioButton(const URect& frame, UValue* v, const char* title, UFilmStrip* bitmaps)
    : UBitmapCheckBox(frame, v, title, bitmaps) {
    // Set before sizeToFit(), so that the size is worked out for a radio button.
    checkFlags |= kRadio;
    sizeToFit();
}
