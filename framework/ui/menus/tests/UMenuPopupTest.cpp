#include "framework/ui/menus/UMenuPopup.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMacPlatformMenu.h"
#include "framework/ui/menus/UMenu.h"
#include "platform/PlatMenus.h"

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <thread>

namespace {

// What the menu loop does at each pass, in order; the loop ends when the script does.
std::deque<std::function<void()>> script;

bool scriptedPass() {
    if (script.empty()) return false;
    std::function<void()> step = std::move(script.front());
    script.pop_front();
    step();
    return true;
}

void sendMouse(uint32 kind, int32 x, int32 y) {
    plat::Event event(plat::kClassMouse, kind);
    event.set(plat::kParamMouseLocation, plat::PointF{float(x), float(y)});
    event.setInt(plat::kParamMouseButton, 1);
    plat::dispatcherTarget().send(event);
}

// A key as the keyboard reports it: the platform's key code.
void sendKey(int32 keyCode) {
    plat::Event event(plat::kClassKeyboard, plat::kRawKeyDown);
    event.setInt(plat::kParamKeyCode, keyCode);
    event.setInt(plat::kParamKeyCharCode, 0);
    plat::dispatcherTarget().send(event);
}

constexpr int32 kEscCode = 53, kReturnCode = 36, kDownCode = 125, kUpCode = 126, kRightCode = 124;

class UMenuPopupTest : public ControlFixture {
protected:
    UMenuPopupTest() {
        plat::resetMenus();
        UMenuPopup::setLoopStep(scriptedPass);
        script.clear();
        menu = new UMenu("Pop");
        menu->addCommand("Open", 1)->setShortcut(UKeyCode('O', 0, UKeyCode::kCommand));
        menu->addCommand("Checked", 2)->setChecked(true);
        menu->addCommand("~-~");
        menu->addCommand("Grey", 3)->setEnabled(false);
        auto* sub = new UMenu("More");
        sub->addCommand("Inner", 4);
        sub->addCommand("Deeper", 5);
        menu->addItem(sub);
        menu->addCommand("Last", 6);
        menu->attachPlatform();
        native = UMacPlatformMenu::of(menu)->getMenuRef();
        subNative = UMacPlatformMenu::of(sub)->getMenuRef();
    }
    ~UMenuPopupTest() override {
        UMenuPopup::setLoopStep(nullptr);
        script.clear();
        menu->release();
        plat::resetMenus();
    }
    // The screen centre of a row of the open level.
    static UPoint rowCentre(size_t level, int32 row) {
        UMenuPopupView* view = UMenuPopup::getLevels()[level];
        const URect& r = view->getRows()[size_t(row)].rect;
        UPoint p(r.left + r.getWidth() / 2, r.top + r.getHeight() / 2);
        view->localToGlobal(p);
        return p;
    }
    static void moveTo(size_t level, int32 row) {
        script.push_back([=] {
            const UPoint p = rowCentre(level, row);
            sendMouse(plat::kMouseMoved, p.x, p.y);
        });
    }
    static void click(size_t level, int32 row) {
        script.push_back([=] {
            const UPoint p = rowCentre(level, row);
            sendMouse(plat::kMouseDown, p.x, p.y);
            sendMouse(plat::kMouseUp, p.x, p.y);
        });
    }
    int32 answerFor(plat::MenuRef in, int32 item) const { return int32(uint32(uint16(in->id)) << 16 | uint32(item)); }

