/*
 * Stores a drag's items and flavours, gives them to receivers, and runs the loop that carries a
 * drag from its start to its end. trackDrag reads mouse and key events from the main queue and
 * passes each position to a DragDelivery, which turns it into enter, within, leave and receive
 * events for the view under the pointer. Where no such view is found, the position goes to the
 * DragExport instead. File-level variables hold the one tracked drag, its painted image and the
 * hooks; setDragImage and disposeDrag compare their drag with the tracked one to keep the shown
 * image in step.
 */
#include "platform/PlatDrag.h"

#include "platform/PlatGraphics.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindowBackend.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// Set by trackDrag for the length of its loop; while it is set, another trackDrag is refused.
DragRef tracked = nullptr;
std::function<bool(DragRef)> passHook;
// Neither this object nor the image display is owned: setting another one just overwrites the
// pointer.
DragExport* exporter = nullptr;
DragImageDisplay* imageDisplay = nullptr;
// Holds one reference to its cairo surface, given up in hideDragImage or when paintDragImage puts
// a new surface in its place.
DragImageLayer layer;

// The conversion cuts the offset towards zero: a mouse x of 100 with an offset of -8.7 gives 92.
PointI imageTopLeft(const DragRef drag) {
    return {drag->mouse.x + std::int32_t(drag->imageOffset.x), drag->mouse.y + std::int32_t(drag->imageOffset.y)};
}

void hideDragImage() {
    // With no surface nothing is shown, so a second call in a row does not reach the display.
    if (!layer.surface) return;
    cairo_surface_destroy(layer.surface);
    layer.surface = nullptr;
    if (imageDisplay) imageDisplay->hide();
}

// Draws the tracked drag's image afresh into the layer, at the standard translucency. A shown
// image is repainted in place; it is hidden only when there is no new one.
void paintDragImage(DragRef drag) {
    cairo_surface_t* surface = nullptr;
    if (drag->image && drag->image->surface()) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, drag->image->width(), drag->image->height());
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            // On failure cairo returns an error surface, not null; it is destroyed like any other
            // and then counts as having no image.
            cairo_surface_destroy(surface);
            surface = nullptr;
        }
    }
    if (!surface) {
        hideDragImage();
        return;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_surface(cr, drag->image->surface(), 0, 0);
    cairo_paint_with_alpha(cr, kDragImageOpacity);
    cairo_destroy(cr);
    // Finishes pending drawing, which cairo requires before a surface's memory is read directly.
    cairo_surface_flush(surface);
    if (layer.surface) cairo_surface_destroy(layer.surface);
    layer.surface = surface;
    layer.at = imageTopLeft(drag);
    if (imageDisplay) imageDisplay->show(layer, true);
}

// Changes the position alone and reuses the painted pixels, hence the false given to show. A move
// that leaves the top-left where it was is not reported.
void moveDragImage(DragRef drag) {
    if (!layer.surface) return;
    const PointI at = imageTopLeft(drag);
    if (at.x == layer.at.x && at.y == layer.at.y) return;
    layer.at = at;
    if (imageDisplay) imageDisplay->show(layer, false);
}

// The pointer leads into the items vector, so it must not be kept across anything that may add an
// item, such as the send-data procedure.
DragItem* findItem(DragRef drag, DragItemRef item) {
    for (DragItem& each : drag->items)
        if (each.reference == item) return &each;
    return nullptr;
}

DragFlavor* findFlavor(DragItem* item, FlavorType type) {
    // Accepts the null of a failed findItem so that the two calls can be chained; an unknown item
    // then gets the same error as an unknown flavour.
    if (!item) return nullptr;
    for (DragFlavor& each : item->flavors)
        if (each.type == type) return &each;
    return nullptr;
}

// Counting, indexing and reading all use this one test, so they agree on which flavours exist.
bool visibleHere(const DragRef drag, const DragFlavor& flavor) {
    return !(drag->foreign && (flavor.flags & kFlavorSenderOnly));
}

// Compares addresses and does not read through view, so it can be asked about a view that may be
// gone.
bool inTree(const NativeView* root, const NativeView* view) {
    if (root == view) return true;
    for (const NativeView* child : root->subviews)
        if (inTree(child, view)) return true;
    return false;
}

// The view still stands in a window that still exists (a drop may close it).
bool stillThere(WindowRef window, const NativeView* view) {
    // The window pointer may be stale too, so it is looked up in the list of windows before it is
    // dereferenced.
    const auto& order = windowOrder();
    if (!view || std::find(order.begin(), order.end(), window) == order.end()) return false;
    NativeView* content = window->content;
    return content && inTree(content, view);
}

} // namespace

DragRef newDrag() {
    return new Drag;
}

