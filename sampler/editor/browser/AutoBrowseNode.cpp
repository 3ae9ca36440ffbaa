/*
 * Feeds the auto-browse page's folder rows from the content database and keeps that database in
 * step when a folder is removed or rescanned. Listing runs from getChildren through listChildren
 * to listFolder, which turns database rows into nodes, while passesFilter asks the same database
 * whether a folder matches and keeps the answer in the node. Removing starts in the context menu,
 * travels as an Edit command and ends in deleteNodes, which also decides how much of the tree
 * branch goes. A rescan freezes the page's filter while the scan dialog runs, because nodes may be
 * asked for their filter answer meanwhile.
 */
#include "sampler/editor/browser/AutoBrowseNode.h"

#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/files/FPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/net/FUrl.h"
#include "framework/ui/application/UContextMenu.h"
#include "sampler/editor/browser/AutoBrowseController.h"
#include "sampler/editor/browser/AutoBrowseDB.h"
#include "sampler/editor/browser/ImportController.h"
#include "sampler/files/UDialogHook.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/object/CmContainer.h"
#include "sampler/editor/browser/ImportNodeFilter.h"

#include <strings.h>

namespace {

struct Rank {
    bool folder = false;
    bool archive = false;
};

// A node without a path keeps both flags false, so it sorts among the disk files.
Rank rankOf(const BrowserNode* node) {
    Rank rank;
    if (FPath* path = node->getPath()) {
        rank.folder = path->isFolder();
        rank.archive = dynamic_cast<FUrl*>(path) != nullptr;
    }
    return rank;
}

} // namespace

// Decides by folder, then by archive, then by name: the folder "Snares" comes before the file
// "Kick.wav", and a disk file "Z.wav" before an archive file "A.wav". An object that is no browser
// node goes to the base comparison.
int32 AutoBrowseNode::compare(const CmObject* other) const {
    const auto* node = dynamic_cast<const BrowserNode*>(other);
    if (!node) return CmObject::compare(other);
    const Rank mine = rankOf(this), theirs = rankOf(node);
    if (mine.folder != theirs.folder) return mine.folder ? -1 : 1;
    if (mine.archive != theirs.archive) return mine.archive ? 1 : -1;
    const char* a = getName().str();
    const char* b = node->getName().str();
    const int order = strcasecmp(a ? a : "", b ? b : "");
    // strcasecmp promises only a sign, so the result is reduced to -1, 0 or 1. Names that differ
    // only in case compare as equal.
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int32 AutoBrowseNode::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("MenuSelect")) {
        if (message->getInt("Tag") == kRemoveTag) {
            // Fires the general Delete command instead of deleting here, so the removal takes the
            // same path as a Delete from the menu or keyboard.
            if (GCommand* command = GCommandManager::global().findOrCreateCommand("Edit", "Delete", "Delete"))
                command->fire(0);
            return 1;
        }
        return 0;
    }
    // Nothing is recomputed here: passesFilter notices a new generation when the node is next
    // asked.
    if (message->hasName("nodeFilterChanged")) return 1;
    return 0;
}

void AutoBrowseNode::listChildren(BrowserNode* node, CmContainer& out) {
    if (node) listFolder(node->getPath(), node, out);
}

void AutoBrowseNode::listFolder(const FPath* folder, BrowserNode* node, CmContainer& out) {
    AutoBrowseDB* db = AutoBrowseDB::instance();
    if (!db) return;
    AutoBrowseDB::Entry entry;
    if (folder) {
        // The iterator lists every top-level row for a folder without a row, so an unknown folder
        // has to stop here or it would show the whole top level as its children.
        if (db->findId(*folder) == 0) return;
        AutoBrowseDB::FolderIterator rows(*db, *folder);
        while (rows.next(entry))
            if (BrowserNode* child = entry.makeNode(node)) out.add(child);
    } else {
        AutoBrowseDB::FolderIterator rows(*db);
        while (rows.next(entry))
            if (BrowserNode* child = entry.makeNode(node)) out.add(child);
    }
}

void AutoBrowseNode::getChildren(CmContainer& out) {
    listChildren(this, out);
}

