/*
 * Checks a strip of colour cells, the pop-up that shows it, and the control that ties both to an
 * integer value. A pop-up runs its own loop, so the fixture installs a loop step that calls the
 * file-wide script; a test sets the script first and then opens the pop-up. The script inspects
 * the open window, sends it a key or a click and returns false once it has nothing more to do.
 * Cells count from 0 with the default colour first, while the value counts from -1, so cell n
 * stands for value n - 1.
 */
#include "framework/ui/windows/UColorSetView.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/views/UPopupWindow.h"
#include "framework/ui/windows/UColorSet.h"
#include "framework/ui/windows/UColorSetPopup.h"

#include <functional>
#include <string>

namespace {

// Scripts the passes of the pop-up's loop.
std::function<bool()> script;

class UColorSetViewTest : public ControlFixture {
protected:
    UColorSetViewTest() {
        // The step looks up script at each call, so a test can replace it without installing the
        // step again. An empty script counts as false.
        UPopupWindow::setLoopStep([] { return script ? script() : false; });
        // Index -1 appends, so the entries keep this order: value 0 is Navy and value 3 is Snow.
        set->insert("Navy", UColor(uint32(0x000080)), -1);
        set->insert("Sun", UColor(uint32(0xFFE040)), -1);
        set->insert("Moss", UColor(uint32(0x406020)), -1);
        set->insert("Snow", UColor(uint32(0xF8F8F8)), -1);
        value->setValue(-1);
        recorder.bind(value, 4);
    }
    ~UColorSetViewTest() override {
        // The loop step and the script outlive the fixture, and the script may hold references to
        // a finished test's locals, so both are cleared here.
        UPopupWindow::setLoopStep(nullptr);
        script = nullptr;
        value->release();
        set->release();
    }
    // The colour-set view the open pop-up shows, or null.
    static UColorSetView* openView() {
        UPopupSelectorWindow* window = UPopupSelector::getCurrentWindow();
        // Follows first children downwards and ignores siblings, so the view is found if it lies
        // on that one chain.
        for (UView* v = window ? window->getFirstChild() : nullptr; v; v = v->getFirstChild())
            if (auto* found = dynamic_cast<UColorSetView*>(v)) return found;
        return nullptr;
    }
    // At the first pass: what the pop-up shows, then a pick of the item (or Esc for -1).
    void pickAtFirstPass(int32 item, int32& shownItem, std::string& shownLabel) {
        // The two results are captured by reference, so the caller's variables must live until the
        // pop-up has closed. The done flag is kept inside the stored function and so survives from
        // one pass to the next.
        script = [this, item, &shownItem, &shownLabel, done = false]() mutable {
            UPopupSelectorWindow* window = UPopupSelector::getCurrentWindow();
            UColorSetView* view = openView();
            if (done || !window || !view) return false;
            done = true;
            shownItem = view->getSelectedItem();
            shownLabel = view->getLabelText();
            if (item < 0) {
                window->keyDown(UKeyCode(0, 6, 0));
                return true;
            }
            const URect& strip = view->getStrip();
            // Aims 5 pixels inside the cell: with the strip at 2, item 4 gives x = 2 + 88 + 5 =
            // 95. The 22 has to match the cell width the pop-up was opened with.
            const UPoint at(strip.left + item * 22 + 5, strip.top + 5);
            window->mouseMoved(at);
            // The window's mouse calls take the local point, while the controller wants the global
            // one, so a copy is converted.
            UPoint global(at);
            view->localToGlobal(global);
            controller.setMousePosition(global);
            plat::setCurrentButtons(0);
            window->mouseDown(at);
            return true;
        };
    }

    UColorSet* set = new UColorSet("test");
    // The range covers -1 for the default colour and 0 to 3 for the four entries.
    UIntValue* value = new UIntValue(-1, 3);
    ControlRecorder recorder;
};

} // namespace

