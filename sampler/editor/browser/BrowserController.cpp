/*
 * Runs a browser page: it owns the root node and the filter, makes the tree and folder views from
 * the skin, and turns buttons, keys and menus into actions on the tree. Controls report to update,
 * which fires named commands; the command manager sends these back to notify, where the page held
 * in the static current pointer acts on them. Changes to the filter also arrive in update and lead
 * to a redraw. The tree model exists once getInformer has been called, so the root must be set
 * before that. The properties dialog at the end shows one node and is independent of the page.
 */
#include "sampler/editor/browser/BrowserController.h"

#include "sampler/editor/browser/BrowserInformer.h"
#include "sampler/editor/browser/BrowserNode.h"
#include "sampler/editor/browser/BrowserNodeFilter.h"
#include "sampler/editor/browser/FileNode.h"
#include "sampler/editor/browser/RootNode.h"

#include "sampler/files/IVstFileSystem.h"
#include "sampler/files/VstPath.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GFolderView.h"
#include "framework/edit/GFolderViewer.h"
#include "framework/edit/GSelection.h"
#include "framework/edit/GTreeView.h"
#include "framework/edit/GTreeViewer.h"
#include "framework/edit/GTreeViewerBase.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/controls/UImage.h"
#include "framework/ui/drawing/UIconDict.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/UScrollView.h"
#include "framework/ui/views/USeparatorView.h"
#include "framework/files/FFileType.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UWaitCursor.h"
#include "framework/ui/menus/UKeyCode.h"

#include <cstring>

BrowserController* BrowserController::current = nullptr;

