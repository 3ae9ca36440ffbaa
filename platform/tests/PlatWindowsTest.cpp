/*
 * Exercises windows, native views, event handlers, redraw areas, help tags, view classes, modal
 * loops and pointer warps through the platform's public calls, and checks state and return codes.
 * Events sent straight to a window or view are answered before the call returns, while those
 * posted to the main queue wait until they are received. Handlers on one target form a chain in
 * which the one installed last runs first and may ask the rest before acting itself. The window
 * order, the displays, the main queue and the signal handlers are shared by the whole process, so
 * a test has to undo what it changes there or it disturbs the next.
 */
#include "platform/PlatEvents.h"
#include "platform/PlatHelpTags.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

using namespace plat;

namespace {

// Only compares the pointer with the entries of the window order and never follows it, so it can
// also be asked about a window that has been disposed of.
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
    // Returning kEventNotHandled after the disposal is the hard case: the standard handler hears
    // that nobody took the close and would normally dispose of the window itself, through a
    // pointer that is no longer valid.
    windowTarget(window)->install({{kClassWindow, kWindowEventClose}}, [&](HandlerCall&, Event&) {
        ++closes;
        disposeWindow(window);
        return std::int32_t(kEventNotHandled);
    });
    // Installed last, the standard handler runs first and asks the rest of the chain before.
    installStandardWindowHandler(window);
    Event close(kClassWindow, kWindowEventClose);
    // The result is kNoErr although the inner handler declined, so the standard handler answers
    // for the close. One count in closes shows that the chain ran once.
    EXPECT_EQ(sendWindowEvent(window, close), kNoErr);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(exists(window));
}

TEST(PlatWindowsTest, ANativeViewUnderTheMouseIsTheDeepestVisibleOne) {
    WindowRef window = createWindow(kWindowDocument, 0, {100, 100, 300, 250});
    NativeView* content = contentView(window);
    ASSERT_NE(content, nullptr);
    // The content view's frame is in the window's own coordinates, not the screen's: 300 - 100
    // gives a right edge of 200.
    EXPECT_EQ(content->frame.right, 200);
    NativeView* root = createView();
    root->frame = {0, 0, 200, 150};
    root->visible = true;
    addSubview(content, root);
    NativeView* field = createView();
    field->frame = {10, 10, 50, 30};
    field->visible = true;
    addSubview(root, field);
    // The point (20, 20) lies in both root and field, and the deeper view wins; (5, 5) is outside
    // field, whose frame starts at 10, so root is found.
    EXPECT_EQ(viewForMouse(window, 20, 20), field);
    EXPECT_EQ(viewForMouse(window, 5, 5), root);
    // Conversion takes off the origins of the views on the way down: 20 - 0 for root - 10 for
    // field leaves 10.
    EXPECT_EQ(contentToView(field, {20, 20}).x, 10);
    field->visible = false;
    EXPECT_EQ(viewForMouse(window, 20, 20), root);
    EXPECT_EQ(viewForMouse(nullptr, 0, 0), nullptr);
    // The focus is a plain pointer in the window. Disposing of the view has to clear it and also
    // remove the view from its parent's list, or both would point at a view that is gone.
    window->keyboardFocus = field;
    disposeView(field);
    EXPECT_EQ(window->keyboardFocus, nullptr);
    EXPECT_EQ(root->subviews.size(), 0u);
    disposeWindow(window);
}

