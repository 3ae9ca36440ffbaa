#include "platform/x11/X11Backend.h"

#include "platform/PlatAlerts.h"
#include "platform/PlatEvents.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatInput.h"
#include "platform/PlatLazyCalls.h"
#include "platform/PlatMenus.h"
#include "platform/PlatModuleEnd.h"
#include "platform/PlatWindowBackend.h"
#include "platform/PlatWindows.h"
#include "platform/x11/X11Dnd.h"
#include "platform/x11/X11Keys.h"

#include <cairo.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace plat::x11 {

namespace {

// Kinds without decoration that the window manager must leave alone.
constexpr std::size_t kMaxDirtyRects = 16;

bool isOverrideRedirect(std::int32_t kind) {
    return kind == kWindowPopup || kind == kWindowHelp;
}

WinRect intersect(const WinRect& a, const WinRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool isEmpty(const WinRect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

WinRect unite(const WinRect& a, const WinRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool operator==(const WinRect& a, const WinRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool sameHints(const WindowHints& a, const WindowHints& b) {
    return a.minWidth == b.minWidth && a.minHeight == b.minHeight && a.maxWidth == b.maxWidth &&
           a.maxHeight == b.maxHeight && a.transientFor == b.transientFor && a.modal == b.modal &&
           a.attention == b.attention && a.hostWindow == b.hostWindow && a.overHostWindow == b.overHostWindow &&
           a.overLeft == b.overLeft && a.overTop == b.overTop;
}

// What the server shows of one native window; compared with the model at each idle pass.
struct XWin {
    Window id = 0;
    bool mapped = false;
    bool collapsed = false;
    bool zoomed = false;
    WinRect bounds;
    std::string title;
    bool titleSent = false;
    float alpha = 1.0f;
    WindowHints hints;
    bool hintsSent = false;
    Window parent = 0;
    // Sizes asked of the server and not yet confirmed: their notices are echoes, not changes.
    std::vector<std::pair<int, int>> requestedSizes;
    std::vector<WinRect> dirty;
    // The menu strip over the content (top-level document windows): its height on the server,
    // and whether it must be put again.
    int strip = 0;
    bool stripDirty = false;
    // The strip the size hints were sent for.
    int hintStrip = 0;
};

class Backend;
// Backends whose connection went: kept (never closed, the connection is unusable) so that
// nothing of them dangles.
std::vector<std::unique_ptr<Backend>>& lostBackends() {
    static auto& list = *new std::vector<std::unique_ptr<Backend>>;
    return list;
}
Backend* current = nullptr;
bool sharedMemoryAllowed = true;
XErrorHandler previousErrorHandler = nullptr;
XIOErrorHandler previousIOErrorHandler = nullptr;
bool handlersInstalled = false;
int lastErrorCode = 0;

class Backend : public WindowBackend, public EventBackend {
public:
    explicit Backend(::Display* connection) : dpy(connection) {
        screen = DefaultScreen(dpy);
        root = RootWindow(dpy, screen);
        visual = DefaultVisual(dpy, screen);
        depth = DefaultDepth(dpy, screen);
        gc = XCreateGC(dpy, root, 0, nullptr);
        // Pixels are put as they lie in the backbuffer: 32-bit words of X,R,G,B in host order.
        canPut = (depth == 24 || depth == 32) && isRgb888(visual);
        if (!canPut) std::fprintf(stderr, "X11: the default visual is not 24-bit true colour; windows stay blank\n");
        Bool supported = False;
        XkbSetDetectableAutoRepeat(dpy, True, &supported);
        detectableRepeat = supported;
        const char* names[] = {"WM_PROTOCOLS",
                               "WM_DELETE_WINDOW",
                               "UTF8_STRING",
                               "_NET_WM_NAME",
                               "_NET_WM_WINDOW_OPACITY",
                               "_NET_WM_WINDOW_TYPE",
                               "_NET_WM_WINDOW_TYPE_NORMAL",
                               "_NET_WM_WINDOW_TYPE_DIALOG",
                               "_NET_WM_WINDOW_TYPE_UTILITY",
                               "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                               "_NET_WM_WINDOW_TYPE_TOOLTIP",
                               "_NET_WM_STATE",
                               "_NET_WM_STATE_MODAL",
                               "_NET_WM_STATE_MAXIMIZED_VERT",
                               "_NET_WM_STATE_MAXIMIZED_HORZ",
                               "_NET_WM_STATE_HIDDEN",
                               "_NET_WM_STATE_DEMANDS_ATTENTION",
                               "_NET_WORKAREA",
                               "_MOTIF_WM_HINTS",
                               "WM_STATE"};
        XInternAtoms(dpy, const_cast<char**>(names), int(std::size(names)), False, atoms);
        // The leader of the program's window group, never shown: the window manager keeps the
        // group's floating windows and dialogs over its other windows by it.
        groupLeader = XCreateWindow(dpy, root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, 0, nullptr);
        initSharedMemory();
        readDisplays();
        dnd = std::make_unique<DndTarget>(dpy);
        dndSource = std::make_unique<DndSource>(dpy, [this](Window id) { return byId.count(id) != 0; });
        setDragExport(dndSource.get());
        dragImage = std::make_unique<DragImageWindow>(dpy);
        setDragImageDisplay(dragImage.get());
        XFlush(dpy);
    }

    ~Backend() override = default;

    ::Display* connection() const { return dpy; }
    Window dragImageId() const { return dragImage ? dragImage->id() : 0; }
    bool isLost() const { return lost; }
    bool sharedMemory() const { return shmWorks && sharedMemoryAllowed; }
    void markLost() { lost = true; }

    Window idOf(WindowRef window) const {
        const auto found = windows.find(window);
        return found == windows.end() ? 0 : found->second.id;
    }

    // --- WindowBackend ---

    bool created(WindowRef window) override {
        if (!lost) makeXWindow(window);
        // A window the server refused stays headless: the program goes on without it.
        return true;
    }

    void disposed(WindowRef window) override {
        if (isOverlayLayer(window)) coverDirty(window);
        const auto found = windows.find(window);
        if (found == windows.end()) return;
        if (!lost && found->second.id) {
            byId.erase(found->second.id);
            XDestroyWindow(dpy, found->second.id);
            XFlush(dpy);
        }
        windows.erase(found);
        if (focused == window) focused = nullptr;
    }

    void drawn(WindowRef window, const WinRect& rect) override {
        if (isOverlayLayer(window)) return layerDrawn(window, rect);
        const auto found = windows.find(window);
        if (found == windows.end() || isEmpty(rect)) return;
        addDirty(found->second, rect);
    }

    // The pointer moves on the server at once; a cursor hidden just before goes blank with it.
    void pointerWarped(std::int32_t x, std::int32_t y) override {
        if (lost) return;
        syncCursor();
        warpSerial = NextRequest(dpy);
        warpX = x;
        warpY = y;
        XWarpPointer(dpy, None, root, 0, 0, 0, 0, x, y);
        XFlush(dpy);
    }

    // A press, release or move that the server made before it moved the pointer happened, for
    // the program, where the pointer went: a click released before a pop-up slider warped the
    // pointer onto its handle must not drag the handle back to where the click was.
    void afterWarp(unsigned long serial, int xRoot, int yRoot, int& x, int& y) const {
        if (warpSerial == 0 || long(serial - warpSerial) >= 0) return;
        x += warpX - xRoot;
        y += warpY - yRoot;
    }

    // Our windows show the blank cursor.
    bool cursorBlank() const { return cursorValid && shownHidden && cursor && cursor == blank; }

    // An open menu takes every click and key: a click outside its windows reaches it too, in
    // coordinates of the grabbing window.
    void grabInput(WindowRef window) override {
        if (lost) return;
        if (!window) {
            if (!grabbing) return;
            grabbing = false;
            XUngrabPointer(dpy, CurrentTime);
            XUngrabKeyboard(dpy, CurrentTime);
            XFlush(dpy);
            return;
        }
        // The window is mapped first: only a viewable window can grab.
        syncAll();
        const Window id = idOf(window);
        if (!id || lost) return;
        const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        const int pointer = XGrabPointer(dpy, id, False, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        const int keyboard = XGrabKeyboard(dpy, id, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        grabbing = pointer == GrabSuccess || keyboard == GrabSuccess;
        XFlush(dpy);
    }

    // The strips show the bar's menus: they are put again, and windows whose strip comes or goes
    // change their height at the next pass.
    void menuBarChanged() override {
        for (auto& [window, x] : windows)
            x.stripDirty = true;
    }

    // --- windows of other programs ---

    bool foreignWindowBounds(std::uint64_t id, WinRect& out) override {
        if (lost || !id || goneForeign.count(Window(id))) return false;
        return foreignBounds(Window(id), out);
    }

    // The id goes to another client (a plug-in that makes its window inside ours), whose requests
    // may reach the server before ours: the window is made on the server first.
    std::uint64_t systemWindowId(WindowRef window) override {
        const Window id = idOf(window);
        if (id && !lost) XSync(dpy, False);
        return id;
    }

    void resizeForeignWindow(std::uint64_t id, std::int32_t dw, std::int32_t dh) override {
        WinRect b;
        if (!foreignWindowBounds(id, b)) return;
        const int w = std::clamp(b.right - b.left + dw, 1, 32767), h = std::clamp(b.bottom - b.top + dh, 1, 32767);
        lastErrorCode = 0;
        XResizeWindow(dpy, Window(id), unsigned(w), unsigned(h));
        XSync(dpy, False);
    }

    // The window's place on the screen; false for a window the server does not know (any more).
    bool foreignBounds(Window id, WinRect& out) {
        lastErrorCode = 0;
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(dpy, id, &attributes) || lastErrorCode) return false;
        int x = 0, y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(dpy, id, root, 0, 0, &x, &y, &child) || lastErrorCode) return false;
        out = {x, y, x + attributes.width, y + attributes.height};
        return true;
    }

    // The ancestor of a window that stands on the root (the window itself when it does); 0 when
    // the server does not know it.
    Window topLevelOf(Window id) {
        for (int depth = 0; id && depth < 64; ++depth) {
            Window rootOut = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            lastErrorCode = 0;
            if (!XQueryTree(dpy, id, &rootOut, &parent, &children, &count) || lastErrorCode) return 0;
            if (children) XFree(children);
            if (parent == root || !parent) return id;
            id = parent;
        }
        return 0;
    }

    // The window the window manager manages that holds the window: the nearest of it and its
    // ancestors that has the manager's state, else the one on the root; 0 when the server does
    // not know the window.
    Window managedWindowOf(Window id) {
        for (int depth = 0; id && depth < 64; ++depth) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            lastErrorCode = 0;
            const bool managed = XGetWindowProperty(dpy, id, atoms[kWMState], 0, 0, False, AnyPropertyType, &type,
                                                    &format, &count, &after, &data) == Success &&
                                 type != 0 && !lastErrorCode;
            if (data) XFree(data);
            if (managed) return id;
            Window rootOut = 0, parent = 0, *children = nullptr;
            unsigned childCount = 0;
            if (!XQueryTree(dpy, id, &rootOut, &parent, &children, &childCount) || lastErrorCode) return 0;
            if (children) XFree(children);
            if (parent == root || !parent) return id;
            id = parent;
        }
        return 0;
    }

    // An overlay over another program's window hears of that window's and its top-level's moves
    // and of its end, and the window manager keeps it over that top-level.
    void watchForeign(WindowRef window, XWin& x, Window host) {
        const Window top = watchHostChain(host);
        if (!top) return;
        XSetTransientForHint(dpy, x.id, top);
        placeOverHost(window);
    }

    // Another program's window and its top-level tell us of their moves and ends; the top-level,
    // or 0 when the server does not know the window.
    Window watchHostChain(Window host) {
        // Our own windows hear of their changes already; their masks stay as they are.
        if (!host || goneForeign.count(host) || windowOf(host)) return 0;
        const Window top = topLevelOf(host);
        if (!top) {
            goneForeign.insert(host);
            return 0;
        }
        lastErrorCode = 0;
        // The focus too: a window of ours inside takes the keyboard the host's window is given.
        XSelectInput(dpy, host, StructureNotifyMask | FocusChangeMask);
        watchedForeign[host] = host;
        if (top != host) {
            XSelectInput(dpy, top, StructureNotifyMask);
            watchedForeign[top] = host;
        }
        return top;
    }

    // A window inside a host's window keeps its place on the screen in the model, as every
    // window does, so that points of its views convert to the screen's (menus open under their
    // buttons); the host places it, and moves with its own window.
    bool readEmbeddedOrigin(WindowRef window, XWin& x) {
        if (x.parent == root || !x.id || lost) return false;
        int left = 0, top = 0;
        Window child = 0;
        lastErrorCode = 0;
        if (!XTranslateCoordinates(dpy, x.id, root, 0, 0, &left, &top, &child) || lastErrorCode) return false;
        const WinRect before = window->bounds;
        if (before.left == left && before.top == top) return false;
        const WinRect next{left, top, left + before.right - before.left, top + before.bottom - before.top};
        setWindowBounds(window, next);
        x.bounds = next;
        auto event = std::make_shared<Event>(kClassWindow, kWindowEventBoundsChanged);
        event->setInt(kParamAttributes, kBoundsChangeOriginChanged);
        event->set(kParamPreviousBounds, IntRect{before.left, before.top, before.right, before.bottom});
        post(window, event);
        return true;
    }

    // The top-level of another program's window that holds one of ours (a plug-in's editor in its
    // host), 0 when none does.
    Window embeddingTopLevel() {
        for (const auto& [window, x] : windows)
            if (x.parent && x.parent != root && !windowOf(x.parent))
                if (const Window top = managedWindowOf(x.parent)) return top;
        return 0;
    }

    std::vector<WindowRef> embeddedIn(Window host) const {
        std::vector<WindowRef> found;
        for (const auto& [window, x] : windows)
            if (x.parent == host) found.push_back(window);
        return found;
    }

    // The overlay takes the host's content origin plus its offset; the move reaches the window as
    // any other bounds change.
    void placeOverHost(WindowRef window) {
        const WindowHints hints = windowHints(window);
        WinRect host;
        if (!hints.overHostWindow || !foreignWindowBounds(hints.overHostWindow, host)) return;
        const WinRect before = window->bounds;
        const int left = host.left + hints.overLeft, top = host.top + hints.overTop;
        if (left == before.left && top == before.top) return;
        const WinRect next{left, top, left + before.right - before.left, top + before.bottom - before.top};
        setWindowBounds(window, next);
        auto event = std::make_shared<Event>(kClassWindow, kWindowEventBoundsChanged);
        event->setInt(kParamAttributes, kBoundsChangeOriginChanged);
        event->set(kParamPreviousBounds, IntRect{before.left, before.top, before.right, before.bottom});
        post(window, event);
    }

    // The window manager gives the keyboard to the host's window, not to the window of ours inside
    // it, which the host's window stands for: it goes on inside, so that window is active again
    // without a click; also when the host's window is given it again while ours had it (a click
    // on its title). Focus passing through to a window below stays where it goes.
    void handFocusInside(Window host, const XFocusChangeEvent& focus) {
        if (focus.mode != NotifyNormal && focus.mode != NotifyWhileGrabbed) return;
        if (focus.detail != NotifyNonlinear && focus.detail != NotifyAncestor && focus.detail != NotifyInferior) return;
        // The event may be old: a window the keyboard went to since keeps it.
        Window holder = 0;
        int revert = 0;
        XGetInputFocus(dpy, &holder, &revert);
        if (holder != host) return;
        for (WindowRef inner : embeddedIn(host)) {
            const XWin& x = windows[inner];
            if (!x.id || !x.mapped) continue;
            lastErrorCode = 0;
            XSetInputFocus(dpy, x.id, RevertToParent, CurrentTime);
            return;
        }
    }

    std::vector<WindowRef> overlaysOver(Window host) const {
        std::vector<WindowRef> found;
        for (const auto& [window, x] : windows)
            if (Window(windowHints(window).overHostWindow) == host) found.push_back(window);
        return found;
    }

    // Events of other programs' windows we watch: moves place the overlays again; when the host
    // window goes its overlays hide, and nothing acts on that window again.
    bool foreignEvent(const XEvent& event) {
        const auto watched = watchedForeign.find(event.xany.window);
        if (watched == watchedForeign.end()) return false;
        const Window host = watched->second;
        if (event.type == DestroyNotify && event.xdestroywindow.window == host) {
            goneForeign.insert(host);
            std::erase_if(watchedForeign, [host](const auto& each) { return each.second == host; });
            for (WindowRef overlay : overlaysOver(host))
                showWindow(overlay, false);
            return false;
        }
        if (event.type == FocusIn && event.xfocus.window == host) {
            handFocusInside(host, event.xfocus);
            return false;
        }
        if (event.type == ReparentNotify && event.xreparent.window != host) {
            // A window manager framed the top-level: watch the frame instead.
            for (WindowRef overlay : overlaysOver(host)) {
                auto found = windows.find(overlay);
                if (found != windows.end() && found->second.id) watchForeign(overlay, found->second, host);
            }
            if (!embeddedIn(host).empty()) watchHostChain(host);
        }
        if (event.type != ConfigureNotify && event.type != ReparentNotify) return false;
        bool posted = false;
        for (WindowRef embedded : embeddedIn(host))
            posted |= readEmbeddedOrigin(embedded, windows[embedded]);
        for (WindowRef overlay : overlaysOver(host)) {
            const WinRect before = overlay->bounds;
            placeOverHost(overlay);
            posted |= !(before == overlay->bounds);
        }
        return posted;
    }

    void changed(WindowRef window) override {
        // A layer that moved, showed, hid or joined changes the whole of what its window shows.
        if (isOverlayLayer(window)) coverDirty(window);
    }

    void coverDirty(WindowRef layer) {
        WindowRef covered = coveredWindow(layer);
        const auto found = windows.find(covered);
        if (!covered || found == windows.end()) return;
        addDirty(found->second,
                 {0, 0, covered->bounds.right - covered->bounds.left, covered->bounds.bottom - covered->bounds.top});
    }

    // --- EventBackend ---

    int fileDescriptor() override { return lost ? -1 : ConnectionNumber(dpy); }

    void readEvents() override { takeEvents(); }

    bool idle() override {
        if (lost) return finishIfLost();
        syncAll();
        if (!lost) XFlush(dpy);
        bool posted = false;
        if (!lost && XPending(dpy) > 0) posted = takeEvents();
        finishIfLost();
        return posted;
    }

    bool runPass() { return idle(); }

private:
    enum AtomIndex {
        kWMProtocols,
        kWMDeleteWindow,
        kUTF8String,
        kNetWMName,
        kNetWMOpacity,
        kNetWMType,
        kTypeNormal,
        kTypeDialog,
        kTypeUtility,
        kTypePopupMenu,
        kTypeTooltip,
        kNetWMState,
        kStateModal,
        kStateMaxVert,
        kStateMaxHorz,
        kStateHidden,
        kStateAttention,
        kNetWorkArea,
        kMotifHints,
        kWMState,
        kAtomCount
    };

    // --- setup ---

    void initSharedMemory() {
        int major = 0, minor = 0;
        Bool pixmaps = False;
        shmWorks = canPut && XShmQueryVersion(dpy, &major, &minor, &pixmaps);
        // A remote display answers yes and then cannot attach: the first put tries it.
    }

    void readDisplays() {
        const int width = DisplayWidth(dpy, screen), height = DisplayHeight(dpy, screen);
        Display main;
        main.bounds = {0, 0, width, height};
        main.available = main.bounds;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, root, atoms[kNetWorkArea], 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data && format == 32 && count >= 4) {
            const long* area = reinterpret_cast<const long*>(data);
            const WinRect work{std::int32_t(area[0]), std::int32_t(area[1]), std::int32_t(area[0] + area[2]),
                               std::int32_t(area[1] + area[3])};
            if (!isEmpty(intersect(work, main.bounds))) main.available = intersect(work, main.bounds);
        }
        if (data) XFree(data);
        setDisplays({main});
    }

    // --- windows ---

    // Overlay layers have no X window: their pixels go out with those of the window they cover.
    void layerDrawn(WindowRef layer, const WinRect& rect) {
        WindowRef covered = coveredWindow(layer);
        const auto found = windows.find(covered);
        if (!covered || found == windows.end() || isEmpty(rect)) return;
        const std::int32_t dx = layer->bounds.left - covered->bounds.left, dy = layer->bounds.top - covered->bounds.top;
        addDirty(found->second, {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy});
    }

    void makeXWindow(WindowRef window) {
        if (isOverlayLayer(window)) return;
        XWin& x = windows[window];
        if (x.id) return;
        const WinRect& b = window->bounds;
        XSetWindowAttributes attributes{};
        attributes.background_pixmap = 0; // None: Expose repaints from the backbuffer
        attributes.border_pixel = 0;
        attributes.bit_gravity = NorthWestGravity;
        attributes.override_redirect = isOverrideRedirect(window->kind) ? True : False;
        // Substructure: a plug-in's editor that lives inside tells its size changes.
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                                KeyReleaseMask | FocusChangeMask | StructureNotifyMask | SubstructureNotifyMask |
                                LeaveWindowMask;
        lastErrorCode = 0;
        const Window id =
            XCreateWindow(dpy, root, b.left, b.top, unsigned(std::max(1, b.right - b.left)),
                          unsigned(std::max(1, b.bottom - b.top)), 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWBackPixmap | CWBorderPixel | CWBitGravity | CWOverrideRedirect | CWEventMask, &attributes);
        if (!id || lost) {
            windows.erase(window);
            return;
        }
        x.id = id;
        x.parent = root;
        x.bounds = b;
        byId[id] = window;
        Atom protocols[] = {atoms[kWMDeleteWindow]};
        XSetWMProtocols(dpy, id, protocols, 1);
        Atom type = atoms[kTypeNormal];
        switch (window->kind) {
        case kWindowAlert:
        case kWindowMovableModal:
            type = atoms[kTypeDialog];
            break;
        case kWindowFloating:
        case kWindowUtility:
            type = atoms[kTypeUtility];
            break;
        case kWindowPopup:
            type = atoms[kTypePopupMenu];
            break;
        case kWindowHelp:
            type = atoms[kTypeTooltip];
            break;
        default:
            break;
        }
        XChangeProperty(dpy, id, atoms[kNetWMType], XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&type), 1);
        // A window of a titled kind asked without its title bar draws its own face (the about box):
        // the window manager adds no frame either.
        if (window->kind == kWindowOverlay || window->kind == kWindowSimple || (window->attributes & kAttrNoTitleBar)) {
            // flags, functions, decorations, input mode, status: decorations none.
            long motif[5] = {2, 0, 0, 0, 0};
            XChangeProperty(dpy, id, atoms[kMotifHints], atoms[kMotifHints], 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(motif), 5);
        }
        XClassHint classHint{const_cast<char*>("sampler"), const_cast<char*>("Sampler")};
        XSetClassHint(dpy, id, &classHint);
        dnd->windowMade(id);
        if (cursor) XDefineCursor(dpy, id, cursor);
        x.titleSent = false;
        x.alpha = -1.0f;
        x.hintsSent = false;
    }

    void addDirty(XWin& x, WinRect rect) {
        for (WinRect& each : x.dirty)
            if (!isEmpty(intersect(each, rect))) {
                each = unite(each, rect);
                return;
            }
        if (x.dirty.size() >= kMaxDirtyRects) {
            for (const WinRect& each : x.dirty)
                rect = unite(rect, each);
            x.dirty.clear();
        }
        x.dirty.push_back(rect);
    }

    void syncAll() {
        syncCursor();
        std::vector<Window> stack;
        for (WindowRef window : windowOrder()) {
            if (lost) return;
            if (!windows.count(window) || !windows[window].id) makeXWindow(window);
            auto found = windows.find(window);
            if (found == windows.end()) continue;
            sync(window, found->second);
            if (found->second.mapped && found->second.parent == root) stack.push_back(found->second.id);
        }
        if (lost) return;
        // Front first, as XRestackWindows takes them.
        if (stack != stacked && stack.size() > 1) XRestackWindows(dpy, stack.data(), int(stack.size()));
        stacked = std::move(stack);
        for (WindowRef window : windowOrder()) {
            auto found = windows.find(window);
            if (found != windows.end()) put(window, found->second);
        }
    }

    void sync(WindowRef window, XWin& x) {
        WindowHints hints = windowHints(window);
        // The application's attention request marks its own top-level windows.
        if (isAttentionRequested() && hints.hostWindow == 0 && !isOverrideRedirect(window->kind))
            hints.attention = true;
        // The strip makes the X window taller than the content it holds.
        const int strip = x.parent == root ? menuStripHeight(window) : 0;
        if (!x.hintsSent || !sameHints(hints, x.hints) || strip != x.hintStrip) sendHints(window, x, hints, strip);
        if (!(window->bounds == x.bounds) || strip != x.strip) {
            const WinRect& b = window->bounds;
            const bool resized = b.right - b.left != x.bounds.right - x.bounds.left ||
                                 b.bottom - b.top != x.bounds.bottom - x.bounds.top || strip != x.strip;
            x.bounds = b;
            const int oldStrip = x.strip;
            x.strip = strip;
            // The strip lies above the content, outside the window's bounds. Inside a host's
            // window the host places us: only the size is ours.
            const int w = std::max(1, b.right - b.left), h = std::max(1, b.bottom - b.top + strip);
            if (x.parent == root) {
                const int shift = strip - oldStrip;
                XMoveResizeWindow(dpy, x.id, b.left, b.top - strip, unsigned(w), unsigned(h));
                if (shift) shiftForeignChildren(x, shift);
            } else if (resized) {
                XResizeWindow(dpy, x.id, unsigned(w), unsigned(h));
            }
            if (resized) x.requestedSizes.emplace_back(w, h);
            if (resized) addDirty(x, {0, 0, b.right - b.left, b.bottom - b.top});
            if (resized && strip) x.stripDirty = true;
        }
        if (!x.titleSent || window->title != x.title) {
            x.titleSent = true;
            x.title = window->title;
            const auto* text = reinterpret_cast<const unsigned char*>(x.title.data());
            XChangeProperty(dpy, x.id, atoms[kNetWMName], atoms[kUTF8String], 8, PropModeReplace, text,
                            int(x.title.size()));
            XChangeProperty(dpy, x.id, XA_WM_NAME, atoms[kUTF8String], 8, PropModeReplace, text, int(x.title.size()));
        }
        const float alpha = std::isnan(window->alpha) ? 1.0f : std::clamp(window->alpha, 0.0f, 1.0f);
        if (alpha != x.alpha) {
            x.alpha = alpha;
            if (alpha >= 1.0f) {
                XDeleteProperty(dpy, x.id, atoms[kNetWMOpacity]);
            } else {
                unsigned long value = static_cast<unsigned long>(double(alpha) * 0xFFFFFFFFu);
                XChangeProperty(dpy, x.id, atoms[kNetWMOpacity], XA_CARDINAL, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(&value), 1);
            }
        }
        const bool stateChanged = window->zoomed != x.zoomed || window->collapsed != x.collapsed;
        if (stateChanged) {
            sendState(x, atoms[kStateMaxVert], window->zoomed, x.zoomed);
            sendState(x, atoms[kStateMaxHorz], window->zoomed, x.zoomed);
            sendState(x, atoms[kStateHidden], window->collapsed, x.collapsed);
            x.zoomed = window->zoomed;
            writeStates(x);
        }
        const bool shown = window->visible;
        if (shown && !x.mapped) {
            XMapWindow(dpy, x.id);
            x.mapped = true;
            addDirty(x, {0, 0, window->bounds.right - window->bounds.left, window->bounds.bottom - window->bounds.top});
        } else if (!shown && x.mapped) {
            XUnmapWindow(dpy, x.id);
            x.mapped = false;
        }
        if (window->collapsed != x.collapsed) {
            x.collapsed = window->collapsed;
            if (x.mapped && x.collapsed) XIconifyWindow(dpy, x.id, screen);
            if (x.mapped && !x.collapsed) XMapWindow(dpy, x.id);
        }
    }

    void placeBelowStrip(const XWin& x, Window child, int left, int top) {
        if (x.strip && top < x.strip && !windowOf(child)) XMoveWindow(dpy, child, left, top + x.strip);
    }

    // Other programs' windows inside ours keep their place on the content when the strip comes,
    // goes or changes its height.
    void shiftForeignChildren(const XWin& x, int dy) {
        Window rootOut = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        lastErrorCode = 0;
        if (!XQueryTree(dpy, x.id, &rootOut, &parent, &children, &count) || lastErrorCode) return;
        for (unsigned i = 0; i < count; ++i) {
            if (windowOf(children[i])) continue;
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(dpy, children[i], &attributes) && !lastErrorCode)
                XMoveWindow(dpy, children[i], attributes.x, attributes.y + dy);
        }
        if (children) XFree(children);
    }

    // A state change of a mapped window goes to the window manager as a request; an unmapped
    // window carries it in its property.
    void sendState(const XWin& x, Atom state, bool now, bool before) {
        if (!x.mapped || now == before) return;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = x.id;
        event.xclient.message_type = atoms[kNetWMState];
        event.xclient.format = 32;
        event.xclient.data.l[0] = now ? 1 : 0;
        event.xclient.data.l[1] = long(state);
        event.xclient.data.l[3] = 1;
        XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }

    void writeStates(const XWin& x) {
        std::vector<Atom> states;
        if (x.hints.modal) states.push_back(atoms[kStateModal]);
        if (x.zoomed) {
            states.push_back(atoms[kStateMaxVert]);
            states.push_back(atoms[kStateMaxHorz]);
        }
        if (x.collapsed) states.push_back(atoms[kStateHidden]);
        if (x.hints.attention) states.push_back(atoms[kStateAttention]);
        XChangeProperty(dpy, x.id, atoms[kNetWMState], XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(states.data()), int(states.size()));
    }

    void sendHints(WindowRef window, XWin& x, const WindowHints& hints, int strip) {
        const WindowHints before = x.hints;
        const bool first = !x.hintsSent;
        x.hints = hints;
        x.hintsSent = true;
        x.hintStrip = strip;
        XSizeHints size{};
        size.flags = PPosition | USPosition;
        size.x = window->bounds.left;
        size.y = window->bounds.top - strip;
        if (hints.minWidth > 0 || hints.minHeight > 0) {
            size.flags |= PMinSize;
            size.min_width = std::max(1, hints.minWidth);
            size.min_height = std::max(1, hints.minHeight) + strip;
        }
        if (hints.maxWidth > 0 || hints.maxHeight > 0) {
            size.flags |= PMaxSize;
            size.max_width = hints.maxWidth > 0 ? hints.maxWidth : 32767;
            size.max_height = hints.maxHeight > 0 ? hints.maxHeight + strip : 32767;
        }
        XSetWMNormalHints(dpy, x.id, &size);
        // The window manager knows an owner inside another window (a plug-in's in its host's) by
        // the window it manages around it.
        const auto owner = windows.find(hints.transientFor);
        const Window ownerId = owner == windows.end() || !owner->second.id ? 0
                               : owner->second.parent == root              ? owner->second.id
                                                                           : managedWindowOf(owner->second.id);
        // A floating window of no owner floats over all of the program's windows: it stands over
        // the group, which the root as its owner means.
        const bool floating = window->kind == kWindowFloating || window->kind == kWindowUtility;
        // Inside a host the group is the host's, not ours: a panel of a plug-in's editor stands
        // over the host's window that holds the editor, or a click in it would bury the panel.
        const Window hostTop = floating && !ownerId ? embeddingTopLevel() : 0;
        if (ownerId)
            XSetTransientForHint(dpy, x.id, ownerId);
        else if (hostTop && !hints.hostWindow && !hints.overHostWindow)
            XSetTransientForHint(dpy, x.id, hostTop);
        else if (floating && !hints.hostWindow && !hints.overHostWindow)
            XSetTransientForHint(dpy, x.id, root);
        else if (!hints.overHostWindow)
            XDeleteProperty(dpy, x.id, XA_WM_TRANSIENT_FOR);
        XWMHints wm{};
        wm.flags = InputHint | (hints.attention ? XUrgencyHint : 0) | (groupLeader ? WindowGroupHint : 0);
        wm.input = True;
        wm.window_group = groupLeader;
        XSetWMHints(dpy, x.id, &wm);
        if (!first) {
            sendState(x, atoms[kStateModal], hints.modal, before.modal);
            sendState(x, atoms[kStateAttention], hints.attention, before.attention);
        }
        writeStates(x);
        const Window parent = hints.hostWindow ? Window(hints.hostWindow) : root;
        if (parent != x.parent) {
            // Errors of requests before this one are not its own.
            XSync(dpy, False);
            lastErrorCode = 0;
            const bool top = parent == root;
            XReparentWindow(dpy, x.id, parent, top ? window->bounds.left : 0, top ? window->bounds.top : 0);
            // A host window that is gone leaves the window where it was.
            XSync(dpy, False);
            if (lastErrorCode == 0) x.parent = parent;
            stacked.clear();
            if (x.parent != root) {
                goneForeign.erase(parent);
                watchHostChain(parent);
                readEmbeddedOrigin(window, x);
            }
        }
        if (hints.overHostWindow && (first || before.overHostWindow != hints.overHostWindow ||
                                     before.overLeft != hints.overLeft || before.overTop != hints.overTop)) {
            // A window given anew is alive, also under the id of one that went before.
            if (first || before.overHostWindow != hints.overHostWindow) goneForeign.erase(Window(hints.overHostWindow));
            watchForeign(window, x, Window(hints.overHostWindow));
        }
    }

    void put(WindowRef window, XWin& x) {
        // While screen updates are held the dirty areas wait for the next put.
        if ((x.dirty.empty() && !(x.strip && x.stripDirty)) || !x.mapped || !x.id || !canPut || lost ||
            areScreenUpdatesDisabled())
            return;
        if (x.strip && x.stripDirty) putStrip(window, x);
        if (x.dirty.empty()) return;
        cairo_surface_t* surface = composeWindowOutput(window);
        if (!surface) return;
        cairo_surface_flush(surface);
        const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        auto* data = reinterpret_cast<char*>(cairo_image_surface_get_data(surface));
        const WinRect whole{0, 0, width, height};
        shmRow = 0;
        for (const WinRect& each : x.dirty) {
            const WinRect r = intersect(each, whole);
            if (isEmpty(r)) continue;
            if (putShared(x.id, data, stride, r, x.strip)) continue;
            putAt(x.id, data, width, height, stride, r, x.strip);
        }
        x.dirty.clear();
        // The segment is written again at the next put: the server must have read it.
        if (shmRow) XSync(dpy, False);
        shmRow = 0;
        cairo_surface_destroy(surface);
    }

    // The rect of the pixels, dy lower in the X window. Words of A,R,G,B in host order, as a
    // surface holds them, or bytes A,R,G,B in that order (bigEndian).
    void putAt(Window id, char* data, int width, int height, int stride, const WinRect& r, int dy,
               bool bigEndian = false) {
        XImage* image =
            XCreateImage(dpy, visual, unsigned(depth), ZPixmap, 0, data, unsigned(width), unsigned(height), 32, stride);
        if (!image) return;
        image->byte_order = bigEndian ? MSBFirst : LSBFirst;
        XPutImage(dpy, id, gc, image, r.left, r.top, r.left, r.top + dy, unsigned(r.right - r.left),
                  unsigned(r.bottom - r.top));
        image->data = nullptr; // the caller's
        XDestroyImage(image);
    }

    void putStrip(WindowRef window, XWin& x) {
        x.stripDirty = false;
        MenuStripImage image = renderMenuStrip(window->bounds.right - window->bounds.left);
        if (image.pixels.empty()) return;
        const int height = std::min(image.height, x.strip);
        putAt(x.id, reinterpret_cast<char*>(image.pixels.data()), image.width, image.height, image.width * 4,
              {0, 0, image.width, height}, 0, true);
    }

    // The server reads the segment when it runs the request, not when it is queued: each rect of
    // a put takes rows of its own, and a rect that no longer fits waits until the server has read
    // those before it.
    bool putShared(Window id, const char* data, int stride, const WinRect& r, int dy) {
        if (!shmWorks || !sharedMemoryAllowed) return false;
        const int w = r.right - r.left, h = r.bottom - r.top;
        if (!shmImage || shmImage->width < w || shmImage->height < h) {
            if (shmRow) XSync(dpy, False);
            shmRow = 0;
            releaseShared();
            if (!attachShared(std::max(w, 256), std::max(h, 256))) {
                shmWorks = false;
                return false;
            }
        }
        if (shmRow + h > shmImage->height) {
            XSync(dpy, False);
            shmRow = 0;
        }
        for (int row = 0; row < h; ++row)
            std::memcpy(shmImage->data + std::size_t(shmRow + row) * std::size_t(shmImage->bytes_per_line),
                        data + std::size_t(r.top + row) * std::size_t(stride) + std::size_t(r.left) * 4,
                        std::size_t(w) * 4);
        XShmPutImage(dpy, id, gc, shmImage, 0, shmRow, r.left, r.top + dy, unsigned(w), unsigned(h), False);
        shmRow += h;
        return true;
    }

    bool attachShared(int w, int h) {
        XImage* image =
            XShmCreateImage(dpy, visual, unsigned(depth), ZPixmap, nullptr, &shmInfo, unsigned(w), unsigned(h));
        if (!image) return false;
        shmInfo.shmid = shmget(IPC_PRIVATE, std::size_t(image->bytes_per_line) * std::size_t(h), IPC_CREAT | 0600);
        if (shmInfo.shmid < 0) {
            XDestroyImage(image);
            return false;
        }
        shmInfo.shmaddr = image->data = static_cast<char*>(shmat(shmInfo.shmid, nullptr, 0));
        if (shmInfo.shmaddr == reinterpret_cast<char*>(-1)) {
            shmctl(shmInfo.shmid, IPC_RMID, nullptr);
            image->data = nullptr;
            XDestroyImage(image);
            return false;
        }
        shmInfo.readOnly = False;
        lastErrorCode = 0;
        const bool attached = XShmAttach(dpy, &shmInfo) && (XSync(dpy, False), lastErrorCode == 0);
        // Gone with the last detach, also when the process dies.
        shmctl(shmInfo.shmid, IPC_RMID, nullptr);
        if (!attached) {
            shmdt(shmInfo.shmaddr);
            image->data = nullptr;
            XDestroyImage(image);
            return false;
        }
        shmImage = image;
        return true;
    }

    void releaseShared() {
        if (!shmImage) return;
        XShmDetach(dpy, &shmInfo);
        XSync(dpy, False);
        shmdt(shmInfo.shmaddr);
        shmImage->data = nullptr;
        XDestroyImage(shmImage);
        shmImage = nullptr;
    }

    // --- cursors ---

    void syncCursor() {
        const std::int32_t theme = currentThemeCursor();
        const bool hidden = cursorLevel() <= 0;
        const CursorRecord& record = currentCursorRecord();
        if (cursorValid && theme == shownTheme && hidden == shownHidden &&
            (theme != -1 || std::memcmp(record.bytes, shownRecord.bytes, sizeof record.bytes) == 0))
            return;
        cursorValid = true;
        shownTheme = theme;
        shownHidden = hidden;
        shownRecord = record;
        Cursor next = 0;
        if (hidden)
            next = blankCursor();
        else if (theme == -1)
            next = recordCursor(record);
        else
            next = themeCursor(theme);
        if (recordShown && cursor && cursor != next) XFreeCursor(dpy, cursor);
        recordShown = !hidden && theme == -1;
        cursor = next;
        for (const auto& [window, x] : windows)
            if (x.id) XDefineCursor(dpy, x.id, cursor);
    }

    Cursor themeCursor(std::int32_t theme) {
        const auto found = themeCursors.find(theme);
        if (found != themeCursors.end()) return found->second;
        const Cursor made = XCreateFontCursor(dpy, cursorShapeForTheme(theme));
        themeCursors[theme] = made;
        return made;
    }

    Cursor blankCursor() {
        if (blank) return blank;
        const char bits[1] = {0};
        Pixmap pixmap = XCreateBitmapFromData(dpy, root, bits, 1, 1);
        XColor black{};
        blank = XCreatePixmapCursor(dpy, pixmap, pixmap, &black, &black, 0, 0);
        XFreePixmap(dpy, pixmap);
        return blank;
    }

    // A 16 x 16 record: image rows, mask rows (most significant bit leftmost), hot spot v, h.
    Cursor recordCursor(const CursorRecord& record) {
        char image[32], mask[32];
        for (int i = 0; i < 32; ++i) {
            image[i] = char(reverseBits(record.bytes[i]));
            mask[i] = char(reverseBits(std::uint8_t(record.bytes[32 + i] | record.bytes[i])));
        }
        const int v = std::clamp(int(std::int16_t(record.bytes[64] << 8 | record.bytes[65])), 0, 15);
        const int h = std::clamp(int(std::int16_t(record.bytes[66] << 8 | record.bytes[67])), 0, 15);
        Pixmap source = XCreateBitmapFromData(dpy, root, image, 16, 16);
        Pixmap shape = XCreateBitmapFromData(dpy, root, mask, 16, 16);
        XColor black{}, white{};
        white.red = white.green = white.blue = 0xFFFF;
        const Cursor made = XCreatePixmapCursor(dpy, source, shape, &black, &white, unsigned(h), unsigned(v));
        XFreePixmap(dpy, source);
        XFreePixmap(dpy, shape);
        return made;
    }

    static std::uint8_t reverseBits(std::uint8_t b) {
        b = std::uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
        b = std::uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
        return std::uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
    }

    // --- events ---

    bool takeEvents() {
        bool posted = false;
        while (!lost && XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (lost) break;
            posted |= handle(event);
        }
        finishIfLost();
        return posted;
    }

    WindowRef windowOf(Window id) const {
        const auto found = byId.find(id);
        return found == byId.end() ? nullptr : found->second;
    }

    static std::uint32_t modifiersOf(unsigned state) {
        std::uint32_t modifiers = 0;
        if (state & ShiftMask) modifiers |= kModShift;
        if (state & LockMask) modifiers |= kModCapsLock;
        if (state & ControlMask) modifiers |= kModCommand;
        if (state & Mod1Mask) modifiers |= kModOption;
        if (state & Mod4Mask) modifiers |= kModControl;
        return modifiers;
    }

    void post(WindowRef window, EventRef event) {
        event->setDestination(windowTarget(window));
        mainQueue().post(std::move(event));
    }

    bool handle(XEvent& event) {
        WindowRef window = windowOf(event.xany.window);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            return false;
        }
        // The dragging side's messages come to a window of its own.
        if (dndSource->handle(event)) return false;
        if (!window) return foreignEvent(event);
        // Drags of other clients reach the views directly; nothing is posted.
        if (dnd->handle(event)) return false;
        XWin& x = windows[window];
        switch (event.type) {
        case Expose: {
            const int top = event.xexpose.y - x.strip;
            if (top < 0) x.stripDirty = true;
            if (top + event.xexpose.height > 0)
                addDirty(x, {event.xexpose.x, std::max(0, top), event.xexpose.x + event.xexpose.width,
                             top + event.xexpose.height});
            return false;
        }
        case CreateNotify:
            // Another program's window made inside ours (a plug-in's editor) starts at the content
            // origin, below the strip.
            if (event.xcreatewindow.parent == x.id)
                placeBelowStrip(x, event.xcreatewindow.window, event.xcreatewindow.x, event.xcreatewindow.y);
            return false;
        case ReparentNotify:
            if (event.xreparent.parent == x.id)
                placeBelowStrip(x, event.xreparent.window, event.xreparent.x, event.xreparent.y);
            return false;
        case ConfigureNotify:
            if (event.xconfigure.window != x.id) return childConfigured(window, event.xconfigure);
            return configured(window, x, event.xconfigure);
        case ClientMessage:
            if (event.xclient.message_type == atoms[kWMProtocols] &&
                Atom(event.xclient.data.l[0]) == atoms[kWMDeleteWindow]) {
                Event close(kClassWindow, kWindowEventClose);
                sendWindowEvent(window, close);
            }
            return false;
        case ButtonPress:
            // Inside a host's window no window manager hands the keyboard over: a click takes it.
            if (x.parent != root) XSetInputFocus(dpy, x.id, RevertToParent, event.xbutton.time);
            return button(window, event.xbutton);
        case ButtonRelease:
            return button(window, event.xbutton);
        case MotionNotify: {
            // Only the latest of a run of moves matters; a press or release between ends the run.
            while (XEventsQueued(dpy, QueuedAlready) > 0) {
                XEvent next;
                XPeekEvent(dpy, &next);
                if (next.type != MotionNotify || next.xany.window != event.xany.window) break;
                XNextEvent(dpy, &event);
            }
            // The buttons held as the server saw them at the move (left, right, middle).
            const unsigned state = event.xmotion.state;
            const std::uint16_t held = state & Button1Mask ? 1 : state & Button3Mask ? 2 : state & Button2Mask ? 3 : 0;
            auto moved = std::make_shared<Event>(kClassMouse, held ? kMouseDragged : kMouseMoved);
            int mx = event.xmotion.x, my = event.xmotion.y;
            afterWarp(event.xmotion.serial, event.xmotion.x_root, event.xmotion.y_root, mx, my);
            setLocation(*moved, window, mx, my);
            moved->setInt(kParamKeyModifiers, modifiersOf(state));
            if (held) moved->setInt(kParamMouseButton, held);
            post(window, moved);
            return true;
        }
        case LeaveNotify: {
            // What a mouse-tracking loop ends on: the pointer left the window with a button held
            // (the release still comes here), or another client grabbed it (no release comes).
            const XCrossingEvent& crossing = event.xcrossing;
            const bool held = (crossing.state & (Button1Mask | Button2Mask | Button3Mask)) != 0;
            if (crossing.detail == NotifyInferior || (!held && crossing.mode != NotifyGrab)) return false;
            auto left = std::make_shared<Event>(kClassMouse, kMouseExited);
            setLocation(*left, window, crossing.x, crossing.y);
            left->setInt(kParamKeyModifiers, modifiersOf(crossing.state));
            post(window, left);
            return true;
        }
        case KeyPress:
        case KeyRelease:
            return key(window, event.xkey);
        case FocusIn:
        case FocusOut: {
            if (event.xfocus.detail == NotifyPointer || event.xfocus.mode == NotifyGrab ||
                event.xfocus.mode == NotifyUngrab)
                return false;
            // The keyboard went to a window inside this one (an editor in ours): this one is still
            // the user's active window.
            if (event.type == FocusOut && event.xfocus.detail == NotifyInferior) return false;
            const bool in = event.type == FocusIn;
            if (in == (focused == window)) return false;
            focused = in ? window : nullptr;
            if (!in) keysDown.clear();
            // The program is in front while one of its windows has the keyboard: an alert shown
            // otherwise asks for the user's attention. A move between two of its windows passes
            // through "not in front" within the same pass.
            setFrontProcess(in);
            highlightWindow(window, in);
            post(window, std::make_shared<Event>(kClassWindow, in ? kWindowEventActivated : kWindowEventDeactivated));
            return true;
        }
        default:
            return false;
        }
    }

