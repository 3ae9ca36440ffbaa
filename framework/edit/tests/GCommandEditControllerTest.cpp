/*
 * Drives the key command editor from the outside and checks what comes of it: the manager's keys,
 * the shown rows, the alerts, the menus or the files on disk. Apart from the modal test, which
 * lets the manager run the editor itself, a test calls open() to build the controller and its
 * window, then changes named values and reports them through update(), as a click would. Keys are
 * typed straight into the editor's key input. Alerts and file dialogs are answered from scripts,
 * which have to be set before the press that raises the question. The fixture's destructor closes
 * an editor that is still open, so a test closes it itself only to check what closing does.
 */
#include "framework/edit/GCommandEditController.h"
#include "framework/edit/tests/KeyCommandEditorTestSupport.h"

#include "framework/edit/GCommandCategory.h"
#include "framework/edit/GCommandInformer.h"
#include "framework/edit/GMacroCommand.h"
#include "framework/edit/GMacroCommandInformer.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeView.h"
#include "framework/edit/GTreeViewer.h"
#include "framework/edit/UKeyCodeEdit.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FPreset.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/values/UPresetController.h"
#include "framework/ui/values/UPresetListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UStringList.h"

#include <gtest/gtest.h>

namespace {

// Names every preset it is asked to name "Mine".
class FixedName : public IPresetNameCallback {
public:
    bool getPresetName(CmObject*, FTypes::String& name) override {
        // The preset test looks for a file whose name starts with this text, so the two have to
        // change together.
        name.assign("Mine");
        return true;
    }
};

// The editor built from the test template, shown in a window, after "Before Open".
class GCommandEditControllerTest : public KeyCommandEditorFixture {
protected:
    // Runs before the base fixture is torn down, also when a failed ASSERT has ended the test
    // early. A test that has called close() itself left editor null and is not closed twice.
    ~GCommandEditControllerTest() override {
        if (editor) close();
    }
    // The same template name goes to the controller and to the wizard. "Before Open" comes last,
    // when the view is in its window and the window knows its controller. A failed ASSERT in here
    // ends only this method and not the calling test.
    void open(const char* templateName = GCommandEditController::kTemplateName) {
        editor = new GCommandEditController(&manager(), templateName);
        view = UIWizard::getInstance()->createView(templateName, editor);
        ASSERT_NE(view, nullptr);
        // The window takes the view's own size, moved by 100: a view 300 wide gets left 100 and
        // right 400.
        window = showInWindow(view, URect(100, 100, 100 + view->getWidth(), 100 + view->getHeight()), 0);
        window->setController(editor);
        FMessage opening("Before Open");
        editor->notify(&opening);
    }
    // "Before Close" has to reach the controller while its windows and views still exist. The
    // release comes last and gives up the reference that open() got from new.
    void close() {
        FMessage closing("Before Close");
        editor->notify(&closing);
        for (UWindow* shown : windows)
            shown->close();
        // The list holds plain pointers to windows that are now closed, so none may stay in it.
        windows.clear();
        editor->release();
        // Tells the destructor that there is nothing left to close.
        editor = nullptr;
    }
    // The cast is unchecked, so the name has to belong to a UValue. press() tests the result for
    // null; toggle() and search() use it directly.
    UValue* value(const char* name) { return static_cast<UValue*>(editor->getValue(name)); }
    // A click is two changes, 1 and then 0, and the controller is told of both. An action must
    // answer only one of them, or a single press would ask twice or act twice. Going back to 0
    // also makes the next press a change again.
    void press(const char* name) {
        UValue* button = value(name);
        ASSERT_NE(button, nullptr) << name;
        button->setValue(1);
        editor->update(button, kChanged);
        button->setValue(0);
        editor->update(button, kChanged);
    }
    // A value the skin binds to a toggle: one change per click.
    void toggle(const char* name) {
        UValue* box = value(name);
        box->setValue(box->getValue() ? 0 : 1);
        editor->update(box, kChanged);
    }
    std::string assigned() { return static_cast<UStringValue*>(value("assignedCommand"))->getText().str(); }
    // Goes directly to the key input, so the tests do not depend on which view has the focus.
    void type(const UKeyCode& key) { editor->getKeyInput()->keyDown(key); }
    void select(const char* category, const char* name) {
        editor->selectCommand(category, name);
        // The list is filled again explicitly, so that keyRows() reads the keys of the new
        // selection.
        editor->updateKeyList();
    }
    // Copies the row texts in list order, so one comparison checks the count, the texts and their
    // order.
    std::vector<std::string> keyRows() {
        std::vector<std::string> out;
        for (int32 i = 0; i < editor->getKeyList()->getCount(); ++i)
            out.push_back(editor->getKeyList()->getString(i).str());
        return out;
    }
    GCommand* selected() { return editor->getSelectedCommand(); }
    GTree* commandTree() { return editor->getCommandInformer()->getTree(); }
    GTreeViewer* macroViewer() { return editor->getMacroTree()->getTreeViewer(); }
    GCommandCategory* macros() { return manager().findCategory(GMacroCommand::kCategory); }
    // One change of the text already runs a search. press("search") then looks for the same text
    // again, from the new selection on.
    void search(const char* text) {
        auto* searchText = static_cast<UStringValue*>(value("searchText"));
        searchText->setText(text);
        editor->update(searchText, kChanged);
    }

