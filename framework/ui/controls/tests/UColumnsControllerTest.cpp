/*
 * Runs the choose-columns dialog without a user: a hook on the modal loop hands the open dialog to
 * a script, which selects rows, presses buttons and sets values. The tests then compare a one-line
 * description of the column list, taken during the dialog or after it. OK and Cancel must give the
 * same results whether the controller edits in place or not. The first column is fixed, so hiding
 * it or moving it must fail by every route tried here.
 */
#include "framework/ui/controls/UColumnsController.h"

#include "framework/foundation/FDependencies.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UPanel.h"

#include <functional>
#include <string>

namespace {

// Lists name and width in position order, with a minus after the name of a hidden column: Size
// hidden at width 75 reads Size-:75.
std::string describe(const UColumnList& list) {
    std::string out;
    for (int32 p = 0; p < list.getCount(); ++p) {
        const UColumn* c = list.getColumn(p);
        out += std::string(out.empty() ? "" : " ") + c->name.str() + (c->isVisible() ? "" : "-") + ":" +
               std::to_string(c->width);
    }
    return out;
}

// A list of a fixed first column and three hideable ones, and the choose-columns dialog run with
// a script of actions on the dialog in front.
class UColumnsControllerTest : public ControlFixture {
protected:
    UColumnsControllerTest() {
        UIWizard::getInstance()->setDescription(new UIDescription);
        list = new UColumnList(0x1F);
        for (const char* name : {"Name", "Size", "Kind", "Date"})
            list->addColumn(60, name, 30);
        list->getColumn(0)->flags &= ~uint32(UColumn::kHideable | UColumn::kMovable);
    }
    ~UColumnsControllerTest() override {
        // The hook captures this, so it is removed before the fixture goes away.
        plat::setModalLoopHook(nullptr);
        list->release();
        UIWizard::getInstance()->setDescription(nullptr);
    }

    void run(UColumnsController* controller, std::function<void(UWindow*)> script) {
        // The done flag lives in the hook, and each run installs a new one, so a script is called
        // at most once per run. Scripts may refer to locals of their test, because those are still
        // alive while runDialog is running the loop.
        plat::setModalLoopHook([this, script, done = false](plat::WindowRef window) mutable {
            UWindow* dialog = UDesktop::getDesktop()->getFrontModalWindow();
            if (!done && dialog) {
                title = dialog->getName().str();
                script(dialog);
            }
            done = true;
            // Ends the loop when the script has left the dialog open. After OK or Cancel has
            // closed it, there is nothing more to end here.
            if (!dialog || !dialog->isClosed()) plat::quitAppModalLoop(window);
        });
        UColumnsController::runDialog(controller);
    }
    static void select(UColumnsController* controller, int32 row) {
        UMatrixView* table = controller->getTable();
        // Clears the earlier selection so that just this row is selected, then brings the buttons
        // up to date for it by hand.
        table->deselectAll();
        table->selectRow(row);
        controller->updateButtons(row);
    }
    // A click on the button, after the idle step that brings the buttons their values' states.
    static void press(UWindow* dialog, int32 tag) {
        FDependencies::instance->deliverDeferredChanges(nullptr);
        UView* button = findControlByTag(dialog, tag);
        ASSERT_TRUE(button) << tag;
        button->mouseDown(UPoint(1, 1));
    }

