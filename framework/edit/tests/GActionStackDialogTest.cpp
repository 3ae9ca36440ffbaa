#include "framework/edit/GActionStackDialog.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GActionProcessor.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GEditContext.h"
#include "framework/edit/GEditController.h"
#include "framework/edit/tests/EditTestSupport.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/UMatrixClient.h"

#include <gtest/gtest.h>

namespace {

// A processor with the actions a1, a2, a3 (in that order) and an open "Edit History" dialog on
// it, shown in a window.
class GActionStackDialogTest : public ControlFixture {
protected:
    GActionStackDialogTest() {
        context.application = &application;
        GEditContext::set(&context);
        processor = new GActionProcessor;
    }
    ~GActionStackDialogTest() override {
        if (dialog) {
            if (!dialog->isClosed()) dialog->close();
            dialog->release();
        }
        processor->release();
        plat::setModalLoopHook(nullptr);
        GEditContext::set(nullptr);
    }
    void perform(const char* name) {
        auto* action = new GAction("Test", name);
        action->getTitle().assign(name);
        auto* executor = new LogExecutor(log, name);
        executor->attach(action, name);
        executor->release();
        processor->perform(action);
        action->release();
        plat::advanceFakeTickMilliseconds(1000);
    }
    void performAll(int32 count) {
        for (int32 i = 1; i <= count; ++i)
            perform(("a" + std::to_string(i)).c_str());
    }
    void open() {
        dialog = new GActionStackDialog(processor);
        dialog->setReleasedOnClose(false);
        dialog->createNativeWindow();
        dialog->show();
        dialog->setDrawingSuspended(false);
    }
    UStackView* list() { return dialog->getHistoryView()->getList(); }
    GActionStackDef* def() { return dialog->getHistoryView()->getStackDef(); }
    std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (int32 row = 0; row < def()->countRows(); ++row)
            out.push_back(def()->actionAt(row)->getTitle().str());
        return out;
    }
    // A point in the list's own coordinates a few pixels inside the row's top or bottom edge.
    UPoint nearEdge(int32 row, bool bottom) {
        URect cell = cellInWindow(row);
        UPoint at(cell.left + 5, bottom ? cell.bottom - 2 : cell.top + 2);
        return list()->windowToLocal(at);
    }
    // The row's cell of the first column in window coordinates.
    URect cellInWindow(int32 row) {
        URect cell;
        EXPECT_TRUE(list()->getClient()->getCellRect(0, row, cell));
        UPoint topLeft(cell.left, cell.top);
        list()->getClient()->localToWindow(topLeft);
        return URect(topLeft.x, topLeft.y, topLeft.x + cell.getWidth(), topLeft.y + cell.getHeight());
    }
    bool key(uint8 virtualKey) { return list()->keyDown(UKeyCode(0, virtualKey, 0)); }

    RecordingApplication application;
    TestContext context;
    Log log;
    GActionProcessor* processor = nullptr;
    GActionStackDialog* dialog = nullptr;
};

TEST_F(GActionStackDialogTest, RowsRunFromTheNewestUndoneToTheOldestDoneWithTheLineBetween) {
    performAll(3);
    processor->undo();
    processor->undo();
    open();
    EXPECT_EQ(titles(), (std::vector<std::string>{"a3", "a2", "a1"}));
    EXPECT_EQ(def()->getPosition(), 1);
    EXPECT_TRUE(matchesGolden("action-history", dialog));

    ControlFixture::Pixels shown = snapshot(dialog);
    const URect a3 = cellInWindow(0), a1 = cellInWindow(2);
    EXPECT_EQ(shown.at(a3.right - 4, a3.top + a3.getHeight() / 2), UColor(7).getRGB()) << "undone: Gray 50";
    EXPECT_EQ(shown.at(a1.right - 4, a1.top + a1.getHeight() / 2), UColor(4).getRGB()) << "done: Gray 20";
    EXPECT_EQ(shown.at(a1.right - 4, a1.top), UColor(18).getRGB()) << "the blue line lies between a2 and a1";
}

TEST_F(GActionStackDialogTest, ClicksNearARowsEdgesMoveTheLineThere) {
    performAll(3);
    processor->undo();
    processor->undo();
    open();
    log.clear();
    EXPECT_TRUE(list()->mouseDown(nearEdge(2, true)));
    EXPECT_EQ(def()->getPosition(), 2);
    EXPECT_EQ(log, (Log{"undo a1"}));
    EXPECT_EQ(processor->getUndoStack().getCount(), 0);

    log.clear();
    EXPECT_TRUE(list()->mouseDown(nearEdge(0, false)));
    EXPECT_EQ(def()->getPosition(), -1);
    EXPECT_EQ(log, (Log{"redo a1", "redo a2", "redo a3"}));
    EXPECT_EQ(processor->getRedoStack().getCount(), 0);
}

