#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

// A tree model over a data object: the root entry stands for that object (or is a plain named
// entry). Only the root is modelled so far; viewers and informers build on it.
class GTree : public CmObject {
    CM_DECLARE_CLASS(GTree, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : uint32 {
        kTreeAdoptObjects = 0x01,   // the root takes over the caller's reference on its object
        kTreeRetainObjects = 0x02,  // the root adds a reference on its object
        kTreeSortEntries = 0x04,    // sub-entries are kept sorted
        kTreeObserveObjects = 0x08, // entries follow changes of their objects
        kTreeStoreFilled = 0x10,
        kTreeModified = 0x100
    };

    GTree() : GTree(nullptr, nullptr, 0) {}
    GTree(const char* rootName, CmObject* rootObject, uint32 flags);
    GTree(const GTree&) = delete;
    GTree& operator=(const GTree&) = delete;
    ~GTree() override;

    // The tree's structure cannot be shared by a copy.
    CmObject* clone() const override { return nullptr; }

    const FString& getRootName() const { return rootName; }
    CmObject* getRootObject() const { return rootObject; }

    uint32 flags;
    int32 lastID = 0;

private:
    FString rootName;
    CmObject* rootObject;
    bool ownsRootObject = false;
};
