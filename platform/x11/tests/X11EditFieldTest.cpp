// In-place edits on a real display: a click of the server's pointer opens the edit, keys typed on
// the X keyboard go into the platform's edit field, Return commits, and what the field drew is
// what the server shows. Skipped without a display; CI runs it under a virtual one.

#include "framework/foundation/FDependencies.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UPanel.h"
#include "platform/PlatEditField.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindowBackend.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/tests/X11ControlTestSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sends synthetic clicks and keys over the peer connection to two in-place edits in one dialog and
// checks the field's text, the values behind the edits and the pixels. Each key is delivered
// before press() returns, so a check right after type() or press() already sees its effect. The
// dialog is shown and its events delivered before the click, and pixels are compared only after a
// forced redraw and another delivery. Focus moves by itself from the first edit to the second, so
// the steps of the test depend on their order.
class X11EditFieldTest : public X11ControlFixture {
protected:
    UModalDialog* showDialog() { return X11ControlFixture::showDialog("edits"); }
    void press(KeySym symbol) {
        // The key code says which key, not which level of it, and no modifier is sent, so only
        // symbols on a key's unshifted level come out as asked. A zero code ends this call only;
        // the test goes on.
        const KeyCode code = XKeysymToKeycode(peer, symbol);
        ASSERT_NE(code, 0) << "no key for " << XKeysymToString(symbol);
        XTestFakeKeyEvent(peer, code, True, 0);
        XTestFakeKeyEvent(peer, code, False, 0);
        deliver();
    }
    // Printable ASCII characters have the same numbers as their X keysyms, so 'a' (0x61) can be
    // cast directly.
    void type(const std::string& text) {
        for (char c : text) {
            if (c == '.')
                press(XK_period);
            else
                press(KeySym(c));
        }
    }
    // Every pixel of the window as the server shows it, against the backbuffer's.
    int32 pixelsOffTheServer(UWindow* window, const std::vector<uint8>& bytes, int32 width, int32 height) {
        XImage* image = XGetImage(peer, Window(plat::x11::windowId(native(window))), 0, 0, unsigned(width),
                                  unsigned(height), AllPlanes, ZPixmap);
        // A failed read counts as every pixel differing, 26000 for the 260 by 100 dialog, so it
        // cannot pass for a match.
        if (!image) return width * height;
        int32 differing = 0;
        for (int32 y = 0; y < height; ++y)
            for (int32 x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                // Four bytes a pixel in the order A, R, G, B, rows without padding: at width 260,
                // pixel (2, 1) starts at byte (260 + 2) * 4 = 1048. Alpha is left out of the
                // comparison.
                const uint8* argb = &bytes[(size_t(y) * size_t(width) + size_t(x)) * 4];
                const int worst = std::max({std::abs(int((pixel >> 16) & 0xFF) - int(argb[1])),
                                            std::abs(int((pixel >> 8) & 0xFF) - int(argb[2])),
                                            std::abs(int(pixel & 0xFF) - int(argb[3]))});
                if (worst > golden::kChannelTolerance) ++differing;
            }
        XDestroyImage(image);
        return differing;
    }

    UCarbonEventHandler handler;
};

TEST_F(X11EditFieldTest, TypedOnTheKeyboardIntoTheFieldAndCommittedByReturnThenMaskedInThePassword) {
    ControlRecorder recorder;
    auto* number = new UFloatValue(0.f, 100.f);
    recorder.bind(number, 7);
    auto* secret = new UStringValue("");
    UModalDialog* dialog = showDialog();
    auto* edit = new UTextEdit(URect(10, 10, 150, 32), 0, number, "Level");
    auto* password = new UPasswordDisplay(URect(10, 50, 150, 72), 0, secret, "Password");
    dialog->addView(edit);
    dialog->addView(password);
    // Gives up the test's own references. Both pointers are still read further down, so this
    // relies on the edits keeping the values alive.
    number->release();
    secret->release();
    deliver();

    click(edit, UPoint(20, 10));
    ASSERT_TRUE(edit->isEditing()) << "the server's click gave it the focus";
    type("12.5");
    EXPECT_EQ(plat::editFieldText(edit->getCell().getField()), "12.5");
    EXPECT_EQ(recorder.count("changed 7"), 0) << "nothing reaches the value while typing";
    press(XK_Return);
    EXPECT_FLOAT_EQ(number->getFloatValue(), 12.5f);
    EXPECT_EQ(recorder.count("changed 7"), 1) << "told once";
    EXPECT_FALSE(edit->isEditing());
    ASSERT_TRUE(password->isEditing()) << "Return passed the focus on";

    type("abc");
    plat::NativeView* field = password->getCell().getField();
    EXPECT_EQ(plat::editFieldText(field), "abc");
    EXPECT_TRUE(plat::isPasswordField(field));

    // Draws the typed text into the backbuffer; the delivery after it brings the server up to date
    // before its pixels are read.
    dialog->invalidateAll();
    dialog->update(true);
    deliver();
    std::vector<uint8> bytes;
    int32 width = 0, height = 0;
    plat::readSurfacePixels(plat::windowBackbuffer(native(dialog)), bytes, width, height);
    ASSERT_EQ(width, 260);
    ASSERT_EQ(height, 100);
    EXPECT_TRUE(golden::matchesGolden("x11-edit-fields", bytes.data(), width, height, width * 4));
    EXPECT_LE(pixelsOffTheServer(dialog, bytes, width, height), int32(width * height * golden::kPixelShare));

    press(XK_Return);
    EXPECT_STREQ(secret->getText().str(), "abc") << "the value holds the clear text";
}

} // namespace