TEST_F(UColorSetViewTest, TheStripHasACellPerEntryAndTheDefault) {
    UColorSetView view(22, 16, set, UColor(7), true);
    EXPECT_EQ(view.getItemCount(), 5);
    // Five cells of 22 from x = 2 end at 112, and one row of 16 from y = 2 ends at 18.
    EXPECT_EQ(view.getStrip(), URect(2, 2, 112, 18));
    EXPECT_EQ(view.getLabelArea().left, 2);
    EXPECT_EQ(view.getLabelArea().top, 18 + 4);
    EXPECT_EQ(view.getFrame().right, std::max(112, view.getLabelArea().right) + 4);
    // Before a cell is selected the label has its own text, distinct from that of the default
    // colour in cell 0.
    EXPECT_STREQ(view.getLabelText(), "No Change");
    view.setSelectedItem(0);
    EXPECT_STREQ(view.getLabelText(), "Default Color");
    view.setSelectedItem(2);
    EXPECT_STREQ(view.getLabelText(), "Sun");
    int32 item = -5, column = 9;
    // x = 69 lies (69 - 2) / 22 = 3 cells in. The hit counts although y = 30 is below the strip's
    // bottom at 18.
    EXPECT_TRUE(view.findItemAt(UPoint(2 + 3 * 22 + 1, 30), &item, &column));
    EXPECT_EQ(item, 3);
    EXPECT_EQ(column, 9) << "left untouched";
    EXPECT_FALSE(view.findItemAt(UPoint(-1, 5), &item, &column));
    EXPECT_STREQ(view.getClassName(), "UView");
    EXPECT_NE(view.getWindowShape(), nullptr);
    EXPECT_EQ(view.getWindowShape(), view.getWindowShape()) << "made once";
}

TEST_F(UColorSetViewTest, GoldenOfTheViewAndThePopups) {
    auto* root = new UView(URect(0, 0, 200, 80));
    auto* view = new UColorSetView(22, 16, set, UColor(7), true);
    view->setSelectedItem(2);
    root->addView(view);
    const int32 values[] = {-1, 0, 1, 3};
    for (int32 i = 0; i < 4; ++i) {
        auto* v = new UIntValue(-1, 3);
        v->setValue(values[i]);
        root->addView(new UColorSetPopup(set, URect(130, 4 + i * 18, 160, 20 + i * 18), UColorSetPopup::kArrow, v));
        // The pop-up holds its own reference to the value, so the test gives up the one it
        // created.
        v->release();
    }
    UDocWindow* window = showInWindow(root, URect(100, 100, 300, 180));
    EXPECT_TRUE(matchesGolden("color-set-view", window));
    const Pixels p = snapshot(window);
    // The arrow's tip column at each pop-up's middle: white on dark, black on light.
    const struct {
        // Rows follow the values array above: row 1 shows Navy, row 2 Sun and row 3 Snow. For row
        // 2 the pixel read is x = 144, y = 4 + 36 + 8 = 48.
        int32 row;
        uint32 arrow;
    } arrows[] = {{1, 0xFFFFFF}, {2, 0x000000}, {3, 0x000000}};
    for (const auto& a : arrows)
        EXPECT_EQ(p.at(130 + 13 + 1, 4 + a.row * 18 + 8), a.arrow) << a.row;
}

