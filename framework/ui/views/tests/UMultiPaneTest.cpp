/*
 * Checks a tabbed container that keeps a list of panes but has only the shown one as its child.
 * The test pane writes each "SetActivePane" message into the fixture's log, which shows who was
 * told, with which index and whether it came from attaching. A bound value and the active index
 * follow each other, partly through deferred changes, so the tests call deliver() before they read
 * the other side. The layout tests work out their expected numbers from the scheme's metrics and
 * fonts, and the last one compares a rendered image.
 */
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/views/UMultiPane.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

namespace {

// A pane that logs the "SetActivePane" messages it receives.
class Pane : public UView {
public:
    // The log is kept by reference, so it has to outlive the pane; the tests pass the fixture's
    // own.
    Pane(Log& log, const char* name, const URect& frame = URect(8, 30, 200, 150)) : UView(frame, name), log(log) {}
    // A line reads "Three 2 attach": the name, the index and then the flags that apply. "view" is
    // added only when the message carries this very pane.
    int32 notify(FMessage* message) override {
        if (!message->hasName("SetActivePane")) return 0;
        std::string line = std::string(getName().str()) + " " + std::to_string(message->getInt("Index"));
        if (message->getObject("View") == this) line += " view";
        if (message->getInt("onAttach") == 1) line += " attach";
        log.push_back(line);
        return 1;
    }
    Log& log;
};

UScheme* scheme() {
    UScheme* s = UScheme::getCurrentScheme();
    return s ? s : UScheme::getSystemScheme();
}

// A window with a native backbuffer, drawing not suspended.
UWindow* paintedWindow(int32 w, int32 h) {
    auto* window = new NativeTestWindow(URect(0, 0, w, h), 0, "panes");
    // pixels() reads the backbuffer of the native window, so that window has to exist before
    // anything is drawn or read.
    window->createNativeWindow();
    window->show();
    return window;
}

std::vector<uint8> pixels(UWindow* window, int32& w, int32& h) {
    std::vector<uint8> bytes;
    plat::readSurfacePixels(plat::windowBackbuffer(static_cast<plat::NativeWindow*>(window->getNativeWindow())), bytes,
                            w, h);
    return bytes;
}

// Hands out the queued changes now; until then a changed value has not reached the container.
void deliver() {
    FDependencies::instance->deliverDeferredChanges(nullptr);
}

class UMultiPaneTest : public ::testing::Test {
protected:
    // The caller owns the container and releases it, unless it is added to a window, which then
    // takes it along.
    UMultiPane* threePanes(int32 style = UMultiPane::kTopTabs) {
        auto* multi = new UMultiPane(URect(0, 0, 300, 200), style);
        for (const char* name : {"One", "Two", "Three"})
            multi->addView(new Pane(log, name));
        return multi;
    }
    Log log;
};

} // namespace

TEST_F(UMultiPaneTest, OnlyTheShownPaneIsAChildAndRemovalShowsTheFirst) {
    UMultiPane* multi = threePanes();
    EXPECT_EQ(multi->countChildren(), 1);
    EXPECT_EQ(multi->getFirstChild(), multi->getPane(0));
    EXPECT_EQ(multi->getActivePane(), 0);
    // Only the first pane was told: adding it showed it, and adding the other two changed nothing.
    // No "attach" appears because there is no window.
    EXPECT_EQ(log, (Log{"One 0 view"}));
    multi->setActivePane(2);
    UView* shown = multi->getPane(2);
    EXPECT_EQ(multi->getFirstChild(), shown);
    // The answer is false although the pane is taken out: the count drops to 2 and the first pane
    // is shown. The removed pane is left to the test, which has to release it.
    EXPECT_FALSE(multi->removeView(shown));
    EXPECT_EQ(multi->getPaneCount(), 2);
    EXPECT_EQ(multi->getFirstChild(), multi->getPane(0));
    shown->release();

    // A pane before the shown one: the index and the bound value follow the shown pane.
    multi->setActivePane(1);
    UIntValue value(0, 5);
    multi->setValue(&value);
    UView* first = multi->getPane(0);
    // "Two" is shown at index 1 when "One" in front of it goes. "Two" slides to index 0, and the
    // value follows at once, without a delivery.
    multi->removeView(first);
    first->release();
    EXPECT_EQ(multi->getActivePane(), 0);
    EXPECT_EQ(value.getValue(), 0);
    EXPECT_EQ(multi->getFirstChild(), multi->getPane(0));

    // Out-of-range indexes show nothing and are still stored.
    multi->setActivePane(7);
    EXPECT_EQ(multi->countChildren(), 0);
    EXPECT_EQ(multi->getActivePane(), 7);
    multi->setActivePane(-1);
    EXPECT_EQ(multi->countChildren(), 0);
    multi->setValue(nullptr);
    EXPECT_FALSE(multi->addView(nullptr));
    multi->release();
}

