// Pop-up menus on the X11 backend against a real server, driven by synthetic input: the pop-up
// is an override-redirect window that shows its rows, its highlight follows the server's pointer,
// a click on a row chooses it, and Esc or a click outside chooses nothing. Skipped without a
// display.

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMacPlatformMenu.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuPopup.h"
#include "platform/PlatMenus.h"
#include "platform/PlatWindowBackend.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/tests/X11ServerTestSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <functional>
#include <set>

namespace {

// What the test does at each pass of the menu loop; null passes only read the server.
std::function<void()> onPass;
int32 passes = 0;
::Display* peer = nullptr;

// Reads what the server sent and dispatches it, then the test's step: one pass of the menu loop. The loop ends
// after a bounded number of passes whatever happens.
bool serverPass() {
    if (++passes > 400) return false;
    x11test::deliver(peer);
    // The pop-up's window is on the server by now.
    if (onPass) onPass();
    return true;
}

class X11MenusTest : public ControlFixture {
protected:
    void SetUp() override {
        bool withXTest = false;
        const std::string why = x11test::openServer(peer, withXTest);
        if (!why.empty()) GTEST_SKIP() << why;
        if (!withXTest) GTEST_SKIP() << "no XTest";
        plat::resetMenus();
        UPlatformMenu::setFactory(UMacPlatformMenu::create);
        plat::setMenuPresenter(UMenuPopup::present);
        UMenuPopup::setLoopStep(serverPass);
        passes = 0;
        menu = new UMenu("Pop");
        menu->addCommand("First row", 1);
        menu->addCommand("Second row", 2);
        menu->addCommand("Third row", 3);
        menu->attachPlatform();
    }
    void TearDown() override {
        UMenuPopup::setLoopStep(nullptr);
        onPass = nullptr;
        if (menu) menu->release();
        plat::resetMenus();
        if (peer) {
            XTestFakeButtonEvent(peer, 1, False, 0);
            XCloseDisplay(peer);
            peer = nullptr;
        }
    }
    // The screen centre of a row of the open menu.
    static UPoint rowCentre(int32 row) {
        UMenuPopupView* view = UMenuPopup::getLevels()[0];
        const URect& r = view->getRows()[size_t(row)].rect;
        UPoint p(r.left + r.getWidth() / 2, r.top + r.getHeight() / 2);
        view->localToGlobal(p);
        return p;
    }
    static ::Window levelWindow() {
        UWindow* window = UMenuPopup::getLevels()[0]->getWindow();
        return ::Window(plat::x11::windowId(static_cast<plat::WindowRef>(window->getNativeWindow())));
    }
    static void moveTo(const UPoint& p) { XTestFakeMotionEvent(peer, DefaultScreen(peer), p.x, p.y, 0); }
    static void click() {
        XTestFakeButtonEvent(peer, 1, True, 0);
        XTestFakeButtonEvent(peer, 1, False, 0);
    }
    // The chosen position and tag of a pop-up at (200, 150).
    int32 popup(int32& tag) {
        tag = 0;
        return menu->popup(200, 150, -1, &tag, UMenu::kNoTag, nullptr);
    }

    UMenu* menu = nullptr;
};

TEST_F(X11MenusTest, ThePopupShowsItsRowsFollowsThePointerAndAClickChooses) {
    bool viewable = false, overrideRedirect = false;
    size_t colours = 0;
    std::set<int32> highlighted;
    int32 stage = 0, waited = 0;
    onPass = [&] {
        if (UMenuPopup::getLevels().empty()) return;
        UMenuPopupView* view = UMenuPopup::getLevels()[0];
        switch (stage) {
        case 0: {
            // Shown, with its rows drawn: the text of the rows gives many colours.
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(peer, levelWindow(), &attributes) || attributes.map_state != IsViewable) {
                if (++waited > 100) stage = 3;
                return;
            }
            viewable = true;
            overrideRedirect = attributes.override_redirect;
            if (XImage* image =
                    XGetImage(peer, levelWindow(), 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap)) {
                std::set<unsigned long> seen;
                for (int32 y = 0; y < attributes.height; ++y)
                    for (int32 x = 0; x < attributes.width; ++x)
                        seen.insert(XGetPixel(image, x, y));
                colours = seen.size();
                XDestroyImage(image);
            }
            // The pixels may reach the server a pass after the window shows.
            if (colours <= 3 && ++waited <= 100) return;
            moveTo(rowCentre(0));
            stage = 1;
            break;
        }
        case 1:
            highlighted.insert(view->getHighlight());
            if (view->getHighlight() == 0) {
                moveTo(rowCentre(2));
                stage = 2;
            }
            break;
        case 2:
            highlighted.insert(view->getHighlight());
            if (view->getHighlight() == 2) {
                moveTo(rowCentre(1));
                stage = 3;
            }
            break;
        case 3:
            if (view->getHighlight() == 1) {
                click();
                stage = 4;
            }
            break;
        default:
            break;
        }
    };
    int32 tag = 0;
    EXPECT_EQ(popup(tag), 1);
    EXPECT_EQ(tag, 2);
    EXPECT_TRUE(viewable);
    EXPECT_TRUE(overrideRedirect);
    EXPECT_GT(colours, 3u) << "the rows are drawn";
    EXPECT_TRUE(highlighted.count(0) && highlighted.count(2)) << "the highlight followed the pointer";
    EXPECT_LT(passes, 400);
    EXPECT_TRUE(UMenuPopup::getLevels().empty());
}

