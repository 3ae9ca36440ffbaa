/*
 * Finds a view class by walking the list from its head and comparing names; a null name matches
 * nothing.
 */
#include "framework/ui/skin/UViewClass.h"

#include "framework/object/CmILinkedList.h"

UViewClass* UViewClass::find(const CmILinkedList& list, const char* name) {
    if (!name) return nullptr;
    for (CmILink* link = list.getHead(); link; link = link->getNext()) {
        auto* entry = static_cast<UViewClass*>(link);
        if (entry->className.compare(name) == 0) return entry;
    }
    return nullptr;
}
