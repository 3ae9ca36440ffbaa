/*
 * Provides a draw device that renders into a bitmap's pixels or, in the view form, into a window's
 * surface. Both constructors create a platform context, and begin then publishes it and saves the
 * base state that the destructor restores. Live view devices are counted in a shared variable that
 * decides about double buffering. The screen size is separate shared state, 0 until
 * updateScreenSize finds a display.
 */
#include "framework/ui/drawing/UOffscreen.h"

#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindows.h"

#include <algorithm>

namespace {
int32 screenWidth = 0;
int32 screenHeight = 0;
// Main thread only.
int32 viewOffscreens = 0;
} // namespace

UOffscreen::UOffscreen(UBitmap* bitmap) : target(bitmap) {
    contextState = &state;
    if (!bitmap) return;
    const int32 w = bitmap->getWidth();
    const int32 h = bitmap->getHeight();
    area = URect(0, 0, w, h);
    if (bitmap->isKindOf(UDIBitmap::kClassName)) {
        auto* pixelBitmap = static_cast<UDIBitmap*>(bitmap);
        ownedContext = plat::Context::createBitmap(pixelBitmap->getBuffer(), w, h, pixelBitmap->getRowBytes(),
                                                   pixelBitmap->getDepth() == 32 ? plat::AlphaInfo::kPremultipliedFirst
                                                                                 : plat::AlphaInfo::kNoneSkipFirst);
    } else if (bitmap->getImage()) {
        ownedContext = plat::Context::createBitmap(bitmap->getPixels(), w, h, w * 4, plat::AlphaInfo::kFirst);
        if (ownedContext) {
            // Begun only once a context exists; holdsPixels makes the destructor end it in just
            // that case.
            bitmap->beginDrawingInto();
            holdsPixels = true;
        }
    }
    begin();
}

UOffscreen::UOffscreen(UView* view, const URect& rect) : area(rect), viewForm(true) {
    contextState = &state;
    owner = view;
    ++viewOffscreens;
    if (view) {
        UPoint origin;
        view->localToWindow(origin);
        // The surface is the whole window's, so the area moves to window coordinates: a rect at
        // 10, 10 in a view at 50, 40 starts at 60, 50.
        area.offsetBy(origin.x, origin.y);
    }
    UWindow* window = view ? view->getWindow() : nullptr;
    auto* native = window ? static_cast<plat::NativeWindow*>(window->getNativeWindow()) : nullptr;
    ownedContext = plat::Context::createForSurface(plat::windowBackbuffer(native));
    if (ownedContext) {
        // The clip is given in window coordinates and so must come before the translation, after
        // which 0, 0 is the area's corner.
        ownedContext->clipToRect(
            {double(area.left), double(area.top), double(area.getWidth()), double(area.getHeight())});
        ownedContext->translateCTM(area.left, area.top);
    }
    begin();
}

void UOffscreen::begin() {
    context = ownedContext.get();
    saveBaseState();
}

UOffscreen::~UOffscreen() {
    // Lowered first, so the test further down counts only the other view devices.
    if (viewForm) --viewOffscreens;
    if (context) context->restoreGState();
    // The context goes before endDrawingInto, because it draws into the pixels that call gives
    // back.
    ownedContext.reset();
    context = nullptr;
    if (holdsPixels) target->endDrawingInto();
    if (viewForm && viewOffscreens > 0) return;
    if (owner) owner->forgetDrawDevice(this);
    // Marks the image stale and tells the bitmap's dependents.
    if (target) target->setModified();
}

bool UOffscreen::isUsableForDoubleBuffering() const {
    return viewOffscreens <= 1 && context && !viewForm;
}

bool UOffscreen::copyTo(UDrawDevice* screen, URect* rect, int16 mode) {
    return screen != nullptr;
}

int32 UOffscreen::countViewOffscreens() {
    return viewOffscreens;
}

int32 UOffscreen::maxCoordinate() {
    return std::max(area.right, area.bottom) + 10;
}

void UOffscreen::updateScreenSize() {
    const auto& displays = plat::displays();
    // Without a display the last known size stays; otherwise the first display alone counts.
    if (displays.empty()) return;
    screenWidth = displays[0].bounds.right - displays[0].bounds.left;
    screenHeight = displays[0].bounds.bottom - displays[0].bounds.top;
}

int32 UOffscreen::getScreenWidth() {
    return screenWidth;
}

int32 UOffscreen::getScreenHeight() {
    return screenHeight;
}
