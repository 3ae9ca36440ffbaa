/*
 * Places a splitter bar between two groups of views and shifts the boundary by mouse, after a
 * resize or from stored attributes. The edge helpers let one code path serve both axes. Drags,
 * minimum corrections and chained moves go through moveBy, which resizes the listed views, shifts
 * the followers and then places the bar. kDragging, moving and the shared movingChain flag keep
 * the notices caused by such a move from starting another correction or chain. The separator
 * registers as a dependent of the views it lists, because the lists hold plain pointers that must
 * be dropped when a view is destroyed.
 */
#include "framework/ui/views/USeparatorView.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/USprite.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>

namespace {

// Edges along the separator's axis: lefts and rights side by side, tops and bottoms stacked.
int32& nearEdge(FTypes::Rect& r, bool stacked) {
    return stacked ? r.top : r.left;
}
int32& farEdge(FTypes::Rect& r, bool stacked) {
    return stacked ? r.bottom : r.right;
}
int32 nearOf(const FTypes::Rect& r, bool stacked) {
    return stacked ? r.top : r.left;
}
int32 farOf(const FTypes::Rect& r, bool stacked) {
    return stacked ? r.bottom : r.right;
}
int32 along(const FTypes::Point& p, bool stacked) {
    return stacked ? p.y : p.x;
}

// Default handle painter: scales the whole bitmap to the bar's rectangle. The unnamed last
// parameter, the update rectangle, is there to match DrawHandle.
void drawStretched(UDrawPort& port, UBitmap* handle, const URect& rect, const URect&) {
    URect bounds;
    handle->getBounds(bounds);
    port.drawBitmapRect(handle, bounds, rect, 4);
}

// Goes through the parent when there is one, so that the parent carries out the change of its
// child's frame; a view without a parent is set directly.
void placeView(UView* view, const URect& frame, bool invalidate) {
    if (UView* parent = view->getParent())
        parent->setChildFrame(view, frame, invalidate);
    else
        view->setFrame(frame, invalidate);
}

void fillSprite(UDrawPort* port, USprite* sprite) {
    port->setBrushColor(9);
    port->fillRect(sprite->getFrame());
}

// One chain move at a time, anywhere.
bool movingChain = false;

} // namespace

// Starts with empty lists. Until both sides have a view, mouseDown refuses the click and
// enforceMinimums changes nothing.
USeparatorView::USeparatorView() {
    flags |= kStoresState;
}

