#pragma once

#include "framework/ui/application/IController.h"
#include "framework/ui/values/UValue.h"

class PPresetBank;
class URect;
class UView;

// The editor of one preset that a bank may offer for the bank editor's pane. Its modified value
// is non-zero while the preset has changes that are not saved.
class PPresetEditController : public CmObject, public IController {
    CM_DECLARE_CLASS(PPresetEditController, CmObject)
public:
    PPresetEditController() = default;
    PPresetEditController(PPresetBank* bank, int32 index) : bank(bank), index(index), editable(true) {}
    PPresetEditController(const PPresetEditController&) = delete;
    PPresetEditController& operator=(const PPresetEditController&) = delete;

    CM_DELEGATE_REFCOUNT(CmObject)
    CmObject* getObject() override { return this; }
    CmObject* getValue(const char* name) override { return nullptr; }

    virtual UView* createView(const URect& rect) = 0;
    using IController::createView;
    virtual void close() = 0;
    virtual void revert() = 0;
    // Read only: unsaved changes are reverted first.
    virtual bool setEditable(bool flag);

    UValue& getModifiedValue() { return modified; }
    bool isEditable() const { return editable; }
    PPresetBank* getBank() const { return bank; }
    int32 getIndex() const { return index; }

protected:
    PPresetBank* bank = nullptr;
    int32 index = -1;
    bool editable = false;
    UValue modified;
};
