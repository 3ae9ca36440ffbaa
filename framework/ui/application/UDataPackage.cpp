/*
 * Keeps shared objects in an array and answers requests for them by position and class. getItem
 * does the range check for the two conversion queries as well. Where an item is not of the wanted
 * class they turn to the global converter, and without a converter only a direct class match
 * succeeds.
 */
#include "framework/ui/application/UDataPackage.h"

#include "framework/ui/application/UConverter.h"

CM_IMPLEMENT_CLASS(UDataPackage, CmObject, 0)

UDataPackage::UDataPackage() : items(0, 10) {
    items.setOwnership(2);
}

UDataPackage::UDataPackage(const UDataPackage& other) : CmObject(other), items(0, 10) {
    items.setOwnership(2);
    for (int32 i = 0; i < other.items.getCount(); ++i)
        items.add(other.items.at(i));
}

UDataPackage::~UDataPackage() = default;

void UDataPackage::removeAll() {
    items.removeAll();
}

bool UDataPackage::add(CmObject* object) {
    return object && items.add(object);
}

int32 UDataPackage::getCount() const {
    return items.getCount();
}

CmObject* UDataPackage::getItem(int32 index, const char* className) const {
    if (index < 0 || index >= items.getCount()) return nullptr;
    CmObject* item = items.at(index);
    if (!item || (className && !item->isKindOf(className))) return nullptr;
    return item;
}

bool UDataPackage::canGetItemAs(int32 index, const char* className) const {
    CmObject* item = getItem(index);
    if (!item) return false;
    if (item->isKindOf(className)) return true;
    return UConverter::instance && UConverter::instance->canConvert(item, className);
}

CmObject* UDataPackage::getItemAs(int32 index, const char* className) const {
    CmObject* item = getItem(index);
    if (!item) return nullptr;
    if (item->isKindOf(className)) {
        // The array keeps its own reference; the extra one lets the caller release this result
        // just like a freshly converted object.
        item->addRef();
        return item;
    }
    return UConverter::instance ? UConverter::instance->convert(item, className) : nullptr;
}

void UDataPackage::convertPaths() {
    if (!UConverter::instance) return;
    // Replacement happens at the same index, so count and order stay as they are and the loop
    // needs no adjustment. A path without a conversion result is left in place.
    for (int32 i = 0; i < items.getCount(); ++i) {
        CmObject* item = items.at(i);
        if (!item || !item->isKindOf("FPath")) continue;
        CmObject* converted = UConverter::instance->convert(item, "CmObject");
        if (!converted) continue;
        // The array retains the new object; the creation reference goes, so the package holds
        // the only one.
        if (!items.replaceAt(i, converted)) {
            converted->release();
            continue;
        }
        converted->release();
    }
}
