/*
 * Implements the tree of views: ownership, geometry, painting, searches and input. A parent owns
 * its children in a list whose order is the stacking order: painting runs from the head, hit tests
 * and clicks from the tail, so the last child lies on top. A view's frame is in its parent's
 * client coordinates, and its client rect lies inside that frame and is the base for its own
 * children. A size change goes from setFrame through sizeChanged to the attached children and to
 * dependents as message 11; destruction is reported as message 2.
 */
#include "framework/ui/views/UView.h"

#include "framework/ui/menus/UScrollValue.h"
#include "framework/ui/views/UScrollView.h"

#include "framework/object/CmArray.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawDevice.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/skin/UIEventCollection.h"
#include "framework/ui/views/UToolTipCollection.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>
#include <vector>

namespace {

UPoint& moveBy(UPoint& p, int32 dx, int32 dy) {
    p.x += dx;
    p.y += dy;
    return p;
}

UView* viewOf(CmLinkedListNode* node) {
    return node ? static_cast<UView*>(node->element) : nullptr;
}

// The near and far edge of a rect along the axis of the direction bits.
int32& nearEdge(URect& r, int32 bits) {
    return (bits & UView::kVertical) ? r.top : r.left;
}

int32& farEdge(URect& r, int32 bits) {
    return (bits & UView::kVertical) ? r.bottom : r.right;
}

// Attached to both edges of the axis: the view stretches instead of moving.
bool stretchesAlong(const UView* view, int32 bits) {
    const uint32 both = (bits & UView::kVertical) ? (UView::kAttachTop | UView::kAttachBottom)
                                                  : (UView::kAttachLeft | UView::kAttachRight);
    return (view->getFlags() & both) == both;
}

UView::PageScroller pageScroller = nullptr;

// The nearest ancestor that is a scroll view, at any depth.
UView* enclosingScrollView(const UView* view) {
    // Starts at the parent, so a scroll view does not find itself. There is no limit on depth
    // here, while findScrollView stops after three ancestors.
    UView* v = view->getParent();
    while (v && !v->isKindOf("UScrollView"))
        v = v->getParent();
    return v;
}

// The window marks the area for its next paint.
bool markInWindow(UWindow* window, const URect& rect, bool valid) {
    return valid ? window->validate(rect) : window->invalidate(rect);
}

} // namespace

UView::UView(const URect& rect, const char* text)
    : clientRect(0, 0, rect.getWidth(), rect.getHeight()), frame(rect), name(text ? text : "") {}

// Parent, children and own draw device are not copied: the copy is a detached view without
// children.
UView::UView(const UView& other)
    : CmObject(other), flags(other.flags), clientRect(other.clientRect), frame(other.frame), name(other.name),
      toolTip(other.toolTip) {}

UView::~UView() {
    setDrawDevice(nullptr);
    if (children) {
        for (CmLinkedListNode* node = children->getHead(); node; node = node->next) {
            UView* child = viewOf(node);
            // A child that others still hold outlives the release and must not point at a dead
            // parent.
            child->parent = nullptr;
            child->release();
        }
        delete children;
        children = nullptr;
    }
    if (UController* controller = UController::getController()) controller->viewDestroyed(this);
    UToolTipCollection::forgetView(this);
    if (UIEventCollection* events = UIEventCollection::findInstance()) events->removeView(this);
    // Sent last, so dependents are told after the children have been released; a tooltip display
    // and a transparent window drop their pointers on it.
    changed(2);
}

// --- state ---

bool UView::setHighlighted(bool state) {
    if (state == isHighlighted()) return state;
    setFlag(kHighlighted, state);
    invalidateAll();
    return state;
}

bool UView::setRollover(bool state) {
    if (state == ((flags & kRollover) != 0)) return state;
    setFlag(kRollover, state);
    invalidateFrame();
    return state;
}

bool UView::setActive(bool active) {
    // A leaf or a disabled view stops the change, so nothing below a disabled view hears of it.
    if (!children || isDisabled()) return false;
    for (UView* child = getLastChild(); child; child = getPreviousChild(child))
        child->setActive(active);
    return true;
}

bool UView::setEnabled(bool enabled) {
    // The two are equal just when the state really changes: enabling a disabled view compares true
    // with true.
    if (enabled == isDisabled() && parent) parent->invalidate(frame);
    setFlag(kDisabled, !enabled);
    return enabled;
}

void UView::setChildrenEnabled(bool enabled) {
    if (!children) return;
    for (CmLinkedListNode* node = children->getHead(); node; node = node->next) {
        UView* child = viewOf(node);
        // A control is switched as a whole and not searched further here; plain containers are
        // passed through to the controls inside them.
        if (child->isKindOf("UControl"))
            static_cast<UControl*>(child)->enable(enabled);
        else
            child->setChildrenEnabled(enabled);
    }
}

// --- showing ---

bool UView::show() {
    if (isShown()) return true;
    flags |= kShown;
    // The flag is set before attached runs, and hide clears it after removed, so both handlers
    // find the view shown.
    if (canReceiveAttachEvents()) attached(parent);
    if (parent) parent->invalidate(frame);
    return true;
}

