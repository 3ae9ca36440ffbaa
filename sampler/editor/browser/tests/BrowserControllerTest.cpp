/*
 * Runs a complete browser page, built from a small skin template, over a real temporary folder and
 * checks what its tree and folder view show. The fixture writes the files, registers one file
 * type, sets the page's root and puts the view into a window. Tests then select nodes, set values
 * or send command messages to the page, and look at the tree entries that both views share.
 * Entries are looked up by name through row(), which fills the parent first, so tests look them up
 * again after the page has re-read a folder.
 */
#include "sampler/editor/browser/BrowserController.h"
#include "sampler/editor/browser/BrowserInformer.h"
#include "sampler/editor/browser/BrowserNodeFilter.h"
#include "sampler/editor/browser/FolderNode.h"
#include "sampler/editor/browser/RootNode.h"
#include "sampler/editor/browser/VstFileNode.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GFolderViewer.h"
#include "framework/edit/GKeyCommand.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeViewer.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UProgressDialog.h"
#include "framework/ui/views/USeparatorView.h"
#include "platform/PlatOpen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Registered and unregistered by its address, so it must outlive every fixture, which a
// namespace-scope object does.
FFileType wavType("Wave File", nullptr, "wav");

// File rows carry a small blue icon of their own.
BrowserNode* makeFileNode(BrowserNode* parent, FPath* path) {
    // Painted once, when the first file node is made, and shared by all later ones.
    static UDIBitmap* icon = paintBitmap(16, 16, [](UDrawPort& port) {
        port.setBrush(UBrush(UColor(0x3070D0u)));
        port.fillRect(URect(3, 2, 13, 14));
    });
    return new FileNode(parent, path, icon);
}

