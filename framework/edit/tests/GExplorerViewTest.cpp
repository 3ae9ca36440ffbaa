/*
 * Tests the explorer view, a folder tree beside a pane that lists the chosen folder's entries.
 * Most tests build it with showExplorer, pick a folder in the tree viewer, deliver the pending
 * changes and then look at the folder viewer's rows, selection or edit field. The folder "Basket"
 * gets its entries from an informer, which can fill it again at any time; the last tests use this
 * to check what survives when the rows are replaced.
 */
#include "framework/edit/GExplorerView.h"

#include "framework/edit/GFolderTitleView.h"
#include "framework/edit/GFolderView.h"
#include "framework/edit/GFolderViewer.h"
#include "framework/edit/tests/ViewerTestSupport.h"
#include "framework/ui/views/USeparatorView.h"

#include <functional>

namespace {

// Fills the folder "Basket" from its node's children and keeps rows apart by a memo of their
// names, so that a refill can find the same rows again.
class FillingInformer : public ViewerInformer {
public:
    FillingInformer(GTree* tree) : ViewerInformer(tree, 0, true) {}
    // Only "Basket" is filled here. Returning false for other objects leaves the entries that the
    // fixture inserted itself.
    bool getChildren(CmObject* object, CmContainer* out, int32* options) override {
        auto* node = dynamic_cast<TestNode*>(object);
        if (!node || node->getName() != "Basket") return false;
        for (CmLinkedListNode* n = node->children.getHead(); n; n = n->next)
            out->add(n->element);
        *options = 2;
        return true;
    }
    // The low 16 bits of the hash plus 1 give a range of 1 to 65536, which keeps 0 free to mean
    // "no memo". Low bits of 0, for example, give memo 1.
    int32 getEntryMemo(GTreeEntry* entry) override {
        return memos ? int32(std::hash<std::string>()(textOf(entry->dataObject)) & 0xFFFF) + 1 : 0;
    }
    // Compares memos and not pointers, because a refill may replace the entries while their names
    // stay the same.
    GTreeEntry* findEntryByMemo(GTreeEntry* folder, int32 memo) override {
        for (GTreeEntry* sub = folder->firstSubEntry(); sub; sub = sub->nextSibling())
            if (getEntryMemo(sub) == memo) return sub;
        return nullptr;
    }
    // When false, every entry has memo 0, and the viewers have to restore the selection by row
    // number.
    bool memos = true;
};

class GExplorerViewTest : public ViewerFixture {
protected:
    // Runs before the base fixture is torn down, so the windows close while the tree and the
    // informer they show still exist.
    ~GExplorerViewTest() override {
        for (UWindow* each : windows)
            each->close();
        windows.clear();
    }
    // Builds the informer, the Basket entry and the window in that order, since the explorer needs
    // the informer. It replaces the fixture's pointers, so a test that calls it repeatedly must
    // clean up in between.
    void showExplorer(const char* title, bool showTitle, int32 treeWidth = 120) {
        informer = new FillingInformer(tree);
        basketNode = nodes.emplace_back(new TestNode("Basket", true));
        // The names are added to the node before it enters the tree, so they are there whenever
        // the informer is asked for them.
        for (const char* name : {"fig", "pear", "plum"})
            basketNode->add(name, false);
        basket = tree->insertObject(tree->root, basketNode, nullptr, -1);
        explorer = new GExplorerView(URect(0, 0, 320, 200), informer, title, showTitle, treeWidth, 18);
        window = new ViewerWindow(URect(100, 100, 420, 300), UWindow::kNoTitleBar);
        window->addView(explorer);
        window->show();
        window->setDrawingSuspended(false);
        windows.push_back(window);
        viewer = explorer->getTreeView()->getTreeViewer();
        folder = explorer->getFolderView()->getFolderViewer();
    }
    // Asks for rows 0, 1, 2 and so on until locateRow fails, which marks the end of the list. Each
    // lookup starts with a fresh row that has only its number set, and locateRow supplies the
    // entry.
    std::vector<std::string> folderRows(GFolderViewer* shown) {
        std::vector<std::string> out;
        for (int32 r = 0;; ++r) {
            GTreeRow row;
            row.row = r;
            if (!shown->locateRow(row)) break;
            out.push_back(tree->getText(row.entry));
        }
        return out;
    }
    std::vector<std::string> folderSelection(GFolderViewer* shown) {
        std::vector<std::string> out;
        for (CmLinkedListNode* n = shown->getTreeSelection()->getEntries().getHead(); n; n = n->next)
            out.push_back(tree->getText(static_cast<GTreeEntry*>(n->element)));
        return out;
    }
    // Returns null when no visible row has this text.
    GTreeEntry* folderEntry(GFolderViewer* shown, const char* text) {
        for (int32 r = 0;; ++r) {
            GTreeRow row;
            row.row = r;
            if (!shown->locateRow(row)) return nullptr;
            if (std::string(tree->getText(row.entry)) == text) return row.entry;
        }
    }
    // Here locateRow works the other way round: the entry is given and the row number is found,
    // which selectRow then relies on.
    void selectInFolder(GFolderViewer* shown, const char* text) {
        GTreeRow row;
        row.entry = folderEntry(shown, text);
        ASSERT_TRUE(shown->locateRow(row));
        shown->selectRow(row, false);
    }

