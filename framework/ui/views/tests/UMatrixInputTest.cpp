/*
 * Checks how a matrix reacts to clicks, drags, keys, drops and context menus, mostly by comparing
 * the selected rows or the current cell after each input. Single clicks and keys go through the
 * fixture's helpers. A drag is prepared with dragThrough and then started by the next click, whose
 * tracking pulls the positions one by one. Expectations build on the state left by the steps
 * before them, so the order within a test matters.
 */
#include "framework/foundation/FMessage.h"
#include "framework/object/CmBitSet.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UKeySelector.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/tests/MatrixTestSupport.h"

using namespace matrixtest;

namespace {

using Rows = std::vector<int32>;

// Records the default (1) and cancel (-1) actions the matrix gives its window.
class ActionWindow : public UWindow {
public:
    ActionWindow() : UWindow(URect(0, 0, 160, 100), 0, "actions") {}
    using UWindow::update;
    // Only values leave a tag, in the order they arrive; other senders and the message number are
    // ignored.
    void update(CmObject* sender, int32 message) override {
        if (auto* value = dynamic_cast<UValue*>(sender)) tags.push_back(value->getTag());
    }
    std::vector<int32> tags;
};

class UMatrixInputTest : public MatrixFixture {
protected:
    // A drag that moves the pointer over the rows given, then releases.
    void dragThrough(std::vector<int32> rows) {
        // Static because the step below captures nothing and runs after this function has
        // returned, inside the click that follows.
        static std::vector<UPoint> path;
        path.clear();
        for (int32 r : rows)
            path.push_back(cellPoint(0, r));
        // The button has to be down before the click, or tracking would have nothing to follow.
        plat::setCurrentButtons(1);
        UScrollView::setTrackingStep([] {
            if (path.empty()) {
                // The release comes one step after the last row, so that row is tracked with the
                // button still down. The step stays installed after the drag; later tracking finds
                // an empty path and releases at once.
                plat::setCurrentButtons(0);
                return true;
            }
            UController::getController()->setMousePosition(path.front());
            path.erase(path.begin());
            return true;
        });
    }
};

constexpr uint8 kShift = UKeyCode::kShift, kCommand = UKeyCode::kCommand;

} // namespace

TEST_F(UMatrixInputTest, ClicksSelectRangeFromTheAnchorAndToggleWithCommand) {
    make(UMatrixView::kSelect, 10);
    click(0, 2);
    EXPECT_EQ(selectedRows(matrix), Rows{2});
    EXPECT_EQ(client()->getAnchorRow(), 2);
    click(0, 5, kShift);
    EXPECT_EQ(selectedRows(matrix), (Rows{2, 3, 4, 5}));
    // The click lands in column 1 to show that the column makes no difference: row 3 is toggled
    // out of the range and the same click puts it back.
    click(1, 3, kCommand);
    EXPECT_EQ(selectedRows(matrix), (Rows{2, 4, 5}));
    click(1, 3, kCommand);
    EXPECT_EQ(selectedRows(matrix), (Rows{2, 3, 4, 5}));
    click(0, 7);
    EXPECT_EQ(selectedRows(matrix), Rows{7});
}

TEST_F(UMatrixInputTest, AShiftDragThatShrinksKeepsTheRowsSelectedBeforeIt) {
    make(UMatrixView::kSelect, 12);
    click(0, 2);
    click(0, 4, kCommand);
    EXPECT_EQ(selectedRows(matrix), (Rows{2, 4}));
    // Shift-click at 6 and drag back up to 3: row 4 was selected before and stays.
    dragThrough({6, 5, 3});
    // The drag takes in rows 5 and 6 and gives them up on its way back to 3. Row 3 is where it
    // ends, and rows 2 and 4 were there before.
    click(0, 6, kShift);
    EXPECT_EQ(selectedRows(matrix), (Rows{2, 3, 4}));
    // Dragging down past rows and back deselects the rows passed over.
    dragThrough({2, 5, 8, 6});
    // A plain press at 2 starts a new range that grows to 8 and shrinks to 6, so 7 and 8 drop out
    // again.
    click(0, 2);
    EXPECT_EQ(selectedRows(matrix), (Rows{2, 3, 4, 5, 6}));
}

