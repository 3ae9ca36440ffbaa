#pragma once

#include "framework/attributes/FAttrList.h"
#include "framework/object/CmTArray.h"

// A list member of double values.
class FFloatList : public FAttrList {
    CM_DECLARE_CLASS(FFloatList, FAttrList)
    CM_DECLARE_CLONE(FFloatList)
public:
    FFloatList() = default;
    FFloatList(const FFloatList& other);
    ~FFloatList() override;

    int32 getCount() const override { return values.getCount(); }
    bool add(double value) { return values.add(value); }
    // False beyond the count.
    bool get(int32 index, double& out) const;

private:
    // Mutable: the template array has no const element access.
    mutable CmTArray<double> values{0, 10};
};
