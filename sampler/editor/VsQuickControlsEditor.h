#pragma once

#include "sampler/editor/CPresetController.h"
#include "sampler/editor/VsEditorController.h"

class UMenu;
class UValue;
class VsEffectsController;
class VsParamInformer;
class VsUserParamSet;
class VstSamplerPatch;

// The quick-controls page ("quickControls"): eight knobs or switches per program, each assigned
// to a zone parameter, a value of the program's effects or one of the zone's MIDI controllers.
// The assignments live in the program's user parameter set; each assigned slot has a value object
// that its knob drives through the slot's alias. Presets of "QuickControls" hold a whole set.
class VsQuickControlsEditor : public VsEditorController, public IPresetTarget {
    CM_DECLARE_CLASS(VsQuickControlsEditor, VsEditorController)
public:
    static constexpr int32 kSlots = 8;
    enum Tag : int32 {
        kParamTag = 100,     // + slot
        kParamTypeTag = 108, // + slot
        kSelectTag = 116,    // + slot
        kTargetTag = 124,    // + slot
        kEditTag = 132,      // + slot
        kBypassTag = 141,
        kSetDefaultTag = 142
    };
    // Target ranges of the slots.
    static constexpr int32 kLastZoneTarget = 256;
    static constexpr int32 kLastHostZoneTarget = 237;
    static constexpr int32 kFirstEffectTarget = 355;
    static constexpr int32 kLastEffectParameterTarget = 402;
    static constexpr int32 kUnusedTarget = 403;
    static constexpr int32 kFirstSendTarget = 404;
    static constexpr int32 kFirstActiveTarget = 408;
    static constexpr int32 kLastEffectTarget = 411;
    static constexpr int32 kFirstControllerTarget = 413;
    static constexpr int32 kLastControllerTarget = 416;
    static constexpr int32 kEffectParameters = 12;

    explicit VsQuickControlsEditor(KorvelEditor* editor);
    VsQuickControlsEditor(const VsQuickControlsEditor&) = delete;
    VsQuickControlsEditor& operator=(const VsQuickControlsEditor&) = delete;
    ~VsQuickControlsEditor() override;
    // A copy would share the slot objects and the presets: cloning is refused.
    CmObject* clone() const override { return nullptr; }

    bool handlePreset(int32 operation, PresetEntry* entry, int32 kind) override;
    IController* getController(const char* name) override;
    void update(CmObject* sender, int32 message) override;
    // "effectsChanged" refreshes "bypassFX".
    int32 notify(FMessage* message) override;
    using CmObject::notify;

    // The player edition's slots follow the zone's lock flags.
    void setPlayerFlag(bool state);
    bool getPlayerFlag() const { return playerFlag; }

    void getTargetName(FTypes::String& out, int32 target);
    // The effects page's value behind an effect target (355..411); null for the others.
    UValue* getTargetValue(int32 target);
    float getSlotNormalized(int32 slot);
    void setSlotNormalized(int32 slot, float value);
    bool hasSlotChanged(int32 slot);
    // A zone parameter changed elsewhere: its slots redraw unless being edited.
    void zoneParameterChanged(int32 zoneParameter);
    // The engine moved a quick control's effect target: the effects page's value follows.
    void quickControlChanged(int32 target, float value);
    // Retitles the menu's effect targets with the current program's effect names.
    void prepareSelectMenu(UMenu* menu);

    void rebuildSlots();
    void buildSlot(int32 slot);
    // "bypassFX" from the current program's effect chain; withPage also refreshes the effects
    // page's on switches.
    void refreshEffects(bool withPage);

    // The program of the current patch and its set (made on demand with create).
    VstSamplerPatch* getProgram() const;
    VsUserParamSet* getParamSet(bool create) const;
    CmObject* getSlotObject(int32 slot) const { return slot >= 0 && slot < kSlots ? slotObjects[slot] : nullptr; }
    CPresetController* getPresets() const { return presets; }
    VsEffectsController* getEffectsPage() const { return effectsPage; }

private:
    void applyPlayerRule(int32 slot);
    void editSlot(int32 slot);

    bool playerFlag = false;
    VsEffectsController* effectsPage = nullptr;
    CPresetController* presets = nullptr;
    VsParamInformer* informer = nullptr;
    CmObject* slotObjects[kSlots] = {};
};
