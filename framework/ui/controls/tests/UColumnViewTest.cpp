/*
 * Drives a column header with scripted mouse moves and clicks and checks what they do to the
 * column list, the cursor and the scrolling of the table. The four 60-pixel columns put borders at
 * x 60, 120, 180 and 240, and the points used are placed around them. A mouseMoved comes before
 * each press, so that the header already has its resize or hover column when the drag or click
 * begins.
 */
#include "framework/ui/controls/UColumnList.h"

#include "framework/ui/application/UCursor.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/menus/UScrollValue.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/tests/MatrixTestSupport.h"

#include <string>

namespace {

// The cached standard cursor, without keeping a reference of the test's own.
UCursor* standardCursor(int32 n) {
    UCursor* cursor = UCursor::getCursor(n);
    cursor->release();
    return cursor;
}

// A headless table of four 60-pixel columns under a header, in a window narrower than the
// columns so the header scrolls with the content.
class UColumnViewTest : public ControlFixture {
protected:
    UColumnViewTest() {
        columns = new UColumnList(UColumnList::kMove | UColumnList::kSize | UColumnList::kSort);
        for (const char* name : {"Name", "Size", "Kind", "Date"})
            columns->addColumn(60, name, 30);
        def = new matrixtest::TableDef;
        matrix = new UMatrixView(URect(0, 0, 200, 100), UScrollView::kHeader | UScrollView::kHorizontalBar, def,
                                 columns, 16, 0);
        matrix->setRowCount(4);
        window = showInWindow(matrix, URect(100, 100, 300, 200));
        header = static_cast<UColumnView*>(matrix->getHeaderView());
    }
    // The cursor is held by the controller that the tests share, so without this reset it would
    // carry over into the next test.
    ~UColumnViewTest() override { UController::getController()->resetCursor(); }

    std::string order() const {
        std::string out;
        for (int32 p = 0; p < columns->getCount(); ++p)
            out += columns->getColumn(p)->name.str();
        return out;
    }
    int32 horizontalScroll() const { return matrix->getHorizontalValue()->getValue(); }