void disposeDrag(DragRef drag) {
    if (!drag) return;
    if (drag == tracked) {
        tracked = nullptr;
        hideDragImage();
    }
    // Gives back the reference that setDragImage took.
    if (drag->image) drag->image->release();
    delete drag;
}

std::int32_t addDragItemFlavor(DragRef drag, DragItemRef item, FlavorType type, const void* data, std::size_t size,
                               std::uint32_t flags) {
    if (!drag) return kBadDragRefErr;
    DragItem* found = findItem(drag, item);
    if (!found) {
        drag->items.push_back(DragItem{item, {}});
        found = &drag->items.back();
    }
    // This cannot leave an empty item behind: an item made just above has no flavours, so it never
    // meets a duplicate.
    if (findFlavor(found, type)) return kDuplicateFlavorErr;
    DragFlavor flavor;
    flavor.type = type;
    flavor.flags = flags;
    // A sender-only flavour without data is stored as truly empty: reading it gives no bytes and
    // does not call the send-data procedure.
    flavor.promised = !data && size == 0 && !(flags & kFlavorSenderOnly);
    if (data && size)
        flavor.data.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    found->flavors.push_back(std::move(flavor));
    return kNoErr;
}

std::int32_t setDragItemFlavorData(DragRef drag, DragItemRef item, FlavorType type, const void* data,
                                   std::size_t size) {
    if (!drag) return kBadDragRefErr;
    DragItem* found = findItem(drag, item);
    if (!found) return kBadDragItemErr;
    DragFlavor* flavor = findFlavor(found, type);
    if (!flavor) return kBadDragFlavorErr;
    // Null data with size 0 is accepted and fulfils a promise with no bytes.
    if (size && !data) return kBadDragFlavorErr;
    flavor->data.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    // getFlavorData looks at this after the send-data procedure returns to learn whether the
    // promise was kept.
    flavor->promised = false;
    return kNoErr;
}

std::int32_t setDragSendProc(DragRef drag, DragSendDataProc proc) {
    if (!drag) return kBadDragRefErr;
    drag->sendProc = std::move(proc);
    return kNoErr;
}

std::int32_t setDragDrawingProc(DragRef drag, DragDrawingProc proc) {
    if (!drag) return kBadDragRefErr;
    drag->drawProc = std::move(proc);
    return kNoErr;
}

std::int32_t setDragImage(DragRef drag, Image* image, PointF offset) {
    if (!drag) return kBadDragRefErr;
    // Retained before the old image is released, so that setting the same image again cannot free
    // it.
    if (image) image->retain();
    if (drag->image) drag->image->release();
    drag->image = image;
    drag->imageOffset = offset;
    // For a drag not yet tracked the painting waits until trackDrag starts.
    if (drag == tracked) paintDragImage(drag);
    return kNoErr;
}

std::int32_t countDragItems(DragRef drag, std::uint16_t& count) {
    count = 0;
    if (!drag) return kBadDragRefErr;
    // Capped to fit 16 bits: 70000 items are reported as 65535, where a plain cast would give
    // 4464.
    count = std::uint16_t(std::min<std::size_t>(drag->items.size(), 0xFFFF));
    return kNoErr;
}

std::int32_t getDragItemReferenceNumber(DragRef drag, std::uint16_t index, DragItemRef& out) {
    if (!drag) return kBadDragRefErr;
    if (index < 1 || index > drag->items.size()) return kBadDragItemErr;
    out = drag->items[index - 1].reference;
    return kNoErr;
}

std::int32_t countDragItemFlavors(DragRef drag, DragItemRef item, std::uint16_t& count) {
    count = 0;
    if (!drag) return kBadDragRefErr;
    DragItem* found = findItem(drag, item);
    if (!found) return kBadDragItemErr;
    for (const DragFlavor& flavor : found->flavors)
        if (visibleHere(drag, flavor)) ++count;
    return kNoErr;
}

std::int32_t getFlavorType(DragRef drag, DragItemRef item, std::uint16_t index, FlavorType& out) {
    if (!drag) return kBadDragRefErr;
    DragItem* found = findItem(drag, item);
    if (!found) return kBadDragItemErr;
    // Counts the visible flavours alone: in a foreign drag whose first flavour is sender-only,
    // index 1 gives the second stored one.
    std::uint16_t seen = 0;
    for (const DragFlavor& flavor : found->flavors)
        if (visibleHere(drag, flavor) && ++seen == index) {
            out = flavor.type;
            return kNoErr;
        }
    return kBadDragFlavorErr;
}

std::int32_t getFlavorFlags(DragRef drag, DragItemRef item, FlavorType type, std::uint32_t& out) {
    if (!drag) return kBadDragRefErr;
    DragFlavor* flavor = findFlavor(findItem(drag, item), type);
    if (!flavor || !visibleHere(drag, *flavor)) return kBadDragFlavorErr;
    out = flavor->flags;
    return kNoErr;
}