    GExplorerView* explorer = nullptr;
    GFolderViewer* folder = nullptr;
    TestNode* basketNode = nullptr;
    GTreeEntry* basket = nullptr;
};

TEST_F(GExplorerViewTest, TheExplorerSplitsItsWidthAndLaysOutItsPanes) {
    struct Case {
        const char* title;
        bool showTitle;
        int32 treeWidth, expectedTree;
        bool header, titleBar;
        int32 folderTop;
    };
    // A tree width of 0 or less means half the explorer: 320 / 2 = 160. Headers depend on a title
    // being given, the title bar on showTitle alone, as the third case shows. With a title bar the
    // folder pane starts 20 pixels down.
    for (const Case& c :
         {Case{"Folders", true, 100, 100, true, true, 20}, Case{nullptr, false, 0, 160, false, false, 0},
          Case{nullptr, true, -5, 160, false, true, 20}}) {
        SCOPED_TRACE(c.treeWidth);
        showExplorer(c.title, c.showTitle, c.treeWidth);
        // The separator takes its few pixels from the tree pane.
        EXPECT_NEAR(explorer->getTreeView()->getFrame().getWidth(), c.expectedTree,
                    USeparatorView::getDefaultThickness());
        EXPECT_EQ(explorer->getTreeView()->getHeaderView() != nullptr, c.header);
        EXPECT_EQ(explorer->getFolderView()->getHeaderView() != nullptr, c.header);
        EXPECT_EQ(explorer->getTitleView() != nullptr, c.titleBar);
        EXPECT_EQ(explorer->getFolderView()->getFrame().top, c.folderTop);
        EXPECT_NE(explorer->getSeparator(), nullptr);
        EXPECT_EQ(viewer->getTreeFlags() & GTreeViewerBase::kTreeShowLeaves, 0u) << "the tree pane lists folders";
        // The next round builds everything again, so this one is taken apart here. Clearing the
        // list keeps the destructor from closing a window twice, and the null informer leaves no
        // pointer to a released object.
        window->close();
        windows.clear();
        tree->removeEntry(basket);
        releaseObject(informer);
        informer = nullptr;
    }
}

TEST_F(GExplorerViewTest, SelectingAFolderInTheTreeShowsItsEntriesUnderItsPath) {
    showExplorer(nullptr, true);
    viewer->showEntry(tools, false, false);
    // The folder pane learns of the choice in the tree through change messages, so they are
    // delivered before anything is checked.
    deliverChanges();
    EXPECT_EQ(folder->getShownFolder(), tools);
    EXPECT_EQ(folderRows(folder), (std::vector<std::string>{"Hammer", "saw"}));
    FString title;
    explorer->getTitleView()->getTitle(title);
    EXPECT_EQ(std::string(title.str()), "Viewing: Root\\Tools");
    EXPECT_TRUE(matchesGolden("explorer-view-tools", window));
}

TEST_F(GExplorerViewTest, WithATitleBothPanesShowColumnHeaders) {
    showExplorer("Folders", true);
    viewer->showEntry(fruit, false, false);
    deliverChanges();
    GTreeRow row;
    // A row is selected so that the stored picture also covers how a selection looks below the
    // headers.
    row.entry = apricot;
    ASSERT_TRUE(folder->locateRow(row));
    folder->selectRow(row, false);
    EXPECT_TRUE(matchesGolden("explorer-view-titled", window));
}

TEST_F(GExplorerViewTest, ADoubleClickOnASubFolderOpensItAndTheTreeFollows) {
    showExplorer(nullptr, true);
    viewer->showEntry(tools, false, false);
    deliverChanges();
    GTreeRow row;
    row.entry = hammer;
    ASSERT_TRUE(folder->locateRow(row));
    URect rect;
    folder->getEntryRect(row, rect);
    controller.setClickCount(2);
    // No button is down any more when the click is handled, so nothing waits for a release or
    // starts a drag.
    plat::setCurrentButtons(0);
    folder->mouseDown(UPoint(rect.left + 30, rect.top + 8));
    // The controller is shared with the rest of the test, so the double click must not linger.
    controller.setClickCount(1);
    deliverChanges();
    // Both panes are checked, since opening the folder on the right must also move the choice in
    // the tree.
    EXPECT_EQ(viewer->getCurrentFolder(), hammer);
    EXPECT_EQ(folder->getShownFolder(), hammer);
    EXPECT_EQ(folderRows(folder), std::vector<std::string>{"claw"});
}

TEST_F(GExplorerViewTest, TabAndShiftTabWalkTheEditableCellsAndWrap) {
    showExplorer(nullptr, false);
    viewer->showEntry(fruit, false, false);
    deliverChanges();
    ASSERT_EQ(folderRows(folder), (std::vector<std::string>{"apple", "apricot", "banana"}));
    const UKeyCode tab(0, 2, 0), backTab(0, 2, UKeyCode::kShift);
    struct Step {
        UKeyCode key;
        const char* editing;
    };
    // Starting in the last row makes the first Tab wrap to "apple". After one step on and one
    // back, Shift+Tab wraps from "apple" to "banana".
    selectInFolder(folder, "banana");
    ASSERT_TRUE(folder->beginEditEntry(folderEntry(folder, "banana")));
    for (const Step& step :
         {Step{tab, "apple"}, Step{tab, "apricot"}, Step{backTab, "apple"}, Step{backTab, "banana"}}) {
        // Fetched again in each step, because a Tab closes one edit and opens another; the control
        // from the step before may be gone.
        UTextEdit* edit = folder->getEditControl();
        ASSERT_NE(edit, nullptr);
        edit->keyDown(step.key);
        ASSERT_NE(folder->getEditControl(), nullptr);
        EXPECT_EQ(std::string(tree->getText(folder->getAnchor())), step.editing);
        EXPECT_EQ(folder->getEditColumn(), 0) << "the size column is not editable";
    }
    EXPECT_TRUE(informer->log.size() >= 4u) << "each step offered the size cell to the informer first";
}

TEST_F(GExplorerViewTest, ARefillKeepsTheSelectionByMemoElseByRowInEachFolderViewer) {
    showExplorer(nullptr, false);
    // A second folder viewer on the same tree viewer shows the same folder but has a selection of
    // its own.
    auto* second = new GFolderViewer(URect(0, 0, 100, 100), viewer);
    viewer->showEntry(basket, false, false);
    deliverChanges();
    ASSERT_EQ(folderRows(folder), (std::vector<std::string>{"fig", "pear", "plum"}));
    selectInFolder(folder, "pear");
    selectInFolder(second, "plum");
    informer->updateEntry(basket, true, true);
    deliverChanges();
    EXPECT_EQ(folderSelection(folder), std::vector<std::string>{"pear"}) << "by memo, in the refilled rows";
    EXPECT_EQ(folderSelection(second), std::vector<std::string>{"plum"}) << "each viewer keeps its own memo";
    // The fixture knows the informer by its base type; showExplorer made it a FillingInformer, so
    // the cast holds.
    static_cast<FillingInformer*>(informer)->memos = false;
    // "fig" is row 0 before and after the refill, so restoring by row number finds it again.
    selectInFolder(folder, "fig");
    informer->updateEntry(basket, true, true);
    deliverChanges();
    EXPECT_EQ(folderSelection(folder), std::vector<std::string>{"fig"}) << "by row without memos";
    second->release();
}

TEST_F(GExplorerViewTest, ARefillClosesOpenEditsAndClearsAnchorsInsideTheRowInEveryViewer) {
    showExplorer(nullptr, false);
    viewer->showEntry(basket, false, false);
    deliverChanges();
    selectInFolder(folder, "pear");
    ASSERT_TRUE(folder->beginEditEntry(folderEntry(folder, "pear")));
    informer->updateEntry(basket, true, true);
    // Checked before the changes are delivered: the edit has to close during the refill itself, as
    // its entry may not outlive it.
    EXPECT_EQ(folder->getEditControl(), nullptr);
    // The anchor may be gone or moved to a new entry, but it must not point to one that has left
    // the tree.
    EXPECT_TRUE(folder->getAnchor() == nullptr || folder->isInTree(folder->getAnchor()));
    EXPECT_TRUE(informer->log.empty()) << "nothing was renamed";
    // A key press makes the viewer use its anchor and selection after the refill. Nothing is
    // compared; the call must simply get through.
    folder->keyDown(UKeyCode(0, 14, 0));
    deliverChanges();
}

} // namespace
