/*
 * Keeps named colours as fractions and turns them into 16-bit colour components on request. A
 * theme holds one reference to each of its items and finds them by a walk from the front, so among
 * duplicate names the earliest wins. Storing queues one attribute set per item; loading takes the
 * sets off again and merges them by name.
 */
#include "framework/ui/drawing/UColorTheme.h"

#include "framework/attributes/FAttributes.h"

#include <algorithm>

namespace {

constexpr const char* kItems = "Items";

// The fraction is cut, not rounded, to 8 bits and put in the high byte: 0.5 gives 127.5, then 127,
// then 0x7F00.
uint16 component(float value) {
    // Not a number counts as 0.
    uint8 v = 0;
    if (value > 1.f)
        v = 255;
    else if (value >= 0.f)
        v = uint8(value * 255.f);
    return uint16(v << 8);
}

} // namespace

void UColorThemeItem::getColor(UColor& out) const {
    out.kind = -1;
    out.red = component(red);
    out.green = component(green);
    out.blue = component(blue);
}

// The low bytes are lost: 0x80FF and 0x8000 both store 128 / 255.
void UColorThemeItem::setColor(const UColor& color) {
    red = float((color.red >> 8) / 255.0);
    green = float((color.green >> 8) / 255.0);
    blue = float((color.blue >> 8) / 255.0);
}

bool UColorThemeItem::storeAttributes(FAttributes& attributes) {
    attributes.setFloat("red", red);
    attributes.setFloat("green", green);
    attributes.setFloat("blue", blue);
    return true;
}

bool UColorThemeItem::loadAttributes(FAttributes& attributes) {
    attributes.getFloat("red", red);
    attributes.getFloat("green", green);
    attributes.getFloat("blue", blue);
    return true;
}

void itemToColor(const UColorThemeItem& item, UColor& out) {
    item.getColor(out);
}

// Items are copied, not shared, because each theme changes and releases its own.
UColorTheme::UColorTheme(const UColorTheme& other) : CmObject(other), name(other.name) {
    for (const UColorThemeItem* item : other.items)
        items.push_back(new UColorThemeItem(*item));
}

UColorTheme::~UColorTheme() {
    for (UColorThemeItem* item : items)
        item->release();
}

void UColorTheme::addItem(UColorThemeItem* item) {
    if (item) items.push_back(item);
}

bool UColorTheme::removeItem(UColorThemeItem* item) {
    const auto it = std::find(items.begin(), items.end(), item);
    if (it == items.end()) return false;
    items.erase(it);
    item->release();
    return true;
}

UColorThemeItem* UColorTheme::getItem(int32 index) const {
    return index >= 0 && index < getItemCount() ? items[size_t(index)] : nullptr;
}

// A null name is looked up as an empty one.
UColorThemeItem* UColorTheme::find(const char* itemName) const {
    const FTypes::String wanted(itemName ? itemName : "");
    for (UColorThemeItem* item : items)
        if (wanted.compare(item->getName(), 0) == 0) return item;
    return nullptr;
}

UColorThemeItem* UColorTheme::findItem(const char* itemName, bool create) {
    if (UColorThemeItem* item = find(itemName)) return item;
    if (!create) return nullptr;
    auto* item = new UColorThemeItem(itemName);
    items.push_back(item);
    return item;
}

bool UColorTheme::getColor(UColor& out, const char* itemName) const {
    const UColorThemeItem* item = find(itemName);
    if (!item) return false;
    item->getColor(out);
    return true;
}

UColor UColorTheme::getColor(const char* itemName) const {
    UColor color;
    getColor(color, itemName);
    return color;
}

bool UColorTheme::storeAttributes(FAttributes& attributes) {
    for (UColorThemeItem* item : items) {
        // The set is handed to the queue and not released here; loading releases each set it takes
        // off.
        auto* set = new FAttributes;
        set->setString("id", item->getName(), true);
        item->storeAttributes(*set);
        attributes.queueAttributes(kItems, set);
    }
    return true;
}

bool UColorTheme::loadAttributes(FAttributes& attributes) {
    while (FAttributes* set = attributes.unqueueAttributes(kItems)) {
        const char* id = set->getString("id");
        // A set without an id is passed over, but still released like the others.
        if (id && id[0]) findItem(id, true)->loadAttributes(*set);
        set->release();
    }
    return true;
}
