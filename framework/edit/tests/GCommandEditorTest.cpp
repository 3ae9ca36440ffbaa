/*
 * Drives the key-command dialog the way its controls would: a test opens it on the fixture's
 * manager, sends tagged values to update(), and compares the rows on screen with the bindings and
 * menu shortcuts the manager then holds. Checking both sides shows that view and manager stay in
 * step. Answers for alerts, and the hook for nested modal dialogs, have to be set up before the
 * tag that needs them is sent. The dialog pointer belongs to the fixture, which closes and
 * releases whatever dialog it still holds at the end.
 */
#include "framework/edit/GCommandEditor.h"
#include "framework/edit/tests/KeyCommandEditorTestSupport.h"

#include "framework/edit/GCommandCategory.h"
#include "framework/edit/GMacroCommand.h"
#include "framework/edit/GMacroCommandListDef.h"
#include "framework/edit/PKeyWindowDef.h"
#include "framework/edit/UCommandSearchDialog.h"
#include "framework/edit/UKeyCodeEdit.h"
#include "framework/edit/UListKeyDialog.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UFrame.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UStringList.h"

#include <gtest/gtest.h>

namespace {

// The classic dialog, shown, on the fixture's commands.
class GCommandEditorTest : public KeyCommandEditorFixture {
protected:
    // A test may have closed the dialog already, so closing depends on isClosed(). The release is
    // needed either way, because open() turns off the release that closing would otherwise bring.
    ~GCommandEditorTest() override {
        if (dialog) {
            if (!dialog->isClosed()) dialog->close();
            dialog->release();
        }
    }
    // Commands, bindings and the last command that a test wants to see on opening have to be in
    // place before this call. Release on close is switched off first, so that the pointer can
    // still be asked isClosed() after an OK or a close.
    void open() {
        dialog = new GCommandEditor(&manager());
        dialog->setReleasedOnClose(false);
        dialog->createNativeWindow();
        dialog->show();
        dialog->setDrawingSuspended(false);
    }
    GCommandEditorView* view() { return dialog->getEditorView(); }
    // Stands in for a control by passing a local value that carries the tag. The call to update()
    // is direct, so the receiver has handled it when tell() returns and the test can check results
    // on the next line.
    void tell(CmObject* to, int32 tag, int32 value = 1) {
        UValue sender;
        sender.setTag(tag);
        sender.setValue(value);
        to->update(&sender, kChanged);
    }
    // Takes the title shown in the list, while shortcutOf() and findCommand() take the name: the
    // command named "Split" is chosen here as "Split Zone".
    void choose(const char* category, const char* title) { view()->selectRows(category, title); }
    // Assigning takes two steps, because the Assign tag carries no key: the key is typed into the
    // input field, and the view reads it from there.
    void assign(const UKeyCode& key) {
        view()->getKeyInput()->keyDown(key);
        tell(view(), GCommandEditorView::kAssignTag);
    }
    std::vector<std::string> keyRows() {
        std::vector<std::string> out;
        for (int32 i = 0; i < view()->getKeyList()->getCount(); ++i)
            out.push_back(view()->getKeyList()->getString(i).str());
        return out;
    }
    // Asks the manager and not the dialog, so it shows whether an edit has really reached the
    // command's menu shortcut.
    std::string shortcutOf(const char* category, const char* name) {
        return keyText(manager().getMenuShortcut(manager().findCommand(category, name)));
    }
    std::vector<std::string> commandRows() {
        std::vector<std::string> out;
        for (int32 i = 0; i < view()->getCommandList()->getCount(); ++i)
            out.push_back(view()->getCommandList()->getString(i).str());
        return out;
    }

