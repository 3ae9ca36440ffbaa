#pragma once

#include "framework/ui/values/UStringListValue.h"
#include "sampler/editor/CPresetController.h"
#include "sampler/editor/VsEditorController.h"
#include "sampler/editor/views/WavePeakData.h"

#include <string>

class COffsetZoomControl;
class MultiMPEEditor;
class MultiPointEnvelope;
class StepEnvelopeEditor;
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
    // "presets": the page's envelope presets; the skin's custom view settings by their names.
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

    // --- the envelope editors
    // "mpeEditor", "mpeOffsetZoom" and "stepEditor", each once.
    UView* createView(FViewNode* description, UIDescription* skin) override;
    void valueChanged(CControl* control) override;
    int32 notify(FMessage* message) override;
    // What an edit of kind (the envelope editor's change codes) in envelope a of the zone copies to
    // the edited zones and reports to the host; a drag's end copies nothing.
    void envelopeEdited(int32 a, int32 kind, bool dragEnded);
    // The zoom control follows the editor's zoom.
    void updateZoomControl();
    // The zoom control's value for the editor's largest point count and zoom factor.
    static float zoomValueFor(int32 pointCount, double zoomFactor);
    // The overview's sample path: a copy is kept; the overview is read again only when it changes.
    void setOverviewPath(const char* path);
    bool isOverviewOf(const VstSample* zone) const;
    int32 getOverviewReads() const { return overviewReads; }
    // Without the envelope editor, a zone or its sample the overview is emptied; else it is read
    // again when the current zone's sample path text changed.
    void refreshOverview();
    // The current zone's waveform behind the envelopes.
    const WavePeakData& getWaveOverview() const { return waveOverview; }
    MultiMPEEditor* getEnvelopeEditor() const { return envelopeEditor; }
    StepEnvelopeEditor* getStepEditor() const { return stepEditor; }
    COffsetZoomControl* getZoomControl() const { return zoomControl; }

    CPresetController* getPresetController() const { return presets; }
    // Takes the skin's "soundEditorViewSettings", "modulationViewSettings" and
    // "effectViewSettings" once the skin defines them, and binds "stepSelect" and "envSelect" to
    // the step-envelope and envelope views' visible states.
    void registerViewSettings();
    // The envelope view's visible state of "soundEditorViewSettings", null without it.
    UValue* getEnvelopeSetting() const { return envelopeSetting; }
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
    // An envelope or step editor going away is forgotten; whether sender was one.
    bool forgetView(CmObject* sender);
    // Sets the zone parameter again to its value: reported to the host and applied to the selection.
    void reportParameter(int32 index);

    UValueActivator activator;
    CPresetController* presets = nullptr;
    // The skin's view settings of the page, each held once registered.
    FControllerList settingsControllers;
    // Watched, not held: the settings hold it.
    UValue* envelopeSetting = nullptr;
    // 0 filter, 1 amplitude.
    int32 selectedEnvelope = 1;
    MultiMPEEditor* envelopeEditor = nullptr;
    COffsetZoomControl* zoomControl = nullptr;
    StepEnvelopeEditor* stepEditor = nullptr;
    WavePeakData waveOverview;
    std::string overviewPath;
    bool hasOverviewPath = false;
    int32 overviewReads = 0;
};
