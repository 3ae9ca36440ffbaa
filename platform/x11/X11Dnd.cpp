/*
 * Both ends of X drag-and-drop, plus the window that draws the drag image. As receiver, client
 * messages fix the source window and one wanted type, the first position asks for the data, and
 * the reply is turned into a drag on which any waiting position and drop are replayed. As sender,
 * pointer moves become enter, position and leave messages to the window found under the pointer,
 * and the drop stores the strings that later selection requests are answered from. The handle()
 * methods return whether an event was theirs, so the event loop has to pass events to them for
 * either side to advance.
 */
#include "platform/x11/X11Dnd.h"

#include "platform/x11/X11Property.h"
#include "platform/x11/X11Transfer.h"

#include <cairo.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstring>

namespace plat::x11 {

namespace {

// Written to the XdndAware property of the program's windows; enter() itself takes sources from
// version 3 up.
constexpr long kVersion = 5;
constexpr FlavorType kFlavorFileURL = fourCC("furl");
constexpr FlavorType kFlavorUnicode = fourCC("utxt");
// The program's own string flavour: UTF-8 bytes, a terminating zero allowed.
constexpr FlavorType kFlavorText = fourCC("TEXT");
// A selection of more than this is not read.
constexpr long kMaxData = 16 * 1024 * 1024;

// The data of each item's flavour of that type, in item order.
std::vector<std::vector<std::uint8_t>> flavorData(DragRef drag, FlavorType type) {
    // Items are numbered from 1. One that lacks the flavour or fails to give it is skipped, so the
    // result can be shorter than the item count and its indexes are not item numbers.
    std::vector<std::vector<std::uint8_t>> all;
    std::uint16_t count = 0;
    countDragItems(drag, count);
    for (std::uint16_t i = 1; i <= count; ++i) {
        DragItemRef item = 0;
        std::vector<std::uint8_t> data;
        if (getDragItemReferenceNumber(drag, i, item) == kNoErr && getFlavorData(drag, item, type, data) == kNoErr)
            all.push_back(std::move(data));
    }
    return all;
}

// Indexes into DndSource's atoms. The order has to match the name list in its constructor, where
// the static_assert checks the count but not the order.
enum SourceAtom {
    kSrcAware,
    kSrcEnter,
    kSrcPosition,
    kSrcStatus,
    kSrcLeave,
    kSrcDrop,
    kSrcFinished,
    kSrcSelection,
    kSrcTypeList,
    kSrcUriList,
    kSrcUtf8,
    kSrcTextUtf8,
    kSrcTextPlain,
    kSrcTargets,
    kSrcActionCopy,
    kSrcAtomCount
};
// Data past the cap the receivers keep is not offered.
std::string capped(std::string data) {
    // Exactly 16777216 bytes still pass; one more gives an empty string, which targetsFor() treats
    // as a type not to offer. Nothing is cut short, since a truncated URI list could name a
    // different file.
    return data.size() > size_t(kMaxData) ? std::string() : data;
}

} // namespace

DndTarget::DndTarget(::Display* connection) : dpy(connection) {
    // In the order of AtomIndex, because the atoms are looked up by that enum. A name added to one
    // must go to the same place in the other.
    const char* names[] = {"XdndAware",
                           "XdndEnter",
                           "XdndPosition",
                           "XdndStatus",
                           "XdndLeave",
                           "XdndDrop",
                           "XdndFinished",
                           "XdndSelection",
                           "XdndTypeList",
                           "XdndActionCopy",
                           "text/uri-list",
                           "UTF8_STRING",
                           "text/plain;charset=utf-8",
                           "text/plain",
                           "SAMPLER_DND_DATA"};
    XInternAtoms(dpy, const_cast<char**>(names), int(std::size(names)), False, atoms);
}

DndTarget::~DndTarget() {
    reset();
}

void DndTarget::windowMade(Window id) {
    // Xlib takes format 32 data as an array of long whatever the width of long, so the value sits
    // in an Atom (an unsigned long) and not in a 32-bit integer.
    const Atom version = kVersion;
    XChangeProperty(dpy, id, atoms[kAware], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
}

// Protocol messages from a window other than the current source are swallowed: they return true
// but change nothing. After reset() the source is 0, so stray positions, leaves and drops of an
// ended drag match nothing.
bool DndTarget::handle(const XEvent& event) {
    if (event.type == SelectionNotify) {
        if (event.xselection.selection != atoms[kSelection] || event.xselection.requestor != site) return false;
        dataArrived(event.xselection);
        return true;
    }
    if (event.type != ClientMessage) return false;
    const XClientMessageEvent& message = event.xclient;
    const Atom type = message.message_type;
    if (type == atoms[kEnter]) {
        enter(message);
    } else if (type == atoms[kPosition]) {
        if (Window(message.data.l[0]) == source) position(message);
    } else if (type == atoms[kLeave]) {
        if (Window(message.data.l[0]) == source) {
            if (delivery) delivery->leave();
            reset();
        }
    } else if (type == atoms[kDrop]) {
        if (Window(message.data.l[0]) != source) return true;
        // The data may not have arrived yet. Then deliver() returns at once and the flag stays set
        // until dataArrived() calls it again.
        dropPending = true;
        deliver();
    } else {
        return false;
    }
    return true;
}

void DndTarget::enter(const XClientMessageEvent& message) {
    // A new enter ends a drag that is still open, so the views hear a leave before its state is
    // thrown away.
    if (delivery) delivery->leave();
    reset();
    // The top byte of the second word is the source's protocol version. Returning here leaves
    // source at 0, so the later messages of that drag are ignored.
    if ((message.data.l[1] >> 24) < 3) return;
    source = Window(message.data.l[0]);
    site = message.window;
    // Bit 0 says the types are in a property on the source window; otherwise up to three stand in
    // the message itself, with 0 for an unused place.
    if (message.data.l[1] & 1) {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, source, atoms[kTypeList], 0, 1024, False, XA_ATOM, &actual, &format, &count, &after,
                               &data) == Success &&
            data && format == 32)
            offered.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
        if (data) XFree(data);
    } else {
        for (int i = 2; i < 5; ++i)
            if (message.data.l[i]) offered.push_back(Atom(message.data.l[i]));
    }
    // The receiver's own preference decides, not the order of the offer: files before text, and
    // the explicitly UTF-8 targets before plain text. With no match, requested stays 0 and
    // position() makes an empty drag.
    for (AtomIndex wanted : {kUriList, kUtf8, kTextUtf8, kTextPlain})
        if (std::find(offered.begin(), offered.end(), atoms[wanted]) != offered.end()) {
            requested = atoms[wanted];
            break;
        }
}

