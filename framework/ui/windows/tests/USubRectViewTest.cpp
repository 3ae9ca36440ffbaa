/*
 * Checks the layout of a grid of equal cells and its use as a pop-up, both alone and behind a
 * control. The pop-up's tracking loop runs without real input: the fixture installs a step that
 * calls the global script on each pass, and moveThrough() fills that script with mouse points.
 * moveThrough() must therefore come before the call that opens the pop-up.
 */
#include "framework/ui/windows/USubRectView.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/application/UDesktop.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/views/UPopupWindow.h"
#include "framework/ui/windows/UOptionPopup.h"
#include "framework/ui/windows/UPopupWindowControl.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Scripts the passes of the pop-up's tracking loop.
std::function<bool()> script;

// Records the cells it is asked to draw: "N" normal, "N*" highlighted.
class RecordingGrid : public USubRectView {
public:
    using USubRectView::USubRectView;
    void drawCell(int16 index, bool highlighted) override {
        // A negative index leaves no entry, so the list holds real cells only.
        if (index >= 0) drawn.push_back(std::to_string(index) + (highlighted ? "*" : ""));
    }
    std::vector<std::string> drawn;
};

class USubRectViewTest : public ControlFixture {
protected:
    USubRectViewTest() {
        // The step looks up the script on every pass, so a test may replace it at any time. With
        // no script it answers false, as a used-up script does.
        UPopupWindow::setLoopStep([] { return script ? script() : false; });
    }
    ~USubRectViewTest() override {
        UPopupWindow::setLoopStep(nullptr);
        // The script captures the fixture and is global, so it would point to a destroyed object
        // if it stayed for the next test.
        script = nullptr;
        plat::resetDisplays();
    }
    // The mouse goes over each global point in turn, one per pass; the button is released at the
    // last one.
    void moveThrough(std::vector<UPoint> points) {
        plat::setCurrentButtons(1);
        // With one point, the first pass moves the mouse and releases the button, the second still
        // answers true, and the third answers false. The extra passes let the loop see the release
        // before the script runs out.
        script = [this, points, next = size_t(0)]() mutable {
            if (next < points.size()) controller.setMousePosition(points[next]);
            if (++next >= points.size()) plat::setCurrentButtons(0);
            return next <= points.size() + 1;
        };
    }
};

// An option pop-up that counts its pop-ups.
class CountingPopup : public UOptionPopup {
public:
    CountingPopup(UValue* value) : UOptionPopup(URect(0, 0, 40, 16), 0, value, nullptr, -1) {}
    CmObject* clone() const override { return new CountingPopup(*this); }
    // Counts instead of opening, so no tracking loop starts and no script is needed.
    bool showPopup() override { return ++shown, true; }
    int32 shown = 0;
};

} // namespace

TEST_F(USubRectViewTest, CellsRunAlongTheRowsOrDownTheColumns) {
    // The grids have 10 cells of 16 by 12. With 4 per line in rows, cell 9 is in row 2, column 1,
    // so its corner is 16, 24. In column order 4 counts the cells down a column, which puts cell 9
    // in column 2, row 1, at 32, 12.
    const struct {
        int16 perLine, order;
        URect bounds, cell9;
    } rows[] = {
        {4, 0, URect(0, 0, 64, 36), URect(16, 24, 32, 36)},
        {4, USubRects::kColumnOrder, URect(0, 0, 48, 48), URect(32, 12, 48, 24)},
        // 0 or fewer per line are taken as 1.
        {0, 0, URect(0, 0, 16, 120), URect(0, 108, 16, 120)},
        {-1, USubRects::kColumnOrder, URect(0, 0, 160, 12), URect(144, 0, 160, 12)},
    };
    for (const auto& row : rows) {
        RecordingGrid grid(row.perLine, 10, 16, 12, row.order);
        URect bounds, cell;
        grid.getBounds(bounds);
        grid.getCellRect(cell, 9);
        EXPECT_EQ(bounds, row.bounds) << row.perLine << " " << row.order;
        EXPECT_EQ(cell, row.cell9) << row.perLine << " " << row.order;
        EXPECT_EQ(grid.getFrame(), row.bounds) << "as large as its grid";
    }
    RecordingGrid empty(4, 0, 16, 12, 0);
    // Starts out non-empty, so the check fails if getBounds() leaves its argument alone for a grid
    // without cells.
    URect bounds(1, 1, 2, 2);
    empty.getBounds(bounds);
    EXPECT_TRUE(bounds.isEmpty());
    empty.draw(URect());
    EXPECT_TRUE(empty.drawn.empty());
}