TEST_F(UColorSetViewTest, PoppingUpHighlightsTheValueAndAPickSetsIt) {
    auto* popup = new UColorSetPopup(set, URect(10, 10, 40, 26), 0, value);
    showInWindow(popup);
    // Neither -9 nor the empty label can come from an open pop-up here, so a script that did not
    // run shows up as a failure.
    int32 shown = -9;
    std::string label;
    pickAtFirstPass(1, shown, label);
    EXPECT_TRUE(popup->mouseDown(UPoint(2, 2)));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(label, "Default Color");
    EXPECT_EQ(value->getValue(), 0) << "the first entry's cell";
    ASSERT_EQ(recorder.changes.size(), 1u);

    // A plain setValue leaves no entry in the recorder, which is why the count can still be 1
    // after the Esc below.
    value->setValue(2);
    pickAtFirstPass(-1, shown, label);
    popup->mouseDown(UPoint(2, 2));
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(label, "Moss");
    EXPECT_EQ(value->getValue(), 2) << "no pick, no change";
    EXPECT_EQ(recorder.changes.size(), 1u);

    // The runner's own forms.
    int32 item = 1;
    pickAtFirstPass(4, shown, label);
    // This form writes the pick back through item, as an entry index: cell 4 becomes entry 3.
    EXPECT_TRUE(UColorSetView::runPopup(set, item, UPoint(50, 50), UColor(7), 22, 16));
    EXPECT_EQ(item, 3);
    pickAtFirstPass(-1, shown, label);
    // This form returns the index instead, and after Esc it hands back the 2 it was given.
    EXPECT_EQ(UColorSetView::runPopup(set, UColor(7), UPoint(50, 50), 2, 22, 16), 2);
}

TEST_F(UColorSetViewTest, StylesDefaultsAndAMissingSet) {
    auto* quiet =
        new UColorSetPopup(set, URect(10, 10, 40, 26), UColorSetPopup::kNoPopup | UColorSetPopup::kPassWheel, value);
    showInWindow(quiet);
    int32 passes = 0;
    // Counts passes and answers false, so an unexpected pop-up would be noticed without keeping
    // the loop going.
    script = [&passes] { return ++passes, false; };
    quiet->mouseDown(UPoint(2, 2));
    EXPECT_EQ(passes, 0) << "no pop-up";
    EXPECT_EQ(value->getValue(), -1);
    FMessage wheel("Wheel");
    wheel.setInt("Distance", 1);
    EXPECT_EQ(quiet->notify(&wheel), 0) << "left to the enclosing views";
    EXPECT_EQ(value->getValue(), -1);
    EXPECT_TRUE(quiet->isKindOf("UOptionPopup"));
    EXPECT_TRUE(quiet->isTypeOf("UColorSetPopup"));

    EXPECT_EQ(quiet->getDefaultColor().getRGB(), UColor(7).getRGB());
    // Tying the default to an entry makes the colour come from the set. Giving a colour directly,
    // as below, breaks that tie and puts the index back to -1.
    quiet->setDefaultIndex(1);
    EXPECT_EQ(quiet->getDefaultColor().getRGB(), 0xFFE040u) << "follows entry 1";
    EXPECT_EQ(quiet->getShownColor().getRGB(), 0xFFE040u);
    quiet->setDefaultColor(UColor(uint32(0x123456)));
    EXPECT_EQ(quiet->getDefaultIndex(), -1);
    EXPECT_EQ(quiet->getDefaultColor().getRGB(), 0x123456u);
    auto* copy = static_cast<UColorSetPopup*>(quiet->clone());
    // The clone shares the set with its source and carries over the explicit default colour.
    EXPECT_EQ(copy->getSet(), set);
    EXPECT_EQ(copy->getDefaultColor().getRGB(), 0x123456u);
    copy->release();

    // Without a set the pop-up is an empty set's: it draws and pops up the default colour alone.
    auto* orphan = new UColorSetPopup(nullptr, URect(50, 10, 80, 26), UColorSetPopup::kArrow, value);
    UDocWindow* window = showInWindow(orphan);
    // The value is still -1, so the control's face shows the default colour.
    EXPECT_EQ(snapshot(window).at(60, 15), UColor(7).getRGB());
    int32 shown = -9;
    std::string label;
    pickAtFirstPass(0, shown, label);
    orphan->mouseDown(UPoint(2, 2));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(value->getValue(), -1) << "the default colour picked";
    value->setValue(2);
    EXPECT_EQ(orphan->getShownColor().getRGB(), 0xFFFFFFu) << "an entry it does not have draws white";
}
