/*
 * Answers what the tree and folder viewers ask about the rows of a browser page, mostly by casting
 * the row's data object to a BrowserNode and letting the node decide. The constructor creates the
 * tree and registers this object as its informer. getChildren reads a node's children, applies the
 * name filter and notes the folder's modification time in readStamps, which selectionChanged later
 * compares to find folders that changed on disk. Drops and deletions are carried out by the nodes,
 * and deletion then takes the rows out of the tree. The controller is optional and is tested
 * before use.
 */
#include "sampler/editor/browser/BrowserInformer.h"

#include "sampler/editor/browser/BrowserController.h"
#include "sampler/editor/browser/BrowserNode.h"
#include "sampler/editor/browser/BrowserNodeFilter.h"

#include "sampler/files/UDialogHook.h"

#include "framework/edit/GFolderViewer.h"
#include "framework/edit/GSelection.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeViewer.h"
#include "framework/files/FNPath.h"
#include "framework/files/FPath.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UWaitCursor.h"
#include "framework/ui/drawing/UIconDict.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UScheme.h"

#include <set>
#include <sys/stat.h>
#include <utility>

namespace {

// Null when there is no icon dictionary, so callers test the result.
UBitmap* applicationFolderIcon() {
    UIconDict* icons = UIconDict::getInstance();
    return icons ? icons->getFolderIcon() : nullptr;
}

// Compares the whole modifier value instead of testing a bit: a second modifier held at the same
// time changes the value and gives false.
bool optionAlone() {
    UController* controller = UController::getController();
    return controller && controller->getModifiers() == 2;
}

} // namespace

// The caller keeps its own reference on the root: another is taken here before the root goes to a
// tree made with kTreeAdoptObjects. A null root is accepted.
BrowserInformer::BrowserInformer(CmObject* rootNode, BrowserController* pageController)
    : GTreeInformer(nullptr, 1), root(rootNode), controller(pageController) {
    if (root) root->incRef();
    auto* own = new GTree(nullptr, root, GTree::kTreeAdoptObjects | GTree::kTreeSortEntries);
    tree = own;
    own->setInformer(this);
    // Colours are looked up into a scratch variable, so a name the scheme lacks leaves the
    // appearance's existing colour in place.
    if (UScheme* scheme = appearance.scheme) {
        UColor color;
        const std::pair<const char*, UColor*> colors[] = {{"browserColumnline", &appearance.columnLineColor},
                                                          {"browserExpansionbox", &appearance.expanderBoxColor},
                                                          {"browserFocus", &appearance.focusColor},
                                                          {"browserSelectback", &appearance.selectBackColor},
                                                          {"browserSelect", &appearance.selectTextColor},
                                                          {"browserDrag", &appearance.dropColor},
                                                          {"browserLine", &appearance.lineColor},
                                                          {"browserLinehigh", &appearance.lineHighColor}};
        for (const auto& [name, target] : colors)
            if (scheme->findColor(name, color)) *target = color;
        // The generic row font, in the scheme's text colour.
        if (scheme->findColor("browserText", color)) {
            // Works on a copy, so the font that getFont() returns keeps its own colour.
            UFont font(*getFont());
            font.setColor(color);
            appearance.setFont(font);
        }
    }
    if (UBitmap* folder = applicationFolderIcon()) appearance.setIcons(folder, folder);
}

// Null for a null object as well as for one of another class, so callers need only one test.
BrowserNode* BrowserInformer::nodeOf(CmObject* object) {
    return dynamic_cast<BrowserNode*>(object);
}

const char* BrowserInformer::getText(CmObject* object) {
    BrowserNode* node = nodeOf(object);
    return node ? node->getName().str() : "";
}

// The node's own icon comes first, then the folder icon for a node that can have children. With
// neither, the result is 0 and out is left untouched.
int32 BrowserInformer::getIcon(CmObject* object, bool open, UBitmap** out) {
    BrowserNode* node = nodeOf(object);
    if (!node) return GTreeInformer::getIcon(object, open, out);
    UBitmap* icon = node->getIcon();
    if (!icon && node->canHaveChildren()) icon = applicationFolderIcon();
    if (!icon) return 0;
    *out = icon;
    return 1;
}

// Only a click of kind 1 on a cell of the folder view reaches the node; every other case answers
// false.
bool BrowserInformer::cellClicked(GTreeEntry* entry, URect* cell, int32 column, GViewer* viewer, int32 kind) {
    BrowserNode* node = entry ? nodeOf(entry->dataObject) : nullptr;
    if (node && kind == 1 && viewer && viewer->isKindOf("GFolderViewer") && cell)
        return node->cellClicked(*cell, column, true);
    return false;
}

