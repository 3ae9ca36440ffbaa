#pragma once

#include "framework/ui/application/UDialogController.h"
#include "framework/ui/values/UValueContainer.h"

class VstSampler;
class VstSamplerPatch;

// Asks how an imported program or bank goes into the instrument: the target slot, and whether it
// is merged into it, inserted at it or put into an empty slot, with options for folders, shared
// samples and program files. The switches are remembered unless the dialog is cancelled.
class VstImportDialog : public UDialogController {
    CM_DECLARE_CLASS(VstImportDialog, UDialogController)
public:
    enum Tag : int32 {
        kOk = 0,
        kCancel,
        kTarget,
        kMerge,
        kInsertAtTarget,
        kUseEmpty,
        kCreateFolders,
        kCreateDirectories,
        kShareSamples,
        kCreateFxp
    };
    static constexpr const char* kDefaultsGroup = "VstImportDialog";

    // templateName: "simpleImportDialog" or "simpleImportDialog2"; held, not copied.
    VstImportDialog(VstSampler* sampler, const char* templateName);
    VstImportDialog(const VstImportDialog&) = delete;
    VstImportDialog& operator=(const VstImportDialog&) = delete;
    ~VstImportDialog() override;
    CmObject* clone() const override { return nullptr; }

    // Selects the slot that holds the program; nothing when none does.
    void setTarget(VstSamplerPatch* program);
    // 1 merge, 2 insert at the target, 3 into an empty slot, 0 none of them.
    int32 getImportMode();
    // The chosen slot 0..127, -1 for none.
    int32 getTargetSlot();
    bool isCancelled() { return values.getTagValue(kCancel) > 0; }

    CmObject* findValue(const char* name, int32 tag) override;
    void update(CmObject* sender, int32 message) override;
    UValueContainer& getValues() { return values; }

private:
    VstSampler* sampler;
    UValueContainer values;
};