void AutoBrowseNode::addContextMenuItems(UContextMenu* menu) {
    if (menu) menu->addCommand("Remove Autobrowse folder", kRemoveTag, this);
}

// Caches one answer per filter generation in filterState. At generation 4 a match stores 4 and a
// failure stores 5; the next call at generation 4 then finds 4 == 4 and passes, or 4 < 5 and
// fails, without a query.
bool AutoBrowseNode::passesFilter(BrowserNodeFilter* filter) {
    auto* importFilter = dynamic_cast<ImportNodeFilter*>(filter);
    if (!importFilter) return FolderNode::passesFilter(filter);
    const int32 generation = importFilter->getGeneration();
    if (generation == filterState) return true;
    if (generation < filterState) return false;
    AutoBrowseDB* db = AutoBrowseDB::instance();
    // A missing database or a node without a path counts as a failure, and that answer is cached
    // too.
    const bool matches = db && getPath() && db->folderMatches(*importFilter, *getPath());
    filterState = matches ? generation : generation + 1;
    return matches;
}

// Nodes of another class are handed back in remaining. For the others the database rows go first,
// then deleted receives the highest node that the removal leaves empty, which may be an ancestor
// of the node passed in.
void AutoBrowseNode::deleteNodes(CmContainer* nodes, CmContainer* deleted, CmContainer* remaining) {
    ImportController* controller = ImportController::find(this);
    GTree* tree = controller ? controller->getTree() : nullptr;
    if (!nodes || !tree || !tree->root) return;
    AutoBrowseDB* db = AutoBrowseDB::instance();
    UDialogHook progress("Removing folder from database ...", nullptr, 0);
    progress.beginProgress();
    // One transaction spans the loop, so a long selection is written as one unit; every path after
    // this line must reach endTransaction.
    db->beginTransaction();
    for (int32 i = 0; i < nodes->getCount(); ++i) {
        auto* node = dynamic_cast<AutoBrowseNode*>(nodes->at(i));
        if (!node) {
            if (remaining) remaining->add(nodes->at(i));
            continue;
        }
        progress.advance(1);
        if (FPath* path = node->getPath()) db->removePath(*path);
        BrowserNode* gone = node;
        // The branch that held only this folder goes with it.
        for (GTreeEntry* entry = tree->findEntry(node); entry;) {
            GTreeEntry* parent = entry->getParentEntry();
            // The count includes the entry itself, so more than 1 means the parent holds something
            // else and must stay. With Drums/Kicks/Old where Old is alone in Kicks and Kicks has
            // siblings, the climb ends at Kicks.
            if (!parent || parent == tree->root || parent->countSubEntries(false) > 1) break;
            progress.advance(1);
            if (auto* above = dynamic_cast<BrowserNode*>(parent->dataObject)) gone = above;
            entry = parent;
        }
        if (deleted) deleted->add(gone);
    }
    db->endTransaction();
    progress.endProgress();
}

// Answers true even when no scan could start, which tells the caller not to reload the row itself.
// A node without a path scans with no folder preset and leaves the filter alone.
bool AutoBrowseNode::refresh() {
    ImportController* controller = ImportController::find(this);
    if (!controller) return true;
    AutoBrowseController* scan = ImportController::newAutoBrowseController(controller);
    if (!scan) return true;
    BrowserNodeFilter* filter = getPath() ? controller->getFilter() : nullptr;
    if (getPath()) scan->addFolder(*getPath());
    if (filter) {
        const bool quiet = filter->isQuiet();
        const int32 saved = filter->getGeneration();
        // Frozen while the dialog runs: every auto-browse node fails at once, without a query.
        filter->setQuiet(true);
        // Node states start at -1, so -100 lies below them and passesFilter returns false before
        // it reaches the database.
        filter->setGeneration(-100);
        scan->run();
        filter->setQuiet(quiet);
        // A fresh generation, so no answer cached before the scan survives it.
        filter->setGeneration(saved);
        // Sent after quiet mode and generation are back in place, so whoever listens to the filter
        // asks the nodes under the restored settings.
        filter->changed(kChanged);
    } else {
        scan->run();
    }
    scan->release();
    return true;
}
