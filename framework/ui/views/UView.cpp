#include "framework/ui/views/UView.h"

#include "framework/object/CmArray.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/views/UWindow.h"

UView::UView(const URect& rect, uint32 bits, const char* text)
    : flags(bits | kShown), frame(rect), name(text ? text : "") {}

UView::UView(const UView& other) : CmObject(other), flags(other.flags), frame(other.frame), name(other.name) {}

UView::~UView() {
    // Children first, while the controller can still forget each of them.
    removeAllViews();
    if (UController* controller = UController::getController()) controller->viewDestroyed(this);
}

void UView::setHighlighted(bool state) {
    setFlag(kHighlighted, state);
}

void UView::setFrame(const URect& rect, bool invalidateOld) {
    if (rect == frame) return;
    if (invalidateOld) invalidateAll();
    URect oldClient;
    getClientBounds(oldClient);
    frame = rect;
    if (oldClient.getWidth() != getWidth() || oldClient.getHeight() != getHeight()) sizeChanged(oldClient);
    if (invalidateOld) invalidateAll();
}

void UView::sizeChanged(const URect& oldClient) {
    if (flags & kLayoutSuspended) return;
    const int32 dw = getWidth() - oldClient.getWidth();
    const int32 dh = getHeight() - oldClient.getHeight();
    for (CmLinkedListNode* node = children.getHead(); node; node = node->next) {
        UView* child = static_cast<UView*>(node->element);
        URect r = child->getFrame();
        const uint32 a = child->getAttachment();
        // Attached on the right only: it moves; on both sides: it stretches.
        if (a & kAttachRight) {
            if (!(a & kAttachLeft)) r.left += dw;
            r.right += dw;
        }
        if (a & kAttachBottom) {
            if (!(a & kAttachTop)) r.top += dh;
            r.bottom += dh;
        }
        child->setFrame(r, false);
    }
}

// --- the tree ---

bool UView::addView(UView* child) {
    if (!child) return false;
    children.add(child);
    child->parent = this;
    if (child->isShown() && isVisible() && isAttached()) {
        child->attached(this);
        child->invalidateAll();
    }
    return true;
}

bool UView::removeView(UView* child) {
    if (!child || !children.containsPointer(child)) return false;
    if (child->isShown() && isVisible()) {
        child->invalidateAll();
        child->removed(this);
    }
    children.remove(child);
    child->parent = nullptr;
    return true;
}

void UView::removeAllViews() {
    while (CmObject* first = children.removeFirst()) {
        UView* child = static_cast<UView*>(first);
        child->parent = nullptr;
        child->release();
    }
}

bool UView::moveChildToFront(UView* child) {
    if (!children.containsPointer(child)) return false;
    children.remove(child);
    children.add(child);
    return true;
}

bool UView::moveChildToBack(UView* child) {
    if (!children.containsPointer(child)) return false;
    children.remove(child);
    children.addFirst(child);
    return true;
}

UView* UView::getFirstChild() const {
    return children.getHead() ? static_cast<UView*>(children.getHead()->element) : nullptr;
}

UView* UView::getLastChild() const {
    return children.getTail() ? static_cast<UView*>(children.getTail()->element) : nullptr;
}

UView* UView::getNextChild(const UView* child) const {
    for (CmLinkedListNode* node = children.getHead(); node; node = node->next)
        if (node->element == child) return node->next ? static_cast<UView*>(node->next->element) : nullptr;
    return nullptr;
}

UView* UView::getPreviousChild(const UView* child) const {
    UView* previous = nullptr;
    for (CmLinkedListNode* node = children.getHead(); node; node = node->next) {
        if (node->element == child) return previous;
        previous = static_cast<UView*>(node->element);
    }
    return nullptr;
}

UWindow* UView::getWindow() {
    return parent ? parent->getWindow() : nullptr;
}

bool UView::isChildOf(const UView* ancestor) const {
    for (const UView* v = parent; v; v = v->parent)
        if (v == ancestor) return true;
    return false;
}

// --- showing ---

void UView::show() {
    if (isShown()) return;
    flags |= kShown;
    if (parent && parent->isVisible() && isAttached()) attached(parent);
    invalidateAll();
}

void UView::hide() {
    if (!isShown()) return;
    invalidateAll();
    if (parent && isAttached()) removed(parent);
    flags &= ~kShown;
}

