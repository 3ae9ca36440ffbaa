/*
 * Widens the base selector's hit test so that a click on a row that only groups others leaves the
 * pop-up open. The base is asked first, and the node's kind decides only when it says no.
 */
#include "sampler/editor/browser/MyTreeViewPopupSelector.h"

#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeViewBase.h"
#include "sampler/editor/browser/BrowserNode.h"

bool MyTreeViewPopupSelector::keepsOpen(CmObject* node) {
    if (!node) return false;
    if (node->isKindOf("ArchiveRoot")) return true;
    // Commands are ruled out before the path test, since one without a path would otherwise count
    // as a grouping row.
    if (!node->isKindOf("BrowserNode") || node->isKindOf("CommandNode")) return false;
    // The node keeps its path.
    return static_cast<BrowserNode*>(node)->getPath() == nullptr;
}

bool MyTreeViewPopupSelector::hitTestItem(const UPoint& where) {
    if (GTreeViewPopupSelector::hitTestItem(where)) return true;
    GTreeEntry* entry = nullptr;
    if (!treeView || !treeView->getEntryAtPoint(where, &entry, nullptr) || !entry) return false;
    return keepsOpen(entry->dataObject);
}
