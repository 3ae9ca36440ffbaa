#include "framework/attributes/FFloatList.h"

FFloatList::FFloatList(const FFloatList& other) : FAttrList(other) {
    auto& source = other.values;
    for (int32 i = 0; i < source.getCount(); i++)
        values.add(source.at(i));
}

FFloatList::~FFloatList() = default;

bool FFloatList::get(int32 index, double& out) const {
    if (index < 0 || index >= values.getCount()) return false;
    out = values.at(index);
    return true;
}