TEST(PlatWindowsTest, ClassesMaskTheirAttributesAndUnknownClassesOrFailuresGiveNoWindow) {
    const std::uint32_t all = kAttrCloseBox | kAttrCollapseBox | kAttrResizable | kAttrCompositing;
    struct Row {
        std::int32_t windowClass;
        std::uint32_t kept;
    };
    // Every class is asked for all four attributes, and kept lists those that remain after
    // creation.
    for (const Row& row : {Row{kWindowDocument, all}, Row{kWindowFloating, all},
                           Row{kWindowMovableModal, kAttrResizable | kAttrCompositing},
                           Row{kWindowOverlay, kAttrCompositing}, Row{kWindowSimple, kAttrCompositing}}) {
        WindowRef window = createWindow(row.windowClass, all, {0, 0, 10, 10});
        ASSERT_NE(window, nullptr) << row.windowClass;
        EXPECT_EQ(window->attributes, row.kept) << row.windowClass;
        // The second argument is set and the third cleared, and the class mask applies to the set
        // as well. A document window goes from all four attributes to close box, collapse box and
        // resizable.
        changeWindowAttributes(window, kAttrCloseBox, kAttrCompositing);
        EXPECT_EQ(window->attributes,
                  (row.kept | (availableWindowAttributes(row.windowClass) & kAttrCloseBox)) & ~kAttrCompositing);
        disposeWindow(window);
    }
    EXPECT_EQ(createWindow(99, 0, {0, 0, 10, 10}), nullptr);
    // The failure is counted down by the next creation. It must be used up within this test, or a
    // window of a later test would fail to appear.
    failWindowCreations(1);
    EXPECT_EQ(createWindow(kWindowDocument, 0, {0, 0, 10, 10}), nullptr);
    WindowRef after = createWindow(kWindowDocument, 0, {0, 0, 10, 10});
    EXPECT_NE(after, nullptr) << "only the next creation fails";
    disposeWindow(after);
}

TEST(PlatWindowsTest, StructureBoundsAddTheTitleBarAndZoomingKeepsTheUserState) {
    WindowRef window = createWindow(kWindowDocument, kAttrResizable, {100, 100, 300, 250});
    // The structure region includes a title bar 22 high above the content: 100 - 22 = 78.
    EXPECT_EQ(getWindowBounds(window, kStructureRegion).top, 78);
    // The same 22 are taken off when the structure is set: top 50 becomes content top 72, while
    // the bottom edge stays at 150.
    setWindowBounds(window, kStructureRegion, {10, 50, 110, 150});
    EXPECT_EQ(window->bounds.top, 72);
    EXPECT_EQ(window->bounds.bottom, 150);
    WindowRef frameless = createWindow(kWindowDocument, kAttrNoTitleBar, {0, 0, 10, 10});
    EXPECT_EQ(getWindowBounds(frameless, kStructureRegion).top, 0);
    disposeWindow(frameless);

    setWindowIdealState(window, {0, 30, 600, 400});
    installStandardWindowHandler(window);
    std::vector<std::int64_t> parts;
    // The zoom event asks for the change and the zoomed event reports it afterwards, so the part
    // codes collected here show the direction of each zoom in order.
    windowTarget(window)->install({{kClassWindow, kWindowEventZoomed}}, [&](HandlerCall&, Event& event) {
        std::int64_t part = 0;
        event.get(kParamWindowPartCode, part);
        parts.push_back(part);
        return std::int32_t(kNoErr);
    });
    Event zoom(kClassWindow, kWindowEventZoom);
    sendWindowEvent(window, zoom);
    EXPECT_TRUE(isWindowInStandardState(window));
    EXPECT_EQ(window->bounds.right, 600);
    // The same request toggles: in the standard state it returns the window to the bounds it had
    // before, with the top of 72 set above.
    Event back(kClassWindow, kWindowEventZoom);
    sendWindowEvent(window, back);
    EXPECT_FALSE(isWindowInStandardState(window));
    EXPECT_EQ(window->bounds.top, 72);
    EXPECT_EQ(parts, (std::vector<std::int64_t>{kPartZoomOut, kPartZoomIn}));
    disposeWindow(window);
}

