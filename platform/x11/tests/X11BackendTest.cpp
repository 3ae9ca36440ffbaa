// The X11 backend against a real server: these tests choose the backend themselves and skip
// without a display; CI runs them under a virtual one without a window manager.

#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/windows/UChildWindow.h"
#include "platform/PlatAlerts.h"
#include "platform/PlatEvents.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindowBackend.h"
#include "platform/PlatWindows.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/tests/X11ServerTestSupport.h"
#include "platform/x11/X11Keys.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/socket.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace plat;

::Display* ours() {
    // The backend's own connection, as opposed to the peer's. TearDown checks it for null before
    // it runs an idle pass.
    return static_cast<::Display*>(x11::display());
}

// Two connections meet at one server: the backend's, and peer, which plays the user, the window
// manager or another program. X keeps the order of requests within a connection but not between
// two, so a test calls pass() after acting through one and before looking through the other.
class X11Test : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty string means the server was opened, any other is the reason for the skip.
        // GTEST_SKIP leaves this function alone, so a derived SetUp has to ask IsSkipped() before
        // it goes on.
        const std::string why = x11test::openServer(peer, hasXTest);
        if (!why.empty()) GTEST_SKIP() << why;
        // Events left by an earlier test would otherwise turn up in this one's take().
        mainQueue().flush();
    }

    void TearDown() override {
        // Windows are disposed first and the idle pass follows, so that the backend can still act
        // on their going. A test that disposes of a window itself has to remove it from made, or
        // it would be disposed of twice here.
        for (WindowRef window : made)
            disposeWindow(window);
        if (ours()) x11::runIdlePass();
        mainQueue().flush();
        // TearDown runs after a skipped SetUp too, when there may be no peer connection to close.
        if (peer) XCloseDisplay(peer);
    }

    // Creates the window with no attributes and notes it for TearDown. A test that needs
    // attributes calls createWindow itself and adds the window to made.
    WindowRef make(std::int32_t kind, const WinRect& bounds, bool show = true) {
        WindowRef window = createWindow(kind, 0, bounds);
        made.push_back(window);
        if (show) showWindow(window, true);
        return window;
    }

    // Everything the server has for us is read and posted; what we have goes to the server.
    void pass() { x11test::pass(peer); }

    // Gives 0 for a window that has no X window of its own, such as a closed one or an overlay
    // drawn as a layer; tests check for that before they hand the id to Xlib.
    Window id(WindowRef window) { return Window(x11::windowId(window)); }

    // The coordinates are the screen's, not the window's. XTest input takes the server's normal
    // route to the window under the pointer, so the motion has to come before the press.
    void click(int x, int y, unsigned button) {
        XTestFakeMotionEvent(peer, DefaultScreen(peer), x, y, 0);
        XTestFakeButtonEvent(peer, button, True, 0);
        XTestFakeButtonEvent(peer, button, False, 0);
        pass();
    }

    // Empties the whole queue and drops events of other classes. A test that wants two classes
    // from the same pass cannot get them by two calls: the second would find nothing.
    std::vector<EventRef> take(std::uint32_t eventClass) {
        std::vector<EventRef> events;
        while (EventRef event = mainQueue().receive({}, 0, true))
            if (event->getClass() == eventClass) events.push_back(event);
        return events;
    }

    ::Display* peer = nullptr;
    bool hasXTest = false;
    std::vector<WindowRef> made;
};

// Pixels as 0xRRGGBB of the server's image and of the backbuffer (opaque pixels only are drawn).
struct Readback {
    int differing = 0;
    int total = 0;
};

Readback compareWithBackbuffer(::Display* dpy, Window id, WindowRef window) {
    std::vector<std::uint8_t> bytes;
    std::int32_t width = 0, height = 0;
    // The backbuffer sets the size of the comparison, and the same width and height are then asked
    // of the server. The X window therefore has to be as large as the backbuffer already, since X
    // refuses to read outside a window.
    readSurfacePixels(windowBackbuffer(window), bytes, width, height);
    XImage* image = XGetImage(dpy, id, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    Readback result;
    // A failed read counts as one pixel out of one differing, so it is reported as a complete
    // mismatch and not as an empty comparison.
    if (!image) return {1, 1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Four bytes a pixel with alpha first and no padding between rows: in a window 160
            // wide, pixel (30, 30) starts at (30 * 160 + 30) * 4 = 19320. Byte 0, the alpha, is
            // left out of the comparison because the X pixel has nothing to match it.
            const std::uint8_t* argb = &bytes[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            const int dr = std::abs(int((pixel >> 16) & 0xFF) - int(argb[1]));
            const int dg = std::abs(int((pixel >> 8) & 0xFF) - int(argb[2]));
            const int db = std::abs(int(pixel & 0xFF) - int(argb[3]));
            // The worst of the three channels decides, so a pixel counts once however many of its
            // channels are off.
            if (std::max({dr, dg, db}) > golden::kChannelTolerance) ++result.differing;
            ++result.total;
        }
    XDestroyImage(image);
    return result;
}

// Draws a flat background, a rectangle and a curve, which gives the comparisons plain areas,
// straight edges and a smoothed line. It changes the backbuffer; the server sees it after the next
// pass. The assertion inside ends this helper but not the test that called it.
void drawScene(WindowRef window) {
    std::unique_ptr<Context> context = beginWindowContext(window);
    ASSERT_TRUE(context);
    context->setRGBFillColor(0.93, 0.93, 0.93, 1);
    context->fillRect({0, 0, double(context->width()), double(context->height())});
    context->setRGBFillColor(0.8, 0.1, 0.1, 1);
    context->fillRect({10, 12, 60, 40});
    context->setRGBStrokeColor(0.1, 0.2, 0.9, 1);
    context->setLineWidth(3);
    context->beginPath();
    context->addArc(110, 70, 30, 0, 6.28318, false);
    context->strokePath();
    endWindowContext(context);
}

bool withinGoldenTolerance(const Readback& r) {
    // Rounding down makes small images strict: when the allowed share comes to less than one
    // pixel, none may differ. Nothing compared at all is a failure too.
    return r.total > 0 && r.differing <= int(std::floor(double(r.total) * golden::kPixelShare));
}

// Runs its tests once with plain image transfer (false) and once with shared memory (true), so
// both ways of putting pixels on the server meet the same expectations.
class X11PutTest : public X11Test, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        X11Test::SetUp();
        // The skip in the base class returned from that function alone; without this line the
        // set-up would go on without a display.
        if (IsSkipped()) return;
        x11::allowSharedMemory(GetParam());
        // Allowing shared memory does not mean the server offers it. The plain variant needs no
        // extension and runs regardless.
        if (GetParam() && !x11::usesSharedMemory()) GTEST_SKIP() << "no MIT-SHM on this display";
    }
    void TearDown() override {
        // The setting belongs to the backend and outlives the fixture, so it is put back for the
        // tests that follow in the same process.
        x11::allowSharedMemory(true);
        X11Test::TearDown();
    }
};

INSTANTIATE_TEST_SUITE_P(SharedAndPlain, X11PutTest, ::testing::Values(false, true));

TEST_P(X11PutTest, WindowReadBackEqualsItsHeadlessSnapshotAlsoAfterExpose) {
    WindowRef window = make(kWindowDocument, {40, 50, 200, 170});
    pass();
    drawScene(window);
    pass();
    ASSERT_NE(id(window), 0u);
    // The comparison before the cover is the baseline: without it, a mismatch at the end could as
    // well come from the first transfer.
    EXPECT_TRUE(withinGoldenTolerance(compareWithBackbuffer(ours(), id(window), window)));

    // A window of someone else's over it and gone again: the exposed part comes from the
    // backbuffer, without a new drawing.
    const Window cover = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 20, 30, 150, 100, 0, 0, 0x00FF00);
    XSetWindowAttributes attributes{};
    // Override-redirect keeps a window manager from moving or framing the cover, so it lies where
    // the test put it. It spans (20, 30) to (170, 130) on the screen and so hides the upper left
    // 130 by 80 pixels of the window.
    attributes.override_redirect = True;
    XChangeWindowAttributes(peer, cover, CWOverrideRedirect, &attributes);
    XMapRaised(peer, cover);
    XSync(peer, False);
    XDestroyWindow(peer, cover);
    // Taken before the pass that handles the exposure. An unchanged count afterwards shows that no
    // drawing context was begun, so the pixels can only have come from the backbuffer.
    const WindowContextCounts before = windowContextCounts();
    pass();
    EXPECT_EQ(windowContextCounts().begun, before.begun);
    EXPECT_TRUE(withinGoldenTolerance(compareWithBackbuffer(ours(), id(window), window)));
}

