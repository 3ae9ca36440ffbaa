/*
 * Drives a matrix view through selection, row counts, hit tests, cell editing and rendering, and
 * compares the results with exact rows, rectangles and pixels. Each test first calls make() with
 * the style flags and the row count, then works on the members it shares with the fixture: matrix,
 * window and def. The counter def->drawn goes up as cells are drawn, so it is set to zero just
 * before the step being measured. Change messages are deferred, so a test that depends on one
 * calls deliverDeferredChanges() before it looks.
 */
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/tests/PendingUpdate.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UKeySelector.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/views/tests/MatrixTestSupport.h"
#include "framework/ui/views/tests/ViewTestSupport.h"

using namespace matrixtest;

namespace {

using Rows = std::vector<int32>;

class UMatrixViewTest : public MatrixFixture {};

} // namespace

TEST_F(UMatrixViewTest, SelectAlwaysKeepsARowOnFillingAndShrinkingButNotWhenEmptied) {
    make(UMatrixView::kSelect | UMatrixView::kSelectAlways, 0);
    matrix->setRowCount(10);
    EXPECT_EQ(selectedRows(matrix), Rows{0});
    matrix->deselectAll();
    matrix->selectRow(8);
    // Five rows leave indexes 0 to 4, so the selected row 8 no longer exists and the selection
    // moves to 4. Three rows then move it to 2 in the same way.
    matrix->setRowCount(5);
    EXPECT_EQ(selectedRows(matrix), Rows{4}) << "the selection fell off the end: the new last row";
    matrix->setRowCount(3);
    EXPECT_EQ(selectedRows(matrix), Rows{2});
    matrix->selectRow(1);
    // With no rows there is nothing to keep selected, so even kSelectAlways gives -1, and the
    // selection's bits shrink to none.
    matrix->setRowCount(0);
    EXPECT_EQ(matrix->getFirstSelectedRow(), -1);
    EXPECT_EQ(matrix->getSelection().getBitSize(), 0);
}

TEST_F(UMatrixViewTest, ExclusiveSelectAllKeepsTheLastRowAndDeselectingTheCurrentRowClearsIt) {
    make(UMatrixView::kSelect | UMatrixView::kExclusive, 6);
    // Exclusive mode holds one row at a time, so selecting all six leaves the last one, 5, which
    // also becomes the current row.
    matrix->selectAll();
    EXPECT_EQ(selectedRows(matrix), Rows{5});
    EXPECT_EQ(matrix->getCurrentRow(), 5);
    matrix->deselectRow(5);
    EXPECT_EQ(matrix->getCurrentRow(), -1);
    // -1 and 6 are the nearest indexes outside 0 to 5; asking about them answers false.
    EXPECT_FALSE(matrix->isRowSelected(-1));
    EXPECT_FALSE(matrix->isRowSelected(6));
    EXPECT_EQ(matrix->getFirstSelectedRow(), -1);
    // Rows outside the range are ignored.
    matrix->selectRow(-1);
    matrix->selectRow(6);
    EXPECT_EQ(selectedRows(matrix), Rows{});
}

TEST_F(UMatrixViewTest, RowCountsAreBoundedAndUnchangedCountsSendNothing) {
    make(UMatrixView::kSelect, 4);
    ChangeRecorder recorder;
    matrix->addDependent(&recorder);
    // Delivers whatever the setup left queued and then forgets it, so the recorder holds only what
    // the two setRowCount() calls below cause.
    FDependencies::instance->deliverDeferredChanges(nullptr);
    recorder.messages.clear();
    matrix->setRowCount(4);
    // A negative count is ignored and not clamped to zero: the view still has 4 rows afterwards.
    matrix->setRowCount(-3);
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(matrix->getRowCount(), 4);
    // A million rows: drawing visits only the visible ones.
    matrix->setRowCount(1000000);
    def->drawn = 0;
    window->invalidateAll();
    if (window) window->update(true);
    EXPECT_GT(def->drawn, 0);
    // Three columns times the rows that fit into 100 pixels, plus two rows of slack. With rows 16
    // high that is 3 * (6 + 2) = 24 cells at most, however many rows exist.
    EXPECT_LE(def->drawn, 3 * (100 / rowHeight() + 2));
    matrix->selectRow(999999);
    EXPECT_EQ(matrix->getFirstSelectedRow(), 999999);
    // The recorder is a local variable, so it has to be taken off the matrix before it goes out of
    // scope.
    matrix->removeDependent(&recorder);
}