    // A child window of another program (ours are top-level or live in a host's window).
    bool childConfigured(WindowRef window, const XConfigureEvent& configure) {
        if (windowOf(configure.window)) return false;
        auto event = std::make_shared<Event>(kClassWindow, kWindowEventForeignChildResized);
        event->set(kParamDimensions, PointF{float(configure.width), float(configure.height)});
        post(window, event);
        return true;
    }

    bool configured(WindowRef window, XWin& x, const XConfigureEvent& configure) {
        const WinRect before = window->bounds;
        WinRect next = before;
        const auto echo = std::find(x.requestedSizes.begin(), x.requestedSizes.end(),
                                    std::pair<int, int>(configure.width, configure.height));
        if (echo != x.requestedSizes.end()) {
            x.requestedSizes.erase(x.requestedSizes.begin(), echo + 1);
        } else {
            next.right = next.left + configure.width;
            next.bottom = next.top + configure.height - x.strip;
        }
        // A window manager's own notice gives the position on the screen; the strip is above
        // the content.
        if (configure.send_event && x.parent == root) {
            next = {configure.x, configure.y + x.strip, configure.x + configure.width, configure.y + configure.height};
        }
        // Inside a host's window the place is the host's to give: where it lies on the screen.
        if (x.parent != root) {
            int left = 0, top = 0;
            Window child = 0;
            if (XTranslateCoordinates(dpy, x.id, root, 0, 0, &left, &top, &child))
                next = {left, top, left + next.right - next.left, top + next.bottom - next.top};
        }
        if (next == before) return false;
        setWindowBounds(window, next);
        x.bounds = next;
        // Our windows inside this one move with it.
        for (WindowRef embedded : embeddedIn(x.id))
            readEmbeddedOrigin(embedded, windows[embedded]);
        std::uint32_t change = 0;
        if (next.right - next.left != before.right - before.left ||
            next.bottom - next.top != before.bottom - before.top)
            change |= kBoundsChangeSizeChanged;
        if (next.left != before.left || next.top != before.top) change |= kBoundsChangeOriginChanged;
        auto event = std::make_shared<Event>(kClassWindow, kWindowEventBoundsChanged);
        event->setInt(kParamAttributes, change);
        event->set(kParamPreviousBounds, IntRect{before.left, before.top, before.right, before.bottom});
        post(window, event);
        return true;
    }