TEST_P(X11PutTest, SeveralExposedAreasEachGetTheirOwnPixels) {
    WindowRef window = make(kWindowDocument, {40, 50, 200, 170});
    pass();
    drawScene(window);
    pass();
    ASSERT_NE(id(window), 0u);
    // Two windows of someone else's over different parts, gone in the same pass: each area is put
    // from its own part of the backbuffer, not from the other's.
    std::vector<Window> covers;
    // In the window's own coordinates the covers hide (0, 0) to (70, 50) and (80, 40) to (150,
    // 110). The first lies over most of the red rectangle and the second over most of the circle,
    // so an area filled from the wrong part of the backbuffer shows as a mismatch.
    for (const WinRect& r : {WinRect{40, 50, 110, 100}, WinRect{120, 90, 190, 160}}) {
        const Window cover =
            XCreateSimpleWindow(peer, DefaultRootWindow(peer), r.left, r.top, unsigned(r.right - r.left),
                                unsigned(r.bottom - r.top), 0, 0, 0xFF00FF);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        XChangeWindowAttributes(peer, cover, CWOverrideRedirect, &attributes);
        XMapRaised(peer, cover);
        covers.push_back(cover);
    }
    XSync(peer, False);
    for (Window cover : covers)
        XDestroyWindow(peer, cover);
    // Both covers are gone on the server before the backend reads anything, so the two exposures
    // are waiting together when the pass begins.
    XSync(peer, False);
    pass();
    EXPECT_TRUE(withinGoldenTolerance(compareWithBackbuffer(ours(), id(window), window)));
}

TEST_P(X11PutTest, ChangedPixelsReachTheServerAtTheNextIdlePassOnly) {
    WindowRef window = make(kWindowDocument, {40, 50, 200, 170});
    drawScene(window);
    pass();
    {
        std::unique_ptr<Context> context = beginWindowContext(window);
        context->setRGBFillColor(0, 0.6, 0, 1);
        context->fillRect({100, 100, 20, 20});
        endWindowContext(context);
    }
    // Sends what the backend has already asked for, without an idle pass. Had drawing gone
    // straight to the server, the new colour would be there by now, so the read below shows that
    // it waited.
    XSync(ours(), False);
    XImage* stale = XGetImage(peer, id(window), 105, 105, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(stale, nullptr);
    // A green of 0.6 is 153 of 255, or 0x99. Pixel (105, 105) lies inside the square that starts
    // at (100, 100); the mask drops the bits of the X pixel beyond its 24 colour bits.
    EXPECT_NE(XGetPixel(stale, 0, 0) & 0xFFFFFF, 0x009900u);
    XDestroyImage(stale);
    pass();
    XImage* fresh = XGetImage(peer, id(window), 105, 105, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(fresh, nullptr);
    // The same pixel after one pass: together with the read before it, this shows that the pass is
    // what carries the drawing over.
    EXPECT_EQ(XGetPixel(fresh, 0, 0) & 0xFFFFFF, 0x009900u);
    XDestroyImage(fresh);
}

TEST_F(X11Test, PopupsAndTagsAreOverrideRedirectAndTypedByKind) {
    struct Case {
        std::int32_t kind;
        bool overrideRedirect;
        const char* type;
    };
    // Override-redirect takes a window out of the window manager's hands, which suits a menu or a
    // tooltip; the other three kinds stay managed. The type is set for both sorts, as compositors
    // read it too.
    const Case cases[] = {{kWindowDocument, false, "_NET_WM_WINDOW_TYPE_NORMAL"},
                          {kWindowMovableModal, false, "_NET_WM_WINDOW_TYPE_DIALOG"},
                          {kWindowFloating, false, "_NET_WM_WINDOW_TYPE_UTILITY"},
                          {kWindowPopup, true, "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
                          {kWindowHelp, true, "_NET_WM_WINDOW_TYPE_TOOLTIP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        WindowRef window = make(c.kind, {10, 10, 60, 40});
        pass();
        XWindowAttributes attributes{};
        ASSERT_TRUE(XGetWindowAttributes(peer, id(window), &attributes));
        EXPECT_EQ(bool(attributes.override_redirect), c.overrideRedirect);
        // Viewable is more than mapped: the ancestors have to be mapped as well.
        EXPECT_EQ(attributes.map_state, IsViewable);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so 1 reads a single atom, the first and preferred type
        // in the list.
        ASSERT_EQ(XGetWindowProperty(peer, id(window), XInternAtom(peer, "_NET_WM_WINDOW_TYPE", False), 0, 1, False,
                                     XA_ATOM, &type, &format, &count, &after, &data),
                  Success);
        ASSERT_EQ(count, 1u);
        // Xlib hands out 32-bit properties as an array of longs even where a long has 64 bits.
        // Atom is an unsigned long, so the cast fits on both; a cast to a 32-bit type would not.
        EXPECT_EQ(*reinterpret_cast<Atom*>(data), XInternAtom(peer, c.type, False));
        XFree(data);
    }
}

// The window manager's frame: none for the kinds that draw their whole face, nor for a titled kind
// asked without its title bar.
TEST_F(X11Test, OnlyWindowsWithATitleBarAskTheWindowManagerForAFrame) {
    const struct {
        std::int32_t kind;
        std::uint32_t attributes;
        bool framed;
    } cases[] = {{kWindowDocument, 0, true},
                 {kWindowMovableModal, 0, true},
                 {kWindowDocument, kAttrNoTitleBar, false},
                 {kWindowFloating, kAttrNoTitleBar, false},
                 {kWindowSimple, 0, false}};
    const Atom motif = XInternAtom(peer, "_MOTIF_WM_HINTS", False);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.attributes);
        // Created directly because make() passes no attributes; adding it to made leaves the
        // disposal to TearDown.
        WindowRef window = createWindow(c.kind, c.attributes, {10, 10, 60, 40});
        made.push_back(window);
        showWindow(window, true);
        pass();
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The hints are five words, of which the first holds flags and the third the decorations.
        // Flag value 2 says that the decorations word counts, so the window is framed when the
        // property is missing or short, when that flag is clear, or when the decorations are not
        // 0. A missing property is still Success, with a count of 0.
        ASSERT_EQ(XGetWindowProperty(peer, id(window), motif, 0, 5, False, motif, &type, &format, &count, &after, &data),
                  Success);
        // Without the hints the window manager frames the window; with them, decorations (the third word) none.
        const bool framed = count < 5 || !(reinterpret_cast<long*>(data)[0] & 2) || reinterpret_cast<long*>(data)[2] != 0;
        if (data) XFree(data);
        EXPECT_EQ(framed, c.framed);
    }
}

// Reads at most 32 atoms. A window without the property gives an empty list and no error, so
// hasAtom simply answers false for it.
std::vector<Atom> atomList(::Display* dpy, Window id, const char* property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> atoms;
    if (XGetWindowProperty(dpy, id, XInternAtom(dpy, property, False), 0, 32, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        atoms.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
        XFree(data);
    }
    return atoms;
}

// Interning with False creates the atom when the server does not know it yet, so a name nobody has
// used gives an atom that is in no list instead of None.
bool hasAtom(::Display* dpy, Window id, const char* property, const char* atom) {
    const std::vector<Atom> atoms = atomList(dpy, id, property);
    return std::find(atoms.begin(), atoms.end(), XInternAtom(dpy, atom, False)) != atoms.end();
}

TEST_F(X11Test, LimitsTitleOpacityOwnerAndStatesReachTheServer) {
    WindowRef owner = make(kWindowDocument, {0, 0, 300, 200});
    // Left hidden until limits, owner and states are set, so the window is mapped with its
    // properties already decided, when a window manager first looks at them.
    WindowRef dialog = make(kWindowMovableModal, {50, 50, 250, 150}, false);
    // Equal minimum and maximum make a window of fixed size; both pairs have to arrive in the
    // hints.
    setWindowSizeLimits(dialog, 200, 100, 200, 100);
    setWindowTransientFor(dialog, owner);
    setWindowModal(dialog, true);
    dialog->title = "Überblick ∞";
    dialog->alpha = 0.5f;
    dialog->zoomed = true;
    showWindow(dialog, true);
    pass();

    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(peer, id(dialog), &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_TRUE(hints.flags & PMaxSize);
    EXPECT_EQ(hints.min_width, 200);
    EXPECT_EQ(hints.min_height, 100);
    EXPECT_EQ(hints.max_width, 200);
    EXPECT_EQ(hints.max_height, 100);
    Window transient = 0;
    ASSERT_TRUE(XGetTransientForHint(peer, id(dialog), &transient));
    EXPECT_EQ(transient, id(owner));
    EXPECT_TRUE(hasAtom(peer, id(dialog), "_NET_WM_STATE", "_NET_WM_STATE_MODAL"));
    EXPECT_TRUE(hasAtom(peer, id(dialog), "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT"));

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for 64 units of four bytes, up to 256 bytes. The count that comes back is in bytes,
    // since UTF-8 text has format 8: this title has 11 characters and 14 bytes, which shows that
    // it is sent as UTF-8 and not cut to its number of characters.
    ASSERT_EQ(XGetWindowProperty(peer, id(dialog), XInternAtom(peer, "_NET_WM_NAME", False), 0, 64, False,
                                 XInternAtom(peer, "UTF8_STRING", False), &type, &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), count), "Überblick ∞");
    XFree(data);
    data = nullptr;
    const Atom opacity = XInternAtom(peer, "_NET_WM_WINDOW_OPACITY", False);
    ASSERT_EQ(
        XGetWindowProperty(peer, id(dialog), opacity, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data),
        Success);
    ASSERT_EQ(count, 1u);
    // The property scales opacity to 32 bits, with 0xFFFFFFFF for opaque. Half of that is no whole
    // number, hence the small tolerance.
    EXPECT_NEAR(double(*reinterpret_cast<unsigned long*>(data)) / 0xFFFFFFFFu, 0.5, 1e-6);
    XFree(data);
    data = nullptr;

    // Opacity NaN is taken as opaque: no property. Attention, unlimited size, the owner gone.
    dialog->alpha = std::nanf("");
    requestWindowAttention(dialog, true);
    setWindowSizeLimits(dialog, 0, 0, 0, 0);
    disposeWindow(owner);
    // The owner was just disposed of, so it leaves the list before TearDown gets to it.
    std::erase(made, owner);
    pass();
    XGetWindowProperty(peer, id(dialog), opacity, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data);
    // A property that does not exist reads as a count of 0, which tells the removed opacity from
    // one left at its old value.
    EXPECT_EQ(count, 0u);
    if (data) XFree(data);
    EXPECT_TRUE(hasAtom(peer, id(dialog), "_NET_WM_STATE", "_NET_WM_STATE_DEMANDS_ATTENTION"));
    XWMHints* wm = XGetWMHints(peer, id(dialog));
    ASSERT_NE(wm, nullptr);
    EXPECT_TRUE(wm->flags & XUrgencyHint);
    XFree(wm);
    ASSERT_TRUE(XGetWMNormalHints(peer, id(dialog), &hints, &supplied));
    // Limits of 0 mean no limit: both flags have to go, as sizes of 0 with the flags still set
    // would be limits to a window manager.
    EXPECT_FALSE(hints.flags & (PMinSize | PMaxSize));
    // The hint has to go with the owner, or it would name an X window that no longer exists.
    EXPECT_FALSE(XGetTransientForHint(peer, id(dialog), &transient));
}

// The window manager keeps a floating window of no owner over every window of its group, which
// the root as its owner asks for; one with an owner stands over that owner.
TEST_F(X11Test, FloatingWindowsStandOverTheProgramsWindowGroup) {
    WindowRef document = make(kWindowDocument, {0, 0, 300, 200});
    WindowRef panel = make(kWindowFloating, {20, 20, 120, 120});
    WindowRef owned = make(kWindowFloating, {40, 40, 140, 140});
    setWindowTransientFor(owned, document);
    pass();
    // Gives 0 both for a window without hints and for hints that name no group.
    const auto group = [&](WindowRef window) {
        XWMHints* wm = XGetWMHints(peer, id(window));
        if (!wm) return Window(0);
        const Window leader = (wm->flags & WindowGroupHint) ? wm->window_group : 0;
        XFree(wm);
        return leader;
    };
    // Checked first because two missing groups would both read as 0 and make the equalities below
    // pass.
    EXPECT_NE(group(document), Window(0));
    EXPECT_EQ(group(panel), group(document));
    EXPECT_EQ(group(owned), group(document));
    Window owner = 0;
    ASSERT_TRUE(XGetTransientForHint(peer, id(panel), &owner));
    EXPECT_EQ(owner, DefaultRootWindow(peer));
    ASSERT_TRUE(XGetTransientForHint(peer, id(owned), &owner));
    EXPECT_EQ(owner, id(document));
    // An ordinary document window gets no such hint, so neither the root nor another window counts
    // as its owner.
    EXPECT_FALSE(XGetTransientForHint(peer, id(document), &owner));
}

TEST_F(X11Test, TheApplicationsAttentionRequestMarksItsWindowsUrgent) {
    WindowRef window = make(kWindowDocument, {0, 0, 50, 50});
    // The hints are read anew at each call, because the test wants the server's present state. A
    // window without hints counts as not urgent, and the copy Xlib allocates is freed here.
    auto urgent = [&] {
        XWMHints* wm = XGetWMHints(peer, id(window));
        const bool set = wm && (wm->flags & XUrgencyHint);
        if (wm) XFree(wm);
        return set;
    };
    pass();
    EXPECT_FALSE(urgent());
    // The request names no window; the backend has to carry it to the program's windows by itself,
    // and take the mark away again when it is cancelled.
    requestAttention();
    pass();
    EXPECT_TRUE(urgent());
    cancelAttention();
    pass();
    EXPECT_FALSE(urgent());
}

TEST_F(X11Test, HiddenWindowsAreUnmappedAndBoundsMoveTheXWindow) {
    WindowRef window = make(kWindowDocument, {30, 40, 130, 140});
    pass();
    // The rectangle holds edges, not a size: 260 - 60 gives the width of 200 and 220 - 70 the
    // height of 150 that are expected below.
    setWindowBounds(window, {60, 70, 260, 220});
    pass();
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(peer, id(window), &attributes));
    EXPECT_EQ(attributes.x, 60);
    EXPECT_EQ(attributes.y, 70);
    EXPECT_EQ(attributes.width, 200);
    EXPECT_EQ(attributes.height, 150);
    // Bounds the program set itself are not reported back to it as an event. The call also empties
    // the queue, so the events counted below come from the resize alone.
    EXPECT_TRUE(take(kClassWindow).empty());

    // A size the window system chose (a window manager's; the peer's here) comes back as a
    // bounds change of the model.
    XResizeWindow(peer, id(window), 180, 120);
    pass();
    EXPECT_EQ(window->bounds.right - window->bounds.left, 180);
    EXPECT_EQ(window->bounds.bottom - window->bounds.top, 120);
    const std::vector<EventRef> changes = take(kClassWindow);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]->getKind(), kWindowEventBoundsChanged);
    std::int64_t change = 0;
    changes[0]->get(kParamAttributes, change);
    // Only the size changed, so the event says so and mentions no move.
    EXPECT_EQ(change, kBoundsChangeSizeChanged);
    showWindow(window, false);
    pass();
    ASSERT_TRUE(XGetWindowAttributes(peer, id(window), &attributes));
    // The server still answers for the window, so hiding unmaps it and does not destroy it.
    EXPECT_EQ(attributes.map_state, IsUnmapped);
}