TEST_F(UMatrixViewTest, ATitledOneColumnViewNamesItsColumnAndTheClientCoversTheVisibleHeight) {
    auto* single = new UColumnList(3);
    single->addColumn(100, "Name", 100, 0);
    make(UScrollView::kHeader | UScrollView::kVerticalBar, 2, 160, 120, single);
    // With a single column the view's name is also the column's title, so "Name" is replaced by
    // "Files".
    matrix->setName("Files");
    EXPECT_STREQ(single->getColumn(0)->title.str(), "Files");
    ASSERT_NE(matrix->getHeaderView(), nullptr);
    EXPECT_TRUE(matrix->getHeaderView()->isKindOf("UColumnView"));
    // Two rows are far less than the visible area: the client still reaches it less one row.
    const int32 expected = matrix->getHeight() - rowHeight() - 16;
    EXPECT_EQ(client()->getFrame().getHeight(), expected);
    URect content;
    EXPECT_EQ(matrix->getContentRect(content).getHeight(), expected);
    EXPECT_TRUE(matrix->lastColumnFillsWidth());
}

TEST_F(UMatrixViewTest, ADragImageOfThirtySelectedRowsHoldsTwenty) {
    make(UMatrixView::kSelect, 40);
    // Nothing is selected yet, so there is no image to build and the answer is null.
    EXPECT_EQ(matrix->createDragImage(), nullptr);
    for (int32 r = 5; r < 35; ++r)
        matrix->selectRow(r);
    def->drawn = 0;
    UDIBitmap* image = matrix->createDragImage();
    ASSERT_NE(image, nullptr);
    // Rows 5 to 34 are selected, but the image stops after 20. Each row counts one drawing here,
    // while redrawing a row in the view counts one for each of its three columns.
    EXPECT_EQ(def->drawn, 20);
    EXPECT_EQ(image->getHeight(), 20 * rowHeight());
    EXPECT_EQ(image->getWidth(), client()->getWidth());
    image->release();
}

TEST_F(UMatrixViewTest, HitTestsBelowTheRowsAndRightOfTheColumns) {
    make(UMatrixView::kSelect, 3, 200, 100);
    // The odd starting values show which outputs a miss writes and which it leaves alone.
    int32 column = 7, row = 7;
    URect cell(1, 2, 3, 4);
    // The view has rows 0 to 2, yet this miss still reports row 5, taken from the height of the
    // point. A caller must check the result before using the row.
    EXPECT_FALSE(client()->hitTestCell(UPoint(5, 5 * rowHeight()), column, row, cell));
    EXPECT_EQ(column, 7) << "below the rows the column is untouched";
    EXPECT_EQ(row, 5) << "the row under the point";
    EXPECT_EQ(cell, URect(1, 2, 3, 4));
    // A miss to the right of the columns behaves differently from one below the rows: column, row
    // and cell are all set to zero.
    EXPECT_FALSE(client()->hitTestCell(UPoint(150, 1), column, row, cell));
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(cell, URect(0, 0, 0, 0));
    EXPECT_TRUE(client()->hitTestCell(UPoint(45, rowHeight() + 1), column, row, cell));
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(cell, URect(40, rowHeight(), 80, 2 * rowHeight()));
    // A hidden middle column: positions and numbers differ.
    UColumnList* list = matrix->getColumnList();
    for (int32 p = 0; p < list->getCount(); ++p)
        list->getColumn(p)->flags |= UColumn::kHideable;
    list->setColumnVisible(1, false);
    // With column 1 hidden, column 2 moves into its place at 40, so the same x of 45 now gives
    // column number 2 although it is the second one shown.
    EXPECT_TRUE(client()->hitTestCell(UPoint(45, 1), column, row, cell));
    EXPECT_EQ(column, 2);
    // Every column hidden: nothing is hit and nothing is drawn.
    matrix->getColumnList()->setColumnVisible(0, false);
    matrix->getColumnList()->setColumnVisible(2, false);
    EXPECT_FALSE(client()->hitTestCell(UPoint(5, 1), column, row, cell));
    window->invalidateAll();
    if (window) window->update(true);
}

TEST_F(UMatrixViewTest, ExtendedLastColumnReachesTheRightEdge) {
    make(UMatrixView::kSelect | UMatrixView::kExtendLastColumn, 3, 200, 100);
    int32 column = -1, row = -1;
    URect cell;
    // Column 2 starts at 80 and is stretched to the client's right edge at 200, so x 190 still
    // hits it.
    EXPECT_TRUE(client()->hitTestCell(UPoint(190, 1), column, row, cell));
    EXPECT_EQ(column, 2);
    EXPECT_EQ(cell.left, 80);
    EXPECT_EQ(cell.right, 200);
    URect rect;
    EXPECT_TRUE(matrix->getCellRect(2, 0, rect));
    EXPECT_EQ(rect.right, 200);
    // A vertical bar narrows the visible right edge; cells are clipped to it.
    EXPECT_TRUE(matrix->getCellRect(5, 0, rect)) << "a position beyond the columns";
}

