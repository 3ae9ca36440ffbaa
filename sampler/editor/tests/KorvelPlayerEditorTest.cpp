// The player edition's editor: its set-up, main menu, "Player" commands, key-command table,
// dialog buttons and the content pop-up's root and click rule.
#include "sampler/editor/KorvelPlayerEditor.h"

#include "framework/edit/GCommandManager.h"
#include "framework/files/tests/TempFolder.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/values/UValue.h"
#include "platform/PlatAlerts.h"
#include "platform/PlatOpen.h"
#include "platform/PlatFolders.h"
#include "platform/PlatSpecialFolders.h"
#include "platform/PlatVst2.h"
#include "platform/tests/ScopedEnvironment.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeViewBase.h"
#include "framework/edit/GTreeViewerBase.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UPopupWindow.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/menus/USwitchBase.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/PZlibEngine.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UControl.h"
#include "platform/PlatWindows.h"
#include "sampler/editor/KorvelPlayerGlobalEditor.h"
#include "sampler/editor/browser/ArchiveRoot.h"
#include "sampler/files/VstPath.h"
#include "sampler/editor/PluginModule.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/editor/VsOptionsEditorController.h"
#include "sampler/editor/browser/ArchiveListNode.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/editor/VstSamplerEdit.h"
#include "sampler/editor/browser/BrowserNode.h"
#include "sampler/editor/browser/CommandNode.h"
#include "sampler/editor/browser/ContentRootNode.h"
#include "sampler/editor/browser/FolderNode.h"
#include "sampler/editor/browser/MyTreeViewPopupSelector.h"
#include "sampler/plugin/KorvelPlayer.h"
#include "sampler/plugin/VSTPluginInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Stands in for the host: the version query gets 2400 and other opcodes get 0, so the plug-in can
// be built and opened without a real host around it.
VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Fixture that runs a whole plug-in in a temporary folder and hands the tests its editor. Folders
// are passed by environment variables, while alerts, opened links and the plug-in information are
// process-wide, so SetUp clears the recorders and TearDown undoes the rest.
class PlayerEditorTest : public TempFolder {
protected:
    // The order matters: the folders and variables have to be in place before the plug-in is
    // constructed and opened, because start-up may look them up. The recorders are cleared before
    // that too, so what start-up itself reports stays visible to a test.
    void SetUp() override {
        TempFolder::SetUp();
        setenv(plat::kApplicationSupportFolderVariable, root.c_str(), 1);
        setenv("SAMPLER_CONTENTS_DIR", at("KorvelPlayer.vst/Contents").c_str(), 1);
        // The settings and key commands an earlier application of the process saved are not read.
        folder("Preferences");
        // Held in an optional so that the override begins here, after the temporary folder exists,
        // and ends at a chosen point in TearDown instead of at the fixture's destruction.
        preferences.emplace(plat::kPreferencesFolderVariable, at("Preferences").c_str());
        plat::clearAlertAnswers();
        plat::clearShownAlerts();
        plat::clearOpenedUrls();
        UAlert::clearShownMessages();
        plugin = std::make_unique<VstSamplerEdit>(hostCallback);
        plugin->setSampleRate(44100.0f);
        plugin->open();
        editor = dynamic_cast<KorvelPlayerEditor*>(plugin->getKorvelEditor());
        // A fatal failure in SetUp makes the test framework skip the test's body, so the tests use
        // the editor pointer without checking it again. TearDown still runs.
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override {
        // Takes out the link and menu title that the main menu test puts in the global
        // information; without this a later test in the same process would find a link menu it
        // does not expect.
        VSTPluginInfo::getGlobal().clear();
        // The plug-in goes while its folder variables are still set, and before the module it runs
        // on is shut down. The editor pointer is dangling from here on.
        plugin.reset();
        unsetenv(plat::kApplicationSupportFolderVariable);
        unsetenv("SAMPLER_CONTENTS_DIR");
        // Shut down only when start-up really happened, so a fixture that failed early does not
        // tear down a module that was never started. The next test's plug-in then finds the module
        // not initialised.
        if (PluginModule::initialised) shutDownModule();
        preferences.reset();
        TempFolder::TearDown();
    }
    // Each item's title, "-" for separators, sub-menus as "Title>" ... "<".
    static void titles(UMenu* menu, std::vector<std::string>& out) {
        for (int32 i = 0; i < menu->countItems(); ++i) {
            UMenuItem* item = menu->getItem(i);
            const char* title = item->getTitle() ? item->getTitle() : "";
            // A sub-menu is itself a menu item, so the cast decides between recursion and a plain
            // row. A menu "Web" holding the item "Home" becomes "Web>", "Home", "<"; the closing
            // mark keeps the nesting visible in a flat list.
            if (auto* sub = dynamic_cast<UMenu*>(item)) {
                out.push_back(std::string(title) + ">");
                titles(sub, out);
                out.push_back("<");
            } else {
                // Compared as strings, not as pointers, so a separator whose title is a copy of
                // the constant is recognised as well.
                out.push_back(std::string(title) == UMenuItem::kSeparatorTitle ? "-" : title);
            }
        }
    }

    std::unique_ptr<VstSamplerEdit> plugin;
    // Borrowed from the plug-in and never released here; it is valid from the end of SetUp until
    // the plug-in is reset.
    KorvelPlayerEditor* editor = nullptr;
    std::optional<ScopedEnvironment> preferences;
};

TEST_F(PlayerEditorTest, TheEntryPointsEditorIsSetUpWithItsThreeDialogValues) {
    EXPECT_TRUE(editor->isKindOf("KorvelPlayerEditor"));
    EXPECT_TRUE(editor->isKindOf("KorvelEditor"));
    EXPECT_TRUE(editor->isSetUp());
    EXPECT_NE(editor->getArchiveInfoCache(), nullptr);
    struct Row {
        int32 tag;
        const char* name;
    };
    // Each value must be found by name, carry its own tag and have the editor as its controller:
    // the controller is what receives the notification when a dialog button changes the value.
    for (const Row& row : {Row{500, "showOptions"}, Row{501, "aboutContent"}, Row{502, "outputsEdit"}}) {
        auto* value = dynamic_cast<UValue*>(editor->getValue(row.name));
        ASSERT_NE(value, nullptr) << row.name;
        EXPECT_EQ(value->getTag(), row.tag);
        EXPECT_EQ(value->getController(), static_cast<CmObject*>(editor));
    }
    // The two settings are expected from the editor's set-up, as the test writes neither. The
    // start values 0 and -1 differ from the expected 1, so a read that leaves its output alone
    // cannot pass.
    int32 flag = 0;
    ASSERT_TRUE(FDefaultPool::getGlobal()->getInt("import", "DontAskForSearch", flag));
    EXPECT_EQ(flag, 1);
    int32 shown = -1;
    ASSERT_TRUE(FDefaultPool::getGlobal()->getInt("Player", "showContentCategories", shown));
    EXPECT_EQ(shown, 1);
    URect size;
    KorvelPlayerEditor::getDefaultSize(size);
    EXPECT_EQ(size, URect(0, 0, 769, 460));
}

TEST_F(PlayerEditorTest, AboutContentWithoutArchivesAlertsAndSetsItsValueBack) {
    auto* about = static_cast<UValue*>(editor->getValue("aboutContent"));
    // Acts as a click on the button: the value changes to 1 and the editor is told. By the time
    // the call returns the editor has shown its alert and put the value back to 0.
    about->setAndNotify(1);
    EXPECT_EQ(about->getValue(), 0);
    const std::vector<std::string> shown = UAlert::getShownMessages();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Content File(s) not found! Please select \"Locate Content\" in Options Dialog.");
}