namespace {

// Looks the code up by its printed name, from 1 to kNamedKeys; 0 means that no key has that name.
uint8 virtualKeyNamed(const char* name) {
    for (int32 key = 1; key <= UKeyCode::kNamedKeys; ++key)
        if (const char* text = UKeyCode::getKeyName(key); text && std::strcmp(text, name) == 0) return uint8(key);
    return 0;
}

// The words of a view node's "style": a control's kept attribute, else the node's data text.
std::string styleOf(FViewNode* node) {
    if (node->getType() == FTagNode::kControl)
        if (const CmArray* kept = static_cast<FControlNode*>(node)->getAttributes())
            if (const char* style = FTagNode::getAttribute(*kept, "style")) return style;
    return node->getData().str() ? node->getData().str() : "";
}

// A plain substring search, so a style word that contains another would match both.
bool hasWord(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

int32 separatorPosition(USeparatorView* separator) {
    return (separator->getStyle() & USeparatorView::kVertical) ? separator->getFrame().top : separator->getFrame().left;
}

// Searches depth first, testing a child before its own children. The view passed in is not tested
// itself.
USeparatorView* firstSeparatorIn(UView* view) {
    if (!view) return nullptr;
    for (int32 i = 0; i < view->countChildren(); ++i) {
        UView* child = view->getChild(i);
        if (auto* separator = dynamic_cast<USeparatorView*>(child)) return separator;
        if (USeparatorView* found = firstSeparatorIn(child)) return found;
    }
    return nullptr;
}

} // namespace

// Adopts the caller's reference on the filter: none is added here, yet the destructor releases
// one.
BrowserController::BrowserController(BrowserNodeFilter* nodeFilter, const char* name) : filter(nodeFilter) {
    pageName.assign(name ? name : "");
    addStringValue(nullptr, 0, "folderTitle");
    addStringValue(nullptr, 0, "treeTitle");
    addStringValue(this, kFilterTag, "filter");
    addBoolValue(this, kUpTag, "up");
    addBoolValue(this, kRefreshTag, "refresh");
    addBoolValue(this, kExpandAllTag, "expandAll");
    addBoolValue(this, kCollapseAllTag, "collapseAll");

    const GKeyCommandEntry keys[] = {{"Browser", "Refresh", UKeyCode(0, virtualKeyNamed("F5"), 0)},
                                     {"Browser", "Up", UKeyCode(0, virtualKeyNamed("Backspace"), 0)},
                                     {"Browser", "Expand all", UKeyCode()},
                                     {"Browser", "Collapse all", UKeyCode()}};
    GCommandManager::global().addKeyCommandTable(keys, 4);

    CmLinkedList types;
    FileNode::getFileTypes(types);
    for (int32 i = 0; i < types.getCount(); ++i) {
        auto* type = static_cast<FFileType*>(types.at(i));
        fileTypes.push_back(type);
        // The tag carries the type's position in fileTypes, and update subtracts kFirstTypeTag to
        // get it back. The two must therefore be filled in the same order.
        fileTypeValues.addBoolValue(this, kFirstTypeTag + i, type->getExtension().str());
        // Types start switched on. The page becomes a dependent of the filter after this loop, so
        // these first settings do not reach update as filter changes.
        setTypeEnabled(type, true);
    }
    if (filter) filter->addDependent(this);
    current = this;
}

BrowserController::~BrowserController() {
    // Another page may have become current since, and its pointer must stay.
    if (current == this) current = nullptr;
    releaseObject(informer);
    releaseObject(root);
    if (filter) {
        filter->removeDependent(this);
        filter->release();
    }
}

IController* BrowserController::getController(const char* name) {
    return name && std::strcmp(name, "fileTypes") == 0 ? &fileTypeValues : nullptr;
}

// Takes over the caller's reference. The informer receives the root when it is made, so a root set
// later does not reach it through this method.
void BrowserController::setRoot(BrowserNode* node) {
    releaseObject(root);
    root = node;
}

// Made on first use. The root node is also given the tree, so code that holds nothing but a node
// can find the model.
BrowserInformer* BrowserController::getInformer() {
    if (!informer) {
        informer = new BrowserInformer(root, this);
        if (auto* rootNode = dynamic_cast<RootNode*>(root)) rootNode->setObject("GTree", informer->getTree(), 0);
    }
    return informer;
}

// Unlike getInformer this creates nothing: it is null until the informer exists, and callers treat
// that as nothing to do.
GTree* BrowserController::getTree() {
    return informer ? informer->getTree() : nullptr;
}

// Real focus comes first. The viewer used last stands in when focus is elsewhere, for example on a
// toolbar button, provided it is still one of this page's two viewers.
GViewer* BrowserController::getFocusViewer() const {
    if (treeViewer && treeViewer->hasFocus()) return treeViewer;
    if (folderViewer && folderViewer->hasFocus()) return folderViewer;
    if (lastViewer && (lastViewer == treeViewer || lastViewer == folderViewer)) return lastViewer;
    return nullptr;
}

void BrowserController::fireCommand(const char* category, const char* name) {
    // Must come before fire, since notify ignores commands while another page is current.
    current = this;
    if (GCommand* command = GCommandManager::global().findOrCreateCommand(category, name, name)) command->fire(0);
}

void BrowserController::addFileTypeGroup(std::vector<FFileType*> types) {
    typeGroups.push_back(std::move(types));
}

// Returns the first group that contains the type, or null for a type that switches alone.
const std::vector<FFileType*>* BrowserController::findTypeGroup(const FFileType* type) const {
    for (const auto& group : typeGroups)
        for (FFileType* each : group)
            if (each == type) return &group;
    return nullptr;
}

// A grouped type takes its whole group along: with A and B in one group, switching A off sets both
// check values to 0 and disables both in the filter.
void BrowserController::setTypeEnabled(FFileType* type, bool on) {
    if (const auto* group = findTypeGroup(type)) {
        setTypesEnabled(*group, on);
        return;
    }
    if (!type) return;
    if (UValue* value = fileTypeValues.getValue(type->getExtension().str())) value->setValue(on ? 1 : 0);
    if (filter) filter->setTypeEnabled(type, on);
}

// Does no group lookup, which lets setTypeEnabled call it for a group without recursing. Check
// value and filter are changed together to stay in agreement.
void BrowserController::setTypesEnabled(const std::vector<FFileType*>& types, bool on) {
    for (FFileType* type : types) {
        if (UValue* value = fileTypeValues.getValue(type->getExtension().str())) value->setValue(on ? 1 : 0);
        if (filter) filter->setTypeEnabled(type, on);
    }
}

// Finds a row whose object equals the node, so a different object that compares equal is enough.
GTreeEntry* BrowserController::findEntry(BrowserNode* node) {
    GTree* tree = getTree();
    return tree && node ? tree->findEntryEqual(node) : nullptr;
}

GTreeEntry* BrowserController::currentTreeEntry() {
    auto* viewer = dynamic_cast<GTreeViewerBase*>(treeViewer);
    return viewer ? viewer->getAnchor() : nullptr;
}

void BrowserController::selectEntry(GTreeEntry* entry) {
    auto* viewer = dynamic_cast<GTreeViewerBase*>(treeViewer);
    if (!viewer || !entry) return;
    CmLinkedList entries;
    entries.add(entry);
    viewer->selectEntries(&entries, true);
}

bool BrowserController::hasLoadedChildren(BrowserNode* node) {
    GTreeEntry* entry = findEntry(node);
    return entry && entry->hasSubEntries();
}

// Consumes the caller's reference in every case: the tree adopts it, or it is released here when
// the parent has no row. The sorted argument applies to this one insertion.
void BrowserController::insertNode(BrowserNode* parent, BrowserNode* node, bool sorted) {
    GTreeEntry* row = findEntry(parent);
    if (!node) return;
    GTree* tree = getTree();
    if (!row || !tree) {
        node->release();
        return;
    }
    node->setParent(parent);
    const uint16 before = row->flags;
    if (sorted)
        row->flags |= GTreeEntry::kEntrySorted;
    else
        row->flags &= ~GTreeEntry::kEntrySorted;
    // The tree adopts the caller's reference.
    tree->insertObject(row, node, nullptr, -1);
    // Puts back just the sorted bit from before. Other flags that the insertion changed on the
    // parent row are kept.
    row->flags = uint16((row->flags & ~GTreeEntry::kEntrySorted) | (before & GTreeEntry::kEntrySorted));
    tree->deferChanged(kChanged);
}

// A null node, or one without a row, means the selected tree row is reloaded instead;
// refreshCurrent relies on this.
void BrowserController::updateNode(BrowserNode* node) {
    UWaitCursor wait;
    GTreeEntry* row = findEntry(node);
    if (!row) row = currentTreeEntry();
    GTree* tree = getTree();
    if (!row || !tree || !informer) return;
    row->flags |= GTreeEntry::kEntryMarked;
    informer->updateEntry(row, true, true);
    tree->deferChanged(kChanged);
}

bool BrowserController::selectNode(BrowserNode* node) {
    GTreeEntry* row = findEntry(node);
    if (!treeViewer || !row) return false;
    selectEntry(row);
    return true;
}

// With deleteFromDisk the node does the deletion itself, and the row stays unless the node is
// listed as deleted.
void BrowserController::removeNode(BrowserNode* node, bool deleteFromDisk) {
    GTreeEntry* row = findEntry(node);
    GTree* tree = getTree();
    if (!row || !tree) return;
    if (deleteFromDisk) {
        CmLinkedList nodes, deleted, remaining;
        nodes.add(node);
        node->deleteNodes(&nodes, &deleted, &remaining);
        if (!deleted.contains(node)) return;
    }
    // The selection moves to the parent while the row still exists, so the viewer is not left
    // anchored to a removed row.
    if (row == currentTreeEntry()) selectEntry(row->getParentEntry());
    tree->removeEntry(row);
    tree->deferChanged(kChanged);
}

// Pass true when the set of visible rows may have changed, because row counts computed under the
// old filter no longer hold.
void BrowserController::filterChanged(bool resetCounts) {
    GTree* tree = getTree();
    if (!tree) return;
    if (resetCounts) tree->invalidateRowCounts();
    tree->deferChanged(kChanged);
}

void BrowserController::goUp() {
    GTreeEntry* row = currentTreeEntry();
    if (row && row->getParentEntry()) selectEntry(row->getParentEntry());
}

void BrowserController::expandAll(bool expand) {
    GTree* tree = getTree();
    if (!tree || !tree->root) return;
    // Expanding goes through the informer, collapsing through the model alone. getInformer returns
    // the existing object here, since the tree was found above.
    if (expand)
        getInformer()->expandDeep(tree->root, false);
    else
        tree->expandAll(false);
    tree->deferChanged(kChanged);
}

void BrowserController::refreshCurrent() {
    UWaitCursor wait;
    GTreeEntry* row = currentTreeEntry();
    if (!row) return;
    auto* node = dynamic_cast<BrowserNode*>(row->dataObject);
    // True means the node has dealt with the refresh itself, as an auto-browse folder does with
    // its scan dialog. On false the row is reloaded from the node.
    if (node && node->refresh()) return;
    updateNode(node);
}

// Sorts senders into three kinds: the page's views, the filter, and control values told apart by
// tag. The order matters because the view and filter branches return before the cast to a value.
void BrowserController::update(CmObject* sender, int32 message) {
    if (sender && (sender == treeView || sender == treeViewer || sender == folderView)) {
        if (message == kDestroyed) {
            // Views can be destroyed before the page, so the pointers are cleared here. The tree
            // viewer reports its own end, while the folder viewer is not observed and is cleared
            // together with its view.
            sender->removeDependent(this);
            if (sender == treeView) treeView = nullptr;
            lastViewer = nullptr;
            if (sender == treeViewer) treeViewer = nullptr;
            if (sender == folderView) {
                folderView = nullptr;
                folderViewer = nullptr;
            }
        } else if (message == kSizeChanged && sender == treeView) {
            storeSeparatorPosition();
        }
        return;
    }
    if (sender == filter) {
        if (root) {
            // The root hears of the change before the rows are counted again, so its nodes can
            // react first.
            FMessage changedMessage("nodeFilterChanged");
            root->notify(&changedMessage);
        }
        filterChanged(true);
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return;
    const int32 tag = value->getTag();
    if (tag == kFilterTag) {
        FTypes::String text;
        value->getString(text);
        getInformer()->setNameFilter(text.str());
        return;
    }
    if (tag >= kUpTag && tag <= kCollapseAllTag) {
        // Indexed by tag, so the names must follow the tag order from kUpTag to kCollapseAllTag.
        static const char* const kCommands[] = {"Up", "Refresh", "Expand all", "Collapse all"};
        // Acts on the press; the return of the button to 0 fires nothing.
        if (value->getValue() != 0) fireCommand("Browser", kCommands[tag - kUpTag]);
        return;
    }
    // A tag of kFirstTypeTag + 2 gives index 2, the third type. Tags outside the list are dropped
    // by the check below.
    const int32 index = tag - kFirstTypeTag;
    if (index < 0 || index >= int32(fileTypes.size())) return;
    const bool on = value->getValue() != 0;
    UController* controller = UController::getController();
    // With the Command key held, one click sets every type to the clicked button's new state.
    if (controller && (controller->getModifiers() & UKeyCode::kCommand))
        setTypesEnabled(fileTypes, on);
    else if (filter)
        setTypeEnabled(fileTypes[size_t(index)], on);
}

// Handles two kinds of message: the request to fill a context menu, answered with 2 or -1, and
// commands, answered with 1 when the page knows them and 0 otherwise.
int32 BrowserController::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("ContextMenu")) {
        auto* menu = dynamic_cast<UContextMenu*>(message->getObject("ContextMenu"));
        if (!message->hasAttribute("Where") || !menu) return -1;
        auto* base = dynamic_cast<UView*>(message->getObject("BaseView"));
        GViewer* viewer = nullptr;
        // Only the page's own two viewers count. For any other view the node stays null and the
        // menu gets no entries from this page.
        if (base && (base == dynamic_cast<UView*>(treeViewer) || base == dynamic_cast<UView*>(folderViewer)))
            viewer = dynamic_cast<GViewer*>(base);
        if (viewer) viewerUsed(viewer);
        GSelection* selection = viewer ? viewer->getSelection() : nullptr;
        BrowserNode* node = nullptr;
        if (selection && !selection->isEmpty()) node = dynamic_cast<BrowserNode*>(selection->at(0));
        buildContextMenu(menu, viewer ? base : nullptr, selection, node);
        return 2;
    }
    const bool interpret = message->hasName(GCommandManager::kInterpret);
    if (!interpret && !message->hasName(GCommandManager::kCanInterpret)) return 0;
    // Several pages can receive the same command, and only the current one may act on it.
    if (current != this) return 0;
    auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
    if (!action) return 0;
    const FString& category = action->getCategory();
    const FString& name = action->getName();
    if (category == "Edit") {
        GViewer* focus = getFocusViewer();
        // Cut, delete and the like belong to the viewer with the selection, so both the query and
        // the execution are passed on to it.
        return focus ? focus->notify(message) : 0;
    }
    if (!(category == "Browser")) return 0;
    // The switch below uses the positions in this list, where Properties is 2; the list in update
    // has no such entry, so the two orders differ.
    static const char* const kNames[] = {"Up", "Refresh", "Properties", "Expand all", "Collapse all"};
    int32 which = -1;
    for (int32 i = 0; i < 5; ++i)
        if (name == kNames[i]) which = i;
    if (which < 0) return 0;
    // A query whether the command is possible ends here, without carrying anything out.
    if (!interpret) return 1;
    switch (which) {
    case 0:
        goUp();
        break;
    case 1:
        refreshCurrent();
        break;
    case 3:
        expandAll(true);
        break;
    case 2:
        showProperties();
        break;
    case 4:
        expandAll(false);
        break;
    default:
        break;
    }
    return 1;
}