    UColumnList* list = nullptr;
    std::string title;
};

TEST_F(UColumnsControllerTest, OkAndCancelInBothEditingModes) {
    const struct {
        bool inPlace, ok;
        const char* after;
    } cases[] = {
        {true, true, "Name:60 Kind:60 Size-:75 Date:60"},
        {true, false, "Name:60 Size:60 Kind:60 Date:60"},
        {false, true, "Name:60 Kind:60 Size-:75 Date:60"},
        {false, false, "Name:60 Size:60 Kind:60 Date:60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.inPlace) + std::to_string(c.ok));
        // Each case edits its own copy of the fixture's list, so an OK in one case cannot change
        // where the next one starts.
        UColumnList* caller = new UColumnList(*list);
        auto* controller = new UColumnsController(caller, c.inPlace);
        std::string during;
        run(controller, [&](UWindow* dialog) {
            ASSERT_TRUE(controller->getTable());
            EXPECT_EQ(controller->getTable()->getRowCount(), 4);
            select(controller, 1);
            press(dialog, UColumnsController::kHide);
            // With a minimum of 30, 20 is ignored and 75 is taken. Down then moves Size from row 1
            // to row 2, past Kind.
            controller->getValue("width")->setAndNotify(20);
            controller->getValue("width")->setAndNotify(75);
            EXPECT_TRUE(controller->getValue("down")->isEnabled());
            press(dialog, UColumnsController::kDown);
            EXPECT_EQ(controller->getSelectedRow(), 2) << "the selection follows the moved column";
            during = describe(*controller->getEditedList());
            press(dialog, c.ok ? UColumnsController::kOk : UColumnsController::kCancel);
        });
        EXPECT_EQ(title, "Choose Columns");
        EXPECT_EQ(during, "Name:60 Kind:60 Size-:75 Date:60") << "a width below the minimum is ignored";
        EXPECT_EQ(describe(*caller), c.after);
        controller->release();
        caller->release();
    }
}

TEST_F(UColumnsControllerTest, EndsAndFixedColumnsRefuse) {
    auto* controller = new UColumnsController(list, true);
    std::string during;
    run(controller, [&](UWindow* dialog) {
        select(controller, 0);
        EXPECT_FALSE(controller->getValue("up")->isEnabled());
        EXPECT_FALSE(controller->getValue("down")->isEnabled()) << "the fixed column does not move";
        EXPECT_FALSE(controller->getValue("show")->isEnabled());
        // Hide stays enabled even on the fixed column, so the refusal has to come from the action
        // itself, both for the button and for toggleColumn.
        EXPECT_TRUE(controller->getValue("hide")->isEnabled());
        press(dialog, UColumnsController::kHide);
        controller->toggleColumn(0);
        select(controller, 3);
        EXPECT_FALSE(controller->getValue("down")->isEnabled());
        // Past the disabled button: the controller itself keeps to the rows.
        controller->getValue("down")->setAndNotify(1);
        select(controller, 1);
        // Up is enabled for row 1 although the row above it is fixed. The move is refused only
        // when the button is pressed, because Size would have to pass the fixed column.
        EXPECT_TRUE(controller->getValue("up")->isEnabled());
        press(dialog, UColumnsController::kUp);
        during = describe(*list);
        press(dialog, UColumnsController::kOk);
    });
    EXPECT_EQ(during, "Name:60 Size:60 Kind:60 Date:60") << "the fixed first column stops the move up";
    EXPECT_EQ(describe(*list), "Name:60 Size:60 Kind:60 Date:60");
    controller->release();
}

TEST_F(UColumnsControllerTest, CheckCellsToggleAndTheFixedCrossHasItsOwnColour) {
    auto* controller = new UColumnsController(list, true);
    uint32 fixed = 0, hideable = 0, hidden = 0;
    const uint32 fixedColor = scheme->getColor(UColumnsDef::kFixedCrossColor).getRGB();
    const uint32 hideableColor = scheme->getColor(UColumnsDef::kHideableCrossColor).getRGB();
    ASSERT_NE(fixedColor, hideableColor);
    // The colour most used inside the box of a row's check cell.
    auto crossColour = [&](int32 row) {
        UDIBitmap* bitmap = paintBitmap(20, 18, [&](UDrawPort& port) {
            URect cell(0, 0, 20, 18);
            controller->getTable()->getMatrixDef()->drawCell(&port, cell, 0, row);
        });
        // Looks at the 8 by 8 pixels at x 6 to 13 and y 5 to 12. One pixel of the fixed colour is
        // enough to return that colour, the hideable colour is returned only when there is none of
        // it, and 0 means that neither was found.
        int32 fixedCount = 0, hideableCount = 0;
        for (int32 y = 5; y < 13; ++y)
            for (int32 x = 6; x < 14; ++x) {
                // A, R, G, B.
                const uint8* p = bitmap->getBuffer() + y * bitmap->getRowBytes() + x * 4;
                const uint32 rgb = uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
                fixedCount += rgb == fixedColor;
                hideableCount += rgb == hideableColor;
            }
        bitmap->release();
        return fixedCount > 0 ? fixedColor : hideableCount > 0 ? hideableColor : 0u;
    };
    run(controller, [&](UWindow*) {
        URect cell(0, 0, 20, 18);
        UMatrixDef* def = controller->getTable()->getMatrixDef();
        // Row 0 accepts the click but keeps its cross, since its column cannot be hidden. Row 2 is
        // Kind, which becomes hidden, and row 9 is past the four rows.
        EXPECT_TRUE(def->editCell(cell, 0, 0, false));
        EXPECT_TRUE(def->editCell(cell, 0, 2, false));
        EXPECT_FALSE(def->editCell(cell, 1, 3, false)) << "a single click on a title does nothing";
        EXPECT_FALSE(def->editCell(cell, 0, 9, false));
        fixed = crossColour(0);
        hideable = crossColour(1);
        hidden = crossColour(2);
    });
    EXPECT_EQ(fixed, fixedColor) << "the fixed column keeps its cross";
    EXPECT_EQ(hideable, hideableColor);
    EXPECT_EQ(hidden, 0u);
    // The script pressed neither OK nor Cancel, yet Kind is hidden in the list that was passed in.
    EXPECT_EQ(describe(*list), "Name:60 Size:60 Kind-:60 Date:60");
    controller->release();
}

TEST_F(UColumnsControllerTest, OnlyTheColumnsViewIsMadeAndOnlyOnce) {
    auto* controller = new UColumnsController(list, false);
    auto* none = new UColumnsController(nullptr, false);
    int32 made = 0;
    run(none, [&](UWindow*) { made += none->getTable() != nullptr; });
    EXPECT_EQ(made, 0) << "without a list there is no table";
    run(controller, [&](UWindow* dialog) {
        // The table's own column 0 holds the check cells and column 1 the titles, the same indexes
        // that editCell takes in the test above.
        EXPECT_EQ(controller->getTable()->getColumnList()->getCount(), 2);
        EXPECT_EQ(controller->getTable()->getColumnList()->getColumn(1)->width, 100);
        press(dialog, UColumnsController::kOk);
    });
    EXPECT_EQ(describe(*list), "Name:60 Size:60 Kind:60 Date:60");
    none->release();
    controller->release();
}

} // namespace
