/*
 * Keeps the structure of an archive's entry tree, while names and kinds come from virtual methods
 * of the concrete nodes. A child's parent pointer holds no reference, so addChild sets it, and
 * removeChild and the destructor clear it. Look-up, equality and ordering work on kind and name,
 * and none of them tests the removed flag.
 */
#include "framework/files/FFileArchiveNode.h"

#include "framework/files/FNPath.h"
#include "framework/object/FString.h"

CM_IMPLEMENT_ABSTRACT_CLASS(FFileArchiveNode, CmILink, 0)

FFileArchiveNode::~FFileArchiveNode() {
    // Children kept alive elsewhere must not walk up into a node that is gone.
    for (FFileArchiveNode* child = getFirstChild(); child; child = child->getNextSibling())
        child->parent = nullptr;
    children.removeAll();
    releaseObject(localFile);
}

bool FFileArchiveNode::isEqual(const CmObject* other) const {
    if (other == this) return true;
    if (!other || !other->isKindOf(kClassName)) return false;
    auto* node = static_cast<const FFileArchiveNode*>(other);
    if (isFolder() != node->isFolder()) return false;
    FString mine, theirs;
    getName(mine);
    node->getName(theirs);
    return mine.compare(theirs, 2) == 0;
}

int32 FFileArchiveNode::compare(const CmObject* other) const {
    if (!other || !other->isKindOf(kClassName)) return CmObject::compare(other);
    auto* node = static_cast<const FFileArchiveNode*>(other);
    if (isFolder() != node->isFolder()) return isFolder() ? -1 : 1;
    FString mine, theirs;
    getName(mine);
    node->getName(theirs);
    int32 result = mine.compare(theirs, 2);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

void FFileArchiveNode::addChild(FFileArchiveNode* child) {
    if (!child) return;
    if (children.addLast(child)) child->parent = this;
}

bool FFileArchiveNode::removeChild(FFileArchiveNode* child) {
    if (!child || child->getList() != &children) return false;
    // Cleared first, because removeLink may drop the last reference and free the child.
    child->parent = nullptr;
    return children.removeLink(child);
}

void FFileArchiveNode::setLocalFile(FNPath* file) {
    // Retained before the release, so attaching the file that is already attached does not free
    // it.
    if (file) file->addRef();
    releaseObject(localFile);
    localFile = file;
}

FFileArchiveNode* FFileArchiveNode::findChild(const char* name, bool foldersOnly) const {
    // Names that differ only in case are different entries: the exact name wins over the first
    // one that matches ignoring case.
    FString childName;
    FFileArchiveNode* folded = nullptr;
    for (FFileArchiveNode* child = getFirstChild(); child; child = child->getNextSibling()) {
        if (foldersOnly && !child->isFolder()) continue;
        child->getName(childName);
        // With children A.png and a.png, the name a.png passes over the first and returns the
        // second, while A.PNG matches neither exactly and returns A.png.
        if (childName.compare(name, 1) == 0) return child;
        if (!folded && childName.compare(name, 2) == 0) folded = child;
    }
    return folded;
}
