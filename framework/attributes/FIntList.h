#pragma once

#include "framework/attributes/FAttrList.h"
#include "framework/object/CmTArray.h"

// A list member of int64 values.
class FIntList : public FAttrList {
    CM_DECLARE_CLASS(FIntList, FAttrList)
    CM_DECLARE_CLONE(FIntList)
public:
    FIntList() = default;
    FIntList(const FIntList& other);
    ~FIntList() override;

    int32 getCount() const override { return values.getCount(); }
    bool add(int64 value) { return values.add(value); }
    // False beyond the count.
    bool get(int32 index, int64& out) const;

private:
    // Mutable: the template array has no const element access.
    mutable CmTArray<int64> values{0, 10};
};
