// The organizer built from a test template: its lists, buttons and options acting on the window
// manager, rendered headless.

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UMatrixClient.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/windows/UWindowLayout.h"
#include "framework/ui/windows/UWindowManager.h"
#include "framework/ui/windows/UWindowManagerPanel.h"
#include "platform/PlatEditField.h"
#include "platform/PlatMenus.h"

namespace {

// The smallest template the panel needs here: the tests reach its parts by these names, so a
// renamed control must be renamed in the tests as well.
constexpr const char* kTemplate =
    "<skin><templates><template name=\"WindowManagerPanel\"><col>"
    "<label title=\"Workspaces\"/>"
    "<view name=\"workspaceList\" size=\"0,0,300,90\"/>"
    "<row><button name=\"newWorkspace\" title=\"New\"/><button name=\"removeWorkspace\" title=\"Remove\"/>"
    "<button name=\"activateWorkspace\" title=\"Activate\"/></row>"
    "<label title=\"layoutsTitle\" size=\"0,0,300,16\"/>"
    "<view name=\"layoutList\" size=\"0,0,300,70\"/>"
    "<row><button name=\"newLayout\" title=\"New\"/><button name=\"removeLayout\" title=\"Remove\"/>"
    "<button name=\"restoreLayout\" title=\"Restore\"/></row>"
    "<row><checkbox name=\"useIDs\" title=\"IDs\"/><checkbox name=\"keepOpen\" title=\"Keep Open\"/>"
    "<checkbox name=\"projectLayouts\" title=\"Project\"/></row>"
    "<button name=\"ok\" title=\"OK\"/>"
    "</col></template></templates></skin>";

// Sets up a known state in the one shared window manager and takes it apart again, so the tests
// below can rely on fixed rows: workspace 0 is active, 1 is locked, 2 has the ID 3.
class UOrganizerTest : public ControlFixture {
protected:
    UOrganizerTest() {
        // The template lives in a description of its own while the test runs.
        UIWizard* wizard = UIWizard::getInstance();
        saved = wizard->peekDescription();
        // Keeps the former description alive while the wizard works with the test's own; the
        // destructor puts it back.
        if (saved) saved->addRef();
        wizard->setDescription(nullptr);
        wizard->addDescriptionText(kTemplate);
        UWindowManager::enableWindowManager(true);
        manager->enableWorkspaces();
        for (const char* name : {"Tracking", "Mixing", "Mastering"})
            add(manager->getWorkspaces(), name, true);
        manager->setActiveWorkspace(manager->getWorkspace(0));
        manager->getWorkspace(1)->setLocked(true);
        manager->getWorkspace(2)->setId(3);
        // Two global layouts against one in the project: switching between the lists shows in the
        // row count alone.
        for (const char* name : {"Small", "Wide"})
            add(manager->getLayouts(), name, false);
        add(manager->getProjectLayouts(), "Song", false);
    }
    ~UOrganizerTest() override {
        UDesktop* desktop = UDesktop::getDesktop();
        // Closes panels until none is found, and does so before the lists they show are emptied.
        // Without a desktop the condition is null at once.
        while (UWindow* open = desktop ? desktop->findWindowByModel("UWindowManagerPanel", nullptr) : nullptr)
            open->close();
        manager->disableWorkspaces();
        manager->setUseLayoutIDs(false);
        manager->setUseProjectLayouts(false);
        manager->getLayouts().removeAll();
        manager->getProjectLayouts().removeAll();
        // The active workspace is let go before the list that contains it is emptied.
        manager->setActiveWorkspace(nullptr);
        manager->getWorkspaces().removeAll();
        manager->clearDirty();
        UWindowManager::enableWindowManager(false);
        UAlert::clearScriptedAnswers();
        UAlert::clearShownMessages();
        UIWizard::getInstance()->setDescription(saved);
    }
    static void add(CmLinkedList& list, const char* name, bool workspace) {
        // The layout is not released here; it stays with the list, which the destructor empties
        // with removeAll.
        auto* layout = new UWindowLayout;
        layout->setName(name);
        layout->setWorkspace(workspace);
        layout->loadAttributes(*std::make_unique<FAttributes>());
        list.add(layout);
    }
    UWindowManagerPanel* open() {
        // openOrganizer gives nothing back, so the panel is looked up by its model name; the
        // result is null if none opened.
        manager->openOrganizer();
        auto* panel = static_cast<UWindowManagerPanel*>(
            UDesktop::getDesktop()->findWindowByModel("UWindowManagerPanel", nullptr));
        // Lifts the suspension of drawing, so that the panel can be compared with its picture.
        if (panel) panel->setDrawingSuspended(false);
        return panel;
    }
    bool isOpen() {
        // Lets pending work and messages run before looking, so that a close asked for just before
        // has taken effect.
        pass();
        if (FMessenger::instance) FMessenger::instance->dispatch();
        return UDesktop::getDesktop()->findWindowByModel("UWindowManagerPanel", nullptr) != nullptr;
    }
    // Acts on the button's value and sends no mouse event. The panel must know the name, as the
    // result is used unchecked.
    static void press(UWindowManagerPanel* panel, const char* name) { panel->getValue(name)->setAndNotify(1); }
    static UStringValue* editValue(UMatrixView* list) {
        // Null when no editor is open or when it is not a text field, so callers can use it to
        // test for an open editor too.
        auto* edit = dynamic_cast<UTextEdit*>(list->getEditControl());
        return edit ? dynamic_cast<UStringValue*>(edit->getValue()) : nullptr;
    }
    // Commits the in-place editor of the list with the text, as typing and Return would.
    static void commit(UMatrixView* list, const char* text) {
        auto* edit = dynamic_cast<UTextEdit*>(list->getEditControl());
        // A failed assertion leaves only this helper, not the calling test, which then goes on and
        // fails at its own checks.
        ASSERT_NE(edit, nullptr);
        // The text goes straight into the platform's field; the key that follows makes the editor
        // take it over.
        plat::setEditFieldText(edit->getCell().getField(), text);
        edit->keyDown(UKeyCode(0, 4, 0));
    }
    void clickCell(UMatrixView* list, int32 column, int32 row) {
        URect cell;
        ASSERT_TRUE(list->getCellRect(column, row, cell));
        // The button is already up: the list does not track a drag.
        plat::setCurrentButtons(0);
        // A point 5 right of and 4 below the cell's corner, sent to the list's client as a click
        // without a later mouse up.
        list->getClient()->mouseDown(UPoint(cell.left + 5, cell.top + 4));
    }
    static int32 def(UMatrixView* list, const UKeyCode& key) {
        // Hands the key to the list's definition directly, past the window and the focus; 1 means
        // it was taken.
        return static_cast<UWindowManagerDef*>(list->getMatrixDef())->keyDown(key) ? 1 : 0;
    }