TEST_F(UMatrixInputTest, ARightClickKeepsAMultipleSelectionAndImmediateSelectionWaitsForTheDefinition) {
    make(UMatrixView::kSelect, 10);
    click(0, 1);
    click(0, 3, kShift);
    // The button is set on the controller by hand and must be put back, since click resets
    // modifiers only.
    controller.setMouseButtons(UController::kRightButton);
    click(0, 2);
    controller.setMouseButtons(0);
    EXPECT_EQ(selectedRows(matrix), (Rows{1, 2, 3}));

    // The second make brings a new matrix and a new def, so the selection is built up again before
    // the deferred case is tried.
    make(UMatrixView::kSelect | UMatrixView::kImmediateSelect | UMatrixView::kDragSource, 10);
    click(0, 1);
    click(0, 3, kShift);
    def->editableCells = {{0, 2}};
    click(0, 2);
    EXPECT_EQ(selectedRows(matrix), (Rows{1, 2, 3})) << "the definition started an edit";
    // The open edit is taken away and the cell made uneditable, so the same click on row 2 now
    // meets a refusal and the selection shrinks to that row.
    matrix->setEditControl(nullptr, false);
    def->editableCells.clear();
    click(0, 2);
    EXPECT_EQ(selectedRows(matrix), Rows{2}) << "declined: the deferred single selection";
}

TEST_F(UMatrixInputTest, AClickBelowTheRowsClearsOnlyWithoutSelectAlways) {
    for (bool always : {false, true}) {
        make(UMatrixView::kSelect | UMatrixView::kDragSource | (always ? UMatrixView::kSelectAlways : 0u), 3);
        matrix->deselectAll();
        matrix->selectRow(1);
        def->edits.clear();
        // Two pixels below the last of three rows. The click is not taken in either case; just the
        // effect on the selection differs.
        EXPECT_FALSE(client()->mouseDown(UPoint(5, 3 * rowHeight() + 2)));
        EXPECT_EQ(selectedRows(matrix), always ? Rows{1} : Rows{});
        ASSERT_EQ(def->edits.size(), 1u);
        EXPECT_EQ(def->edits[0].second, -1) << "the definition sees the click below the rows";
    }
}

TEST_F(UMatrixInputTest, ArrowKeysExtendFromTheAnchorOrMoveTheSelection) {
    make(UMatrixView::kSelect, 10);
    EXPECT_TRUE(key(UMatrixClient::kUpKey));
    EXPECT_EQ(selectedRows(matrix), Rows{0}) << "nothing selected: Up Arrow selects row 0";
    for (bool shift : {true, false}) {
        matrix->deselectAll();
        click(0, 3);
        click(0, 5, kShift);
        ASSERT_EQ(client()->getAnchorRow(), 3);
        // From rows 3 to 5, Down goes to 6 either way: with Shift the range from anchor 3 grows to
        // it, without Shift it becomes the only row. The move starts at the end of the range and
        // not at the anchor, which would give 4.
        EXPECT_TRUE(key(UMatrixClient::kDownKey, shift ? kShift : 0));
        EXPECT_EQ(selectedRows(matrix), shift ? (Rows{3, 4, 5, 6}) : Rows{6});
    }
    // End and Home go to the outer rows, 9 and 0 of ten.
    EXPECT_TRUE(key(UMatrixClient::kEndKey));
    EXPECT_EQ(selectedRows(matrix), Rows{9});
    EXPECT_TRUE(key(UMatrixClient::kHomeKey));
    EXPECT_EQ(selectedRows(matrix), Rows{0});
    // Keys with other modifiers go to the view's own handling.
    EXPECT_FALSE(key(UMatrixClient::kDownKey, kCommand));
    EXPECT_EQ(selectedRows(matrix), Rows{0});
}

TEST_F(UMatrixInputTest, TabMovesTheEditToTheNextEditableCellAndReturnsWhenNoneAccepts) {
    make(UMatrixView::kCellFocus, 3);
    // From (0, 0) the first Tab passes (1, 0), (2, 0) and (0, 1), none of them in this list, and
    // stops at (1, 1).
    def->editableCells = {{0, 0}, {1, 1}};
    ASSERT_TRUE(key(UMatrixClient::kReturnKey)) << "Return edits the current cell";
    ASSERT_NE(matrix->getEditControl(), nullptr);
    EXPECT_TRUE(key(UMatrixClient::kTabKey));
    EXPECT_EQ(matrix->getCurrentColumn(), 1);
    EXPECT_EQ(matrix->getCurrentRow(), 1) << "wrapped to the next row";
    ASSERT_NE(matrix->getEditControl(), nullptr);
    // Neither the rest of row 1 nor row 2 has an editable cell, so the position returns to (1, 1),
    // and the edit is closed rather than reopened.
    EXPECT_TRUE(key(UMatrixClient::kTabKey));
    EXPECT_EQ(matrix->getCurrentColumn(), 1);
    EXPECT_EQ(matrix->getCurrentRow(), 1) << "no later cell accepts: back where it was";
    EXPECT_EQ(matrix->getEditControl(), nullptr);
}

