/*
 * Keeps a tree of named nodes and offers lookup by name or path, walks over the tree, and storing
 * and loading. A node's parent link and its place in the parent's child array are separate: the
 * link can be set without the parent listing the node, so membership is tested in the array. Names
 * are made unique by searching the linked parent's children, so adding sets the link first and
 * settles the name second. The child array is created on the first add or insert.
 */
#include "host/devices/nodes/FNode.h"

#include "framework/attributes/FAttributes.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UTranslator.h"

#include <cstdio>
#include <cstring>

CM_IMPLEMENT_CLASS(FNode, CmObject, 1)

FNode::FNode(const char* text, FNode* parentNode) : parent(parentNode) {
    setName(text);
}

// The copy points to the same parent but is not listed there. Added to that parent, a copy of
// "Pad" becomes "Pad 2", as the original still holds the name.
FNode::FNode(const FNode& other) : CmObject(other), name(other.name), parent(other.parent) {}

FNode::~FNode() {
    removeAllChildren();
    delete children;
}

bool FNode::sameName(FNode* other) {
    return other && name.compare(other->getName()) == 0;
}

FNode* FNode::siblingNamed(const char* text) {
    if (!parent) return nullptr;
    for (int32 i = 0; i < parent->countChildren(); ++i) {
        FNode* sibling = parent->getChild(i);
        if (sibling && sibling->getName().compare(text) == 0) return sibling;
    }
    return nullptr;
}

// Null clears the name with no uniqueness check, and without a parent an empty text leaves the old
// name. Otherwise the first free number is taken: with siblings "Pad" and "Pad 2", a third "Pad"
// becomes "Pad 3". If no number is free, the old name stays.
void FNode::setName(const char* text) {
    if (!text) {
        name.assign(nullptr);
        return;
    }
    if (!parent) {
        if (*text) name.assign(text);
        return;
    }
    FNode* holder = siblingNamed(text);
    if (!holder || holder == this) {
        name.assign(text);
        return;
    }
    // Candidates are built whole rather than cut at a fixed size: a cut long name would give the
    // same candidate for every number and never find a free one.
    for (int32 number = 2; number <= kMaxNameNumber; ++number) {
        FString candidate(text);
        char digits[16];
        std::snprintf(digits, sizeof digits, " %d", int(number));
        candidate.append(digits);
        FNode* found = siblingNamed(candidate.str());
        if (!found) {
            name = candidate;
            return;
        }
        // This node already carries the candidate, so it keeps it: "Pad 2" asked to become "Pad"
        // while another node is "Pad" stays "Pad 2".
        if (found == this) return;
    }
}

// The recursion stops at the root or at relativeTo, whose own name is left out. For B under A
// under the root the result is "A\B", and relative to A it is "B". If relativeTo is not on the way
// up, the path starts below the root.
bool FNode::getPath(FTypes::String& out, FNode* relativeTo) {
    if (!parent || this == relativeTo) {
        out.assign(nullptr);
        return true;
    }
    FString parentPath;
    parent->getPath(parentPath, relativeTo);
    if (parentPath.isEmpty()) {
        out.assign(name);
    } else {
        out.assign(parentPath);
        out.append(kPathSeparator);
        out.append(name);
    }
    return true;
}

FNode* FNode::findChildByName(const char* text) {
    for (int32 i = 0; i < countChildren(); ++i) {
        FNode* child = getChild(i);
        if (child && child->getName().compare(text) == 0) return child;
    }
    return nullptr;
}

FNode* FNode::findChild(const char* text) {
    if (FNode* child = findChildByName(text)) return child;
    const char* key = text ? UTranslator::get().findKey(text) : nullptr;
    return key ? findChildByName(key) : nullptr;
}

int32 FNode::countChildren() {
    return children ? children->getCount() : 0;
}

FNode* FNode::getChild(int32 index) {
    return children ? static_cast<FNode*>(children->at(index)) : nullptr;
}

bool FNode::adoptable(FNode* child) {
    // A node of its own ancestry would make every walk up or down endless, and a child another
    // node lists would be released by both.
    if (!child || child == this || child->isAncestorOf(this)) return false;
    FNode* holder = child->parent;
    // A parent link alone does not block adoption: a node built with a parent but never added to
    // it may still go elsewhere.
    return !holder || holder == this || holder->indexOfChild(child) < 0;
}

bool FNode::addChild(FNode* child) {
    if (!adoptable(child)) return false;
    if (!children) children = new CmArray(5, 5);
    // Success here takes no second reference. When false is returned for an unadoptable child, the
    // caller still owns its reference.
    if (children->indexOfPointer(child) >= 0) return true;
    child->parent = this;
    if (findChildByName(child->getName().str())) {
        // The text is copied because setName assigns to the very string it would otherwise be
        // reading from. The child is not in the array yet, so the name found belongs to another
        // node.
        FString own(child->getName());
        child->setName(own.str());
    }
    return children->add(child);
}