bool UView::hide() {
    UToolTipCollection::getInstance().viewRemoved(this);
    if (!isShown()) return true;
    if (canReceiveAttachEvents()) removed(parent);
    flags &= ~kShown;
    if (parent) parent->invalidate(frame);
    return true;
}

bool UView::attached(UView*) {
    if (!children) return false;
    for (CmLinkedListNode* node = children->getHead(); node; node = node->next)
        if (viewOf(node)->isVisible()) viewOf(node)->attached(this);
    return true;
}

bool UView::removed(UView*) {
    if (hasToolTip()) UToolTipCollection::getInstance().viewRemoved(this);
    if (!children) return false;
    for (CmLinkedListNode* node = children->getHead(); node; node = node->next)
        if (viewOf(node)->isVisible()) viewOf(node)->removed(this);
    return true;
}

// --- the child list ---

bool UView::addView(UView* child) {
    return insertView(countChildren(), child);
}

// The parent takes over the caller's reference: the destructor releases the children, and
// removeView hands the reference back by not releasing.
bool UView::insertView(int32 index, UView* child) {
    // A child standing in two lists would be released twice; an ancestor would make the tree a
    // cycle.
    if (!child || child->parent || child == this || child->isAncestorOf(this)) return false;
    if (!children) children = new CmLinkedList;
    // Places out of range are pulled in: with three children, 99 becomes 3 and -1 becomes 0.
    if (!children->insertAt(std::clamp(index, int32(0), children->getCount()), child)) return false;
    child->parent = this;
    child->updateClientRect();
    if (isVisible()) {
        child->attached(this);
        invalidate(child->frame);
    }
    return true;
}

bool UView::removeView(UView* child) {
    if (!children || !child || child->parent != this || !children->containsPointer(child)) return false;
    // The window forgets a focus inside what leaves it: the views may be destroyed next, and one
    // made later at the same place would show the ring the user never gave it.
    if (UWindow* window = getWindow())
        if (UView* focus = window->getFocusView(); focus && (focus == child || child->isAncestorOf(focus)))
            window->setFocusView(nullptr);
    // The child still has its parent and its place here, so removed can look up through the tree,
    // and the area it leaves gets repainted.
    if (isVisible()) {
        child->removed(this);
        invalidate(child->frame);
    }
    children->remove(child);
    child->parent = nullptr;
    return true;
}

void UView::removeAllViews() {
    if (!children) return;
    while (UView* child = getFirstChild()) {
        removeView(child);
        child->release();
    }
}

bool UView::bringToFront(UView* child) {
    if (!children) return false;
    // A view that is not in the list is left alone, yet the result is true. Nothing is
    // invalidated; a caller that wants the new order seen must repaint.
    if (children->remove(child)) children->add(child);
    return true;
}

bool UView::sendToBack(UView* child) {
    if (!children) return false;
    if (children->remove(child)) children->addFirst(child);
    return true;
}

CmIterator* UView::newChildIterator() const {
    return children ? children->newIterator() : nullptr;
}

UView* UView::getFirstChild() const {
    return children ? viewOf(children->getHead()) : nullptr;
}

UView* UView::getLastChild() const {
    return children ? viewOf(children->getTail()) : nullptr;
}

UView* UView::getNextChild(const UView* child) const {
    // The place is found from the head on each call, so a loop with getNextChild over n children
    // takes on the order of n squared steps. In return it ends quietly when the current child has
    // been taken out of the list.
    for (CmLinkedListNode* node = children ? children->getHead() : nullptr; node; node = node->next)
        if (node->element == child) return viewOf(node->next);
    return nullptr;
}

UView* UView::getPreviousChild(const UView* child) const {
    UView* previous = nullptr;
    for (CmLinkedListNode* node = children ? children->getHead() : nullptr; node; node = node->next) {
        if (node->element == child) return previous;
        previous = viewOf(node);
    }
    return nullptr;
}

UView* UView::findNextChild(ViewTest test, void* argument, const UView* after) const {
    for (UView* child = getNextChild(after); child; child = getNextChild(child))
        if (test(child, argument)) return child;
    return nullptr;
}

UView* UView::findPreviousChild(ViewTest test, void* argument, const UView* before) const {
    for (UView* child = getPreviousChild(before); child; child = getPreviousChild(child))
        if (test(child, argument)) return child;
    return nullptr;
}

UView* UView::findFirstChild(ViewTest test, void* argument) const {
    UView* first = getFirstChild();
    return first && test(first, argument) ? first : findNextChild(test, argument, first);
}

UView* UView::findLastChild(ViewTest test, void* argument) const {
    UView* last = getLastChild();
    return last && test(last, argument) ? last : findPreviousChild(test, argument, last);
}

// --- relations and searches ---

