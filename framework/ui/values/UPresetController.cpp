/*
 * Connects skin buttons to a preset list value: getValue hands out button values made on demand,
 * whose changes come back to update(), which runs the matching command. createView supplies the
 * menu for the same list value.
 */
#include "framework/ui/values/UPresetController.h"

#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/values/UPresetListValue.h"
#include "framework/ui/values/UPresetOptionMenu.h"

#include <cstring>

UPresetController::UPresetController(UPresetListValue* listValue) : listValue(listValue) {}

UPresetController::~UPresetController() {
    for (UValue* value : {storeValue, removeValue, renameValue})
        if (value) {
            // A skin may still hold the button value after the release, so it must first forget
            // this controller.
            value->setController(nullptr, 0, false);
            value->release();
        }
    releaseObject(listValue);
}

// Takes the member by reference so that it can fill it. The caller gets no reference.
UValue* UPresetController::commandValue(UValue*& value) {
    if (!value) {
        value = new UValue;
        value->setController(this, 0, false);
    }
    return value;
}

UValue* UPresetController::getValue(const char* name) {
    if (!name) return nullptr;
    if (std::strcmp(name, kListName) == 0) return listValue;
    if (std::strcmp(name, kStoreName) == 0) return commandValue(storeValue);
    if (std::strcmp(name, kRemoveName) == 0) return commandValue(removeValue);
    if (std::strcmp(name, kRenameName) == 0) return commandValue(renameValue);
    return nullptr;
}

UView* UPresetController::createView(FViewNode* description, UIDescription*) {
    if (!description || !listValue) return nullptr;
    const char* name = description->getName().str();
    if (!name || std::strcmp(name, kControlName) != 0) return nullptr;
    int32 style = 1;
    if (description->isKindOfType(FTagNode::kControl)) {
        int32 bits = 0;
        // A control node without a style of its own keeps 1.
        if (static_cast<FControlNode*>(description)->getDisplayStyle(bits)) style = bits;
    }
    return new UPresetOptionMenu(description->getRect(), style, listValue);
}

void UPresetController::update(CmObject* sender, int32 message) {
    // Buttons not yet made are null and cannot match, because a null sender is already turned
    // away.
    if (!listValue || !sender || (sender != storeValue && sender != removeValue && sender != renameValue)) return;
    // A button reports its release too: only the press runs the command.
    if (static_cast<UValue*>(sender)->getValue() == 0) return;
    if (sender == storeValue)
        listValue->storePreset(nullptr);
    else if (sender == removeValue)
        listValue->removePreset();
    else
        listValue->renamePreset();
}
