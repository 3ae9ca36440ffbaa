#include "framework/ui/menus/UPluginMenuTarget.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/menus/IMenuTarget.h"
#include "framework/ui/menus/UCommandMenuItem.h"

CM_IMPLEMENT_CLASS(UPluginMenuTarget, CmObject, 0)

UPluginMenuTarget::UPluginMenuTarget(IMenuTarget* menuTarget) : target(menuTarget) {
    if (target) target->addRef();
}

UPluginMenuTarget::UPluginMenuTarget(const UPluginMenuTarget& other) : CmObject(other), target(other.target) {
    if (target) target->addRef();
}

UPluginMenuTarget::~UPluginMenuTarget() {
    if (target) target->release();
}

int32 UPluginMenuTarget::notify(FMessage* message) {
    if (!message || !target) return false;
    const bool select = message->hasName(UCommandMenuItem::kSelectMessage);
    if (!select && !message->hasName(UCommandMenuItem::kCanSelectMessage)) return false;
    CmObject* object = message->getObject(UCommandMenuItem::kItemArgument);
    IMenuItem* item =
        object && object->isKindOf("UMenuItem") ? static_cast<IMenuItem*>(static_cast<UMenuItem*>(object)) : nullptr;
    if (select) {
        if (item) target->select(item);
        return true;
    }
    if (!item) return false;
    const int32 result = target->canSelect(item);
    return result == kResultOk || result == kNotImplemented;
}