bool UView::isAncestorOf(const UView* view) const {
    for (CmLinkedListNode* node = children ? children->getHead() : nullptr; node; node = node->next)
        if (viewOf(node) == view || viewOf(node)->isAncestorOf(view)) return true;
    return false;
}

bool UView::isDescendantOf(const UView* view) const {
    for (const UView* v = parent; v; v = v->parent)
        if (v == view) return true;
    return false;
}

int32 UView::getDepth() const {
    int32 depth = 0;
    for (const UView* v = parent; v; v = v->parent)
        depth++;
    return depth;
}

UView* UView::findParentOfClass(const char* className) const {
    for (UView* v = parent; v; v = v->parent)
        if (v->isTypeOf(className)) return v;
    return nullptr;
}

UView* UView::findScrollView() const {
    UView* v = parent;
    // Looks at the parent, its parent and the one above that, no further.
    for (int32 level = 0; v && level < 3; level++, v = v->parent)
        if (v->isKindOf("UScrollView")) return v;
    return nullptr;
}

void UView::collectViews(const char* className, CmArray* result, bool deep) {
    if (!result || !children) return;
    for (CmLinkedListNode* node = children->getHead(); node; node = node->next) {
        UView* child = viewOf(node);
        if (!className || child->isKindOf(className)) result->add(child);
        if (deep) child->collectViews(className, result, true);
    }
}

UView* UView::findView(ViewTest test, void* argument, bool deep) const {
    for (CmLinkedListNode* node = children ? children->getHead() : nullptr; node; node = node->next) {
        UView* child = viewOf(node);
        if (test(child, argument)) return child;
        if (deep)
            if (UView* found = child->findView(test, argument, true)) return found;
    }
    return nullptr;
}

// Walks descendants before their parent. With children A (holding A1 and A2) and B, forwards gives
// A1, A2, A, B and backwards B, A2, A1, A, so one is not the mirror of the other. met is shared by
// the whole recursion and turns true at after; until then views are passed but not tested.
// Forwards after A1, the views tried are A2, A and B.
UView* UView::searchPostOrder(ViewTest test, void* argument, bool backwards, const UView* after, bool& met) const {
    if (!children) return nullptr;
    for (UView* child = backwards ? getLastChild() : getFirstChild(); child;
         child = backwards ? getPreviousChild(child) : getNextChild(child)) {
        // The views inside after are passed over as well, since in this order they come before it.
        if (child == after) {
            met = true;
            continue;
        }
        if (UView* found = child->searchPostOrder(test, argument, backwards, after, met)) return found;
        if (met && test(child, argument)) return child;
    }
    return nullptr;
}

UView* UView::findFirstView(ViewTest test, void* argument) const {
    bool met = true;
    return searchPostOrder(test, argument, false, nullptr, met);
}

UView* UView::findLastView(ViewTest test, void* argument) const {
    bool met = true;
    return searchPostOrder(test, argument, true, nullptr, met);
}

UView* UView::findNextView(ViewTest test, void* argument, const UView* after) const {
    // If after is not below this view, met stays false and the result is null. The search does not
    // wrap around.
    bool met = false;
    return searchPostOrder(test, argument, false, after, met);
}

UView* UView::findPreviousView(ViewTest test, void* argument, const UView* after) const {
    bool met = false;
    return searchPostOrder(test, argument, true, after, met);
}

bool UView::isFocusable() const {
    URect visible;
    // A view scrolled or clipped fully out of its ancestors has an empty visible rect, so the
    // focus searches pass it by.
    return wantsFocus() && isVisible() && !isDisabled() && getVisibleRect(visible);
}

namespace {

bool focusable(UView* view, void*) {
    return view->isFocusable();
}

} // namespace

UView* UView::findFirstFocusable() const {
    return findFirstView(focusable, nullptr);
}

UView* UView::findLastFocusable() const {
    return findLastView(focusable, nullptr);
}

// --- name and invalidation ---

bool UView::invalidateFrame() {
    // Goes through the parent, so the border outside the client area is repainted too, which
    // invalidateAll does not cover.
    return parent && parent->invalidate(frame);
}

bool UView::invalidate(const URect& rect) {
    UWindow* window = getWindow();
    if (!window || !isVisible()) return false;
    URect dirty;
    // Clipped in the view's coordinates, then shifted: for a view whose client corner is at 30, 40
    // in the window, 0, 0 to 10, 10 becomes 30, 40 to 40, 50.
    getVisibleRect(dirty);
    // An empty part is handed on all the same: the window decides what marking nothing means.
    dirty.intersect(rect);
    const UPoint offset = windowOffset();
    dirty.offsetBy(offset.x, offset.y);
    return markInWindow(window, dirty, false);
}

bool UView::validate(const URect& rect) {
    UWindow* window = getWindow();
    if (!window) return false;
    // Unlike invalidate, this neither clips the rect nor asks whether the view is visible.
    URect valid(rect);
    const UPoint offset = windowOffset();
    valid.offsetBy(offset.x, offset.y);
    return markInWindow(window, valid, true);
}