TEST_F(X11Test, DeleteWindowMessageClosesThroughTheWindowTarget) {
    WindowRef window = make(kWindowDocument, {30, 40, 130, 140});
    installStandardWindowHandler(window);
    int closes = 0;
    // Counts the request and returns kEventNotHandled, so the standard handler still gets the
    // event and closes the window. Answering it as handled would keep the window open and fail the
    // checks below.
    windowTarget(window)->install({{kClassWindow, kWindowEventClose}}, [&](HandlerCall&, Event&) {
        ++closes;
        return std::int32_t(kEventNotHandled);
    });
    pass();
    const Window xid = id(window);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = xid;
    message.xclient.message_type = XInternAtom(peer, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = long(XInternAtom(peer, "WM_DELETE_WINDOW", False));
    // With an empty event mask the server delivers the message to the client that created the
    // window. That is how a window manager's request reaches the backend although the peer sends
    // it.
    XSendEvent(peer, xid, False, NoEventMask, &message);
    pass();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(std::find(windowOrder().begin(), windowOrder().end(), window), windowOrder().end());
    // The close disposed of the test's one window, so TearDown must not do it again.
    made.clear();
    XWindowAttributes attributes{};
    EXPECT_EQ(x11::windowId(window), 0u);
    // The X window is gone with it (the peer's request fails instead).
    const XErrorHandler previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    // Asking for a destroyed window raises an error at which Xlib's default handler ends the
    // process. The empty handler lets the call return 0 instead.
    EXPECT_FALSE(XGetWindowAttributes(peer, xid, &attributes));
    // The error handler is one for the whole process and not for a connection, so leaving the
    // empty one in place would hide errors in later tests.
    XSetErrorHandler(previous);
}

TEST_F(X11Test, ClicksAndWheelReachTheViewUnderThePointer) {
    if (!hasXTest) GTEST_SKIP() << "no XTest";
    WindowRef window = make(kWindowDocument, {100, 100, 400, 300});
    NativeView* child = createView();
    child->visible = true;
    child->frame = {20, 30, 120, 90};
    addSubview(contentView(window), child);
    pass();

    int reached = 0;
    windowTarget(window)->install({{kClassMouse, kMouseDown}}, [&](HandlerCall&, Event& event) {
        PointF where;
        event.get(kParamMouseLocation, where);
        // The event gives the place on the screen, while the view is looked up in the window's
        // coordinates: (150, 160) less the corner (100, 100) is (50, 60), inside the child.
        if (viewForMouse(window, int(where.x) - window->bounds.left, int(where.y) - window->bounds.top) == child)
            ++reached;
        return std::int32_t(kNoErr);
    });

    struct Case {
        unsigned xButton;
        std::int64_t button;
    };
    // X numbers the middle button 2 and the right one 3, the platform the other way round, so the
    // two numbers have to change places.
    for (const Case& c : {Case{1, 1}, Case{2, 3}, Case{3, 2}}) {
        SCOPED_TRACE(c.xButton);
        click(100 + 50, 100 + 60, c.xButton);
        std::vector<EventRef> events = take(kClassMouse);
        std::vector<EventRef> downs;
        for (const EventRef& event : events)
            if (event->getKind() == kMouseDown || event->getKind() == kMouseUp) downs.push_back(event);
        ASSERT_EQ(downs.size(), 2u);
        EXPECT_EQ(downs[0]->getKind(), kMouseDown);
        EXPECT_EQ(downs[1]->getKind(), kMouseUp);
        std::int64_t button = 0;
        EXPECT_TRUE(downs[0]->get(kParamMouseButton, button));
        EXPECT_EQ(button, c.button);
        PointF where;
        ASSERT_TRUE(downs[0]->get(kParamMouseLocation, where));
        EXPECT_EQ(where.x, 150);
        EXPECT_EQ(where.y, 160);
        EXPECT_EQ(downs[0]->getDestination(), windowTarget(window));
        // take() removed the events from the queue, so nothing has dispatched them yet. Sending
        // the press here runs the handler installed above, and three buttons make it count to 3.
        dispatcherTarget().send(*downs[0]);
    }
    EXPECT_EQ(reached, 3);

    // A drag: moves with the right button held are drags of button 2; after the release, moves.
    XTestFakeMotionEvent(peer, DefaultScreen(peer), 140, 150, 0);
    XTestFakeButtonEvent(peer, 3, True, 0);
    // This motion and the next follow each other with the button held, and the expected list has a
    // single drag for both: moves that wait together are merged into one.
    XTestFakeMotionEvent(peer, DefaultScreen(peer), 145, 152, 0);
    XTestFakeMotionEvent(peer, DefaultScreen(peer), 150, 155, 0);
    XTestFakeButtonEvent(peer, 3, False, 0);
    XTestFakeMotionEvent(peer, DefaultScreen(peer), 155, 158, 0);
    pass();
    std::vector<std::pair<std::uint32_t, std::int64_t>> drag;
    for (const EventRef& event : take(kClassMouse)) {
        std::int64_t button = 0;
        event->get(kParamMouseButton, button);
        drag.emplace_back(event->getKind(), button);
    }
    // The press and the release keep the moves on either side of them apart, so the order of the
    // five events is certain. A move without a button reads as 0, the value the variable starts
    // with.
    const std::vector<std::pair<std::uint32_t, std::int64_t>> expectedDrag = {
        {kMouseMoved, 0}, {kMouseDown, 2}, {kMouseDragged, 2}, {kMouseUp, 2}, {kMouseMoved, 0}};
    EXPECT_EQ(drag, expectedDrag);

    struct Wheel {
        unsigned xButton;
        std::int64_t axis, delta;
    };
    // X has no wheel event and reports each notch as a click of buttons 4 to 7. Buttons 4 and 5
    // are the vertical axis, 1, and buttons 6 and 7 the horizontal, 0; the first of each pair
    // counts as +1.
    for (const Wheel& w : {Wheel{4, 1, 1}, Wheel{5, 1, -1}, Wheel{6, 0, 1}, Wheel{7, 0, -1}}) {
        SCOPED_TRACE(w.xButton);
        click(160, 170, w.xButton);
        std::vector<EventRef> wheels;
        for (const EventRef& event : take(kClassMouse))
            if (event->getKind() == kMouseWheel) wheels.push_back(event);
        // A notch is a press and a release on the server; one event shows that the release does
        // not scroll a second time.
        ASSERT_EQ(wheels.size(), 1u);
        // The axis starts at -1 because 0 is a real axis: a missing parameter would otherwise pass
        // for the horizontal one.
        std::int64_t axis = -1, delta = 0;
        wheels[0]->get(kParamMouseWheelAxis, axis);
        wheels[0]->get(kParamMouseWheelDelta, delta);
        EXPECT_EQ(axis, w.axis);
        EXPECT_EQ(delta, w.delta);
    }
}

TEST_F(X11Test, FocusInAndOutAreActivation) {
    WindowRef first = make(kWindowDocument, {0, 0, 100, 100});
    WindowRef second = make(kWindowDocument, {200, 0, 300, 100});
    pass();
    // The peer does here what a window manager does on a click. The server refuses the focus to a
    // window that is not viewable, which is why a pass comes first.
    XSetInputFocus(peer, id(first), RevertToParent, CurrentTime);
    pass();
    XSetInputFocus(peer, id(second), RevertToParent, CurrentTime);
    pass();
    std::vector<std::pair<EventTarget*, std::uint32_t>> seen;
    for (const EventRef& event : take(kClassWindow))
        seen.emplace_back(event->getDestination(), event->getKind());
    // The window losing the keyboard is told before the one gaining it, so the program never sees
    // two active windows at once.
    const std::vector<std::pair<EventTarget*, std::uint32_t>> expected = {
        {windowTarget(first), kWindowEventActivated},
        {windowTarget(first), kWindowEventDeactivated},
        {windowTarget(second), kWindowEventActivated}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(first->highlighted);
    EXPECT_TRUE(second->highlighted);
    EXPECT_TRUE(isFrontProcess());

    // The keyboard going to another program's window puts this one behind.
    const Window other = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 400, 0, 50, 50, 0, 0, 0);
    XMapWindow(peer, other);
    XSync(peer, False);
    XSetInputFocus(peer, other, RevertToParent, CurrentTime);
    pass();
    // A change of focus between the program's own windows left this true above; it turns false
    // when none of them has the keyboard.
    EXPECT_FALSE(isFrontProcess());
    XSetInputFocus(peer, id(first), RevertToParent, CurrentTime);
    pass();
    EXPECT_TRUE(isFrontProcess());
    XDestroyWindow(peer, other);
    XSync(peer, False);
}

// The key records the framework makes of keys typed on the server.
class X11KeyTest : public X11Test {
protected:
    // The key events of one stroke sorted by kind, in order of arrival within a kind. What is not
    // a down, a repeat or an up goes under modifiers.
    struct Typed {
        std::vector<EventRef> downs, repeats, ups, modifiers;
    };

    // Presses the held keys in order, then the key, and lets the held ones go in reverse order, as
    // fingers would. Key codes come from the peer's keyboard map, so the same keysym may be
    // another key on another layout. The result holds the events of this call, provided the queue
    // was empty before.
    Typed type(KeySym keysym, std::vector<KeySym> held = {}, int presses = 1) {
        for (KeySym each : held)
            XTestFakeKeyEvent(peer, XKeysymToKeycode(peer, each), True, 0);
        const KeyCode code = XKeysymToKeycode(peer, keysym);
        for (int i = 0; i < presses; ++i)
            XTestFakeKeyEvent(peer, code, True, 0);
        XTestFakeKeyEvent(peer, code, False, 0);
        for (auto each = held.rbegin(); each != held.rend(); ++each)
            XTestFakeKeyEvent(peer, XKeysymToKeycode(peer, *each), False, 0);
        pass();
        Typed typed;
        for (const EventRef& event : take(kClassKeyboard)) {
            switch (event->getKind()) {
            case kRawKeyDown:
                typed.downs.push_back(event);
                break;
            case kRawKeyRepeat:
                typed.repeats.push_back(event);
                break;
            case kRawKeyUp:
                typed.ups.push_back(event);
                break;
            default:
                typed.modifiers.push_back(event);
            }
        }
        return typed;
    }

    void SetUp() override {
        X11Test::SetUp();
        // The base class may have skipped, and then there is neither a peer to type with nor a
        // display for the window.
        if (IsSkipped()) return;
        if (!hasXTest) GTEST_SKIP() << "no XTest";
        window = make(kWindowDocument, {0, 0, 200, 200});
        pass();
        // Without a window manager nobody else gives the new window the keyboard, and typed keys
        // would go elsewhere. The window has been mapped by the pass before this, as the server
        // requires.
        XSetInputFocus(peer, id(window), RevertToParent, CurrentTime);
        pass();
        // Drops the events of showing and activating the window, so a test begins with an empty
        // queue.
        mainQueue().flush();
    }

    WindowRef window = nullptr;
};

TEST_F(X11KeyTest, TypedKeysGiveTheKeyRecordsOfTheKeyTable) {
    struct Case {
        KeySym keysym;
        std::vector<KeySym> held;
        char character;
        int virtualKey;
        int modifiers;
    };
    // Letters and digits are expected as their upper-case code plus 80, so 'A' gives 145; keys
    // without a character have small numbers of their own. In the last column Shift is 1, Alt 2,
    // Control 4 and Super 8. The comma has a character but no virtual key.
    const Case cases[] = {
        {XK_a, {}, 'a', 'A' + 80, 0},
        {XK_a, {XK_Shift_L}, 'A', 'A' + 80, 1},
        {XK_q, {XK_Control_L}, 'q', 'Q' + 80, 4},
        {XK_q, {XK_Alt_L}, 'q', 'Q' + 80, 2},
        {XK_q, {XK_Super_L}, 'q', 'Q' + 80, 8},
        {XK_y, {}, 'y', 'Y' + 80, 0},
        {XK_5, {}, '5', '5' + 80, 0},
        {XK_Tab, {}, 0, 2, 0},
        {XK_Return, {}, 0, 4, 0},
        {XK_KP_Enter, {}, 0, 19, 0},
        {XK_BackSpace, {}, 0, 1, 0},
        {XK_Delete, {}, 0, 22, 0},
        {XK_Escape, {}, 0, 6, 0},
        {XK_space, {}, 0, 7, 0},
        {XK_Left, {}, 0, 11, 0},
        {XK_Down, {}, 0, 14, 0},
        {XK_Prior, {}, 0, 15, 0},
        {XK_F1, {}, 0, 40, 0},
        {XK_F12, {}, 0, 51, 0},
        {XK_KP_Multiply, {}, 0, 34, 0},
        {XK_comma, {}, ',', 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(XKeysymToString(c.keysym));
        // A keyboard map without this key gives the key code 0; the case is passed over, since
        // there is nothing to press.
        if (!XKeysymToKeycode(peer, c.keysym)) continue;
        const Typed typed = type(c.keysym, c.held);
        ASSERT_EQ(typed.downs.size(), 1u);
        ASSERT_EQ(typed.ups.size(), 1u);
        EXPECT_EQ(typed.downs[0]->getDestination(), windowTarget(window));
        std::int64_t charCode = 0, keyCode = 0, modifiers = 0;
        typed.downs[0]->get(kParamKeyCharCode, charCode);
        typed.downs[0]->get(kParamKeyCode, keyCode);
        typed.downs[0]->get(kParamKeyModifiers, modifiers);
        int16 character = 0, virtualKey = 0;
        // The event's own values go through the framework's translation, so the test covers the
        // whole way from the server to the key record. With Super held, keyRecordFor makes 'q'
        // (0x71) the control code 0x11, yet 'q' is expected here: the translation has to recover
        // the letter.
        UCarbonEventHandler::translateKey(char(charCode), int32(keyCode), 40, character, virtualKey, uint32(modifiers));
        EXPECT_EQ(character, c.character);
        EXPECT_EQ(virtualKey, c.virtualKey);
        EXPECT_EQ(UCarbonEventHandler::convertModifiers(uint32(modifiers)), c.modifiers);
        // Each held modifier is reported pressed and released.
        EXPECT_EQ(typed.modifiers.size(), 2 * c.held.size());
    }
}

// The server repeats a held key by presses alone (detectable repeat); XTest cannot hold a key
// that long, so the presses are sent as the server would send them.
TEST_F(X11KeyTest, AHeldKeyRepeatsWithoutReleases) {
    auto send = [&](int type) {
        // Zeroed, so the fields not set below, the modifier state and the time among them, are 0.
        XEvent event{};
        event.xkey.type = type;
        event.xkey.window = id(window);
        event.xkey.root = DefaultRootWindow(peer);
        event.xkey.keycode = XKeysymToKeycode(peer, XK_b);
        event.xkey.same_screen = True;
        // The mask has to match the type: the server passes a sent event to the clients that
        // selected this kind of event on the window, and the backend is one of them.
        XSendEvent(peer, id(window), False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    };
    // Three presses in a row give one down and two repeats. The release ends that series, so the
    // press after it is a down again; without it the test would miss a key that stays marked as
    // held.
    for (int type : {KeyPress, KeyPress, KeyPress, KeyRelease, KeyPress})
        send(type);
    pass();
    std::vector<std::uint32_t> kinds;
    for (const EventRef& event : take(kClassKeyboard))
        kinds.push_back(event->getKind());
    EXPECT_EQ(kinds, (std::vector<std::uint32_t>{kRawKeyDown, kRawKeyRepeat, kRawKeyRepeat, kRawKeyUp, kRawKeyDown}));
}

TEST_F(X11KeyTest, ModifierKeysChangeTheModifierWord) {
    const Typed typed = type(XK_a, {XK_Shift_L, XK_Control_L});
    // Two modifiers, each pressed and released, make four changes; the letter between them adds
    // none.
    ASSERT_EQ(typed.modifiers.size(), 4u);
    std::vector<std::int64_t> words;
    for (const EventRef& event : typed.modifiers) {
        std::int64_t word = -1;
        event->get(kParamKeyModifiers, word);
        words.push_back(word);
    }
    // Each word is the state after the change, while the state X sends with a key event is the one
    // before it. Control, shown as kModCommand, was pressed last and is released first, so Shift
    // stands alone at both ends before the 0.
    EXPECT_EQ(words, (std::vector<std::int64_t>{kModShift, kModShift | kModCommand, kModShift, 0}));
}

TEST_F(X11Test, AWindowLivesInsideAForeignHostWindow) {
    const Window host = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 300, 300, 400, 300, 0, 0, 0);
    XMapWindow(peer, host);
    XSync(peer, False);
    WindowRef editor = make(kWindowOverlay, {0, 0, 320, 200});
    // The window is made as one on the screen and moved into the host's afterwards, by the host's
    // X id; the peer owns the host, so this crosses two clients.
    setWindowHostWindow(editor, host);
    drawScene(editor);
    pass();
    Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(peer, id(editor), &rootOut, &parent, &children, &count));
    if (children) XFree(children);
    // Its parent on the server is the proof that it really lies inside the host and not merely
    // over it.
    EXPECT_EQ(parent, host);
    EXPECT_TRUE(withinGoldenTolerance(compareWithBackbuffer(peer, id(editor), editor)));
    // The model has the window where it lies on the screen, and follows when the host's window
    // moves, so that its views' points convert to the screen's.
    EXPECT_EQ(editor->bounds.left, 300);
    EXPECT_EQ(editor->bounds.top, 300);
    EXPECT_EQ(editor->bounds.right - editor->bounds.left, 320);
    // The editor keeps its place inside the host, so the server tells it nothing of its own. The
    // change of its bounds has to come from watching the host.
    XMoveWindow(peer, host, 310, 320);
    XSync(peer, False);
    pass();
    EXPECT_EQ(editor->bounds.left, 310);
    EXPECT_EQ(editor->bounds.top, 320);
    // Back to the first place, so that the click below can be reckoned from (300, 300); the bounds
    // events this causes are dropped afterwards.
    XMoveWindow(peer, host, 300, 300);
    XSync(peer, False);
    pass();
    take(kClassWindow);
    // Clicks arrive at their place on the screen, and take the keyboard from the host.
    if (hasXTest) {
        click(300 + 30, 300 + 40, 1);
        std::vector<EventRef> downs;
        for (const EventRef& event : take(kClassMouse))
            if (event->getKind() == kMouseDown) downs.push_back(event);
        ASSERT_EQ(downs.size(), 1u);
        PointF where;
        downs[0]->get(kParamMouseLocation, where);
        EXPECT_EQ(where.x, 330);
        EXPECT_EQ(where.y, 340);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(peer, &focus, &revert);
        // No window manager hands out the focus here, and one would not do it for a window inside
        // another. The click itself has to fetch the keyboard.
        EXPECT_EQ(focus, id(editor));
    }

    // A host window that does not exist leaves the window where it is, without an error.
    WindowRef lost = make(kWindowOverlay, {0, 0, 50, 50});
    // An id that no window has. The server answers its use with an error, which would end the
    // process if the backend let it through to Xlib's default handler.
    setWindowHostWindow(lost, 0x7FFFFFF);
    pass();
    ASSERT_TRUE(XQueryTree(peer, id(lost), &rootOut, &parent, &children, &count));
    if (children) XFree(children);
    // Still a child of the root, so the failed move left an ordinary top-level window.
    EXPECT_EQ(parent, DefaultRootWindow(peer));
    // Destroying the host takes the X windows inside it along, the editor's too; TearDown then
    // disposes of a window whose X side has gone already.
    XDestroyWindow(peer, host);
    XSync(peer, False);
}

// A window owned by one inside another program's window belongs, for the window manager, to the
// window the manager manages around it (its state marks it), not to a window inside it.
TEST_F(X11Test, AnOwnerInsideAHostsWindowIsKnownByTheManagedWindowAroundIt) {
    // Stands for the frame a window manager puts around a program's window; the host lies in it,
    // offset by a border and a title bar.
    const Window frame = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 300, 300, 420, 330, 0, 0, 0);
    const Window host = XCreateSimpleWindow(peer, frame, 10, 20, 400, 300, 0, 0, 0);
    const Atom wmState = XInternAtom(peer, "WM_STATE", False);
    long state[2] = {NormalState, 0};
    // WM_STATE is what a window manager leaves on the windows it manages, and the search for the
    // owner goes by it. The data is an array of longs because Xlib expects that for format 32,
    // whatever the size of a long.
    XChangeProperty(peer, host, wmState, wmState, 32, PropModeReplace, reinterpret_cast<unsigned char*>(state), 2);
    XMapWindow(peer, host);
    XMapWindow(peer, frame);
    XSync(peer, False);
    WindowRef editor = make(kWindowOverlay, {0, 0, 320, 200});
    setWindowHostWindow(editor, host);
    pass();
    WindowRef alert = make(kWindowMovableModal, {100, 100, 300, 200});
    setWindowTransientFor(alert, editor);
    pass();
    Window owner = 0;
    EXPECT_TRUE(XGetTransientForHint(peer, id(alert), &owner));
    // Neither the editor, which the window manager does not know, nor the frame, which is its own:
    // the window between them carries the mark.
    EXPECT_EQ(owner, host);
    XDestroyWindow(peer, frame);
    XSync(peer, False);
}

