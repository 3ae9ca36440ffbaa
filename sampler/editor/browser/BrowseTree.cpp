/*
 * Saves and restores what one browse tree shows while another takes its place, and lists the top
 * level of the tree on view. Rows are kept as live tree entries, whereas selections are kept as
 * text, so they can be found again after rows were rebuilt or the program restarted. The save and
 * restore methods work in pairs, and restoreRows has to come before restoreView, which searches
 * the restored rows. The root node reads its currentTree on each listing, so that pointer must be
 * set before children are requested.
 */
#include "sampler/editor/browser/BrowseTree.h"

#include "sampler/editor/browser/ArchiveListNode.h"
#include "sampler/editor/browser/BrowserController.h"
#include "sampler/editor/browser/FolderNode.h"
#include "sampler/editor/browser/ImportController.h"

#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeViewerBase.h"
#include "framework/edit/GViewer.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/ui/views/UScrollView.h"
#include "platform/PlatFolders.h"

#include <cstdio>
#include <string>

namespace {

// The search begins with the viewer itself and climbs through its parents; null when none of them
// scrolls.
UScrollView* scrollViewOf(GViewer* viewer) {
    for (UView* view = viewer; view; view = view->getParent())
        if (auto* scroll = dynamic_cast<UScrollView*>(view)) return scroll;
    return nullptr;
}

// Without a scroll view both positions become 0 instead of keeping their old values.
void readScroll(GViewer* viewer, int32& h, int32& v) {
    UScrollView* scroll = scrollViewOf(viewer);
    h = scroll ? scroll->getHorizontalPosition() : 0;
    v = scroll ? scroll->getVerticalPosition() : 0;
}

void writeScroll(GViewer* viewer, int32 h, int32 v) {
    if (UScrollView* scroll = scrollViewOf(viewer)) {
        scroll->setHorizontalPosition(h);
        scroll->setVerticalPosition(v);
    }
}

// Makes the row the whole selection. A missing row, or a viewer that is no tree viewer, leaves the
// selection as it was.
void focus(GViewer* viewer, GTreeEntry* row) {
    auto* tree = dynamic_cast<GTreeViewerBase*>(viewer);
    if (!tree || !row) return;
    CmLinkedList rows;
    rows.add(row);
    tree->selectEntries(&rows, true);
}

// The anchor stands for the selection, so of several selected rows one is remembered.
GTreeEntry* focusRow(GViewer* viewer) {
    auto* tree = dynamic_cast<GTreeViewerBase*>(viewer);
    return tree ? tree->getAnchor() : nullptr;
}

} // namespace

// --- BrowseTree ---

BrowseTree::BrowseTree(int32 treeIndex, const char* pageName) : index(treeIndex) {
    // The two lists differ in ownership: entries shares its rows with the tree model, while
    // rootNodes owns its nodes.
    entries.setOwnership(CmContainer::kShared);
    rootNodes.setOwnership(CmContainer::kOwning);
    char text[256];
    std::snprintf(text, sizeof text, "%s %d", pageName ? pageName : "", int(treeIndex));
    groupName.assign(text);
    // Runs before the titles are set because reset clears showArchives, which the branch for trees
    // above 3 turns on again. Trees 1 to 3 skip it and keep the defaults, with drives and archives
    // both shown.
    if (index == 0 || index > 3) reset();
    if (index >= 1 && index <= 3) {
        std::snprintf(text, sizeof text, "File Browser %d", int(index));
        title.assign(text);
    } else if (index > 3) {
        // Numbering restarts for this group: index 4 becomes "Auto Browse 1".
        std::snprintf(text, sizeof text, "Auto Browse %d", int(index - 3));
        title.assign(text);
        showArchives = true;
    }
}

// Names every member by hand, so a field added to the class must be added here too or a clone
// starts with its default value.
BrowseTree::BrowseTree(const BrowseTree& other)
    : CmObject(other), entries(other.entries), rootNodes(other.rootNodes), browsePath(other.browsePath),
      folderEntry(other.folderEntry), treeScrollH(other.treeScrollH), treeScrollV(other.treeScrollV),
      folderScrollH(other.folderScrollH), folderScrollV(other.folderScrollV), showDrives(other.showDrives),
      showArchives(other.showArchives), built(other.built), isSorted(other.isSorted), title(other.title),
      index(other.index), groupName(other.groupName) {}

// The old list is dropped first, so a null root leaves nothing saved.
void BrowseTree::saveRows(GTreeEntry* root) {
    entries.removeAll();
    if (!root) return;
    for (GTreeEntry* row = root->firstSubEntry(); row; row = row->nextSibling())
        entries.add(row);
}

void BrowseTree::restoreRows(GTree* tree) {
    GTreeEntry* root = tree ? tree->root : nullptr;
    if (!root) return;
    for (CmLinkedListNode* each = entries.getHead(); each; each = each->next) {
        auto* row = static_cast<GTreeEntry*>(each->element);
        // The tree takes over a reference on each row it accepts, so one is added beforehand and
        // given back when the insertion is refused. The list keeps its own either way.
        row->incRef();
        if (!root->insertSubEntry(tree, row, -1)) row->release();
    }
}