TEST_F(UMatrixInputTest, CellFocusArrowsWrapAtTheRowEndsAndRefusedCellsAreSkipped) {
    make(UMatrixView::kCellFocus, 2);
    ASSERT_EQ(matrix->getCurrentColumn(), 0);
    // Column and row are set separately, the one on the matrix and the other on its client.
    // Together they put the focus on (2, 0), the end of the first row, from where Right has to
    // wrap to (0, 1) and Left has to come back.
    matrix->setCurrentColumn(2);
    client()->setCurrentRow(0);
    EXPECT_TRUE(key(UMatrixClient::kRightKey));
    EXPECT_EQ(matrix->getCurrentColumn(), 0);
    EXPECT_EQ(matrix->getCurrentRow(), 1);
    EXPECT_TRUE(key(UMatrixClient::kLeftKey));
    EXPECT_EQ(matrix->getCurrentColumn(), 2);
    EXPECT_EQ(matrix->getCurrentRow(), 0);
    matrix->setCurrentColumn(2);
    client()->setCurrentRow(1);
    // At (2, 1), the last of three columns and two rows, the key still counts as handled though
    // nothing moves.
    EXPECT_TRUE(key(UMatrixClient::kRightKey));
    EXPECT_EQ(matrix->getCurrentColumn(), 2) << "the last cell stays";
    EXPECT_EQ(matrix->getCurrentRow(), 1);
    // From here on every cell refuses the focus, so Up finds no place in row 0 and the current row
    // stays.
    def->focusable = false;
    EXPECT_TRUE(key(UMatrixClient::kUpKey));
    EXPECT_EQ(matrix->getCurrentRow(), 1) << "no cell can take the focus";
}

TEST_F(UMatrixInputTest, CellFocusWithoutADefinitionCannotFocus) {
    plat::resetInput();
    // Built without make, because that always supplies a definition and columns. No window holds
    // this view, so the test releases it itself at the end.
    auto* view = new UMatrixView(URect(0, 0, 100, 60), UMatrixView::kCellFocus, nullptr, nullptr, 16, 0);
    EXPECT_EQ(view->getCurrentColumn(), -1);
    EXPECT_EQ(view->getCurrentRow(), -1);
    view->setRowCount(3);
    // There are three rows by now, yet the key finds no cell to focus: it is taken and the current
    // row stays at -1.
    EXPECT_TRUE(view->getClient()->keyDown(UKeyCode(0, UMatrixClient::kDownKey, 0)));
    EXPECT_EQ(view->getCurrentRow(), -1);
    EXPECT_FALSE(view->getClient()->mouseDown(UPoint(5, 5)));
    view->release();
}

TEST_F(UMatrixInputTest, CloseMakesReturnAndEscTheWindowsButtons) {
    make(UMatrixView::kClose | UMatrixView::kSelect, 3);
    auto* actions = new ActionWindow;
    // The matrix moves to the recording window, since the actions go to the window it is in. The
    // fixture's own window stays behind empty and is released as usual.
    window->removeView(matrix);
    actions->addView(matrix);
    EXPECT_TRUE(key(UMatrixClient::kReturnKey));
    EXPECT_TRUE(key(UMatrixClient::kEscKey));
    EXPECT_TRUE(key(UMatrixClient::kEnterKey));
    EXPECT_EQ(actions->tags, (std::vector<int32>{1, -1, 1}));
    // A double click on a cell is the default button too.
    controller.setClickCount(2);
    EXPECT_TRUE(click(0, 1));
    controller.setClickCount(1);
    EXPECT_EQ(actions->tags.back(), 1);
    EXPECT_EQ(actions->tags.size(), 4u);
    actions->release();
    // The matrix went with the window released above, so the pointer is cleared and the helpers
    // must not be used after this.
    matrix = nullptr;
}

TEST_F(UMatrixInputTest, TypeAheadSelectsByPrefixAndStartsAfreshAfterASecond) {
    make(UMatrixView::kSelect | UMatrixView::kTypeAhead, 4);
    def->texts = {"apple", "banana", "berry", "avocado"};
    // Both banana and berry start with b; the search stops at the first, row 1.
    EXPECT_TRUE(key(0, 0, 'b'));
    EXPECT_EQ(selectedRows(matrix), Rows{1});
    EXPECT_TRUE(key(0, 0, 'a'));
    EXPECT_EQ(selectedRows(matrix), Rows{1}) << "\"ba\" is banana";
    // Just over a second on the fake clock, so the next a begins a new prefix instead of making
    // "baa". The search goes on after row 1 and meets avocado in row 3 before it would come round
    // to apple in row 0.
    clock.advance(1001);
    EXPECT_TRUE(key(0, 0, 'a'));
    EXPECT_EQ(selectedRows(matrix), Rows{3}) << "a new search from the row after banana";
    // Modifiers and bytes above 127 are no type-ahead.
    EXPECT_FALSE(client()->getKeySelector()->keyDown(UKeyCode('b', 0, kCommand)));
    EXPECT_FALSE(client()->getKeySelector()->keyDown(UKeyCode(char(0xC3), 0, 0)));
    EXPECT_TRUE(client()->getKeySelector()->getTypedText().empty());
    // Null texts are skipped.
    def->texts = {nullptr, nullptr, "cherry", nullptr};
    EXPECT_TRUE(key(0, 0, 'c'));
    EXPECT_EQ(selectedRows(matrix), Rows{2});
}

