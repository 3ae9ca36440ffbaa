#include "sampler/editor/browser/BrowserController.h"

#include "sampler/editor/browser/BrowserInformer.h"
#include "sampler/editor/browser/BrowserNode.h"
#include "sampler/editor/browser/BrowserNodeFilter.h"
#include "sampler/editor/browser/FileNode.h"
#include "sampler/editor/browser/RootNode.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeViewerBase.h"
#include "framework/files/FFileType.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UWaitCursor.h"
#include "framework/ui/menus/UKeyCode.h"

#include <cstring>

BrowserController* BrowserController::current = nullptr;

namespace {

uint8 virtualKeyNamed(const char* name) {
    for (int32 key = 1; key <= UKeyCode::kNamedKeys; ++key)
        if (const char* text = UKeyCode::getKeyName(key); text && std::strcmp(text, name) == 0) return uint8(key);
    return 0;
}

} // namespace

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
        fileTypeValues.addBoolValue(this, kFirstTypeTag + i, type->getExtension().str());
        setTypeEnabled(type, true);
    }
    if (filter) filter->addDependent(this);
    current = this;
}

BrowserController::~BrowserController() {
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

void BrowserController::setRoot(BrowserNode* node) {
    releaseObject(root);
    root = node;
}

BrowserInformer* BrowserController::getInformer() {
    if (!informer) {
        informer = new BrowserInformer(root, this);
        if (auto* rootNode = dynamic_cast<RootNode*>(root)) rootNode->setObject("GTree", informer->getTree(), 0);
    }
    return informer;
}

GTree* BrowserController::getTree() {
    return informer ? informer->getTree() : nullptr;
}

void BrowserController::setViewers(GViewer* tree, GViewer* folder) {
    treeViewer = tree;
    folderViewer = folder;
}

void BrowserController::fireCommand(const char* category, const char* name) {
    current = this;
    if (GCommand* command = GCommandManager::global().findOrCreateCommand(category, name, name)) command->fire(0);
}

void BrowserController::addFileTypeGroup(std::vector<FFileType*> types) {
    typeGroups.push_back(std::move(types));
}

const std::vector<FFileType*>* BrowserController::findTypeGroup(const FFileType* type) const {
    for (const auto& group : typeGroups)
        for (FFileType* each : group)
            if (each == type) return &group;
    return nullptr;
}

void BrowserController::setTypeEnabled(FFileType* type, bool on) {
    if (const auto* group = findTypeGroup(type)) {
        setTypesEnabled(*group, on);
        return;
    }
    if (!type) return;
    if (UValue* value = fileTypeValues.getValue(type->getExtension().str())) value->setValue(on ? 1 : 0);
    if (filter) filter->setTypeEnabled(type, on);
}

void BrowserController::setTypesEnabled(const std::vector<FFileType*>& types, bool on) {
    for (FFileType* type : types) {
        if (UValue* value = fileTypeValues.getValue(type->getExtension().str())) value->setValue(on ? 1 : 0);
        if (filter) filter->setTypeEnabled(type, on);
    }
}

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
    row->flags = uint16((row->flags & ~GTreeEntry::kEntrySorted) | (before & GTreeEntry::kEntrySorted));
    tree->deferChanged(kChanged);
}

void BrowserController::updateNode(BrowserNode* node) {
    UWaitCursor wait;
    GTreeEntry* row = findEntry(node);
    if (!row) row = currentTreeEntry();
    GTree* tree = getTree();
    if (!row || !tree || !informer) return;
    row->flags |= GTreeEntry::kEntryMarked;
    if (row->flags & GTreeEntry::kEntryFilled) tree->refresh(row);
    informer->updateEntry(row, true, true);
    tree->deferChanged(kChanged);
}

bool BrowserController::selectNode(BrowserNode* node) {
    GTreeEntry* row = findEntry(node);
    if (!treeViewer || !row) return false;
    selectEntry(row);
    return true;
}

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
    if (row == currentTreeEntry()) selectEntry(row->getParentEntry());
    tree->removeEntry(row);
    tree->deferChanged(kChanged);
}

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
    if (node && node->refresh()) return;
    updateNode(node);
}

void BrowserController::update(CmObject* sender, int32 message) {
    if (sender == filter) {
        if (root) {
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
        static const char* const kCommands[] = {"Up", "Refresh", "Expand all", "Collapse all"};
        if (value->getValue() != 0) fireCommand("Browser", kCommands[tag - kUpTag]);
        return;
    }
    const int32 index = tag - kFirstTypeTag;
    if (index < 0 || index >= int32(fileTypes.size())) return;
    const bool on = value->getValue() != 0;
    UController* controller = UController::getController();
    if (controller && (controller->getModifiers() & UKeyCode::kCommand))
        setTypesEnabled(fileTypes, on);
    else if (filter)
        setTypeEnabled(fileTypes[size_t(index)], on);
}

int32 BrowserController::notify(FMessage* message) {
    if (!message) return 0;
    const bool interpret = message->hasName(GCommandManager::kInterpret);
    if (!interpret && !message->hasName(GCommandManager::kCanInterpret)) return 0;
    if (current != this) return 0;
    auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
    if (!action) return 0;
    const FString& category = action->getCategory();
    const FString& name = action->getName();
    if (category == "Edit") {
        GViewer* focus = treeViewer;
        return focus ? focus->notify(message) : 0;
    }
    if (!(category == "Browser")) return 0;
    static const char* const kNames[] = {"Up", "Refresh", "Properties", "Expand all", "Collapse all"};
    int32 which = -1;
    for (int32 i = 0; i < 5; ++i)
        if (name == kNames[i]) which = i;
    if (which < 0) return 0;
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
    case 4:
        expandAll(false);
        break;
    default:
        break;
    }
    return 1;
}