// A plug-in's panel stands over the host's window that holds the plug-in's editor: the host's
// windows are not of the plug-in's group, so a click in the host's window would bury it.
TEST_F(X11Test, AFloatingPanelOfAnEditorInsideAHostStandsOverTheHostsWindow) {
    const Window host = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 300, 300, 400, 300, 0, 0, 0);
    const Atom wmState = XInternAtom(peer, "WM_STATE", False);
    long state[2] = {NormalState, 0};
    // The host is a child of the root here and carries the mark itself, so the search up from the
    // editor ends at it.
    XChangeProperty(peer, host, wmState, wmState, 32, PropModeReplace, reinterpret_cast<unsigned char*>(state), 2);
    XMapWindow(peer, host);
    XSync(peer, False);
    WindowRef editor = make(kWindowOverlay, {0, 0, 320, 200});
    setWindowHostWindow(editor, host);
    pass();
    // The test names no owner for the panel. A floating window would then have the root as its
    // owner, but with an editor inside a host the host's window is expected.
    WindowRef panel = make(kWindowFloating, {20, 20, 120, 120});
    pass();
    Window owner = 0;
    ASSERT_TRUE(XGetTransientForHint(peer, id(panel), &owner));
    EXPECT_EQ(owner, host);
    XDestroyWindow(peer, host);
    XSync(peer, False);
}

