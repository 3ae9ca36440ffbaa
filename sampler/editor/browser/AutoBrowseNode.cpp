#include "sampler/editor/browser/AutoBrowseNode.h"

#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/files/FPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/net/FUrl.h"
#include "framework/ui/application/UContextMenu.h"
#include "sampler/editor/browser/AutoBrowseDB.h"
#include "sampler/editor/browser/ImportNodeFilter.h"

#include <strings.h>

namespace {

struct Rank {
    bool folder = false;
    bool archive = false;
};

Rank rankOf(const BrowserNode* node) {
    Rank rank;
    if (FPath* path = node->getPath()) {
        rank.folder = path->isFolder();
        rank.archive = dynamic_cast<FUrl*>(path) != nullptr;
    }
    return rank;
}

} // namespace

int32 AutoBrowseNode::compare(const CmObject* other) const {
    const auto* node = dynamic_cast<const BrowserNode*>(other);
    if (!node) return CmObject::compare(other);
    const Rank mine = rankOf(this), theirs = rankOf(node);
    if (mine.folder != theirs.folder) return mine.folder ? -1 : 1;
    if (mine.archive != theirs.archive) return mine.archive ? 1 : -1;
    const char* a = getName().str();
    const char* b = node->getName().str();
    const int order = strcasecmp(a ? a : "", b ? b : "");
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int32 AutoBrowseNode::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("MenuSelect")) {
        if (message->getInt("Tag") == kRemoveTag) {
            if (GCommand* command = GCommandManager::global().findOrCreateCommand("Edit", "Delete", "Delete"))
                command->fire(0);
            return 1;
        }
        return 0;
    }
    if (message->hasName("nodeFilterChanged")) return 1;
    return 0;
}

void AutoBrowseNode::listChildren(BrowserNode* node, CmContainer& out) {
    AutoBrowseDB* db = AutoBrowseDB::instance();
    if (!db || !node) return;
    FPath* folder = node->getPath();
    AutoBrowseDB::Entry entry;
    if (folder) {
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

bool AutoBrowseNode::passesFilter(BrowserNodeFilter* filter) {
    auto* importFilter = dynamic_cast<ImportNodeFilter*>(filter);
    if (!importFilter) return FolderNode::passesFilter(filter);
    const int32 generation = importFilter->getGeneration();
    if (generation == filterState) return true;
    if (generation < filterState) return false;
    AutoBrowseDB* db = AutoBrowseDB::instance();
    const bool matches = db && getPath() && db->folderMatches(*importFilter, *getPath());
    filterState = matches ? generation : generation + 1;
    return matches;
}