TEST(PlatWindowsTest, DirtyAreasOfBothPathsAreDrawnOnceAndTheScreenIsOne1280By1024Display) {
    ASSERT_EQ(displays().size(), 1u);
    EXPECT_EQ(displays()[0].bounds.right, 1280);
    EXPECT_EQ(displays()[0].bounds.bottom, 1024);
    // The first rectangle overlaps the display from 0 to 100 and gives its index, 0; the second
    // ends at -10, touches no display and gives -1.
    EXPECT_EQ(greatestAreaDisplay({-10, -10, 100, 100}), 0);
    EXPECT_EQ(greatestAreaDisplay({-100, -100, -10, -10}), -1);

    WindowRef classic = createWindow(kWindowDocument, 0, {0, 0, 100, 80});
    invalWindowRect(classic, {10, 10, 20, 20});
    invalWindowRect(classic, {50, 60, 200, 200});
    // This rectangle touches neither marked area, so it takes nothing away.
    validWindowRect(classic, {0, 0, 5, 5});
    // The two marks come back as one enclosing rectangle cut to the content: left is min(10, 50) =
    // 10, right is 200 cut to 100, bottom is 200 cut to 80.
    const WinRect area = beginUpdate(classic);
    EXPECT_EQ(area.left, 10);
    EXPECT_EQ(area.right, 100) << "within the content";
    EXPECT_EQ(area.bottom, 80);
    EXPECT_TRUE(classic->inUpdate);
    endUpdate(classic);
    // The first update took the marked area with it, so a second one starts empty. Each begin is
    // paired with an end, because the window stays marked as in update between them.
    EXPECT_EQ(beginUpdate(classic).right, 0) << "nothing left";
    endUpdate(classic);
    invalWindowRect(classic, {10, 10, 20, 20});
    validWindowRect(classic, {0, 0, 100, 80});
    EXPECT_EQ(beginUpdate(classic).right, 0);
    endUpdate(classic);
    disposeWindow(classic);

    WindowRef composited = createWindow(kWindowDocument, kAttrCompositing, {0, 0, 100, 80});
    NativeView* root = createView();
    root->frame = {0, 0, 100, 80};
    root->visible = true;
    addSubview(contentView(composited), root);
    std::vector<IntRect> drawn;
    root->target->install({{kClassControl, kControlDraw}}, [&](HandlerCall&, Event& event) {
        IntRect r;
        event.get(kParamRgnHandle, r);
        drawn.push_back(r);
        return std::int32_t(kNoErr);
    });
    // Shown, the window is drawn whole once; then only what was marked.
    showWindow(composited, true);
    updateWindows();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].right, 100);
    // Drops the drawing of the whole window, so that the count below covers only the two marks.
    drawn.clear();
    setViewNeedsDisplay(root, {5, 5, 15, 15}, true);
    setViewNeedsDisplay(root, {20, 5, 30, 15}, true);
    updateWindows();
    // Two marks before a pass give one draw over their union, from 5 to 30, and this second pass
    // finds nothing left to draw.
    updateWindows();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].left, 5);
    EXPECT_EQ(drawn[0].right, 30);
    disposeWindow(composited);
}

TEST(PlatWindowsTest, AHelpTagIsDrawnInATagWindowBelowItsRectangle) {
    HelpTagContent content;
    content.left = 100;
    content.top = 100;
    content.right = 200;
    content.bottom = 120;
    content.text = "Tip";
    displayHelpTag(content);
    WindowRef tag = helpTagWindow();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->kind, kWindowHelp);
    EXPECT_TRUE(tag->visible);
    // The tag starts 2 below the rectangle: 120 + 2 = 122.
    EXPECT_EQ(tag->bounds.top, 122);
    WindowRef found = nullptr;
    // The point is 3 below the tag's top edge, yet the search must pass over the tag.
    findWindow(110, 125, &found);
    EXPECT_NE(found, tag) << "clicks go through the tag";
    // Near the bottom of the screen the tag goes above.
    content.top = 1000;
    content.bottom = 1020;
    displayHelpTag(content);
    // Below the rectangle the tag would start at 1022 on a screen 1024 high, so its bottom goes 2
    // above the rectangle's top: 1000 - 2 = 998.
    EXPECT_EQ(helpTagWindow()->bounds.bottom, 998);
    hideHelpTag();
    EXPECT_EQ(helpTagWindow(), nullptr);
}

} // namespace

