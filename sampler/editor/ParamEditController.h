#pragma once

#include "framework/object/CmArray.h"
#include "framework/ui/values/UValue.h"
#include "sampler/editor/CPresetController.h"
#include "sampler/editor/VsEditorController.h"

class UMenu;
class VsUserParamSet;
class VstSamplerPatch;
class XFadeEditor;

// A quick-control slot's mode: 0 absolute, 1 relative.
class VsParamModeValue : public UValue {
public:
    VsParamModeValue() = default;
    VsParamModeValue(const VsParamModeValue& other) = default;
    CmObject* clone() const override { return new VsParamModeValue(*this); }
    void toString(FTypes::String& out) const override { out.assign(getValue() ? "Relative" : "Absolute"); }
    void formatValue(int32 value, FTypes::String& out) override { out.assign(value ? "Relative" : "Absolute"); }
};

// A quick-control slot's type: 0 knob, 1 switch.
class VsParamTypeValue : public UValue {
public:
    VsParamTypeValue() = default;
    VsParamTypeValue(const VsParamTypeValue& other) = default;
    CmObject* clone() const override { return new VsParamTypeValue(*this); }
    void toString(FTypes::String& out) const override { out.assign(getValue() ? "Switch" : "Knob"); }
    void formatValue(int32 value, FTypes::String& out) override { out.assign(value ? "Switch" : "Knob"); }
};

// The controller of a quick-control slot's edit dialog: the part of the program the slot acts on
// (patch menu tags from 1000, depth first, each level starting with "All" for that patch), the
// absolute or relative mode of zone-parameter targets, and the slot's curve with its presets of
// "QuickControlCurves". Changes go straight into the program's user parameter set.
class ParamEditController : public VsEditorController, public IPresetTarget {
    CM_DECLARE_CLASS(ParamEditController, VsEditorController)
public:
    enum Tag : int32 { kPatchUrlTag = 100, kPatchSelectTag = 101, kParamModeTag = 102 };
    static constexpr int32 kFirstPatchTag = 1000;

    ParamEditController(KorvelEditor* editor, VsUserParamSet* set, int32 slot);
    ParamEditController(const ParamEditController&) = delete;
    ParamEditController& operator=(const ParamEditController&) = delete;
    ~ParamEditController() override;
    // Made for one dialog only: cloning is refused.
    CmObject* clone() const override { return nullptr; }

    UView* createView(FViewNode* description, UIDescription* skin) override;
    IController* getController(const char* name) override;
    bool handlePreset(int32 operation, PresetEntry* entry, int32 kind) override;
    void update(CmObject* sender, int32 message) override;

    // The patch paths in menu order (tag 1000 + index).
    int32 countPaths() const { return paths.getCount(); }
    const char* getPath(int32 index) const;
    UMenu* getPatchMenu() const;
    XFadeEditor* getCurveEditor() const { return curveEditor; }
    CPresetController* getPresets() const { return presets; }
    void refreshPatchValues();

private:
    void fillPatchMenu(UMenu* menu, VstSamplerPatch* patch);
    VstSamplerPatch* getProgram() const;

    VsUserParamSet* set;
    int32 slot;
    XFadeEditor* curveEditor = nullptr;
    CPresetController* presets = nullptr;
    CmArray paths{10, 10};
};