// Makes the views named "tree" and "folder", one of each at a time; null for other names. The
// pointers are cleared when the views are destroyed, so a reopened window gets new ones.
UView* BrowserController::createView(FViewNode* node, UIDescription* skin) {
    if (!node) return nullptr;
    const FString& name = node->getName();
    const std::string style = styleOf(node);
    if (name == "tree" && !treeView) {
        // Style words are OR-ed onto the base flags: "transparent hideRoot" gives 0x12800 | 0x4000
        // | 2 = 0x16802.
        int32 flags = 0x12800;
        if (hasWord(style, "transparent")) flags |= 0x4000;
        if (hasWord(style, "hideLeaves")) flags |= 1;
        if (hasWord(style, "hideRoot")) flags |= 2;
        if (hasWord(style, "multiSelect")) flags |= 0x10;
        if (hasWord(style, "rubberSelect")) flags |= 0x200;
        treeView = new GTreeView(node->getRect(), getInformer(), flags, 19, 16);
        treeViewer = treeView->getTreeViewer();
        treeView->addDependent(this);
        if (treeViewer) treeViewer->addDependent(this);
        treeView->setScrollStep(1, 16);
        treeView->setWheelStep(1, 16);
        // A hook for derived pages, called once treeView and treeViewer are both set.
        treeViewCreated();
        return treeView;
    }
    // The folder view is built on the tree view, so the skin must create the tree first; otherwise
    // this returns null.
    if (name == "folder" && !folderView && treeView) {
        const bool transparent = hasWord(style, "transparent");
        folderView = new GFolderView(node->getRect(), treeView, transparent ? 0x483 : 3, 16);
        folderViewer = folderView->getFolderViewer();
        folderView->addDependent(this);
        if (auto* viewer = dynamic_cast<GTreeViewerBase*>(folderViewer)) {
            if (transparent) viewer->setTreeFlag(0x4000, true);
            viewer->setTreeFlag(0x10000, true);
        }
        return folderView;
    }
    return nullptr;
}

