#pragma once

#include "framework/object/CmObject.h"

class FNode;

// A container that hands out the root of a node tree; subclasses own the root.
class FTree : public CmObject {
    CM_DECLARE_CLASS(FTree, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FTree)
public:
    FTree() = default;
    FTree(const FTree& other) = default;
    virtual FNode* getRoot() { return nullptr; }
};