    // Null while no editor is open; close() and the destructor go by this.
    GCommandEditController* editor = nullptr;
    // close() does not reset view and window, so they must not be used after it.
    UView* view = nullptr;
    UDocWindow* window = nullptr;
};

TEST_F(GCommandEditControllerTest, OpeningSelectsTheLastCommandAndShowsItsKeys) {
    // Has to be set before open(), which reads it. The assignment copies a command's contents, yet
    // the check below expects the manager's own object, so the editor has to look the command up
    // in the manager.
    GCommand::lastCommand() = *manager().findCommand("Zone", "Split");
    open();
    ASSERT_EQ(selected(), manager().findCommand("Zone", "Split"));
    EXPECT_EQ(keyRows(), (std::vector<std::string>{keyText(UKeyCode('S', 0, kCommand | kShift))}));
    EXPECT_FALSE(editor->areMacroControlsShown()) << "the editor opens with the macros hidden";
    EXPECT_STREQ(editor->getMacroTree()->getName().str(), "Macros");
}

TEST_F(GCommandEditControllerTest, TheStorageFilterShowsTheStoreMarksAndLooksAsItShould) {
    // Three keys on top of the Cmd+J that Join has by default make the four rows expected below.
    for (char c : {'1', '2', '3'})
        manager().addKeyCommand("Zone", "Join", UKeyCode(c, 0, kCommand));
    open();
    press("expandAll");
    toggle("storageFilter");
    GTreeEntry* zone = commandTree()->findEntry(manager().findCategory("Zone"));
    // Column 2 is the third column, which is there only while the storage filter is on, so the
    // toggle comes first. The click is on the category's row, not on a command.
    ASSERT_TRUE(editor->getCommandInformer()->cellClicked(zone, nullptr, 2, nullptr, 0));
    select("Zone", "Join");
    EXPECT_EQ(keyRows().size(), 4u);
    EXPECT_TRUE(matchesGolden("key-command-editor-skin", window));
}

TEST_F(GCommandEditControllerTest, ATypedKeyShowsTheCommandItBelongsTo) {
    ASSERT_TRUE(manager().addKeyCommand("Zone", "Join", UKeyCode('K', 0, kControl | kShift)));
    open();
    // The key was added as 'K' and is typed as 'k': the letter's case must not matter.
    type(UKeyCode('k', 0, kControl | kShift));
    EXPECT_EQ(assigned(), "Zone - Join Zones");
    type(UKeyCode('q', 0, kControl));
    // A key that no command has clears the text instead of leaving the last answer.
    EXPECT_EQ(assigned(), "");
    // The field still shows the unassigned key from above, so the key is typed again before the
    // command is looked up from it.
    type(UKeyCode('k', 0, kControl | kShift));
    press("findCommandFromKey");
    EXPECT_EQ(selected(), manager().findCommand("Zone", "Join"));
}

TEST_F(GCommandEditControllerTest, AssigningAKeyOfAnotherCommandAsksAndCancelKeepsIt) {
    open();
    select("Zone", "Split");
    const UKeyCode joinKey('J', 0, kCommand);
    type(joinKey);
    // Answer 2 cancels and answer 1 confirms.
    UAlert::scriptAnswers({2});
    press("assignKeyCommand");
    // Exactly one message, although press() reports two changes.
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_EQ(UAlert::getShownMessages()[0], "\"" + keyText(joinKey) +
                                                 "\" is already used as key command by \"Zone->Join Zones\".\nDo "
                                                 "you want to reassign this existing key command?");
    EXPECT_EQ(keysOf("Zone", "Join"), (std::vector<std::string>{keyText(joinKey)}));
    EXPECT_FALSE(editor->isModified());

    UAlert::scriptAnswers({1});
    press("assignKeyCommand");
    EXPECT_TRUE(keysOf("Zone", "Join").empty());
    // The key has moved: Join has none left, and Split keeps its own key first with the new one
    // after it.
    EXPECT_EQ(keysOf("Zone", "Split"),
              (std::vector<std::string>{keyText(UKeyCode('S', 0, kCommand | kShift)), keyText(joinKey)}));
    EXPECT_EQ(keyRows().size(), 2u);
    EXPECT_TRUE(editor->isModified());
}

TEST_F(GCommandEditControllerTest, AStaleKeyIsTakenWithoutAQuestionAndAShownKeyChangesNothing) {
    const UKeyCode stale('G', 0, kCommand);
    // The manager holds this key under a category and name that stand for no command, so there is
    // no owner to name in a question.
    ASSERT_TRUE(manager().addKeyCommand("Gone", "Thing", stale));
    open();
    select("Zone", "Split");
    type(stale);
    press("assignKeyCommand");
    EXPECT_TRUE(UAlert::getShownMessages().empty());
    EXPECT_EQ(keysOf("Zone", "Split").back(), keyText(stale));

    // Taken after the first assignment, so it already includes the stale key. Typing Split's own
    // key, again in lower case, must neither ask nor add it a second time.
    const std::vector<std::string> before = keysOf("Zone", "Split");
    editor->getKeyInput()->keyDown(UKeyCode('s', 0, kCommand | kShift));
    press("assignKeyCommand");
    EXPECT_TRUE(UAlert::getShownMessages().empty());
    EXPECT_EQ(keysOf("Zone", "Split"), before);
}

TEST_F(GCommandEditControllerTest, RemovingAsksAndTheRowGoesOnlyWhenTheManagerRemovedTheKey) {
    open();
    select("Zone", "Split");
    const std::string key = keyText(UKeyCode('S', 0, kCommand | kShift));
    // Removing works on the selected row, so a row has to be selected first.
    editor->getKeyList()->setSelection(0);
    UAlert::scriptAnswers({2});
    press("removeKeyCommand");
    EXPECT_EQ(UAlert::getShownMessages(),
              (std::vector<std::string>{"Do you want to remove this key command\n\"" + key + "\" ?"}));
    EXPECT_EQ(keyRows().size(), 1u);

    // The manager no longer has the key: the row stays.
    manager().removeKeyCommandByKey(UKeyCode('S', 0, kCommand | kShift));
    UAlert::scriptAnswers({1});
    press("removeKeyCommand");
    EXPECT_EQ(keyRows().size(), 1u);

    // The row is still in the list from before, so giving the key back to the manager makes list
    // and manager agree again and the next removal can succeed.
    manager().addKeyCommand("Zone", "Split", UKeyCode('S', 0, kCommand | kShift));
    // Puts the key into the field as well, so that the checks below can see the field and the
    // command text being cleared along with the row.
    type(UKeyCode('s', 0, kCommand | kShift));
    UAlert::scriptAnswers({1});
    press("removeKeyCommand");
    EXPECT_TRUE(keyRows().empty());
    EXPECT_TRUE(keysOf("Zone", "Split").empty());
    FTypes::String shown;
    editor->getKeyInput()->getText(shown);
    EXPECT_TRUE(shown.isEmpty()) << "the field showed the removed key";
    EXPECT_EQ(assigned(), "");
}

TEST_F(GCommandEditControllerTest, ResetCurrentRestoresTheDefaultsAndResetAllAsks) {
    open();
    select("Zone", "Split");
    // Sets up a conflict: Split is left with only Cmd+X, while Join has Cmd+J and Split's default
    // Cmd+Shift+S. Resetting Split alone has to drop Cmd+X and take Cmd+Shift+S away from Join,
    // but leave Cmd+J where it is.
    manager().removeKeyCommands("Zone", "Split");
    manager().addKeyCommand("Zone", "Join", UKeyCode('S', 0, kCommand | kShift));
    manager().addKeyCommand("Zone", "Split", UKeyCode('X', 0, kCommand));
    press("resetCurrent");
    EXPECT_TRUE(UAlert::getShownMessages().empty());
    EXPECT_EQ(keysOf("Zone", "Split"), (std::vector<std::string>{keyText(UKeyCode('S', 0, kCommand | kShift))}));
    EXPECT_EQ(keysOf("Zone", "Join"), (std::vector<std::string>{keyText(UKeyCode('J', 0, kCommand))}))
        << "the default key came back from the other command";

    // Join now has Cmd+J and Cmd+Y. Cancelling leaves both; confirming leaves only the default
    // Cmd+J.
    manager().addKeyCommand("Zone", "Join", UKeyCode('Y', 0, kCommand));
    UAlert::scriptAnswers({2});
    press("resetAll");
    EXPECT_EQ(UAlert::getShownMessages().back(), "Do you want to reset all key commands?");
    EXPECT_EQ(keysOf("Zone", "Join").size(), 2u);
    UAlert::scriptAnswers({1});
    press("resetAll");
    EXPECT_EQ(keysOf("Zone", "Join"), (std::vector<std::string>{keyText(UKeyCode('J', 0, kCommand))}));
}

TEST_F(GCommandEditControllerTest, SearchFindsTheNextMatchAfterTheSelectionAndWraps) {
    open();
    // The selection is where the search starts. "copy" matches this command too, but the search
    // begins behind it and so reaches "Copy Zone" first.
    select("Edit", "Copy");
    search("copy");
    EXPECT_EQ(selected(), manager().findCommand("Zone", "Copy Zone")) << "the next match after the selection";
    press("search");
    EXPECT_EQ(selected(), manager().findCommand("Edit", "Copy")) << "wrapped to the first match";
    // Starts from Edit, Copy and ignores case; the first command of the Zone category after it is
    // Split.
    search("ZONE");
    EXPECT_EQ(selected(), manager().findCommand("Zone", "Split")) << "a category's name matches its commands";
    select("Zone", "Join");
    // The search goes all the way round and comes back to the command it started from.
    search("join");
    EXPECT_EQ(selected(), manager().findCommand("Zone", "Join")) << "only the selected one matches";
    search("nothing like it");
    // Without a match the selection stays as it was.
    EXPECT_EQ(selected(), manager().findCommand("Zone", "Join"));
}

TEST_F(GCommandEditControllerTest, NewMacroTwiceMakesOneAndUndoIsRefused) {
    open();
    press("newMacro");
    press("newMacro");
    ASSERT_NE(macros(), nullptr);
    // The second press finds the first macro still empty and makes no other.
    ASSERT_EQ(macros()->countCommands(), 1);
    auto* macro = static_cast<GMacroCommand*>(macros()->getCommand(0));
    EXPECT_STREQ(macro->getName().str(), "New Command");
    ASSERT_NE(macroViewer()->getAnchor(), nullptr);
    EXPECT_EQ(macroViewer()->getAnchor()->dataObject, macro) << "the new macro's row is current";

    // addToMacro takes the command selected in the command tree and appends it to the macro that
    // is current in the macro tree.
    select("Edit", "Undo");
    press("addToMacro");
    EXPECT_EQ(UAlert::getShownMessages(),
              (std::vector<std::string>{"This command is not allowed to be used in a macro!"}));
    EXPECT_EQ(macro->countSteps(), 0);

    select("Zone", "Split");
    press("addToMacro");
    EXPECT_EQ(macro->countSteps(), 1);
    // The macro now has a step, but it is still called "New Command", so asking for a new one of
    // that name gives the same macro back. Only after the rename below is the name free for a
    // second macro.
    press("newMacro");
    EXPECT_EQ(macros()->countCommands(), 1) << "the manager answers the macro of that name";
    ASSERT_TRUE(editor->getMacroInformer()->rename(macroViewer()->getAnchor(), "Split Twice"));
    press("newMacro");
    EXPECT_EQ(macros()->countCommands(), 2) << "the first macro is no longer empty";
}

TEST_F(GCommandEditControllerTest, AMacroThatWouldListItselfThroughAnotherIsRefused) {
    GMacroCommand* outer = manager().createMacro("Outer", "Outer");
    GMacroCommand* inner = manager().createMacro("Inner", "Inner");
    // Inner already lists Outer. Adding Inner to Outer would close the circle Outer, Inner, Outer.
    inner->appendStep(outer);
    open();
    editor->rebuildTrees();
    select(GMacroCommand::kCategory, "Inner");
    // Makes Outer the macro to add to, while the selected command, Inner, is the one to be added.
    macroViewer()->showEntry(editor->getMacroInformer()->getTree()->findEntry(outer), false, false);
    press("addToMacro");
    EXPECT_EQ(outer->countSteps(), 0);
    EXPECT_EQ(UAlert::getShownMessages().size(), 1u);
    // Firing either would have stopped at the cycle without doing anything.
}

TEST_F(GCommandEditControllerTest, DeletingAMacroGoesThroughTheManager) {
    GMacroCommand* outer = manager().createMacro("Outer", "Outer");
    GMacroCommand* inner = manager().createMacro("Inner", "Inner");
    outer->appendStep(inner);
    manager().addKeyCommand(GMacroCommand::kCategory, "Inner", UKeyCode('I', 0, kCommand));
    open();
    editor->rebuildTrees();
    GTree* tree = editor->getMacroInformer()->getTree();
    macroViewer()->showEntry(tree->root->findSubEntry(inner), false, false);
    // Makes sure that the press below deletes Inner and not the macro that lists it.
    ASSERT_EQ(macroViewer()->getAnchor()->dataObject, inner);
    press("deleteMacro");
    // Three things have to go together: the command, the step in Outer and the key. Inner is
    // looked up by name from here on, as its pointer may no longer be used.
    EXPECT_EQ(manager().findCommand(GMacroCommand::kCategory, "Inner"), nullptr);
    EXPECT_EQ(outer->countSteps(), 0) << "the macros that listed it dropped it";
    EXPECT_TRUE(keysOf(GMacroCommand::kCategory, "Inner").empty());
}

TEST_F(GCommandEditControllerTest, TheStorageFilterKeepsOnlyCheckedCommandsAndNothingWhenNoneIsChecked) {
    open();
    auto* filter = value("storageFilter");
    filter->setValue(1);
    editor->update(filter, kChanged);
    EXPECT_EQ(editor->getCommandTree()->getTreeViewer()->getColumns()->getCount(), 3) << "the Store column shows";
    // With the filter on and no command marked there is nothing to store, and the answer is null
    // rather than an empty preset.
    EXPECT_EQ(editor->savePreset(nullptr), nullptr);
    const std::filesystem::path sets = std::filesystem::path(root) / "prefs" / "Alt_Keycommands";
    UCommonDialog::scriptAnswer(std::string("Unchecked"));
    press("storeAlternateSet");
    // Drops an answer that no dialog has used, so that it cannot reach the dialog scripted further
    // down.
    UCommonDialog::clearScript();
    EXPECT_FALSE(std::filesystem::exists(sets / "Unchecked.xml")) << "an alternate set stores nothing either";
    EXPECT_EQ(editor->getAlternateSetList()->getCount(), 0);

    GTreeEntry* split = commandTree()->findEntry(manager().findCommand("Zone", "Split"));
    // Sets the mark directly on the entry instead of clicking its cell; the other flags stay as
    // they are.
    split->flags |= GCommandInformer::kStoreMark;
    UCommonDialog::scriptAnswer(std::string("Checked"));
    press("storeAlternateSet");
    UCommonDialog::clearScript();
    EXPECT_TRUE(std::filesystem::exists(sets / "Checked.xml"));
    EXPECT_EQ(editor->getAlternateSetList()->getCount(), 1);
    CmObject* stored = editor->savePreset(nullptr);
    ASSERT_NE(stored, nullptr);
    // Both commands lose their keys, but only Split was marked when the preset was saved, so
    // loading brings back Split's key alone.
    manager().removeKeyCommands("Zone", "Split");
    manager().removeKeyCommands("Edit", "Copy");
    editor->loadPreset(nullptr, stored);
    // savePreset() hands its result to the caller, who has to release it.
    stored->release();
    EXPECT_EQ(keysOf("Zone", "Split").size(), 1u) << "the checked command came back";
    EXPECT_TRUE(keysOf("Edit", "Copy").empty()) << "an unchecked command is not in the preset";

    filter->setValue(0);
    editor->update(filter, kChanged);
    EXPECT_EQ(editor->getCommandTree()->getTreeViewer()->getColumns()->getCount(), 2);
}

TEST_F(GCommandEditControllerTest, PresetsGoToTheKeyCommandsFolderOfTheUserSettings) {
    open();
    UPresetController* presets = editor->getPresetController();
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(editor->getController("Preset"), static_cast<IController*>(presets));
    FixedName name;
    // The callback is a local object, while the editor lives on until the fixture is destroyed. It
    // is therefore taken out again at the end of the test.
    presets->getListValue()->setNameCallback(&name);
    ASSERT_TRUE(presets->getListValue()->storePreset(nullptr));
    const std::filesystem::path folder = std::filesystem::path(root) / "prefs" / "Presets" / "KeyCommands";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    // Only the start of the file name is compared, so the test does not depend on the extension.
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        found = found || entry.path().filename().string().rfind("Mine", 0) == 0;
    EXPECT_TRUE(found);
    presets->getListValue()->setNameCallback(nullptr);
}

TEST_F(GCommandEditControllerTest, ShowingAndHidingTheMacrosMovesTheSiblingsBelowByTheirHeightAndTheMargin) {
    open();
    UView* controls = editor->getMacroControls();
    ASSERT_NE(controls, nullptr);
    UView* below = editor->getShowMacrosControl();
    // Read before the first toggle, as the control below moves with it and has to return to
    // exactly this place.
    const int32 hiddenTop = below->getFrame().top;
    toggle("showMacros");
    ASSERT_TRUE(editor->areMacroControlsShown());
    // If the controls were 80 high and the margin 8, the control below would move down by 88.
    const int32 shift = controls->getFrame().getHeight() + scheme->getMetric(0);
    EXPECT_EQ(below->getFrame().top, hiddenTop + shift);
    EXPECT_STREQ(below->getName().str(), "Hide Macros");
    toggle("showMacros");
    EXPECT_FALSE(editor->areMacroControlsShown());
    EXPECT_EQ(below->getFrame().top, hiddenTop);
    EXPECT_STREQ(below->getName().str(), "Show Macros");
}

TEST_F(GCommandEditControllerTest, AWindowSizeChangeMovesTheHiddenControlsByTheirAttachment) {
    open();
    UView* controls = editor->getMacroControls();
    // Has to be a copy: a reference would follow the resize and show no difference. The macros are
    // not shown in this test, so this is the frame of the hidden controls.
    const URect before = controls->getFrame();
    const URect old = window->getFrame();
    URect grown(old);
    // Only the right and bottom edges move, so the window is 40 wider and 30 higher at the same
    // place.
    grown.right += 40;
    grown.bottom += 30;
    window->setFrame(grown, false);
    const URect& after = controls->getFrame();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right + 40) << "attached left and right: it widens";
    EXPECT_EQ(after.top, before.top + 30) << "attached at the bottom only: it moves down";
    EXPECT_EQ(after.bottom, before.bottom + 30);
}

