#pragma once

#include "framework/ui/application/UDialogController.h"
#include "framework/ui/values/UValueContainer.h"

// Asks how imported audio files are laid over the keys: one of seven mapping modes, a start and an
// end key (the end only for stacked and velocity layers) and whether the files' root keys are used.
class VstMappingDialog : public UDialogController {
    CM_DECLARE_CLASS(VstMappingDialog, UDialogController)
public:
    enum Tag : int32 {
        kOk = 0,
        kCancel,
        kNoteStart,
        kOctaveStart,
        kNoteEnd,
        kOctaveEnd,
        kUseRootKey,
        kFirstMode // chroma, noteName, noteNumber, whiteKeys, blackKeys, stack, velocity
    };
    // The mapping modes, in the order of their switches.
    static constexpr int32 kChromatic = 0, kNoteName = 1, kNoteNumber = 2, kWhiteKeys = 3, kBlackKeys = 4, kStack = 5,
                           kVelocity = 6, kModeCount = 7;
    struct KeyRange {
        int32 start = 36;
        int32 end = 127;
    };

    VstMappingDialog(const KeyRange& range, int32 mode, bool useRootKey);
    VstMappingDialog(const VstMappingDialog&) = delete;
    VstMappingDialog& operator=(const VstMappingDialog&) = delete;
    ~VstMappingDialog() override = default;
    CmObject* clone() const override { return nullptr; }

    // The first mode switch that is on; 0 when none is.
    int32 getMappingMode();
    // The range the four lists show, kept as the dialog's.
    KeyRange readKeyRange();
    // Takes the range, moves the start onto a key the mode maps to, keeps the end at or above it.
    void showKeyRange(const KeyRange& range);
    const KeyRange& getKeyRange() const { return keyRange; }
    bool isCancelled() { return values.getTagValue(kCancel) > 0; }
    bool useRootKey() { return values.getTagValue(kUseRootKey) > 0; }

    CmObject* findValue(const char* name, int32 tag) override;
    void update(CmObject* sender, int32 message) override;
    UValueContainer& getValues() { return values; }

private:
    UValueContainer values;
    KeyRange keyRange;
};