TEST_F(UMatrixInputTest, DropsOffTheCellsReachTheDefinitionWithMinusOne) {
    make(UMatrixView::kDragAndDrop, 2);
    EXPECT_TRUE(client()->dragEnter(UPoint(5, 5 * rowHeight()), nullptr));
    EXPECT_EQ(client()->receiveDrop(UPoint(5, 5 * rowHeight()), nullptr), 2);
    EXPECT_EQ(client()->receiveDrop(cellPoint(1, 1), nullptr), 2);
    // One entry for each call: the dragEnter and the two drops. Row 5 of a matrix with two rows is
    // off the cells, which gives -1 for both column and row.
    ASSERT_EQ(def->drops.size(), 3u);
    EXPECT_EQ(def->drops[0], (std::pair<int32, int32>{-1, -1}));
    EXPECT_EQ(def->drops[1], (std::pair<int32, int32>{-1, -1}));
    EXPECT_EQ(def->drops[2], (std::pair<int32, int32>{1, 1}));
    // Without the drag style the matrix refuses before it asks the definition, so the new def has
    // an empty log.
    make(0, 2);
    EXPECT_FALSE(client()->dragEnter(cellPoint(0, 0), nullptr));
    EXPECT_EQ(client()->receiveDrop(cellPoint(0, 0), nullptr), 0);
    EXPECT_TRUE(def->drops.empty());
}

TEST_F(UMatrixInputTest, ContextMenuCarriesTheCellAndSelectAllNoneFollowTheSelection) {
    make(UMatrixView::kSelect, 3);
    FMessage message("ContextMenu");
    // Column 1 starts at x = 40 and row 1 at one row height, so the point lies at (5, 3) within
    // cell (1, 1). That is the CellPoint expected below, while CellRect stays in the coordinates
    // of the view.
    auto* where = new UPoint(45, rowHeight() + 3);
    message.setObject("Where", where, 1);
    EXPECT_EQ(client()->notify(&message), 1);
    EXPECT_EQ(def->last,
              (std::vector<std::string>{
                  "1", "1", "5,3", "40," + std::to_string(rowHeight()) + ",80," + std::to_string(2 * rowHeight())}));
    FMessage offCells("ContextMenu");
    offCells.setObject("Where", new UPoint(5, 10 * rowHeight()), 1);
    EXPECT_EQ(client()->notify(&offCells), 0);

    auto* selectView = new USelectAllNoneView(matrix, nullptr);
    matrix->addView(selectView);
    // Each call asks with a fresh menu, so items from an earlier call do not pile up. The menu
    // lives on the stack and goes in with 0; the points made with new go in with 1 and are not
    // deleted here.
    const auto states = [&](int32& items) {
        UContextMenu menu("menu", matrix);
        FMessage ask("ContextMenu");
        ask.setObject("ContextMenu", &menu, 0);
        ask.setObject("Where", new UPoint(1, 1), 1);
        EXPECT_EQ(selectView->notify(&ask), 2);
        items = menu.getItemCount();
        std::vector<bool> enabled;
        for (int32 i = 0; i < menu.getMenu()->countItems(); ++i)
            enabled.push_back(menu.getMenu()->getItem(i)->isEnabled());
        return enabled;
    };
    int32 items = 0;
    EXPECT_EQ(states(items), (std::vector<bool>{true, false})) << "nothing selected: Select None off";
    matrix->selectAll();
    EXPECT_EQ(states(items), (std::vector<bool>{false, true})) << "all selected: Select All off";
    FMessage none("MenuSelect");
    none.setInt("Tag", USelectAllNoneView::kSelectNone);
    EXPECT_EQ(selectView->notify(&none), 1);
    EXPECT_EQ(selectedRows(matrix), Rows{});
    // A request without a menu to fill answers -1.
    FMessage missing("ContextMenu");
    EXPECT_EQ(selectView->notify(&missing), -1);

    // An external set: the commands change that set only.
    CmBitSet external(4);
    auto* externalView = new USelectAllNoneView(matrix, &external);
    matrix->addView(externalView);
    FMessage all("MenuSelect");
    all.setInt("Tag", USelectAllNoneView::kSelectAll);
    externalView->notify(&all);
    EXPECT_EQ(external.countBits(), 4);
    EXPECT_EQ(selectedRows(matrix), Rows{});
}
