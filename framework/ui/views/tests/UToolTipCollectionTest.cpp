#include "framework/ui/views/UToolTipCollection.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UToolTipDisplay.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "platform/PlatClock.h"
#include "platform/PlatEvents.h"
#include "platform/PlatHelpTags.h"
#include "platform/PlatInput.h"

#include <gtest/gtest.h>

namespace {

// A tooltip that depends on the point: "left" or "right" of its middle; empty when told so.
class PointTipView : public UView {
public:
    using UView::UView;
    void getToolTip(FString& out, const UPoint& where) override {
        out = silent ? "" : (where.x < getWidth() / 2 ? "left" : "right");
    }
    bool silent = false;
};

// A document window at (100, 100) with three views with tooltips: a, inner inside a, and b.
class UToolTipCollectionTest : public ::testing::Test {
protected:
    UToolTipCollectionTest() {
        plat::mainQueue().flush();
        plat::resetInput();
        tips.hideToolTip();
        window = new UDocWindow(URect(100, 100, 400, 300), 0, "tips");
        window->show();
        a = addView(window, URect(10, 10, 110, 60), "A");
        inner = addView(a, URect(60, 10, 90, 40), "inner");
        b = addView(window, URect(120, 10, 220, 60), "B");
    }
    ~UToolTipCollectionTest() override {
        tips.hideToolTip();
        window->close();
        plat::mainQueue().flush();
    }
    UView* addView(UView* parent, const URect& frame, const char* tip) {
        auto* view = new UView(frame, tip);
        view->setToolTip(tip);
        parent->addView(view);
        return view;
    }
    // The mouse to a point of the window's content.
    void moveTo(int32 x, int32 y) {
        const UPoint global(window->getFrame().left + x, window->getFrame().top + y);
        plat::setGlobalMouse(global.x, global.y);
        controller.setLastMousePosition(global);
        tips.mouseMoved(window, UPoint(x, y));
    }
    // Idle steps every 10 ms for that long.
    void idleFor(int32 milliseconds) {
        for (int32 t = 0; t < milliseconds; t += 10) {
            clock.advance(10);
            UController::setNextIdleTime(0);
            controller.runIdle();
        }
    }
    bool tagShows(const char* text) const { return plat::isHelpTagShown() && plat::currentHelpTag().text == text; }

