#include "framework/ui/application/UPluginEditor.h"

#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UPluginApplication.h"
#include "framework/ui/views/UWindow.h"

#include <gtest/gtest.h>

namespace {

// An editor whose window is a plain toolkit window on open.
class WindowEditor : public UPluginEditor {
public:
    bool open(UHostWindow* parent) override {
        opened = new UWindow(URect(0, 0, 10, 10), 0, "editor");
        opened->addRef();
        setWindow(opened);
        return true;
    }
    UWindow* opened = nullptr;
};

} // namespace

TEST(UPluginEditor, DefaultsAndWindow) {
    const int32 live = UPluginEditor::getLiveCount();
    {
        WindowEditor editor;
        EXPECT_EQ(UPluginEditor::getLiveCount(), live + 1);
        URect rect(1, 2, 3, 4);
        editor.getRect(rect);
        EXPECT_EQ(rect, URect());
        EXPECT_FALSE(editor.UPluginEditor::open(nullptr));
        EXPECT_FALSE(editor.onWheel(1.0f));
        editor.idle();
        EXPECT_EQ(editor.getIdleSteps(), 1);

        ASSERT_TRUE(editor.open(nullptr));
        UWindow* window = editor.opened;
        EXPECT_EQ(editor.getWindow(), window);
        editor.close();
        EXPECT_EQ(editor.getWindow(), nullptr);
        EXPECT_TRUE(window->isClosed());
        window->release();

        // A window still open goes with the editor.
        editor.open(nullptr);
        editor.opened->release();
    }
    EXPECT_EQ(UPluginEditor::getLiveCount(), live);
}

TEST(UPluginApplication, RunsInsideAHost) {
    UPluginApplication application("Sampler");
    EXPECT_STREQ(application.getName(), "Sampler");
    EXPECT_EQ(application.getControllerMode(), UApplication::kControllerInHost);
    EXPECT_TRUE(application.isKindOf("UPluginApplication"));
    EXPECT_TRUE(application.isKindOf("UApplication"));
    EXPECT_FALSE(application.isTypeOf("UApplication"));
    CmObject* copy = application.clone();
    EXPECT_TRUE(copy->isTypeOf("UPluginApplication"));
    copy->release();
}

TEST(UCarbonEventHandler, HandlersAndIdleTimerAreCounted) {
    UCarbonEventHandler::installApplicationHandlers();
    UCarbonEventHandler::installApplicationHandlers();
    EXPECT_TRUE(UCarbonEventHandler::areApplicationHandlersInstalled());

    UCarbonEventHandler::startIdleTimer();
    UCarbonEventHandler::startIdleTimer();
    EXPECT_EQ(UCarbonEventHandler::getIdleTimerUsers(), 2);
    UCarbonEventHandler::stopIdleTimer();
    EXPECT_TRUE(UCarbonEventHandler::isIdleTimerRunning());

    // Removing the handlers stops the timer for all its users.
    UCarbonEventHandler::removeApplicationHandlers();
    EXPECT_FALSE(UCarbonEventHandler::areApplicationHandlersInstalled());
    EXPECT_EQ(UCarbonEventHandler::getIdleTimerUsers(), 0);
    EXPECT_FALSE(UCarbonEventHandler::isIdleTimerRunning());

    // A stop too many does not keep the next start from running the timer.
    UCarbonEventHandler::stopIdleTimer();
    UCarbonEventHandler::startIdleTimer();
    EXPECT_TRUE(UCarbonEventHandler::isIdleTimerRunning());
    UCarbonEventHandler::stopIdleTimer();
    EXPECT_FALSE(UCarbonEventHandler::isIdleTimerRunning());
}
