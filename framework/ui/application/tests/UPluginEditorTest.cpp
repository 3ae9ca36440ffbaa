#include "framework/ui/application/UPluginEditor.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/application/UInvisibleView.h"
#include "framework/ui/application/UPluginApplication.h"
#include "framework/ui/application/tests/ControllerTestSupport.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/skin/tests/SkinTestSupport.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatEvents.h"
#include "platform/PlatWindowBackend.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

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

namespace {

// A view that logs the wheels it is offered and answers them as told; other views' answer to
// "WantsWheel" is the plain one (0).
class WheelView : public UView {
public:
    WheelView(const URect& frame, const char* name, std::vector<std::string>& log, int32 answer)
        : UView(frame, name), log(log), answer(answer) {}
    int32 notify(FMessage* message) override {
        if (!message->hasName("Wheel")) return UView::notify(message);
        log.push_back(std::string(getName().str()) + " " + std::to_string(message->getInt("Distance")));
        return answer;
    }
    std::vector<std::string>& log;
    int32 answer;
};

// An editor whose window is a shown document window at (100, 100) of 200 x 200 holding a root
// view; it records every open.
class HostedEditor : public UPluginEditor {
public:
    bool open(UHostWindow* parent) override {
        opens.push_back(parent);
        setHostWindow(parent);
        auto* made = new UDocWindow(URect(100, 100, 300, 300), UWindow::kNoTitleBar, "editor");
        made->show();
        made->setDrawingSuspended(false);
        setWindow(made);
        return true;
    }
    std::vector<UHostWindow*> opens;
};

class UPluginEditorTest : public ControllerFixture {
protected:
    std::vector<std::string> wheels;
};

} // namespace

TEST_F(UPluginEditorTest, TheWheelGoesToTheTopmostViewThatTakesItAndClimbs) {
    HostedEditor editor;
    ASSERT_TRUE(editor.open(nullptr));
    UWindow* window = editor.getWindow();
    auto* back = new WheelView(URect(0, 0, 200, 200), "back", wheels, 0);
    auto* panel = new WheelView(URect(10, 10, 150, 150), "panel", wheels, 1);
    auto* knob = new WheelView(URect(20, 20, 60, 60), "knob", wheels, 0);
    panel->addView(knob);
    back->addView(panel);
    window->addView(back);
    // Over the knob (window point 40, 40): the knob does not take it, its parent does.
    controller.setMousePosition(UPoint(140, 140));
    struct Case {
        float distance;
        int64 sent;
    } cases[] = {{0.7f, 0},
                 {-2.5f, -2},
                 {3.f, 3},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {1e30f, std::numeric_limits<int32>::max()},
                 {-1e30f, -std::numeric_limits<int32>::max()}};
    for (const Case& c : cases) {
        wheels.clear();
        EXPECT_TRUE(editor.onWheel(c.distance));
        const std::string sent = std::to_string(c.sent);
        EXPECT_EQ(wheels, (std::vector<std::string>{"knob " + sent, "panel " + sent})) << c.distance;
    }
    // An invisible view over the knob lets the wheel reach it.
    auto* cover = new UInvisibleView(URect(0, 0, 200, 200));
    window->addView(cover);
    EXPECT_FALSE(cover->isShown());
    cover->show();
    EXPECT_FALSE(cover->isShown());
    wheels.clear();
    EXPECT_TRUE(editor.onWheel(1.f));
    EXPECT_EQ(wheels, (std::vector<std::string>{"knob 1", "panel 1"}));
    FMessage wants("WantsWheel");
    EXPECT_EQ(cover->notify(&wants), -1);
    // As the skin places one: the node's rectangle, never shown.
    auto node =
        skintest::readNode<FControlNode>(FTagNode::kControl, {{"class", "UInvisibleView"}, {"size", "1,2,3,4"}});
    UView* placed = UInvisibleView::createFromNode(node.get(), nullptr);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getFrame(), URect(1, 2, 4, 6));
    EXPECT_FALSE(placed->isShown());
    EXPECT_EQ(placed->notify(&wants), -1);
    placed->release();
    EXPECT_STREQ(cover->getClassName(), "UView");
    // Unanswered: the wheel climbs to the window and the host hears it was not used.
    panel->answer = 0;
    wheels.clear();
    EXPECT_FALSE(editor.onWheel(1.f));
    EXPECT_EQ(wheels, (std::vector<std::string>{"knob 1", "panel 1", "back 1"}));
    // Outside the panel the back view is the target.
    controller.setMousePosition(UPoint(280, 280));
    wheels.clear();
    EXPECT_FALSE(editor.onWheel(1.f));
    EXPECT_EQ(wheels, (std::vector<std::string>{"back 1"}));
    editor.close();
    EXPECT_FALSE(editor.onWheel(1.f));
}

