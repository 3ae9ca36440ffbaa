#pragma once

// The controls' fixture on a real X server with XTest, for tests that drive the program's windows
// with the server's pointer and keyboard. Skipped without a display or XTest.

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/foundation/FDependencies.h"
#include "framework/ui/views/UPanel.h"
#include "platform/x11/tests/X11ServerTestSupport.h"

#include <string>

class X11ControlFixture : public ControlFixture {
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
    // What the server has for us is read and handed to the framework's handlers.
    void deliver() {
        x11test::pass(peer);
        dispatchAll();
        FDependencies::instance->deliverDeferredChanges(nullptr);
    }
    // A shown modal dialog without title bar, not running, with the server's keyboard focus.
    UModalDialog* showDialog(const char* name) {
        auto* dialog = new UModalDialog(URect(80, 80, 340, 180), UWindow::kNoTitleBar, name);
        dialog->createNativeWindow();
        dialog->show();
        dialog->setDrawingSuspended(false);
        windows.push_back(dialog);
        deliver();
        XSetInputFocus(peer, Window(plat::x11::windowId(native(dialog))), RevertToParent, CurrentTime);
        deliver();
        return dialog;
    }
    // The server's pointer clicks the point of the view.
    void click(UView* view, const UPoint& at) {
        UPoint global(at);
        view->localToGlobal(global);
        XTestFakeMotionEvent(peer, DefaultScreen(peer), global.x, global.y, 0);
        XTestFakeButtonEvent(peer, 1, True, 0);
        XTestFakeButtonEvent(peer, 1, False, 0);
        deliver();
    }

    ::Display* peer = nullptr;
};
