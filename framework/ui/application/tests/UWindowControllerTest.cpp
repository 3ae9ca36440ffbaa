/*
 * Checks that a UWindowController links its named values to a window in both directions: a changed
 * value acts on the window, and a window message handed to notify() updates the values. open()
 * builds a real panel and connects it through a shared owner. set() writes a value and delivers
 * the deferred change at once, so its effect can be tested on return. Closing takes one step more,
 * since it waits for FMessenger to dispatch.
 */
#include "framework/ui/application/UWindowController.h"

#include "ControllerTestSupport.h"

#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UPanel.h"

namespace {

class Owner : public IController {
public:
    CmObject* getValue(const char*) override { return nullptr; }
};

class UWindowControllerTest : public ControllerFixture {
protected:
    // The window names the owner as its controller and the window controller names the same object
    // as its owner; getWindow() finds the window over that link, and the expectation proves it
    // before a test relies on it.
    UWindow* open(int32 style) {
        auto* window = new UPanel(URect(0, 0, 200, 100), style, "Editor");
        window->createNativeWindow();
        controller.showPanel(window);
        window->setController(&owner);
        windowController.setOwnerController(&owner);
        EXPECT_EQ(windowController.getWindow(), window);
        return window;
    }
    UValue* value(const char* name) { return static_cast<UValue*>(windowController.getValue(name)); }
    // Value changes reach the controller when the event loop delivers them.
    void set(const char* name, int32 x) {
        value(name)->setValue(x);
        FDependencies::instance->deliverDeferredChanges(nullptr);
    }

    Owner owner;
    UWindowController windowController;
};

TEST_F(UWindowControllerTest, OffersItsFiveValuesByExactName) {
    for (const char* name : {"window.minimize", "window.maximize", "window.close", "window.title", "window.opacity"})
        EXPECT_NE(windowController.getValue(name), nullptr) << name;
    EXPECT_EQ(windowController.getValue("window.Close"), nullptr);
    EXPECT_EQ(windowController.getValue(nullptr), nullptr);
    EXPECT_EQ(windowController.getWindow(), nullptr) << "no owner";
}

TEST_F(UWindowControllerTest, MaximizeWithoutZoomBoxReturnsToZero) {
    // Style 0 lacks kZoomBox, so the 1 must fall back to 0; otherwise the value would claim a
    // state the window isn't in.
    UWindow* window = open(0);
    set("window.maximize", 1);
    EXPECT_EQ(value("window.maximize")->getValue(), 0);
    EXPECT_FALSE(window->isMaximized());
    window->close();
}

TEST_F(UWindowControllerTest, MaximizeAndMinimizeFollowTheValues) {
    UWindow* window = open(UWindow::kZoomBox | UWindow::kCollapseBox);
    window->show();
    set("window.maximize", 1);
    EXPECT_TRUE(window->isMaximized());
    set("window.maximize", 0);
    EXPECT_FALSE(window->isMaximized());
    set("window.minimize", 1);
    // The value works like a push button: 1 is the press, and only the return to 0 minimizes.
    EXPECT_FALSE(window->isMinimized()) << "acts on release";
    set("window.minimize", 0);
    EXPECT_TRUE(window->isMinimized());
    window->close();
}

TEST_F(UWindowControllerTest, CloseGoesThroughAPostedMessage) {
    UWindow* window = open(0);
    // Keeps the object alive past its closing, so that isClosed() can still be asked after the
    // dispatch.
    window->addRef();
    set("window.close", 1);
    set("window.close", 0);
    EXPECT_FALSE(window->isClosed()) << "not while the click is handled";
    FMessenger::instance->dispatch();
    EXPECT_TRUE(window->isClosed());
    window->release();
}

TEST_F(UWindowControllerTest, OpacityNeedsItsStyleBit) {
    UWindow* plain = open(0);
    set("window.opacity", 50);
    EXPECT_FLOAT_EQ(plain->getOpacity(), 1.0f);
    plain->close();
    // With this bit set the value counts as a percentage: 25 gives 0.25, while 50 left the plain
    // window at 1.0.
    UWindow* see = open(0x40000000);
    set("window.opacity", 25);
    EXPECT_FLOAT_EQ(see->getOpacity(), 0.25f);
    see->close();
}

TEST_F(UWindowControllerTest, WindowMessagesKeepTheValuesInStep) {
    FMessage maximized("MsgWindowMaximized");
    maximized.setInt("state", 1);
    EXPECT_EQ(windowController.notify(&maximized), 1);
    EXPECT_EQ(value("window.maximize")->getValue(), 1);
    FMessage sized("MsgWindowSized");
    EXPECT_EQ(windowController.notify(&sized), 1) << "without a window too";
    FMessage title("MsgWindowTitle");
    EXPECT_EQ(windowController.notify(&title), 1) << "without a window nothing changes";
    UWindow* window = open(0);
    EXPECT_EQ(windowController.notify(&title), 1);
    EXPECT_STREQ(static_cast<UStringValue*>(windowController.getValue("window.title"))->getText().str(), "Editor");
    // Now the message names a window, and the value has to match it: the window isn't maximized,
    // so 0 is expected although the first message set 1.
    sized.setObject("Window", window, 0);
    EXPECT_EQ(windowController.notify(&sized), 1);
    EXPECT_EQ(value("window.maximize")->getValue(), 0);
    FMessage other("Other");
    // A message the controller doesn't know is answered with 0, not taken.
    EXPECT_EQ(windowController.notify(&other), 0);
    window->close();
}

} // namespace