// Does not use open(): openKeyCommandEditor() creates the dialog and returns when its modal loop
// has ended, so the clicks have to come from a hook that runs inside that loop.
TEST_F(GCommandEditControllerTest, OkWritesTheSettingsFileAndTheCloseBoxDoesNot) {
    const std::filesystem::path file = std::filesystem::path(root) / "prefs" / "Key Commands.xml";
    for (const bool ok : {false, true}) {
        // Each pass starts without the file, so one that is there afterwards was written by that
        // pass.
        std::filesystem::remove(file);
        // The first call acts on the dialog, and a later one ends the loop if it is still running.
        // The flag lives in the lambda and starts as false for each pass.
        plat::setModalLoopHook([&, done = false](plat::WindowRef loop) mutable {
            if (done) {
                plat::quitAppModalLoop(loop);
                return;
            }
            // Set before the checks, so that the next call still ends the loop if one of them
            // fails.
            done = true;
            auto* dialog = static_cast<UWindow*>(UDesktop::getDesktop()->getFrontModalWindow());
            ASSERT_NE(dialog, nullptr);
            auto* controller = static_cast<GCommandEditController*>(dialog->getController()->getObject());
            if (ok) {
                // Unlike in press(), the button is not set back to 0: the controller is not
                // touched again once OK has been handled.
                UValue* button = static_cast<UValue*>(controller->getValue("ok"));
                button->setValue(1);
                controller->update(button, kChanged);
            } else {
                dialog->close();
            }
        });
        manager().openKeyCommandEditor(false);
        EXPECT_EQ(std::filesystem::exists(file), ok) << ok;
    }
}