bool UView::redraw(const URect& rect) {
    if (!isVisible()) return true;
    if (isDrawingSuspended()) {
        invalidate(rect);
        return true;
    }
    UDrawPort port(this);
    port.eraseRect(rect);
    draw(rect);
    return true;
}

bool UView::redrawVisible() {
    URect visible;
    return getVisibleRect(visible) ? redraw(visible) : true;
}

bool UView::draw(const URect& updateRect) {
    if (!children) return false;
    UDrawPort port(this);
    for (CmLinkedListNode* node = children->getHead(); node; node = node->next) {
        UView* child = viewOf(node);
        if (!child->isShown()) continue;
        URect inChild;
        updateRect.intersection(child->frame, inChild);
        if (inChild.isEmpty()) continue;
        // An update of 0, 0 to 100, 100 and a child at 80, 10 to 120, 50 share 80, 10 to 100, 50,
        // which is 0, 0 to 20, 40 in the child's frame.
        inChild.offsetBy(-child->frame.left, -child->frame.top);
        child->paint(inChild);
    }
    return true;
}

bool UView::paint(const URect& frameRect) {
    // The background takes frame coordinates so that it can cover the border; draw takes client
    // ones. With a border of 2, the area 0, 0 to 20, 40 is cut to 2, 2 to 20, 40 and handed on as
    // 0, 0 to 18, 38.
    drawBackground(frameRect);
    URect inClient(frameRect);
    inClient.intersect(clientRect);
    inClient.offsetBy(-clientRect.left, -clientRect.top);
    draw(inClient);
    if (wantsFocus()) drawFocus(hasFocus());
    return true;
}

void UView::drawFocus(bool focused) {
    // The enclosing scroll view is asked to show the focus; a view that has none draws nothing
    // here.
    if (UView* scrollView = enclosingScrollView(this)) scrollView->drawFocus(focused);
}

UScheme* UView::getScheme() const {
    return parent ? parent->getScheme() : UScheme::getCurrentScheme();
}

const UBrush& UView::getBackground() const {
    static const UBrush fallback;
    if (parent) return parent->getBackground();
    const UScheme* scheme = getScheme();
    return scheme ? scheme->getBrush(17) : fallback;
}

bool UView::invalidateAll() {
    URect all;
    getClientBounds(all);
    return invalidate(all);
}

// --- frames and sizes ---

void UView::setAttachment(int16 bits) {
    // Clearing with the mask first drops the old attachment; a plain or would add the new edges to
    // it.
    flags = (flags & ~uint32(kAttachMask)) | uint32(int32(bits));
}

bool UView::setFrame(const URect& newFrame, bool invalidateParent) {
    if (newFrame == frame) return true;
    const URect oldClient(clientRect);
    const URect old(frame);
    const bool moved = newFrame.left != old.left || newFrame.top != old.top;
    if (parent && invalidateParent) {
        if (moved) {
            parent->invalidate(old);
            parent->invalidate(newFrame);
        } else {
            // The strips that the old and the new frame do not share, widened inwards so that
            // the old right and bottom border are repainted.
            URect right(std::min(old.right, newFrame.right), old.top, std::max(old.right, newFrame.right),
                        old.right > newFrame.right ? old.bottom : newFrame.bottom);
            URect bottom(old.left, std::min(old.bottom, newFrame.bottom), std::min(old.right, newFrame.right),
                         std::max(old.bottom, newFrame.bottom));
            if (!right.isEmpty()) {
                // With an old width of 100 and an old client right edge of 98, a strip from 100 to
                // 120 grows to start at 97, which covers the border columns 98 and 99.
                right.left -= old.getWidth() - oldClient.right + 1;
                parent->invalidate(right);
            }
            if (!bottom.isEmpty()) {
                bottom.top -= old.getHeight() - oldClient.bottom + 1;
                parent->invalidate(bottom);
            }
        }
    }
    // Set in this order because sizeChanged takes the growth as the new client size less the old
    // one copied above.
    frame = newFrame;
    updateClientRect();
    sizeChanged(oldClient);
    if (moved) frameMoved();
    return true;
}

bool UView::frameMoved() {
    // The frames below are relative and do not change, but their places in the window do, so the
    // whole subtree is told.
    for (CmLinkedListNode* node = children ? children->getHead() : nullptr; node; node = node->next)
        viewOf(node)->frameMoved();
    return true;
}