TEST_F(X11MenusTest, EscapeAndAClickOutsideChooseNothing) {
    const KeyCode escape = XKeysymToKeycode(peer, XK_Escape);
    ASSERT_NE(escape, 0);
    bool sent = false;
    onPass = [&] {
        if (UMenuPopup::getLevels().empty() || sent) return;
        moveTo(rowCentre(1));
        XTestFakeKeyEvent(peer, escape, True, 0);
        XTestFakeKeyEvent(peer, escape, False, 0);
        sent = true;
    };
    int32 tag = 0;
    EXPECT_EQ(popup(tag), -1);
    EXPECT_LT(passes, 400) << "Esc ended the menu";

    passes = 0;
    sent = false;
    onPass = [&] {
        if (UMenuPopup::getLevels().empty() || sent) return;
        UPoint outside = rowCentre(1);
        outside.x += 400;
        moveTo(outside);
        click();
        sent = true;
    };
    EXPECT_EQ(popup(tag), -1);
    EXPECT_LT(passes, 400) << "the click outside ended the menu";
    EXPECT_TRUE(UMenuPopup::getLevels().empty());
}

// The bar is drawn as a strip at the top of each document window, outside its content; a click
// on a title drops its menu from the strip.
TEST_F(X11MenusTest, DocumentWindowsShowTheBarAsAStripAboveTheirContentAndItsMenusDropFromIt) {
    UCarbonEventHandler handler;
    plat::MenuRef file = plat::createNewMenu(40, 0);
    plat::setMenuTitle(file, "File");
    plat::insertMenuItemText(file, "Open", 0, 0, 0);
    plat::insertMenu(file, 0);
    auto* window = new UDocWindow(URect(100, 200, 300, 300), 0, "strip");
    window->setBackground(UBrush(UColor(0xE8E8E8u)));
    window->show();
    window->setDrawingSuspended(false);
    windows.push_back(window);
    serverPass();
    window->invalidateAll();
    plat::updateWindows();
    serverPass();
    plat::WindowRef ref = native(window);
    ASSERT_EQ(plat::menuStripHeight(ref), plat::kMenuBarHeight);
    const plat::WinRect b = ref->bounds;
    const ::Window id = ::Window(plat::x11::windowId(ref));
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(peer, id, &attributes));
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates(peer, id, DefaultRootWindow(peer), 0, 0, &rootX, &rootY, &child);
    EXPECT_EQ(rootY, b.top - plat::kMenuBarHeight);
    EXPECT_EQ(rootX, b.left);
    EXPECT_EQ(attributes.height, b.bottom - b.top + plat::kMenuBarHeight);
    auto pixel = [&](int32 x, int32 y) {
        XImage* image = XGetImage(peer, id, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xFFFFFFFFu;
        const uint32 value = uint32(XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
        return value;
    };
    EXPECT_EQ(pixel(b.right - b.left - 5, 5), 0xEEEEEEu) << "the strip";
    EXPECT_EQ(pixel(b.right - b.left - 5, plat::kMenuBarHeight + 5), 0xE8E8E8u) << "the content below it";

    const std::vector<plat::MenuStripImage::Slot> slots = plat::menuStripSlots();
    ASSERT_EQ(slots.size(), 1u);
    UPoint opened(-1, -1);
    onPass = [&] {
        if (UMenuPopup::getLevels().empty()) return;
        const URect frame = UMenuPopup::getLevels()[0]->getWindow()->getFrame();
        opened = UPoint(frame.left, frame.top);
        const KeyCode escape = XKeysymToKeycode(peer, XK_Escape);
        XTestFakeKeyEvent(peer, escape, True, 0);
        XTestFakeKeyEvent(peer, escape, False, 0);
        onPass = nullptr;
    };
    moveTo(UPoint(b.left + (slots[0].left + slots[0].right) / 2, b.top - plat::kMenuBarHeight / 2));
    click();
    for (int32 i = 0; i < 5 && opened.x < 0; ++i)
        serverPass();
    EXPECT_EQ(opened, UPoint(b.left + slots[0].left, b.top)) << "dropped from its title";
    EXPECT_TRUE(UMenuPopup::getLevels().empty());

    // The title is drawn in its slot, and a point of the content is where the model has it.
    std::set<uint32> colours;
    for (int32 x = slots[0].left; x < slots[0].right; ++x)
        colours.insert(pixel(x, plat::kMenuBarHeight / 2));
    EXPECT_GT(colours.size(), 2u);
    moveTo(UPoint(b.left + 40, b.top + 30));
    serverPass();
    EXPECT_EQ(controller.getLastMousePosition(), UPoint(b.left + 40, b.top + 30));

    // Another program's window made inside (a plug-in's editor at the content origin) goes below
    // the strip, where the content begins, and leaves the strip to the bar.
    const ::Window editor = XCreateSimpleWindow(peer, id, 0, 0, 120, 60, 0, 0, 0x123456);
    XMapWindow(peer, editor);
    XSync(peer, False);
    serverPass();
    serverPass();
    XWindowAttributes placed{};
    ASSERT_TRUE(XGetWindowAttributes(peer, editor, &placed));
    EXPECT_EQ(placed.y, plat::kMenuBarHeight);
    EXPECT_EQ(placed.x, 0);
    XDestroyWindow(peer, editor);
    XSync(peer, False);
}

} // namespace