void DndTarget::position(const XClientMessageEvent& message) {
    // The root coordinates share one word, x in the high half. For example 19661000 is 300 * 65536
    // + 200, giving x 300 and y 200.
    x = int(message.data.l[2] >> 16);
    y = int(message.data.l[2] & 0xFFFF);
    // Only the latest position is kept. Several that come in before the data overwrite each other
    // and are delivered as one move.
    positionPending = true;
    // The conversion is requested once per drag. The reply goes to a property on site, the window
    // that was entered, and handle() recognises it by that requestor.
    if (!asked && requested) {
        asked = true;
        XConvertSelection(dpy, atoms[kSelection], requested, atoms[kProperty], site, Time(message.data.l[3]));
        XFlush(dpy);
    }
    if (!requested && !drag) {
        // Nothing the program reads: an empty drag still shows where it would go.
        drag = newDrag();
        drag->foreign = true;
        delivery = std::make_unique<DragDelivery>(drag);
    }
    deliver();
    // Until the data is there the answer is no, with more positions asked for.
    if (!drag) sendStatus(false);
}

void DndTarget::dataArrived(const XSelectionEvent& selection) {
    // A reply is dropped when nothing was asked for, as after a reset, or when the drag has
    // already been built.
    if (drag || !asked) return;
    drag = newDrag();
    drag->foreign = true;
    // None means the source refused. The drag is still made, without items, so that a waiting
    // position or drop gets its answer.
    if (selection.property != None) {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so kMaxData / 4 is 4194304 units or 16 MiB. Format 8 is
        // required, which also turns away the format 32 marker that announces an incremental
        // transfer.
        if (XGetWindowProperty(dpy, site, atoms[kProperty], 0, kMaxData / 4, True, AnyPropertyType, &actual, &format,
                               &count, &after, &data) == Success &&
            data && format == 8 && after == 0) {
            addDroppedData(drag, std::string(reinterpret_cast<const char*>(data), count), requested == atoms[kUriList]);
        }
        if (data) XFree(data);
        // Data past the limit is refused whole (a cut list could name another file); the server
        // keeps a property that was not read to its end.
        if (after > 0) XDeleteProperty(dpy, site, atoms[kProperty]);
    }
    delivery = std::make_unique<DragDelivery>(drag);
    deliver();
}

