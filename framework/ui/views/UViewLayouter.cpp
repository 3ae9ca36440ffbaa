/*
 * Places the children of a container according to the mode bits and then, depending on the mode,
 * fits the container around them or hides what does not fit. layout picks one arrangement, testing
 * wrapped flow first, then equal division, then table, with the plain line as the fallback. Work
 * is done through setFrame on the children, so their own reactions to a size change run during the
 * pass. The suspended flag turns layout and hideOverflow into no-ops, and sizeChanged decides
 * which part has to be redone.
 */
#include "framework/ui/views/UViewLayouter.h"

#include "framework/ui/views/UView.h"

#include <algorithm>
#include <vector>

void UViewLayouter::setMargins(int32 mx, int32 my, int32 sx, int32 sy) {
    marginX = mx;
    marginY = my;
    spacingX = sx;
    spacingY = sy;
}

// The earlier suspension state is put back rather than cleared, so a caller that had already
// suspended the child layout still finds it suspended afterwards.
void UViewLayouter::applyContainerFrame(UView* container, const URect& frame, bool suspendChildren) {
    const bool wasSuspended = (container->getFlags() & UView::kChildLayoutSuspended) != 0;
    if (suspendChildren) container->setChildLayoutSuspended(true);
    if (UView* parent = container->getParent())
        parent->setChildFrame(container, frame, true);
    else
        container->setFrame(frame, true);
    if (suspendChildren) container->setChildLayoutSuspended(wasSuspended);
}

// An empty container is left alone, frame included. This also keeps a zero count away from the
// division in layoutEqual.
void UViewLayouter::layout(UView* container) {
    if (!container || suspended || container->countChildren() == 0) return;
    if (mode & kWordWrap) {
        layoutFlow(container);
        if (mode & kClip) hideOverflow(container);
    } else if (mode & kEqualDivision) {
        layoutEqual(container);
    } else if (mode & kTable) {
        alignTable(container);
    } else {
        layoutLinear(container);
    }
}

// With marginX 4, spacingX 2 and widths 10 and 20, a horizontal line puts the children at 4 and
// 16. The last one ends at 36, so the container becomes 40 wide.
void UViewLayouter::layoutLinear(UView* container) {
    const bool h = horizontal();
    int32 pos = h ? marginX : marginY;
    int32 maxRight = 0, maxBottom = 0;
    // The children are set in a list first: a child's setFrame may reach the container again.
    std::vector<UView*> kids;
    for (int32 i = 0; i < container->countChildren(); i++)
        kids.push_back(container->getChild(i));
    for (UView* child : kids) {
        URect r(child->getFrame());
        // A child with an empty frame takes neither a place nor a spacing in the line.
        if (r.isEmpty()) continue;
        if (h)
            r.moveTo(UPoint(pos, marginY));
        else
            r.moveTo(UPoint(marginX, pos));
        // A cellSize of 0 or more sets the distance between starts whatever the child's own size:
        // with 30 and a spacing of 2 the starts lie 32 apart.
        if (h)
            pos = (cellSize <= -1 ? r.right : r.left + cellSize) + spacingX;
        else
            pos = (cellSize <= -1 ? r.bottom : r.top + cellSize) + spacingY;
        maxRight = std::max(maxRight, r.right);
        maxBottom = std::max(maxBottom, r.bottom);
        child->setFrame(r, true);
    }
    // This needs a second pass because the largest far edge is known only after each child has
    // been placed. It changes the edge across the line, not the positions along it.
    if (mode & kEqualSize) {
        for (UView* child : kids) {
            URect r(child->getFrame());
            if (h)
                r.bottom = maxBottom;
            else
                r.right = maxRight;
            child->setFrame(r, true);
        }
    }
    // Without kClip the container follows its children; with it the container keeps its size and
    // the children that pass the edge are hidden.
    if (!(mode & kClip)) {
        URect r(container->getFrame());
        r.right = r.left + maxRight + marginX;
        r.bottom = r.top + maxBottom + marginY;
        applyContainerFrame(container, r, (mode & kNoAutoSize) != 0);
    } else {
        hideOverflow(container);
    }
}

// Horizontal mode fills columns from top to bottom and goes on to the right; otherwise rows fill
// from left to right and go on downwards. In a container 100 wide, with margin and spacing 5 and
// three children 40 wide, availW is 90: the first two stand at 5 and 50, and the third would end
// at 135, so it starts a new row.
void UViewLayouter::layoutFlow(UView* container) {
    if (!container || suspended) return;
    const bool h = horizontal();
    int32 x = marginX, y = marginY;
    const int32 availW = container->getWidth() - 2 * marginX;
    const int32 availH = container->getHeight() - 2 * marginY;
    int32 pitch = cellSize;
    for (int32 i = 0; i < container->countChildren(); i++) {
        UView* child = container->getChild(i);
        URect r(child->getFrame());
        const int32 w = r.getWidth(), ht = r.getHeight();
        if (h) {
            // Without a fixed cell the first child's size becomes the distance between all lines,
            // even if later children are larger.
            if (pitch == -1) pitch = w;
            // The first child of a line is never wrapped, so one that is too large still gets
            // placed.
            if (y != marginY && y + ht > availH) {
                x += pitch + spacingX;
                r.moveTo(UPoint(x, marginY));
                y = marginY + ht + spacingY;
            } else {
                r.moveTo(UPoint(x, y));
                y += ht + spacingY;
            }
        } else {
            if (pitch == -1) pitch = ht;
            if (x != marginX && x + w > availW) {
                y += pitch + spacingY;
                r.moveTo(UPoint(marginX, y));
                x = marginX + w + spacingX;
            } else {
                r.moveTo(UPoint(x, y));
                x += w + spacingX;
            }
        }
        child->setFrame(r, true);
    }
}

