#include "framework/ui/windows/UChildWindow.h"

#include <gtest/gtest.h>

TEST(UChildWindow, RecordsItsSizeInTheHostWindow) {
    int hostWindow = 0;
    auto* window = new UChildWindow(&hostWindow, URect(10, 20, 810, 600), UChildWindow::kCallerEmbeds, "editor");
    EXPECT_EQ(window->getHostWindow(), &hostWindow);
    EXPECT_EQ(window->getWidth(), 800);
    EXPECT_EQ(window->getHeight(), 580);
    EXPECT_TRUE(window->isKindOf("UChildWindow"));
    EXPECT_TRUE(window->isKindOf("UWindow"));
    EXPECT_STREQ(window->getName().str(), "editor");

    EXPECT_TRUE(window->setContentSize(800, 400));
    EXPECT_EQ(window->getFrame(), URect(10, 20, 810, 420));
    EXPECT_TRUE(window->setContentSize(800, 400));
    EXPECT_EQ(window->getFrame(), URect(10, 20, 810, 420));

    window->resizeTo(800, 400);
    EXPECT_EQ(window->getFrame().left, 10);
    window->resizeTo(640, 480);
    EXPECT_EQ(window->getFrame(), URect(0, 0, 640, 480));

    // Closing releases the window; the test keeps it for one more look.
    window->addRef();
    window->close();
    EXPECT_TRUE(window->isClosed());
    window->release();
}
