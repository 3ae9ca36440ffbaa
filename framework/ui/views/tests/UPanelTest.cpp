/*
 * Checks a floating panel through the native window beneath it: the title and style bits it gets
 * at construction, and its visibility as the application goes to the background and returns. The
 * tests change visibility through the platform layer rather than the view, so they see what the
 * platform itself does with a floating window.
 */
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <string>

TEST(UPanel, UnnamedPanelsAreTitledPanelAndHaveACollapseBox) {
    auto* panel = new UPanel(URect(10, 10, 110, 60), 0, nullptr);
    ASSERT_TRUE(panel->createNativeWindow());
    EXPECT_EQ(std::string(panel->getName().str()), "Panel");
    EXPECT_EQ(panel->getStyle() & 0x8, 0x8);
    auto* native = static_cast<plat::NativeWindow*>(panel->getNativeWindow());
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->kind, plat::kWindowFloating);
    EXPECT_EQ(native->title, "Panel");
    // This panel gets no native window, so its style comes from construction alone: 0x1 is passed
    // in, 0x8 is added, and the size grip follows.
    auto* named = new UPanel(URect(0, 0, 10, 10), 0x1, "Tools");
    EXPECT_EQ(std::string(named->getName().str()), "Tools");
    EXPECT_EQ(named->getStyle(), 0x9 | UWindow::kSizeGrip) << "resizable: with its size grip";
    named->release();
    panel->release();
}

TEST(UPanel, HiddenWhileTheApplicationIsInTheBackground) {
    auto* panel = new UPanel(URect(10, 10, 110, 60), 0, "floating");
    ASSERT_TRUE(panel->createNativeWindow());
    // The document is the counterpart: shown the same way, it must stay visible while the panel
    // goes.
    auto* document = new NativeTestWindow(URect(0, 0, 50, 50), 0, "document");
    document->createNativeWindow();
    auto* panelNative = static_cast<plat::NativeWindow*>(panel->getNativeWindow());
    auto* documentNative = static_cast<plat::NativeWindow*>(document->getNativeWindow());
    plat::showWindow(panelNative, true);
    plat::showWindow(documentNative, true);
    plat::setApplicationActive(false);
    EXPECT_FALSE(panelNative->visible);
    EXPECT_TRUE(documentNative->visible);
    plat::setApplicationActive(true);
    EXPECT_TRUE(panelNative->visible);
    // A panel hidden before the application left stays hidden when it comes back.
    plat::showWindow(panelNative, false);
    plat::setApplicationActive(false);
    plat::setApplicationActive(true);
    EXPECT_FALSE(panelNative->visible);
    document->release();
    panel->release();
}
