/*
 * Draws and erases a drag shape on a transparent window laid over the view's window. The
 * constructor finds or creates that overlay through a shared list, and the destructor drops the
 * list's record together with the last reference. trackTo erases the old shape with hide, computes
 * the new rect from the mouse point and the style bits, and calls draw. Erasing and drawing both
 * run through drawOnOverlay, where the shown flag decides whether it stops after clearing. The
 * rect may therefore change only after hide, since the area to clear is worked out from it.
 */
#include "framework/ui/views/URubberBand.h"

#include "framework/object/CmLinkedList.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPhysicalDrawDevice.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/views/UTransparentWindow.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatGraphics.h"

#include <algorithm>
#include <utility>

namespace {

FTypes::Rect mapped(const UTransform2D& t, const FTypes::Rect& r) {
    FTypes::Rect out = r;
    t.mapRect(out);
    return out;
}

plat::GRect toG(const FTypes::Rect& r) {
    return {double(r.left), double(r.top), double(r.getWidth()), double(r.getHeight())};
}

} // namespace

CmLinkedList& URubberBand::getOverlayList() {
    // Owns its records: one removed is deleted.
    static CmLinkedList& list = []() -> CmLinkedList& {
        static CmLinkedList records;
        records.setOwnership(1);
        return records;
    }();
    return list;
}

URubberBand::URubberBand(UView* v, const URect& r, const UPoint& anchor, int32 styleBits)
    : anchorOffset(anchor.x - r.left, anchor.y - r.top), view(v), rect(r), style(uint16(styleBits)) {
    UWindow* window = view ? view->getWindow() : nullptr;
    // Without a window there is no overlay and scroll watching does not start; the drawing methods
    // test for the missing overlay.
    if (!window) return;
    CmLinkedList& list = getOverlayList();
    for (int32 i = 0; i < list.getCount(); ++i) {
        auto* record = static_cast<TransWindowConnection*>(list.at(i));
        if (record->window == window) {
            overlay = record->overlay;
            // Each further band takes its own reference. The band that creates the overlay keeps
            // the initial one, and the list's record counts for none.
            overlay->incRef();
            break;
        }
    }
    if (!overlay) {
        overlay = new UTransparentWindow(window, 0);
        list.add(new TransWindowConnection(window, overlay));
    }
    scrolling.start(view, this);
}

URubberBand::~URubberBand() {
    if (overlay) {
        CmLinkedList& list = getOverlayList();
        for (int32 i = 0; i < list.getCount(); ++i) {
            auto* record = static_cast<TransWindowConnection*>(list.at(i));
            if (record->overlay != overlay) continue;
            // A count of 1 means this is the last band using the overlay. The record has to go
            // before the release below, or the list would keep a pointer to a deleted window and
            // hand it to the next band.
            if (overlay->getRefCount() == 1) list.removeAt(i);
            break;
        }
        overlay->release();
        overlay = nullptr;
    }
    scrolling.stop();
}

void URubberBand::update(CmObject*, int32 message) {
    if (message == 1) needsClear = true;
}

void URubberBand::setLimits(const URect& value) {
    limits = value;
}

void URubberBand::setRect(const URect& value, const UPoint& anchor, bool redraw) {
    // Erasing uses the current rect, so it comes before the new value is stored.
    if (redraw) hide();
    rect = value;
    // Only a moving band needs the distance from its corner to the mouse; trackTo subtracts it
    // from each point.
    if (style & kMove) anchorOffset = UPoint(anchor.x - rect.left, anchor.y - rect.top);
    if (redraw) draw();
}

void URubberBand::draw() {
    if (!overlay || !view) return;
    // Only a rect with neither width nor height is skipped, so a horizontal or vertical line still
    // appears. A shape already shown passes this test, because it has to be erased even if its
    // rect is empty.
    if (!shown && rect.right == rect.left && rect.bottom == rect.top) return;
    UDrawPort port(view);
    drawOnOverlay(port, rect);
    shown = true;
}

void URubberBand::hide() {
    if (!shown) return;
    // With shown still true, this call clears the shape and paints nothing. Resetting the flag
    // first would paint it again.
    draw();
    shown = false;
}