TEST_F(UPluginEditorTest, IdleRunsOneStepPerDueTimeWithDrawingSuspended) {
    HostedEditor editor;
    ASSERT_TRUE(editor.open(nullptr));
    UWindow* window = editor.getWindow();
    int32 steps = 0;
    bool suspendedDuringStep = false;
    MessageLog receiver;
    receiver.onNotify = [&](FMessage* message) {
        if (!message->hasName("Idle")) return;
        ++steps;
        suspendedDuringStep = window->isDrawingSuspended();
    };
    controller.addIdleReceiver(&receiver);
    editor.idle();
    editor.idle();
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(suspendedDuringStep);
    EXPECT_FALSE(window->isDrawingSuspended());
    clock.advance(4);
    editor.idle();
    EXPECT_EQ(steps, 1);
    clock.advance(16);
    editor.idle();
    EXPECT_EQ(steps, 2);
    // A window suspended before stays suspended.
    window->setDrawingSuspended(true);
    clock.advance(20);
    editor.idle();
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(window->isDrawingSuspended());
    // The clock went back: the far due time is forgotten and the steps go on.
    UController::setNextIdleTime(int32(UController::getTicks() + 1000));
    editor.idle();
    editor.idle();
    EXPECT_EQ(steps, 4);
    controller.removeIdleReceiver(&receiver);
}

namespace {

// A window system of the editor's module that the host's loop never runs: each pass is counted,
// the first posts the event it was given.
class OwnWindowSystem : public plat::WindowBackend, public plat::EventBackend {
public:
    bool created(plat::WindowRef) override { return true; }
    void disposed(plat::WindowRef) override {}
    void drawn(plat::WindowRef, const plat::WinRect& rect) override { drawnRects.push_back(rect); }
    int fileDescriptor() override { return -1; }
    void readEvents() override {}
    bool idle() override {
        ++passes;
        if (!toPost) return false;
        plat::mainQueue().post(std::move(toPost));
        toPost = nullptr;
        return true;
    }
    int passes = 0;
    plat::EventRef toPost;
    std::vector<plat::WinRect> drawnRects;
};

} // namespace

TEST_F(UPluginEditorTest, InsideAHostTheIdleStepRunsTheModulesOwnWindowSystem) {
    OwnWindowSystem system;
    plat::setWindowBackend(&system);
    plat::setBackend(&system);
    plat::EventTarget target;
    int32 handled = 0;
    target.install({{plat::kClassWindow, plat::kWindowEventActivated}}, [&](plat::HandlerCall&, plat::Event&) {
        ++handled;
        return std::int32_t(plat::kNoErr);
    });
    auto event = [&target] {
        auto made = std::make_shared<plat::Event>(plat::kClassWindow, plat::kWindowEventActivated);
        made->setDestination(&target);
        return made;
    };
    {
        HostedEditor editor;
        ASSERT_TRUE(editor.open(nullptr));
        system.toPost = event();
        editor.idle();
        EXPECT_EQ(handled, 1) << "what the window system sent is handed on";
        EXPECT_GE(system.passes, 2) << "a pass before the events and one after the drawing";
        // The window was shown: the whole of it reached the window system.
        ASSERT_FALSE(system.drawnRects.empty());
        EXPECT_EQ(system.drawnRects[0].right, 200);
        EXPECT_EQ(system.drawnRects[0].bottom, 200);
        editor.close();
    }
    // Without a window system of its own the step leaves the queue to the loop that runs it.
    plat::setBackend(nullptr);
    plat::resetWindowSystem();
    HostedEditor plain;
    ASSERT_TRUE(plain.open(nullptr));
    plat::mainQueue().post(event());
    clock.advance(20);
    plain.idle();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(plat::mainQueue().count(), 1);
    plat::mainQueue().flush();
}

TEST_F(UPluginEditorTest, KeysDrawingAndClicksGoToTheToolkit) {
    HostedEditor editor;
    EXPECT_FALSE(editor.mouseDown(UPoint(5, 5)));
    editor.draw(URect(0, 0, 10, 10));
    EXPECT_TRUE(editor.keyDown(UKeyCode('a', 0, UKeyCode::kShift)));
    controller.takesInput = false;
    EXPECT_FALSE(editor.keyUp(UKeyCode('a', 0, 0)));
    EXPECT_EQ(controller.keys, (std::vector<RecordingController::Key>{{"down", UKeyCode('a', 0, UKeyCode::kShift)},
                                                                      {"up", UKeyCode('a', 0, 0)}}));
    ASSERT_TRUE(editor.open(nullptr));
    std::vector<std::string> log;
    editor.getWindow()->addView(new ClickLogView(URect(10, 10, 50, 50), log));
    EXPECT_TRUE(editor.mouseDown(UPoint(20, 30)));
    EXPECT_FALSE(editor.mouseDown(UPoint(100, 100)));
    editor.draw(URect(0, 0, 200, 200));
    EXPECT_EQ(log, (std::vector<std::string>{"click 10,20", "draw"}));
}

