#pragma once

#include "framework/ui/values/UStringListValue.h"
#include "sampler/editor/CPresetController.h"
#include "sampler/editor/VsEditorController.h"

class MultiPointEnvelope;
class UMenu;
class StepEnvelope;
class VstSample;
class VstSamplerPatch;

// A list of note divisions: "1/1", "1/2", "1/4" ... up to the given denominator; value i stands
// for the division 2 to the power i.
class VsSyncValue : public UStringListValue {
public:
    explicit VsSyncValue(int32 maximum);
};

// The sound page ("sound"): the current zone's step envelope, the settings of its two envelopes,
// its filter type, play mode, voice group, legato and overlap and its four aux sends. Values that
// need a zone are disabled without one; edits go through the plug-in object to the zones the
// selection edits.
class VsSoundEditorController : public VsEditorController, public IPresetTarget {
    CM_DECLARE_CLASS(VsSoundEditorController, VsEditorController)
public:
    enum Tag : int32 {
        kStepPointsTag = 100,
        kStepSnapTag = 101,
        kStepAbsTag = 102,
        kStepSyncTag = 103,
        kStepTripletTag = 104,
        kStepFreqTag = 105,
        kStepDenomTag = 106,
        kMpeSyncTag = 201,
        kMpeTripletTag = 202,
        kMpeLoopTag = 203,
        kMpeFillTag = 204,
        kMpeGridDenomTag = 205,
        kMpeEditModeTag = 206,
        kMpeFillPointsTag = 207,
        kFilterTypeTag = 208,
        kPlayModeTag = 209,
        kVoiceGroupTag = 210,
        kLegatoTag = 212,
        kOverlapTag = 213,
        kSendLevelTag = 214,
        kVcfSelectTag = 1000,
        kVcaSelectTag = 1001
    };
    // Zone parameters the page writes.
    enum Parameter : int32 {
        kFilterKindParameter = 11,
        kFilterSlopeParameter = 12,
        kVoiceGroupParameter = 20,
        kRawPlayParameter = 23,
        kFilterVendorParameter = 211,
        kReleaseControllerParameter = 233
    };

    explicit VsSoundEditorController(KorvelEditor* editor);
    VsSoundEditorController(const VsSoundEditorController&) = delete;
    VsSoundEditorController& operator=(const VsSoundEditorController&) = delete;
    ~VsSoundEditorController() override;
    // A copy would share the preset controller: cloning is refused.
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* sender, int32 message) override;
    // "presets": the page's envelope presets.
    IController* getController(const char* name) override;
    bool checkCondition(const char* name) override;
    UValue* getValue(const char* name) override;
    // kLoad and kStore work on the envelope the page targets (the amplitude or filter envelope,
    // or the step envelope in the step-envelope category).
    bool handlePreset(int32 operation, PresetEntry* entry, int32 kind) override;

    // Shows the current zone.
    void refreshSound();
    void refreshPlayMode();
    void updateEnvelopeSelection();

    CPresetController* getPresetController() const { return presets; }
    int32 getSelectedEnvelope() const { return selectedEnvelope; }
    UMenu* getFilterMenu() const;
    UMenu* getPlayModeMenu() const;

private:
    VstSample* currentZone() const;
    VstSamplerPatch* currentProgram() const;
    MultiPointEnvelope* targetEnvelope(VstSample* zone) const;
    // The zones a program-wide edit reaches: the selected ones, or all by "SelectEditMode".
    template <class F> void forProgramZones(F&& f);
    void copyStepEnvelope(const StepEnvelope* source);
    void setParameter(int32 index, float value);

    UValueActivator activator;
    CPresetController* presets = nullptr;
    // 0 filter, 1 amplitude.
    int32 selectedEnvelope = 1;
};
