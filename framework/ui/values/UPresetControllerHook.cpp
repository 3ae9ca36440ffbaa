/*
 * Offers a list value's own store, remove and rename operations as numbered menu commands.
 */
#include "framework/ui/values/UPresetControllerHook.h"

#include "framework/ui/application/UTranslator.h"
#include "framework/ui/values/UPresetListValue.h"

namespace {

// Indexed by kStore, kRemove and kRename, so the order must follow the enum.
UTranslatableString commandTexts[] = {{"Store Preset", false}, {"Remove Preset", false}, {"Rename Preset", false}};

} // namespace

int32 UPresetControllerHook::queryInterface(const TUID iid, void** obj) {
    CM_QUERY_INTERFACE(iid, obj, IPresetValueHook)
    return CmObject::queryInterface(iid, obj);
}

const char* UPresetControllerHook::getCommandName(int32 index) {
    return index >= 0 && index < kCommandCount ? commandTexts[index].getText() : nullptr;
}

bool UPresetControllerHook::executeCommand(int32 index, CmObject* context, IPresetStorage* storage) {
    if (!value) return false;
    switch (index) {
    case kStore:
        value->storePreset(nullptr);
        break;
    case kRemove:
        value->removePreset();
        break;
    case kRename:
        value->renamePreset();
        break;
    // The separator row arrives here as -1 and does nothing, yet still counts as executed.
    default:
        break;
    }
    return true;
}