bool UView::sizeChanged(const URect& oldClient) {
    // While child layout is suspended the children keep their frames, but dependents still get
    // message 11.
    if (children && !(flags & kChildLayoutSuspended)) {
        // The growth of the client area. From 200 to 260 wide, dw is 60: a child at 150 to 190
        // attached right goes to 210 to 250, and one at 10 to 190 attached left and right goes to
        // 10 to 250.
        const int32 dw = getWidth() - oldClient.getWidth();
        const int32 dh = getHeight() - oldClient.getHeight();
        for (CmLinkedListNode* node = children->getHead(); node; node = node->next) {
            UView* child = viewOf(node);
            const uint32 bits = child->flags;
            if (!(bits & (kRelayoutOnParentResize | kAttachMask))) continue;
            URect r(child->frame);
            // Attached right only it moves; attached on both sides it stretches.
            if (bits & kAttachRight) {
                r.right += dw;
                if (!(bits & kAttachLeft)) r.left += dw;
            }
            if (bits & kAttachBottom) {
                r.bottom += dh;
                if (!(bits & kAttachTop)) r.top += dh;
            }
            // setFrame brings its own sizeChanged. A child whose frame stays but that asked for
            // relayout is called directly with its present client rect, so it sees a growth of 0.
            if (r != child->frame)
                child->setFrame(r, child->isShown());
            else if (bits & kRelayoutOnParentResize)
                child->sizeChanged(URect(child->clientRect));
        }
    }
    changed(11);
    return true;
}

bool UView::setChildFrame(UView* child, const URect& rect, bool invalidateParent) {
    if (child) child->setFrame(rect, invalidateParent);
    return true;
}

void UView::sizeToFit(int32 marginX, int32 marginY) {
    if (!countChildren()) return;
    // Only the right and bottom edges move. For a frame from 10 to 110 with a client width of 96,
    // children reaching to 70 and a margin of 5, right becomes 10 + 70 + 5 + 4 = 89. Hidden
    // children count too, and a negative margin leaves its axis alone.
    URect u(30000, 30000, -30000, -30000);
    for (CmLinkedListNode* node = children->getHead(); node; node = node->next) {
        const URect& f = viewOf(node)->frame;
        u.left = std::min(u.left, f.left);
        u.top = std::min(u.top, f.top);
        u.right = std::max(u.right, f.right);
        u.bottom = std::max(u.bottom, f.bottom);
    }
    // In 64 bits: children placed far out (a skin's sizes) would overflow the sum.
    auto clamped = [](int64 value) { return int32(std::clamp<int64>(value, INT32_MIN, INT32_MAX)); };
    URect r(frame);
    if (marginY >= 0)
        r.bottom = clamped(int64(frame.top) + u.bottom + marginY + (int64(frame.bottom) - frame.top - getHeight()));
    if (marginX >= 0)
        r.right = clamped(int64(frame.left) + u.right + marginX + (int64(frame.right) - frame.left - getWidth()));
    if (r == frame) return;
    if (parent)
        parent->setChildFrame(this, r, isVisible());
    else
        setFrame(r, false);
}

// --- coordinate spaces ---

bool UView::getWindowOffset(UPoint& inOut) const {
    if (parent) parent->getWindowOffset(inOut);
    inOut.x += frame.left + clientRect.left;
    inOut.y += frame.top + clientRect.top;
    return true;
}

UPoint UView::windowOffset() const {
    UPoint offset;
    getWindowOffset(offset);
    return offset;
}

UPoint& UView::parentToLocal(UPoint& p) const {
    // Local points count from the client corner, frame points from the frame corner. With the
    // frame at 20, 30 and the client at 2, 2 inside it, parent point 25, 40 is local 3, 8 and
    // frame 5, 10.
    return moveBy(p, -frame.left - clientRect.left, -frame.top - clientRect.top);
}

UPoint& UView::localToParent(UPoint& p) const {
    return moveBy(p, frame.left + clientRect.left, frame.top + clientRect.top);
}

UPoint& UView::parentToFrame(UPoint& p) const {
    return moveBy(p, -frame.left, -frame.top);
}

UPoint& UView::frameToParent(UPoint& p) const {
    return moveBy(p, frame.left, frame.top);
}

UPoint& UView::localToWindow(UPoint& p) const {
    const UPoint offset = windowOffset();
    return moveBy(p, offset.x, offset.y);
}

UPoint& UView::frameToWindow(UPoint& p) const {
    return moveBy(localToWindow(p), -clientRect.left, -clientRect.top);
}

UPoint& UView::localToGlobal(UPoint& p) const {
    localToWindow(p);
    // A window's frame lies in screen coordinates.
    if (const UWindow* window = const_cast<UView*>(this)->getWindow()) window->localToParent(p);
    return p;
}

UPoint& UView::frameToGlobal(UPoint& p) const {
    return moveBy(localToGlobal(p), -clientRect.left, -clientRect.top);
}

// Each inverse takes off what the forward conversion makes of the origin.
UPoint& UView::undo(UPoint& p, Conversion forward) const {
    // This works because the conversions are pure shifts. If the origin goes to 120, 80, the point
    // 125, 90 comes back as 5, 10; a forward conversion that scaled would need an inverse of its
    // own.
    UPoint origin;
    (this->*forward)(origin);
    return moveBy(p, -origin.x, -origin.y);
}

UPoint& UView::windowToLocal(UPoint& p) const {
    return undo(p, &UView::localToWindow);
}

UPoint& UView::windowToFrame(UPoint& p) const {
    return undo(p, &UView::frameToWindow);
}

UPoint& UView::globalToLocal(UPoint& p) const {
    return undo(p, &UView::localToGlobal);
}

