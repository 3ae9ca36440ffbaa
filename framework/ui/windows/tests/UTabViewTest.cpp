/*
 * Checks how a tab view sizes its tabs, keeps its active pane in step with a value, and answers
 * clicks. make() builds the view in a shown window and adds the panes last, because adding panes
 * can change the value and its maximum. A change made directly on the value reaches the view only
 * after settle().
 */
#include "framework/ui/windows/UTabView.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/foundation/FDependencies.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/values/UIntValue.h"

#include <string>

namespace {

class UTabViewTest : public ControlFixture {
protected:
    // A tab view of the width with panes of those names, in a shown window.
    UTabView* make(int32 width, std::vector<std::string> names, int32 style = UTabView::kHideFrame,
                   UValue* value = nullptr, int32 fixed = 0) {
        auto* view = new UTabView(URect(0, 0, width, 60), style);
        // The value and the fixed tab width are set before any pane arrives, so the effect of the
        // first pane on the value can be seen.
        if (value) view->setValue(value);
        if (fixed) view->setTabWidth(fixed);
        // The root is at least 320 wide, so a narrow tab view keeps its own width inside a larger
        // window.
        auto* root = new UView(URect(0, 0, std::max(width, 320), 60));
        root->addView(view);
        showInWindow(root, URect(100, 100, 100 + std::max(width, 320), 160));
        for (const std::string& name : names)
            view->addView(new UView(URect(0, 20, width, 60), name.c_str()));
        return view;
    }
    // Measures with the scheme's own font in bold, so the expected tab width follows the fonts at
    // hand instead of a fixed number.
    int32 boldWidth(UView* view, const char* text) {
        UFont font(scheme->getFont(10));
        font.setStyle(UFont::kBold);
        UDrawPort port(view);
        port.setFont(font);
        return port.getStringWidth(text);
    }
    static void settle() {
        // Deferred changes wait until they are delivered; without this call a test would still
        // read the old pane.
        if (FDependencies::instance) FDependencies::instance->deliverDeferredChanges(nullptr);
    }
};

} // namespace

TEST_F(UTabViewTest, TabsAreAsWideAsTheBoldLongestTitleOrShareTheWidth) {
    UTabView* wide = make(300, {"A", "Oscillators", "C"});
    EXPECT_EQ(wide->getTabWidth(), boldWidth(wide, "Oscillators") + 18);
    EXPECT_EQ(wide->getTabArea(), URect(0, 0, 300, scheme->getMetric(12)));
    UTabView* narrow = make(60, {"A", "Oscillators", "C"});
    // Three tabs as wide as the long title don't fit into 60, so each gets 60 / 3 = 20.
    EXPECT_EQ(narrow->getTabWidth(), 20);
    // Four tabs of 80 need 320 in a view of 200: a fixed width is never shrunk to fit.
    UTabView* fixed = make(200, {"A", "B", "C", "D"}, UTabView::kHideFrame, nullptr, 80);
    for (int32 i = 0; i < 4; ++i) {
        URect tab;
        fixed->getTabRect(i, tab);
        EXPECT_EQ(tab.left, i * 80);
        EXPECT_EQ(tab.right, i * 80 + 80) << "even past the view's width";
    }
    UTabView* none = make(100, {});
    EXPECT_EQ(none->getPaneCount(), 0);
    EXPECT_FALSE(none->mouseDown(UPoint(5, 5))) << "no panes: not taken";
}

TEST_F(UTabViewTest, TheFirstPaneOrTheValueDecidesAndTheMaximumGrows) {
    ControlRecorder recorder;
    auto* value = new UIntValue(0, 1);
    recorder.bind(value, 7);
    // Set to 1 beforehand, so the first pane has to bring the value back to 0 and a notification
    // is due.
    value->setValue(1);
    UTabView* view = make(300, {"A", "B", "C", "D"}, UTabView::kHideFrame, value);
    value->release();
    EXPECT_EQ(view->getActivePane(), 0) << "the first pane added";
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_EQ(recorder.count("changed 7 0"), 1) << "told with notification, once";
    EXPECT_EQ(value->getMax(), 3) << "from 1 to 3 with the fourth pane";

    auto* chosen = new UIntValue(0, 5);
    chosen->setValue(2);
    // With kRespectValue the first pane doesn't reset the value, so 2 survives the adding of
    // panes.
    UTabView* respecting = make(300, {"A", "B", "C"}, UTabView::kHideFrame | UTabView::kRespectValue, chosen);
    chosen->release();
    EXPECT_EQ(respecting->getActivePane(), 2) << "the value's own integer wins";
    // The value's maximum is still 5, as three panes need only 2. So 9 is cut to 5, an index with
    // no pane behind it.
    chosen->setValue(9);
    settle();
    EXPECT_EQ(respecting->getActivePane(), 5) << "beyond the panes: no tab is active, nothing breaks";
    // Forces a real redraw while no tab is active.
    respecting->invalidateAll();
    plat::updateWindows();
}

TEST_F(UTabViewTest, AClickOnATabSelectsItAndTheActiveTabIsDrawnBold) {
    auto* value = new UIntValue(0, 2);
    UTabView* view = make(320, {"Mixer", "Oscillators and more and more", "FX"}, UTabView::kHideFrame, value, 100);
    value->release();
    // With tabs 100 wide, x = 150 falls into the second tab, index 1.
    EXPECT_TRUE(view->mouseDown(UPoint(150, 5)));
    EXPECT_EQ(view->getActivePane(), 1);
    EXPECT_EQ(value->getValue(), 1);
    EXPECT_FALSE(view->mouseDown(UPoint(150, scheme->getMetric(12) + 2))) << "below the row";
    // Compared while the second tab is active, so the picture covers a bold title too long for its
    // tab.
    EXPECT_TRUE(matchesGolden("tab-view", view->getWindow()));

    value->setEnabled(false);
    EXPECT_TRUE(view->mouseDown(UPoint(10, 5))) << "taken, but a disabled value changes nothing";
    EXPECT_EQ(view->getActivePane(), 1);

    // A title of 10000 characters, far wider than the view, has to get through measuring and
    // drawing.
    UTabView* huge = make(320, {std::string(10000, 'x'), "B"});
    huge->invalidateAll();
    plat::updateWindows();
    EXPECT_EQ(huge->getPaneCount(), 2);
}
