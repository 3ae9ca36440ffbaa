// The key-entry field on a real display: keys pressed on the X keyboard reach the focused field,
// where Ctrl is the Command modifier. Skipped without a display; CI runs it under a virtual one.
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/edit/UKeyCodeEdit.h"
#include "framework/foundation/FDependencies.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/views/UPanel.h"
#include "platform/PlatWindowBackend.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/tests/X11ServerTestSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

namespace {

class X11KeyCodeEditTest : public ControlFixture {
protected:
    void SetUp() override {
        bool withXTest = false;
        const std::string why = x11test::openServer(peer, withXTest);
        if (!why.empty()) GTEST_SKIP() << why;
        if (!withXTest) GTEST_SKIP() << "no XTest";
        plat::mainQueue().flush();
    }
    void TearDown() override {
        for (UWindow* window : windows)
            window->close();
        windows.clear();
        if (plat::x11::display()) deliver();
        if (peer) XCloseDisplay(peer);
    }
    void deliver() {
        x11test::pass(peer);
        dispatchAll();
        FDependencies::instance->deliverDeferredChanges(nullptr);
    }
    // A dialog with the field, focused by a click of the server's pointer.
    UKeyCodeEdit* showField() {
        auto* dialog = new UModalDialog(URect(80, 80, 340, 180), UWindow::kNoTitleBar, "keys");
        dialog->createNativeWindow();
        dialog->show();
        dialog->setDrawingSuspended(false);
        windows.push_back(dialog);
        auto* field = new UKeyCodeEdit(URect(10, 10, 150, 32), 1);
        dialog->addView(field);
        deliver();
        XSetInputFocus(peer, Window(plat::x11::windowId(native(dialog))), RevertToParent, CurrentTime);
        deliver();
        UPoint global(20, 10);
        field->localToGlobal(global);
        XTestFakeMotionEvent(peer, DefaultScreen(peer), global.x, global.y, 0);
        XTestFakeButtonEvent(peer, 1, True, 0);
        XTestFakeButtonEvent(peer, 1, False, 0);
        deliver();
        return field;
    }
    // The key with the modifier keys held.
    void press(KeySym symbol, const std::vector<KeySym>& held = {}) {
        for (KeySym modifier : held)
            XTestFakeKeyEvent(peer, XKeysymToKeycode(peer, modifier), True, 0);
        const KeyCode code = XKeysymToKeycode(peer, symbol);
        ASSERT_NE(code, 0) << "no key for " << XKeysymToString(symbol);
        XTestFakeKeyEvent(peer, code, True, 0);
        XTestFakeKeyEvent(peer, code, False, 0);
        for (KeySym modifier : held)
            XTestFakeKeyEvent(peer, XKeysymToKeycode(peer, modifier), False, 0);
        controller.keys.clear();
        deliver();
        // The fixture's controller records the key records the server's keys became; they go on
        // through the controller's own dispatch.
        const std::vector<RecordingController::Key> typed = controller.keys;
        controller.keys.clear();
        for (const RecordingController::Key& each : typed)
            each.what == "down" ? controller.UController::dispatchKeyDown(each.key)
                                : controller.UController::dispatchKeyUp(each.key);
    }

    ::Display* peer = nullptr;
    UCarbonEventHandler handler;
};

} // namespace

TEST_F(X11KeyCodeEditTest, CtrlTabAndShiftF1AreCapturedWhileTabAndF1Pass) {
    UKeyCodeEdit* field = showField();
    ASSERT_EQ(controller.getFocusView(), field) << "the click gave it the focus";
    press(XK_Tab, {XK_Control_L});
    EXPECT_EQ(field->keyCode.virtualKey, 2);
    EXPECT_EQ(field->keyCode.modifiers, UKeyCode::kCommand);
    press(XK_F1, {XK_Shift_L});
    EXPECT_EQ(field->keyCode.virtualKey, 40);
    EXPECT_EQ(field->keyCode.modifiers, UKeyCode::kShift);
    press(XK_F1);
    press(XK_Shift_L);
    EXPECT_EQ(field->keyCode.virtualKey, 40) << "F1 and a bare Shift pass";
    EXPECT_EQ(field->keyCode.modifiers, UKeyCode::kShift);
    press(XK_a);
    EXPECT_EQ(field->keyCode.character, 'A');
}
