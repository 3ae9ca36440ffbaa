// Text with a character outside ASCII on a real display: typed on the X keyboard, copied to another
// program, pasted back from it and drawn. Skips without a display; CI runs it under a virtual one.

#include "framework/object/CmString.h"
#include "framework/ui/application/UClipboard.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/UView.h"
#include "platform/PlatEvents.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindowBackend.h"
#include "platform/PlatWindows.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/tests/X11ServerTestSupport.h"
#include "platform/x11/X11Clipboard.h"

#include <gtest/gtest.h>

// After the test framework, whose names Xlib's macros would take.
#include "platform/x11/tests/X11ClipboardTestSupport.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace plat;

// A text field of the simplest kind: what is typed goes on its first line, what is pasted on
// its second.
class TypingView : public UView {
public:
    // Without wanting the focus the view could not serve as the target of controller.setFocus(),
    // through which the typed keys get here.
    explicit TypingView(const URect& frame) : UView(frame) { setWantsFocus(true); }

    // Takes one byte of UTF-8 per call, so the umlaut arrives as two calls, 0xC3 and then 0xA4.
    // Shift is let through because the capital K is typed with it; any other modifier leaves the
    // key unhandled.
    bool keyDown(const UKeyCode& key) override {
        const auto byte = uint8(key.character);
        // Bytes from 0x80 up are parts of a longer character and skip the isprint() test, which is
        // there to turn away control characters such as Return (0x0D).
        if ((key.modifiers & ~UKeyCode::kShift) != 0 || (byte < 0x80 && !std::isprint(byte))) return false;
        typed.push_back(char(byte));
        return true;
    }
    bool draw(const URect& r) override {
        UDrawPort port(this);
        URect all;
        // Fills the whole client area whatever part r asks for, so no older pixels remain behind
        // the text when the image is compared.
        getClientBounds(all);
        port.setBrush(UBrush(UColor(0xFFFFFFu)));
        port.fillRect(all);
        UFont font;
        font.setFace("Helvetica");
        font.setSize(24);
        port.setFont(font);
        port.drawString(typed.c_str(), UPoint(8, 32));
        port.drawString(pasted.c_str(), UPoint(8, 68));
        return UView::draw(r);
    }

    // Both hold UTF-8 bytes; the test writes pasted directly, which does not redraw the view.
    std::string typed, pasted;
};

