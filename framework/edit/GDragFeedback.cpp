#include "framework/edit/GDragFeedback.h"

#include "framework/edit/GViewer.h"
#include "framework/ui/application/UDragPack.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/views/UOverlayDrawing.h"

#include <algorithm>

namespace {
void grow(URect& area, const URect& more) {
    if (more.isEmpty()) return;
    if (area.isEmpty())
        area = more;
    else
        area.join(more);
}
} // namespace

GDragFeedback::GDragFeedback(GViewer* owner, UDragPack* package) : viewer(owner), overlay(new UOverlayDrawing) {
    if (!viewer || !package) return;
    URect r;
    if (package->isSource(viewer)) {
        if (!viewer->getSelectionRect(viewer->getSelection(), r)) return;
        package->setDragRect(r);
        viewer->getDropOffset(UPoint(r.left, r.top), package, objectOffset);
        const UPoint s = package->sourceStartPoint;
        const int32 x = r.left + objectOffset.x;
        grabOffset.x = s.x - x;
        dropPoint.x = x;
        if (viewer->getViewerFlags() & GViewer::kViewerVerticalDrag) {
            const int32 y = r.top + objectOffset.y;
            grabOffset.y = s.y - y;
            dropPoint.y = y;
        } else {
            UPoint snapped(s);
            viewer->adjustPoint(snapped, package);
            objectOffset.y = snapped.y - r.top;
            grabOffset.y = s.y - snapped.y;
            dropPoint.y = snapped.y;
        }
    } else if (viewer->getObjectRect(package, r)) {
        objectOffset = UPoint(r.getWidth(), r.getHeight());
    }
}

GDragFeedback::~GDragFeedback() {
    overlay->release();
}

bool GDragFeedback::computeDropPoint(UDragPack* package, const UPoint& globalMouse, UPoint& out) {
    out = globalMouse;
    viewer->globalToLocal(out);
    out.x -= grabOffset.x;
    if (viewer->getViewerFlags() & GViewer::kViewerVerticalDrag) out.y -= grabOffset.y;
    viewer->adjustPoint(out, package);
    const UPoint start = package->sourceStartPoint;
    if (package->flags & UDragPack::kVerticalOnly) out.x = start.x - grabOffset.x;
    if (package->flags & UDragPack::kHorizontalOnly) out.y = start.y - grabOffset.y;
    return out != dropPoint;
}

void GDragFeedback::getFeedbackRect(UDragPack* package, URect& rect, bool draw) {
    UPoint p = dropPoint;
    int32 width = objectOffset.x, height = objectOffset.y;
    if (package->isSource(viewer)) {
        p.x -= objectOffset.x;
        p.y = std::max(0, p.y - objectOffset.y);
        width = package->getDragRect().getWidth();
        height = package->getDragRect().getHeight();
    }
    rect = URect(p.x, p.y, p.x + width, p.y + height);
    if (!draw) return;
    UDrawPort* port = getOverlayPort(viewer);
    if (!port) return;
    UPen pen(0);
    pen.pattern = 10;
    port->setPen(pen);
    const int32 line[] = {rect.left,       rect.top,  rect.right - 1,  rect.top,  rect.right - 1,
                          rect.bottom - 1, rect.left, rect.bottom - 1, rect.left, rect.top};
    port->drawLines(const_cast<int32*>(line), 5);
    overlay->accumulate(port, rect);
    port->release();
}

bool GDragFeedback::getTextRect(URect& rect) {
    if (dropText.isEmpty()) return false;
    UScheme* scheme = UScheme::getCurrentScheme();
    FTypes::Rect bounds;
    if (scheme) measureStringBounds(scheme->getFont(5), dropText.str(), bounds);
    const int32 w = bounds.getWidth(), h = bounds.getHeight();
    rect = URect(mousePoint.x + 5, mousePoint.y - 3 - h, mousePoint.x + 5 + w + 10, mousePoint.y - 3);
    return true;
}

void GDragFeedback::drawText(UDragPack* package, UView* view, bool draw) {
    URect box;
    if (!getTextRect(box)) return;
    if (!draw) {
        if (view) view->redraw(box);
        return;
    }
    UDrawPort* port = getOverlayPort(view);
    if (!port) return;
    UScheme* scheme = view ? view->getScheme() : UScheme::getCurrentScheme();
    UFont font = scheme ? UFont(scheme->getFont(5)) : UFont();
    font.setMode(0);
    font.setColor(UColor(0));
    port->setFont(font);
    port->setBrushColor(1);
    port->setPenColor(0);
    port->fillRect(box);
    port->frameRect(box);
    port->drawStringInRect(dropText.str(), box, 0, 0);
    overlay->accumulate(port, box);
    port->release();
}

UDrawPort* GDragFeedback::getOverlayPort(UView* view) {
    UView* on = view ? view : viewer;
    return on ? overlay->getDrawPort(on) : nullptr;
}

void GDragFeedback::eraseOverlay(const URect& rect, bool immediate, UView* view) {
    overlay->erase(rect, view, immediate);
}

void GDragFeedback::clipToVisible(URect& rect) {
    URect visible;
    viewer->getVisibleRect(visible);
    if (!rect.intersect(visible)) rect = URect();
}

void GDragFeedback::dragEnter(UDragPack* package, UView* target) {
    if (!viewer || !package) return;
    UPoint mouse;
    package->getLastPoint(mouse);
    computeDropPoint(package, mouse, dropPoint);
    drawnRect = URect();
    getFeedbackRect(package, drawnRect, true);
    mousePoint = mouse;
    viewer->globalToLocal(mousePoint);
    if (viewer->getDropText(dropPoint, package, dropText)) drawText(package, viewer, true);
    if (flags & kFeedbackCrossHair) viewer->showCrossHair(dropPoint, package, false, false);
    URect text;
    if (getTextRect(text)) grow(drawnRect, text);
    clipToVisible(drawnRect);
}

void GDragFeedback::dragMove(UDragPack* package, UView* target, const UPoint& globalMouse) {
    if (!viewer || !package) return;
    computeDropPoint(package, globalMouse, dropPoint);
    URect area = drawnRect, fresh;
    getFeedbackRect(package, fresh, false);
    grow(area, fresh);
    mousePoint = globalMouse;
    viewer->globalToLocal(mousePoint);
    URect text;
    if (viewer->getDropText(dropPoint, package, dropText) && getTextRect(text)) {
        fresh = text;
        grow(area, text);
    }
    if (flags & kFeedbackCrossHair) viewer->moveCrossHair(dropPoint, package, false);
    clipToVisible(area);
    eraseOverlay(area, true, viewer);
    drawnRect = URect();
    getFeedbackRect(package, drawnRect, true);
    drawText(package, viewer, true);
    grow(drawnRect, fresh);
    clipToVisible(drawnRect);
}

void GDragFeedback::dragLeave(UDragPack* package, UView* target) {
    if (!viewer) return;
    eraseOverlay(drawnRect, (UView::getMouseButtons() & 1) != 0, target ? target : viewer);
    drawnRect = URect();
    if (flags & kFeedbackCrossHair) viewer->hideCrossHair(false);
}