    UWindowManager* manager = UWindowManager::instance();
    UIDescription* saved = nullptr;
};

TEST_F(UOrganizerTest, ThePanelShowsBothListsAndItsTitleAndIsRenderedHeadless) {
    UWindowManagerPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->getWorkspaceList(), nullptr);
    ASSERT_NE(panel->getLayoutList(), nullptr);
    EXPECT_EQ(panel->getWorkspaceList()->getRowCount(), 3);
    EXPECT_EQ(panel->getLayoutList()->getRowCount(), 2);
    // The workspace list has one column more than the layout list, so the column numbers used
    // below are always taken with their list.
    EXPECT_EQ(panel->getWorkspaceList()->getColumnCount(), 4);
    EXPECT_EQ(panel->getLayoutList()->getColumnCount(), 3);
    EXPECT_TRUE(panel->getWorkspaceList()->isRowSelected(0)) << "the active workspace";
    ASSERT_NE(panel->getLayoutsTitle(), nullptr);
    // The template's own title for this label is "layoutsTitle"; the panel has replaced it with
    // the text for the global list.
    EXPECT_STREQ(panel->getLayoutsTitle()->getName().str(), "Workspace Presets (Global)");
    EXPECT_TRUE(matchesGolden("organizer-panel", panel));
    // IDs on: "-" for no ID and the numbers dimmed.
    panel->getValue("useIDs")->setAndNotify(1);
    EXPECT_TRUE(manager->usesLayoutIDs());
    EXPECT_TRUE(matchesGolden("organizer-panel-ids", panel));
}

TEST_F(UOrganizerTest, NewLayoutSelectsTheNewRowAndItsEditorRenames) {
    UWindowManagerPanel* panel = open();
    UMatrixView* list = panel->getLayoutList();
    press(panel, "newLayout");
    ASSERT_EQ(list->getRowCount(), 3);
    EXPECT_TRUE(list->isRowSelected(2));
    EXPECT_FALSE(list->isRowSelected(0));
    UStringValue* value = editValue(list);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getTag(), 1002);
    // Two layouts exist already, so the proposed name counts the new one as the third.
    EXPECT_STREQ(value->getText().str(), "Layout 3");
    commit(list, "Drums");
    EXPECT_STREQ(manager->getLayoutName(2), "Drums");
    // The press set the value to 1, and the panel sets it back, so the next press is a change
    // again.
    EXPECT_EQ(panel->getValue("newLayout")->getValue(), 0) << "the button is up again";

    press(panel, "newWorkspace");
    EXPECT_EQ(panel->getWorkspaceList()->getRowCount(), 4);
    EXPECT_TRUE(panel->getWorkspaceList()->isRowSelected(3));
    ASSERT_NE(editValue(panel->getWorkspaceList()), nullptr);
}

