/*
 * A press either renames the selected preset, opens the sub-menu pop-up or goes on to the plain
 * option menu. The rename is tested first, so it also works for a list without sub-lists. A value
 * of another kind, or a list without a root or sub-lists, takes the plain path.
 */
#include "framework/ui/values/UPresetOptionMenu.h"

#include "framework/foundation/FPreset.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/values/UPresetListValue.h"

UPresetOptionMenu::UPresetOptionMenu(const URect& frame, int32 style, UValue* value)
    : UOptionMenu(frame, style | kPopDown, value, "") {}

bool UPresetOptionMenu::mouseDown(const UPoint& where) {
    UValue* own = getValue();
    if (!own || !own->isKindOf("UPresetListValue")) return UOptionMenu::mouseDown(where);
    auto* presets = static_cast<UPresetListValue*>(own);
    UController* controller = UController::getController();
    if (hitTest(where) && presets->isPresetWritable() && controller && controller->isDoubleClick()) {
        presets->renamePreset();
        return true;
    }
    FPresetList* root = presets->getPresetList();
    if (!root || root->getSubListCount() == 0) return UOptionMenu::mouseDown(where);

    UPoint at(0, 0);
    localToGlobal(at);
    // The pop-up starts at the control's lower edge: at global y 100 and height 20 it opens at
    // 120.
    if (style & kPopDown) at.y += frame.getHeight();
    // The pop-up runs its own loop, which may close the window holding the control.
    addRef();
    presets->addRef();
    if (UMenu* menu = UPresetListValue::buildPresetMenu(root, presets->getValue(), presets, nullptr, false)) {
        int32 tag = 0;
        // The tag is not read here, because the menu was built with the value as its target and
        // the value's notify handles "MenuSelect".
        menu->popup(at.x, at.y, -1, &tag, UMenu::kNoTag, nullptr);
        menu->release();
    }
    presets->release();
    release();
    return true;
}
