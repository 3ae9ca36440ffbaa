#include "framework/ui/skin/FTagNode.h"

#include "framework/ui/application/UCursor.h"

#include <algorithm>

FTagNode::~FTagNode() {
    for (FTagNode* child : children)
        child->release();
}

void FTagNode::addChild(FTagNode* child) {
    if (child) children.push_back(child);
}

int32 FTagNode::removeChildren(int32 childType) {
    int32 removed = 0;
    std::erase_if(children, [&](FTagNode* child) {
        if (child->getType() != childType) return false;
        child->release();
        ++removed;
        return true;
    });
    return removed;
}

FTagNode* FTagNode::getChild(int32 index) const {
    return index >= 0 && index < countChildren() ? children[size_t(index)] : nullptr;
}

FCursorNode::FCursorNode(const char* name, UCursor* cursor) : FTagNode(kCursor, name), image(cursor) {
    if (image) image->addRef();
}

FCursorNode::~FCursorNode() {
    if (image) image->release();
}