// A browser page built from a skin template with a tree and a folder view over a temporary folder
// holding Drums / { Kick 01.wav, BigKick.wav, Snare.wav, Loops / { loop.wav } } and Keys / {}.
class BrowserPageFixture : public ControlFixture {
protected:
    BrowserPageFixture() : wizard(false) {
        // The start-up hooks registered the sampler's own file nodes; this page lists its own types.
        VstFileTypes::unregisterNodes();
        // Must come before the tree is filled, because the folder listing makes its file rows from
        // the registered types.
        FileNode::registerFileType(&wavType, makeFileNode, nullptr);
        // Process id and test name keep parallel runs apart. What an earlier run with the same
        // name left behind is removed before the files are written.
        folder = fs::temp_directory_path() / ("browser-page-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        for (const char* name : {"Drums/Kick 01.wav", "Drums/BigKick.wav", "Drums/Snare.wav", "Drums/Loops/loop.wav"})
            file(name);
        fs::create_directories(folder / "top" / "Keys");
        page = new BrowserController(new BrowserNodeFilter, "browserPage");
        rootNode = new RootNode(page, "root");
        // The page shows "top" as its root, so rootRow() stands for that folder and not for
        // rootNode, which is its parent.
        top = new FolderNode(rootNode, new FNPath((folder / "top").c_str(), FPath::kFolder));
        page->setRoot(top);
        EXPECT_TRUE(wizard.addDescriptionText(
            "<skin><templates><template name=\"BrowserPage\" size=\"0,0,400,300\">"
            "<view name=\"tree\" size=\"0,0,150,300\"/><view name=\"folder\" size=\"155,0,400,300\"/>"
            "</template></templates></skin>"));
        // The page is passed as the controller, and the template's view names "tree" and "folder"
        // are how it comes to hold the two viewers read below.
        view = wizard.createView("BrowserPage", page);
        showInWindow(view, URect(100, 100, 500, 400));
        // The casts give null when the template failed to build a viewer. The first test checks
        // for that.
        treeViewer = dynamic_cast<GTreeViewer*>(page->getTreeViewer());
        folderViewer = dynamic_cast<GFolderViewer*>(page->getFolderViewer());
    }
    // Windows are closed first, while the page that controls their views still exists. The
    // defaults are removed so that a stored position cannot reach the next test.
    ~BrowserPageFixture() override {
        for (UWindow* window : windows)
            window->close();
        windows.clear();
        page->release();
        rootNode->release();
        FileNode::unregisterFileType(&wavType);
        FDefaultPool::getGlobal()->removeDefaults("browserPage", 0);
        fs::remove_all(folder);
    }

    // Creates the missing folders on the way. The stream is a temporary, so the file is complete
    // and closed when the call returns.
    void file(const std::string& name, const std::string& contents = "x") {
        const fs::path path = folder / "top" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << contents;
    }
    // Fills the parent before searching, so it also finds rows that no view has opened yet. The
    // parent must not be null, and a name that is not listed gives null.
    GTreeEntry* row(GTreeEntry* parent, const std::string& name) {
        page->getTree()->fill(parent);
        for (GTreeEntry* sub = parent->firstSubEntry(); sub; sub = sub->nextSibling())
            if (static_cast<BrowserNode*>(sub->dataObject)->getName() == name.c_str()) return sub;
        return nullptr;
    }
    // Does not fill, in contrast to row(): it reports the entries as the page left them, which is
    // what the filter and re-read checks need.
    std::vector<std::string> names(GTreeEntry* parent) {
        std::vector<std::string> out;
        for (GTreeEntry* sub = parent->firstSubEntry(); sub; sub = sub->nextSibling())
            out.push_back(static_cast<BrowserNode*>(sub->dataObject)->getName().str());
        return out;
    }
    BrowserNode* nodeOf(GTreeEntry* entry) { return static_cast<BrowserNode*>(entry->dataObject); }
    // Sends the action the way a menu or key command arrives. The result is 1 when the page
    // handled it and 0 when the name is unknown to it. Action and message live on the stack, for
    // the length of the call.
    int32 perform(const char* category, const char* name) {
        GAction action(category, name);
        FMessage message(GCommandManager::kInterpret);
        message.setObject(GAction::kActionArgument, &action, 0);
        return page->notify(&message);
    }
    GTreeEntry* rootRow() { return page->getTree()->root; }

    fs::path folder;
    UIWizard wizard;
    BrowserController* page = nullptr;
    RootNode* rootNode = nullptr;
    FolderNode* top = nullptr;
    UView* view = nullptr;
    GTreeViewer* treeViewer = nullptr;
    GFolderViewer* folderViewer = nullptr;
};

TEST_F(BrowserPageFixture, SkinBuildsBothViewsAndAFolderSelectedInTheTreeTitlesTheFolderView) {
    ASSERT_NE(treeViewer, nullptr);
    ASSERT_NE(folderViewer, nullptr);
    EXPECT_EQ(page->getInformer()->getTreeViewer(), treeViewer);
    EXPECT_EQ(page->getInformer()->getFolderViewer(), folderViewer);
    GTreeEntry* drums = row(rootRow(), "Drums");
    ASSERT_NE(drums, nullptr);
    // Selecting a node moves the tree's anchor and also chooses the folder shown in the other
    // view, as the title shows.
    ASSERT_TRUE(page->selectNode(nodeOf(drums)));
    EXPECT_EQ(treeViewer->getAnchor(), drums);
    FTypes::String title;
    page->getValue("folderTitle")->getString(title);
    EXPECT_STREQ(title.str(), "Folder: Drums");

    // The name filter narrows the shown folder's rows, files and folders alike.
    page->getValue("filter")->setTextNotify("kick", true);
    // The match ignores case and may start anywhere in the name, so "kick" finds BigKick.wav too.
    // The Loops folder does not match and goes away, and clearing the text brings it back.
    EXPECT_EQ(names(drums), (std::vector<std::string>{"BigKick.wav", "Kick 01.wav"}));
    page->getValue("filter")->setTextNotify("", true);
    EXPECT_EQ(names(drums), (std::vector<std::string>{"Loops", "BigKick.wav", "Kick 01.wav", "Snare.wav"}));
}

// Files copied into a folder after its rows were read show when the folder is chosen again.
TEST_F(BrowserPageFixture, AFolderChosenAgainAfterAChangeOnDiskListsItsNewFiles) {
    GTreeEntry* drums = row(rootRow(), "Drums");
    ASSERT_TRUE(page->selectNode(nodeOf(drums)));
    EXPECT_EQ(names(drums), (std::vector<std::string>{"Loops", "BigKick.wav", "Kick 01.wav", "Snare.wav"}));
    GTreeEntry* keys = row(rootRow(), "Keys");
    // Leaves Drums, so that selecting it later is a real change of folder.
    ASSERT_TRUE(page->selectNode(nodeOf(keys)));
    // Another second on the folder's clock, whatever the file system's resolution.
    const fs::path drumsFolder = folder / "top" / "Drums";
    file("Drums/Hat.wav");
    // On a coarse clock the new file could leave the folder's time equal to the one already read.
    // One second more makes the difference certain.
    fs::last_write_time(drumsFolder, fs::last_write_time(drumsFolder) + std::chrono::seconds(1));
    drums = row(rootRow(), "Drums");
    ASSERT_TRUE(page->selectNode(nodeOf(drums)));
    EXPECT_EQ(names(drums),
              (std::vector<std::string>{"Loops", "BigKick.wav", "Hat.wav", "Kick 01.wav", "Snare.wav"}));
}

TEST_F(BrowserPageFixture, PageRendersTheTreeAndTheSelectedFoldersRows) {
    GTreeEntry* drums = row(rootRow(), "Drums");
    page->selectNode(nodeOf(drums));
    // Just the entry is set; locateRow has to find the row in the folder view and complete it
    // before it can be selected.
    GTreeRow kick;
    kick.entry = row(drums, "Kick 01.wav");
    ASSERT_TRUE(folderViewer->locateRow(kick));
    folderViewer->selectRow(kick, false);
    EXPECT_TRUE(matchesGolden("browser-page", windows.front()));
}

TEST_F(BrowserPageFixture, KeysRefreshAndUpActOnTheCurrentRow) {
    GCommandManager& commands = GCommandManager::global();
    const struct {
        const char* key;
        const char* command;
    } keys[] = {{"F5", "Refresh"}, {"Backspace", "Up"}};
    // Looks for the key's code by its name. Gaps in the code range have no name, hence the null
    // check, and a name that is not found leaves code 0.
    for (const auto& each : keys) {
        uint8 virtualKey = 0;
        for (int32 k = 1; k <= UKeyCode::kNamedKeys; ++k)
            if (const char* name = UKeyCode::getKeyName(k); name && std::string(name) == each.key)
                virtualKey = uint8(k);
        GKeyCommand* bound = commands.findKeyCommandByKey(UKeyCode(0, virtualKey, 0));
        ASSERT_NE(bound, nullptr) << each.key;
        // The editor's catalogue, installed first, keeps Backspace for its "Delete".
        if (bound->getCategory() == "Edit" && bound->getCommandName() == "Delete") continue;
        // The player's table, installed at start-up, keeps it for "Clear Current Program".
        if (bound->getCategory() == "Global" && bound->getCommandName() == "Clear Current Program") continue;
        EXPECT_EQ(bound->getCategory(), "Browser");
        EXPECT_EQ(bound->getCommandName(), each.command);
    }
    GTreeEntry* drums = row(rootRow(), "Drums");
    page->selectNode(nodeOf(drums));
    // Written while Drums is selected and without touching the folder's time, so the row has to
    // come from the Refresh command.
    file("Drums/Clap.wav");
    EXPECT_EQ(perform("Browser", "Refresh"), 1);
    drums = row(rootRow(), "Drums");
    EXPECT_NE(row(drums, "Clap.wav"), nullptr) << "re-read";
    EXPECT_EQ(perform("Browser", "Up"), 1);
    EXPECT_EQ(treeViewer->getAnchor(), rootRow());
    // An unknown name in the right category is left unhandled.
    EXPECT_EQ(perform("Browser", "Other"), 0);
}

TEST_F(BrowserPageFixture, ExpandAllNeverFollowsLinksAndCollapseAllKeepsTheRoot) {
    // The link closes a loop, top / Drums / Loops / again / Drums and so on. An expansion that
    // followed it would not come to an end.
    fs::create_directory_symlink(folder / "top", folder / "top" / "Drums" / "Loops" / "again");
    EXPECT_EQ(perform("Browser", "Expand all"), 1);
    GTreeEntry* loops = row(row(rootRow(), "Drums"), "Loops");
    ASSERT_NE(loops, nullptr);
    EXPECT_TRUE(loops->flags & GTreeEntry::kEntryExpanded);
    // The link leads back to the top folder: listed (as its target), reached a second time,
    // never opened again.
    GTreeEntry* again = row(loops, "top");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->flags & GTreeEntry::kEntryExpanded);
    EXPECT_EQ(perform("Browser", "Collapse all"), 1);
    EXPECT_TRUE(rootRow()->flags & GTreeEntry::kEntryExpanded);
    EXPECT_FALSE(row(rootRow(), "Drums")->flags & GTreeEntry::kEntryExpanded);
}

