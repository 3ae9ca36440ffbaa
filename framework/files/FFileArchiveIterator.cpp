/*
 * Walks the children of one archive folder node and hands each out as an entry path. References
 * are held on the folder and on the current child. current() and next() fill and return the same
 * internal path object, so a later call overwrites the earlier result.
 */
#include "framework/files/FFileArchiveIterator.h"

#include "framework/files/FFileArchive.h"
#include "framework/files/FFileArchiveNode.h"

CM_IMPLEMENT_CLASS(FFileArchiveIterator, FFileIterator, 0)

FFileArchiveIterator::FFileArchiveIterator(FPath* listed, FFileArchiveNode* node)
    : FFileIterator(listed), folderNode(node) {
    if (!folderNode) return;
    folderNode->addRef();
    moveTo(folderNode->getFirstChild());
}

FFileArchiveIterator::FFileArchiveIterator(const FFileArchiveIterator& other)
    : FFileIterator(other), folderNode(other.folderNode), index(other.index), currentPath(other.currentPath) {
    if (folderNode) folderNode->addRef();
    child = other.child;
    if (child) child->addRef();
}

FFileArchiveIterator::~FFileArchiveIterator() {
    releaseObject(child);
    releaseObject(folderNode);
}

void FFileArchiveIterator::moveTo(FFileArchiveNode* node) {
    if (node) node->addRef();
    releaseObject(child);
    child = node;
}

FPath* FFileArchiveIterator::current() {
    FFileArchiveNode* node = position();
    if (!node) return nullptr;
    // A child taken out of the folder meanwhile: go on from its former place.
    if (node->getList() != &folderNode->getChildren()) {
        // The later children have moved up: with a, b, c and index 1, taking out b makes c the
        // child at 1.
        moveTo(static_cast<FFileArchiveNode*>(folderNode->getChildren().at(index)));
        node = position();
        if (!node) return nullptr;
    }
    FFileArchive::pathOfNode(node, currentPath);
    return &currentPath;
}

FPath* FFileArchiveIterator::next() {
    // Also replaces a child taken out of the folder, so the sibling below is read from a node
    // still in the list.
    FPath* path = current();
    if (!path) return nullptr;
    moveTo(child->getNextSibling());
    index++;
    return path;
}

void FFileArchiveIterator::rewind() {
    index = 0;
    moveTo(folderNode ? folderNode->getFirstChild() : nullptr);
}