UPoint& UView::globalToFrame(UPoint& p) const {
    return undo(p, &UView::frameToGlobal);
}

// --- visible parts ---

bool UView::visiblePart(URect rect, const UPoint& origin, URect& out) const {
    int32 dx = 0, dy = 0;
    for (const UView* a = parent; a; a = a->parent) {
        // rect enters in the parent's client coordinates. Each round turns it into a's frame
        // coordinates, cuts it to a's client area and moves it to the coordinates of the next view
        // up; dx and dy add up these shifts so that they can be taken off at the end.
        rect.offsetBy(a->clientRect.left, a->clientRect.top);
        rect.intersect(a->clientRect);
        rect.offsetBy(a->frame.left, a->frame.top);
        dx += a->clientRect.left + a->frame.left;
        dy += a->clientRect.top + a->frame.top;
    }
    // A child at left 80, 40 wide, in a parent of client width 100 without border is cut to 80 to
    // 100, which gives 0 to 20. out is written even when the result is empty. Shown flags play no
    // part.
    rect.offsetBy(-dx - origin.x, -dy - origin.y);
    out = rect;
    return !out.isEmpty();
}

bool UView::getVisibleRect(URect& out) const {
    URect rect(clientRect);
    rect.offsetBy(frame.left, frame.top);
    return visiblePart(rect, UPoint(frame.left + clientRect.left, frame.top + clientRect.top), out);
}

bool UView::getVisibleFrame(URect& out) const {
    return visiblePart(frame, UPoint(frame.left, frame.top), out);
}

bool UView::scrollIntoView(const URect& rect) {
    int32 level = 0;
    const UView* scrollView = parent;
    for (; scrollView && !scrollView->isKindOf("UScrollView"); scrollView = scrollView->parent)
        level++;
    if (!scrollView) return false;
    // Below level 2 the scroll view is the parent or grandparent. Deeper views pass the rect up
    // one parent at a time, in that parent's coordinates, until a view near enough to the scroll
    // view handles it.
    if (level >= 2) {
        UPoint topLeft(rect.left, rect.top), bottomRight(rect.right, rect.bottom);
        localToParent(topLeft);
        localToParent(bottomRight);
        return parent->scrollIntoView(URect(topLeft, bottomRight));
    }
    auto* scroller = static_cast<UScrollView*>(const_cast<UView*>(scrollView));
    URect vis;
    getVisibleRect(vis);
    bool changed = false;
    for (int32 axis = 0; axis < 2; axis++) {
        const bool vertical = axis == 0;
        const int32 nearR = vertical ? rect.top : rect.left, farR = vertical ? rect.bottom : rect.right;
        const int32 nearV = vertical ? vis.top : vis.left, farV = vertical ? vis.bottom : vis.right;
        // Only a rect that sticks out on exactly one side moves the axis.
        if (!((nearR < nearV && farR < farV) || (nearR > nearV && farR > farV))) continue;
        UScrollValue* value = vertical ? scroller->getVerticalValue() : scroller->getHorizontalValue();
        if (!value) continue;
        const int32 step = vertical ? scroller->getScrollStepY() : scroller->getScrollStepX();
        const int32 old = value->getValue();
        // With a step the value counts steps, not pixels: a value of 8 at step 20 stands for 160.
        // A rect starting 60 above the visible part then gives 100 pixels and a target of 5.
        const int64 oldPixels = step > 0 ? int64(old) * step : old;
        int64 delta, newPixels;
        if (nearR < nearV) {
            delta = int64(nearV) - nearR;
            newPixels = oldPixels - delta;
        } else if (farR - nearR <= farV - nearV) {
            // The rect sticks out at the far end but fits, so the scroll is what is hidden. If it
            // is too long, the branch below lines up its near edge instead, with a negative delta:
            // visible 0 to 100 and rect 50 to 200 give -50, so the position grows by 50.
            delta = int64(farR) - farV;
            newPixels = oldPixels + delta;
        } else {
            delta = int64(nearV) - nearR;
            newPixels = oldPixels - delta;
        }
        int64 target = step > 0 ? newPixels / step : newPixels;
        if (IScrollSnapper* snapper = value->getSnapper()) {
            if (!value->allowAutoStep(double(delta) / 50.0)) return false;
            target = snapper->snap(int32(std::clamp<int64>(target, INT32_MIN, INT32_MAX)), target > old ? 2 : 1);
        }
        value->setAndNotify(int32(std::clamp<int64>(target, INT32_MIN, INT32_MAX)));
        // Reads the value back instead of relying on the target, so a value that did not move does
        // not count as a change.
        if (value->getValue() != old) changed = true;
    }
    if (changed && !isDrawingSuspended())
        if (UController* controller = UController::getController()) controller->runIdle();
    return changed;
}

// --- shifting siblings ---