TEST_F(UOrganizerTest, RemovingTheActiveWorkspaceWarnsOnceAndRemovesTheOthers) {
    UWindowManagerPanel* panel = open();
    UMatrixView* list = panel->getWorkspaceList();
    // Selecting adds to the selection: rows 0 and 2 are both chosen, the active workspace and one
    // that may go.
    list->selectRow(0);
    list->selectRow(2);
    // An editor open on a row that goes is closed first.
    URect cell;
    list->getCellRect(1, 2, cell);
    static_cast<UWindowManagerDef*>(list->getMatrixDef())->editNameCell(cell, 2);
    ASSERT_NE(list->getEditControl(), nullptr);
    // The answer is queued beforehand, because the warning appears while the button press is still
    // being handled.
    UAlert::scriptAnswers({1});
    press(panel, "removeWorkspace");
    EXPECT_EQ(UAlert::getShownMessages(), (std::vector<std::string>{"The active workspace cannot be removed!"}));
    // Only "Mastering" goes, so 3 becomes 2. The active workspace stays despite being selected,
    // and "Mixing" keeps its index 1.
    EXPECT_EQ(manager->getWorkspaceCount(), 2);
    EXPECT_STREQ(manager->getWorkspaceName(1), "Mixing");
    EXPECT_EQ(list->getRowCount(), 2);
    EXPECT_EQ(list->getFirstSelectedRow(), -1);
    EXPECT_EQ(list->getEditControl(), nullptr);

    panel->getLayoutList()->selectRow(1);
    press(panel, "removeLayout");
    EXPECT_EQ(manager->getLayoutCount(), 1);
}

TEST_F(UOrganizerTest, KeepOpenDecidesWhetherThePanelClosesAfterAnAction) {
    for (int32 keep : {1, 0}) {
        UWindowManagerPanel* panel = open();
        panel->getValue("keepOpen")->setAndNotify(keep);
        // The active workspace's row is selected when the panel opens; clearing it leaves row 1 as
        // the only choice.
        panel->getWorkspaceList()->deselectAll();
        panel->getWorkspaceList()->selectRow(1);
        press(panel, "activateWorkspace");
        EXPECT_EQ(manager->getActiveWorkspaceIndex(), 1);
        // The panel must still be there in the first round, with keep at 1, and be gone in the
        // second, with keep at 0.
        EXPECT_EQ(isOpen(), keep == 1) << keep;
        // Back to the first workspace, so the next round's activation has a real change to make.
        manager->activateWorkspace(0);
    }
    UWindowManagerPanel* panel = open();
    press(panel, "restoreLayout");
    EXPECT_TRUE(isOpen()) << "no selected layout: nothing happens";
    panel->getLayoutList()->selectRow(1);
    panel->getValue("keepOpen")->setAndNotify(0);
    press(panel, "restoreLayout");
    EXPECT_EQ(manager->getCurrentLayoutIndex(), 1);
    EXPECT_FALSE(isOpen());
}

TEST_F(UOrganizerTest, AClickInTheLockColumnTogglesEverySelectedRow) {
    UWindowManagerPanel* panel = open();
    UMatrixView* list = panel->getLayoutList();
    list->selectRow(0);
    list->selectRow(1);
    // Locks the second layout beforehand, so the rows start out different. The click must flip
    // each of them: 0 becomes locked and 1 unlocked, not both the same.
    manager->toggleLayoutLock(1);
    clickCell(list, UWindowManagerDef::kLockColumn, 0);
    EXPECT_TRUE(manager->getLayout(0)->isLocked());
    EXPECT_FALSE(manager->getLayout(1)->isLocked());
    EXPECT_EQ(list->getEditControl(), nullptr) << "opens nothing else";
}