bool FNode::insertChild(FNode* child, int32 index) {
    // Unlike addChild, a child already listed is refused, so this cannot be used to move one.
    if (!adoptable(child) || (children && children->indexOfPointer(child) >= 0)) return false;
    if (!children) children = new CmArray(5, 5);
    child->parent = this;
    if (findChildByName(child->getName().str())) {
        FString own(child->getName());
        child->setName(own.str());
    }
    // With three children, index 3 still goes to insertAt, while 4 or -1 appends.
    if (index < 0 || index > children->getCount()) return children->add(child);
    return children->insertAt(index, child);
}

bool FNode::removeChild(FNode* child) {
    if (!child || !children) return false;
    const int32 index = children->indexOfPointer(child);
    if (index < 0) return false;
    child->parent = nullptr;
    return children->removeAt(index);
}

int32 FNode::indexOfChild(FNode* child) {
    return children && child ? children->indexOfEqual(child) : -1;
}

void FNode::removeAllChildren() {
    if (!children) return;
    // Going from the back keeps the remaining indexes valid. Each child is taken out and unlinked
    // before its release, so if that destroys it, neither the array nor its parent link is still
    // in use.
    for (int32 i = children->getCount() - 1; i >= 0; --i) {
        auto* child = static_cast<FNode*>(children->at(i));
        if (!child) break;
        children->removeAt(i);
        child->parent = nullptr;
        child->release();
    }
}

// Changes only the link and, on a clash, the name; neither parent's child array is touched.
void FNode::setParent(FNode* newParent) {
    parent = newParent;
    if (parent && siblingNamed(name.str()) && siblingNamed(name.str()) != this) {
        FString own(name);
        setName(own.str());
    }
}

// The walk starts at the node itself, so a node counts as its own ancestor; null gives false.
bool FNode::isAncestorOf(FNode* node) {
    for (FNode* walk = node; walk; walk = walk->getParent())
        if (walk == this) return true;
    return false;
}

FNode* FNode::getRoot() {
    FNode* walk = this;
    while (FNode* up = walk->getParent())
        walk = up;
    return walk;
}

FNode* FNode::findByPath(const char* path, bool selfWhenEmpty) {
    if (!path || !*path) return selfWhenEmpty ? this : nullptr;
    const char* separator = std::strchr(path, kPathSeparator);
    if (!separator) return findChild(path);
    FString first(path, int32(separator - path));
    FNode* child = findChild(first.str());
    // The rest is searched without selfWhenEmpty, so "A\" finds nothing rather than A.
    return child ? child->findByPath(separator + 1, false) : nullptr;
}

void FNode::collectNodes(CmContainer& out, bool recursive, bool includeSelf) {
    if (includeSelf) out.add(this);
    for (int32 i = 0; i < countChildren(); ++i) {
        FNode* child = getChild(i);
        if (!child) continue;
        // Descendants go in before their parent: for children A (holding A1) and B the order is
        // A1, A, B.
        if (recursive) child->collectNodes(out, true, false);
        out.add(child);
    }
}

// A node without children counts as one leaf, itself. A root with B and with A, which has two
// children, gives 3.
int32 FNode::countLeaves() {
    if (countChildren() == 0) return 1;
    int32 leaves = 0;
    for (int32 i = 0; i < countChildren(); ++i) {
        CmObject* element = children->at(i);
        if (element && element->isKindOf("FNode")) leaves += static_cast<FNode*>(element)->countLeaves();
    }
    return leaves;
}

bool FNode::makeChildNamesUnique() {
    bool unchanged = true;
    for (int32 i = 0; i < countChildren(); ++i)
        for (int32 j = i + 1; j < countChildren(); ++j) {
            FNode* earlier = getChild(i);
            FNode* later = getChild(j);
            if (!earlier || !later || !earlier->sameName(later)) continue;
            FString stem(later->getName());
            stem.trimToAlphanumeric(true);
            // The earlier node keeps its name. If a sibling already has the trimmed stem, setName
            // adds a number to it.
            later->setName(stem.str());
            unchanged = false;
        }
    return unchanged;
}

bool FNode::storeAttributes(FAttributes& attributes) {
    attributes.setString("IDString", name.str(), false);
    for (int32 i = 0; i < countChildren(); ++i)
        if (FNode* child = getChild(i)) attributes.queueObject("Children", child, false);
    return true;
}

bool FNode::loadAttributes(FAttributes& attributes) {
    const int32 count = attributes.getListCount("Children");
    for (int32 i = 0; i < count; ++i) {
        CmObject* object = attributes.unqueueObject("Children", "FNode");
        // A refused child was not taken over, so its reference is dropped here.
        if (object && !addChild(static_cast<FNode*>(object))) object->release();
    }
    attributes.rewindList("Children");
    // Written straight into the field, past setName; a clash with siblings is settled when a
    // parent adds this node.
    attributes.getString("IDString", name);
    return true;
}
