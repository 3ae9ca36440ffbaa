#include "framework/ui/drawing/UColorTheme.h"

#include <algorithm>

void UColorThemeItem::getColor(UColor& out) const {
    auto component = [](float value) { return uint16(uint16(uint8(std::clamp(value, 0.f, 1.f) * 255.f)) << 8); };
    out.kind = -1;
    out.red = component(red);
    out.green = component(green);
    out.blue = component(blue);
}

UColorTheme::~UColorTheme() {
    for (UColorThemeItem* item : items)
        item->release();
}

void UColorTheme::addItem(UColorThemeItem* item) {
    if (item) items.push_back(item);
}

const UColorThemeItem* UColorTheme::getItem(int32 index) const {
    return index >= 0 && index < getItemCount() ? items[size_t(index)] : nullptr;
}