TEST_F(X11Test, AnotherProgramsWindowInsideTellsItsNewSize) {
    WindowRef editor = make(kWindowDocument, {100, 100, 500, 400});
    pass();
    ASSERT_NE(id(editor), 0u);
    EXPECT_EQ(systemWindowId(editor), std::uint64_t(id(editor))) << "the id a plug-in is given";
    // A plug-in's editor, made by another connection inside the window, shrinks by 100 pixels.
    const Window child = XCreateSimpleWindow(peer, id(editor), 0, 0, 400, 300, 0, 0, 0);
    XMapWindow(peer, child);
    pass();
    // Drops what mapping the window and adding the child brought, so the events below belong to
    // the resize.
    take(kClassWindow);
    XResizeWindow(peer, child, 300, 300);
    pass();
    std::vector<PointF> sizes;
    for (const EventRef& event : take(kClassWindow))
        if (event->getKind() == kWindowEventForeignChildResized) {
            PointF size;
            // The new size travels as a point, with the width in x and the height in y.
            EXPECT_TRUE(event->get(kParamDimensions, size));
            sizes.push_back(size);
        }
    // One resize, one event: a program that answers each by fitting its window would otherwise do
    // so twice.
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].x, 300);
    EXPECT_EQ(sizes[0].y, 300);
    XDestroyWindow(peer, child);
    XSync(peer, False);
}