TEST_F(UPluginEditorTest, ReloadingTheSkinReopensAnOpenEditorOnItsHostWindow) {
    HostedEditor editor;
    auto* host = reinterpret_cast<UHostWindow*>(std::intptr_t(0x1234));
    // Closed: nothing is opened; without a skin to reload the answer is false.
    EXPECT_FALSE(editor.reloadSkin());
    EXPECT_TRUE(editor.opens.empty());
    ASSERT_TRUE(editor.open(host));
    UWindow* first = editor.getWindow();
    first->addRef();
    EXPECT_FALSE(editor.reloadSkin());
    EXPECT_EQ(editor.opens, (std::vector<UHostWindow*>{host, host}));
    EXPECT_TRUE(first->isClosed());
    EXPECT_NE(editor.getWindow(), first);
    first->release();
    UIWizard::deleteInstance();
}

TEST_F(UPluginEditorTest, TheSkinLoadsOncePerProcessAndEveryCallAnswersTheFirstResult) {
    FNPath missing("/nonexistent/folder/skin.xml", FPath::kFile);
    {
        UPluginApplication application("PlugSkins");
        UAlert::clearShownMessages();
        // The first load fails and says why; later calls load nothing and answer the same.
        EXPECT_FALSE(UPluginEditor::loadSkinOnce(&missing));
        const int32 loads = UIWizard::getLoadCount();
        EXPECT_FALSE(UPluginEditor::loadSkinOnce(nullptr));
        EXPECT_FALSE(UPluginEditor::loadSkinOnce(&missing));
        EXPECT_EQ(UIWizard::getLoadCount(), loads);
        EXPECT_EQ(UAlert::getShownMessages().size(), 1u);
    }
    // The skin builder went with that application: the next one of the process tries again.
    UPluginApplication again("PlugSkins");
    UAlert::clearShownMessages();
    EXPECT_FALSE(UPluginEditor::loadSkinOnce(&missing));
    EXPECT_EQ(UAlert::getShownMessages().size(), 1u);
    UAlert::clearShownMessages();
}

namespace {

// The defaults store as a plug-in application reads and writes it, in a folder of the test's.
class UPluginApplicationTest : public ::testing::Test {
protected:
    UPluginApplicationTest() {
        folder = std::filesystem::temp_directory_path() / ("plugin-app-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        setenv("SAMPLER_PREFERENCES_DIR", folder.string().c_str(), 1);
    }
    ~UPluginApplicationTest() override {
        unsetenv("SAMPLER_PREFERENCES_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
};

std::vector<std::string> initializerOrder;
bool initFirst() {
    initializerOrder.push_back("first");
    return true;
}
bool initSecond() {
    initializerOrder.push_back("second");
    return true;
}
int32 afterLoads = 0;
void countAfterLoad() {
    ++afterLoads;
}

} // namespace

TEST_F(UPluginApplicationTest, StartsInsideAHostAndKeepsItsDefaults) {
    // Registered in the reverse of their order: the second names the first as its predecessor.
    FInitializer second(initSecond, "PluginAppSecond", "PluginAppFirst");
    FInitializer first(initFirst, "PluginAppFirst", nullptr);
    FDefaultPool::addAfterLoadHook(countAfterLoad);
    auto* own = new UScheme;
    UScheme::setApplicationScheme(own);
    // The host works in a folder of its own, not the module's.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    {
        UPluginApplication application("PlugDefaults");
        const bool initialized = application.initialize();
        EXPECT_EQ(std::filesystem::current_path(), folder) << "the host's current folder stays";
        std::filesystem::current_path(before);
        ASSERT_TRUE(initialized);
        EXPECT_EQ(initializerOrder, (std::vector<std::string>{"first", "second"}));
        EXPECT_EQ(afterLoads, 1) << "the auto-savers restored";
        EXPECT_EQ(UController::getController()->getApplication(), &application);
        // The scheme installed before stays; the dialog and selector schemes are it.
        EXPECT_EQ(UScheme::getApplicationScheme(), own);
        EXPECT_EQ(UScheme::getDialogScheme(), own);
        EXPECT_EQ(UScheme::getSelectorScheme(), own);
        EXPECT_EQ(UScheme::getCurrentScheme(), own);
        ASSERT_TRUE(FDefaultPool::getGlobal()->setInt64("Plug", "Kept", 42));
    }
    own->release();
    // Written at the application's end: another store reads it back.
    bool found = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        found |= entry.path().filename().string().rfind(FDefaultPool::kFileName, 0) == 0;
    EXPECT_TRUE(found);
    FDefaultPool reader;
    ASSERT_TRUE(reader.load());
    int64 kept = 0;
    EXPECT_TRUE(reader.getInt64("Plug", "Kept", kept));
    EXPECT_EQ(kept, 42);
}

TEST_F(UPluginApplicationTest, AQuittingControllerDropsTheStartUpLists) {
    initializerOrder.clear();
    FInitializer never(initFirst, "PluginAppNever", nullptr);
    UPluginApplication application("PlugQuits");
    UController::getController()->quit();
    EXPECT_FALSE(application.initialize());
    EXPECT_TRUE(FInitializer::runAll());
    EXPECT_TRUE(initializerOrder.empty());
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

TEST(UInvisibleView, TheStartUpEntryRegistersItsControlClass) {
    FInitializer::runAll();
    EXPECT_TRUE(UIWizard::isControlClassRegistered("UInvisibleView"));
}
