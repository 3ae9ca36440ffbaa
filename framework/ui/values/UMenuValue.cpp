/*
 * Turns an integer into a choice from a menu, read either as a depth-first leaf position or as an
 * item's tag. currentItem() does the lookup for toString(), while step() walks over leaf positions
 * in both modes and converts back to a tag at the end. The range comes from updateRange(), which
 * the constructor runs once; setTagMode() alone leaves the old range in place.
 */
#include "framework/ui/values/UMenuValue.h"

#include "framework/ui/menus/UMenu.h"

#include <algorithm>

UMenuValue::UMenuValue(UMenu* menu, bool tagMode) : UIntValue(0, 1), menu(menu), tagMode(tagMode) {
    // A given menu gains a reference here, while a new one keeps the reference it was created
    // with, so the destructor's single release() balances both cases.
    if (this->menu)
        this->menu->addRef();
    else
        this->menu = new UMenu;
    this->menu->setFlag(UMenuItem::kNoMnemonic, true);
    updateRange();
}

UMenuValue::UMenuValue(const UMenuValue& other)
    : UIntValue(other), IOptionMenu(), menu(other.menu), tagMode(other.tagMode) {
    if (menu) menu->addRef();
}

UMenuValue::~UMenuValue() {
    if (menu) menu->release();
}

int32 UMenuValue::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IOptionMenu)
    return UIntValue::queryInterface(iid, obj);
}

int32 UMenuValue::bound(int32 v) const {
    // Tags may have gaps or be negative, so they pass unchanged and may match no item.
    return tagMode ? v : UIntValue::bound(v);
}

IMenu* UMenuValue::getMenu() {
    return menu ? static_cast<IMenu*>(menu) : nullptr;
}

namespace {

// The smallest and largest tags of the leaves below menu; false when there is none.
bool leafTagRange(UMenu* menu, int32& low, int32& high, bool found) {
    for (int32 i = 0; i < menu->countItems(); i++) {
        UMenuItem* item = menu->getItem(i);
        // A submenu contributes its leaves but not its own tag. The first leaf seeds both limits
        // through found: tags 7, 3, 9 give 3 and 9.
        if (UMenu* sub = item->getSubMenu()) {
            found = leafTagRange(sub, low, high, found);
            continue;
        }
        const int32 tag = item->getTag();
        low = found ? std::min(low, tag) : tag;
        high = found ? std::max(high, tag) : tag;
        found = true;
    }
    return found;
}

} // namespace

void UMenuValue::updateRange() {
    if (!tagMode) {
        setMin(0);
        // Four leaves give 0..3; without leaves the maximum passed is -1.
        setMax(menu ? menu->countLeaves() - 1 : -1);
        return;
    }
    int32 low = 0, high = 0;
    if (!menu || !leafTagRange(menu, low, high, false)) low = high = 0;
    setMin(low);
    setMax(high);
}

UMenuItem* UMenuValue::currentItem() const {
    if (!menu) return nullptr;
    return tagMode ? menu->findItemByTag(value) : menu->getLeaf(value);
}

void UMenuValue::toString(FTypes::String& out) const {
    if (!menu) return;
    UMenuItem* item = currentItem();
    const char* title = item ? item->getTitle() : nullptr;
    out.assign(item && !item->isSeparator() && title ? title : kNoItemText);
}

void UMenuValue::step(int32 direction) {
    if (!menu) return;
    int32 position = value;
    if (tagMode) {
        UMenuItem* item = menu->findItemByTag(value);
        if (!item) return;
        position = menu->getLeafIndex(item);
    }
    UMenuItem* item = nullptr;
    // With leaves A, separator, B, a step of 1 from position 0 lands on 2. Running off either end
    // yields no item, and the value stays as it was.
    do {
        position += direction;
        item = menu->getLeaf(position);
    } while (item && item->isSeparator());
    if (!item) return;
    setAndNotify(tagMode ? item->getTag() : position);
}