TEST_F(BrowserPageFixture, OptionExpansionShowsThePathsAndStopsAtCancel) {
    // The record of shown dialogs is shared, so earlier ones are cleared before this test reads
    // the last one.
    UProgressDialog::clearShownDialogs();
    // Scripts the cancel for the second step: Drums is opened in the first, and Loops would have
    // been the next.
    UProgressDialog::scriptAbortAt(2);
    GTreeEntry* drums = row(rootRow(), "Drums");
    controller.setModifiers(UKeyCode::kOption);
    EXPECT_TRUE(page->getInformer()->expanderClicked(drums));
    // Modifier state and abort script outlast the call, so both are put back before anything is
    // checked.
    controller.setModifiers(0);
    UProgressDialog::scriptAbortAt(-1);
    const auto dialogs = UProgressDialog::getShownDialogs();
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back().title, "Expanding ...");
    ASSERT_FALSE(dialogs.back().texts.empty());
    // The dialog's first text is the full path of the folder that was clicked.
    EXPECT_EQ(dialogs.back().texts.front(), (folder / "top" / "Drums").string());
    EXPECT_TRUE(drums->flags & GTreeEntry::kEntryExpanded);
    EXPECT_FALSE(row(drums, "Loops")->flags & GTreeEntry::kEntryExpanded) << "cancelled before the next folder";
}

