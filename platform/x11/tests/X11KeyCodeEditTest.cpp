// The key-entry field on a real display: keys pressed on the X keyboard reach the focused field,
// where Ctrl is the Command modifier. Skipped without a display; CI runs it under a virtual one.
#include "framework/edit/UKeyCodeEdit.h"
#include "framework/foundation/FDependencies.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/views/UPanel.h"
#include "platform/PlatWindowBackend.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/tests/X11ControlTestSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

namespace {

class X11KeyCodeEditTest : public X11ControlFixture {
protected:
    // A dialog with the field, focused by a click of the server's pointer.
    UKeyCodeEdit* showField() {
        UModalDialog* dialog = showDialog("keys");
        auto* field = new UKeyCodeEdit(URect(10, 10, 150, 32), 1);
        dialog->addView(field);
        click(field, UPoint(20, 10));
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
