/*
 * Draws temporary feedback for a view and takes it off again, in the way the mode selects. A
 * caller gets a port from getDrawPort and passes it to the draw methods, which add the area they
 * touch to drawnArea; eraseAll later erases that area and empties it. In overlay mode the area is
 * kept in window coordinates, otherwise in the view's, so changing the mode while an area is
 * pending would make eraseAll misread it.
 */
#include "framework/ui/views/UOverlayDrawing.h"

#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UPhysicalDrawDevice.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/views/UTransparentWindow.h"
#include "framework/ui/views/UView.h"
#include "platform/PlatGraphics.h"

namespace {

FTypes::Rect mapped(UDrawPort* port, const URect& rect) {
    FTypes::Rect r = rect;
    port->getTransform().mapRect(r);
    return r;
}

} // namespace

UOverlayDrawing::~UOverlayDrawing() {
    setOverlayWindow(nullptr);
}

// Takes a reference of its own and registers as a dependent, and undoes both for the previous
// window. The early return keeps a window that is set twice from being released.
void UOverlayDrawing::setOverlayWindow(UTransparentWindow* window) {
    if (window == overlay) return;
    if (overlay) {
        overlay->removeDependent(this);
        overlay->release();
    }
    overlay = window;
    if (overlay) {
        overlay->addRef();
        overlay->addDependent(this);
    }
}

void UOverlayDrawing::update(CmObject* sender, int32 message) {
    // The pointer is just cleared here, without a release or deregistering; the next port asked
    // for in overlay mode makes a new window.
    if (message == 2 && overlay && sender == static_cast<CmObject*>(overlay)) overlay = nullptr;
}

UDrawPort* UOverlayDrawing::getDrawPort(UView* view) {
    if (!view) return nullptr;
    if (mode != kOverlay) return new UDrawPort(view);
    if (!overlay) {
        UWindow* window = view->getWindow();
        if (!window) return nullptr;
        auto* made = new UTransparentWindow(window, 0);
        made->setOpacity(0.9f);
        made->show();
        // The reference from new is kept as this object's own, so there is no addRef here, unlike
        // in setOverlayWindow.
        overlay = made;
        overlay->addDependent(this);
    }
    auto* port = new UDrawPort(overlay);
    UPoint offset;
    view->localToWindow(offset);
    URect visible;
    view->getVisibleRect(visible);
    // The clip is set before the translation and is therefore in window coordinates: a view at
    // (50, 30) showing (0, 0, 100, 80) clips to (50, 30, 150, 110). visibleRect stays in view
    // coordinates, like the drawing that follows.
    URect clip = visible;
    clip.offset(offset);
    port->setClipRect(clip);
    port->visibleRect = visible;
    port->getTransform().translate(offset);
    return port;
}

void UOverlayDrawing::accumulate(UDrawPort* port, const URect& rect) {
    URect r = rect;
    if (mode == kOverlay && port) r = URect(mapped(port, rect));
    // The first area replaces the empty rect; joining with it could stretch the result to the
    // origin.
    if (drawnArea.isEmpty())
        drawnArea = r;
    else
        drawnArea.join(r);
}

void UOverlayDrawing::invertRect(UDrawPort* port, const URect& rect) {
    UPhysicalDrawDevice* device = port ? port->getPhysicalDevice() : nullptr;
    plat::Context* context = device ? device->getContext() : nullptr;
    if (!context) return;
    // The context knows nothing of the port's transform, so the rect is mapped by hand. Inverting
    // the same rect twice restores the pixels, which is how kInvert erases.
    const FTypes::Rect r = mapped(port, rect);
    context->invertRect({double(r.left), double(r.top), double(r.getWidth()), double(r.getHeight())});
}

void UOverlayDrawing::drawFeedbackRect(UDrawPort* port, const URect& rect) {
    if (!port) return;
    if (mode == kOverlay)
        port->frameRect(rect);
    else
        invertRect(port, rect);
    accumulate(port, rect);
}

void UOverlayDrawing::drawHighlight(UDrawPort* port, const URect& rect) {
    if (!port) return;
    if (mode != kOverlay) {
        invertRect(port, rect);
        accumulate(port, rect);
        return;
    }
    URect wide(rect.left - 1, rect.top, rect.right + 1, rect.bottom);
    UBrush light(1);
    light.alpha = 0.8f;
    port->setBrush(light);
    port->fillRect(wide);
    UBrush dark(0);
    dark.alpha = 0.7f;
    port->setBrush(dark);
    port->fillRect(rect);
    // The light fill reaches one pixel further left and right than the dark one, so the wider rect
    // is recorded; otherwise eraseAll would leave those edges behind.
    accumulate(port, wide);
}

void UOverlayDrawing::drawLabel(UDrawPort* port, const char* text, const UPoint& where) {
    if (!port || !text) return;
    const UScheme* scheme = port->getView() ? port->getView()->getScheme() : UScheme::getCurrentScheme();
    UFont font = scheme ? UFont(scheme->getFont(5)) : UFont();
    font.setMode(0);
    font.setColor(UColor(0));
    port->setFont(font);
    FTypes::Rect bounds;
    port->getStringBounds(text, bounds);
    const int32 height = bounds.getHeight();
    URect box(bounds);
    box.inset(-5);
    // The height was taken before the box grew by 5 on each side. For a point at (100, 50) and
    // text 12 high, the box moves to (115, 64).
    box.moveTo(FTypes::Point(where.x + 15, where.y + height + 2));
    port->setBrushColor(1);
    port->setPenColor(0);
    port->fillRect(box);
    port->frameRect(box);
    port->drawStringInRect(text, box);
    accumulate(port, box);
}

void UOverlayDrawing::erase(const URect& rect, UView* view, bool immediate) {
    if (!view) return;
    switch (mode) {
    case kOverlay:
        // Without an overlay there is nothing to clear, and getDrawPort would create a window just
        // for that.
        if (overlay)
            if (UDrawPort* port = getDrawPort(view)) {
                overlay->clearRect(port, rect);
                port->release();
            }
        break;
    case kInvalidate:
        view->invalidate(rect);
        if (immediate)
            if (UWindow* window = view->getWindow()) window->update(true);
        break;
    case kRedraw:
        if (immediate)
            view->redraw(rect);
        else
            view->invalidate(rect);
        break;
    case kInvert:
        if (UDrawPort* port = getDrawPort(view)) {
            invertRect(port, rect);
            port->release();
        }
        break;
    default:
        break;
    }
}

void UOverlayDrawing::eraseAll(UView* view, bool immediate) {
    if (drawnArea.isEmpty()) return;
    URect area = drawnArea;
    if (mode == kOverlay && view) {
        UPoint shift;
        // Turns the window's origin into view coordinates: for a view at (50, 30) the shift is
        // (-50, -30), so an area starting at (60, 40) is erased from (10, 10).
        view->windowToLocal(shift);
        area.offset(shift);
    }
    erase(area, view, immediate);
    drawnArea = URect();
}
