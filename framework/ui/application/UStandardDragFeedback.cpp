/*
 * Draws drag feedback directly on the target view and keeps in area the rectangle to repaint when
 * it has to go. Each move repaints the old area, calls draw for the new highlight and then adds
 * the label; leaving only invalidates. Whatever a subclass draws must go through addToArea, or it
 * is not repainted away.
 */
#include "framework/ui/application/UStandardDragFeedback.h"

#include "framework/object/CmArray.h"
#include "framework/object/CmString.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/views/UWindow.h"

namespace {
UScheme& windowScheme() {
    return *UScheme::getSystemScheme();
}
} // namespace

UStandardDragFeedback::UStandardDragFeedback()
    : font(windowScheme().getFont(2)), brush(windowScheme().getBrush(30)), pen(windowScheme().getPen(31)) {}

void UStandardDragFeedback::addToArea(const URect& rect) {
    // An empty area is replaced, so that its own coordinates do not enter the union.
    if (area.isEmpty())
        area = rect;
    else
        area.join(rect);
}

void UStandardDragFeedback::dragEnter(UDragPack* package, UView* target) {
    if (!target) return;
    UPoint mouse;
    target->getMousePosition(mouse);
    draw(package, target, mouse);
}

void UStandardDragFeedback::dragLeave(UDragPack*, UView* target) {
    if (target && !area.isEmpty()) target->invalidate(area);
    area = URect();
}

void UStandardDragFeedback::dragMove(UDragPack* package, UView* target, const UPoint&) {
    if (!target) return;
    if (UWindow* window = target->getWindow()) {
        // The old highlight goes before the new one is drawn.
        window->setDrawingSuspended(true);
        if (!area.isEmpty()) target->invalidate(area);
        window->setDrawingSuspended(false);
        // This repaint must come before draw below; done later it could wipe out the new
        // highlight.
        window->update(true);
    }
    UPoint mouse;
    target->getMousePosition(mouse);
    area = URect();
    draw(package, target, mouse);
    drawLabel(mouse, target);
}

void UStandardDragFeedback::drawLabel(const UPoint& point, UView* target) {
    if (label.isEmpty() || !target) return;
    UDrawPort port(target);
    port.setFont(font);
    port.setBrush(brush);
    port.setPen(pen);
    CmArray lines(0, 4);
    const int32 count = CmString::split(label.str(), lines, '\n', true);
    if (count == 0) return;
    UFontMetrics metrics;
    port.getFontMetrics(metrics);
    int32 x = point.x + labelOffset.x;
    // All lines are stacked above the mouse: at y 80 with offset -2 and two lines of height 12,
    // the first starts at 80 - 2 - 24 = 54.
    int32 y = point.y + labelOffset.y - metrics.height * count;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    for (int32 i = 0; i < count; ++i) {
        const char* text = static_cast<CmString*>(lines.at(i))->str();
        FTypes::Rect box;
        port.getStringBounds(text, box);
        URect placed(x, y, x + box.getWidth(), y + box.getHeight());
        port.fillRect(placed);
        port.frameRect(placed);
        port.drawStringInRect(text, placed, 1, 1);
        // Lets the next move or leave repaint the label too.
        addToArea(placed);
        y += placed.getHeight();
    }
}