bool UView::isVisible() const {
    for (const UView* v = this; v; v = v->parent)
        if (!v->isShown()) return false;
    return true;
}

bool UView::isAttached() const {
    return parent && parent->isAttached();
}

// --- geometry ---

bool UView::hitTest(const UPoint& where) const {
    return 0 <= where.x && where.x < getWidth() && 0 <= where.y && where.y < getHeight();
}

UView* UView::findViewAt(const UPoint& where, bool deep) {
    // The last child is drawn on top, so it is asked first.
    for (UView* child = getLastChild(); child; child = getPreviousChild(child)) {
        if (!child->isShown() || !child->getFrame().pointInside(where)) continue;
        if (!deep) return child;
        UPoint inner(where);
        child->parentToLocal(inner);
        return child->findViewAt(inner, true);
    }
    return this;
}

void UView::collectViewsAt(const UPoint& where, CmArray* out, bool deep) {
    if (!out) return;
    out->add(this);
    for (CmLinkedListNode* node = children.getHead(); node; node = node->next) {
        UView* child = static_cast<UView*>(node->element);
        if (!child->isShown() || !child->getFrame().pointInside(where)) continue;
        if (!deep) {
            out->add(child);
            continue;
        }
        UPoint inner(where);
        child->parentToLocal(inner);
        child->collectViewsAt(inner, out, true);
    }
}

void UView::collectViews(const char* className, CmContainer* out, bool deep) {
    if (!out) return;
    for (CmLinkedListNode* node = children.getHead(); node; node = node->next) {
        UView* child = static_cast<UView*>(node->element);
        if (!className || child->isKindOf(className)) out->add(child);
        if (deep) child->collectViews(className, out, true);
    }
}

bool UView::getVisibleRect(URect& out) const {
    getClientBounds(out);
    // Each ancestor up to the window clips, in this view's coordinates.
    int32 dx = 0, dy = 0;
    for (const UView* v = this; v->parent && !v->isKindOf("UWindow"); v = v->parent) {
        dx += v->frame.left;
        dy += v->frame.top;
        out.intersect(URect(-dx, -dy, v->parent->getWidth() - dx, v->parent->getHeight() - dy));
    }
    return !out.isEmpty();
}

UPoint UView::getWindowOffset() const {
    UPoint offset;
    for (const UView* v = this; v && !v->isKindOf("UWindow"); v = v->parent) {
        offset.x += v->frame.left;
        offset.y += v->frame.top;
    }
    return offset;
}

void UView::windowToLocal(UPoint& p) const {
    const UPoint offset = getWindowOffset();
    p.x -= offset.x, p.y -= offset.y;
}

void UView::localToWindow(UPoint& p) const {
    const UPoint offset = getWindowOffset();
    p.x += offset.x, p.y += offset.y;
}

void UView::globalToLocal(UPoint& p) const {
    UWindow* window = const_cast<UView*>(this)->getWindow();
    if (window) {
        p.x -= window->getFrame().left;
        p.y -= window->getFrame().top;
    }
    if (window != this) windowToLocal(p);
}

void UView::localToGlobal(UPoint& p) const {
    UWindow* window = const_cast<UView*>(this)->getWindow();
    if (window != this) localToWindow(p);
    if (window) {
        p.x += window->getFrame().left;
        p.y += window->getFrame().top;
    }
}

bool UView::invalidate(const URect& rect) {
    UWindow* window = getWindow();
    if (!window || !isVisible()) return false;
    URect visible;
    if (!getVisibleRect(visible)) return false;
    URect dirty(rect);
    dirty.intersect(visible);
    if (dirty.isEmpty()) return false;
    if (window != this) {
        const UPoint offset = getWindowOffset();
        dirty.offsetBy(offset.x, offset.y);
    }
    window->addDirtyRect(dirty);
    return true;
}

bool UView::invalidateAll() {
    URect all;
    getClientBounds(all);
    return invalidate(all);
}

// --- input ---

bool UView::mouseDown(const UPoint& where) {
    UView* child = findViewAt(where, false);
    if (child == this || child->isDisabled()) return false;
    UPoint inner(where);
    child->parentToLocal(inner);
    return child->mouseDown(inner);
}

bool UView::setCursor(UCursor* cursor) {
    UController* controller = UController::getController();
    return controller && controller->setCursor(cursor, this);
}
