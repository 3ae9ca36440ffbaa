/*
 * Registers a menu value as a dependent of its menu, copies included, so a change of the menu
 * reloads the range, and deregisters it before the value is destroyed.
 */
#include "sampler/editor/VsMenuValue.h"

#include "framework/ui/menus/UMenu.h"

VsMenuValue::VsMenuValue(UMenu* menu) : UMenuValue(menu, false) {
    if (UMenu* own = getUMenu()) own->addDependent(this);
}

VsMenuValue::VsMenuValue(const VsMenuValue& other) : UMenuValue(other) {
    if (UMenu* own = getUMenu()) own->addDependent(this);
}

VsMenuValue::~VsMenuValue() {
    if (UMenu* own = getUMenu()) own->removeDependent(this);
}

void VsMenuValue::update(CmObject* sender, int32 message) {
    if (sender && sender == getUMenu()) {
        if (message == kChanged) updateRange();
        return;
    }
    UMenuValue::update(sender, message);
}