TEST_F(PlayerEditorTest, TheMainMenusItemsInOrderWithTheLinkMenuOnlyWithLinks) {
    const std::vector<std::string> head = {"Clear All...",
                                           "Clear Current Program...",
                                           "Load Bank...",
                                           "Save Bank...",
                                           "Save as Default Bank",
                                           "Load Program...",
                                           "Save Program...",
                                           "Reload Samples (from RAMSave)",
                                           "-",
                                           "Upgrade to Korvel",
                                           "Morvantic on the Web>",
                                           "Morvantic Home Page",
                                           "KorvelPlayer Website",
                                           "Korvel Website",
                                           "Product Updates",
                                           "Users Forum",
                                           "<"};
    const std::vector<std::string> tail = {"-",
                                           "Help...",
                                           "Version History...",
                                           KorvelPlayerEditor::kAssociationAddress,
                                           "About Content...",
                                           std::string("About ") + KorvelPlayer::getApplicationName() + "..."};
    // The menu is compared as head plus tail, 17 and 6 strings, with no place-holder between them
    // while there are no links. With one link, three more strings appear between the two parts, 26
    // in total.
    UMenu* menu = editor->buildMainMenu();
    std::vector<std::string> shown;
    titles(menu, shown);
    std::vector<std::string> expected = head;
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(shown, expected);
    // Index 2 counts from 0, so this is "Load Bank...", which must be a command item and not a
    // plain one.
    auto* load = dynamic_cast<UCommandMenuItem*>(menu->getItem(2));
    ASSERT_NE(load, nullptr);
    // The caller owns the menu that buildMainMenu returns and has to release it. It is built
    // afresh on each call, so links added below show up only in the next one.
    menu->release();

    VSTPluginInfo& info = VSTPluginInfo::getGlobal();
    info.menuTitle.assign("Library");
    auto* link = new VSTPluginInfo::WebLink;
    link->title.assign("Site");
    link->url.assign("https://example.invalid/site");
    info.links.add(link);
    menu = editor->buildMainMenu();
    shown.clear();
    titles(menu, shown);
    expected = head;
    for (const char* row : {"Library>", "Site", "<"})
        expected.push_back(row);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(shown, expected);
    menu->release();

    // A link item opens its link; a title no link has does nothing.
    UMenu holder;
    UCommandMenuItem* item = holder.addCommand("Site", KorvelPlayerEditor::kLinkItemTag, editor);
    // The link is looked up by the item's title among the global links. Both calls return 1, so
    // the result says that the tag was handled, not that a link was opened; the single recorded
    // address tells the two cases apart.
    EXPECT_EQ(editor->menuItemSelected(item), 1);
    UCommandMenuItem* stranger = holder.addCommand("Nowhere", KorvelPlayerEditor::kLinkItemTag, editor);
    EXPECT_EQ(editor->menuItemSelected(stranger), 1);
    EXPECT_EQ(plat::getOpenedUrls(), (std::vector<std::string>{"https://example.invalid/site"}));
}

