#include "platform/x11/X11Dnd.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>

namespace plat::x11 {

namespace {

constexpr long kVersion = 5;
constexpr FlavorType kFlavorFileURL = fourCC("furl");
constexpr FlavorType kFlavorUnicode = fourCC("utxt");
// A selection of more than this is not read.
constexpr long kMaxData = 16 * 1024 * 1024;

// UTF-8 to UTF-16 code units; false for malformed text.
bool toUtf16(const std::string& text, std::vector<char16_t>& out) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= text.size() + (extra ? 0 : 1)) return false;
        std::uint32_t value = extra ? lead & (0x3F >> extra) : lead;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) return false;
            value = value << 6 | (next & 0x3F);
        }
        static constexpr std::uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (value < minimum[extra] || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) return false;
        if (value >= 0x10000) {
            value -= 0x10000;
            out.push_back(char16_t(0xD800 + (value >> 10)));
            out.push_back(char16_t(0xDC00 + (value & 0x3FF)));
        } else {
            out.push_back(char16_t(value));
        }
        i += size_t(extra) + 1;
    }
    return true;
}

// UTF-16 code units to UTF-8; unpaired surrogates become U+FFFD.
std::string toUtf8(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    const size_t count = bytes.size() / 2;
    auto unit = [&](size_t i) {
        char16_t u;
        std::memcpy(&u, bytes.data() + 2 * i, 2);
        return std::uint32_t(u);
    };
    for (size_t i = 0; i < count; ++i) {
        std::uint32_t value = unit(i);
        if (value >= 0xD800 && value < 0xDC00 && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000)
            value = 0x10000 + ((value - 0xD800) << 10) + (unit(++i) - 0xDC00);
        else if (value >= 0xD800 && value < 0xE000)
            value = 0xFFFD;
        if (value < 0x80) {
            out += char(value);
        } else if (value < 0x800) {
            out += char(0xC0 | value >> 6);
            out += char(0x80 | (value & 0x3F));
        } else if (value < 0x10000) {
            out += char(0xE0 | value >> 12);
            out += char(0x80 | ((value >> 6) & 0x3F));
            out += char(0x80 | (value & 0x3F));
        } else {
            out += char(0xF0 | value >> 18);
            out += char(0x80 | ((value >> 12) & 0x3F));
            out += char(0x80 | ((value >> 6) & 0x3F));
            out += char(0x80 | (value & 0x3F));
        }
    }
    return out;
}

// The data of each item's flavour of that type, in item order.
std::vector<std::vector<std::uint8_t>> flavorData(DragRef drag, FlavorType type) {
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

enum SourceAtom { kSrcAware, kSrcEnter, kSrcPosition, kSrcStatus, kSrcLeave, kSrcDrop, kSrcFinished, kSrcSelection };

} // namespace

DndTarget::DndTarget(::Display* connection) : dpy(connection) {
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
                           "SAMPLER_DND_DATA"};
    XInternAtoms(dpy, const_cast<char**>(names), int(std::size(names)), False, atoms);
}

DndTarget::~DndTarget() {
    reset();
}

void DndTarget::windowMade(Window id) {
    const Atom version = kVersion;
    XChangeProperty(dpy, id, atoms[kAware], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
}

std::vector<std::string> DndTarget::parseUriList(const std::string& text) {
    std::vector<std::string> uris;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && line[0] != '#' && line.compare(0, 7, "file://") == 0) uris.push_back(line);
        start = end + 1;
    }
    return uris;
}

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
        dropPending = true;
        deliver();
    } else {
        return false;
    }
    return true;
}

void DndTarget::enter(const XClientMessageEvent& message) {
    if (delivery) delivery->leave();
    reset();
    if ((message.data.l[1] >> 24) < 3) return;
    source = Window(message.data.l[0]);
    site = message.window;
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
    for (AtomIndex wanted : {kUriList, kUtf8, kTextUtf8})
        if (std::find(offered.begin(), offered.end(), atoms[wanted]) != offered.end()) {
            requested = atoms[wanted];
            break;
        }
}

void DndTarget::position(const XClientMessageEvent& message) {
    x = int(message.data.l[2] >> 16);
    y = int(message.data.l[2] & 0xFFFF);
    positionPending = true;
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
    if (drag || !asked) return;
    drag = newDrag();
    drag->foreign = true;
    if (selection.property != None) {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, site, atoms[kProperty], 0, kMaxData / 4, True, AnyPropertyType, &actual, &format,
                               &count, &after, &data) == Success &&
            data && format == 8) {
            const std::string text(reinterpret_cast<const char*>(data), count);
            if (requested == atoms[kUriList]) {
                DragItemRef item = 1;
                for (const std::string& uri : parseUriList(text))
                    addDragItemFlavor(drag, item++, kFlavorFileURL, uri.data(), uri.size(), 0);
            } else {
                std::vector<char16_t> units;
                if (!text.empty() && toUtf16(text, units))
                    addDragItemFlavor(drag, 1, kFlavorUnicode, units.data(), units.size() * 2, 0);
            }
        }
        if (data) XFree(data);
    }
    delivery = std::make_unique<DragDelivery>(drag);
    deliver();
}