// Call it while the tree's rows are still in place, since the path and the folder row's name are
// read from the model.
void BrowseTree::saveView(GTree* tree, GViewer* treeViewer, GViewer* folderViewer) {
    if (GTreeEntry* row = focusRow(treeViewer); row && tree) {
        FString path;
        // browsePath changes only when a path could be built; with no selected row the earlier one
        // stays. folderEntry below is emptied in the same case.
        if (tree->getPath(row, path, kPathSeparator, nullptr)) browsePath = path;
    }
    if (treeViewer) readScroll(treeViewer, treeScrollH, treeScrollV);
    GTreeEntry* folderRow = focusRow(folderViewer);
    const char* name = folderRow && tree ? tree->getText(folderRow) : nullptr;
    folderEntry.assign(name ? name : "");
    if (folderViewer) readScroll(folderViewer, folderScrollH, folderScrollV);
}

// Gives up at the first missing piece: without a saved path or a matching tree row, neither
// selection nor scrolling is touched.
void BrowseTree::restoreView(GTree* tree, GViewer* treeViewer, GViewer* folderViewer) {
    if (!tree || browsePath.isEmpty()) return;
    GTreeEntry* row = tree->findEntryByPath(browsePath.str(), kPathSeparator, nullptr, false);
    if (!row || !treeViewer) return;
    focus(treeViewer, row);
    // Written after the selection, so the saved position wins over any scrolling the selection
    // caused.
    writeScroll(treeViewer, treeScrollH, treeScrollV);
    if (!row->hasSubEntries() || !folderViewer) return;
    for (GTreeEntry* sub = row->firstSubEntry(); sub; sub = sub->nextSibling()) {
        const char* name = tree->getText(sub);
        // The first row of that name is taken. If none matches, the folder view still gets its
        // scroll position back.
        if (name && folderEntry == name) {
            focus(folderViewer, sub);
            break;
        }
    }
    writeScroll(folderViewer, folderScrollH, folderScrollV);
}

// Title, group name, sort flag, folderEntry and scroll positions survive a reset.
void BrowseTree::reset() {
    entries.removeAll();
    rootNodes.removeAll();
    browsePath.assign("");
    showDrives = false;
    showArchives = false;
    built = false;
}

// Saves the selection, scrolling and sort flag; rows, root nodes and the show flags are not
// written. The keys must stay the same as those in load.
void BrowseTree::store() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool) return;
    const char* group = groupName.str();
    pool->setString(group, "browsePath", browsePath.str() ? browsePath.str() : "");
    pool->setString(group, "folderEntry", folderEntry.str() ? folderEntry.str() : "");
    pool->setInt(group, "treeScrollH", treeScrollH);
    pool->setInt(group, "treeScrollV", treeScrollV);
    pool->setInt(group, "folderScrollH", folderScrollH);
    pool->setInt(group, "folderScrollV", folderScrollV);
    pool->setInt(group, "isSorted", isSorted ? 1 : 0);
}

// Texts missing from the pool leave the fields unchanged, but missing numbers are replaced by
// their fallbacks: 0 for scroll positions, 1 for isSorted.
void BrowseTree::load() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool) return;
    const char* group = groupName.str();
    if (const char* text = pool->getString(group, "browsePath")) browsePath.assign(text);
    if (const char* text = pool->getString(group, "folderEntry")) folderEntry.assign(text);
    auto integer = [&](const char* key, int32 fallback) {
        int32 value = fallback;
        return pool->getInt(group, key, value) ? value : fallback;
    };
    treeScrollH = integer("treeScrollH", 0);
    treeScrollV = integer("treeScrollV", 0);
    folderScrollH = integer("folderScrollH", 0);
    folderScrollV = integer("folderScrollV", 0);
    isSorted = integer("isSorted", 1) > 0;
}

// --- RootImportNode ---

RootImportNode::RootImportNode(ImportController* controller) : RootNode(controller, "IMPORT") {
    setObject("ImportController", controller, 0);
}

void RootImportNode::getChildren(CmContainer& out) {
    BrowseTree* tree = currentTree;
    if (!tree) return;
    // Marked as built even if the listing below turns out empty.
    tree->built = true;
    // Saved root nodes take precedence over drives. A tree with showDrives off and no root nodes
    // therefore lists nothing here, and at most the archive list below.
    if (!tree->showDrives || !tree->rootNodes.isEmpty()) {
        for (CmLinkedListNode* each = tree->rootNodes.getHead(); each; each = each->next) {
            // The nodes stay in rootNodes as well, so the receiving container gets a reference of
            // its own, matching the new nodes added in the other branch.
            each->element->incRef();
            out.add(each->element);
        }
    } else {
        const std::string home = plat::homeFolder();
        // The closing slash goes with the folder kind; an empty home folder adds no row.
        if (!home.empty()) out.add(new DriveNode(this, new FNPath((home + "/").c_str(), FPath::kFolder)));
        DriveNode::addVolumes(this, out);
    }
    if (tree->showArchives) out.add(new ArchiveListNode(this, tree->groupName.str()));
}

void RootImportNode::refreshNode(BrowserNode* node) {
    if (auto* page = dynamic_cast<BrowserController*>(getController())) page->updateNode(node);
}