    UMenu* menu = nullptr;
    plat::MenuRef native = nullptr;
    plat::MenuRef subNative = nullptr;
};

TEST_F(UMenuPopupTest, TheHighlightFollowsThePointerAndAClickChoosesARow) {
    std::vector<int32> seen;
    moveTo(0, 1);
    script.push_back([&] { seen.push_back(UMenuPopup::getLevels()[0]->getHighlight()); });
    moveTo(0, 3); // the grey row takes no highlight
    script.push_back([&] { seen.push_back(UMenuPopup::getLevels()[0]->getHighlight()); });
    click(0, 5);
    EXPECT_EQ(UMenuPopup::present(native, 200, 150, false), answerFor(native, 6));
    EXPECT_EQ(seen, (std::vector<int32>{1, -1}));
    EXPECT_TRUE(UMenuPopup::getLevels().empty()) << "the windows went with the loop";

    // The level opened where it was asked, with one row per visible item.
    script.push_back([&] {
        UMenuPopupView* view = UMenuPopup::getLevels()[0];
        UPoint origin;
        view->localToGlobal(origin);
        EXPECT_EQ(origin, UPoint(200, 150));
        EXPECT_EQ(view->getRows().size(), 6u);
    });
    EXPECT_EQ(UMenuPopup::present(native, 200, 150, false), 0) << "the script ran out";
}

TEST_F(UMenuPopupTest, EscapeAClickOutsideAndTheReleaseOfTheOpeningClickChooseNothing) {
    script.push_back([] { sendKey(kEscCode); });
    EXPECT_EQ(UMenuPopup::present(native, 200, 150, false), 0);
    script.push_back([] { sendMouse(plat::kMouseDown, 20, 20); });
    EXPECT_EQ(UMenuPopup::present(native, 200, 150, false), 0);
    // The button of the opening click goes up over the first row.
    script.push_back([] { sendMouse(plat::kMouseUp, 202, 152); });
    script.push_back([] { sendKey(kEscCode); });
    EXPECT_EQ(UMenuPopup::present(native, 200, 150, false), 0);
    // A press and drag from where it opened chooses on release.
    moveTo(0, 0);
    script.push_back([] {
        const UPoint p = rowCentre(0, 1);
        sendMouse(plat::kMouseUp, p.x, p.y);
    });
    EXPECT_EQ(UMenuPopup::present(native, 200, 150, false), answerFor(native, 2));
}

TEST_F(UMenuPopupTest, SubMenusOpenBesideTheirRowsAndKeysWalkTheRows) {
    std::vector<size_t> levels;
    moveTo(0, 4);
    script.push_back([&] { levels.push_back(UMenuPopup::getLevels().size()); });
    click(1, 1);
    EXPECT_EQ(UMenuPopup::present(native, 200, 150, false), answerFor(subNative, 2));
    EXPECT_EQ(levels, std::vector<size_t>{2});

    // Down skips the separator and the grey row; Right opens the sub-menu at its first row.
    for (int32 i = 0; i < 3; ++i)
        script.push_back([] { sendKey(kDownCode); });
    script.push_back([&] { levels.push_back(size_t(UMenuPopup::getLevels()[0]->getHighlight())); });
    script.push_back([] { sendKey(kRightCode); });
    script.push_back([] { sendKey(kReturnCode); });
    EXPECT_EQ(UMenuPopup::present(native, 200, 150, false), answerFor(subNative, 1));
    EXPECT_EQ(levels.back(), 4u);
}

TEST_F(UMenuPopupTest, RowsAreDrawnByTheScheme) {
    plat::markMenuItem(native, 1);
    script.push_back([&] {
        UWindow* window = UMenuPopup::getLevels()[0]->getWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(matchesGolden("menu-popup", window));
    });
    UMenuPopup::present(native, 200, 150, false);
}

// A menu taller than the screen (128 rows, as a bank's programs): its window is as tall as the
// screen and every row is reached, by resting the pointer on the scroll arrows, by the wheel and
// by the keys.
TEST_F(UMenuPopupTest, EveryRowOfAMenuTallerThanTheScreenIsReached) {
    UMenu* tall = new UMenu("Programs");
    for (int32 i = 1; i <= 128; ++i)
        tall->addCommand(("Program " + std::to_string(i)).c_str(), i);
    tall->attachPlatform();
    plat::MenuRef tallNative = UMacPlatformMenu::of(tall)->getMenuRef();
    const plat::WinRect screen = plat::displays().front().bounds;
    auto level = [] { return UMenuPopup::getLevels()[0]; };
    auto atView = [](UMenuPopupView* view, int32 x, int32 y) {
        UPoint p(x, y);
        view->localToGlobal(p);
        return p;
    };
    auto wheel = [&](int32 delta) {
        script.push_back([&, delta] {
            const UPoint p = atView(level(), 20, level()->getHeight() / 2);
            plat::Event event(plat::kClassMouse, plat::kMouseWheel);
            event.set(plat::kParamMouseLocation, plat::PointF{float(p.x), float(p.y)});
            event.setInt(plat::kParamMouseWheelAxis, 1);
            event.setInt(plat::kParamMouseWheelDelta, delta);
            plat::dispatcherTarget().send(event);
        });
    };
    // Resting on the bottom arrow: the rows move on pass after pass, with no move of the mouse.
    int32 scrolled = -1;
    bool arrows = false, upArrowAtFirst = true;
    script.push_back([&] {
        UMenuPopupView* view = level();
        arrows = view->isScrolling();
        upArrowAtFirst = view->canScrollUp();
        EXPECT_EQ(view->getHeight(), screen.bottom - screen.top);
        EXPECT_EQ(view->rowAt(UPoint(20, view->getRowsBottom() + 2)), -1) << "the arrow is no row";
        const UPoint p = atView(view, 20, view->getHeight() - 4);
        sendMouse(plat::kMouseMoved, p.x, p.y);
    });
    for (int32 i = 0; i < 4; ++i)
        script.push_back([] { std::this_thread::sleep_for(std::chrono::milliseconds(45)); });
    script.push_back([&] { scrolled = level()->getScroll(); });
    // The wheel takes the rows to their end: the last row shows above the arrow strip.
    for (int32 i = 0; i < 60; ++i)
        wheel(-1);
    script.push_back([&] {
        UMenuPopupView* view = level();
        EXPECT_FALSE(view->canScrollDown());
        const URect last = view->getShownRect(int32(view->getRows().size()) - 1);
        EXPECT_EQ(last.bottom, view->getRowsBottom());
        const UPoint p = atView(view, last.left + 10, last.top + last.getHeight() / 2);
        sendMouse(plat::kMouseDown, p.x, p.y);
        sendMouse(plat::kMouseUp, p.x, p.y);
    });
    EXPECT_EQ(UMenuPopup::present(tallNative, 200, screen.bottom - 72, false), answerFor(tallNative, 128));
    EXPECT_TRUE(arrows);
    EXPECT_FALSE(upArrowAtFirst);
    EXPECT_GE(scrolled, 30) << "resting on the arrow scrolls";

    // The keys: Up from no row goes to the last one, which scrolls into view; Return chooses it.
    bool shown = false;
    script.push_back([] { sendKey(kUpCode); });
    script.push_back([&] {
        UMenuPopupView* view = level();
        const URect lit = view->getShownRect(view->getHighlight());
        shown = lit.top >= view->getRowsTop() && lit.bottom <= view->getRowsBottom();
        sendKey(kReturnCode);
    });
    EXPECT_EQ(UMenuPopup::present(tallNative, 200, screen.bottom - 72, false), answerFor(tallNative, 128));
    EXPECT_TRUE(shown);
    tall->release();
}

TEST_F(UMenuPopupTest, OneMenuAtATimeAndNothingForAnEmptyMenu) {
    int32 inner = -1;
    script.push_back([&] { inner = UMenuPopup::present(native, 10, 10, false); });
    EXPECT_EQ(UMenuPopup::present(native, 200, 150, false), 0);
    EXPECT_EQ(inner, 0);
    plat::MenuRef empty = plat::createNewMenu(90, 0);
    EXPECT_EQ(UMenuPopup::present(empty, 0, 0, false), 0);
    EXPECT_EQ(UMenuPopup::measureMenu(empty).y, 2 * UMenuPopupView::kBorder);
    plat::disposeMenu(empty);
}

} // namespace