bool BrowserInformer::isFolder(CmObject* object, GTreeEntry* parent) {
    BrowserNode* node = nodeOf(object);
    return node && node->canHaveChildren();
}

// Without a filter every entry passes, even one that holds no browser node; with a filter such an
// entry is rejected.
bool BrowserInformer::accept(GTreeEntry* entry) {
    BrowserNodeFilter* filter = controller ? controller->getFilter() : nullptr;
    if (!filter) return true;
    BrowserNode* node = entry ? nodeOf(entry->dataObject) : nullptr;
    return node && node->passesFilter(filter);
}

// Gives the native path and modification time of a node's folder; both outputs are written only on
// success. stat follows links, so a linked folder reports the time of its target.
bool BrowserInformer::folderStamp(BrowserNode* node, std::string& path, int64& stamp) {
    FNPath* native = node && node->canHaveChildren() ? BrowserNode::getNativePath(node) : nullptr;
    FTypes::String text;
    if (!native || !native->getNativeText(text) || !text.str()) return false;
    struct stat status {};
    if (stat(text.str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    path = text.str();
    // Seconds and nanoseconds are joined into one number: 5 s and 20 ns give 5000000020. The cast
    // comes before the multiplication to keep it in 64 bits.
    stamp = int64(status.st_mtim.tv_sec) * 1000000000 + int64(status.st_mtim.tv_nsec);
    return true;
}

bool BrowserInformer::getChildren(CmObject* object, CmContainer* out, int32* options) {
    BrowserNode* node = nodeOf(object);
    if (!node || !out) return true;
    std::string path;
    int64 stamp = 0;
    // The time is taken before the children are read. If the folder changes during the reading,
    // the older stamp remains, and the next comparison sees a difference and reads again.
    if (folderStamp(node, path, stamp)) readStamps[path] = stamp;
    CmLinkedList children;
    node->getChildren(children);
    // Only a node that has no children at all is marked so: one whose children the name filter
    // hides lists them again once the filter changes.
    if (children.isEmpty())
        node->setChildState(node->canHaveChildren() ? BrowserNode::kNoChildren : BrowserNode::kLeaf);
    // A hidden child is released here because nobody else receives it; a kept child goes into out
    // with its reference still held. The static_cast relies on nodes listing only BrowserNodes as
    // children.
    for (CmLinkedListNode* each = children.getHead(); each; each = each->next) {
        auto* child = static_cast<BrowserNode*>(each->element);
        if (nameFilterActive && child->getName().find(nameFilter.str(), -1, 2) < 0)
            child->release();
        else
            out->add(child);
    }
    return true;
}

// Three answers: 1 and 0 come from the node, -1 stands for an object that is not a browser node.
int32 BrowserInformer::hasChildren(CmObject* object, bool foldersOnly) {
    BrowserNode* node = nodeOf(object);
    return node ? (node->hasChildren(foldersOnly) ? 1 : 0) : -1;
}

// The false result says nothing about the drop, which the target node has already handled by then.
bool BrowserInformer::insertObjects(CmContainer* objects, GTreeEntry* parent) {
    dropObjects(objects, parent);
    return false;
}

bool BrowserInformer::moveObjects(CmContainer* objects, CmObject* from, CmObject* to) {
    if (BrowserNode* target = nodeOf(to)) target->acceptDrop(objects);
    return false;
}

// Collects the data objects of all entries before the drop starts, since accepting it may re-read
// rows. Entries without an object are skipped.
bool BrowserInformer::moveEntries(CmContainer* entries, GTreeEntry* target) {
    CmLinkedList objects;
    for (int32 i = 0; entries && i < entries->getCount(); ++i)
        if (auto* entry = dynamic_cast<GTreeEntry*>(entries->at(i)); entry && entry->dataObject)
            objects.add(entry->dataObject);
    dropObjects(&objects, target);
    return true;
}

// Answers true even when the target holds no node and nothing was dropped.
bool BrowserInformer::dropObjects(CmContainer* objects, GTreeEntry* target) {
    BrowserNode* node = target ? nodeOf(target->dataObject) : nullptr;
    if (!node) return true;
    // The rows of the drop may be re-read under the node: it stays alive for the whole drop.
    node->incRef();
    node->acceptDrop(objects);
    node->release();
    return true;
}

bool BrowserInformer::canDrop(CmObject* dragged, CmObject* target) {
    BrowserNode* node = nodeOf(target);
    return node && node->canAcceptDrop(dragged);
}

// Offers the whole selection to its nodes in turn; each passes on what it did not handle. With
// three rows, if the first node handles two, the second is asked about the one left, and if it
// takes that, the loop ends before the third. The result is 2 whether or not anything was deleted.
int32 BrowserInformer::deleteEntries(CmContainer* entries) {
    CmLinkedList current, deleted;
    std::vector<BrowserNode*> askers;
    for (int32 i = 0; entries && i < entries->getCount(); ++i)
        if (auto* entry = dynamic_cast<GTreeEntry*>(entries->at(i)))
            if (BrowserNode* node = nodeOf(entry->dataObject)) {
                current.add(node);
                askers.push_back(node);
            }
    for (BrowserNode* node : askers) {
        if (current.isEmpty()) break;
        CmLinkedList remaining;
        node->deleteNodes(&current, &deleted, &remaining);
        current.removeAll();
        for (CmLinkedListNode* each = remaining.getHead(); each; each = each->next)
            current.add(each->element);
    }
    if (deleted.isEmpty() || !tree) return 2;
    // Rows are removed only after the last node was asked: the tree adopts its objects, so
    // removing a row earlier could free a node that askers still points to.
    for (CmLinkedListNode* each = deleted.getHead(); each; each = each->next)
        if (GTreeEntry* entry = tree->findEntryEqual(each->element)) tree->removeEntry(entry);
    tree->deferChanged(kChanged);
    return 2;
}

// Opens a row and the folders below it, depth first, with its own stack instead of recursion, so
// deep folders do not use up the call stack.
void BrowserInformer::expandDeep(GTreeEntry* start, bool withDialog) {
    if (!tree || !start) return;
    std::unique_ptr<UDialogHook> dialog;
    if (withDialog) {
        dialog = std::make_unique<UDialogHook>("Expanding ...", nullptr, 4);
        dialog->beginProgress();
    }
    bool cancel = false;
    if (dialog) dialog->setCancelFlag(&cancel);
    // Device and inode together identify a folder, because inode numbers are unique only within
    // one device.
    std::set<std::pair<dev_t, ino_t>> visited;
    int32 position = 0;
    std::vector<GTreeEntry*> pending{start};
    while (!pending.empty()) {
        GTreeEntry* entry = pending.back();
        pending.pop_back();
        BrowserNode* node = nodeOf(entry->dataObject);
        FPath* path = node ? node->getPath() : nullptr;
        const bool hasFolderPath = path && path->isFolder();
        // With the dialog, rows below the start that have no folder path stay closed; without it
        // they are opened too.
        if (withDialog && !hasFolderPath && entry != start) continue;
        if (path) {
            // A folder reached through a link, or a second time, is not opened.
            // Without a trailing '/', which would make lstat follow a link.
            const std::string text = path->getFolderText().str() ? path->getFolderText().str() : "";
            struct stat item {};
            if (!text.empty() && lstat(text.c_str(), &item) == 0) {
                // The start row is exempt, so a link the expansion begins at is still opened. If
                // lstat fails, the row is opened without these checks.
                if (S_ISLNK(item.st_mode) && entry != start) continue;
                if (!visited.insert({item.st_dev, item.st_ino}).second) continue;
            }
        }
        if (dialog) {
            dialog->setText(path ? path->getFolderText().str() : "");
            dialog->setPosition(++position);
            // Leaves only the loop: rows opened so far stay open, and endProgress is still
            // reached.
            if (cancel || dialog->wasCancelled()) break;
        }
        tree->setExpanded(entry, true);
        tree->deferChanged(kChanged);
        // Gathered after the row is expanded, so rows that the expansion adds are included.
        std::vector<GTreeEntry*> children;
        for (GTreeEntry* sub = entry->firstSubEntry(); sub; sub = sub->nextSibling())
            if (sub->isFolder()) children.push_back(sub);
        // Pushed in reverse because the stack returns the last one first: children A, B, C are
        // pushed as C, B, A, and A is opened with everything below it before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }
    if (dialog) dialog->endProgress();
}

// True means the click was dealt with here. A plain click opens a closed row and returns false for
// an open one, leaving the tree as it is. With the modifier, an open row has its sub rows
// collapsed and a closed one is opened in depth.
bool BrowserInformer::expanderClicked(GTreeEntry* entry) {
    if (!tree || !entry) return false;
    const bool expanded = (entry->flags & GTreeEntry::kEntryExpanded) != 0;
    GTreeViewerBase* viewer = getTreeViewer();
    if (!optionAlone()) {
        if (expanded) return false;
        UWaitCursor wait;
        tree->setExpanded(entry, true);
        tree->changed(kChanged);
        if (viewer && tree->hasSubEntries(entry, true)) viewer->revealEntry(entry, true);
        return true;
    }
    if (expanded) {
        // The clicked row itself stays open; only its direct sub rows are collapsed.
        for (GTreeEntry* sub = entry->firstSubEntry(); sub; sub = sub->nextSibling())
            tree->setExpanded(sub, false);
        tree->changed(kChanged);
        return true;
    }
    BrowserNode* node = nodeOf(entry->dataObject);
    FPath* path = node ? node->getPath() : nullptr;
    // The progress dialog appears only for a row with a folder path. For other rows it is off,
    // which also lets expandDeep open sub rows without such a path.
    expandDeep(entry, path && path->isFolder());
    if (viewer) viewer->revealEntry(entry, true);
    return true;
}

int32 BrowserInformer::compareEntries(GTreeEntry* a, GTreeEntry* b) {
    BrowserNode* first = a ? nodeOf(a->dataObject) : nullptr;
    BrowserNode* second = b ? nodeOf(b->dataObject) : nullptr;
    if (!first || !second) return GTreeInformer::compareEntries(a, b);
    return first->compare(second);
}

// Null counts as empty text, which switches the filter off. Unchanged text returns early and saves
// a re-read.
void BrowserInformer::setNameFilter(const char* text) {
    if (nameFilter.compare(text ? text : "") == 0) return;
    nameFilter.assign(text ? text : "");
    nameFilterActive = !nameFilter.isEmpty();
    GTreeViewerBase* treeViewer = getTreeViewer();
    GTreeViewerBase* folderViewer = getFolderViewer();
    // With a viewer missing, the new filter is already stored and takes effect the next time
    // getChildren runs.
    if (!treeViewer || !folderViewer || !tree) return;
    // Reports an empty selection before the rows are re-read, as the nodes shown so far may be
    // filtered out.
    if (controller) controller->nodeSelected(nullptr, folderViewer, true);
    if (GTreeEntry* current = treeViewer->getAnchor()) {
        updateEntry(current, true, true);
    }
    tree->changed(kChanged);
}

// The tree view is made first and the folder view second, hence the indexes 0 and 1. The class is
// checked too, so a different viewer at that index gives null.
GTreeViewerBase* BrowserInformer::getTreeViewer() const {
    auto* viewer = dynamic_cast<GTreeViewerBase*>(getViewer(0));
    return viewer && viewer->isKindOf("GTreeViewer") ? viewer : nullptr;
}

GTreeViewerBase* BrowserInformer::getFolderViewer() const {
    auto* viewer = dynamic_cast<GTreeViewerBase*>(getViewer(1));
    return viewer && viewer->isKindOf("GFolderViewer") ? viewer : nullptr;
}

void BrowserInformer::selectionChanged(GViewer* viewer) {
    auto* view = dynamic_cast<GTreeViewerBase*>(viewer);
    if (!view) return;
    const bool inFolderView = view->isTypeOf("GFolderViewer");
    GSelection* selection = view->getSelection();
    // An empty selection does not count as use, so clearing one viewer leaves the last used viewer
    // as it was.
    if (controller && selection && !selection->isEmpty()) controller->viewerUsed(viewer);
    BrowserNode* node = nullptr;
    // With several rows selected, the anchor row alone stands for the selection.
    if (selection && !selection->isEmpty() && view->getAnchor()) node = nodeOf(view->getAnchor()->dataObject);
    if (node) node->selected(inFolderView);
    if (!inFolderView && node && node->canHaveChildren() && controller) {
        std::string path;
        int64 stamp = 0;
        if (folderStamp(node, path, stamp)) {
            const auto read = readStamps.find(path);
            // Re-reads only a folder that was read before and whose time differs, for example
            // 5000000020 noted and 7000000000 now. Reading it notes the new time, so selecting it
            // again does not read it once more.
            if (read != readStamps.end() && read->second != stamp) updateEntry(view->getAnchor(), true, true);
        }
        // The title is type and name, as in "Folder: Drums", or the name alone when the type is
        // null or empty.
        const char* type = node->getTypeName();
        FTypes::String title;
        if (type && type[0]) {
            title.assign(type);
            title.append(": ");
        }
        title.append(node->getName().str());
        if (UValue* value = controller->getValue("folderTitle")) value->setTextNotify(title.str(), true);
        GTreeViewerBase* folderViewer = getFolderViewer();
        GSelection* folderSelection = folderViewer ? folderViewer->getSelection() : nullptr;
        // Picks the first row only if the folder view has no selection, so rows already chosen
        // there are kept.
        if (folderViewer && (!folderSelection || folderSelection->isEmpty())) folderViewer->selectRowAt(0, true);
    }
    // Comes last, after any re-read and the new title, and also runs with a null node when nothing
    // is selected.
    if (controller) controller->nodeSelected(node, viewer, inFolderView);
}