namespace {

TEST(PlatWindowsTest, ViewClassObjectsAreConstructedInitialisedAndDestructed) {
    std::vector<std::string> steps;
    int instance = 7;
    // The handler holds references to steps and instance, so the class has to be unregistered
    // before this test returns.
    ViewClass* viewClass = registerViewClass(
        "test.views.probe", kBaseViewClassID, {{kClassControl, kControlDraw}},
        [&](HandlerCall& call, Event& event, void* self) -> std::int32_t {
            // Construction has to be handled before self is checked, since this is the call that
            // supplies the instance. The pointer written into the event here comes back as self in
            // the later calls.
            if (event.is(kClassObject, kObjectConstruct)) {
                steps.push_back("construct");
                if (!event.has(kParamObjectInstance)) return kParamErr;
                event.setInt(kParamObjectInstance, std::int64_t(reinterpret_cast<std::intptr_t>(&instance)));
                return kNoErr;
            }
            EXPECT_EQ(self, &instance);
            if (event.is(kClassObject, kObjectInitialize)) {
                // The base class initialises first, and its result becomes part of the recorded
                // step, which is why "initialize 0" is expected below.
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
    // The variable still holds the view disposed of above, so the null afterwards shows that a
    // failed creation overwrites it.
    EXPECT_EQ(createViewObject("test.views.probe", refused, view), kParamErr);
    EXPECT_EQ(view, nullptr);
    unregisterViewClass(viewClass);
    EXPECT_EQ(findViewClass("test.views.probe"), nullptr);
    EXPECT_EQ(createViewObject("test.views.probe", init, view), kObjectClassNotFound);
    EXPECT_EQ(createViewObject("test.views.missing", init, view), kObjectClassNotFound);
}

} // namespace

namespace {
// std::raise returns only after the handler has run in the calling thread, so the count is up to
// date when the test reads it.
int hostSignals = 0;
void hostHandler(int) {
    ++hostSignals;
}
} // namespace

// A quit signal ends a modal loop: here the handler before the loop (a host's) gets the signal too
// and has its own back afterwards, and the request is the host's to act on.
TEST(PlatWindowsTest, AQuitSignalEndsAModalLoopAndReachesTheHandlerThatWasThere) {
    struct sigaction host {
    }, before{};
    host.sa_handler = hostHandler;
    sigemptyset(&host.sa_mask);
    // The host's handler must be in place before the loop starts, because the loop is expected to
    // give back whatever it found. The earlier setting is kept in before for the end of the test.
    ASSERT_EQ(sigaction(SIGTERM, &host, &before), 0);
    hostSignals = 0;
    WindowRef dialog = createWindow(kWindowMovableModal, 0, {10, 10, 110, 60});
    int passes = 0;
    runAppModalLoop(dialog, [&] {
        if (++passes == 3) std::raise(SIGTERM);
        // The limit of 50 ends the loop even if the signal has no effect, so a failure shows as a
        // wrong count and not as a hang.
        return passes < 50;
    });
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(hostSignals, 1);
    EXPECT_FALSE(quitRequestPending());
    struct sigaction now {};
    // With a null new action the call only reads which handler is installed.
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, &hostHandler);
    sigaction(SIGTERM, &before, nullptr);
    disposeWindow(dialog);
}

// A quick click whose release waits in the queue while the program warps the pointer (a pop-up
// slider putting it on its handle): the release is taken where the pointer went, so the mouse the
// program reads after taking it stays there.
TEST(PlatWindowsTest, AWarpMovesTheWaitingMouseEventsWithThePointer) {
    // Events left from earlier tests could otherwise be received in place of the one posted here.
    mainQueue().flush();
    auto up = std::make_shared<Event>(kClassMouse, kMouseUp);
    up->set(kParamMouseLocation, PointF{10, 20});
    auto key = std::make_shared<Event>(kClassKeyboard, kRawKeyDown);
    // The queue shares the event object with this test, so a change made by the warp can be seen
    // through up and key.
    mainQueue().post(up);
    mainQueue().post(key);
    warpPointer(300, 200);
    EventRef taken = mainQueue().receive({{kClassMouse, kMouseUp}}, 0, true);
    ASSERT_EQ(taken, up);
    PointF where{};
    ASSERT_TRUE(taken->get(kParamMouseLocation, where));
    EXPECT_EQ(where.x, 300);
    EXPECT_EQ(where.y, 200);
    // Taking the event sets the mouse position the program reads. Had the release kept (10, 20),
    // the pointer would seem to jump back there.
    noteEventTaken(*taken);
    EXPECT_EQ(globalMouse().h, 300);
    EXPECT_EQ(globalMouse().v, 200);
    EXPECT_FALSE(key->has(kParamMouseLocation)) << "other events are left as they are";
    // The key event is still queued and the warp still recorded; both are cleared so that later
    // tests start without them.
    mainQueue().flush();
    clearPointerWarps();
}