    void setLocation(Event& event, WindowRef window, int x, int y) {
        // Screen coordinates of the model, whoever placed the X window; a point on the strip
        // lies above the content.
        const auto found = windows.find(window);
        const int strip = found == windows.end() ? 0 : found->second.strip;
        event.set(kParamMouseLocation, PointF{float(window->bounds.left + x), float(window->bounds.top - strip + y)});
    }

    bool button(WindowRef window, const XButtonEvent& xb) {
        const std::uint32_t modifiers = modifiersOf(xb.state);
        if (xb.button >= 4 && xb.button <= 7) {
            if (xb.type != ButtonPress) return false;
            auto wheel = std::make_shared<Event>(kClassMouse, kMouseWheel);
            setLocation(*wheel, window, xb.x, xb.y);
            wheel->setInt(kParamKeyModifiers, modifiers);
            // Vertical axis 1, horizontal 0; up and left are positive.
            wheel->setInt(kParamMouseWheelAxis, xb.button <= 5 ? 1 : 0);
            wheel->setInt(kParamMouseWheelDelta, xb.button == 4 || xb.button == 6 ? 1 : -1);
            post(window, wheel);
            return true;
        }
        // X counts left, middle, right; the platform left, right, middle.
        static constexpr std::uint16_t kButtons[] = {0, 1, 3, 2};
        if (xb.button < 1 || xb.button > 3) return false;
        const std::uint16_t platformButton = kButtons[xb.button];
        auto event = std::make_shared<Event>(kClassMouse, xb.type == ButtonPress ? kMouseDown : kMouseUp);
        int bx = xb.x, by = xb.y;
        afterWarp(xb.serial, xb.x_root, xb.y_root, bx, by);
        setLocation(*event, window, bx, by);
        event->setInt(kParamKeyModifiers, modifiers);
        event->setInt(kParamMouseButton, platformButton);
        if (xb.type == ButtonPress)
            event->setInt(kParamClickCount, clicks.press(platformButton, std::uint32_t(xb.time), xb.x_root, xb.y_root));
        post(window, event);
        return true;
    }