    UColumnList* columns = nullptr;
    matrixtest::TableDef* def = nullptr;
    UMatrixView* matrix = nullptr;
    UDocWindow* window = nullptr;
    UColumnView* header = nullptr;
};

TEST_F(UColumnViewTest, HeaderIsTheMatrixHeaderAndDrawsTitlesWithTheSortMark) {
    ASSERT_TRUE(header && header->isKindOf("UColumnView"));
    columns->setSortingColumn(1);
    columns->setFlags(columns->getFlags() | UColumnList::kDescending);
    EXPECT_TRUE(matchesGolden("column-header-sorted", window));
}

TEST_F(UColumnViewTest, BordersShowTheResizeCursorAndMovableTitlesTheMoveCursor) {
    UController* controller = UController::getController();
    // The resize zone reaches 3 pixels to either side of a border, so it is 57 to 63 for the
    // border at 60. At 56 the mouse is over the title of column 0 instead.
    header->mouseMoved(UPoint(63, 5));
    EXPECT_EQ(header->getResizeColumn(), columns->findColumn(0)) << "3 pixels right of the border";
    EXPECT_EQ(controller->getCursor(), standardCursor(UColumnView::kResizeCursor));
    header->mouseMoved(UPoint(56, 5));
    EXPECT_EQ(header->getResizeColumn(), nullptr) << "4 pixels left is outside the 7-pixel zone";
    EXPECT_EQ(header->getHoverColumn(), columns->findColumn(0));
    EXPECT_EQ(controller->getCursor(), standardCursor(UColumnView::kMoveCursor));
    header->mouseExited(UPoint(56, 5));
    EXPECT_EQ(header->getHoverColumn(), nullptr);
    EXPECT_EQ(controller->getCursor(), nullptr);
    // Without the size style there is no feedback at all.
    columns->setFlags(UColumnList::kMove | UColumnList::kSort);
    header->mouseMoved(UPoint(60, 5));
    EXPECT_EQ(header->getResizeColumn(), nullptr);
    EXPECT_EQ(header->getHoverColumn(), nullptr);
}

TEST_F(UColumnViewTest, BorderDragStopsAtTheMinimumAndScrollsPastTheEdge) {
    header->mouseMoved(UPoint(120, 5));
    ASSERT_EQ(header->getResizeColumn(), columns->findColumn(1));
    {
        MouseScript script(header, clock);
        // Column 1 begins at 60, so these points ask for widths of 40, 0 and -20, and it stops at
        // its minimum of 30. That leaves its border at 90, where the next drag starts.
        script.moveTo(100, 5).moveTo(60, 5).moveTo(40, 5);
        script.click(UPoint(120, 5));
    }
    EXPECT_EQ(columns->findColumn(1)->width, 30) << "never below the minimum";
    header->mouseMoved(UPoint(90, 5));
    ASSERT_EQ(header->getResizeColumn(), columns->findColumn(1));
    {
        MouseScript script(header, clock);
        // From 90 to 260 is 170 pixels, so without scrolling the width could reach no more than 30
        // + 170 = 200. Point 260 lies outside the 200-pixel view, and the holds keep the mouse
        // there so that scrolling goes on. A width above 200 shows that the border followed the
        // content.
        script.moveTo(150, 5).moveTo(260, 5).hold().hold();
        script.click(UPoint(90, 5));
    }
    EXPECT_GT(horizontalScroll(), 0) << "the table scrolled to follow the border";
    EXPECT_GT(columns->findColumn(1)->width, 30 + 170) << "and the column kept growing";
}

TEST_F(UColumnViewTest, ClicksChooseTheSortingColumnAndToggleTheDirection) {
    columns->setSortingColumn(0);
    struct Step {
        int32 x;
        int32 sorting;
        bool descending;
    };
    // The steps build on each other, starting from column 0 ascending. A click on the sorting
    // column flips the direction, while a click on another column makes that one the sorting
    // column and goes back to ascending. Point 130 lies in column 2 and 80 in column 1.
    const Step steps[] = {{20, 0, true}, {20, 0, false}, {130, 2, false}, {130, 2, true}, {80, 1, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        header->mouseMoved(UPoint(s.x, 5));
        MouseScript script(header, clock);
        script.click(UPoint(s.x, 5));
        EXPECT_EQ(columns->getSortingColumn(), s.sorting);
        EXPECT_EQ((columns->getFlags() & UColumnList::kDescending) != 0, s.descending);
        EXPECT_EQ(columns->getFlags() & UColumnList::kHints, 0);
    }
    EXPECT_EQ(order(), "NameSizeKindDate") << "clicks move nothing";
}

TEST_F(UColumnViewTest, TitleDragsMoveColumnsAndRefusedMovesChangeNothing) {
    header->mouseMoved(UPoint(20, 5));
    {
        MouseScript script(header, clock);
        script.moveTo(40, 5).moveTo(90, 5).moveTo(100, 5);
        script.click(UPoint(20, 5));
    }
    EXPECT_EQ(order(), "SizeNameKindDate");
    EXPECT_EQ(columns->getSortingColumn(), 0) << "a drag does not sort";
    // A drag that ends where it began.
    header->mouseMoved(UPoint(20, 5));
    {
        MouseScript script(header, clock);
        script.moveTo(40, 5).moveTo(20, 5);
        script.click(UPoint(20, 5));
    }
    EXPECT_EQ(order(), "SizeNameKindDate");
    // A fixed column in the way.
    columns->findColumn(2)->flags &= ~uint32(UColumn::kMovable);
    // Size is dragged from the first place to 170, inside Kind at 120 to 180. Kind would have to
    // give way, and as it is not movable the order stays.
    header->mouseMoved(UPoint(20, 5));
    {
        MouseScript script(header, clock);
        script.moveTo(60, 5).moveTo(150, 5).moveTo(170, 5);
        script.click(UPoint(20, 5));
    }
    EXPECT_EQ(order(), "SizeNameKindDate");
}

TEST_F(UColumnViewTest, OneVisibleColumnMakesTheHeaderWiderThanTheContent) {
    auto* single = new UColumnList(3);
    single->addColumn(100, "Only");
    auto* content = new UView(URect(0, 0, 150, 40));
    auto* view = new UColumnView(URect(0, 0, 10, 16), single, content);
    content->setFrame(URect(0, 0, 170, 40), true);
    // The content has grown from 150 to 170. With one visible column the header adds 30 and
    // becomes 200 wide; with a second one it is exactly as wide as the content.
    view->update(content, 11);
    EXPECT_EQ(view->getFrame().getWidth(), 170 + 30);
    single->addColumn(50, "Two");
    view->update(content, 11);
    EXPECT_EQ(view->getFrame().getWidth(), 170);
    view->release();
    content->release();
    single->release();
}

} // namespace