// Called whenever a position, a drop or the data arrives, and does nothing until the drag exists.
// The position goes before the drop so that the views know where the drop lands.
void DndTarget::deliver() {
    if (!drag || !delivery) return;
    if (positionPending) {
        positionPending = false;
        const bool accepted = delivery->moveTo(x, y, currentModifiers());
        // With a drop waiting, the source is past the stage of status replies; finish() gives the
        // answer instead.
        if (!dropPending) sendStatus(accepted);
    }
    if (dropPending) {
        const bool taken = delivery->drop();
        // finish() needs source and site, so it has to run before reset() clears the source.
        finish(taken);
        reset();
    }
}

void DndTarget::sendStatus(bool accepted) {
    if (!source) return;
    XEvent reply{};
    reply.xclient.type = ClientMessage;
    reply.xclient.display = dpy;
    reply.xclient.window = source;
    reply.xclient.message_type = atoms[kStatus];
    reply.xclient.format = 32;
    // The reply names the window that was entered, which is how the source tells which target is
    // answering. The words not set here stay 0, an empty rectangle.
    reply.xclient.data.l[0] = long(site);
    // Bit 1: keep sending positions, also inside one rectangle.
    reply.xclient.data.l[1] = (accepted ? 1 : 0) | 2;
    reply.xclient.data.l[4] = accepted ? long(atoms[kActionCopy]) : 0;
    XSendEvent(dpy, source, False, NoEventMask, &reply);
    XFlush(dpy);
}

void DndTarget::finish(bool taken) {
    if (!source) return;
    XEvent reply{};
    reply.xclient.type = ClientMessage;
    reply.xclient.display = dpy;
    reply.xclient.window = source;
    reply.xclient.message_type = atoms[kFinished];
    reply.xclient.format = 32;
    reply.xclient.data.l[0] = long(site);
    // Outcome and action have to agree: a refused drop reports 0 and no action.
    reply.xclient.data.l[1] = taken ? 1 : 0;
    reply.xclient.data.l[2] = taken ? long(atoms[kActionCopy]) : 0;
    XSendEvent(dpy, source, False, NoEventMask, &reply);
    XFlush(dpy);
}

// Sends nothing and tells the views nothing, so a caller ending a drag that is still over them
// calls delivery->leave() first. The delivery goes before the drag, since it was built on it.
void DndTarget::reset() {
    delivery.reset();
    if (drag) disposeDrag(drag);
    drag = nullptr;
    source = 0;
    offered.clear();
    requested = 0;
    asked = false;
    positionPending = dropPending = false;
}

DndSource::DndSource(::Display* connection, std::function<bool(Window)> ours)
    : dpy(connection), isOurs(std::move(ours)) {
    const char* names[] = {"XdndAware",    "XdndEnter",     "XdndPosition",  "XdndStatus",
                           "XdndLeave",    "XdndDrop",      "XdndFinished",  "XdndSelection",
                           "XdndTypeList", "text/uri-list", "UTF8_STRING",   "text/plain;charset=utf-8",
                           "text/plain",   "TARGETS",       "XdndActionCopy"};
    static_assert(sizeof(names) / sizeof(names[0]) == kSrcAtomCount &&
                  sizeof(atoms) / sizeof(atoms[0]) == kSrcAtomCount);
    XInternAtoms(dpy, const_cast<char**>(names), int(std::size(names)), False, atoms);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    // Never mapped. It exists to own the selection, carry the type list, be the sender named in
    // messages and receive the replies, so it has to live as long as this object.
    owner = XCreateWindow(dpy, DefaultRootWindow(dpy), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                          CWOverrideRedirect, &attributes);
}

DndSource::~DndSource() {
    if (owner) XDestroyWindow(dpy, owner);
}