// Takes a reference on the handle that the destructor gives back. If either view is null it stops
// before any layout, leaving the lists empty and both views untouched.
USeparatorView::USeparatorView(UView* topLeft, UView* bottomRight, int32 styleBits, UBitmap* handleBitmap)
    : style(uint32(styleBits)), handle(handleBitmap), drawHandle(&drawStretched) {
    flags |= kStoresState | kRelayoutOnParentResize;
    if (handle) handle->addRef();
    if (!topLeft || !bottomRight) return;
    topLeftViews.push_back(topLeft);
    bottomRightViews.push_back(bottomRight);
    listen(topLeft);
    listen(bottomRight);
    const bool st = stacked();
    if (style & kTiledHandle) drawHandle = st ? &drawBitmapTiledHorizontally : &drawBitmapTiledVertically;
    URect tl = topLeft->getFrame();
    URect br = bottomRight->getFrame();
    // With a max style the opposite side's minimum field holds this width instead. mouseDown uses
    // it as the length of the drag range, and the setter for that field ignores later values.
    if (style & kTopLeftMax)
        minBottomRight = topLeft->getClientRect().getWidth();
    else if (style & kBottomRightMax)
        minTopLeft = bottomRight->getClientRect().getWidth();
    const int32 thickness = (style & kSimple) ? 2 : 5;

    const bool attachTL = (style & kAttachTopLeft) != 0;
    const int16 sideBits = st ? (attachTL ? 0xD00 : 0x700) : (attachTL ? 0xE00 : 0xB00);
    (attachTL ? bottomRight : topLeft)->setAttachment(sideBits);
    setAttachment(sideBits);

    int32 gap = nearOf(br, st) - farOf(tl, st);
    if (handle) {
        const int32 wanted = st ? handle->getHeight() : handle->getWidth();
        if (gap != wanted) {
            // Room still missing for the handle, negative if the gap is too wide. Without a keep
            // style both views share it, the second taking the odd pixel: a gap of 4 and a handle
            // of 7 give 3, so the first view loses 1 and the second 2.
            const int32 d = wanted - gap;
            if (style & kKeepTopLeft) {
                nearEdge(br, st) += d;
            } else if (style & kKeepBottomRight) {
                farEdge(tl, st) -= d;
            } else {
                farEdge(tl, st) -= d / 2;
                nearEdge(br, st) += d - d / 2;
            }
        }
    } else {
        // A negative gap means that the views overlap. A keep style makes the other view give way
        // for the whole overlap; otherwise a gap of -4 pulls each edge back by 2 so that they
        // meet.
        if (gap < 0) {
            if (style & kKeepTopLeft) {
                nearEdge(br, st) -= gap;
            } else if (style & kKeepBottomRight) {
                farEdge(tl, st) += gap;
            } else {
                farEdge(tl, st) += gap / 2;
                nearEdge(br, st) -= gap / 2;
            }
            // The overlap is dealt with, so the thickness step must count from zero; the old
            // negative value would shift the centre worked out from gap / 2.
            gap = 0;
        }
        if (gap < thickness) {
            if (style & kKeepTopLeft) {
                nearEdge(br, st) += thickness;
            } else if (style & kKeepBottomRight) {
                farEdge(tl, st) -= thickness;
            } else {
                // Centres the bar on the remaining gap, counted back from the second view's old
                // edge. With gap 0, thickness 2 and that edge at 100, the first view ends at 99
                // and the second starts at 101.
                const int32 oldNear = nearOf(br, st);
                farEdge(tl, st) = oldNear - gap / 2 - thickness / 2;
                nearEdge(br, st) = oldNear - gap / 2 + thickness / 2;
            }
        }
    }
    // Along the axis the bar fills the space between the adjusted rectangles; across it, it spans
    // only the range both views share. tl and br must be final here, as the views get their new
    // frames only afterwards.
    frame = st ? URect(std::max(tl.left, br.left), tl.bottom, std::min(tl.right, br.right), br.top)
               : URect(tl.right, std::max(tl.top, br.top), br.left, std::min(tl.bottom, br.bottom));
    if (!(style & kKeepTopLeft)) topLeft->setFrame(tl, true);
    if (!(style & kKeepBottomRight)) bottomRight->setFrame(br, true);
    (attachTL ? topLeft : bottomRight)->setAttachment(0xF00);
}

USeparatorView::~USeparatorView() {
    if (handle) handle->release();
    handle = nullptr;
    // Every listed view is still there: one that went told it and left the lists.
    for (auto* list : {&topLeftViews, &bottomRightViews, &followerViews})
        while (!list->empty()) {
            // The entry is popped before containsView looks, so a view listed several times is
            // unsubscribed when its last entry goes.
            UView* view = list->back();
            list->pop_back();
            if (!containsView(view)) view->removeDependent(this);
        }
}

void USeparatorView::listen(UView* view) {
    if (view) view->addDependent(this);
}

void USeparatorView::update(CmObject* sender, int32 message) {
    // A listed view that goes away must not be reached by the next drag or resize, nor keep a pair
    // that a later object at its address would reach this separator through.
    if (message != kDestroyed) return;
    // The pointer is only compared with list entries here; nothing is called on it as a view while
    // it is being destroyed.
    auto* view = static_cast<UView*>(sender);
    if (!containsView(view)) return;
    for (auto* list : {&topLeftViews, &bottomRightViews, &followerViews})
        std::erase(*list, view);
    sender->removeDependent(this);
}

UView* USeparatorView::at(const std::vector<UView*>& list, int32 index) {
    return index >= 0 && index < int32(list.size()) ? list[size_t(index)] : nullptr;
}

USeparatorView* USeparatorView::setMinTopLeftSize(int32 pixels) {
    if (!(style & kBottomRightMax)) minTopLeft = pixels;
    return this;
}

USeparatorView* USeparatorView::setMinBottomRightSize(int32 pixels) {
    if (!(style & kTopLeftMax)) minBottomRight = pixels;
    return this;
}

// Aligning gives the new view the same boundary edge as the first one on its side. moveBy adds the
// same delta to both, so edges that start level stay level.
void USeparatorView::addTopLeftView(UView* view, bool align) {
    if (!view) return;
    if (align && !topLeftViews.empty()) {
        URect f = view->getFrame();
        farEdge(f, stacked()) = farOf(topLeftViews.front()->getFrame(), stacked());
        view->setFrame(f, true);
    }
    topLeftViews.push_back(view);
    listen(view);
}