namespace {
// Global because an Xlib error handler is a plain function without a place for data of its own.
// The test using it sets it to 0 first.
int peerErrors = 0;
int countPeerError(::Display*, XErrorEvent*) {
    // Returning lets the run go on, where Xlib's default handler would end it, so the test can
    // report the error as a failed expectation.
    ++peerErrors;
    return 0;
}
} // namespace

TEST_F(X11Test, AnIdGivenToAnotherProgramIsAWindowOnTheServerAlready) {
    // The plug-in's connection uses the id at once, before this one's next pass.
    WindowRef editor = make(kWindowDocument, {100, 100, 500, 400}, false);
    // The window is neither shown nor has a pass run, so asking for the id is what has to create
    // the X window and get the request to the server.
    const Window parent = Window(systemWindowId(editor));
    ASSERT_NE(parent, 0u);
    peerErrors = 0;
    const XErrorHandler before = XSetErrorHandler(countPeerError);
    const Window child = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 0, 0, 40, 30, 0, 0, 0);
    XReparentWindow(peer, child, parent, 0, 0);
    // Errors arrive later than the calls that caused them. The sync brings them in while the
    // counting handler is still installed; without it they would reach the one restored next.
    XSync(peer, False);
    XSetErrorHandler(before);
    EXPECT_EQ(peerErrors, 0);
    Window rootOut = 0, found = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(peer, child, &rootOut, &found, &children, &count));
    if (children) XFree(children);
    // No error and the right parent together show that the id named a real window when the other
    // connection used it.
    EXPECT_EQ(found, parent);
    XDestroyWindow(peer, child);
    XSync(peer, False);
}

TEST_F(X11Test, AWindowInsideAHostKeepsThePlaceTheHostGaveItWhenItsSizeChanges) {
    const Window host = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 300, 300, 400, 300, 0, 0, 0);
    XMapWindow(peer, host);
    XSync(peer, False);
    WindowRef editor = make(kWindowOverlay, {0, 0, 320, 200});
    setWindowHostWindow(editor, host);
    pass();
    // The host puts the editor 30 pixels down, say below a bar of its own. The program did not ask
    // for this and does not know the offset as its own bounds.
    XMoveWindow(peer, id(editor), 0, 30);
    XSync(peer, False);
    pass();
    // The rectangle again begins at (0, 0), but only its height is new. Passing the position on to
    // the server would undo the host's placement and lift the window back to 0.
    setWindowBounds(editor, {0, 0, 320, 120});
    pass();
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(peer, id(editor), &attributes));
    EXPECT_EQ(attributes.y, 30);
    EXPECT_EQ(attributes.height, 120);
    XDestroyWindow(peer, host);
    XSync(peer, False);
}

TEST_F(X11Test, KeysNobodyTakesInsideAHostsWindowGoToTheHost) {
    if (!hasXTest) GTEST_SKIP() << "no XTest";
    const Window host = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 300, 300, 400, 300, 0, 0, 0);
    // The server delivers keys to a client that selected them; without this the peer would see
    // none, forwarded or not.
    XSelectInput(peer, host, KeyPressMask | KeyReleaseMask);
    XMapWindow(peer, host);
    XSync(peer, False);
    WindowRef editor = make(kWindowOverlay, {0, 0, 320, 200});
    setWindowHostWindow(editor, host);
    pass();
    // The keyboard is at the editor, so the keys reach the backend first and the host can get them
    // through forwarding alone.
    XSetInputFocus(peer, id(editor), RevertToParent, CurrentTime);
    const KeyCode q = XKeysymToKeycode(peer, XK_q);
    XTestFakeKeyEvent(peer, q, True, 0);
    XTestFakeKeyEvent(peer, q, False, 0);
    x11test::pass(peer);
    int keys = 0;
    while (EventRef event = mainQueue().receive({}, 0, true))
        if (event->getClass() == kClassKeyboard) {
            ++keys;
            // No handler is installed, so the event comes back unhandled. The dispatch has to
            // happen for the forwarding: that nobody takes a key is known only after it was sent.
            EXPECT_EQ(dispatcherTarget().send(*event), kEventNotHandled);
        }
    EXPECT_EQ(keys, 2);
    // Order matters: the first sync gets the forwarded keys from the backend's connection to the
    // server, the second brings them from there into the peer's queue. The checks below do not
    // wait for events.
    XSync(ours(), False);
    XSync(peer, False);
    XEvent forwarded{};
    ASSERT_TRUE(XCheckTypedWindowEvent(peer, host, KeyPress, &forwarded));
    EXPECT_EQ(forwarded.xkey.keycode, q);
    // The release has to follow the press, or the host would take the key for one still held.
    EXPECT_TRUE(XCheckTypedWindowEvent(peer, host, KeyRelease, &forwarded));
    XDestroyWindow(peer, host);
    XSync(peer, False);
}

namespace {
// The question the alert tests ask: Quit (default) or Cancel.
AlertParams quitQuestion() {
    AlertParams params;
    params.kind = kAlertCaution;
    params.message = "Do you want to quit?";
    params.defaultText = "Quit";
    params.cancelText = "Cancel";
    // These numbers are what runStandardAlert returns, so the tests read 1 as Quit and 2 as
    // Cancel.
    params.defaultButton = 1;
    params.cancelButton = 2;
    return params;
}
} // namespace

// On a display an alert is a window of its own that waits for the user's answer, kept by the
// window manager over the window in front (a click there must not bury it).
TEST_F(X11Test, AnAlertOnADisplayIsAWindowThatWaitsForAClickOnAButton) {
    if (!hasXTest) GTEST_SKIP() << "no XTest";
    WindowRef front = make(kWindowDocument, {40, 50, 300, 250});
    pass();
    const AlertParams params = quitQuestion();
    // Rendered once for the test alone, to learn where the buttons lie; the alert on the screen is
    // made from the same parameters and so has the same layout.
    const AlertImage image = renderAlert(params);
    ASSERT_EQ(image.buttons.size(), 2u);
    const AlertImage::Button cancel = image.buttons[1];
    bool clicked = false;
    // runStandardAlert does not return before there is an answer, so the user's part has to be
    // played from a timer that its event loop runs.
    const TimerId timer = installTimer(100, 100, [&](TimerId) {
        if (clicked) return;
        for (WindowRef window : windowOrder()) {
            if (window->title != "Question" || !id(window)) continue;
            XWindowAttributes attributes{};
            // The alert may exist before it can be seen, and a click would then miss it. Returning
            // without setting clicked tries again at the next tick.
            if (!XGetWindowAttributes(peer, id(window), &attributes) || attributes.map_state != IsViewable) return;
            Window owner = 0;
            EXPECT_TRUE(XGetTransientForHint(peer, id(window), &owner));
            EXPECT_EQ(owner, id(front));
            // The middle of the Cancel button: its edges are relative to the alert, so the
            // window's corner is added to get the place on the screen.
            XTestFakeMotionEvent(peer, DefaultScreen(peer), window->bounds.left + (cancel.left + cancel.right) / 2,
                                 window->bounds.top + (cancel.top + cancel.bottom) / 2, 0);
            XTestFakeButtonEvent(peer, 1, True, 0);
            XTestFakeButtonEvent(peer, 1, False, 0);
            // No pass() runs inside the alert's loop, and without the flush the click could wait
            // in the peer's buffer while the alert waits for the click.
            XFlush(peer);
            clicked = true;
        }
    });
    // The answer 2 is the Cancel button's number, so the click reached that button and not the
    // default one.
    EXPECT_EQ(runStandardAlert(params), 2);
    // The callback refers to variables of this test, so the timer has to go before they do.
    removeTimer(timer);
    EXPECT_TRUE(clicked);
    for (WindowRef window : windowOrder())
        EXPECT_NE(window->title, "Question") << "the alert's window went";
}