class X11TextTest : public ::testing::Test {
protected:
    // A skip leaves SetUp at once but TearDown still runs, so everything opened here may be
    // missing there.
    void SetUp() override {
        bool withXTest = false;
        const std::string why = x11test::openServer(peer, withXTest);
        if (!why.empty()) GTEST_SKIP() << why;
        if (!x11::openClipboard()) GTEST_SKIP() << "the clipboard cannot be opened";
        ASSERT_TRUE(other.isOpen());
        if (!withXTest) GTEST_SKIP() << "no XTest";
        // Events and clipboard contents left from before must not reach this test's view or its
        // paste.
        mainQueue().flush();
        UClipboard::instance->removeAll();
    }
    void TearDown() override {
        if (window) window->close();
        // The keyboard mapping belongs to the server and outlives this connection, so the borrowed
        // key code is emptied again, and synced, before the peer closes. Zero means nothing was
        // mapped.
        if (spare) {
            KeySym none[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(peer, spare, 2, none, 1);
            XSync(peer, False);
        }
        if (ours()) x11::runIdlePass();
        mainQueue().flush();
        if (UClipboard::instance) UClipboard::instance->removeAll();
        other.stopServing();
        x11::closeClipboard();
        if (peer) XCloseDisplay(peer);
    }

    // Null when the display was not opened, which TearDown checks before it runs a pass.
    static ::Display* ours() { return static_cast<::Display*>(x11::display()); }

    // A key code without symbols now types a umlaut: the virtual display's keyboard has none.
    KeyCode mapUmlaut() {
        int first = 0, last = 0, perCode = 0;
        XDisplayKeycodes(peer, &first, &last);
        // One flat array with perCode symbols for each key code: with first 8 and perCode 7, level
        // 1 of code 10 is at (10 - 8) * 7 + 1 = 15.
        KeySym* map = XGetKeyboardMapping(peer, KeyCode(first), last - first + 1, &perCode);
        KeyCode found = 0;
        // Searches down from the highest code and stops at the first one whose levels are all
        // NoSymbol, so no key in use loses its meaning.
        for (int code = last; code >= first && !found; --code) {
            bool empty = true;
            for (int level = 0; level < perCode; ++level)
                empty = empty && map[(code - first) * perCode + level] == NoSymbol;
            if (empty) found = KeyCode(code);
        }
        XFree(map);
        if (!found) return 0;
        // The first symbol is the plain key, the second the same key with Shift.
        KeySym umlaut[2] = {XK_adiaeresis, XK_Adiaeresis};
        XChangeKeyboardMapping(peer, found, 2, umlaut, 1);
        XSync(peer, False);
        // Remembered so that TearDown can undo the mapping; the early return above leaves it zero.
        return spare = found;
    }

    // Only queues the key events on the peer connection; nothing reaches the view until deliver()
    // is called. Shift goes down before the key and up after it, so it applies to this key alone.
    void press(KeyCode code, bool shifted = false) {
        const KeyCode shift = XKeysymToKeycode(peer, XK_Shift_L);
        if (shifted) XTestFakeKeyEvent(peer, shift, True, 0);
        XTestFakeKeyEvent(peer, code, True, 0);
        XTestFakeKeyEvent(peer, code, False, 0);
        if (shifted) XTestFakeKeyEvent(peer, shift, False, 0);
    }

    // What the server has for us is read and handed to the framework's handlers.
    void deliver() { x11test::deliver(peer); }

    ::Display* peer = nullptr;
    OtherProgram other;
    UController controller;
    UDocWindow* window = nullptr;
    KeyCode spare = 0;
};

TEST_F(X11TextTest, AnUmlautTypedCopiedToAnotherProgramAndPastedBackIsDrawnAsItself) {
    // The frame is 200 by 90, the size of the view and of the pixels checked below; with no title
    // bar the content fills it.
    window = new UDocWindow(URect(60, 60, 260, 150), UWindow::kNoTitleBar | UWindow::kNoCompositing, "text");
    auto* view = new TypingView(URect(0, 0, 200, 90));
    window->addView(view);
    window->show();
    auto* native = static_cast<WindowRef>(window->getNativeWindow());
    ASSERT_NE(native, nullptr);
    controller.setFocus(view);
    deliver();
    // setFocus() picks the view inside the program, while this picks the window the server sends
    // keys to. X refuses the focus to a window that is not viewable, so the delivery before it has
    // to come first.
    XSetInputFocus(peer, Window(x11::windowId(native)), RevertToParent, CurrentTime);
    deliver();

    const KeyCode umlaut = mapUmlaut();
    ASSERT_NE(umlaut, 0) << "no free key code to map";
    press(XKeysymToKeycode(peer, XK_k), true);
    press(umlaut);
    press(XKeysymToKeycode(peer, XK_s));
    press(XKeysymToKeycode(peer, XK_e));
    deliver();
    // Four keys give five bytes, since the umlaut takes two.
    ASSERT_EQ(view->typed, "K\xC3\xA4se") << "typed in UTF-8";

    // Copied, the other program reads the same bytes.
    UClipboard::instance->removeAll();
    auto* copied = new CmString(view->typed.c_str());
    EXPECT_TRUE(UClipboard::putData(copied, UClipboard::kUnicodeText));
    // The test's reference goes before the other program asks for the text, so the clipboard has
    // to hold the contents by itself.
    copied->release();
    std::string theirs;
    ASSERT_TRUE(other.paste(theirs));
    EXPECT_EQ(theirs, "K\xC3\xA4se");

    // Its copy of them pastes back as the same text, drawn as one umlaut between K and s.
    other.copy(theirs);
    CmString* pasted = UClipboard::getText(UClipboard::kUnicodeText);
    ASSERT_NE(pasted, nullptr);
    // The bytes are copied into the view's own string before the release, after which the pointer
    // must not be used.
    view->pasted = pasted->str();
    pasted->release();
    EXPECT_EQ(view->pasted, "K\xC3\xA4se");

    // Setting pasted did not mark anything for redrawing, so the window is invalidated and updated
    // here, then delivered to the server before either image is read.
    window->invalidateAll();
    window->setDrawingSuspended(false);
    window->update(true);
    deliver();
    std::vector<uint8> bytes;
    int32 width = 0, height = 0;
    readSurfacePixels(windowBackbuffer(native), bytes, width, height);
    // These sizes stop the test if wrong, because the comparison below indexes bytes with them.
    ASSERT_EQ(width, 200);
    ASSERT_EQ(height, 90);
    EXPECT_TRUE(golden::matchesGolden("x11-typed-and-pasted-umlaut", bytes.data(), width, height, width * 4));

    // What the server shows is what was drawn.
    XImage* image =
        XGetImage(peer, Window(x11::windowId(native)), 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // At width 200, pixel (8, 32) starts at byte (32 * 200 + 8) * 4 = 25632, with alpha
            // first and then red, green and blue.
            const uint8* argb = &bytes[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const int worst = std::max({std::abs(int((pixel >> 16) & 0xFF) - int(argb[1])),
                                        std::abs(int((pixel >> 8) & 0xFF) - int(argb[2])),
                                        std::abs(int(pixel & 0xFF) - int(argb[3]))});
            // A pixel counts once, by its worst channel, however many of its channels are off.
            if (worst > golden::kChannelTolerance) ++differing;
        }
    XDestroyImage(image);
    // The limit is a share of the 18000 pixels, so a few stray differences pass but a missing line
    // of text should not be hidden by averaging.
    EXPECT_LE(differing, int(width * height * golden::kPixelShare));
}

} // namespace