void USeparatorView::addBottomRightView(UView* view, bool align) {
    if (!view) return;
    if (align && !bottomRightViews.empty()) {
        URect f = view->getFrame();
        nearEdge(f, stacked()) = nearOf(bottomRightViews.front()->getFrame(), stacked());
        view->setFrame(f, true);
    }
    bottomRightViews.push_back(view);
    listen(view);
}

void USeparatorView::addFollowerView(UView* view) {
    if (!view) return;
    followerViews.push_back(view);
    listen(view);
}

// Removes one entry per call, searching top-left, bottom-right and then followers. The
// subscription stays while another entry for the view remains, so its destruction is still
// noticed.
bool USeparatorView::forgetView(UView* view) {
    for (auto* list : {&topLeftViews, &bottomRightViews, &followerViews}) {
        const auto found = std::find(list->begin(), list->end(), view);
        if (found == list->end()) continue;
        list->erase(found);
        if (!containsView(view)) view->removeDependent(this);
        return true;
    }
    return false;
}

bool USeparatorView::containsView(UView* view) const {
    for (const auto* list : {&topLeftViews, &bottomRightViews, &followerViews})
        if (std::find(list->begin(), list->end(), view) != list->end()) return true;
    return false;
}

// Sorts the parent's stacked separators by their top edge and keeps those before this one. Call it
// on a stacked separator only: a side-by-side one is not in the sorted list, so the loop would
// never meet it and would return them all.
std::vector<USeparatorView*> USeparatorView::separatorsAbove() const {
    std::vector<USeparatorView*> above;
    if (!parent) return above;
    CmArray found;
    parent->collectViews("USeparatorView", &found, false);
    std::vector<USeparatorView*> sorted;
    for (int32 i = 0; i < found.getCount(); ++i) {
        auto* each = static_cast<USeparatorView*>(found.at(i));
        if (!each || !each->stacked()) continue;
        auto place = std::find_if(sorted.begin(), sorted.end(),
                                  [each](USeparatorView* s) { return s->getFrame().top >= each->getFrame().top; });
        sorted.insert(place, each);
    }
    for (USeparatorView* each : sorted) {
        if (each == this) break;
        above.push_back(each);
    }
    return above;
}

// Moves the separators above by the same delta. Each of them may have kMultiple too, and its
// moveBy would call back here; movingChain stops that, so that none is moved twice.
void USeparatorView::moveChain(int32 delta, bool invalidate) {
    if (!stacked() || !parent || movingChain) return;
    std::vector<USeparatorView*> above = separatorsAbove();
    if (above.empty()) return;
    movingChain = true;
    // Separators must move in the direction of travel, lowest first when going down. Take a view 6
    // high between two of them and a delta of 10: moving its lower edge first makes it 16 and then
    // 6 again, while the other order would pass through -4.
    if (delta > 0) std::reverse(above.begin(), above.end());
    for (USeparatorView* each : above)
        each->moveBy(delta, invalidate);
    movingChain = false;
}

// For a move up the chain goes before this separator's own views, for a move down after them,
// which extends the order moveChain keeps. Nested calls find drawing already suspended and leave
// the final update to the outermost one.
void USeparatorView::moveBy(int32 delta, bool invalidate) {
    const bool st = stacked();
    UWindow* window = getWindow();
    const bool wasSuspended = window && window->isDrawingSuspended();
    if (window) window->setDrawingSuspended(true);
    if ((style & kMultiple) && delta < 0) moveChain(delta, invalidate);
    URect own = frame;
    if (st)
        own.offsetBy(0, delta);
    else
        own.offsetBy(delta, 0);
    // Copies: a view moved here may change the lists through its notices.
    const std::vector<UView*> tls = topLeftViews, brs = bottomRightViews, followers = followerViews;
    for (UView* view : tls) {
        URect f = view->getFrame();
        farEdge(f, st) += delta;
        placeView(view, f, invalidate);
    }
    for (UView* view : brs) {
        URect f = view->getFrame();
        nearEdge(f, st) += delta;
        placeView(view, f, invalidate);
    }
    for (UView* view : followers) {
        URect f = view->getFrame();
        if (st)
            f.offsetBy(0, delta);
        else
            f.offsetBy(delta, 0);
        placeView(view, f, invalidate);
    }
    if ((style & kMultiple) && delta > 0) moveChain(delta, invalidate);
    // Its own move reaches sizeChanged, which must not check the minimums of a move.
    const bool wasMoving = moving;
    moving = true;
    placeView(this, own, invalidate);
    moving = wasMoving;
    if (window && !wasSuspended) {
        // Deferred changes are delivered while drawing is still suspended, so their effects are
        // covered by the one window update that follows.
        if (FDependencies::instance) FDependencies::instance->deliverDeferredChanges(nullptr);
        window->setDrawingSuspended(false);
        window->update(true);
    }
}

