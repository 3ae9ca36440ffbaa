/*
 * Runs the layouter again after each change to the children or margins made through these methods.
 * UView does its part first and layout(this) follows, so the layouter works on the new state;
 * attached is the exception and lays out before passing the call on.
 */
#include "framework/ui/views/URowColumn.h"

CM_IMPLEMENT_CLASS(URowColumn, UView, 0)

bool URowColumn::addView(UView* child) {
    if (!UView::addView(child)) return false;
    layout(this);
    return true;
}

bool URowColumn::removeView(UView* child) {
    const bool removed = UView::removeView(child);
    if (removed) layout(this);
    return removed;
}

bool URowColumn::sizeChanged(const URect& oldClientRect) {
    UView::sizeChanged(oldClientRect);
    UViewLayouter::sizeChanged(this, oldClientRect);
    return true;
}

bool URowColumn::setChildFrame(UView* child, const URect& rect, bool invalidate) {
    if (!UView::setChildFrame(child, rect, invalidate)) return false;
    // The layout runs after the child has its frame, so the layouter has the last word on where
    // the child ends up.
    layout(this);
    return true;
}

void URowColumn::sizeToFit(int32 mx, int32 my) {
    UViewLayouter::sizeToFit(this, mx, my);
}

bool URowColumn::attached(UView* to) {
    layout(this);
    return UView::attached(to);
}

void URowColumn::moveLastChild(int32 index) {
    UView* child = getLastChild();
    if (!child || !children) return;
    children->remove(child);
    children->insertAt(index, child);
}

// Calls UView's addView directly, so layout runs once, after the child has reached its place. An
// addView override in a derived class does not run.
bool URowColumn::insertViewBefore(UView* child, UView* before) {
    if (!UView::addView(child)) return false;
    if (before && before != child && before->getParent() == this) {
        children->remove(child);
        children->insertBefore(before, child);
    }
    layout(this);
    return true;
}

bool URowColumn::insertViewAt(UView* child, int32 index) {
    if (!UView::addView(child)) return false;
    // The new child is last already. With four children after the add, 0 to 2 move it, while 3,
    // anything greater or a negative index leaves it at the end.
    if (index >= 0 && index + 1 < countChildren()) moveLastChild(index);
    layout(this);
    return true;
}

void URowColumn::setMargin(int32 x, int32 y) {
    UViewLayouter::setMargin(x, y);
    layout(this);
}

void URowColumn::setMargins(int32 mx, int32 my, int32 sx, int32 sy) {
    UViewLayouter::setMargins(mx, my, sx, sy);
    layout(this);
}