std::string DndSource::uriListOf(DragRef drag) {
    std::string list;
    for (const auto& data : flavorData(drag, kFlavorFileURL))
        if (!data.empty()) list += std::string(data.begin(), data.end()) + "\r\n";
    return capped(std::move(list));
}

std::string DndSource::textOf(DragRef drag) {
    const auto unicode = flavorData(drag, kFlavorUnicode);
    // This tests whether some item has the flavour, not whether its text is non-empty. The first
    // such item decides alone, and the 'TEXT' flavour is then not looked at.
    if (!unicode.empty()) return capped(utf16ToUtf8(unicode.front()));
    // A string dragged here promises its text; it ends at a zero, and only UTF-8 goes out.
    for (const auto& data : flavorData(drag, kFlavorText)) {
        std::string text(data.begin(), std::find(data.begin(), data.end(), std::uint8_t(0)));
        std::vector<char16_t> units;
        // The conversion serves as a UTF-8 check; its units are thrown away. Text that is empty or
        // fails it is passed over for the next item's.
        if (!text.empty() && utf8ToUtf16(text, units)) return capped(std::move(text));
    }
    return std::string();
}

// Goes down from the root one child at a time, because a window manager's frame usually encloses
// the client window that carries the property. Returns 0 when no aware window is met within 16
// levels or when one of the program's own windows is on the way.
Window DndSource::awareWindowAt(int x, int y) {
    const Window root = DefaultRootWindow(dpy);
    Window at = root;
    for (int depth = 0; depth < 16; ++depth) {
        int wx = 0, wy = 0;
        Window child = 0;
        if (!XTranslateCoordinates(dpy, root, at, x, y, &wx, &wy, &child) || !child) return 0;
        at = child;
        if (isOurs && isOurs(at)) return 0;
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The tests run left to right, so data is only read once it is known to hold exactly one
        // format 32 atom. Versions below 3 count as not aware.
        const bool aware = XGetWindowProperty(dpy, at, atoms[kSrcAware], 0, 1, False, XA_ATOM, &actual, &format, &count,
                                              &after, &data) == Success &&
                           data && actual == XA_ATOM && format == 32 && count == 1 &&
                           *reinterpret_cast<Atom*>(data) >= 3;
        if (data) XFree(data);
        if (aware) return at;
    }
    return 0;
}

void DndSource::send(Window to, Atom type, long l1, long l2, long l3, long l4) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.display = dpy;
    message.xclient.window = to;
    message.xclient.message_type = type;
    message.xclient.format = 32;
    // The first word of each message is the owner window; the target sends its status and finished
    // replies there.
    message.xclient.data.l[0] = long(owner);
    message.xclient.data.l[1] = l1;
    message.xclient.data.l[2] = l2;
    message.xclient.data.l[3] = l3;
    message.xclient.data.l[4] = l4;
    XSendEvent(dpy, to, False, NoEventMask, &message);
    XFlush(dpy);
}

// The result says whether a foreign aware window is under the pointer, not whether it would take
// the drop. That answer comes later as a status message and is kept in accepted.
bool DndSource::moveTo(DragRef drag, std::int32_t x, std::int32_t y) {
    const Window under = awareWindowAt(x, y);
    if (under != target) {
        if (target) send(target, atoms[kSrcLeave], 0, 0, 0, 0);
        target = under;
        // The former window's consent must not count for the new one; until it answers, a drop is
        // treated as refused.
        accepted = false;
        if (target) {
            // Ownership and the type list are set before the enter message, so both are in place
            // when the target reacts to it.
            XSetSelectionOwner(dpy, atoms[kSrcSelection], owner, CurrentTime);
            const std::vector<Atom> types = targetsFor(uriListOf(drag), textOf(drag));
            // More than three go in the type list, bit 0 telling so.
            XChangeProperty(dpy, owner, atoms[kSrcTypeList], XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(types.data()), int(types.size()));
            auto type = [&](size_t i) { return i < types.size() ? long(types[i]) : 0L; };
            // With files and text there are four types: bit 0 is set, the message carries the
            // first three and the property all four. With text alone there are three, and bit 0
            // stays clear.
            send(target, atoms[kSrcEnter], 5L << 24 | (types.size() > 3 ? 1 : 0), type(0), type(1), type(2));
        }
    }
    if (!target) return false;
    // The mask keeps a negative y from setting the bits of the x half.
    send(target, atoms[kSrcPosition], 0, long(x) << 16 | (long(y) & 0xFFFF), CurrentTime, long(atoms[kSrcActionCopy]));
    return true;
}