int32 USeparatorView::sizeOf(const UView* view) const {
    return stacked() ? view->getFrame().getHeight() : view->getFrame().getWidth();
}

// Measures the first view of each side and makes at most one move. With a top-left size of 20 and
// a minimum of 35 the delta is 15, applied only if the other side keeps its minimum after losing
// 15. Also returns false when a side has no view.
bool USeparatorView::enforceMinimums() {
    if (topLeftViews.empty() || bottomRightViews.empty()) return false;
    const int32 tlSize = sizeOf(topLeftViews.front()), brSize = sizeOf(bottomRightViews.front());
    int32 delta = 0;
    bool ok = true;
    if (tlSize < minTopLeft) {
        delta = minTopLeft - tlSize;
        ok = brSize - delta >= minBottomRight;
    } else if (stacked() && (style & kMultiple)) {
        const std::vector<USeparatorView*> above = separatorsAbove();
        if (!above.empty() && !above.front()->topLeftViews.empty()) {
            USeparatorView* top = above.front();
            // In a chain the views in between keep their size, so moving this separator down by
            // the shortfall enlarges the topmost view at the expense of the one below this bar.
            const int32 shortfall = top->minTopLeft - top->sizeOf(top->topLeftViews.front());
            if (shortfall > 0) {
                delta = shortfall;
                ok = brSize - delta >= minBottomRight;
            }
        }
    }
    // Overrides a delta found above. If both sides are too small, the top-left test fails as well
    // and nothing moves.
    if (brSize < minBottomRight) {
        delta = brSize - minBottomRight;
        ok = tlSize + delta >= minTopLeft;
    }
    if (delta != 0 && ok) moveBy(delta, true);
    return ok;
}

bool USeparatorView::sizeChanged(const URect& oldClientRect) {
    UView::sizeChanged(oldClientRect);
    // A drag has its own limits, and a move from enforceMinimums comes back here through
    // placeView; checking again would start a correction inside the one under way.
    if ((style & kDragging) || moving) return true;
    enforceMinimums();
    if (clientRect != oldClientRect && !(style & kSimple)) invalidateAll();
    return true;
}

bool USeparatorView::draw(const URect& updateRect) {
    if (style & kSimple) return true;
    UDrawPort port(this);
    URect r;
    getClientBounds(r);
    if (handle && drawHandle)
        drawHandle(port, handle, r, updateRect);
    else if (UScheme* scheme = getScheme())
        scheme->drawSeparator(port, r, !stacked());
    return true;
}

bool USeparatorView::mouseEntered(const UPoint&) {
    if (style & kNoTouch) return false;
    if (UController* app = UController::getController()) app->setCursor(UCursor::getCursor(stacked() ? 9 : 8), this);
    return true;
}

bool USeparatorView::mouseExited(const UPoint&) {
    // The pointer easily leaves the thin bar during a drag, so the cursor is kept until the drag
    // is over.
    if (!(style & kDragging))
        if (UController* app = UController::getController()) app->setCursor(nullptr, nullptr);
    return true;
}

