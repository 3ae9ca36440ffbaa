#pragma once

#include "sampler/editor/VsEditorController.h"
#include "sampler/editor/XFadeEnvelope.h"

class VstSample;
class XFadeEditor;

// The zone parameters and the crossfade slot that shape one modulation source before it enters
// the matrix.
struct AdjustTarget {
    int32 source = 0;
    // The controller-number parameter of a MIDI-controller source, 0 for the others.
    int32 controllerParameter = 0;
    int32 offsetParameter = 0;
    int32 rangeParameter = 0;
    int32 functionParameter = 0;
    int32 crossfadeSlot = 0;
};

// The adjustment panel of the modulation page ("adjust"): for the source the page selected, its
// controller number, offset, range and transfer function, and the user-defined crossfade curve
// with its editor, its preview and twelve preset curves that live as long as the panel.
class VsModAdjustController : public VsEditorController {
    CM_DECLARE_CLASS(VsModAdjustController, VsEditorController)
public:
    enum Tag : int32 {
        kMidiControllerTag = 100,
        kOffsetTag = 101,
        kRangeTag = 102,
        kFunctionTag = 103,
        kCurveEditTag = 104,
        kCurveEnabledTag = 105,
        kCurveEditorTag = 106,
        kFirstPresetTag = 107
    };
    static constexpr int32 kPresetCurves = 12;
    // "User Defined" in the function list.
    static constexpr int32 kUserDefined = 10;

    explicit VsModAdjustController(KorvelEditor* editor);
    VsModAdjustController(const VsModAdjustController&) = delete;
    VsModAdjustController& operator=(const VsModAdjustController&) = delete;
    ~VsModAdjustController() override;

    // The target of an adjustable source; false (and a zero record) for a source without panel.
    static bool targetOf(int32 source, AdjustTarget& target);

    // Shows the target's settings of the current zone; every value is disabled without one.
    void configure(const AdjustTarget& target);
    // The zone's curve of the target's slot to the zones the selection edits.
    void applyCurve();

    void update(CmObject* sender, int32 message) override;
    void valueChanged(CControl* control) override;
    bool checkCondition(const char* name) override;
    // "XFadeEditor" and "XFadePreview", one of each at a time, with a current zone.
    UView* createView(FViewNode* description, UIDescription* skin) override;

    const AdjustTarget& getTarget() const { return target; }
    const XFadeEnvelope& getPresetCurve(int32 i) const { return presetCurves[i]; }
    XFadeEditor* getCurveEditor() const { return curveEditor; }
    XFadeEditor* getCurvePreview() const { return curvePreview; }

private:
    VstSample* currentZone() const;
    XFadeEnvelope* zoneCurve() const;
    bool curveIsOn() const;
    void redrawCurves();

    AdjustTarget target;
    XFadeEnvelope presetCurves[kPresetCurves];
    int32 presetCurveCount = kPresetCurves;
    XFadeEditor* curveEditor = nullptr;
    XFadeEditor* curvePreview = nullptr;
};
