#include "framework/attributes/FObjectList.h"

FObjectList::FObjectList(bool owning) {
    objects.setOwnership(owning ? CmContainer::kOwning : CmContainer::kNone);
}

FObjectList::~FObjectList() = default;