    plat::ScopedFakeClock clock{100000};
    UController controller;
    UToolTipCollection& tips = UToolTipCollection::getInstance();
    UDocWindow* window = nullptr;
    UView *a = nullptr, *inner = nullptr, *b = nullptr;
};

TEST_F(UToolTipCollectionTest, ATagShowsAfterTheMouseRestsAndStaysWhileItMovesWithin) {
    moveTo(20, 20);
    EXPECT_EQ(tips.getState(), UToolTipCollection::kWaiting);
    EXPECT_EQ(UToolTipCollection::getHoverView(), a);
    idleFor(500);
    moveTo(25, 20);
    idleFor(500);
    EXPECT_FALSE(plat::isHelpTagShown()) << "every move restarts the wait";
    idleFor(200);
    ASSERT_TRUE(tagShows("A"));
    EXPECT_EQ(tips.getState(), UToolTipCollection::kSettled);
    EXPECT_EQ(tips.getTagView(), a);
    const plat::HelpTagContent& tag = plat::currentHelpTag();
    EXPECT_EQ(tag.left, 110);
    EXPECT_EQ(tag.top, 110);
    EXPECT_EQ(tag.right, 210);
    EXPECT_EQ(tag.bottom, 160);
    EXPECT_EQ(controller.countIdleReceivers(), 0) << "an idle receiver only while waiting";

    const int shown = plat::countHelpTagsShown();
    moveTo(30, 30);
    idleFor(1000);
    EXPECT_TRUE(tagShows("A"));
    EXPECT_EQ(plat::countHelpTagsShown(), shown);
}

TEST_F(UToolTipCollectionTest, AnotherViewHidesTheTagAndWaitsAgain) {
    moveTo(20, 20);
    idleFor(700);
    ASSERT_TRUE(tagShows("A"));
    moveTo(130, 20);
    EXPECT_FALSE(plat::isHelpTagShown()) << "at once";
    idleFor(500);
    EXPECT_FALSE(plat::isHelpTagShown());
    idleFor(200);
    EXPECT_TRUE(tagShows("B"));

    // Off every view with a tooltip the tag ends.
    moveTo(250, 150);
    EXPECT_FALSE(plat::isHelpTagShown());
    EXPECT_EQ(tips.getState(), UToolTipCollection::kIdle);
}

TEST_F(UToolTipCollectionTest, TheInnermostViewWinsAndTheRootCanBeTheResult) {
    EXPECT_EQ(UToolTipCollection::findToolTipView(window, UPoint(75, 25)), inner);
    EXPECT_EQ(UToolTipCollection::findToolTipView(window, UPoint(20, 20)), a);
    EXPECT_EQ(UToolTipCollection::findToolTipView(window, UPoint(250, 150)), nullptr);
    window->setToolTip("window");
    EXPECT_EQ(UToolTipCollection::findToolTipView(window, UPoint(250, 150)), window);
    EXPECT_EQ(UToolTipCollection::findToolTipView(nullptr, UPoint()), nullptr);

    FString text("stale");
    UToolTipCollection::getToolTipText(nullptr, UPoint(), text);
    EXPECT_TRUE(text.isEmpty());
    UToolTipCollection::getToolTipText(inner, UPoint(75, 25), text);
    EXPECT_STREQ(text.str(), "inner");
}

TEST_F(UToolTipCollectionTest, APressedButtonOrAnEmptyTextShowsNoTagUntilTheMouseComesBack) {
    moveTo(20, 20);
    plat::setCurrentButtons(1);
    idleFor(700);
    plat::setCurrentButtons(0);
    EXPECT_FALSE(plat::isHelpTagShown());
    EXPECT_EQ(tips.getState(), UToolTipCollection::kSettled);
    moveTo(30, 30);
    idleFor(700);
    EXPECT_FALSE(plat::isHelpTagShown()) << "settled on the same view";
    moveTo(130, 20);
    moveTo(20, 20);
    idleFor(700);
    EXPECT_TRUE(tagShows("A"));

    auto* silent = new PointTipView(URect(10, 100, 110, 150), "silent");
    silent->setToolTip("unused");
    silent->silent = true;
    window->addView(silent);
    moveTo(20, 120);
    idleFor(700);
    EXPECT_FALSE(plat::isHelpTagShown());
    EXPECT_EQ(tips.getTagView(), silent);
}

TEST_F(UToolTipCollectionTest, HidingOrDestroyingTheViewEndsItsTag) {
    moveTo(20, 20);
    idleFor(700);
    ASSERT_TRUE(tagShows("A"));
    a->hide();
    EXPECT_FALSE(plat::isHelpTagShown());
    EXPECT_EQ(tips.getState(), UToolTipCollection::kIdle);
    EXPECT_EQ(tips.getTagView(), nullptr);

    // Destroyed while its tag is pending: the wait ends without a tag.
    moveTo(130, 20);
    ASSERT_EQ(UToolTipCollection::getHoverView(), b);
    window->removeView(b);
    b->release();
    EXPECT_EQ(UToolTipCollection::getHoverView(), nullptr);
    const int shown = plat::countHelpTagsShown();
    idleFor(700);
    EXPECT_EQ(plat::countHelpTagsShown(), shown);
    EXPECT_EQ(tips.getState(), UToolTipCollection::kIdle);
    EXPECT_EQ(controller.countIdleReceivers(), 0);

    // A hover view that the mouse has left by the idle step is dropped.
    moveTo(20, 120);
    moveTo(75, 25);
    plat::setGlobalMouse(window->getFrame().left + 250, window->getFrame().top + 150);
    controller.setLastMousePosition(UPoint(window->getFrame().left + 250, window->getFrame().top + 150));
    idleFor(700);
    EXPECT_FALSE(plat::isHelpTagShown());
    EXPECT_EQ(UToolTipCollection::getHoverView(), nullptr);
}

TEST_F(UToolTipCollectionTest, TheControllerEndsTagsAndFeedsMovesOverTheActiveWindow) {
    const UPoint global(window->getFrame().left + 20, window->getFrame().top + 20);
    plat::setGlobalMouse(global.x, global.y);
    controller.dispatchMouseMove(global);
    EXPECT_EQ(tips.getState(), UToolTipCollection::kWaiting);
    EXPECT_EQ(UToolTipCollection::getHoverView(), a);
    tips.hideToolTip();

    controller.setShowToolTips(false);
    controller.dispatchMouseMove(UPoint(global.x + 110, global.y));
    EXPECT_EQ(tips.getState(), UToolTipCollection::kIdle) << "tooltips switched off";
    controller.setShowToolTips(true);

    // The in-place editor with the keyboard is left alone, and so is a tag over another view.
    moveTo(20, 20);
    idleFor(700);
    ASSERT_TRUE(tagShows("A"));
    controller.setTextEditFocus(b);
    moveTo(130, 20);
    EXPECT_TRUE(tagShows("A"));
    controller.setTextEditFocus(nullptr);
}

// A tooltip display beside a second, plain display.
class DisplayTest : public UToolTipCollectionTest {
protected:
    void SetUp() override { tips.addDisplay(&other); }
    void TearDown() override { tips.removeDisplay(&other); }
    std::string tipText() const { return display.getTipValue()->getText().str(); }