TEST_F(PlayerEditorTest, PlayerCommandsAndOthersLeftToTheBase) {
    plat::clearOpenedUrls();
    EXPECT_TRUE(editor->performCommand("Player", "Website"));
    EXPECT_EQ(plat::getOpenedUrls(), (std::vector<std::string>{KorvelPlayerEditor::kWebsiteAddress}));
    auto* learn = static_cast<UValue*>(editor->getValue("Learn"));
    ASSERT_NE(learn, nullptr);
    // The start state is read instead of assumed, because the command toggles: one call must leave
    // a different value and a second one must bring the first back.
    const int32 before = learn->getValue();
    EXPECT_TRUE(editor->performCommand("Player", "Learn"));
    EXPECT_NE(learn->getValue(), before);
    EXPECT_TRUE(editor->performCommand("Player", "Learn"));
    EXPECT_EQ(learn->getValue(), before);
    // False means that the command was not handled. The second case uses a name that exists under
    // "Player", which shows that the category has to match as well.
    EXPECT_FALSE(editor->performCommand("Player", "Unknown"));
    EXPECT_FALSE(editor->performCommand("Global", "Website"));
    // A file selector closed without a choice loads nothing.
    EXPECT_TRUE(editor->performCommand("Player", "Load Program"));
    EXPECT_TRUE(editor->performCommand("Player", "Load Bank"));
}

TEST_F(PlayerEditorTest, TheKeyCommandTableReplacesEveryCommand) {
    GCommandManager manager;
    // A command from outside the player's table, registered first. Its absence after the
    // installation shows that the table replaces what the manager held and is not merely added to
    // it.
    manager.createCommand("Other", "Gone", nullptr, "Gone");
    ASSERT_TRUE(installPlayerKeyCommands(manager));
    int32 count = 0;
    const GKeyCommandEntry* table = getPlayerKeyCommands(count);
    ASSERT_EQ(count, 28);
    EXPECT_EQ(manager.findCommand("Other", "Gone"), nullptr);
    for (int32 i = 0; i < count; ++i)
        EXPECT_NE(manager.findCommand(table[i].category, table[i].name), nullptr) << table[i].name;
    struct Bound {
        UKeyCode key;
        const char* category;
        const char* name;
    };
    // Looks up some bindings by key, both written out and taken from the table. Entries 1 and 2
    // are two different places for the same command, so one command may have more than one key.
    for (const Bound& bound :
         {Bound{UKeyCode('Z', 0, 4), "Edit", "Undo"}, Bound{UKeyCode('A', 0, 4), "Edit", "Select All"},
          Bound{table[1].key, "Global", "Clear Current Program"},
          Bound{table[2].key, "Global", "Clear Current Program"}, Bound{table[15].key, "Navigate", "Select Left"}}) {
        GKeyCommand* found = manager.findKeyCommandByKey(bound.key);
        ASSERT_NE(found, nullptr) << bound.name;
    }
    // Fixes two positions in the table, the second being the last entry (28 entries, index 27), so
    // inserting or moving a row shows up here as well as in the count.
    EXPECT_STREQ(table[17].category, "Player");
    EXPECT_STREQ(table[27].name, "Learn");
}

