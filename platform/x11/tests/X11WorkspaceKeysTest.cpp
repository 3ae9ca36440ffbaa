// The workspace key commands on a real display: Alt with a keypad digit pressed on the X keyboard
// reaches the window manager as Option with the keypad key. Skipped without a display.

#include "framework/foundation/FDependencies.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/windows/UWindowLayout.h"
#include "framework/ui/windows/UWindowManager.h"
#include "platform/PlatWindowBackend.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/tests/X11ControlTestSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <string>

namespace {

class X11WorkspaceKeysTest : public X11ControlFixture {
protected:
    void SetUp() override {
        X11ControlFixture::SetUp();
        if (IsSkipped()) return;
        UWindowManager::enableWindowManager(true);
        manager->enableWorkspaces();
        for (const char* name : {"One", "Two"}) {
            auto* workspace = new UWindowLayout;
            workspace->setName(name);
            workspace->setWorkspace(true);
            manager->getWorkspaces().add(workspace);
        }
        manager->setActiveWorkspace(manager->getWorkspace(1));
    }
    void TearDown() override {
        X11ControlFixture::TearDown();
        manager->disableWorkspaces();
        manager->setActiveWorkspace(nullptr);
        manager->getWorkspaces().removeAll();
        UWindowManager::enableWindowManager(false);
    }

    UCarbonEventHandler handler;
    UWindowManager* manager = UWindowManager::instance();
};

TEST_F(X11WorkspaceKeysTest, AltWithKeypadOneActivatesTheFirstWorkspace) {
    // A window of its own event handler, so that its keys reach the controller.
    UDocWindow* window = showInWindow(nullptr, URect(100, 100, 300, 200), UWindow::kNoCompositing);
    deliver();
    XSetInputFocus(peer, Window(plat::x11::windowId(native(window))), RevertToParent, CurrentTime);
    deliver();
    const KeyCode alt = XKeysymToKeycode(peer, XK_Alt_L);
    const KeyCode pad1 = XKeysymToKeycode(peer, XK_KP_1);
    ASSERT_NE(alt, 0);
    ASSERT_NE(pad1, 0);
    XTestFakeKeyEvent(peer, alt, True, 0);
    XTestFakeKeyEvent(peer, pad1, True, 0);
    XTestFakeKeyEvent(peer, pad1, False, 0);
    XTestFakeKeyEvent(peer, alt, False, 0);
    controller.keys.clear();
    deliver();
    // The fixture's controller records the keys; the first press is offered as the real one would.
    const auto down = std::find_if(controller.keys.begin(), controller.keys.end(),
                                   [](const auto& k) { return k.what == "down" && k.key.virtualKey == 25; });
    ASSERT_NE(down, controller.keys.end()) << "Alt with keypad 1 gives Pad1";
    EXPECT_EQ(down->key.modifiers, UKeyCode::kOption);
    EXPECT_TRUE(controller.UController::dispatchKeyDown(down->key));
    EXPECT_EQ(manager->getActiveWorkspaceIndex(), 0);
}

} // namespace