TEST_F(USubRectViewTest, ThePopupFitsTheScreenAndAnswersTheCellUnderTheRelease) {
    const int32 right = UDesktop::getBounds().right;
    auto* grid = new RecordingGrid(4, 10, 16, 12, 0);
    URect popupFrame;
    moveThrough({UPoint(300, 300)});
    // The window exists only while the pop-up tracks, so its frame has to be read from inside a
    // pass. The capture copies the old script before the new one replaces it.
    script = [inner = script, &popupFrame, grid] {
        if (grid->getWindow()) popupFrame = grid->getWindow()->getFrame();
        return inner();
    };
    EXPECT_EQ(grid->trackPopup(UPoint(right - 10, 100)), -1) << "released outside every cell";
    EXPECT_EQ(popupFrame, URect(right - 64, 100, right, 136)) << "shifted left to fit";
    EXPECT_EQ(grid->getWindow(), nullptr) << "the window is gone";
    EXPECT_EQ(clock.now(), 100000 + 100) << "the pause ran on the clock";

    // From cell 2 straight to cell 5, released there: only those two are drawn.
    grid->drawn.clear();
    // Offset 40, 2 lies in column 2 of row 0, and 24, 14 in column 1 of row 1, which is 4 + 1 = 5.
    // The last point comes twice so that cell 5 is passed over once with the button still down.
    moveThrough({UPoint(100 + 40, 100 + 2), UPoint(100 + 24, 100 + 14), UPoint(100 + 24, 100 + 14)});
    EXPECT_EQ(grid->trackPopup(UPoint(100, 100)), 5);
    EXPECT_EQ(grid->drawn, (std::vector<std::string>{"2*", "2", "5*"}));
    grid->drawn.clear();
    // The button goes up on the very first pass, yet the cell under it counts: 60 / 16 gives
    // column 3.
    moveThrough({UPoint(100 + 60, 100 + 2)});
    EXPECT_EQ(grid->trackPopup(UPoint(100, 100)), 3);
    grid->release();
}

TEST_F(USubRectViewTest, TheGridControlSetsTheChosenCellAndADisabledOptionPopupDoesNothing) {
    auto* value = new UIntValue(0, 100);
    ControlRecorder recorder;
    recorder.bind(value, 9);
    // The control fits the value's range to the grid: 12 cells turn 0 to 100 into 0 to 11. It also
    // takes over the grid, which the test never releases.
    auto* control = new UPopupWindowControl(URect(10, 10, 60, 28), "grid", new RecordingGrid(4, 12, 16, 12, 0), value);
    value->release();
    showInWindow(control);
    EXPECT_EQ(value->getMin(), 0);
    EXPECT_EQ(value->getMax(), 11);
    EXPECT_TRUE(control->isKindOf("UOptionMenu"));
    // The grid opens 18 pixels below the control's top: (110, 128) on the screen.
    moveThrough({UPoint(0, 0)});
    EXPECT_TRUE(control->mouseDown(UPoint(1, 1)));
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_TRUE(recorder.changes.empty()) << "a release outside leaves the value";
    // Relative to the grid's corner this is 50, 14: column 3 of row 1, so cell 4 + 3 = 7.
    moveThrough({UPoint(110 + 48 + 2, 128 + 12 + 2)});
    EXPECT_TRUE(control->mouseDown(UPoint(1, 1)));
    EXPECT_EQ(value->getValue(), 7);
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].value, 7);

    auto* option = new UIntValue(0, 3);
    CountingPopup popup(option);
    option->release();
    EXPECT_TRUE(popup.mouseDown(UPoint(1, 1)));
    EXPECT_EQ(popup.shown, 1);
    option->setEnabled(false);
    EXPECT_TRUE(popup.mouseDown(UPoint(1, 1))) << "handled";
    EXPECT_EQ(popup.shown, 1) << "without effect";
    EXPECT_TRUE(popup.isKindOf("UOptionPopup"));
    EXPECT_TRUE(popup.isKindOf("UTextDisplay"));
}