bool DndSource::drop(DragRef drag) {
    if (!target) return false;
    // A window that never answered, or last answered no, gets a leave instead of a drop, and the
    // caller learns that nothing was dropped.
    if (!accepted) {
        leave(drag);
        return false;
    }
    // Copied before the drop is announced, because the target may ask for the data when the drag
    // no longer exists. serve() reads these copies.
    uriList = uriListOf(drag);
    text = textOf(drag);
    send(target, atoms[kSrcDrop], 0, CurrentTime, 0, 0);
    // Forgetting the target keeps a later leave() from sending a leave after the drop. The strings
    // stay until the finished message.
    target = 0;
    accepted = false;
    return true;
}

void DndSource::leave(DragRef) {
    if (target) send(target, atoms[kSrcLeave], 0, 0, 0, 0);
    target = 0;
    accepted = false;
}

std::vector<Atom> DndSource::targetsFor(const std::string& uris, const std::string& utf8) const {
    std::vector<Atom> types;
    if (!uris.empty()) types.push_back(atoms[kSrcUriList]);
    if (!utf8.empty())
        for (int i : {kSrcTextUtf8, kSrcUtf8, kSrcTextPlain})
            types.push_back(atoms[i]);
    return types;
}

void DndSource::serve(const XSelectionRequestEvent& request) {
    XEvent notify{};
    notify.xselection.type = SelectionNotify;
    notify.xselection.display = dpy;
    notify.xselection.requestor = request.requestor;
    notify.xselection.selection = request.selection;
    notify.xselection.target = request.target;
    notify.xselection.time = request.time;
    // None tells the requestor it was refused. It is replaced only on the paths that write a
    // property, so an unknown target or missing data still gets an answer.
    notify.xselection.property = None;
    const Atom wanted = request.target;
    const std::string* data = nullptr;
    if (wanted == atoms[kSrcUriList] && !uriList.empty())
        data = &uriList;
    else if ((wanted == atoms[kSrcUtf8] || wanted == atoms[kSrcTextUtf8] || wanted == atoms[kSrcTextPlain]) &&
             !text.empty())
        data = &text;
    // Old requestors name no property: the target serves as one. Data that one request cannot
    // carry is refused rather than answered with a property the server never got.
    const Atom property = request.property != None ? request.property : request.target;
    if (data && data->size() > maxPropertyPut(dpy)) data = nullptr;
    if (wanted == atoms[kSrcTargets]) {
        std::vector<Atom> types = targetsFor(uriList, text);
        types.push_back(atoms[kSrcTargets]);
        XChangeProperty(dpy, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(types.data()), int(types.size()));
        notify.xselection.property = property;
    } else if (data) {
        XChangeProperty(dpy, request.requestor, property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data->data()), int(data->size()));
        notify.xselection.property = property;
    }
    // Sent after the property change on the same connection, so the data is there when the
    // requestor is notified.
    XSendEvent(dpy, request.requestor, False, NoEventMask, &notify);
    XFlush(dpy);
}

bool DndSource::handle(const XEvent& event) {
    if (event.type == SelectionRequest) {
        if (event.xselectionrequest.owner != owner || event.xselectionrequest.selection != atoms[kSrcSelection])
            return false;
        serve(event.xselectionrequest);
        return true;
    }
    if (event.type != ClientMessage || event.xclient.window != owner) return false;
    if (event.xclient.message_type == atoms[kSrcStatus]) {
        // A late status from a window the pointer has left does not match target and is ignored.
        if (Window(event.xclient.data.l[0]) == target) accepted = (event.xclient.data.l[1] & 1) != 0;
    } else if (event.xclient.message_type == atoms[kSrcFinished]) {
        uriList.clear();
        text.clear();
    }
    return true;
}