TEST_F(PlayerEditorTest, TheContentRootStartsWithLoadProgramAndTheClickRule) {
    auto* rootNode = new ContentRootNode(nullptr);
    EXPECT_STREQ(rootNode->getName().str(), "CONTENT");
    CmLinkedList children;
    // Set before getChildren fills the list, so the nodes it creates are freed together with the
    // list. The pointer to the first child is therefore good only while the list lives.
    children.setOwnership(CmContainer::kOwning);
    rootNode->getChildren(children);
    ASSERT_GE(children.getCount(), 1);
    auto* first = dynamic_cast<CommandNode*>(children.getHead()->element);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->getCategory().str(), "Player");
    EXPECT_STREQ(first->getCommandName().str(), "Load Program");
    EXPECT_STREQ(first->getName().str(), "Load Program...");
    // keepsOpen answers whether a click on the row leaves the pop-up open. False for the command
    // row means that the click is the choice; a null node also gives false.
    EXPECT_FALSE(MyTreeViewPopupSelector::keepsOpen(first)) << "a command row chooses";
    EXPECT_TRUE(MyTreeViewPopupSelector::keepsOpen(rootNode)) << "a row without a file keeps it open";
    EXPECT_FALSE(MyTreeViewPopupSelector::keepsOpen(nullptr));
    rootNode->release();
}

} // namespace

namespace {

// The rows of the pop-up's tree at its first loop pass, which then ends the pop-up.
std::vector<std::string> popupRows;
// Counts the loop steps over a whole test. The rows are read only when it is 0, so a second pop-up
// in the same test adds to the count but not to the rows; tests reset both before use.
int popupPasses = 0;

// Loop step for UPopupWindow. It walks from the exclusive pop-up to its tree and viewer, and
// returns false whether or not they were found, so the pop-up's loop ends after one step instead
// of waiting for input.
bool readPopupAndStop() {
    if (popupPasses++ == 0)
        if (UPopupWindow* shown = UPopupWindow::getExclusive())
            if (auto* tree = dynamic_cast<GTreeViewBase*>(shown->getFirstChild()))
                if (GTreeViewerBase* viewer = tree->getViewer())
                    for (int32 r = 0;; ++r) {
                        // Rows are asked for by number from 0 until the viewer can no longer
                        // locate one, as the row count is not known beforehand. A fresh row object
                        // each time keeps an earlier entry from passing for a found one.
                        GTreeRow row;
                        row.row = r;
                        if (!viewer->locateRow(row) || !row.entry) break;
                        auto* node = dynamic_cast<BrowserNode*>(row.entry->dataObject);
                        // A row that is no browser node, or has no name, is recorded as "?", so it
                        // still takes its place and the order of the rows can be trusted.
                        popupRows.push_back(node && node->getName().str() ? node->getName().str() : "?");
                    }
    return false;
}

TEST_F(PlayerEditorTest, TheContentPopupShowsTheTreeAndAnswersNothingWithoutAChoice) {
    popupRows.clear();
    popupPasses = 0;
    // The default skin's template.
    ASSERT_TRUE(UIWizard::getInstance()->addDescriptionText(
        "<skin><template name=\"ContentPopupSelector\" size=\"0,0,260,300\"><controller name=\"import\">"
        "<view name=\"tree\" size=\"0,0,260,300\"/></controller></template></skin>"));
    // The step must be installed before browseContent, which runs the pop-up's loop inside the
    // call and returns after it ended. It is removed afterwards because it is a process-wide
    // setting.
    UPopupWindow::setLoopStep(readPopupAndStop);
    BrowserNode* chosen = browseContent(UPoint(300, 200), false, 0, 0, nullptr);
    UPopupWindow::setLoopStep(nullptr);
    EXPECT_EQ(chosen, nullptr);
    EXPECT_GE(popupPasses, 1) << "the pop-up ran";
    // Under the root row, when the tree shows one, "Load Program..." comes first.
    if (!popupRows.empty() && popupRows.front() == "CONTENT") popupRows.erase(popupRows.begin());
    ASSERT_FALSE(popupRows.empty());
    EXPECT_EQ(popupRows.front(), "Load Program...");
}

} // namespace