TEST_F(GCommandEditControllerTest, EditsRefreshTheMenusWhenTheEditorGoes) {
    GMacroCommand* macro = manager().createMacro("Tidy", "Tidy");
    UMenu* menu = manager().createMacroMenu();
    ASSERT_NE(menu, nullptr);
    const UKeyCode key('T', 0, kCommand);
    open();
    select(GMacroCommand::kCategory, "Tidy");
    type(key);
    press("assignKeyCommand");
    // Changes the macro behind the menu's back. The item still says "Tidy" while the editor is
    // open, which shows that closing is what refreshes it.
    macro->setTitle("Tidy Up");
    ASSERT_EQ(menu->countItems(), 1);
    EXPECT_STREQ(static_cast<UMenuItem*>(menu->getItems().at(0))->getTitle(), "Tidy");
    close();
    ASSERT_EQ(menu->countItems(), 1);
    // The item is fetched again because the rebuild may have replaced the earlier one.
    auto* item = static_cast<UMenuItem*>(menu->getItems().at(0));
    EXPECT_STREQ(item->getTitle(), "Tidy Up") << "the macro menus were rebuilt";
    EXPECT_EQ(manager().getMenuShortcut(macro).getBindingKey(), key.getBindingKey());
    // The manager has to forget the menu before the test gives up its reference, or it would go on
    // refreshing a menu that may be gone.
    manager().removeMacroMenu(menu);
    menu->release();
}