TEST_F(BrowserPageFixture, PropertiesOfRowsAndShowInExplorer) {
    // Written before row() fills Drums. 1536 bytes divided by 1024 give the "1.50 KB" expected
    // below.
    file("Drums/big.wav", std::string(1536, 'x'));
    GTreeEntry* drums = row(rootRow(), "Drums");
    BrowserNode* big = nodeOf(row(drums, "big.wav"));
    BrowserNodeInfoController info(big);
    EXPECT_EQ(info.getText("name"), "big.wav");
    EXPECT_EQ(info.getText("info"), "1.50 KB");
    EXPECT_EQ(info.getText("path"), (folder / "top" / "Drums" / "big.wav").string());
    EXPECT_TRUE(info.checkCondition("isNativeFile"));
    EXPECT_TRUE(info.checkCondition("hasInfo"));
    plat::clearOpenedUrls();
    UValue* show = info.getValue("showInExplorer");
    show->setValue(1);
    // The value is set without a window around it, so the test delivers the change to the
    // controller itself. The platform layer records the address to open, and the folder's name
    // must appear in it.
    info.update(show, kChanged);
    ASSERT_EQ(plat::getOpenedUrls().size(), 1u);
    EXPECT_NE(plat::getOpenedUrls()[0].find("Drums"), std::string::npos);

    // A plain node without a path: it has a type text, but the conditions that depend on a path or
    // a real file are false.
    BrowserNode plain(nullptr, "virtual");
    BrowserNodeInfoController virtualInfo(&plain);
    EXPECT_EQ(virtualInfo.getText("type"), "Virtual Folder");
    EXPECT_FALSE(virtualInfo.checkCondition("hasPath"));
    EXPECT_FALSE(virtualInfo.checkCondition("isNativeFile"));
}

TEST_F(BrowserPageFixture, ContextMenuOfATreeFolderRowEndsWithRefresh) {
    GTreeEntry* drums = row(rootRow(), "Drums");
    page->selectNode(nodeOf(drums));
    UContextMenu menu("menu", nullptr);
    FMessage message("ContextMenu");
    message.setObject("ContextMenu", &menu, 0);
    message.setObject("BaseView", treeViewer, 0);
    // The message must say where the click fell. Without it the page answers -1, and with it 2.
    EXPECT_EQ(page->notify(&message), -1) << "no Where";
    message.setInt("Where", 0);
    EXPECT_EQ(page->notify(&message), 2);
    std::vector<std::string> titles;
    for (int32 i = 0; i < menu.getMenu()->countItems(); ++i)
        titles.push_back(menu.getMenu()->getItem(i)->getTitle());
    // Stops before the index size - 2 below could run past the start of a shorter list.
    ASSERT_GE(titles.size(), 3u);
    EXPECT_EQ(titles.front(), "New Folder");
    EXPECT_EQ(titles[titles.size() - 2], "Properties");
    EXPECT_EQ(titles.back(), "Refresh");
}

TEST_F(BrowserPageFixture, ReopenedPageRestoresTheStoredSeparatorPosition) {
    // The stored value has to be there before viewCreated, which is where the page applies it. The
    // separator starts at 100 and must end up at 140.
    FDefaultPool::getGlobal()->setInt("browserPage", "separatorPos", 140);
    auto* separator = new USeparatorView();
    separator->setFrame(URect(100, 0, 105, 300), false);
    // Called directly, so the test needs no skin with a separator. The view stays with the test,
    // which releases it.
    page->viewCreated(separator, nullptr);
    EXPECT_EQ(separator->getFrame().left, 140);
    separator->release();
}

} // namespace
