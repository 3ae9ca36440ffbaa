#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/values/IPresetValueHook.h"

class UPresetListValue;

// The store, remove and rename commands of a preset list value, listed after its presets.
class UPresetControllerHook : public CmObject, public IPresetValueHook {
    CM_DECLARE_CLASS(UPresetControllerHook, CmObject)
public:
    enum : int32 { kStore = 0, kRemove = 1, kRename = 2, kCommandCount = 3 };

    // The value is not retained: it holds the hook.
    explicit UPresetControllerHook(UPresetListValue* value) : value(value) {}
    UPresetControllerHook(const UPresetControllerHook& other) = default;
    UPresetControllerHook& operator=(const UPresetControllerHook&) = delete;
    CmObject* clone() const override { return new UPresetControllerHook(*this); }

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    int32 getCommandCount() override { return kCommandCount; }
    const char* getCommandName(int32 index) override;
    // True for every index, false without value.
    bool executeCommand(int32 index, CmObject* context, IPresetStorage* storage) override;

private:
    UPresetListValue* value;
};
