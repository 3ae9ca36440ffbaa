/*
 * Positions the first child by the style flags or, in adjusting mode, sizes the second of exactly
 * two children to match the first; adding, resizing and child frame changes all rerun align().
 */
#include "framework/ui/windows/UAlignView.h"

void UAlignView::align() {
    UView* first = getFirstChild();
    if (!first) return;
    const int32 width = clientRect.getWidth(), height = clientRect.getHeight();
    if (isAdjusting()) {
        if (countChildren() != 2) return;
        const URect& f = first->getFrame();
        URect rect(0, 0, width, height);
        // With a 200 x 100 client and a 50 x 20 first child, kVAdjust alone gives (0, 0, 200, 20).
        if (flags & kVAdjust) rect.bottom = f.getHeight();
        if (flags & kHAdjust) rect.right = f.getWidth();
        getLastChild()->setFrame(rect, true);
        return;
    }
    URect f = first->getFrame();
    const int32 w = f.getWidth(), h = f.getHeight();
    // Centring wins over kRight; with neither, the child keeps its left edge.
    const int32 x = (flags & kHCenter) ? (width - w) / 2 : (flags & kRight) ? width - w : f.left;
    const int32 y = (flags & kVCenter) ? (height - h) / 2 : (flags & kBottom) ? height - h : f.top;
    first->setFrame(URect(x, y, x + w, y + h), true);
}

bool UAlignView::addView(UView* child) {
    UView::addView(child);
    align();
    return true;
}

bool UAlignView::sizeChanged(const URect& oldClientRect) {
    if (isAdjusting()) UView::sizeChanged(oldClientRect);
    align();
    return true;
}

bool UAlignView::setChildFrame(UView* child, const URect& frame, bool invalidate) {
    if (!UView::setChildFrame(child, frame, invalidate)) return false;
    align();
    return true;
}