TEST_F(UOrganizerTest, TheIDColumnFollowsTheOptionAndItsEditorSetsAnID) {
    UWindowManagerPanel* panel = open();
    UMatrixView* list = panel->getWorkspaceList();
    auto* def = static_cast<UWindowManagerDef*>(list->getMatrixDef());
    URect cell;
    list->getCellRect(UWindowManagerDef::kIdColumn, 2, cell);
    // Opens the editor directly. IDs are still off at this point, and the editor works all the
    // same.
    ASSERT_TRUE(def->editIDCell(cell, 2));
    UStringValue* value = editValue(list);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value->getText().str(), "3");
    EXPECT_EQ(value->getTag(), 23002);
    const struct {
        const char* text;
        int32 id;
    } rows[] = {{"7", 7}, {"abc", -1}, {"-7", -1}, {"99999999999", -1}, {"4", 4}};
    for (const auto& row : rows) {
        // The rectangle is fetched again in each round, because the commit has closed the editor
        // and a new one is opened over the cell.
        list->getCellRect(UWindowManagerDef::kIdColumn, 2, cell);
        ASSERT_TRUE(def->editIDCell(cell, 2));
        commit(list, row.text);
        EXPECT_EQ(manager->getWorkspaceID(2), row.id) << row.text;
    }
    // With IDs off a click in the column pops nothing up.
    plat::pushMenuChoice("5");
    clickCell(list, UWindowManagerDef::kIdColumn, 1);
    EXPECT_EQ(manager->getWorkspaceID(1), -1);
    plat::clearMenuChoices();
    // With them on it pops up the IDs: "5" and "Undefined" set them.
    panel->getValue("useIDs")->setAndNotify(1);
    const struct {
        const char* choice;
        // "5" comes before "Undefined", so the -1 after it is a change and not just the initial
        // state.
        int32 id;
    } choices[] = {{"5", 5}, {"Undefined", -1}, {"", -1}};
    for (const auto& c : choices) {
        plat::pushMenuChoice(c.choice);
        clickCell(list, UWindowManagerDef::kIdColumn, 1);
        EXPECT_EQ(manager->getWorkspaceID(1), c.id) << c.choice;
        plat::clearMenuChoices();
    }
}

TEST_F(UOrganizerTest, ReturnWithoutSelectionIsTakenAndEscCloses) {
    UWindowManagerPanel* panel = open();
    UMatrixView* list = panel->getLayoutList();
    list->deselectAll();
    // Without a selection the key still counts as taken, but no layout becomes current, as the -1
    // below shows.
    EXPECT_EQ(def(list, UKeyCode(0, 4, 0)), 1);
    EXPECT_EQ(def(list, UKeyCode(0, 19, 0)), 1);
    EXPECT_EQ(manager->getCurrentLayoutIndex(), -1);
    EXPECT_TRUE(isOpen());
    list->selectRow(0);
    EXPECT_EQ(def(list, UKeyCode(0, 4, 0)), 1);
    EXPECT_EQ(manager->getCurrentLayoutIndex(), 0);
    EXPECT_TRUE(isOpen()) << "keep open";
    // The result 0 says the key was not taken, and yet the panel closes.
    EXPECT_EQ(def(list, UKeyCode(0, 6, 0)), 0);
    EXPECT_FALSE(isOpen());
}

TEST_F(UOrganizerTest, ProjectLayoutsSwitchTheListAndTheTitle) {
    UWindowManagerPanel* panel = open();
    // Gives the manager a current layout from the global list, so that switching to the project's
    // list can be seen to clear it.
    manager->setCurrentLayout(manager->getLayout(0));
    panel->getValue("projectLayouts")->setAndNotify(1);
    EXPECT_TRUE(manager->usesProjectLayouts());
    EXPECT_EQ(manager->getCurrentLayout(), nullptr);
    EXPECT_EQ(panel->getLayoutList()->getRowCount(), 1);
    EXPECT_STREQ(panel->getLayoutsTitle()->getName().str(), "Workspace Presets (in Project)");
    panel->getValue("projectLayouts")->setAndNotify(0);
    EXPECT_EQ(panel->getLayoutList()->getRowCount(), 2);
    EXPECT_STREQ(panel->getLayoutsTitle()->getName().str(), "Workspace Presets (Global)");
    // The template has no control of this name, yet the panel holds the value and passes its
    // change on to the manager.
    panel->getValue("autoInstantiateLayouts")->setAndNotify(0);
    EXPECT_FALSE(manager->isAutoInstantiate());
    // Switched on again here, because the destructor does not reset this option and the manager is
    // shared with the other tests.
    panel->getValue("autoInstantiateLayouts")->setAndNotify(1);
    press(panel, "ok");
    EXPECT_FALSE(isOpen());
}

} // namespace