    struct OtherDisplay : IToolTipDisplay {
        void viewHovered(UView*, const UPoint&, UView* view) override { views.push_back(view); }
        void clearView() override {}
        std::vector<UView*> views;
    } other;
    UToolTipDisplay display;
};

TEST_F(DisplayTest, TipValueFollowsTheHoveredView) {
    EXPECT_EQ(display.getValue("tipValue"), display.getTipValue());
    EXPECT_EQ(display.getValue("tipvalue"), nullptr);
    EXPECT_EQ(display.getValue(nullptr), nullptr);

    moveTo(20, 20);
    EXPECT_EQ(tipText(), "A");
    EXPECT_EQ(display.getView(), a);
    EXPECT_TRUE(display.isIdleEnabled());
    moveTo(130, 20);
    EXPECT_EQ(tipText(), "B");
    EXPECT_EQ(other.views, (std::vector<UView*>{a, b})) << "every display, in order";

    moveTo(250, 150);
    EXPECT_EQ(tipText(), "B") << "off every view the last text stays";
    window->removeView(b);
    b->release();
    EXPECT_EQ(tipText(), "");
    EXPECT_EQ(display.getView(), nullptr);
    EXPECT_FALSE(display.isIdleEnabled());
}

TEST_F(DisplayTest, TheIdleStepRereadsATooltipThatDependsOnThePoint) {
    auto* pointed = new PointTipView(URect(10, 100, 110, 150), "pointed");
    pointed->setToolTip("pointed");
    window->addView(pointed);
    moveTo(20, 120);
    EXPECT_EQ(tipText(), "left");
    plat::setGlobalMouse(window->getFrame().left + 100, window->getFrame().top + 120);
    controller.setLastMousePosition(UPoint(window->getFrame().left + 100, window->getFrame().top + 120));
    idleFor(20);
    EXPECT_EQ(tipText(), "right");

    // The root view's displays are told again on demand.
    other.views.clear();
    tips.updateDisplays(window);
    EXPECT_EQ(other.views, (std::vector<UView*>{pointed}));
}

} // namespace