bool USeparatorView::mouseDown(const UPoint& where) {
    if (style & kNoTouch) return false;
    UWindow* window = getWindow();
    if (!window || topLeftViews.empty() || bottomRightViews.empty()) return false;
    // The tracking loop lets the application run, which may drop other references to the window or
    // this view. Both are held until the end notice has been sent.
    window->addRef();
    addRef();
    const bool st = stacked();
    {
        FMessage begin("Begin Manipulation");
        window->notify(&begin);
    }
    style |= kDragging;
    const bool live = (style & kLiveUpdate) != 0;
    UPoint down(where);
    localToWindow(down);
    auto windowRect = [](UView* view) {
        URect r;
        view->getClientBounds(r);
        UPoint origin;
        view->localToWindow(origin);
        r.offset(origin);
        return r;
    };
    const URect tl = windowRect(topLeftViews.front()), br = windowRect(bottomRightViews.front());
    // The limits are window coordinates for the bar's near edge. With the first view starting at
    // 0, the second ending at 400 and both minimums 35, the range is 35 to 365.
    int32 low = nearOf(tl, st) + minTopLeft;
    int32 high = farOf(br, st) - minBottomRight;
    if ((style & kMultiple) && st) {
        const std::vector<USeparatorView*> above = separatorsAbove();
        if (!above.empty() && !above.front()->topLeftViews.empty()) {
            USeparatorView* top = above.front();
            // Moving up takes the chain along and shrinks only the topmost view, so its spare room
            // is the limit. At 50 high with a minimum of 35, this bar may rise 15 from the first
            // view's present far edge.
            const int32 room = top->sizeOf(top->topLeftViews.front()) - top->minTopLeft;
            low = farOf(tl, st) - room;
        }
    }
    if (style & kTopLeftMax)
        high = low + minBottomRight;
    else if (style & kBottomRightMax)
        low = high - minTopLeft;

    URect own;
    getClientBounds(own);
    UPoint origin;
    localToWindow(origin);
    own.offset(origin);
    USprite sprite(window, own, 0, &fillSprite, down, nullptr);
    if (!live) sprite.show(nullptr, sprite.getFrame());
    int32 position = along(origin, st);
    const int32 start = position;
    UPoint spritePoint(down);
    UController* app = UController::getController();
    while (getMouseButtons() && app && app->idleWhileTracking() && !window->isClosed()) {
        UPoint mouse;
        window->getMousePosition(mouse);
        // where is relative to the bar, so subtracting it gives the near edge that keeps the
        // grabbed point under the mouse: a mouse at 202 with a grab 2 pixels in asks for 200.
        int32 wanted = along(mouse, st) - along(where, st);
        if (wanted < low)
            wanted = low;
        else if (wanted > high)
            wanted = high;
        if (wanted == position) continue;
        const int32 change = wanted - position;
        position = wanted;
        if (live) {
            moveBy(change, true);
        } else {
            (st ? spritePoint.y : spritePoint.x) += change;
            sprite.moveTo(nullptr, spritePoint);
        }
    }
    // Without live update only the outline has moved so far. The views now get the whole distance
    // in one step, with kDragging still set so that sizeChanged does not correct it.
    if (!live) {
        sprite.hide(nullptr);
        if (position != start) moveBy(position - start, true);
    }
    style &= ~kDragging;
    {
        FMessage end("End Manipulation");
        window->notify(&end);
    }
    release();
    window->release();
    return true;
}

// Frames are queued in list order and taken back in that order, so views must be added in the same
// sequence before loading. Followers are not stored.
bool USeparatorView::storeAttributes(FAttributes& attributes) {
    URect own(frame);
    attributes.storeObject("Separator", &own);
    for (UView* view : topLeftViews) {
        URect f(view->getFrame());
        attributes.queueStoredObject("TopLeft", &f, true);
    }
    for (UView* view : bottomRightViews) {
        URect f(view->getFrame());
        attributes.queueStoredObject("BottomRight", &f, true);
    }
    return true;
}

bool USeparatorView::loadAttributes(FAttributes& attributes) {
    URect stored;
    if (!attributes.restoreObject("Separator", &stored)) return false;
    const bool st = stacked();
    // A stored layout of another size of the parent (or a damaged one) must not leave a side
    // below its minimum or the separator outside its parent.
    if (parent) {
        URect bounds;
        parent->getClientBounds(bounds);
        if (!bounds.contains(stored)) return false;
    }
    setFrame(stored, true);
    auto restore = [&](std::vector<UView*>& list, const char* name) {
        // Works on a copy, since placing a view may change the lists through its notices. Only the
        // edges along the axis are taken from the store; the others stay as they are now. When the
        // queue runs out, the remaining views keep their frames.
        const std::vector<UView*> views = list;
        for (UView* view : views) {
            URect r;
            if (!attributes.unqueueStoredObject(name, &r)) break;
            URect f = view->getFrame();
            nearEdge(f, st) = nearOf(r, st);
            farEdge(f, st) = farOf(r, st);
            // Skips a rectangle whose edges have crossed, such as left 50 and right 40, but lets
            // one of exactly zero width or height through for enforceMinimums to deal with.
            if (f.isEmpty() && !(f.left == f.right || f.top == f.bottom)) continue;
            placeView(view, f, true);
        }
    };
    restore(topLeftViews, "TopLeft");
    restore(bottomRightViews, "BottomRight");
    enforceMinimums();
    return true;
}