void putPixels(::Display* dpy, Drawable target, GC gc, Visual* visual, int depth, char* data, int width, int height,
               int stride, int left, int top, int right, int bottom) {
    XImage* image =
        XCreateImage(dpy, visual, unsigned(depth), ZPixmap, 0, data, unsigned(width), unsigned(height), 32, stride);
    if (!image) return;
    // Words of A,R,G,B in host order, as the surface holds them.
    image->byte_order = LSBFirst;
    // Source and destination offsets are the same, so the rect keeps its place. Right and bottom
    // are exclusive: left 10 and right 50 put 40 columns.
    XPutImage(dpy, target, gc, image, left, top, left, top, unsigned(right - left), unsigned(bottom - top));
    // XDestroyImage frees the data it points to, so the pointer is cleared first.
    image->data = nullptr; // the caller's
    XDestroyImage(image);
}

DragImageWindow::DragImageWindow(::Display* connection) : dpy(connection) {
    const int screen = DefaultScreen(dpy);
    XVisualInfo info{};
    if (XMatchVisualInfo(dpy, screen, 32, TrueColor, &info) && isRgb888(info.visual)) {
        visual = info.visual;
        depth = 32;
        // A window whose visual differs from its parent's cannot inherit the parent's colormap;
        // without one of its own its creation fails.
        colormap = XCreateColormap(dpy, RootWindow(dpy, screen), visual, AllocNone);
    } else {
        // Opaque: the premultiplied pixels over black; none on a visual that is no 24-bit
        // true colour.
        visual = DefaultVisual(dpy, screen);
        depth = isRgb888(visual) ? DefaultDepth(dpy, screen) : 0;
    }
    // Without the shape extension the image would catch the pointer and hide the drop sites.
    int shapeEvent = 0, shapeError = 0;
    // Depth 0 turns the image off: show() accepts only 24 and 32. This test comes last so that it
    // overrides the depth chosen above.
    if (!XShapeQueryExtension(dpy, &shapeEvent, &shapeError)) depth = 0;
}

DragImageWindow::~DragImageWindow() {
    destroy();
    if (colormap) XFreeColormap(dpy, colormap);
}

// Can be called with nothing made. The colormap is kept, since make() uses it again for the next
// window.
void DragImageWindow::destroy() {
    if (gc) XFreeGC(dpy, gc);
    if (window) XDestroyWindow(dpy, window);
    gc = nullptr;
    window = 0;
    width = height = 0;
}

void DragImageWindow::make(int w, int h) {
    destroy();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0;
    // Has to be given explicitly: the default border is copied from the parent, which is an error
    // when the depths differ. Background 0 is fully transparent at depth 32 and black otherwise.
    attributes.border_pixel = 0;
    unsigned long mask = CWOverrideRedirect | CWBackPixel | CWBorderPixel;
    if (colormap) {
        attributes.colormap = colormap;
        mask |= CWColormap;
    }
    window = XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, unsigned(w), unsigned(h), 0, depth, InputOutput, visual,
                           mask, &attributes);
    if (!window) return;
    width = w;
    height = h;
    gc = XCreateGC(dpy, window, 0, nullptr);
    // An empty input region: the pointer reaches the windows below.
    XShapeCombineRectangles(dpy, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
}

void DragImageWindow::show(const DragImageLayer& layer, bool newPixels) {
    if (!layer.surface) return;
    const int w = cairo_image_surface_get_width(layer.surface), h = cairo_image_surface_get_height(layer.surface);
    if (w <= 0 || h <= 0 || (depth != 24 && depth != 32)) return;
    // A change of size makes a new window, which has no content yet, so its pixels are put even if
    // the caller reports none new.
    const bool fresh = !window || w != width || h != height;
    if (fresh) make(w, h);
    if (!window) return;
    XMoveWindow(dpy, window, layer.at.x, layer.at.y);
    if (fresh)
        XMapRaised(dpy, window);
    else
        XRaiseWindow(dpy, window);
    if (fresh || newPixels) {
        // Cairo may hold back drawing; the flush completes it before the pixels are read directly.
        cairo_surface_flush(layer.surface);
        auto* data = reinterpret_cast<char*>(cairo_image_surface_get_data(layer.surface));
        putPixels(dpy, window, gc, visual, depth, data, w, h, cairo_image_surface_get_stride(layer.surface), 0, 0, w,
                  h);
    }
    XFlush(dpy);
}

void DragImageWindow::hide() {
    // The window is destroyed, not unmapped, so the next show() starts with a fresh one and puts
    // its pixels again.
    destroy();
    XFlush(dpy);
}

} // namespace plat::x11
