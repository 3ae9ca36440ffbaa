#include "framework/attributes/FSubList.h"

#include "framework/attributes/FAttributes.h"

FSubList::FSubList() {
    sets.setOwnership(CmContainer::kOwning);
}

FSubList::~FSubList() = default;

bool FSubList::add(FAttributes* attributes) {
    return attributes && sets.add(attributes);
}

FAttributes* FSubList::get(int32 index) const {
    return static_cast<FAttributes*>(sets.at(index));
}