void DndTarget::deliver() {
    if (!drag || !delivery) return;
    if (positionPending) {
        positionPending = false;
        const bool accepted = delivery->moveTo(x, y, currentModifiers());
        if (!dropPending) sendStatus(accepted);
    }
    if (dropPending) {
        const bool taken = delivery->drop();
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
    reply.xclient.data.l[1] = taken ? 1 : 0;
    reply.xclient.data.l[2] = taken ? long(atoms[kActionCopy]) : 0;
    XSendEvent(dpy, source, False, NoEventMask, &reply);
    XFlush(dpy);
}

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
    const char* names[] = {"XdndAware", "XdndEnter", "XdndPosition", "XdndStatus",
                           "XdndLeave", "XdndDrop",  "XdndFinished", "XdndSelection"};
    XInternAtoms(dpy, const_cast<char**>(names), int(std::size(names)), False, atoms);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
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
    return list;
}

std::string DndSource::textOf(DragRef drag) {
    const auto all = flavorData(drag, kFlavorUnicode);
    return all.empty() ? std::string() : toUtf8(all.front());
}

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
        const bool aware = XGetWindowProperty(dpy, at, atoms[kSrcAware], 0, 1, False, XA_ATOM, &actual, &format, &count,
                                              &after, &data) == Success &&
                           data && count == 1 && *reinterpret_cast<Atom*>(data) >= 3;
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
    message.xclient.data.l[0] = long(owner);
    message.xclient.data.l[1] = l1;
    message.xclient.data.l[2] = l2;
    message.xclient.data.l[3] = l3;
    message.xclient.data.l[4] = l4;
    XSendEvent(dpy, to, False, NoEventMask, &message);
    XFlush(dpy);
}

bool DndSource::moveTo(DragRef drag, std::int32_t x, std::int32_t y) {
    const Window under = awareWindowAt(x, y);
    if (under != target) {
        if (target) send(target, atoms[kSrcLeave], 0, 0, 0, 0);
        target = under;
        accepted = false;
        if (target) {
            XSetSelectionOwner(dpy, atoms[kSrcSelection], owner, CurrentTime);
            Atom types[3] = {};
            int n = 0;
            if (!uriListOf(drag).empty()) types[n++] = XInternAtom(dpy, "text/uri-list", False);
            if (!textOf(drag).empty()) {
                types[n++] = XInternAtom(dpy, "UTF8_STRING", False);
                types[n++] = XInternAtom(dpy, "text/plain;charset=utf-8", False);
            }
            send(target, atoms[kSrcEnter], 5L << 24, long(types[0]), long(types[1]), long(types[2]));
        }
    }
    if (!target) return false;
    send(target, atoms[kSrcPosition], 0, long(x) << 16 | (long(y) & 0xFFFF), CurrentTime,
         long(XInternAtom(dpy, "XdndActionCopy", False)));
    return true;
}

bool DndSource::drop(DragRef drag) {
    if (!target) return false;
    if (!accepted) {
        leave(drag);
        return false;
    }
    uriList = uriListOf(drag);
    text = textOf(drag);
    send(target, atoms[kSrcDrop], 0, CurrentTime, 0, 0);
    target = 0;
    accepted = false;
    return true;
}

void DndSource::leave(DragRef) {
    if (target) send(target, atoms[kSrcLeave], 0, 0, 0, 0);
    target = 0;
    accepted = false;
}

void DndSource::serve(const XSelectionRequestEvent& request) {
    XEvent notify{};
    notify.xselection.type = SelectionNotify;
    notify.xselection.display = dpy;
    notify.xselection.requestor = request.requestor;
    notify.xselection.selection = request.selection;
    notify.xselection.target = request.target;
    notify.xselection.time = request.time;
    notify.xselection.property = None;
    const std::string targetName = [&] {
        char* name = XGetAtomName(dpy, request.target);
        std::string copy = name ? name : "";
        if (name) XFree(name);
        return copy;
    }();
    const std::string* data = nullptr;
    if (targetName == "text/uri-list" && !uriList.empty())
        data = &uriList;
    else if ((targetName == "UTF8_STRING" || targetName == "text/plain;charset=utf-8") && !text.empty())
        data = &text;
    if (data && request.property != None) {
        XChangeProperty(dpy, request.requestor, request.property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data->data()), int(data->size()));
        notify.xselection.property = request.property;
    }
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
        if (Window(event.xclient.data.l[0]) == target) accepted = (event.xclient.data.l[1] & 1) != 0;
    } else if (event.xclient.message_type == atoms[kSrcFinished]) {
        uriList.clear();
        text.clear();
    }
    return true;
}

} // namespace plat::x11
