#include "framework/ui/menus/UPopupMenuValue.h"

#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/values/UMenuValue.h"

int32 popupMenuValue(const UPoint& where, UMenuValue* value, bool markCurrent, int32 flags) {
    if (!value || !value->getUMenu()) return -1;
    // The value and its menu stay while the pop-up runs, whatever the choice reaches.
    value->addRef();
    UMenu* menu = value->getUMenu();
    menu->addRef();
    value->menuWillOpen();
    value->updateRange();
    int32 preselect = UMenu::kNoTag;
    UMenuItem* marked = nullptr;
    if (markCurrent) {
        marked = value->isTagMode() ? menu->findItemByTag(value->getValue()) : menu->getLeaf(value->getValue());
        if (marked) {
            marked->addRef();
            marked->setChecked(true);
        }
        if (value->isTagMode()) preselect = value->getValue();
    }
    int32 tag = 0;
    const int32 chosen = menu->popup(where.x, where.y, -1, &tag, preselect, nullptr);
    if (marked) {
        marked->setChecked(false);
        marked->release();
    }
    if (chosen >= 0) value->setAndNotify(value->isTagMode() ? tag : chosen);
    value->menuClosed();
    menu->removeAll();
    menu->release();
    value->release();
    return chosen;
}