TEST_F(UMatrixViewTest, ARowRedrawOnlyInvalidatesWhileAnEditIsInstalled) {
    make(UMatrixView::kSelect, 5);
    matrix->selectRow(2);
    clearPendingUpdate(window);
    def->drawn = 0;
    // Without an edit control the row is painted inside the call, one cell per column, and no
    // update is left pending.
    matrix->redrawRow(2);
    EXPECT_EQ(def->drawn, 3) << "drawn at once";
    EXPECT_FALSE(hasPendingUpdate(window));
    def->editAll = true;
    URect cell;
    matrix->getCellRect(0, 2, cell);
    matrix->beginTextEdit(cell, "text", def, 0);
    ASSERT_NE(matrix->getEditControl(), nullptr);
    clearPendingUpdate(window);
    def->drawn = 0;
    // With the edit control in place the same call paints nothing itself and leaves the row to the
    // next window update.
    matrix->redrawRow(2);
    EXPECT_EQ(def->drawn, 0);
    EXPECT_TRUE(hasPendingUpdate(window));
    // Scrolling the content ends the edit.
    matrix->setRowCount(50);
    matrix->setVerticalPosition(3);
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_EQ(matrix->getEditControl(), nullptr);
}

TEST_F(UMatrixViewTest, GoldenOfThreeColumnsWithLinesReliefShadingSelectionAndFocusFrame) {
    const uint32 style = UMatrixView::kHLines | UMatrixView::kVLines | UMatrixView::kRelief | UMatrixView::kSelect |
                         UMatrixView::kCellFocus | UMatrixView::kFocusAlways;
    // The built-in colours, so the render does not depend on the machine's theme.
    auto* gray = new UGrayScheme;
    gray->loadThemeColors();
    gray->loadThemeFonts();
    // The scheme is installed before make() builds the view. The test gives up its own reference
    // right after, so the scheme then lives until the application scheme is reset at the end.
    UScheme::setApplicationScheme(gray);
    gray->release();
    make(style, 5, 130, 90, nullptr, UMatrixView::kShadeOddRows);
    matrix->selectRow(2);
    matrix->setCurrentColumn(1);
    // Row 3 becomes the current row while row 2 stays selected, so the focus frame and the
    // selection can be told apart in the picture.
    client()->setCurrentRow(3);
    for (bool focused : {true, false}) {
        controller.setFocus(focused ? static_cast<UView*>(client()) : UController::kDropFocus);
        ASSERT_EQ(client()->hasFocus(), focused);
        window->invalidateAll();
        if (window) window->update(true);
        std::vector<uint8> bytes;
        int32 w = 0, h = 0;
        plat::readSurfacePixels(plat::windowBackbuffer(static_cast<plat::NativeWindow*>(window->getNativeWindow())),
                                bytes, w, h);
        EXPECT_TRUE(golden::matchesGolden(focused ? "matrix-focused" : "matrix-unfocused", bytes.data(), w, h, w * 4));
        // Pixel probe: the focus frame's left edge in column 1 of row 3; standard colour 12 when
        // the focus colour is the selection colour, 15 without the keyboard focus.
        UColor expected(15);
        if (focused)
            expected =
                client()->getColor(UMatrixClient::kFocus) == client()->getColor(UMatrixClient::kSelectedBackground)
                    ? UColor(12)
                    : client()->getColor(UMatrixClient::kFocus);
        // Column 1 starts at x 40, and half a row down keeps the probe away from the horizontal
        // lines at the row's edges.
        const int32 x = 40, y = 3 * rowHeight() + rowHeight() / 2;
        const uint8* px = &bytes[size_t((y * w + x) * 4)];
        const uint32 rgb = expected.getRGB();
        // Red, green and blue are bytes 1, 2 and 3 of a pixel. An expected 0x336699 is compared as
        // 0x33, 0x66 and 0x99, each within 8.
        EXPECT_NEAR(px[1], (rgb >> 16) & 0xFF, 8) << (focused ? "focused" : "unfocused");
        EXPECT_NEAR(px[2], (rgb >> 8) & 0xFF, 8);
        EXPECT_NEAR(px[3], rgb & 0xFF, 8);
    }
    // The window goes while the gray scheme is still installed, and the pointer is cleared so that
    // it does not dangle for the rest of the fixture.
    window->release();
    window = nullptr;
    UScheme::setApplicationScheme(nullptr);
}