TEST_F(GCommandEditControllerTest, WithoutTheNamedViewsEveryActionQuietlyDoesNothing) {
    // This template has only an OK button. press() still requires a value for every name in the
    // list below, so those values have to come from the controller and not from the skin.
    UIWizard::getInstance()->addDescriptionText(
        "<skin><templates><template name=\"KeyCommandsBare\" size=\"0,0,100,40\">"
        "<button name=\"ok\" title=\"OK\" size=\"0,0,50,20\"/></template></templates></skin>");
    open("KeyCommandsBare");
    for (const char* name : {"resetCurrent", "showMacros", "newMacro", "deleteMacro", "addToMacro", "expandAll",
                             "collapseAll", "removeKeyCommand", "assignKeyCommand", "findCommandFromKey", "search",
                             "storageFilter", "deleteAlternateSet", "loadAlternateSet"})
        press(name);
    search("copy");
    EXPECT_TRUE(UAlert::getShownMessages().empty());
    // Even "copy", which finds a command in the full editor, selects nothing here.
    EXPECT_EQ(editor->getSelectedCommand(), nullptr);
}

TEST_F(GCommandEditControllerTest, TenThousandCommandsAreSearchedAndSelected) {
    // Created before open(), so the editor starts with all of them. The numbers run from 0 to
    // 9999, and "Command 9999" is contained in the last name alone, so the search has to get
    // through the whole set.
    for (int32 i = 0; i < 10000; ++i) {
        const std::string name = "Command " + std::to_string(i);
        manager().createCommand("Many", name.c_str(), nullptr, name.c_str());
    }
    open();
    search("Command 9999");
    ASSERT_NE(selected(), nullptr);
    EXPECT_STREQ(selected()->getName().str(), "Command 9999");
    // Nothing is checked after these two; they only have to finish with this many entries.
    press("expandAll");
    press("collapseAll");
}

} // namespace
