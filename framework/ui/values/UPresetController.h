#pragma once

#include "framework/ui/application/FController.h"
#include "framework/ui/values/UValue.h"

class UPresetListValue;
class UValue;

// Offers a preset list value and its store, remove and rename buttons to skins under fixed names.
class UPresetController : public FController {
    CM_DECLARE_CLASS(UPresetController, FController)
public:
    static constexpr const char* kListName = "preset list";
    static constexpr const char* kStoreName = "store preset";
    static constexpr const char* kRemoveName = "remove preset";
    static constexpr const char* kRenameName = "rename preset";
    static constexpr const char* kControlName = "preset control";

    // Adopts the caller's reference.
    explicit UPresetController(UPresetListValue* listValue);
    UPresetController(const UPresetController&) = delete;
    UPresetController& operator=(const UPresetController&) = delete;
    ~UPresetController() override;
    CmObject* clone() const override { return nullptr; }

    // The command values are made on the first request.
    UValue* getValue(const char* name) override;
    // "preset control": a preset option menu over the list value with the description's frame
    // and text style (1 without one); null for other views.
    UView* createView(FViewNode* description, UIDescription* skin) override;
    // A command value set to non-zero runs its command.
    void update(CmObject* sender, int32 message) override;

    UPresetListValue* getListValue() const { return listValue; }

private:
    UValue* commandValue(UValue*& value);

    UPresetListValue* listValue;
    UValue* storeValue = nullptr;
    UValue* removeValue = nullptr;
    UValue* renameValue = nullptr;
};
