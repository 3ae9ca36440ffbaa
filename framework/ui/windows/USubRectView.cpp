/*
 * Arranges equal cells in rows or columns, draws them through the subclass and finds them by
 * point. For tracking, the view places itself in a temporary pop-up window and follows the mouse
 * until the button state changes, redrawing only the cells whose highlight changes.
 */
#include "framework/ui/windows/USubRectView.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/views/UPopupWindow.h"
#include "platform/PlatClock.h"

USubRects::USubRects(int16 perLine, int16 count, int16 cellWidth, int16 cellHeight, int16 order)
    : perLine(perLine > 0 ? perLine : int16(1)), count(count), cellWidth(cellWidth), cellHeight(cellHeight),
      order(order) {}

// The constructor keeps perLine at 1 or more, so the divisions are defined. With 4 per line and
// cells of 10 by 20, index 6 lies at 20, 20 in row order and at 10, 40 in column order.
void USubRects::getCellRect(URect& out, int16 index) const {
    int32 x = 0, y = 0;
    if (order == kColumnOrder) {
        x = (index / perLine) * cellWidth;
        y = (index % perLine) * cellHeight;
    } else {
        x = (index % perLine) * cellWidth;
        y = (index / perLine) * cellHeight;
    }
    out = URect(x, y, x + cellWidth, y + cellHeight);
}

void USubRects::getBounds(URect& out) const {
    out = URect(0, 0, 0, 0);
    for (int16 i = 0; i < count; ++i) {
        URect cell;
        getCellRect(cell, i);
        out.join(cell);
    }
}

USubRectView::USubRectView(int16 perLine, int16 count, int16 cellWidth, int16 cellHeight, int16 order)
    : UView(URect()), USubRects(perLine, count, cellWidth, cellHeight, order) {
    URect bounds;
    // During construction this reaches the base getCellRect, so a subclass override has no effect
    // on the initial frame.
    getBounds(bounds);
    frame = bounds;
    updateClientRect();
}

bool USubRectView::draw(const URect&) {
    for (int16 i = 0; i < count; ++i)
        drawCell(i, false);
    return true;
}

int16 USubRectView::findCell(const UPoint& where) const {
    for (int16 i = 0; i < count; ++i) {
        URect cell;
        getCellRect(cell, i);
        if (cell.pointInside(where)) return i;
    }
    return -1;
}

int16 USubRectView::trackPopup(const UPoint& where) {
    URect popupFrame(where.x, where.y, where.x + frame.getWidth(), where.y + frame.getHeight());
    popupFrame.moveInside(UDesktop::getBounds());
    auto* window = new UPopupWindow(popupFrame, 0, nullptr);
    window->setBackground(UBrush(1));
    // The extra reference is meant for the window's child list, so the grid's owner keeps its own
    // after the window closes.
    addRef();
    window->addView(this);
    window->show();

    // Through the clock, so that a fake one runs the pause at once.
    plat::Clock& clock = plat::currentClock();
    clock.waitUntil(clock.now() + 100, -1);
    // Sampled after the pause, so both gestures work: if the button is still down, its release
    // ends the loop; if it is already up, the next press does.
    const int32 buttons = UController::getButtonState();
    int16 highlighted = -1;
    UController* controller = UController::getController();
    while (UController::getButtonState() == buttons && UPopupWindow::runLoopStep()) {
        UPoint mouse;
        if (controller) controller->getMousePosition(mouse);
        globalToLocal(mouse);
        const int16 hit = findCell(mouse);
        if (hit == highlighted) continue;
        // On the first change highlighted is still -1, which drawCell must accept and ignore.
        drawCell(highlighted, false);
        if (hit >= 0) drawCell(hit, true);
        highlighted = hit;
    }
    window->hide();
    window->close();
    if (controller) controller->flushEvents();
    return highlighted;
}
