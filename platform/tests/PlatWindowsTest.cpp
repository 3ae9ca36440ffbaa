#include "platform/PlatEvents.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace plat;

namespace {

bool exists(WindowRef window) {
    const auto& order = windowOrder();
    return std::find(order.begin(), order.end(), window) != order.end();
}

TEST(PlatWindowsTest, TheStandardHandlerActsOnWhatNobodyTookAndSurvivesADisposalDuringTheSend) {
    WindowRef window = createWindow(kWindowDocument, 0, {0, 0, 100, 80});
    installStandardWindowHandler(window);
    Event collapse(kClassWindow, kWindowEventCollapse);
    EXPECT_EQ(sendWindowEvent(window, collapse), kNoErr);
    EXPECT_TRUE(window->collapsed);

    // A handler of the window disposes of it first; the standard one must not act again.
    int closes = 0;
    windowTarget(window)->install({{kClassWindow, kWindowEventClose}}, [&](HandlerCall&, Event&) {
        ++closes;
        disposeWindow(window);
        return std::int32_t(kEventNotHandled);
    });
    // Installed last, the standard handler runs first and asks the rest of the chain before.
    installStandardWindowHandler(window);
    Event close(kClassWindow, kWindowEventClose);
    EXPECT_EQ(sendWindowEvent(window, close), kNoErr);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(exists(window));
}

TEST(PlatWindowsTest, ANativeViewUnderTheMouseIsTheDeepestVisibleOne) {
    WindowRef window = createWindow(kWindowDocument, 0, {100, 100, 300, 250});
    NativeView* content = contentView(window);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->frame.right, 200);
    NativeView* root = createView();
    root->frame = {0, 0, 200, 150};
    root->visible = true;
    addSubview(content, root);
    NativeView* field = createView();
    field->frame = {10, 10, 50, 30};
    field->visible = true;
    addSubview(root, field);
    EXPECT_EQ(viewForMouse(window, 20, 20), field);
    EXPECT_EQ(viewForMouse(window, 5, 5), root);
    EXPECT_EQ(contentToView(field, {20, 20}).x, 10);
    field->visible = false;
    EXPECT_EQ(viewForMouse(window, 20, 20), root);
    EXPECT_EQ(viewForMouse(nullptr, 0, 0), nullptr);
    window->keyboardFocus = field;
    disposeView(field);
    EXPECT_EQ(window->keyboardFocus, nullptr);
    EXPECT_EQ(root->subviews.size(), 0u);
    disposeWindow(window);
}

} // namespace

namespace {

TEST(PlatWindowsTest, ViewClassObjectsAreConstructedInitialisedAndDestructed) {
    std::vector<std::string> steps;
    int instance = 7;
    ViewClass* viewClass = registerViewClass(
        "test.views.probe", kBaseViewClassID, {{kClassControl, kControlDraw}},
        [&](HandlerCall& call, Event& event, void* self) -> std::int32_t {
            if (event.is(kClassObject, kObjectConstruct)) {
                steps.push_back("construct");
                if (!event.has(kParamObjectInstance)) return kParamErr;
                event.setInt(kParamObjectInstance, std::int64_t(reinterpret_cast<std::intptr_t>(&instance)));
                return kNoErr;
            }
            EXPECT_EQ(self, &instance);
            if (event.is(kClassObject, kObjectInitialize)) {
                const std::int32_t base = call.callNext(event);
                steps.push_back("initialize " + std::to_string(base));
                std::int64_t extra = 0;
                return event.get(fourCC("xtra"), extra) && extra == 1 ? base : kParamErr;
            }
            steps.push_back(event.is(kClassObject, kObjectDestruct) ? "destruct" : "draw");
            return kNoErr;
        });
    ASSERT_NE(viewClass, nullptr);
    EXPECT_EQ(findViewClass("test.views.probe"), viewClass);
    EXPECT_EQ(registerViewClass("test.views.probe", kBaseViewClassID, {},
                                [](HandlerCall&, Event&, void*) { return std::int32_t(kNoErr); }),
              nullptr)
        << "an identifier is registered once";
    EXPECT_EQ(registerViewClass("test.views.other", "com.example.base", {},
                                [](HandlerCall&, Event&, void*) { return std::int32_t(kNoErr); }),
              nullptr);

    NativeView* view = nullptr;
    Event init(kClassObject, kObjectInitialize);
    init.setInt(fourCC("xtra"), 1);
    ASSERT_EQ(createViewObject("test.views.probe", init, view), kNoErr);
    ASSERT_NE(view, nullptr);
    Event draw(kClassControl, kControlDraw);
    EXPECT_EQ(sendViewEvent(view, draw), kNoErr);
    disposeView(view);
    EXPECT_EQ(steps, (std::vector<std::string>{"construct", "initialize 0", "draw", "destruct"}));

    // A refused initialisation leaves no view; an unknown or unregistered class makes nothing.
    Event refused(kClassObject, kObjectInitialize);
    EXPECT_EQ(createViewObject("test.views.probe", refused, view), kParamErr);
    EXPECT_EQ(view, nullptr);
    unregisterViewClass(viewClass);
    EXPECT_EQ(findViewClass("test.views.probe"), nullptr);
    EXPECT_EQ(createViewObject("test.views.probe", init, view), kObjectClassNotFound);
    EXPECT_EQ(createViewObject("test.views.missing", init, view), kObjectClassNotFound);
}

} // namespace
