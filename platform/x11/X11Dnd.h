#pragma once

#include "platform/PlatDrag.h"
// Before Xlib, whose macros would clash with its names.
#include "platform/PlatInput.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat::x11 {

// Whether a visual takes the 8-bit R, G, B of host-order 32-bit pixels where they lie.
inline bool isRgb888(const Visual* visual) {
    return visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
}

// Puts the rect (left, top, right, bottom) of 32-bit host-order A,R,G,B pixels (a Cairo image
// surface's) to the same place of a drawable, without copying them.
void putPixels(::Display* dpy, Drawable target, GC gc, Visual* visual, int depth, char* data, int width, int height,
               int stride, int left, int top, int right, int bottom);

// The receiving side of the X drag-and-drop protocol (version 5) for the program's windows:
// another client's drag becomes a drag of another program whose items are read from its
// selection, a file per line of a URI list ('furl') or its UTF-8 text ('utxt', UTF-16 in host
// order), and reaches the root views through the drag layer's delivery. The data is asked for
// at the first position; positions and the drop wait for it without blocking the loop.
class DndTarget {
public:
    explicit DndTarget(::Display* dpy);
    ~DndTarget();
    DndTarget(const DndTarget&) = delete;
    DndTarget& operator=(const DndTarget&) = delete;

    // Marks a window of the program as a drop site.
    void windowMade(Window id);
    // Whether the event belonged to the protocol (then it is handled).
    bool handle(const XEvent& event);

private:
    enum AtomIndex {
        kAware,
        kEnter,
        kPosition,
        kStatus,
        kLeave,
        kDrop,
        kFinished,
        kSelection,
        kTypeList,
        kActionCopy,
        kUriList,
        kUtf8,
        kTextUtf8,
        kTextPlain,
        kProperty,
        kAtomCount
    };
    void enter(const XClientMessageEvent& message);
    void position(const XClientMessageEvent& message);
    void dataArrived(const XSelectionEvent& selection);
    // Delivers the pending position (and drop) once the data is there.
    void deliver();
    void sendStatus(bool accepted);
    void finish(bool taken);
    void reset();

    ::Display* dpy;
    Atom atoms[kAtomCount] = {};
    Window source = 0;
    Window site = 0;
    std::vector<Atom> offered;
    Atom requested = 0;
    bool asked = false;
    DragRef drag = nullptr;
    std::unique_ptr<DragDelivery> delivery;
    int x = 0, y = 0;
    bool positionPending = false;
    bool dropPending = false;
};

// The dragging side for the program's own drags leaving its windows: the XDND-aware window of
// another client under the pointer hears enter, positions, leave and the drop; its 'furl'
// flavours are offered as a URI list, its 'utxt' flavour, or else the 'TEXT' a dragged string
// promises, as UTF-8 text under the three text targets. The data is taken at the drop, so the
// selection is served after the drag has ended here.
class DndSource : public DragExport {
public:
    // ours: whether an X window is one of the program's (those are reached through the views).
    DndSource(::Display* dpy, std::function<bool(Window)> ours);
    ~DndSource() override;
    DndSource(const DndSource&) = delete;
    DndSource& operator=(const DndSource&) = delete;

    bool moveTo(DragRef drag, std::int32_t x, std::int32_t y) override;
    bool drop(DragRef drag) override;
    void leave(DragRef drag) override;
    // Status, finished and selection requests; whether the event was one of them.
    bool handle(const XEvent& event);
    // The URI list and UTF-8 text the drag's items give (empty: none, or too long to serve).
    static std::string uriListOf(DragRef drag);
    static std::string textOf(DragRef drag);
    // The targets offered for that data, in order of preference.
    std::vector<Atom> targetsFor(const std::string& uris, const std::string& utf8) const;

private:
    Window awareWindowAt(int x, int y);
    void send(Window to, Atom type, long l1, long l2, long l3, long l4);
    void serve(const XSelectionRequestEvent& request);

    ::Display* dpy;
    std::function<bool(Window)> isOurs;
    Window owner = 0;
    Window target = 0;
    bool accepted = false;
    Atom atoms[15] = {};
    // Taken at the drop.
    std::string uriList, text;
};

// The drag image over every window: a small override-redirect window that follows the pointer,
// translucent where the server has a visual with alpha, and that the pointer passes through, so
// the window under it still receives the drag.
class DragImageWindow : public DragImageDisplay {
public:
    explicit DragImageWindow(::Display* dpy);
    ~DragImageWindow() override;
    DragImageWindow(const DragImageWindow&) = delete;
    DragImageWindow& operator=(const DragImageWindow&) = delete;

    void show(const DragImageLayer& layer, bool newPixels) override;
    void hide() override;
    Window id() const { return window; }

private:
    void make(int width, int height);
    void destroy();

    ::Display* dpy;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    GC gc = nullptr;
    Window window = 0;
    int width = 0, height = 0;
};

} // namespace plat::x11
