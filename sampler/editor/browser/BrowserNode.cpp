/*
 * Supplies the behaviour that browser rows inherit: counting, ordering, the climb to the root,
 * deletion and filtering. Ordering and the native path lookup both rest on the virtual getPath, so
 * a row class that overrides it gets them without further code.
 */
#include "sampler/editor/browser/BrowserNode.h"

#include "sampler/editor/browser/BrowserNodeFilter.h"

#include "framework/files/FNPath.h"
#include "framework/object/CmContainer.h"
#include "framework/ui/windows/ObjectCount.h"

BrowserNode::BrowserNode(BrowserNode* parentNode, const char* text) : parent(parentNode) {
    name.assign(text ? text : "");
    incrementObjectCount(this);
}

BrowserNode::BrowserNode(const BrowserNode& other)
    : CmObject(other), parent(other.parent), name(other.name), childState(other.childState) {
    // The copy points to the same parent and takes no reference on it.
    incrementObjectCount(this);
}

BrowserNode::~BrowserNode() {
    decrementObjectCount();
}

int32 BrowserNode::compare(const CmObject* other) const {
    const auto* node = dynamic_cast<const BrowserNode*>(other);
    if (!node) return CmObject::compare(other);
    auto isFolder = [](const BrowserNode* each) {
        FPath* path = each->getPath();
        return path && path->isFolder();
    };
    const bool thisFolder = isFolder(this), otherFolder = isFolder(node);
    // Reached with one folder and one other row: the folder gives -1 and sorts first, the reverse
    // gives 1. Rows without a path count as non-folders.
    if (thisFolder != otherFolder) return thisFolder ? -1 : 1;
    return name.compare(node->name, 2);
}

RootNode* BrowserNode::getRoot() {
    // Climbs until a class overrides this; a chain that ends in a plain node gives null.
    return parent ? parent->getRoot() : nullptr;
}

void BrowserNode::deleteNodes(CmContainer* nodes, CmContainer* deleted, CmContainer* remaining) {
    if (!nodes || !remaining) return;
    // The base class can delete nothing, so it hands on every node and leaves deleted untouched.
    for (int32 i = 0; i < nodes->getCount(); ++i)
        remaining->add(nodes->at(i));
}

bool BrowserNode::passesFilter(BrowserNodeFilter* filter) {
    return !filter || filter->accept(this);
}

FNPath* BrowserNode::getNativePath(CmObject* object) {
    auto* node = dynamic_cast<BrowserNode*>(object);
    FPath* path = node ? node->getPath() : nullptr;
    return path && path->isTypeOf("FNPath") ? static_cast<FNPath*>(path) : nullptr;
}