    bool key(WindowRef window, XKeyEvent& xk) {
        const bool press = xk.type == KeyPress;
        // Without detectable repeat the server sends a release just before each repeated press.
        if (!press && !detectableRepeat && XEventsQueued(dpy, QueuedAfterReading) > 0) {
            XEvent next;
            XPeekEvent(dpy, &next);
            if (next.type == KeyPress && next.xkey.keycode == xk.keycode && next.xkey.time == xk.time) return false;
        }
        const KeySym base = XLookupKeysym(&xk, 0);
        const std::uint32_t before = modifiersOf(xk.state);
        if (const std::uint32_t bit = modifierBitOfKeysym(base)) {
            std::uint32_t after = press ? before | bit : before & ~bit;
            if (bit == kModCapsLock) after = before ^ bit;
            if (after == before) return false;
            auto changed = std::make_shared<Event>(kClassKeyboard, kRawKeyModifiersChanged);
            changed->setInt(kParamKeyModifiers, after);
            post(window, changed);
            return true;
        }
        std::uint32_t kind = press ? kRawKeyDown : kRawKeyUp;
        if (press && !keysDown.insert(xk.keycode).second) kind = kRawKeyRepeat;
        if (!press) keysDown.erase(xk.keycode);
        // The typed character: Shift, Caps Lock and the third level count; Ctrl and Super are
        // Command and Control here and must not turn letters into control codes.
        XKeyEvent plain = xk;
        plain.state &= ~(ControlMask | Mod4Mask);
        char latin[8];
        KeySym typed = 0;
        XLookupString(&plain, latin, sizeof latin, &typed, nullptr);
        const KeyRecord record = keyRecordFor(base, typed, xk.keycode, (xk.state & Mod4Mask) != 0);
        auto event = std::make_shared<Event>(kClassKeyboard, kind);
        event->setInt(kParamKeyCode, record.keyCode);
        event->setInt(kParamKeyCharCode, record.character);
        event->setInt(kParamKeyModifiers, before);
        event->setInt(kParamKeyboardType, 40);
        // Inside a host's window the keys nobody here takes are the host's (its menu keys).
        if (windows[window].parent != root)
            event->setInt(kParamSystemKey, std::int64_t(std::uint64_t(xk.time) << 24 |
                                                        std::uint64_t(xk.state & 0xFFFF) << 8 | (xk.keycode & 0xFF)));
        post(window, event);
        return true;
    }

public:
    // A key of a window inside a host's window that nothing here took goes to the host's window,
    // as the server would have sent it there.
    void eventNotTaken(Event& event) override {
        std::int64_t record = 0;
        if (lost || event.getClass() != kClassKeyboard || !event.get(kParamSystemKey, record)) return;
        for (const auto& [window, x] : windows) {
            if (x.parent == root || !x.id || event.getDestination() != windowTarget(window)) continue;
            XEvent forward{};
            XKeyEvent& key = forward.xkey;
            key.type = event.getKind() == kRawKeyUp ? KeyRelease : KeyPress;
            key.display = dpy;
            key.window = x.parent;
            key.root = root;
            key.time = Time(std::uint64_t(record) >> 24);
            key.state = unsigned(record >> 8) & 0xFFFF;
            key.keycode = unsigned(record) & 0xFF;
            key.same_screen = True;
            lastErrorCode = 0;
            XSendEvent(dpy, x.parent, False, key.type == KeyPress ? KeyPressMask : KeyReleaseMask, &forward);
            XFlush(dpy);
            return;
        }
    }

private:
    bool finishIfLost() {
        if (!lost) return false;
        if (current == this) {
            std::fprintf(stderr, "X11: the connection to the display went; the windows go on without it\n");
            current = nullptr;
            setBackend(nullptr);
            setWindowBackend(nullptr);
            setDragExport(nullptr);
            setDragImageDisplay(nullptr);
            // Asked again at the next window, so a display that is back is used again.
            resetWindowSystem();
            auto& lostList = lostBackends();
            for (auto& each : liveBackends())
                if (each.get() == this) lostList.push_back(std::move(each));
            std::erase(liveBackends(), nullptr);
        }
        return false;
    }

public:
    static std::vector<std::unique_ptr<Backend>>& liveBackends() {
        static std::atomic<std::vector<std::unique_ptr<Backend>>*> list{nullptr};
        return moduleSingleton(list);
    }

private:
    ::Display* dpy;
    int screen = 0;
    Window root = 0;
    Window groupLeader = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    bool canPut = false;
    bool shmWorks = false;
    XShmSegmentInfo shmInfo{};
    XImage* shmImage = nullptr;
    // The first row of the segment that no put of this pass uses yet.
    int shmRow = 0;
    bool detectableRepeat = false;
    bool lost = false;
    // The request that last moved the pointer, and where it went (screen coordinates).
    unsigned long warpSerial = 0;
    int warpX = 0, warpY = 0;
    Atom atoms[kAtomCount] = {};
    std::map<WindowRef, XWin> windows;
    std::map<Window, WindowRef> byId;
    // Other programs' windows we hear of (a host window or its top-level) and the host window
    // each stands for; host windows that went.
    std::map<Window, Window> watchedForeign;
    std::set<Window> goneForeign;
    std::vector<Window> stacked;
    WindowRef focused = nullptr;
    bool grabbing = false;
    std::set<unsigned> keysDown;
    ClickCounter clicks;
    // Cursor.
    bool cursorValid = false;
    std::int32_t shownTheme = 0;
    bool shownHidden = false;
    CursorRecord shownRecord;
    bool recordShown = false;
    Cursor cursor = 0;
    Cursor blank = 0;
    std::map<std::int32_t, Cursor> themeCursors;
    std::unique_ptr<DndTarget> dnd;
    std::unique_ptr<DndSource> dndSource;
    std::unique_ptr<DragImageWindow> dragImage;
};

