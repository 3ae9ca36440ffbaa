#include "framework/ui/menus/UOptionMenu.h"

#include "framework/ui/menus/UMenu.h"
#include "framework/ui/values/UStringListValue.h"

bool UOptionMenu::popupValueMenu(UValue* value, const UPoint& where, bool mark, bool) {
    if (!value) return false;
    const int32 min = value->getMin(), max = value->getMax();
    if (max < min || int64(max) - min > 4096) return false;
    auto* menu = new UMenu("value");
    auto* list = value->isKindOf(UStringListValue::kClassName) ? static_cast<UStringListValue*>(value) : nullptr;
    for (int32 v = min; v <= max; ++v) {
        FString text;
        if (list)
            text = list->getStringAt(v);
        else
            value->formatValue(v, text);
        menu->addCommand(text.isEmpty() ? " " : text.str(), v);
    }
    UMenuItem* chosen = nullptr;
    const int32 index =
        menu->popup(where.x, where.y, mark ? value->getValue() - min : -1, nullptr, UMenu::kNoTag, &chosen);
    menu->release();
    if (index < 0) return false;
    value->setAndNotify(min + index);
    return true;
}