void UViewLayouter::hideOverflow(UView* container) {
    if (!container || suspended || container->countChildren() == 0) return;
    const bool h = horizontal();
    const int32 avail = h ? container->getWidth() - marginX : container->getHeight() - marginY;
    int32 first = -1;
    bool firstSet = false;
    for (int32 i = 0; i < container->countChildren(); i++) {
        UView* child = container->getChild(i);
        const URect& r = child->getFrame();
        const int32 nearEdge = h ? r.left : r.top, farEdge = h ? r.right : r.bottom;
        if (!firstSet) {
            first = nearEdge;
            firstSet = true;
        }
        // Children starting no further than the first child stay shown even when they do not fit,
        // unless kClipFirst is set.
        if (nearEdge > first || (mode & kClipFirst)) {
            // With a fixed cell it is the cell that must fit, not the child inside it.
            const bool fits = cellSize < 0 ? farEdge <= avail : nearEdge + cellSize <= avail;
            if (!fits) {
                child->hide();
                continue;
            }
        }
        if (!child->isShown()) child->show();
    }
}

// Neighbours share an edge because both sides truncate the same product, so rounding leaves no
// gap. For three children in 100 with no margin the edges are 0, 33, 66 and 100.
void UViewLayouter::layoutEqual(UView* container) {
    const int32 count = container->countChildren();
    const URect inner(marginX, marginY, container->getWidth() - marginX, container->getHeight() - marginY);
    const double d = double(horizontal() ? inner.getWidth() : inner.getHeight()) / double(count);
    for (int32 i = 1; i <= count; i++) {
        URect r(inner);
        if (horizontal()) {
            r.left = int32((i - 1) * d + marginX);
            r.right = int32(marginX + i * d);
        } else {
            r.top = int32((i - 1) * d + marginY);
            r.bottom = int32(marginY + i * d);
        }
        container->getChild(i - 1)->setFrame(r, true);
    }
}

namespace {
bool isRowHorizontal(UView* row) {
    // This is a cast across to a sibling base class: a row is a UView that inherits the layouter
    // beside it. A row without one counts as vertical.
    auto* layouter = dynamic_cast<UViewLayouter*>(row);
    return layouter && (layouter->getMode() & UViewLayouter::kHorizontal);
}
} // namespace

void UViewLayouter::alignTable(UView* container) {
    if (!container || suspended) return;
    std::vector<int32> widths;
    // The first pass finds the largest extent for each cell index over all rows, the second
    // applies it. Rows with cells of 10, 30 and 20, 5 both end up with 20, 30.
    for (int32 pass = 0; pass < 2; pass++) {
        for (int32 i = 0; i < container->countChildren(); i++) {
            UView* row = container->getChild(i);
            if (!row->isKindOf("URowColumn")) continue;
            const bool h = isRowHorizontal(row);
            for (int32 k = 0; k < row->countChildren(); k++) {
                UView* cell = row->getChild(k);
                if (pass == 0) {
                    const int32 extent = h ? cell->getFrame().getWidth() : cell->getFrame().getHeight();
                    // Rows may differ in length; the list grows to the longest one.
                    if (size_t(k) >= widths.size()) widths.resize(size_t(k) + 1, 0);
                    widths[size_t(k)] = std::max(widths[size_t(k)], extent);
                } else {
                    URect r(cell->getFrame());
                    if (h)
                        r.right = r.left + widths[size_t(k)];
                    else
                        r.bottom = r.top + widths[size_t(k)];
                    cell->setFrame(r, true);
                }
            }
        }
    }
}

// A wrapped flow depends on the size at which it breaks lines, which is the height in horizontal
// mode and the width otherwise. A change along the other axis can only affect clipping.
void UViewLayouter::sizeChanged(UView* container, const URect& oldClientRect) {
    if (!container) return;
    if (mode & kEqualDivision) {
        layout(container);
        return;
    }
    const bool widthChanged = container->getWidth() != oldClientRect.getWidth();
    const bool heightChanged = container->getHeight() != oldClientRect.getHeight();
    const bool alongFlow = horizontal() ? heightChanged : widthChanged;
    const bool alongMain = horizontal() ? widthChanged : heightChanged;
    if ((mode & kWordWrap) && alongFlow)
        layout(container);
    else if (alongMain && (mode & kClip))
        hideOverflow(container);
}

void UViewLayouter::sizeToFit(UView* container, int32 mx, int32 my) {
    if (!container) return;
    // The call below names the base class, so a container whose own sizeToFit leads here is not
    // entered again.
    if (mode & kWordWrap)
        sizeToFitFlow(container);
    else
        container->UView::sizeToFit(mx + marginX, my + marginY);
}

void UViewLayouter::sizeToFitFlow(UView* container) {
    if (!container || suspended || container->countChildren() == 0) return;
    int32 farEdge = 0;
    for (int32 i = 0; i < container->countChildren(); i++) {
        UView* child = container->getChild(i);
        // Hidden children are shown first, so that the container is measured for the whole flow.
        if (!child->isShown()) child->show();
        const URect& r = child->getFrame();
        farEdge = std::max(farEdge, horizontal() ? r.right : r.bottom);
    }
    URect r(container->getFrame());
    if (horizontal())
        r.right = r.left + farEdge + marginX;
    else
        r.bottom = r.top + farEdge + marginY;
    applyContainerFrame(container, r, true);
}