bool UView::collectViewsInDirection(UView* view, CmLinkedList& list, int32 bits) {
    if (!view || !children) return false;
    const URect& v = view->frame;
    const bool vertical = (bits & kVertical) != 0, forward = (bits & kForward) != 0;
    bool overlap = false;
    for (CmLinkedListNode* node = children->getHead(); node; node = node->next) {
        UView* c = viewOf(node);
        if (c == view) continue;
        const URect& r = c->frame;
        // The result looks at all siblings, also those outside the direction. The list takes just
        // the ones on the asked side that share the view's span across the axis, touching edges
        // included.
        if (!overlap) overlap = v.overlaps(r);
        if (vertical ? !(v.left <= r.right && r.left <= v.right) : !(v.top <= r.bottom && r.top <= v.bottom)) continue;
        const int32 near = vertical ? r.top : r.left, far = vertical ? r.bottom : r.right;
        if (forward ? near < (vertical ? v.top : v.left) : far > (vertical ? v.bottom : v.right)) continue;
        // Forward: after the last listed sibling whose near edge is not beyond c's; backward:
        // after the first, from the front, whose far edge is not before c's.
        int32 index = 0, position = 0;
        for (CmLinkedListNode* listed = list.getHead(); listed; listed = listed->next, position++) {
            URect lr(viewOf(listed)->frame);
            if (forward ? nearEdge(lr, bits) <= near : farEdge(lr, bits) >= far) {
                index = position + 1;
                if (!forward) break;
            }
        }
        list.insertAt(index, c);
    }
    return overlap;
}

void UView::shiftSiblings(CmLinkedList& list, int32 delta, int32 bits) {
    const bool forward = (bits & kForward) != 0;
    std::vector<UView*> siblings;
    for (CmLinkedListNode* node = list.getHead(); node; node = node->next)
        siblings.push_back(viewOf(node));
    for (size_t i = 0; i < siblings.size(); i++) {
        UView* s = siblings[i];
        URect r(s->frame);
        if (stretchesAlong(s, bits)) {
            // The stretching sibling takes up the change; those behind it stay where they are.
            if (forward)
                nearEdge(r, bits) += delta;
            else
                farEdge(r, bits) -= delta;
            // Going forward by 20, a stretching sibling from 50 to 100 becomes 70 to 100, and
            // those starting at 100 or beyond are dropped from the move.
            const int32 limitNear = nearEdge(r, bits), limitFar = farEdge(r, bits);
            siblings.erase(std::remove_if(siblings.begin() + std::ptrdiff_t(i) + 1, siblings.end(),
                                          [&](UView* other) {
                                              URect o(other->frame);
                                              return forward ? nearEdge(o, bits) >= limitFar
                                                             : farEdge(o, bits) <= limitNear;
                                          }),
                           siblings.end());
        } else {
            // A positive delta moves away from the view in the direction of the bits, so backwards
            // it is subtracted.
            const int32 d = forward ? delta : -delta;
            if (bits & kVertical)
                r.offsetBy(0, d);
            else
                r.offsetBy(d, 0);
        }
        if (r != s->frame) setChildFrame(s, r, true);
    }
}

bool UView::insertViewAndShift(UView* view, int32 spacing, int32 bits) {
    if (!children) return addView(view);
    if (!view) return false;
    CmLinkedList list;
    if (!collectViewsInDirection(view, list, bits)) return addView(view);
    URect e(view->frame);
    if (bits & kForward)
        farEdge(e, bits) += spacing;
    else
        nearEdge(e, bits) -= spacing;
    // Going down, a view 30 high with a spacing of 5 shifts the siblings by 35.
    shiftSiblings(list, (bits & kVertical) ? e.getHeight() : e.getWidth(), bits);
    addView(view);
    return true;
}

bool UView::removeViewAndShift(UView* view, int32, int32 bits) {
    if (!view) return false;
    CmLinkedList list;
    collectViewsInDirection(view, list, bits);
    UView* first = viewOf(list.getHead());
    if (!first) return removeView(view);
    // Both frames are read before the shift changes them. A view at 40 followed by one at 75 gives
    // 35, so the follower moves back to 40.
    URect f(first->frame), v(view->frame);
    const int32 d = (bits & kForward) ? nearEdge(f, bits) - nearEdge(v, bits) : farEdge(v, bits) - farEdge(f, bits);
    shiftSiblings(list, -d, bits);
    removeView(view);
    return true;
}

// --- input ---

bool UView::hitTest(const UPoint& where) const {
    // The ranges are half open: a width of 10 takes 0 to 9.
    return 0 <= where.x && where.x < getWidth() && 0 <= where.y && where.y < getHeight();
}

UView* UView::findViewAt(const UPoint& where, bool deep) {
    // The last child is drawn on top, so it is asked first.
    for (UView* child = getLastChild(); child; child = getPreviousChild(child)) {
        // The topmost visible child under the point decides; lower siblings are not asked, unlike
        // in mouseDown.
        if (!child->isVisible() || !child->frame.pointInside(where)) continue;
        if (!deep) return child;
        UPoint inner(where);
        return child->findViewAt(child->parentToLocal(inner), true);
    }
    return this;
}

