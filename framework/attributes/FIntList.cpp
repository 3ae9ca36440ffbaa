#include "framework/attributes/FIntList.h"

FIntList::FIntList(const FIntList& other) : FAttrList(other) {
    auto& source = other.values;
    for (int32 i = 0; i < source.getCount(); i++)
        values.add(source.at(i));
}

FIntList::~FIntList() = default;

bool FIntList::get(int32 index, int64& out) const {
    if (index < 0 || index >= values.getCount()) return false;
    out = values.at(index);
    return true;
}