namespace {

// The content source of a content database that lists two categories.
class TwoCategories : public ArchiveContentSource {
public:
    // The order of the codes matters: the content root is later expected to list its category rows
    // in this same order.
    void getArchiveCategories(std::vector<int32>& codes) override { codes = {0x10000, 0x20001}; }
};

// Null for a missing controller, an unknown name or a value of another type, since casting a null
// pointer gives null again. Callers can thus test one result for all three cases.
UValue* valueOf(IController* controller, const char* name) {
    return controller ? dynamic_cast<UValue*>(controller->getValue(name)) : nullptr;
}

TEST_F(PlayerEditorTest, TheGlobalAndOptionsPagesAreThePlayersWithTheirValues) {
    IController* global = editor->getController("global");
    ASSERT_NE(global, nullptr);
    EXPECT_TRUE(global->getObject()->isKindOf("KorvelPlayerGlobalEditor"));
    // Both sides are brought to the base object type before comparing, so the test is about the
    // same object and not about the address of one of its interfaces.
    EXPECT_EQ(static_cast<CmObject*>(editor->getGlobalPage()), global->getObject());
    IController* options = editor->getController("options");
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->getObject()->isKindOf("KorvelPlayerOptionsEditor"));
    // The tags come in blocks of 16, one per part: load buttons 1000 to 1015, categories 1016 to
    // 1031, sub-categories 1032 to 1047. Part n of a block has its first tag plus n - 1, so
    // "LoadPatch16" is 1000 + 15 = 1015. The rows check both ends of each block.
    struct Row {
        IController* page;
        const char* name;
        int32 tag;
    };
    for (const Row& row :
         {Row{global, "LoadPatch1", 1000}, Row{global, "LoadPatch16", 1015}, Row{global, "progCategory1", 1016},
          Row{global, "progCategory16", 1031}, Row{global, "progSubCategory1", 1032},
          Row{global, "progSubCategory16", 1047}, Row{global, "PatchName3", VsGlobalEditorController::kPatchName + 2},
          Row{options, "locateContent", 500}, Row{options, "showCategories", 501}, Row{options, "autoBrowse", 502},
          Row{options, "quality", VsOptionsEditorController::kQuality}}) {
        UValue* value = valueOf(row.page, row.name);
        ASSERT_NE(value, nullptr) << row.name;
        EXPECT_EQ(value->getTag(), row.tag) << row.name;
    }
    // There are 16 parts, so a seventeenth name must find nothing instead of running on into the
    // category tags.
    EXPECT_EQ(valueOf(global, "LoadPatch17"), nullptr);
    // Without a description every part starts on "All" and its sub-categories on "All".
    EXPECT_EQ(valueOf(global, "progCategory5")->getValue(), -1);
    EXPECT_EQ(valueOf(global, "progSubCategory5")->getValue(), -1);
    EXPECT_EQ(valueOf(options, "showCategories")->getValue(), 1);
}

TEST_F(PlayerEditorTest, ACategoryRebuildsItsPartsSubCategoryMenu) {
    IController* global = editor->getController("global");
    auto* category = dynamic_cast<UMenuValue*>(valueOf(global, "progCategory3"));
    auto* sub = dynamic_cast<UMenuValue*>(valueOf(global, "progSubCategory3"));
    ASSERT_NE(category, nullptr);
    ASSERT_NE(sub, nullptr);
    // Moved off -1 without a notification, so that the -1 expected below can only come from the
    // category's change.
    sub->setValue(2);
    category->setAndNotify(2);
    EXPECT_EQ(sub->getValue(), -1);
    UMenu expected;
    // The expected menu is made by the same builder with category 2, so the test does not depend
    // on the titles. The size check further down keeps two nearly empty menus from counting as a
    // match.
    editor->buildSubCategoryMenu(&expected, 2, nullptr, 0, true);
    std::vector<std::string> shown, wanted;
    titles(sub->getUMenu(), shown);
    titles(&expected, wanted);
    EXPECT_EQ(shown, wanted);
    ASSERT_GT(shown.size(), 2u);
    // Another part keeps its own.
    auto* other = dynamic_cast<UMenuValue*>(valueOf(global, "progSubCategory4"));
    std::vector<std::string> untouched;
    titles(other->getUMenu(), untouched);
    UMenu all;
    // Category -1 stands for "All", the state part 4 is still in. Its menu must match this one,
    // which shows that the change to part 3 reached that part alone.
    editor->buildSubCategoryMenu(&all, -1, nullptr, 0, true);
    wanted.clear();
    titles(&all, wanted);
    EXPECT_EQ(untouched, wanted);
}

TEST_F(PlayerEditorTest, ALoadButtonsPressPopsUpTheBrowserAndAMessageWithoutControlIsRefused) {
    auto* global = static_cast<KorvelPlayerGlobalEditor*>(editor->getController("global")->getObject());
    // The tag 1005 lies within the load buttons, so the missing control is the reason for the -1.
    // The pop-up needs the control to know where to open.
    FMessage bare(USwitchBase::kMouseDownMessage);
    bare.setInt(USwitchBase::kTagArgument, 1005);
    EXPECT_EQ(global->notify(&bare), -1);
    popupPasses = 0;
    popupRows.clear();
    ASSERT_TRUE(UIWizard::getInstance()->addDescriptionText(
        "<skin><template name=\"ContentPopupSelector\" size=\"0,0,260,300\"><controller name=\"import\">"
        "<view name=\"tree\" size=\"0,0,260,300\"/></controller></template></skin>"));
    UPopupWindow::setLoopStep(readPopupAndStop);
    auto* button = new UView(URect(0, 0, 40, 18));
    plugin->setCurrentPart(0);
    // The first and last load buttons, for parts 0 and 15. Either press opens a pop-up that the
    // loop step ends at once; the part is still 0 afterwards, even though the second press was for
    // part 15.
    for (int64 tag : {1000, 1015}) {
        FMessage press(USwitchBase::kMouseDownMessage);
        press.setInt(USwitchBase::kTagArgument, tag);
        press.setObject(USwitchBase::kControlArgument, button, 0);
        EXPECT_EQ(global->notify(&press), 1) << tag;
    }
    UPopupWindow::setLoopStep(nullptr);
    EXPECT_EQ(popupPasses, 2) << "one pop-up per press";
    // Nothing was chosen: the current part stays.
    EXPECT_EQ(plugin->getCurrentPart(), 0);
    // The tag just past the load buttons, which is the first category's. A control is given this
    // time, so the refusal depends on the tag alone.
    FMessage outside(USwitchBase::kMouseDownMessage);
    outside.setInt(USwitchBase::kTagArgument, 1016);
    outside.setObject(USwitchBase::kControlArgument, button, 0);
    EXPECT_NE(global->notify(&outside), 1);
    button->release();
}