bool ours(::Display* dpy) {
    for (const auto& each : Backend::liveBackends())
        if (each->connection() == dpy) return true;
    for (const auto& each : lostBackends())
        if (each->connection() == dpy) return true;
    return false;
}

// Errors of our own requests are noted, never fatal; other connections' go to the handler that
// was there before.
int onError(::Display* dpy, XErrorEvent* error) {
    if (ours(dpy)) {
        lastErrorCode = error->error_code;
        return 0;
    }
    return previousErrorHandler ? previousErrorHandler(dpy, error) : 0;
}

void markLost(::Display* dpy) {
    for (const auto& each : Backend::liveBackends())
        if (each->connection() == dpy) each->markLost();
}

// Xlib would end the process after these; the loss is noted and the process goes on.
int onIOError(::Display* dpy) {
    markLost(dpy);
    return 0;
}

void onIOErrorExit(::Display* dpy, void*) {
    markLost(dpy);
}

} // namespace

WindowBackend* openBackend() {
    if (current && !current->isLost()) return current;
    if (!loadLazyLibrary(kX11Library) || !loadLazyLibrary(kXextLibrary) || !loadLazyLibrary(kCairoLibrary)) {
        static bool toldMissing = false;
        if (!toldMissing) std::fprintf(stderr, "X11: cannot load the X11 or Cairo library; windows are headless\n");
        toldMissing = true;
        return nullptr;
    }
    ::Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        static bool told = false;
        if (!told) std::fprintf(stderr, "X11: cannot open the display; windows are headless\n");
        told = true;
        return nullptr;
    }
    if (!handlersInstalled) {
        handlersInstalled = true;
        previousErrorHandler = XSetErrorHandler(onError);
        previousIOErrorHandler = XSetIOErrorHandler(onIOError);
        // The handlers are process-wide: when this module goes, the ones before come back (where
        // nobody set others since), so that no later error of the host calls unloaded code.
        atModuleEnd(
            [](void*) {
                if (XErrorHandler now = XSetErrorHandler(previousErrorHandler); now != onError) XSetErrorHandler(now);
                if (XIOErrorHandler now = XSetIOErrorHandler(previousIOErrorHandler); now != onIOError)
                    XSetIOErrorHandler(now);
                handlersInstalled = false;
            },
            nullptr);
    }
    XSetIOErrorExitHandler(dpy, onIOErrorExit, nullptr);
    Backend::liveBackends().push_back(std::make_unique<Backend>(dpy));
    current = Backend::liveBackends().back().get();
    setBackend(current);
    return current;
}