bool UView::collectViewsAt(const UPoint& where, CmArray* out, bool deep) {
    if (!out) return false;
    out->add(this);
    for (CmLinkedListNode* node = children ? children->getHead() : nullptr; node; node = node->next) {
        UView* child = viewOf(node);
        if (!child->isVisible() || !child->frame.pointInside(where)) continue;
        if (!deep) {
            out->add(child);
            continue;
        }
        UPoint inner(where);
        child->collectViewsAt(child->parentToLocal(inner), out, true);
    }
    return true;
}

namespace {

// A plain left click on a child that wants the focus gives it the focus, unless the focus
// already lies on a view inside the child under the click (a text field inside a container).
void handFocusOver(UView* child, const UPoint& inChild) {
    UController* controller = UController::getController();
    if (!controller || !child->wantsFocus() || controller->getClickButtons() != UController::kLeftButton) return;
    UView* focus = controller->getFocus();
    if (focus == child) return;
    // The click is compared with the focus view's frame through global coordinates, since the
    // focus may lie several levels below child.
    if (focus && child->isAncestorOf(focus)) {
        UPoint p(inChild);
        child->localToGlobal(p);
        UPoint origin;
        focus->frameToGlobal(origin);
        p.x -= origin.x;
        p.y -= origin.y;
        const URect& f = focus->getFrame();
        if (0 <= p.x && p.x < f.getWidth() && 0 <= p.y && p.y < f.getHeight()) return;
    }
    controller->setFocus(child);
}

} // namespace

bool UView::mouseDown(const UPoint& where) {
    if (!children || isDisabled()) return false;
    for (UView* child = getLastChild(); child; child = getPreviousChild(child)) {
        if (!child->isVisible() || child->isDisabled() || !child->frame.pointInside(where)) continue;
        UPoint inner(where);
        child->parentToLocal(inner);
        // Done before the click is passed on, so the child's handler already finds the focus in
        // place.
        handFocusOver(child, inner);
        // Inside the client area the child gets mouseDown, on the border mouseDownOutsideClient.
        // If it declines, the next lower sibling is tried.
        if (child->hitTest(inner)) {
            if (child->mouseDown(inner)) return true;
            continue;
        }
        UPoint inFrame(where);
        if (child->mouseDownOutsideClient(child->parentToFrame(inFrame))) return true;
    }
    return false;
}

bool UView::mouseUp(const UPoint& where) {
    if (!children || isDisabled()) return false;
    for (UView* child = getLastChild(); child; child = getPreviousChild(child)) {
        UPoint inner(where);
        child->parentToLocal(inner);
        if (!child->isVisible() || child->isDisabled()) continue;
        // Tests the position anew: the view that took mouseDown is not remembered here, and a
        // release on a child's border is not delivered.
        if (child->hitTest(inner) && child->mouseUp(inner)) return true;
    }
    return false;
}

bool UView::keyDown(const UKeyCode& key) {
    enum : uint8 { kPageUp = 15, kPageDown = 16 };
    // Takes the page keys without modifiers; when there is no enclosing scroll view or no page
    // scroller is set, the key counts as not handled.
    if (key.modifiers || (key.virtualKey != kPageUp && key.virtualKey != kPageDown)) return false;
    UView* scrollView = enclosingScrollView(this);
    return scrollView && pageScroller && pageScroller(scrollView, key.virtualKey == kPageUp ? -2 : 2);
}

void UView::setPageScroller(PageScroller scroller) {
    pageScroller = scroller;
}

void UView::setWantsIdle(bool state) {
    if (UController* controller = UController::getController()) controller->setViewWantsIdle(this, state);
}

bool UView::hasFocus() const {
    UController* controller = UController::getController();
    return controller && controller->getFocus() == this;
}

void UView::getMousePosition(UPoint& out) const {
    // A window's frame lies in screen coordinates, so one conversion serves views in a window
    // and detached ones alike.
    if (UController* controller = UController::getController()) controller->getMousePosition(out);
    globalToLocal(out);
}

int32 UView::getMouseButtons() {
    return UController::getButtonState();
}

bool UView::setCursor(UCursor* cursor) {
    UController* controller = UController::getController();
    return controller && controller->setCursor(cursor, this);
}

void UView::setDrawDevice(UDrawDevice* device) {
    // Comes before the release: given the device it already has, the view could otherwise drop the
    // last reference to it and keep a dead pointer.
    if (device) device->addRef();
    if (ownDevice) ownDevice->release();
    ownDevice = device;
}

UDrawDevice* UView::getDrawDevice(UPoint& offset) {
    if (ownDevice) {
        // The caller gets a reference of its own and must release it.
        ownDevice->addRef();
        return ownDevice;
    }
    if (!parent) return nullptr;
    // On the way up the offset is carried into the coordinates of the view that owns the device.
    // Without borders, 0, 0 in a child at 10, 5 whose parent lies at 20, 30 becomes 30, 35 when
    // the grandparent owns it.
    localToParent(offset);
    return parent->getDrawDevice(offset);
}
