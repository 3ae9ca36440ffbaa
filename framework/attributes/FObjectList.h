#pragma once

#include "framework/attributes/FAttrList.h"
#include "framework/object/CmArray.h"

// A list member of objects; it owns its elements (releasing them) or only points at them.
// Null objects are never appended.
class FObjectList : public FAttrList {
    CM_DECLARE_CLASS(FObjectList, FAttrList)
    CM_DECLARE_CLONE(FObjectList)
public:
    explicit FObjectList(bool owning = true);
    // The array by its copy rule: same mode; an owning list holds clones of the elements.
    FObjectList(const FObjectList& other) = default;
    ~FObjectList() override;

    int32 getCount() const override { return objects.getCount(); }
    bool isOwning() const { return objects.getOwnership() == CmContainer::kOwning; }
    // An owning list takes over the caller's reference; false for null (the caller keeps it).
    bool add(CmObject* object) { return object && objects.add(object); }
    CmObject* get(int32 index) const { return objects.at(index); }
    const CmArray& getArray() const { return objects; }

private:
    CmArray objects{0, 10};
};