TEST_F(PlayerEditorTest, TheContentRootListsCategoriesOrArchivesAsTheOptionSays) {
    TwoCategories source;
    // The source is a local object installed by its address for the whole process, so it is
    // replaced by null at the end of the test before it goes out of scope.
    ArchiveContentSource::install(&source);
    // Builds a new root on each call, because the children are chosen from the option as it stands
    // at that time. The names are copied into strings, so nothing refers to the nodes once they
    // are freed.
    auto names = [] {
        auto* rootNode = new ContentRootNode(nullptr);
        CmLinkedList children;
        children.setOwnership(CmContainer::kOwning);
        rootNode->getChildren(children);
        std::vector<std::string> out;
        for (CmLinkedListNode* node = children.getHead(); node; node = node->next) {
            const bool category = node->element->isKindOf("ArchiveCategoryNode");
            // A category row opens on a click; it does not choose.
            if (category) {
                EXPECT_TRUE(MyTreeViewPopupSelector::keepsOpen(node->element));
            }
            out.push_back(std::string(category ? "category " : "") +
                          static_cast<BrowserNode*>(node->element)->getName().str());
        }
        rootNode->release();
        return out;
    };
    // The test relies on the editor's set-up having stored 1 for the category option, so this
    // first call needs no switch to be set.
    const std::vector<std::string> byCategory = names();
    ASSERT_EQ(byCategory.size(), 3u);
    EXPECT_EQ(byCategory[0], "Load Program...");
    EXPECT_EQ(byCategory[1], "category " + std::string(ArchiveCategoryNode::nameOf(0x10000).str()));
    EXPECT_EQ(byCategory[2], "category " + std::string(ArchiveCategoryNode::nameOf(0x20001).str()));
    // The options dialog's switch stores the choice; by archive, no archive is known here.
    UValue* shown = valueOf(editor->getController("options"), "showCategories");
    // The notification is the point here: it makes the options page write the 0 into the default
    // pool, from where the next root reads it. With no archives known, only the command row is
    // left.
    shown->setAndNotify(0);
    int32 stored = -1;
    ASSERT_TRUE(FDefaultPool::getGlobal()->getInt("Player", "showContentCategories", stored));
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Load Program..."}));
    ArchiveContentSource::install(nullptr);
}