// Puts a separator back where it was stored. moveBy takes a distance, so a stored 240 with the
// separator now at 200 moves it by 40; without a stored value it stays.
UView* BrowserController::viewCreated(UView* view, FViewNode* node) {
    if (auto* separator = dynamic_cast<USeparatorView*>(view)) {
        int32 stored = 0;
        if (FDefaultPool* pool = FDefaultPool::getGlobal())
            if (pool->getInt(pageName.str(), "separatorPos", stored))
                separator->moveBy(stored - separatorPosition(separator), false);
    }
    if (node && node->getName() == "filetypeButtons") namedViewCreated(view, node);
    return view;
}

// Switches on the types that have no button in this skin, since the user would have no means of
// turning them on again.
void BrowserController::namedViewCreated(UView* view, FViewNode* node) {
    if (!filter) return;
    auto held = [this](FFileType* type) {
        UValue* value = fileTypeValues.getValue(type->getExtension().str());
        // The value list holds one reference, so a count above 1 shows that something else, such
        // as a button, uses the value.
        return value && value->getRefCount() > 1;
    };
    const bool wasQuiet = filter->isQuiet();
    filter->setQuiet(true);
    for (FFileType* type : fileTypes) {
        // One button is enough for a group, because it switches all members. The group is forced
        // on only when none of its types has one.
        if (const auto* group = findTypeGroup(type)) {
            bool anyHeld = false;
            for (FFileType* each : *group)
                anyHeld = anyHeld || held(each);
            if (!anyHeld) setTypeEnabled(type, true);
        } else if (!held(type)) {
            setTypeEnabled(type, true);
        }
    }
    // The earlier setting is restored rather than false, so a caller that had already made the
    // filter quiet keeps it so.
    filter->setQuiet(wasQuiet);
}

