#pragma once

#include "framework/attributes/FAttrList.h"
#include "framework/object/CmArray.h"

class FAttributes;

// A list member of nested attribute sets, which it owns.
class FSubList : public FAttrList {
    CM_DECLARE_CLASS(FSubList, FAttrList)
    CM_DECLARE_CLONE(FSubList)
public:
    FSubList();
    // Clones of the sets.
    FSubList(const FSubList& other) = default;
    ~FSubList() override;

    int32 getCount() const override { return sets.getCount(); }
    // Takes over the caller's reference; false for null (the caller keeps it).
    bool add(FAttributes* attributes);
    FAttributes* get(int32 index) const;

private:
    CmArray sets{0, 10};
};
