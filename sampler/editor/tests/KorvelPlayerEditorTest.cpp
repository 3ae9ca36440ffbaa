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
#include "platform/PlatSpecialFolders.h"
#include "platform/PlatVst2.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeViewBase.h"
#include "framework/edit/GTreeViewerBase.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UPopupWindow.h"
#include "sampler/editor/PluginModule.h"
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
#include <string>
#include <vector>

namespace {

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

class PlayerEditorTest : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        setenv(plat::kApplicationSupportFolderVariable, root.c_str(), 1);
        setenv("SAMPLER_CONTENTS_DIR", at("KorvelPlayer.vst/Contents").c_str(), 1);
        plat::clearAlertAnswers();
        plat::clearShownAlerts();
        plat::clearOpenedUrls();
        UAlert::clearShownMessages();
        plugin = std::make_unique<VstSamplerEdit>(hostCallback);
        plugin->setSampleRate(44100.0f);
        plugin->open();
        editor = dynamic_cast<KorvelPlayerEditor*>(plugin->getKorvelEditor());
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override {
        VSTPluginInfo::getGlobal().clear();
        plugin.reset();
        unsetenv(plat::kApplicationSupportFolderVariable);
        unsetenv("SAMPLER_CONTENTS_DIR");
        if (PluginModule::initialised) shutDownModule();
        TempFolder::TearDown();
    }
    // Each item's title, "-" for separators, sub-menus as "Title>" ... "<".
    static void titles(UMenu* menu, std::vector<std::string>& out) {
        for (int32 i = 0; i < menu->countItems(); ++i) {
            UMenuItem* item = menu->getItem(i);
            const char* title = item->getTitle() ? item->getTitle() : "";
            if (auto* sub = dynamic_cast<UMenu*>(item)) {
                out.push_back(std::string(title) + ">");
                titles(sub, out);
                out.push_back("<");
            } else {
                out.push_back(std::string(title) == UMenuItem::kSeparatorTitle ? "-" : title);
            }
        }
    }

    std::unique_ptr<VstSamplerEdit> plugin;
    KorvelPlayerEditor* editor = nullptr;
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
    for (const Row& row : {Row{500, "showOptions"}, Row{501, "aboutContent"}, Row{502, "outputsEdit"}}) {
        auto* value = dynamic_cast<UValue*>(editor->getValue(row.name));
        ASSERT_NE(value, nullptr) << row.name;
        EXPECT_EQ(value->getTag(), row.tag);
        EXPECT_EQ(value->getController(), static_cast<CmObject*>(editor));
    }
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
    UMenu* menu = editor->buildMainMenu();
    std::vector<std::string> shown;
    titles(menu, shown);
    std::vector<std::string> expected = head;
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(shown, expected);
    auto* load = dynamic_cast<UCommandMenuItem*>(menu->getItem(2));
    ASSERT_NE(load, nullptr);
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
    const int32 before = learn->getValue();
    EXPECT_TRUE(editor->performCommand("Player", "Learn"));
    EXPECT_NE(learn->getValue(), before);
    EXPECT_TRUE(editor->performCommand("Player", "Learn"));
    EXPECT_EQ(learn->getValue(), before);
    EXPECT_FALSE(editor->performCommand("Player", "Unknown"));
    EXPECT_FALSE(editor->performCommand("Global", "Website"));
    // A file selector closed without a choice loads nothing.
    EXPECT_TRUE(editor->performCommand("Player", "Load Program"));
    EXPECT_TRUE(editor->performCommand("Player", "Load Bank"));
}

TEST_F(PlayerEditorTest, TheKeyCommandTableReplacesEveryCommand) {
    GCommandManager manager;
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
    for (const Bound& bound :
         {Bound{UKeyCode('Z', 0, 4), "Edit", "Undo"}, Bound{UKeyCode('A', 0, 4), "Edit", "Select All"},
          Bound{table[1].key, "Global", "Clear Current Program"},
          Bound{table[2].key, "Global", "Clear Current Program"}, Bound{table[15].key, "Navigate", "Select Left"}}) {
        GKeyCommand* found = manager.findKeyCommandByKey(bound.key);
        ASSERT_NE(found, nullptr) << bound.name;
    }
    EXPECT_STREQ(table[17].category, "Player");
    EXPECT_STREQ(table[27].name, "Learn");
}

TEST_F(PlayerEditorTest, TheContentRootStartsWithLoadProgramAndTheClickRule) {
    auto* rootNode = new ContentRootNode(nullptr);
    EXPECT_STREQ(rootNode->getName().str(), "CONTENT");
    CmLinkedList children;
    children.setOwnership(CmContainer::kOwning);
    rootNode->getChildren(children);
    ASSERT_GE(children.getCount(), 1);
    auto* first = dynamic_cast<CommandNode*>(children.getHead()->element);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->getCategory().str(), "Player");
    EXPECT_STREQ(first->getCommandName().str(), "Load Program");
    EXPECT_STREQ(first->getName().str(), "Load Program...");
    EXPECT_FALSE(MyTreeViewPopupSelector::keepsOpen(first)) << "a command row chooses";
    EXPECT_TRUE(MyTreeViewPopupSelector::keepsOpen(rootNode)) << "a row without a file keeps it open";
    EXPECT_FALSE(MyTreeViewPopupSelector::keepsOpen(nullptr));
    rootNode->release();
}

} // namespace

namespace {

// The rows of the pop-up's tree at its first loop pass, which then ends the pop-up.
std::vector<std::string> popupRows;
int popupPasses = 0;

bool readPopupAndStop() {
    if (popupPasses++ == 0)
        if (UPopupWindow* shown = UPopupWindow::getExclusive())
            if (auto* tree = dynamic_cast<GTreeViewBase*>(shown->getFirstChild()))
                if (GTreeViewerBase* viewer = tree->getViewer())
                    for (int32 r = 0;; ++r) {
                        GTreeRow row;
                        row.row = r;
                        if (!viewer->locateRow(row) || !row.entry) break;
                        auto* node = dynamic_cast<BrowserNode*>(row.entry->dataObject);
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
