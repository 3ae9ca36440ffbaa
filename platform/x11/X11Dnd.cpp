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

} // namespace plat::x11
