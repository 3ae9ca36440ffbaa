/*
 * Imports file and folder paths by turning them into browser nodes and running those as one nested
 * import. importItems() first flattens the paths into a list of files, then builds a node for each
 * file and hands all the nodes over together. Both lists own their elements, so each must hold a
 * reference of its own.
 */
#include "sampler/editor/browser/PathImportItem.h"

#include "sampler/editor/browser/FileNode.h"
#include "sampler/editor/browser/ImportItems.h"

#include "framework/files/FFileIterator.h"
#include "framework/files/FNFileIterator.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FPath.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/windows/ObjectCount.h"

#include <memory>

// Each constructor, the copying one included, counts up once to match the destructor's decrement.
PathImportItem::PathImportItem(FPath* ownPath) : path(ownPath) {
    incrementObjectCount(nullptr);
}

PathImportItem::PathImportItem(const PathImportItem& other) : CmObject(other), IImportItem(), path(other.path) {
    if (path) path->incRef();
    incrementObjectCount(nullptr);
}

PathImportItem::~PathImportItem() {
    releaseObject(path);
    decrementObjectCount();
}

int32 PathImportItem::queryInterface(const TUID iid, void** obj) {
    if (obj) CM_QUERY_INTERFACE(iid, obj, IImportItem)
    return CmObject::queryInterface(iid, obj);
}

// Works on the whole list and not on this item's own path; elements of other kinds go to rest, if
// given, for the caller to handle.
bool PathImportItem::importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) {
    if (!items) return false;
    CmLinkedList paths;
    paths.setOwnership(CmContainer::kOwning);
    std::unique_ptr<CmIterator> iterator(items->newIterator());
    while (iterator && !iterator->isDone()) {
        CmObject* element = iterator->next();
        if (!element) continue;
        if (!element->isKindOf("PathImportItem")) {
            if (rest) rest->add(element);
            continue;
        }
        FPath* itemPath = static_cast<PathImportItem*>(element)->getPath();
        if (!itemPath) continue;
        FNFileSystem& fileSystem = FNFileSystem::getNative();
        if (!itemPath->isFolder() && !fileSystem.folderExists(itemPath)) {
            // The owning list will release this path, which the item still holds, so the list
            // needs its own reference.
            itemPath->incRef();
            paths.add(itemPath);
            continue;
        }
        FFileIterator* files = fileSystem.newIterator(itemPath, true);
        if (!files) continue;
        auto* native = dynamic_cast<FNFileIterator*>(files);
        // The native iterator is asked for its end, so a null entry is skipped in the body instead
        // of ending the walk.
        while (native ? !native->isAtEnd() : files->current() != nullptr) {
            FPath* entry = files->next();
            if (entry && !entry->isFolder() && !fileSystem.folderExists(entry)) paths.add(entry->clone());
        }
        files->release();
    }

    CmLinkedList nodes;
    nodes.setOwnership(CmContainer::kOwning);
    std::unique_ptr<CmIterator> walk(paths.newIterator());
    while (walk && !walk->isDone())
        if (CmObject* entry = walk->next())
            if (BrowserNode* node = FileNode::createNode(nullptr, static_cast<FPath*>(entry))) nodes.add(node);
    // Files for which no node can be made drop out; when none is left, no run is started and the
    // result is false.
    if (nodes.isEmpty()) return false;
    ImportItems nested(&nodes);
    return nested.importNested(options);
}