// Climbs from the tree view to the enclosing base view and takes the first separator below it.
// Nothing is stored when either is missing. The value is measured by the same function that
// viewCreated uses.
void BrowserController::storeSeparatorPosition() {
    UView* base = treeView;
    while (base && !dynamic_cast<UBaseView*>(base))
        base = base->getParent();
    USeparatorView* separator = firstSeparatorIn(base);
    if (!separator) return;
    if (FDefaultPool* pool = FDefaultPool::getGlobal())
        pool->setInt(pageName.str(), "separatorPos", separatorPosition(separator));
}

void BrowserController::buildContextMenu(UContextMenu* menu, UView* baseView, GSelection* selection,
                                         BrowserNode* node) {
    // Set even if no menu is built, so that commands chosen afterwards reach this page.
    current = this;
    if (!menu || !node) return;
    // A true answer marks a node with a header of its own, which gets no Properties entry.
    const bool special = node->addHeaderMenuItems(menu);
    node->addContextMenuItems(menu);
    if (!special) {
        // The dividing line is added only below existing items, so a menu never starts with one.
        if (menu->getItemCount() > 0) menu->addCommand("~-~", 0, nullptr);
        menu->addCommandItem("Browser", "Properties", "Properties", 0, nullptr);
    }
    // Refresh is offered in the tree but not in the folder view, and only for nodes that can have
    // children.
    if (baseView && baseView == dynamic_cast<UView*>(treeViewer) && node->canHaveChildren())
        menu->addCommandItem("Browser", "Refresh", "Refresh", 0, nullptr);
}