void* display() {
    return current ? current->connection() : nullptr;
}

std::uint64_t dragImageWindowId() {
    return current ? current->dragImageId() : 0;
}

std::uint64_t windowId(NativeWindow* window) {
    return current ? current->idOf(window) : 0;
}

bool usesSharedMemory() {
    return current && current->sharedMemory();
}

bool readServerPixels(NativeWindow* window, std::vector<std::uint8_t>& bytes, std::int32_t& width,
                      std::int32_t& height) {
    auto* dpy = static_cast<::Display*>(display());
    const auto id = ::Window(windowId(window));
    if (!dpy || !id) return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(dpy, id, &attributes) || attributes.width <= 0 || attributes.height <= 0) return false;
    XImage* image =
        XGetImage(dpy, id, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image) return false;
    width = attributes.width;
    height = attributes.height;
    bytes.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            std::uint8_t* out = &bytes[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            out[0] = 0xFF;
            out[1] = std::uint8_t(pixel >> 16);
            out[2] = std::uint8_t(pixel >> 8);
            out[3] = std::uint8_t(pixel);
        }
    XDestroyImage(image);
    return true;
}

void allowSharedMemory(bool allowed) {
    sharedMemoryAllowed = allowed;
}

bool connectionLost() {
    return !current && !lostBackends().empty();
}

bool cursorBlank() {
    return current && current->cursorBlank();
}

bool runIdlePass() {
    return current ? current->runPass() : false;
}

} // namespace plat::x11