TEST_F(UMultiPaneTest, CommandTabWrapsBothWaysAndWithoutPanesIsIgnored) {
    UMultiPane* multi = threePanes();
    // Shift steps backwards, so from pane 0 it wraps to 2, and the next step forwards wraps from 2
    // to 0. Without Command the key is not taken.
    EXPECT_TRUE(multi->keyDown(UKeyCode(0, 2, UKeyCode::kCommand | UKeyCode::kShift)));
    EXPECT_EQ(multi->getActivePane(), 2);
    EXPECT_TRUE(multi->keyDown(UKeyCode(0, 2, UKeyCode::kCommand)));
    EXPECT_EQ(multi->getActivePane(), 0);
    EXPECT_FALSE(multi->keyDown(UKeyCode(0, 2, 0)));
    EXPECT_EQ(multi->getActivePane(), 0);
    multi->release();

    UMultiPane empty(URect(0, 0, 100, 100), 0);
    // The key is still taken when there are no panes; there is just nothing to switch to, and the
    // index stays -1.
    EXPECT_TRUE(empty.keyDown(UKeyCode(0, 2, UKeyCode::kCommand)));
    EXPECT_EQ(empty.getActivePane(), -1);
    EXPECT_FALSE(empty.mouseDownOutsideClient(UPoint(10, 10)));
    // Nothing is checked after this; with no pane to measure, the call only has to return.
    empty.sizeToFit(0, 0);
}

TEST_F(UMultiPaneTest, ABoundValueMirrorsThePaneBothWays) {
    UIntValue value(0, 1);
    auto* multi = new UMultiPane(URect(0, 0, 300, 200), UMultiPane::kTopTabs);
    for (const char* name : {"A", "B", "C", "D"})
        multi->addView(new Pane(log, name));
    multi->setValue(&value);
    // The value's maximum is the last pane index, so four panes give 3, and a fifth one raises it
    // to 4 while the value stays bound.
    EXPECT_EQ(value.getMax(), 3);
    multi->addView(new Pane(log, "E"));
    EXPECT_EQ(value.getMax(), 4);

    value.setValue(3);
    deliver();
    EXPECT_EQ(multi->getActivePane(), 3);
    log.clear();
    // Setting the value it already has must not tell the pane a second time, so the log stays
    // empty.
    value.setValue(3);
    deliver();
    EXPECT_TRUE(log.empty());
    multi->setActivePane(1);
    deliver();
    EXPECT_EQ(value.getValue(), 1);

    // A disabled value swallows tab clicks.
    value.setEnabled(false);
    // True means the click was taken, so it goes no further, yet the active pane does not change.
    EXPECT_TRUE(multi->mouseDownOutsideClient(UPoint(20, 10)));
    EXPECT_EQ(multi->getActivePane(), 1);
    multi->release();
    EXPECT_EQ(value.getRefCount(), 1) << "the container let its value go";
}

TEST_F(UMultiPaneTest, ValueDrivenStartShowsTheValuesPaneOnAttach) {
    UIntValue value(0, 5);
    value.setValue(2);
    UMultiPane* multi = threePanes(UMultiPane::kTopTabs | UMultiPane::kValueDriven);
    // In this mode adding a pane does not show it. The choice waits for the value, which says 2,
    // and is made when the container joins a window.
    EXPECT_EQ(multi->countChildren(), 0);
    multi->setValue(&value);
    UWindow* window = paintedWindow(300, 200);
    window->addView(multi);
    EXPECT_EQ(multi->getFirstChild(), multi->getPane(2));
    // The order matters: the pane is first shown and told, and only then told again that it was
    // attached.
    EXPECT_EQ(log, (Log{"Three 2 view", "Three 2 attach"}));
    EXPECT_FALSE(window->isDrawingSuspended());
    window->release();
}

TEST_F(UMultiPaneTest, TabWidthsStripAndClicks) {
    UWindow* window = paintedWindow(400, 300);
    auto* multi = new UMultiPane(URect(0, 0, 300, 200), UMultiPane::kTopTabs);
    window->addView(multi);
    UFont bold(scheme()->getFont(10));
    bold.setStyle(1);
    // The widest measured name plus 18.
    multi->addView(new Pane(log, "Wi"));
    multi->addView(new Pane(log, "Wider name"));
    // The names are measured in the bold font, and the widest one sets the width of every tab.
    // Names 12 and 70 wide would give two tabs of 88.
    const int32 widest = std::max(measureStringWidth(bold, "Wi"), measureStringWidth(bold, "Wider name"));
    EXPECT_EQ(multi->getTabWidth(), widest + 18);

    // With a metric of 20 the strip starts at 10 and is 20 high, and the client area starts at 4 +
    // 20 + 10 = 34. The tabs are centred: two of 88 in 300 pixels start at 62.
    const int32 th = scheme()->getMetric(12);
    EXPECT_EQ(multi->getTabStrip().top, th / 2);
    EXPECT_EQ(multi->getTabStrip().getHeight(), th);
    EXPECT_EQ(multi->getClientRect().top, 4 + th + th / 2);
    EXPECT_EQ(multi->getTabStrip().left, (300 - multi->getTabWidth() * 2) / 2);

    // Five wide tabs in 300 pixels: 60 each; a fixed width is kept even past the frame.
    for (int32 i = 0; i < 3; i++)
        multi->addView(new Pane(log, "A rather long pane name"));
    EXPECT_EQ(multi->getTabWidth(), 60);
    multi->setTabWidth(120);
    // A new width is followed by updateTabs() before the tabs are read. A width of 0, used further
    // down, returns to the automatic one.
    multi->updateTabs();
    EXPECT_EQ(multi->getTabWidth(), 120);

    // A click on a tab shows its pane and tells it, also for the active tab.
    multi->setTabWidth(0);
    multi->updateTabs();
    log.clear();
    URect tab;
    multi->getTabRect(3, tab);
    EXPECT_TRUE(multi->mouseDownOutsideClient(UPoint(tab.left, tab.top)));
    EXPECT_EQ(multi->getActivePane(), 3);
    EXPECT_TRUE(multi->mouseDownOutsideClient(UPoint(tab.left + 1, tab.top + 1)));
    EXPECT_EQ(log.size(), 2u);
    // The left and top edges belong to a tab but the bottom edge does not, so this click misses.
    EXPECT_FALSE(multi->mouseDownOutsideClient(UPoint(tab.left, tab.bottom)));
    window->release();
}