void URubberBand::drawOnOverlay(UDrawPort& viewPort, URect r) {
    if (!overlay) return;
    if (!overlay->isVisible()) overlay->show();
    viewPort.useClientCoordinates();
    const UTransform2D& viewTransform = viewPort.getTransform();
    r = URect(mapped(viewTransform, r));
    UDrawPort overlayPort(overlay);
    overlayPort.useFrameCoordinates();
    // A line's rect is not normalised; the area it covers is.
    FTypes::Rect grown(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                       std::max(r.top, r.bottom));
    // The outline is stroked along the edge and reaches half a pixel beyond the rect, so the area
    // to clear is one unit larger on each side.
    grown.inset(-1);
    const URect e(mapped(overlayPort.getTransform(), grown));
    if (needsClear) {
        // After a scroll, the area computed from the rect may no longer cover what was painted
        // before, so the whole overlay is cleared once.
        overlay->drawBackground(overlay->getClientRect());
        needsClear = false;
    } else {
        overlay->drawBackground(e);
    }
    // The call came from hide: the area is clear and nothing is to be painted.
    if (shown) return;
    UPhysicalDrawDevice* device = overlayPort.getPhysicalDevice();
    plat::Context* context = device ? device->getContext() : nullptr;
    if (!context) return;
    URect visible;
    view->getVisibleRect(visible);
    const double x = r.left, y = r.top, w = double(r.right) - r.left, h = double(r.bottom) - r.top;
    context->saveGState();
    // Keeps the shape inside the visible part of the view, as the overlay itself covers more than
    // this view.
    context->clipToRect(toG(mapped(viewTransform, visible)));
    // Nothing may be painted outside the area that the next erase clears. This also trims the
    // three-pixel line, which would reach 1.5 beyond its ends and sides.
    context->clipToRect(toG(e));
    context->setShouldAntialias(true);
    if (style & kLine) {
        context->setLineWidth(3);
        context->beginPath();
        context->setRGBStrokeColor(1, 1, 1, 1);
        context->moveToPoint(x, y);
        context->addLineToPoint(double(r.right), double(r.bottom));
        context->closePath();
        context->strokePath();
        // The thinner dark line goes over the white one and leaves a white rim of one pixel on
        // each side, (3 - 1) / 2.
        context->setLineWidth(1);
        context->beginPath();
        context->setRGBStrokeColor(0, 0, 0, 0.8);
        context->moveToPoint(x, y);
        context->addLineToPoint(double(r.right), double(r.bottom));
        context->closePath();
        context->strokePath();
    } else {
        context->setLineWidth(1);
        const UScheme* scheme = view->getScheme();
        const UColor fill = scheme ? scheme->getColor(30) : UColor(uint32(0x3875D7));
        context->setRGBFillColor(fill.red / 65536.0, fill.green / 65536.0, fill.blue / 65536.0, 0.15);
        context->fillRect({x, y, w, h});
        context->setRGBStrokeColor(0, 0, 0, 0.8);
        context->strokeRect({x, y, w, h});
        context->setRGBStrokeColor(1, 1, 1, 0.8);
        // The light outline lies 1.5 inside the dark one on each side: a width of 20 gives a line
        // from 1.5 to 18.5, which is 17 wide.
        context->strokeRect({x + 1.5, y + 1.5, w - 3, h - 3});
    }
    context->restoreGState();
    context->synchronize();
}

void URubberBand::trackTo(const UPoint& point) {
    if (point == lastPoint) {
        // The mouse has not moved, so a visible shape stays untouched; drawing it again would
        // erase it.
        if (!shown) draw();
        return;
    }
    lastPoint = point;
    hide();
    // A line just moves its end point: the rect may run backwards, and the limits do not apply.
    if (style & kLine) {
        rect.right = point.x;
        rect.bottom = point.y;
    } else if (style & kMove) {
        int32 qx = std::max(point.x - anchorOffset.x, limits.left);
        int32 qy = std::max(point.y - anchorOffset.y, limits.top);
        const int32 w = rect.getWidth(), h = rect.getHeight();
        // With limits 0 to 100, a width of 30 and an offset of 5, a point at 90 gives 85, and 85 +
        // 30 passes 100, so the left edge becomes 70. The sum is taken in 64 bits because the
        // default limits lie close to the int32 range. If the rect is wider than the limits, this
        // right-hand test wins over the left one.
        if (int64(qx) + w > limits.right) qx = limits.right - w;
        if (int64(qy) + h > limits.bottom) qy = limits.bottom - h;
        rect.moveTo(FTypes::Point(qx, qy));
    } else {
        // Swaps are only noted here and carried out after the edge tests. Changing the style bits
        // at once would make the kRight test succeed in the same pass that handled kLeft.
        bool swapX = false, swapY = false;
        const bool swaps = (style & kSwapEdges) != 0;
        if (style & kLeft) {
            rect.left = point.x;
            if (rect.left > rect.right) {
                if (swaps)
                    swapX = true;
                else
                    rect.left = rect.right;
            }
        }
        if (style & kRight) {
            rect.right = point.x;
            if (rect.right < rect.left) {
                if (swaps)
                    swapX = true;
                else
                    rect.right = rect.left;
            }
        }
        if (style & kTop) {
            rect.top = point.y;
            if (rect.top > rect.bottom) {
                if (swaps)
                    swapY = true;
                else
                    rect.top = rect.bottom;
            }
        }
        if (style & kBottom) {
            rect.bottom = point.y;
            if (rect.bottom < rect.top) {
                if (swaps)
                    swapY = true;
                else
                    rect.bottom = rect.top;
            }
        }
        if (swapX) {
            // Exchanges kLeft and kRight, so the drag goes on with the edge now under the mouse.
            // Dragging left to 70 past a right edge at 50 gives 50 to 70 with kRight set. Without
            // kSwapEdges, the edge stops at 50 instead.
            style ^= 0xC;
            std::swap(rect.left, rect.right);
        }
        if (swapY) {
            style ^= 0x30;
            std::swap(rect.top, rect.bottom);
        }
        // An empty result collapses right onto left and bottom onto top.
        rect.intersect(limits);
    }
    draw();
}
