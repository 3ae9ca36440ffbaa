/*
 * Drives the find controller the way its dialog does: a test sets a named value, notifies, lets
 * pass() run, then reads the editor's selection or the history. Each test gets its own defaults
 * group, in which the controller keeps its options and find texts, and the destructor removes it
 * again. Other tests build the dialog from the built-in or a skin's template, and reach it by key
 * commands from an editor window. Values are found by name, so the names here must match those of
 * the controller.
 */
#include "framework/ui/menus/UTextFindConroller.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/menus/UTextEditorBuffer.h"
#include "framework/ui/menus/UTextEditorView.h"
#include "framework/ui/menus/UTextEditorWindow.h"
#include "framework/edit/GCommandManager.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/windows/UComboBox.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UWindow.h"

#include <string>
#include <vector>

namespace {

class UTextFindConrollerTest : public ControlFixture {
protected:
    UTextFindConrollerTest() {
        // The counter outlives the fixture objects, so each test gets a fresh group name and no
        // history leaks from one to the next.
        static int run = 0;
        group = "Find Test " + std::to_string(++run);
    }
    ~UTextFindConrollerTest() override {
        // Removing the group keeps stored options and history from outlasting the test; without a
        // pool there is nothing to remove.
        if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->removeDefaults(group.c_str(), 0);
    }
    // A stored history of the texts, most recent first.
    void storeHistory(const std::vector<std::string>& texts) {
        FDefaults* defaults = FDefaultPool::getGlobal()->getDefaults(group.c_str(), 0, true);
        auto* list = new CmLinkedList;
        // The owning list takes over the strings added below, so nothing here releases them.
        list->setOwnership(CmContainer::kOwning);
        for (const std::string& text : texts)
            list->add(new CmString(text.c_str()));
        defaults->setObject("FindHistory", list);
    }
    // An editor over a buffer in a shown window.
    UTextEditorView* showEditor(UTextEditorBuffer* buffer, const char* text) {
        auto* editor = new UTextEditorView(URect(0, 0, 200, 100), buffer, 0);
        showInWindow(editor);
        editor->setText(text);
        // Searches start from the selection, so the cursor goes to the start of the text for known
        // hits.
        editor->setCursor(0);
        return editor;
    }
    static std::string findTextOf(UTextFindConroller* find) {
        return static_cast<UStringValue*>(find->getValue("findText"))->getText().str();
    }
    static std::vector<std::string> historyOf(UTextFindConroller* find) {
        auto* list = static_cast<UStringListValue*>(find->getValue("history"));
        std::vector<std::string> out;
        for (int32 i = 0; i < list->getCount(); ++i)
            out.push_back(list->getStringAt(i));
        return out;
    }
    std::string group;
};

TEST_F(UTextFindConrollerTest, ProposesAShortSelectionElseTheLatestHistoryEntry) {
    storeHistory({"latest", "older"});
    auto* buffer = new UTextEditorBuffer;
    // 48 letters and a closing b make 49 characters, one more than the longest selection that is
    // still proposed.
    UTextEditorView* editor = showEditor(buffer, (std::string(48, 'a') + "b").c_str());
    struct Row {
        int32 start, end;
        const char* proposed;
    };
    const std::string fortyEight(48, 'a');
    // Selecting 0 to 48 proposes the 48 letters; 0 to 49 is too long and 3 to 3 is empty, so both
    // fall back to the latest entry.
    const Row rows[] = {{0, 48, fortyEight.c_str()}, {0, 49, "latest"}, {3, 3, "latest"}};
    for (const Row& row : rows) {
        editor->setSelection(row.start, row.end);
        // The proposal is made on construction, so each row needs a new controller after its
        // selection is set.
        auto* find = new UTextFindConroller(buffer, group.c_str());
        EXPECT_EQ(findTextOf(find), row.proposed) << row.end - row.start;
        find->release();
    }
    // Without a view or a history nothing is proposed.
    auto* lone = new UTextFindConroller(nullptr, "Find Test Empty");
    EXPECT_EQ(findTextOf(lone), "");
    lone->release();
    FDefaultPool::getGlobal()->removeDefaults("Find Test Empty", 0);
    buffer->release();
}

TEST_F(UTextFindConrollerTest, ShowsThirtyOneOfFortyAndARepeatedTextMovesToTheFront) {
    std::vector<std::string> stored;
    for (int i = 0; i < 40; ++i)
        stored.push_back("entry " + std::to_string(i));
    storeHistory(stored);
    auto* buffer = new UTextEditorBuffer;
    showEditor(buffer, "x entry 7 y");
    auto* find = new UTextFindConroller(buffer, group.c_str());
    EXPECT_EQ(historyOf(find).size(), 31u);
    static_cast<UStringValue*>(find->getValue("findText"))->setTextAndNotify("entry 7");
    pass();
    const std::vector<std::string> after = historyOf(find);
    // Entry 7 leaves its eighth place for the front instead of being added twice, so entry 0 moves
    // to second and the count stays 31.
    ASSERT_EQ(after.size(), 31u);
    EXPECT_EQ(after[0], "entry 7");
    EXPECT_EQ(after[1], "entry 0");
    EXPECT_EQ(std::count(after.begin(), after.end(), "entry 7"), 1);
    // An empty find text searches nothing and adds nothing.
    static_cast<UStringValue*>(find->getValue("findText"))->setTextAndNotify("");
    pass();
    EXPECT_EQ(historyOf(find).size(), 31u);
    find->release();
    buffer->release();
}

TEST_F(UTextFindConrollerTest, FindFromTheFieldMovesTheFocusAndFindNextFindsTheNextHit) {
    auto* buffer = new UTextEditorBuffer;
    // The hits for "two" start at 4, 8 and 12, each in a different spelling, so the test sees both
    // position and case handling.
    UTextEditorView* editor = showEditor(buffer, "one Two two TWO");
    auto* find = new UTextFindConroller(buffer, group.c_str());
    UWindow* dialog = find->openDialog(nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    windows.push_back(dialog);
    FMessage compare("ModelCompare");
    compare.setObject("Model", buffer, 0);
    EXPECT_EQ(find->notify(&compare), 1);

    auto* findText = static_cast<UStringValue*>(find->getValue("findText"));
    findText->setTextAndNotify("two");
    pass();
    int32 start = -1, end = -1;
    editor->getSelection(start, end);
    // Case is ignored by default, so the capitalised word at 4 is the first hit.
    EXPECT_EQ(start, 4);
    UView* focus = UController::getController()->getFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(static_cast<UControl*>(focus)->getValue(), find->getValue("findNext"));

    UValue* next = static_cast<UValue*>(find->getValue("findNext"));
    for (int32 expected : {8, 12}) {
        // A button press by hand: set to 1, announce, then back to 0 so that the next round is a
        // press again.
        next->setValue(1);
        next->notifyController();
        next->setValue(0);
        pass();
        editor->getSelection(start, end);
        EXPECT_EQ(start, expected);
    }
    // Match case finds only the exact spelling.
    static_cast<UValue*>(find->getValue("matchCase"))->setValue(1);
    // The selection stands at the last hit, so the cursor goes back to 0; the search then has to
    // pass over 4 and 8 to reach 12.
    editor->setCursor(0);
    findText->setTextAndNotify("TWO");
    pass();
    editor->getSelection(start, end);
    EXPECT_EQ(start, 12);
    find->release();
    buffer->release();
}

TEST_F(UTextFindConrollerTest, CloseStoresTheOptionsAndTheWholeHistory) {
    auto* buffer = new UTextEditorBuffer;
    showEditor(buffer, "alpha beta");
    auto* find = new UTextFindConroller(buffer, group.c_str());
    UWindow* dialog = find->openDialog(nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    static_cast<UValue*>(find->getValue("matchWholeWord"))->setValue(1);
    auto* findText = static_cast<UStringValue*>(find->getValue("findText"));
    // Two texts are announced before a single pass, yet both must end up in the history, the later
    // one first.
    findText->setTextAndNotify("alpha");
    findText->setTextAndNotify("beta");
    pass();
    UValue* close = static_cast<UValue*>(find->getValue("close"));
    close->setValue(1);
    close->notifyController();
    pass();
    // False asks only for an existing group, so a null result would mean that nothing was stored.
    FDefaults* stored = FDefaultPool::getGlobal()->getDefaults(group.c_str(), 0, false);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getInt("Match Case"), 0);
    EXPECT_EQ(stored->getInt("Match Whole Word"), 1);
    auto* history = dynamic_cast<CmLinkedList*>(stored->getObject("FindHistory", "CmLinkedList"));
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->getCount(), 2);
    EXPECT_STREQ(static_cast<CmString*>(history->at(0))->str(), "beta");
    EXPECT_STREQ(static_cast<CmString*>(history->at(1))->str(), "alpha");
    find->release();

    // A later dialog of that name starts with what was stored.
    auto* again = new UTextFindConroller(nullptr, group.c_str());
    EXPECT_EQ(again->findValue(UTextFindConroller::kMatchWholeWord)->getValue(), 1);
    EXPECT_EQ(historyOf(again), (std::vector<std::string>{"beta", "alpha"}));
    again->release();
    buffer->release();
}

TEST_F(UTextFindConrollerTest, ASkinsOwnFindDialogIsBuiltAndTheBuiltInOneOtherwise) {
    UIWizard* wizard = UIWizard::getInstance();
    auto* buffer = new UTextEditorBuffer;
    showEditor(buffer, "text");
    struct Row {
        const char* skin;
        int32 width, height, children;
    } rows[] = {
        // The built-in template: the combo box, two check boxes and two buttons.
        {nullptr, 320, 90, 5},
        // A skin's own, with only the field and a button.
        {"<skin><templates><template name=\"FindTextDialog\" title=\"Search\" size=\"0,0,250,40\">"
         "<control class=\"combobox\" name=\"findText\" size=\"5,5,150,20\" menu=\"history\"/>"
         "<button name=\"findNext\" title=\"Next\" size=\"160,5,80,20\"/></template></templates></skin>",
         250, 40, 2},
    };
    for (const Row& row : rows) {
        // Clears the description of the row before, so that the first row meets no template of a
        // skin and the second only its own.
        wizard->setDescription(nullptr);
        if (row.skin) {
            ASSERT_TRUE(wizard->addDescriptionText(row.skin));
        }
        auto* find = new UTextFindConroller(buffer, group.c_str());
        UWindow* dialog = find->openDialog(nullptr, nullptr);
        // The dialog stays open and in use after the test drops its reference, so it must not
        // depend on that reference.
        find->release();
        ASSERT_NE(dialog, nullptr);
        windows.push_back(dialog);
        EXPECT_TRUE(dialog->isKindOf("UPanel"));
        EXPECT_STREQ(dialog->getName().str(), group.c_str()) << "titled with the controller's name";
        ASSERT_EQ(dialog->countChildren(), 1);
        UView* view = dialog->getFirstChild();
        EXPECT_EQ(view->getWidth(), row.width);
        EXPECT_EQ(view->getHeight(), row.height);
        EXPECT_EQ(view->countChildren(), row.children);
        auto* combo = dynamic_cast<UComboBox*>(view->getChild(0));
        ASSERT_NE(combo, nullptr);
        UView* focus = dialog->getFocusView();
        // The focus may lie on a view inside the combo box, so a descendant counts too.
        EXPECT_TRUE(focus && (focus == combo || focus->isDescendantOf(combo))) << "the find text takes the keys";
        EXPECT_EQ(UDesktop::getDesktop()->getOwnedWindows()->containsPointer(dialog), true);
    }
    // The wizard is a shared instance, so a leftover skin template would change the dialogs of
    // later tests.
    wizard->setDescription(nullptr);
    buffer->release();
}

TEST_F(UTextFindConrollerTest, TheFindKeyInAnEditorWindowOpensOneDialogAndFindNextSearchesAgain) {
    GCommandManager& manager = GCommandManager::global();
    uint32 f = 0, g = 0;
    plat::findKeyCode('f', f);
    plat::findKeyCode('g', g);
    // The editor window turns keys into Find and Find Next through the global command table, so
    // the shortcuts must be there before the first press.
    manager.addKeyCommand("Edit", "Find", UKeyCode('F', 0, UKeyCode::kCommand));
    manager.addKeyCommand("Edit", "Find Next", UKeyCode('G', 0, UKeyCode::kCommand));
    auto* buffer = new UTextEditorBuffer;
    auto* window = new UTextEditorWindow(URect(100, 100, 400, 300), "notes", buffer, 0, nullptr);
    // From here the window keeps the buffer alive; the pointer is used later only for comparison.
    buffer->release();
    window->show();
    window->setDrawingSuspended(false);
    windows.push_back(window);
    UController::getController()->activateFocus(window);
    UTextEditorView* editor = window->getEditor();
    editor->setText("red green red");
    editor->setCursor(0);

    press(window, {f, 'f'}, plat::kModCommand);
    UDesktop* desktop = UDesktop::getDesktop();
    UWindow* dialog = desktop->getFrontPanel();
    ASSERT_NE(dialog, nullptr) << "Command-F opens the find dialog";
    EXPECT_EQ(window->getOwnedWindows()->containsPointer(dialog), true) << "owned by the editor's window";
    auto* find = dynamic_cast<UTextFindConroller*>(dialog->getController());
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->getModel(), buffer);
    static_cast<UStringValue*>(find->getValue("findText"))->setTextAndNotify("red");
    pass();
    int32 start = -1, end = -1;
    editor->getSelection(start, end);
    EXPECT_EQ(start, 0);

    // The editor's window again: Command-G finds the next hit, Command-F keeps the one dialog.
    UController::getController()->activateFocus(window);
    press(window, {g, 'g'}, plat::kModCommand);
    editor->getSelection(start, end);
    // The search goes on behind the hit at 0 and lands on the second "red" at 10.
    EXPECT_EQ(start, 10);
    press(window, {f, 'f'}, plat::kModCommand);
    EXPECT_EQ(desktop->getPanelPlane()->getWindows().getCount(), 1);
    EXPECT_EQ(desktop->getFrontPanel(), dialog);
    // The manager is global, so the shortcuts are taken out again before other tests run.
    manager.removeKeyCommands("Edit", "Find");
    manager.removeKeyCommands("Edit", "Find Next");
}

} // namespace