std::int32_t getFlavorData(DragRef drag, DragItemRef item, FlavorType type, std::vector<std::uint8_t>& out) {
    out.clear();
    if (!drag) return kBadDragRefErr;
    DragFlavor* flavor = findFlavor(findItem(drag, item), type);
    if (!flavor || !visibleHere(drag, *flavor)) return kBadDragFlavorErr;
    // Once filled, the flavour is no longer promised and its bytes stay, so later reads do not
    // call the procedure again.
    if (flavor->promised) {
        if (!drag->sendProc) return kCantGetFlavorErr;
        // Take a copy: the procedure may change the drag.
        DragSendDataProc proc = drag->sendProc;
        if (proc(type, item, drag) != kNoErr) return kCantGetFlavorErr;
        // Looked up again because the procedure may have added items or flavours and so moved the
        // vectors the old pointer led into.
        flavor = findFlavor(findItem(drag, item), type);
        if (!flavor || flavor->promised) return kCantGetFlavorErr;
    }
    out = flavor->data;
    return kNoErr;
}

std::int32_t getDragMouse(DragRef drag, PointI& mouse, PointI& pinned) {
    if (!drag) return kBadDragRefErr;
    mouse = pinned = drag->mouse;
    return kNoErr;
}

std::int32_t getDragModifiers(DragRef drag, std::uint32_t& modifiers) {
    if (!drag) return kBadDragRefErr;
    modifiers = drag->modifiers;
    return kNoErr;
}

// Starts at the view under the point and climbs through the parents to the first whose target
// handles drag enter, so a child that ignores drags leaves them to its container. windowOut may be
// null and is written only when a view is found.
NativeView* dragViewAt(std::int32_t x, std::int32_t y, WindowRef* windowOut) {
    WindowRef window = nullptr;
    if (findWindow(x, y, &window) != kPartContent || !window) return nullptr;
    const EventType enter{kClassControl, kControlDragEnter};
    for (NativeView* view = viewForMouse(window, x - window->bounds.left, y - window->bounds.top); view;
         view = view->parent)
        if (view->target && view->target->handles(enter)) {
            if (windowOut) *windowOut = window;
            return view;
        }
    return nullptr;
}

// The answer changes accepted for enter and within only. An enter counts as accepted when it
// returns kNoErr and sets a nonzero parameter; a within that sets no parameter leaves the earlier
// answer standing.
std::int32_t DragDelivery::send(std::uint32_t kind, NativeView* to) {
    Event event(kClassControl, kind);
    event.setInt(kParamDragRef, std::int64_t(reinterpret_cast<std::intptr_t>(drag)));
    const std::int32_t answer = sendViewEvent(to, event);
    // Enter answers whether the view takes part; within may update whether a drop is accepted.
    std::int64_t would = 0;
    if (kind == kControlDragEnter)
        accepted = answer == kNoErr && event.get(kParamControlWouldAcceptDrop, would) && would != 0;
    else if (kind == kControlDragWithin && answer == kNoErr && event.get(kParamControlWouldAcceptDrop, would))
        accepted = would != 0;
    return answer;
}

bool DragDelivery::moveTo(std::int32_t x, std::int32_t y, std::uint32_t modifiers) {
    // Stored before any event goes out, so that handlers asking getDragMouse or getDragModifiers
    // get the new values.
    drag->mouse = {x, y};
    drag->modifiers = modifiers;
    // An earlier handler may have closed the window; a view that has gone is forgotten without a
    // leave.
    if (view && !stillThere(window, view)) view = nullptr;
    WindowRef under = nullptr;
    NativeView* next = dragViewAt(x, y, &under);
    // The old view gets its leave before the new one gets its enter. The first move over a view
    // sends enter alone; within starts with the next move over the same view.
    if (next != view) {
        if (view) send(kControlDragLeave, view);
        view = next;
        window = under;
        accepted = false;
        if (view) send(kControlDragEnter, view);
    } else if (view) {
        send(kControlDragWithin, view);
    }
    return view && accepted;
}

bool DragDelivery::drop() {
    if (view && !stillThere(window, view)) view = nullptr;
    if (!view) return false;
    NativeView* target = view;
    // The receive goes out whatever accepted holds; the view's answer to it decides whether the
    // drop was taken.
    const bool taken = send(kControlDragReceive, target) == kNoErr;
    // A receive nobody took still ends the drag for the view.
    if (!taken && stillThere(window, target)) send(kControlDragLeave, target);
    // Forgotten here so that the leave() trackDrag calls afterwards sends nothing more.
    view = nullptr;
    return taken;
}