TEST_F(GActionStackDialogTest, DraggingTheLineUndoesAndRedoesEachRowItPasses) {
    performAll(4);
    open();
    log.clear();
    MouseScript script(list(), clock);
    const UPoint down = nearEdge(0, true), deeper = nearEdge(2, true), top = nearEdge(0, false);
    script.moveTo(deeper.x, deeper.y).moveTo(top.x, top.y);
    EXPECT_TRUE(script.click(down));
    EXPECT_EQ(def()->getPosition(), -1);
    EXPECT_EQ(log, (Log{"undo a4", "undo a3", "undo a2", "redo a2", "redo a3", "redo a4"}));
    EXPECT_EQ(processor->getUndoStack().getCount(), 4);
}

TEST_F(GActionStackDialogTest, TheNavigationKeysMoveTheLineAndOtherKeysArePassedOn) {
    performAll(5);
    open();
    ASSERT_EQ(def()->getPosition(), -1);
    struct Step {
        uint8 key;
        int32 position;
        int32 undone;
    };
    const Step steps[] = {
        {UMatrixClient::kPageDownKey, 4, 5}, {UMatrixClient::kHomeKey, -1, 0},   {UMatrixClient::kEndKey, 4, 5},
        {UMatrixClient::kUpKey, 3, 4},       {UMatrixClient::kPageUpKey, -1, 0}, {UMatrixClient::kDownKey, 0, 1},
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(key(step.key)) << int(step.key);
        EXPECT_EQ(def()->getPosition(), step.position) << int(step.key);
        EXPECT_EQ(processor->getRedoStack().getCount(), step.undone) << int(step.key);
    }
    EXPECT_FALSE(key(UMatrixClient::kLeftKey));
    EXPECT_FALSE(list()->keyDown(UKeyCode('x', 0, 0)));
    EXPECT_EQ(def()->getPosition(), 0);
}

TEST_F(GActionStackDialogTest, ChangesMadeWhileOpenRebuildTheRows) {
    performAll(2);
    open();
    perform("a3");
    EXPECT_EQ(titles(), (std::vector<std::string>{"a3", "a2", "a1"}));
    EXPECT_EQ(list()->getRowCount(), 3);
    processor->undo();
    EXPECT_EQ(def()->getPosition(), 0);
    processor->clearHistory();
    EXPECT_EQ(list()->getRowCount(), 0);
    EXPECT_EQ(def()->actionAt(0), nullptr);
    EXPECT_TRUE(key(UMatrixClient::kEndKey));
    EXPECT_EQ(def()->getPosition(), -1);
    EXPECT_TRUE(list()->mouseDown(UPoint(20, 30))) << "a click in an empty list is taken";
}

TEST_F(GActionStackDialogTest, TheDialogHoldsItsProcessorAndLetsWindowsCloseWhileItLives) {
    performAll(1);
    ASSERT_FALSE(UWindow::closeDuringModal);
    open();
    EXPECT_TRUE(UWindow::closeDuringModal);
    processor->addRef();
    const uint32 before = processor->release();
    dialog->close();
    dialog->release();
    dialog = nullptr;
    EXPECT_FALSE(UWindow::closeDuringModal);
    processor->addRef();
    EXPECT_EQ(processor->release(), before - 1);
}

TEST_F(GActionStackDialogTest, TheHistoryCommandOpensAndClosesTheDialogAndNothingOpensWithoutActions) {
    int32 passes = 0;
    GActionStackDialog* seen = nullptr;
    plat::setModalLoopHook([&](plat::WindowRef window) {
        if (++passes > 1) {
            plat::quitAppModalLoop(window);
            return;
        }
        seen = GActionStackDialog::current();
        auto* action = new GAction("Edit", "History");
        FMessage interpret("Interpret");
        interpret.setObject(GAction::kActionArgument, action, 0);
        if (seen) {
            EXPECT_EQ(seen->notify(&interpret), 1);
        }
        action->release();
    });
    ASSERT_EQ(GEditController::historyRunner, &showActionHistory);
    showActionHistory(processor);
    EXPECT_EQ(passes, 0) << "both stacks are empty";

    performAll(1);
    GEditController::historyRunner(processor);
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(passes, 1) << "firing Edit/History again closed the dialog";
    EXPECT_EQ(GActionStackDialog::current(), nullptr);
}

} // namespace