void BrowserController::showProperties() {
    // Takes the anchor of the viewer in use, so the dialog can describe a row of the folder view
    // as well as one of the tree.
    auto* viewer = dynamic_cast<GTreeViewerBase*>(getFocusViewer());
    GTreeEntry* row = viewer ? viewer->getAnchor() : nullptr;
    auto* node = row ? dynamic_cast<BrowserNode*>(row->dataObject) : nullptr;
    if (!node) return;
    auto* info = new BrowserNodeInfoController(node);
    info->run();
    // run returns when the modal dialog has closed, so the reference from new can be dropped here.
    info->release();
}

// --- the properties dialog ---

BrowserNodeInfoController::BrowserNodeInfoController(BrowserNode* shown) : node(shown) {
    // The values are set without a notification and disabled, which makes the fields display-only.
    auto text = [this](const char* name, const char* value) {
        UValue* made = addStringValue(nullptr, 0, name);
        made->setTextNotify(value ? value : "", false);
        made->setEnabled(false);
    };
    text("name", node ? node->getName().str() : "");
    const char* type = node ? node->getTypeName() : nullptr;
    // Nodes with no type name, or an empty one, are shown as virtual folders.
    text("type", type && type[0] ? type : "Virtual Folder");
    FTypes::String path;
    if (FPath* own = node ? node->getPath() : nullptr) {
        path.assign(FPath::fullTextOf(own).c_str());
        if (own->isKindOf("FUrl")) {
            // An archive's contents read as the archive's name and the path inside it.
            if (IVstFileSystem* fileSystem = IVstFileSystem::getGlobal()) {
                char display[IVstFileSystem::kDisplayNameSize] = {};
                fileSystem->getDisplayName(display, VstPath(path.str()));
                // An empty display name leaves the full URL text in place.
                if (display[0]) path.assign(display);
            }
        }
    }
    text("path", path.str());
    FTypes::String info;
    if (node) node->getInfo(info);
    // The text goes into a single line, so line breaks become blanks before the name is compared.
    std::string cleaned = info.str() ? info.str() : "";
    for (char& c : cleaned)
        if (c == '\n' || c == '\r') c = ' ';
    const std::string name = node ? node->getName().str() : "";
    // Drops a leading repeat of the name with the one character after it: for "Kick.wav", the info
    // "Kick.wav 44.1 kHz" becomes "44.1 kHz". Info that is just the name becomes empty, and the
    // "hasInfo" condition is then false.
    if (!name.empty() && cleaned.compare(0, name.size(), name) == 0)
        cleaned = cleaned.size() > name.size() ? cleaned.substr(name.size() + 1) : std::string();
    text("info", cleaned.c_str());
    addBoolValue(this, kShowTag, "showInExplorer");
}