TEST_F(PlayerEditorTest, OnlyThePlayersPageShowsAndTheStartUpKeyTableIsThePlayers) {
    EXPECT_TRUE(editor->isPlayerPageOnly());
    EXPECT_STREQ(editor->getWindowTemplate(), "playerEditor");
    // Other pages are requested through both setters, and the editor must still stand on the
    // global page after each round. Nothing is refused with an error; the request is simply
    // redirected.
    for (int32 page : {KorvelEditor::kLoopPage, KorvelEditor::kMacroPage, KorvelEditor::kOptionsPage}) {
        editor->setPage(page);
        editor->setEditorPage(page);
        EXPECT_EQ(editor->getPage(), KorvelEditor::kGlobalPage) << page;
    }
    ERect* rect = nullptr;
    // The plug-in writes the address of its own rectangle into the pointer, so the test neither
    // allocates nor frees it. Width and height are taken as differences of the edges.
    ASSERT_EQ(plugin->dispatcher(effEditGetRect, 0, 0, &rect, 0.0f), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 800);
    EXPECT_EQ(rect->bottom - rect->top, 580);
    // The module's start-up ran the editor's key tables, then the player's in their place. It runs
    // once per process, so this is seen in a fresh one, whose start-up the fixture's plug-in ran.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failures inside the child process are not seen by the parent, so they are turned into its
    // exit code: 1 if a check failed, else 0. Leaving with _Exit skips destructors and exit
    // handlers, so the child does not tear down the plug-in.
    EXPECT_EXIT(
        {
            GCommandManager& manager = GCommandManager::global();
            EXPECT_NE(manager.findCommand("Player", "Load Program"), nullptr);
            EXPECT_NE(manager.findCommand("Program", "Reload Samples (from RAMSave)"), nullptr);
            EXPECT_EQ(manager.findCommand("Sample", "Play"), nullptr);
            EXPECT_EQ(manager.findCommand("Loop", "Zoom Full"), nullptr);
            std::_Exit(HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    // Off, the editor's pages come back from the macro page on.
    editor->setPlayerPageOnly(false);
    EXPECT_STREQ(editor->getWindowTemplate(), "macroEditor");
    editor->setPage(KorvelEditor::kLoopPage);
    EXPECT_EQ(editor->getPage(), KorvelEditor::kLoopPage);
}

TEST_F(PlayerEditorTest, ReloadSamplesIsOfferedOnceRamSaveReleasedSamples) {
    // The menu is rebuilt for each question, since the item's state is settled while the menu is
    // built. A missing item counts as not enabled.
    auto reloadEnabled = [this] {
        UMenu* menu = editor->buildMainMenu();
        UMenuItem* item = menu->findItemByTitle("Reload Samples (from RAMSave)");
        const bool enabled = item && item->isEnabled();
        menu->release();
        return enabled;
    };
    EXPECT_FALSE(reloadEnabled());
    VstSamplerPatch* program = plugin->getCurrentProgram();
    ASSERT_NE(program, nullptr);
    VstSample* zone = plugin->getSamplesPool()->createSample(program);
    program->addZone(zone);
    // The RAMSave process releases the zones no voice played.
    editor->setRamSave(true);
    // Queued before the mode is switched off, because that call asks its question and takes the
    // answer while it runs. The new zone was never played, so it is among those released, and that
    // is what enables the menu item.
    plat::pushAlertAnswer({plat::AlertAnswer::kButton, 1});
    editor->setRamSave(false);
    EXPECT_TRUE(zone->isPurged());
    EXPECT_TRUE(reloadEnabled());
}

} // namespace

namespace {

// Presses the check box (when tick) and then the button of the own alert the bank question uses.
void answerBankQuestion(int32 button, bool tick, int* asked) {
    plat::setModalLoopHook([=](plat::WindowRef) {
        auto* alert = dynamic_cast<UAlert*>(UDesktop::getDesktop()->getFrontModalWindow());
        if (!alert) return;
        ++*asked;
        CmArray controls;
        alert->collectViews("UControl", &controls, true);
        // Finds the first control with the tag and sets its value with a notification, as a click
        // would. Without such a control nothing is pressed.
        auto press = [&](int32 tag) {
            for (int32 i = 0; i < controls.getCount(); ++i)
                if (auto* control = static_cast<UControl*>(controls.at(i)); control->getTag() == tag)
                    return control->getValue()->setAndNotify(1);
        };
        // The box comes before the button, because the button ends the alert and the box's state
        // has to be set by then.
        if (tick) press(UAlert::kCheckBoxTag);
        press(button);
    });
}

TEST_F(PlayerEditorTest, TheChosenRowPerformsItsCommandOrLoadsTheArchivesBankAfterTheQuestion) {
    auto* global = static_cast<KorvelPlayerGlobalEditor*>(editor->getController("global")->getObject());
    // A command row: its command, on the part of the row that asked.
    plat::clearOpenedUrls();
    auto* website = new CommandNode(nullptr, "Player", "Website", "Website");
    global->loadChosen(3, website);
    website->release();
    EXPECT_EQ(plugin->getCurrentPart(), 3);
    EXPECT_EQ(plat::getOpenedUrls(), (std::vector<std::string>{KorvelPlayerEditor::kWebsiteAddress}));

    // A content file whose bank names program 8 "Seventh".
    VstSamplerPatch* programs[128] = {};
    for (int32 i = 0; i < 128; ++i)
        programs[i] = plugin->getProgram(i);
    // Program 8 has index 7. The name goes into the bank file saved below; each round later
    // renames the program to "Changed", so reading "Seventh" again proves that the bank was
    // loaded.
    programs[7]->setName("Seventh");
    folder("src");
    VstPath bank(at("src/all.fxb").c_str());
    ASSERT_TRUE(plugin->saveBankFile(&bank, programs));
    touch("src/archive.xml", "<ArchiveInfo>\r\n\t<info name=\"FriendlyName\" value=\"Kit\"/>\r\n"
                             "\t<info name=\"ShortName\" value=\"Kit\"/>\r\n"
                             "\t<info name=\"GUID\" value=\"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}\"/>\r\n"
                             "</ArchiveInfo>\r\n");
    // The compression engine and the archive file type are registered before an archive is built
    // or mounted, since both steps depend on them.
    PZlibEngine::registerComponent();
    FResourceArchive::registerFileType();
    FNPath container(at("Kit.ksb").c_str(), FPath::kFile);
    FNPath source(at("src").c_str(), FPath::kFolder);
    {
        // Built and closed in its own scope, so the file is complete and no longer held by this
        // object when ArchiveRoot mounts it.
        FResourceArchive archive(&container);
        ASSERT_TRUE(archive.build(&source, FResourceArchive::kIncludeSubFolders, nullptr, nullptr));
        archive.close();
    }
    auto* kit = new ArchiveRoot(nullptr, new FNPath(at("Kit.ksb").c_str(), FPath::kFile));
    ASSERT_TRUE(kit->isMounted());
    EXPECT_TRUE(MyTreeViewPopupSelector::keepsOpen(kit)) << "an archive root is chosen with Return only";
    struct Case {
        int32 button;
        bool tick;
        int asked;
        const char* name;
    };
    // The counter runs on over the rounds. Round one asks (1) and is cancelled, so "Changed"
    // stays; round two asks (2), ticks the box and loads "Seventh"; round three would press
    // Cancel, but no question comes, so the count stays 2 and the bank loads.
    int asked = 0;
    // The setting is stored beyond a single load, so it is put to 0 here to make sure that the
    // first round asks.
    FDefaultPool::getGlobal()->setInt("import", "DontAskForBankLoading", 0);
    // Cancel loads nothing; Load with the box ticked loads; then no question comes.
    for (const Case& c : {Case{2, false, 1, "Changed"}, Case{1, true, 2, "Seventh"}, Case{2, false, 2, "Seventh"}}) {
        programs[7]->setName("Changed");
        answerBankQuestion(c.button, c.tick, &asked);
        global->loadChosen(5, kit);
        plat::setModalLoopHook(nullptr);
        EXPECT_EQ(asked, c.asked) << c.button;
        EXPECT_STREQ(plugin->getProgram(7)->getName(), c.name) << c.button;
        // Checked in the cancelled round: the row's part becomes current even though no bank is
        // loaded.
        if (c.asked == 1) {
            EXPECT_EQ(plugin->getCurrentPart(), 5) << "the row's part";
        }
    }
    int32 dontAsk = 0;
    ASSERT_TRUE(FDefaultPool::getGlobal()->getInt("import", "DontAskForBankLoading", dontAsk));
    EXPECT_EQ(dontAsk, 1) << "the ticked box stops the question";

    // With the archive mounted "About Content" lists it in the archive information dialog, in the
    // extended form (with its path) that the plug-in's file system asks for.
    UIWizard::getInstance()->setDescription(nullptr);
    ASSERT_TRUE(UIWizard::getInstance()->addDescriptionText(
        "<skin><template name=\"ArchiveInfoDialog\" size=\"0,0,200,60\"><label title=\"Name\" size=\"4,4,96,16\"/>"
        "<variant condition=\"extended\"><label title=\"Path\" size=\"4,24,96,16\"/></variant></template></skin>"));
    std::string shownTitle;
    bool pathShown = false;
    // Reads the title and looks for the "Path" label while the dialog is up, then ends the modal
    // loop; without that the command would not return. The label exists only in the template's
    // "extended" variant, so finding it tells which form was used.
    plat::setModalLoopHook([&](plat::WindowRef window) {
        if (UWindow* dialog = UDesktop::getDesktop()->getFrontModalWindow()) {
            shownTitle = dialog->getTitle();
            CmArray labels;
            dialog->collectViews("ULabel", &labels, true);
            for (int32 i = 0; i < labels.getCount(); ++i)
                pathShown = pathShown || static_cast<UView*>(labels.at(i))->getName() == "Path";
        }
        plat::quitAppModalLoop(window);
    });
    UAlert::clearShownMessages();
    ASSERT_TRUE(PluginModule::fileSystem->hasExtendedInfo());
    EXPECT_TRUE(editor->performCommand("Player", "About Content"));
    EXPECT_EQ(shownTitle, "About Content...");
    EXPECT_TRUE(pathShown);
    // Without the option the plain form.
    PluginModule::fileSystem->flags &= ~FVstFileSystem::extendedInfo;
    pathShown = false;
    EXPECT_TRUE(editor->performCommand("Player", "About Content"));
    EXPECT_FALSE(pathShown);
    PluginModule::fileSystem->flags |= FVstFileSystem::extendedInfo;
    plat::setModalLoopHook(nullptr);
    UIWizard::getInstance()->setDescription(nullptr);
    // With an archive mounted the dialog takes the place of the "not found" alert, so neither call
    // may have shown a message.
    EXPECT_TRUE(UAlert::getShownMessages().empty());
    // Released last, as the archive has to stay mounted for "About Content" to find it.
    kit->release();
}

} // namespace