// The alert belongs to the window the user works in, which the window manager may have brought
// forward over the program's last shown one (a click on it), and takes the keys typed there: the
// window manager may give the alert the keyboard late, or not at all.
TEST_F(X11Test, AnAlertBelongsToTheWindowWithTheKeyboardAndTakesItsKeys) {
    if (!hasXTest) GTEST_SKIP() << "no XTest";
    WindowRef worked = make(kWindowDocument, {40, 50, 300, 250});
    WindowRef shownLast = make(kWindowDocument, {360, 50, 620, 250});
    pass();
    // Makes sure the two rules differ here: by the window order the alert would belong to
    // shownLast, by the keyboard to the other.
    ASSERT_EQ(windowOrder().front(), shownLast);
    XSetInputFocus(peer, id(worked), RevertToParent, CurrentTime);
    pass();
    // The change of focus waits as an event in the queue. It is dispatched before the alert opens,
    // so that the program knows which window is active.
    while (EventRef event = mainQueue().receive({}, 0, true))
        dispatcherTarget().send(*event);
    const AlertParams params = quitQuestion();
    bool typed = false;
    const TimerId timer = installTimer(100, 100, [&](TimerId) {
        if (typed) return;
        for (WindowRef window : windowOrder()) {
            if (window->title != "Question" || !id(window)) continue;
            Window owner = 0;
            EXPECT_TRUE(XGetTransientForHint(peer, id(window), &owner));
            // An owner equal to shownLast would mean that the alert went by the order of showing.
            EXPECT_EQ(owner, id(worked)) << "the alert belongs to the window shown last";
            // Return at the window the user works in, which still has the keyboard.
            XSetInputFocus(peer, id(worked), RevertToParent, CurrentTime);
            const KeyCode enter = XKeysymToKeycode(peer, XK_Return);
            XTestFakeKeyEvent(peer, enter, True, 0);
            XTestFakeKeyEvent(peer, enter, False, 0);
            // Sends the keys off at once, as the alert's loop does nothing for the peer's
            // connection.
            XFlush(peer);
            typed = true;
        }
    });
    // A lost key would leave the alert waiting: Esc at the alert itself ends it then.
    const TimerId fallback = installTimer(3000, 1000, [&](TimerId) {
        for (WindowRef window : windowOrder())
            if (window->title == "Question" && id(window)) {
                // Esc stands for Cancel, so an alert that had to be ended here does not give the
                // expected 1: the test fails but does not hang.
                XSetInputFocus(peer, id(window), RevertToParent, CurrentTime);
                const KeyCode escape = XKeysymToKeycode(peer, XK_Escape);
                XTestFakeKeyEvent(peer, escape, True, 0);
                XTestFakeKeyEvent(peer, escape, False, 0);
                XFlush(peer);
            }
    });
    EXPECT_EQ(runStandardAlert(params), 1) << "Return at the window the user works in did not answer";
    // Both callbacks work with this test's variables or its alert and must not run after it.
    removeTimer(timer);
    removeTimer(fallback);
    EXPECT_TRUE(typed);
}

namespace {
// Counts the host handler's calls. It is global because a signal handler is a plain function that
// gets nothing but the signal's number.
int hostSignals = 0;
void hostHandler(int) {
    ++hostSignals;
}
} // namespace

// A quit signal answers an alert on the screen with its default button, also where the program's
// handler is another's (a host's around a module, which gets the signal and acts on it).
TEST_F(X11Test, AQuitSignalAnswersAnAlertOnADisplay) {
    if (!hasXTest) GTEST_SKIP() << "no XTest";
    struct sigaction host {
    }, before{};
    host.sa_handler = hostHandler;
    sigemptyset(&host.sa_mask);
    // Installed before the alert opens, so it is the host's handler that the alert finds in place.
    // The former action is kept in before and put back at the end, as signal actions belong to the
    // whole process.
    ASSERT_EQ(sigaction(SIGTERM, &host, &before), 0);
    hostSignals = 0;
    const AlertParams params = quitQuestion();
    // The signal; an alert that stays is then answered by Esc, so that a failure ends.
    int ticks = 0;
    const TimerId timer = installTimer(150, 1000, [&](TimerId) {
        if (++ticks == 1) {
            // raise() runs the handler before it returns, so the signal arrives in the middle of
            // the alert's loop. Later ticks take the other branch.
            std::raise(SIGTERM);
            return;
        }
        for (WindowRef window : windowOrder())
            if (window->title == "Question" && id(window)) {
                XSetInputFocus(peer, id(window), RevertToParent, CurrentTime);
                const KeyCode escape = XKeysymToKeycode(peer, XK_Escape);
                XTestFakeKeyEvent(peer, escape, True, 0);
                XTestFakeKeyEvent(peer, escape, False, 0);
                XFlush(peer);
            }
    });
    EXPECT_EQ(runStandardAlert(params), 1);
    removeTimer(timer);
    // Exactly one call: the signal was neither kept from the host nor handed to it twice.
    EXPECT_EQ(hostSignals, 1);
    EXPECT_FALSE(quitRequestPending()) << "the request is the host's";
    sigaction(SIGTERM, &before, nullptr);
}

TEST_F(X11Test, CursorsAndTheRootAsTheDisplay) {
    WindowRef window = make(kWindowDocument, {0, 0, 50, 50});
    // The name has to be qualified, because Xlib has a global Display as well and the using
    // directive makes the plain name ambiguous.
    const std::vector<plat::Display>& list = displays();
    ASSERT_EQ(list.size(), 1u);
    // The screen's full size is expected as the right and bottom edges, so the one display is the
    // root window with its corner at 0.
    EXPECT_EQ(list[0].bounds.right, DisplayWidth(peer, DefaultScreen(peer)));
    EXPECT_EQ(list[0].bounds.bottom, DisplayHeight(peer, DefaultScreen(peer)));
    // Id 4 has a row of its own in the theme table, the text cursor, so this is not the arrow used
    // for unknown ids.
    setThemeCursor(4);
    pass();
    CursorRecord record;
    // Fills the two halves of 32 bytes alike, each a 16 by 16 image of one bit a pixel, two bytes
    // to a row. The largest value is 31 * 7 = 217, so nothing is cut off in the byte.
    for (int i = 0; i < 32; ++i)
        record.bytes[i] = record.bytes[32 + i] = std::uint8_t(i * 7);
    record.bytes[65] = 200; // a hot spot outside the 16 x 16 image is clamped
    setCursorRecord(record);
    pass();
    hideCursor();
    pass();
    showCursor();
    setArrowCursor();
    pass();
    // The cursor itself is not read back. What is checked is that the window and the connection
    // came through all the requests, the one with the odd hot spot included.
    EXPECT_NE(id(window), 0u);
    EXPECT_NE(ours(), nullptr);
}

// Runs last in a shared process: the connection goes and a new one is opened afterwards.
TEST_F(X11Test, ZLostConnectionLeavesHeadlessWindowsAndAWayBack) {
    WindowRef window = make(kWindowDocument, {0, 0, 80, 60});
    pass();
    ::shutdown(ConnectionNumber(ours()), SHUT_RDWR);
    drawScene(window);
    // The socket was shut down beneath Xlib, so using the connection fails here, for which Xlib's
    // default is to end the process. The backend has to come back from this call with the loss
    // noted.
    x11::runIdlePass();
    EXPECT_TRUE(x11::connectionLost());
    EXPECT_EQ(windowBackend(), nullptr);
    // The window goes on headless.
    drawScene(window);
    // With no time to wait and no display, the event loop still has to run and report a timeout,
    // not fail or block.
    EXPECT_TRUE(runLoop(0, true) == kEventLoopTimedOut);
    showWindow(window, false);
    // The next window asks for the display again.
    WindowRef next = make(kWindowDocument, {0, 0, 80, 60});
    ASSERT_NE(windowBackend(), nullptr);
    pass();
    // A real id on the new connection, so the window was made on the server and not as another
    // headless one.
    EXPECT_NE(id(next), 0u);
}

TEST(X11ClickCounter, CountsPressesCloseInTimeAndPlace) {
    struct Press {
        std::uint16_t button;
        std::uint32_t time;
        int x, y;
        std::uint32_t expected;
    };
    // Times and places are measured from the row before. The third press comes exactly 500 ms
    // after the second and still counts, the fourth after 501 ms does not. The fifth is in time
    // but 5 pixels away. In the last pair 0xFFFFFF00 to 0x80 is 384 ms across the wrap.
    const Press presses[] = {
        {1, 1000, 10, 10, 1},      {1, 1400, 12, 13, 2}, {1, 1900, 14, 13, 3}, // within 500 ms and 4 px
        {1, 2401, 14, 13, 1},                                                  // too late
        {1, 2500, 19, 13, 1},                                                  // too far
        {2, 2600, 19, 13, 1},                                                  // another button
        {1, 0xFFFFFF00u, 0, 0, 1}, {1, 0x80, 0, 0, 2},                         // the server's clock wraps
    };
    // One counter serves all rows, so each expected count depends on the rows before it; their
    // order is part of the test.
    x11::ClickCounter counter;
    for (const Press& p : presses)
        EXPECT_EQ(counter.press(p.button, p.time, p.x, p.y), p.expected) << p.time;
}

