/*
 * Keeps the effect items of the shared parameter menu named after the current program: just before
 * the menu shows, the owning page supplies the names and the menu tree is walked recursively.
 */
#include "sampler/editor/VsQuickMenuValue.h"

#include "framework/ui/menus/UMenu.h"
#include "sampler/editor/VsQuickControlsEditor.h"

VsQuickMenuValue::~VsQuickMenuValue() = default;

void VsQuickMenuValue::prepareMenu() {
    CmObject* owner = getController();
    // The class name is checked first because the static cast below does no check of its own.
    if (owner && owner->isKindOf("VsQuickControlsEditor"))
        static_cast<VsQuickControlsEditor*>(owner)->prepareSelectMenu(getUMenu());
}

void VsQuickMenuValue::retitleEffectTargets(UMenu* menu, const TargetNamer& namer) {
    if (!menu || !namer) return;
    // Menus nest only as deep as the description's groups, which its reader bounds.
    const CmArray& items = menu->getItems();
    for (int32 i = 0; i < items.getCount(); i++) {
        auto* item = static_cast<UMenuItem*>(items.at(i));
        if (auto* submenu = dynamic_cast<UMenu*>(item)) {
            retitleEffectTargets(submenu, namer);
            continue;
        }
        const int32 tag = item->getTag();
        // Items outside 355 to 411, such as "Not assigned" with tag 10000, keep their titles.
        if (tag < kFirstEffectTarget || tag > kLastEffectTarget) continue;
        FString name;
        if (namer(tag, name)) item->setTitle(name.str());
    }
}