void DragDelivery::leave() {
    if (view && stillThere(window, view)) send(kControlDragLeave, view);
    view = nullptr;
}

void setDragPassHook(std::function<bool(DragRef)> hook) {
    passHook = std::move(hook);
}

DragRef trackedDrag() {
    return tracked;
}

void setDragExport(DragExport* replacement) {
    exporter = replacement;
}

const DragImageLayer& dragImageLayer() {
    return layer;
}

void setDragImageDisplay(DragImageDisplay* display) {
    // The old display is left alone: it may belong to a connection that went.
    imageDisplay = display;
    // A display that arrives in the middle of a drag gets the current image at once, marked as new
    // pixels.
    if (imageDisplay && layer.surface) imageDisplay->show(layer, true);
}

std::int32_t trackDrag(DragRef drag) {
    if (!drag) return kBadDragRefErr;
    if (tracked) return kBadDragRefErr;
    tracked = drag;
    const QDPoint start = globalMouse();
    drag->mouse = drag->origin = {start.h, start.v};
    drag->modifiers = currentModifiers();
    DragDelivery delivery(drag);
    // True while the exporter last answered that another program's window is under the pointer; it
    // is then owed a drop or a leave.
    bool outside = false;
    auto draw = [drag](std::int16_t message, PointI show, PointI hide) {
        if (drag->drawProc) {
            // Copied so that the procedure may replace itself through setDragDrawingProc while it
            // runs.
            DragDrawingProc proc = drag->drawProc;
            proc(message, show, hide, drag);
        }
    };
    auto move = [&](std::int32_t x, std::int32_t y, std::uint32_t modifiers) {
        // Read first, since delivery.moveTo overwrites the drag's mouse and both drawing messages
        // need the old point.
        const PointI old = drag->mouse;
        draw(kDragRegionHide, {x, y}, old);
        delivery.moveTo(x, y, modifiers);
        moveDragImage(drag);
        if (exporter) {
            if (!delivery.currentView())
                outside = exporter->moveTo(drag, x, y);
            else if (outside) {
                exporter->leave(drag);
                outside = false;
            }
        }
        draw(kDragRegionDraw, {x, y}, old);
    };

    paintDragImage(drag);
    draw(kDragRegionBegin, drag->mouse, drag->mouse);
    // A move to the starting point, so that the view the drag begins over gets its enter before
    // any event arrives.
    move(drag->mouse.x, drag->mouse.y, drag->modifiers);
    const EventTypes types = {{kClassMouse, kMouseMoved},
                              {kClassMouse, kMouseDragged},
                              {kClassMouse, kMouseUp},
                              {kClassKeyboard, kRawKeyDown}};
    constexpr std::uint32_t kEscapeKey = 53;
    std::int32_t result = kUserCanceledErr;
    bool ended = false;
    while (!ended) {
        // The hook runs before the queue is read, so an event it posts can be taken in the same
        // pass.
        const bool wait = passHook ? passHook(drag) : false;
        draw(kDragRegionIdle, drag->mouse, drag->mouse);
        EventRef event = mainQueue().receive(types, windowBackend() ? 10 : 0, true);
        if (!event) {
            // With a window system an empty queue just means another wait; without one, the hook's
            // answer decides.
            if (wait || windowBackend()) continue;
            break;
        }
        if (event->getClass() == kClassKeyboard) {
            std::int64_t code = 0;
            // Leaves with the result still kUserCanceledErr; the calls after the loop tell the
            // view or the exporter that the drag has left.
            if (event->get(kParamKeyCode, code) && code == kEscapeKey) break;
            continue;
        }
        PointF where{float(drag->mouse.x), float(drag->mouse.y)};
        event->get(kParamMouseLocation, where);
        std::uint32_t modifiers = drag->modifiers;
        event->get(kParamKeyModifiers, modifiers);
        // A release is handled as a move first, because it may land on a view that has not had its
        // enter yet.
        move(std::int32_t(where.x), std::int32_t(where.y), modifiers);
        if (event->getKind() == kMouseUp) {
            ended = true;
            if (delivery.currentView()) {
                if (delivery.drop()) result = kNoErr;
            } else if (exporter && outside) {
                if (exporter->drop(drag)) result = kNoErr;
                outside = false;
            }
        }
    }
    // After a release the delivery has no view left, so this sends a leave only when Escape or an
    // empty queue ended the loop.
    delivery.leave();
    if (exporter && outside) exporter->leave(drag);
    draw(kDragRegionEnd, drag->mouse, drag->mouse);
    hideDragImage();
    // Cleared last: handlers called during the steps above still find this drag in trackedDrag and
    // cannot start another.
    tracked = nullptr;
    return result;
}

} // namespace plat