TEST(X11Keys, KeysymsToKeyCodesAndUnicode) {
    struct Case {
        unsigned long base, typed;
        bool control;
        std::uint32_t keyCode;
        std::uint32_t character;
    };
    // The key code follows the base keysym and the character the typed one, as the row with 'a'
    // and ä shows. Code 0x00 is a real key, that of 'a', so 0 cannot serve as a sign for a key
    // without a code.
    const Case cases[] = {
        {XK_a, XK_a, false, 0x00, 'a'},
        {XK_a, XK_A, false, 0x00, 'A'},
        {XK_a, XK_a, true, 0x00, 0x01},
        {XK_z, XK_z, false, 0x06, 'z'},
        {XK_udiaeresis, XK_udiaeresis, false, 0x100 + 34, 0x00FC}, // a key of its own
        {XK_udiaeresis, XK_Udiaeresis, false, 0x100 + 34, 0x00DC},
        {XK_a, XK_adiaeresis, false, 0x00, 0x00E4},
        {XK_KP_Home, XK_KP_7, false, 0x59, '7'},
        {XK_KP_Home, XK_KP_Home, false, 0x59, '7'},
        {XK_Return, XK_Return, false, 0x24, 0x0D},
        {XK_F5, XK_F5, false, 0x60, 0x10},
        {XK_EuroSign, XK_EuroSign, false, 0x100 + 34, 0x20AC},
        {0x10003B1, 0x10003B1, false, 0x100 + 34, 0x03B1}, // Greek alpha, beyond Latin-1
    };
    for (const Case& c : cases) {
        // Every case uses X key code 34, which is why keys without a platform code are expected as
        // 0x100 + 34.
        const x11::KeyRecord record = x11::keyRecordFor(c.base, c.typed, 34, c.control);
        EXPECT_EQ(record.keyCode, c.keyCode) << c.base;
        EXPECT_EQ(record.character, c.character) << c.base;
    }
    EXPECT_EQ(x11::modifierBitOfKeysym(XK_Control_L), kModCommand);
    EXPECT_EQ(x11::modifierBitOfKeysym(XK_Alt_R), kModOption);
    EXPECT_EQ(x11::modifierBitOfKeysym(XK_Super_L), kModControl);
    EXPECT_EQ(x11::modifierBitOfKeysym(XK_a), 0u);
}

} // namespace

namespace {

TEST_F(X11Test, AnOverlayLayerAppearsInTheReadBackAndLeavesTheBackbufferAlone) {
    WindowRef window = make(kWindowDocument, {40, 50, 200, 170});
    drawScene(window);
    pass();
    std::vector<std::uint8_t> before, after;
    std::int32_t width = 0, height = 0;
    readSurfacePixels(windowBackbuffer(window), before, width, height);
    // The layer begins 20 pixels right of and below the window's corner and is 40 pixels square,
    // so it covers (20, 20) to (60, 60) in the window. The test pixel (30, 30) lies in it and over
    // the scene's red rectangle.
    WindowRef layer = createWindow(kWindowOverlay, kAttrIgnoreClicks | kAttrNoActivates, {60, 70, 100, 110});
    made.push_back(layer);
    // Being in one group with the window is what lets the layer be drawn into it; both windows
    // have to join before the layer is shown.
    const std::int32_t group = createWindowGroup(kGroupMoveTogether | kGroupLayerTogether);
    setWindowGroup(window, group);
    setWindowGroup(layer, group);
    showWindow(layer, true);
    {
        std::unique_ptr<Context> context = beginWindowContext(layer);
        ASSERT_TRUE(context);
        context->setRGBFillColor(0, 0, 1, 1);
        context->fillRect({0, 0, 40, 40});
        endWindowContext(context);
    }
    pass();
    EXPECT_EQ(x11::windowId(layer), 0u) << "a layer, no window of its own";
    auto pixelAt = [&](int x, int y) {
        XImage* image = XGetImage(peer, id(window), x, y, 1, 1, AllPlanes, ZPixmap);
        // The value for a failed read has its top byte set, and a real pixel is masked to 24 bits,
        // so the two can never be equal.
        if (!image) return 0xFFFFFFFFul;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    };
    EXPECT_EQ(pixelAt(30, 30), 0x0000FFul);
    readSurfacePixels(windowBackbuffer(window), after, width, height);
    // The layer is mixed in on the way to the server. If it were painted into the backbuffer, the
    // window could not be restored below without a new drawing.
    EXPECT_EQ(after, before) << "the window's own pixels are untouched";

    // Cleared, the layer shows the window again.
    {
        std::unique_ptr<Context> context = beginWindowContext(layer);
        // Clearing makes the layer's pixels transparent, unlike filling them with a colour, so the
        // window beneath has to show through.
        context->clearRect({0, 0, 40, 40});
        endWindowContext(context);
    }
    pass();
    const std::uint8_t* argb = &before[(std::size_t(30) * std::size_t(width) + 30) * 4];
    // The expected colour is built from the snapshot taken before the layer came, in the server's
    // order of red, green and blue, and not from a number written down here.
    const unsigned long scene = (unsigned long)(argb[1]) << 16 | (unsigned long)(argb[2]) << 8 | argb[3];
    EXPECT_EQ(pixelAt(30, 30), scene);
    releaseWindowGroup(group);
}

} // namespace

// The editor's window a plug-in host asks for (its window id handed over as a pointer) opens in
// the host's window, not beside it.
TEST_F(X11Test, APlugInEditorsChildWindowOpensInsideTheHostsWindow) {
    const Window host = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 200, 200, 500, 400, 0, 0, 0);
    XMapWindow(peer, host);
    XSync(peer, False);
    // The pointer carries the X id as a number and is not an address, so nobody may read through
    // it. The frame gives the editor its size of 320 by 200.
    auto* editor = new UChildWindow(reinterpret_cast<void*>(std::uintptr_t(host)), URect(0, 0, 320, 200), 0, "editor");
    auto* native = static_cast<WindowRef>(editor->getNativeWindow());
    ASSERT_NE(native, nullptr);
    showWindow(native, true);
    drawScene(native);
    pass();
    Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(peer, id(native), &rootOut, &parent, &children, &count));
    if (children) XFree(children);
    EXPECT_EQ(parent, host);
    EXPECT_TRUE(withinGoldenTolerance(compareWithBackbuffer(peer, id(native), native)));
    // Closed while the host still exists, so the editor takes its own X window away. It was not
    // made through make(), so TearDown would not do it.
    editor->close();
    pass();
    XDestroyWindow(peer, host);
    XSync(peer, False);
}

// The overlay form of an editor's window: a top-level window of ours over the host's window (a
// second client's), at the host's content origin plus the frame, kept over the host's top-level,
// following the host's moves and sizing the host's window by what it grows; when the host's
// window goes, the overlay hides and nothing acts on that window again.
TEST_F(X11Test, AnOverlayEditorFollowsTheHostWindowOfASecondClient) {
    const Window host = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 200, 150, 500, 400, 0, 0, 0);
    XMapWindow(peer, host);
    XSync(peer, False);
    auto* editor = new UChildWindow(reinterpret_cast<void*>(std::uintptr_t(host)), URect(10, 20, 330, 220),
                                    UChildWindow::kOverlayWindow | 0x300, "editor");
    auto* overlay = static_cast<WindowRef>(editor->getNativeWindow());
    ASSERT_NE(overlay, nullptr);
    showWindow(overlay, true);
    pass();
    ASSERT_NE(id(overlay), 0u);
    // Asks the server for the screen position of the window's corner. The position from its
    // attributes would be relative to the parent, which may be a window manager's frame.
    auto placeOnServer = [&](int& x, int& y) {
        Window child = 0;
        XTranslateCoordinates(peer, id(overlay), DefaultRootWindow(peer), 0, 0, &x, &y, &child);
    };
    int x = 0, y = 0;
    placeOnServer(x, y);
    // The host's corner (200, 150) plus the frame's (10, 20) gives (210, 170).
    EXPECT_EQ(x, 210);
    EXPECT_EQ(y, 170);
    Window transientFor = 0;
    ASSERT_TRUE(XGetTransientForHint(peer, id(overlay), &transientFor));
    EXPECT_EQ(transientFor, host);

    XMoveWindow(peer, host, 260, 180);
    XSync(peer, False);
    // Two passes, since the overlay's move is an answer to the host's: the news has to reach the
    // backend first, and the new place has to get to the server after that.
    pass();
    pass();
    // The host moved to (260, 180), and the same offset of (10, 20) gives (270, 200), in the model
    // and on the server alike.
    EXPECT_EQ(overlay->bounds.left, 270);
    EXPECT_EQ(overlay->bounds.top, 200);
    placeOnServer(x, y);
    EXPECT_EQ(x, 270);
    EXPECT_EQ(y, 200);

    EXPECT_TRUE(editor->resize(400, 260));
    pass();
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(peer, host, &attributes));
    // The editor grows from 320 by 200 to 400 by 260, by 80 and 60. The host gets that difference
    // on top of its own 500 by 400 and keeps the room it has around the editor.
    EXPECT_EQ(attributes.width, 580);
    EXPECT_EQ(attributes.height, 460);

    // The overlay is a top-level window, so unlike a window inside the host it is not destroyed
    // along with it and has to be hidden by the backend's side.
    XDestroyWindow(peer, host);
    XSync(peer, False);
    pass();
    pass();
    EXPECT_FALSE(overlay->visible) << "hidden with the host's window";
    // Sizing the host now would name a destroyed window and raise an X error; the editor still
    // takes its own new size and reports success.
    EXPECT_TRUE(editor->resize(300, 200)) << "the gone window is not asked";
    editor->close();
    pass();
}