    GCommandEditor* dialog = nullptr;
};

TEST_F(GCommandEditorTest, TheDialogShowsTheLastCommandAndLooksAsItShould) {
    // Set before open(), since the dialog picks its first selection from this shared value. The
    // check below compares with the manager's own object, to which the selection has to lead back.
    GCommand::lastCommand() = *manager().findCommand("Zone", "Split");
    open();
    EXPECT_EQ(view()->getCurrentCommand(), manager().findCommand("Zone", "Split"));
    EXPECT_EQ(keyRows(), (std::vector<std::string>{keyText(UKeyCode('S', 0, kCommand | kShift))}));
    EXPECT_TRUE(matchesGolden("key-command-editor", dialog));
}

TEST_F(GCommandEditorTest, AssigningAKeyTheCommandHasMovesItToTheEndAndMakesItTheShortcut) {
    open();
    choose("Zone", "Split Zone");
    const UKeyCode own('S', 0, kCommand | kShift), other('X', 0, kCommand);
    // Split starts with Command-Shift-S. A newly assigned key goes to the end of the list and
    // becomes the shortcut, so the order is now S, X and the shortcut is X.
    assign(other);
    EXPECT_EQ(shortcutOf("Zone", "Split"), keyText(other));
    // Lower-case s with Shift counts as the same key as the capital S in own. The key is therefore
    // moved and not added twice: S, X becomes X, S, and no alert appears because no other command
    // held it.
    view()->getKeyInput()->keyDown(UKeyCode('s', 0, kCommand | kShift));
    tell(view(), GCommandEditorView::kAssignTag);
    EXPECT_EQ(keyRows(), (std::vector<std::string>{keyText(other), keyText(own)}));
    EXPECT_EQ(keysOf("Zone", "Split"), (std::vector<std::string>{keyText(other), keyText(own)}));
    EXPECT_EQ(shortcutOf("Zone", "Split"), keyText(own));
    EXPECT_TRUE(UAlert::getShownMessages().empty());
}

TEST_F(GCommandEditorTest, TakingAnotherCommandsKeyAsksAndMovesItsShortcutToItsLastKey) {
    const UKeyCode joinFirst('J', 0, kCommand), joinSecond('K', 0, kCommand);
    // Join already has Command-J, so this gives it a second key, which is made its shortcut.
    // Losing that key later must move the shortcut back to J.
    manager().addKeyCommand("Zone", "Join", joinSecond);
    manager().setMenuShortcut(manager().findCommand("Zone", "Join"), joinSecond);
    open();
    choose("Zone", "Split Zone");
    // Answer 2 leaves everything as it was and answer 1 lets the key change hands. Each assignment
    // asks once, which gives the two messages counted below.
    UAlert::scriptAnswers({2});
    assign(joinSecond);
    EXPECT_EQ(keysOf("Zone", "Join").size(), 2u) << "Cancel keeps the key with its command";
    UAlert::scriptAnswers({1});
    assign(joinSecond);
    EXPECT_EQ(keysOf("Zone", "Join"), (std::vector<std::string>{keyText(joinFirst)}));
    EXPECT_EQ(shortcutOf("Zone", "Join"), keyText(joinFirst));
    EXPECT_EQ(shortcutOf("Zone", "Split"), keyText(joinSecond));
    ASSERT_EQ(UAlert::getShownMessages().size(), 2u);
    EXPECT_EQ(view()->getAssignedLabel()->getName().str(), std::string("Zone - Join")) << "the typed key's holder";
}

TEST_F(GCommandEditorTest, ResetAsksOnceForEachDefaultKeyAnotherCommandHolds) {
    GCommand* split = manager().findCommand("Zone", "Split");
    const UKeyCode second('D', 0, kCommand);
    // The key goes into the command's own list of defaults, which removing the bindings on the
    // next line leaves alone. Reset therefore has two keys to restore, Command-Shift-S and
    // Command-D, and both are then given to other commands.
    split->addKey(second);
    manager().removeKeyCommands("Zone", "Split");
    manager().addKeyCommand("Zone", "Join", UKeyCode('S', 0, kCommand | kShift));
    manager().addKeyCommand("Edit", "Copy", second);
    open();
    choose("Zone", "Split Zone");
    // The reset question, then one takeover question per held key: the first declined.
    UAlert::scriptAnswers({1, 2, 1});
    // Declining the first takeover leaves Join with J and Shift-S, hence two keys. Accepting the
    // second moves D from Copy to Split, so D is the one key Split gets back and also its
    // shortcut.
    tell(view(), GCommandEditorView::kResetTag);
    EXPECT_EQ(UAlert::getShownMessages().size(), 3u);
    EXPECT_EQ(keysOf("Zone", "Split"), (std::vector<std::string>{keyText(second)}));
    EXPECT_EQ(keysOf("Zone", "Join").size(), 2u) << "the declined key stays with the other command";
    EXPECT_TRUE(keysOf("Edit", "Copy").size() == 1u && keysOf("Edit", "Copy")[0] != keyText(second));
    EXPECT_EQ(shortcutOf("Zone", "Split"), keyText(second));
}

TEST_F(GCommandEditorTest, RemovingTheLastRowMakesThePreviousKeyTheShortcutAndTheOnlyRowClearsIt) {
    open();
    choose("Zone", "Split Zone");
    const UKeyCode own('S', 0, kCommand | kShift), other('X', 0, kCommand);
    assign(other);
    // Rows count from 0, and the list is S, X after the assignment, so row 1 is the last row and
    // also the current shortcut. Removing it makes S the shortcut; removing row 0 after that
    // leaves none.
    view()->getKeyList()->setSelection(1);
    UAlert::scriptAnswers({1});
    tell(view(), GCommandEditorView::kRemoveTag);
    EXPECT_EQ(keyRows(), (std::vector<std::string>{keyText(own)}));
    EXPECT_EQ(shortcutOf("Zone", "Split"), keyText(own));
    view()->getKeyList()->setSelection(0);
    // Every removal asks for itself, so the answer has to be scripted again before the second one.
    UAlert::scriptAnswers({1});
    tell(view(), GCommandEditorView::kRemoveTag);
    EXPECT_TRUE(keyRows().empty());
    EXPECT_TRUE(manager().getMenuShortcut(manager().findCommand("Zone", "Split")).isEmpty());
}

TEST_F(GCommandEditorTest, DisabledCommandsAreAbsent) {
    manager().findCommand("Zone", "Join")->setEnabled(false);
    open();
    choose("Zone", "Split Zone");
    EXPECT_EQ(commandRows(), (std::vector<std::string>{"Copy Zone", "Split Zone"}));
}

TEST_F(GCommandEditorTest, TheMacroPaneGrowsAndShrinksTheDialogByItsHeightAndTheMargin) {
    open();
    // Both rectangles are copied before the pane opens, because they are the reference for the
    // growth and for the way back.
    const URect before = dialog->getFrame();
    const URect limits = dialog->getSizeLimits();
    tell(dialog, GCommandEditor::kShowMacrosTag);
    ASSERT_TRUE(dialog->isMacroPaneShown());
    // Can only be worked out once the pane is shown, as it uses the pane's height. Metric 0 is the
    // margin, and the same value is the gap between the key frame and the pane further down.
    const int32 grow = dialog->getMacroPane()->getFrame().getHeight() + scheme->getMetric(0);
    EXPECT_EQ(dialog->getFrame().getHeight(), before.getHeight() + grow);
    EXPECT_EQ(dialog->getSizeLimits().top, limits.top + grow);
    EXPECT_STREQ(dialog->getShowMacrosButton()->getName().str(), "Hide Macros");
    EXPECT_EQ(dialog->getMacroPane()->getFrame().top, dialog->getKeyFrame()->getFrame().bottom + scheme->getMetric(0));
    // The same tag switches both ways, so sending it again must restore height, size limit and
    // button text exactly, without the dialog creeping larger on each round.
    tell(dialog, GCommandEditor::kShowMacrosTag);
    EXPECT_FALSE(dialog->isMacroPaneShown());
    EXPECT_EQ(dialog->getFrame().getHeight(), before.getHeight());
    EXPECT_EQ(dialog->getSizeLimits().top, limits.top);
    EXPECT_STREQ(dialog->getShowMacrosButton()->getName().str(), "Show Macros");
}

TEST_F(GCommandEditorTest, TheMacroPaneLooksAsItShould) {
    GMacroCommand* macro = manager().createMacro("Tidy", "Tidy");
    macro->appendStep(manager().findCommand("Zone", "Split"));
    macro->appendStep(manager().findCommand("Edit", "Copy"));
    // Does not use open(), because here the pane is opened and the macro selected before the
    // native window exists, so the window first appears in its final state.
    dialog = new GCommandEditor(&manager());
    dialog->setReleasedOnClose(false);
    tell(dialog, GCommandEditor::kShowMacrosTag);
    auto* pane = static_cast<GMacroCommandView*>(dialog->getMacroPane()->getChild(0));
    pane->getMacroList()->selectRow(0);
    // Delivers the waiting change messages now, so that the selection has reached the pane before
    // the window is created and the picture is compared.
    FDependencies::instance->deliverDeferredChanges(nullptr);
    dialog->createNativeWindow();
    dialog->show();
    dialog->setDrawingSuspended(false);
    EXPECT_EQ(pane->getCommandList()->getRowCount(), 2);
    EXPECT_TRUE(matchesGolden("key-command-editor-macros", dialog));
}

TEST_F(GCommandEditorTest, TheMacroPaneMakesOneEmptyMacroAndRefusesUndoAndCycles) {
    open();
    tell(dialog, GCommandEditor::kShowMacrosTag);
    // The macro view is the first child of the pane. The cast is unchecked, so a change in the
    // order of the pane's children would break it.
    auto* pane = static_cast<GMacroCommandView*>(dialog->getMacroPane()->getChild(0));
    tell(pane, GMacroCommandView::kNewMacroTag);
    // The second request adds nothing while the macro from the first is still empty: the category
    // holds one macro, and that one is selected.
    tell(pane, GMacroCommandView::kNewMacroTag);
    GCommandCategory* macros = manager().findCategory(GMacroCommand::kCategory);
    ASSERT_NE(macros, nullptr);
    ASSERT_EQ(macros->countCommands(), 1);
    auto* macro = static_cast<GMacroCommand*>(macros->getCommand(0));
    EXPECT_EQ(pane->getMacroListDef()->getSelectedMacro(), macro);

    // The command to add is the one selected in the upper part of the dialog, so choose() has to
    // come before the Add tag. Undo is turned down with an alert; Split Zone becomes the first
    // step.
    choose("Edit", "Undo");
    tell(pane, GMacroCommandView::kAddCommandTag);
    EXPECT_EQ(UAlert::getShownMessages(),
              (std::vector<std::string>{"This command is not allowed to be used in a macro!"}));
    choose("Zone", "Split Zone");
    tell(pane, GMacroCommandView::kAddCommandTag);
    EXPECT_EQ(macro->countSteps(), 1);
    EXPECT_EQ(pane->getCommandList()->getRowCount(), 1);

    // Renaming keeps the object: the new name finds the same pointer. The refused empty name
    // leaves the macro called Tidy.
    ASSERT_TRUE(pane->getMacroListDef()->renameRow(0, "Tidy"));
    EXPECT_EQ(manager().findCommand(GMacroCommand::kCategory, "Tidy"), macro);
    EXPECT_FALSE(pane->getMacroListDef()->renameRow(0, ""));
    tell(pane, GMacroCommandView::kRemoveCommandTag);
    EXPECT_EQ(macro->countSteps(), 0);
    tell(pane, GMacroCommandView::kDeleteMacroTag);
    EXPECT_EQ(macros->countCommands(), 0);
}

TEST_F(GCommandEditorTest, ShowListAndSearchSelectRows) {
    open();
    choose("Edit", "Copy");
    int32 passes = 0;
    int32 listedRows = -1, selectedRow = -1;
    // The two tags below open modal dialogs, so the test can reach them only from inside their
    // loop. One hook serves both and tells them apart by the type of the front window.
    plat::setModalLoopHook([&](plat::WindowRef loop) {
        auto* front = UDesktop::getDesktop()->getFrontModalWindow();
        // The first pass does the work and closes the dialog. A later pass, or one without a modal
        // window, ends the loop, so the test cannot hang there.
        if (++passes > 1 || !front) {
            plat::quitAppModalLoop(loop);
            return;
        }
        if (auto* list = dynamic_cast<UListKeyDialog*>(front)) {
            UMatrixKeyView* table = list->getListView();
            listedRows = table->getRowCount();
            table->keyDown(UKeyCode('j', 0, kCommand));
            selectedRow = table->getFirstSelectedRow();
            list->close();
        } else if (auto* search = dynamic_cast<UCommandSearchDialog*>(front)) {
            search->getSearchText()->fromString("join");
            search->getListView()->selectRow(0);
            search->close();
        }
    });
    tell(view(), GCommandEditorView::kShowListTag);
    EXPECT_EQ(listedRows, 4) << "every bound key";
    EXPECT_EQ(selectedRow, 3) << "the row of the pressed key";
    // The counter is shared by both dialogs. Without the reset the hook would leave the search
    // loop at once and nothing would be searched.
    passes = 0;
    tell(dialog, GCommandEditor::kSearchTag);
    EXPECT_EQ(view()->getCurrentCommand(), manager().findCommand("Zone", "Join"));
    EXPECT_EQ(keyRows(), (std::vector<std::string>{keyText(UKeyCode('J', 0, kCommand))}));
}

TEST_F(GCommandEditorTest, OkWritesTheSettingsFileAndClosingKeepsTheSelectionForNextTime) {
    const std::filesystem::path file = std::filesystem::path(root) / "prefs" / "Key Commands.xml";
    open();
    choose("Zone", "Join Zones");
    // Closing without OK remembers the selected command but writes no file; the OK tag further
    // down does both the writing and the closing.
    dialog->close();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_STREQ(GCommand::lastCommand().getName().str(), "Join");
    // open() overwrites the pointer, and the destructor releases just the last dialog, so the
    // first has to be released here.
    dialog->release();
    open();
    EXPECT_EQ(view()->getCurrentCommand(), manager().findCommand("Zone", "Join"));
    tell(dialog, GCommandEditor::kOkTag);
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_TRUE(std::filesystem::exists(file));
}

} // namespace