// An unknown name and an empty value both give an empty string.
std::string BrowserNodeInfoController::getText(const char* name) {
    UValue* value = getValue(name);
    FTypes::String text;
    if (value) value->getString(text);
    return text.str() ? text.str() : "";
}

// Answers the conditions by which the dialog's skin shows or leaves out parts. An unknown name is
// false.
bool BrowserNodeInfoController::checkCondition(const char* name) {
    if (!name) return false;
    if (std::strcmp(name, "hasPath") == 0) return !getText("path").empty();
    if (std::strcmp(name, "hasInfo") == 0) return !getText("info").empty();
    if (std::strcmp(name, "isNativeFile") == 0) return BrowserNode::getNativePath(node) != nullptr;
    return false;
}

UView* BrowserNodeInfoController::createView(FViewNode* viewNode, UIDescription* skin) {
    if (!viewNode || !(viewNode->getName() == "icon")) return nullptr;
    UBitmap* icon = node ? node->getIcon() : nullptr;
    // A node without an icon is shown with the general folder icon.
    if (!icon && UIconDict::getInstance()) icon = UIconDict::getInstance()->getFolderIcon();
    return new UImage(viewNode->getRect(), icon);
}

void BrowserNodeInfoController::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    // Reacts to the press of the button; its return to 0 is ignored.
    if (!value || value->getTag() != kShowTag || value->getValue() == 0) return;
    // Items without a native path, such as archive contents, have nothing to show in the Finder,
    // so the button does nothing for them.
    if (FNPath* path = BrowserNode::getNativePath(node)) FNFileSystem::getNative().revealInFinder(path);
}

bool BrowserNodeInfoController::run() {
    return runModalDialog("BrowserNodeInfoDialog", this);
}