TEST_F(UMultiPaneTest, UnnamedPanesGiveTabsNoClickHits) {
    UWindow* window = paintedWindow(300, 200);
    auto* multi = new UMultiPane(URect(0, 0, 300, 200), UMultiPane::kTopTabs);
    window->addView(multi);
    multi->addView(new Pane(log, nullptr));
    multi->addView(new Pane(log, ""));
    // Without a name there is nothing to measure and the width stays 0, without the extra 18, so
    // even the corner of the strip hits no tab.
    EXPECT_EQ(multi->getTabWidth(), 0);
    EXPECT_FALSE(multi->mouseDownOutsideClient(UPoint(multi->getTabStrip().left, multi->getTabStrip().top)));
    window->release();
}

TEST_F(UMultiPaneTest, SizeToFitAndBottomTabs) {
    auto* multi = new UMultiPane(URect(0, 0, 100, 100), UMultiPane::kBottomTabs);
    multi->addView(new Pane(log, "p", URect(0, 0, 150, 120)));
    const int32 th = scheme()->getMetric(12);
    // The space for bottom tabs is taken from the lower edge: with a metric of 20 that is 100 - 20
    // - 8 - 10 = 62.
    EXPECT_EQ(multi->getClientRect().bottom, 100 - th - 8 - th / 2);
    const int32 insetX = 100 - multi->getWidth();
    multi->sizeToFit(0, 0);
    EXPECT_EQ(multi->getFrame().right, 150 + insetX + 8);
    // A negative margin keeps that edge, calls after calls.
    const int32 right = multi->getFrame().right;
    multi->sizeToFit(-1, 0);
    multi->sizeToFit(-1, 0);
    EXPECT_EQ(multi->getFrame().right, right);
    multi->release();
}

TEST_F(UMultiPaneTest, GoldenOfThreeTopTabsWithTheMiddleActive) {
    // The theme's colours and fonts, as the application loads them.
    auto* themed = new UScheme;
    themed->loadThemeColors();
    themed->loadThemeFonts();
    // Installed before the window and the tabs are made, so that they are built and drawn with the
    // theme's values.
    UScheme::setApplicationScheme(themed);
    themed->release();
    UWindow* window = paintedWindow(300, 120);
    // A fixed white background keeps the area around the tabs the same in every render.
    window->setBackground(UBrush(UColor(0xFFFFFFu)));
    auto* multi = new UMultiPane(URect(0, 0, 300, 120), UMultiPane::kTopTabs);
    window->addView(multi);
    for (const char* name : {"Sounds", "Effects", "A pane name far too long for its tab"})
        multi->addView(new Pane(log, name, URect(0, 0, 1, 1)));
    // Three tabs of 90 take 270 of the 300 pixels, so they all fit, while the third name is longer
    // than its tab and has to be cut.
    multi->setTabWidth(90);
    multi->updateTabs();
    multi->setActivePane(1);
    // Draws straight into the backbuffer, so the pixels can be read without waiting for a window
    // update.
    window->drawContent(URect(0, 0, 300, 120));
    int32 w = 0, h = 0;
    const std::vector<uint8> bytes = pixels(window, w, h);
    ASSERT_EQ(w, 300);
    EXPECT_TRUE(golden::matchesGolden("multipane-top-tabs", bytes.data(), w, h, w * 4));

    // Probes: the front tab's face is lighter than its neighbours'.
    URect front, back;
    multi->getTabRect(1, front);
    multi->getTabRect(0, back);
    // Reads one colour byte of the four in a pixel, which is enough to compare brightness. Both
    // probes sit at the same offset inside their tab, so only the face differs.
    auto at = [&](int32 x, int32 y) { return bytes[size_t(y * w + x) * 4 + 1]; };
    EXPECT_GT(at(front.left + 5, front.top + 3), at(back.left + 5, back.top + 3));
    window->release();
    UScheme::setApplicationScheme(nullptr);
}
