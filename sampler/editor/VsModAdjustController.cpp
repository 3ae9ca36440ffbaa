/*
 * Shows and edits how one modulation source is shaped in the current zone: offset, range, function
 * and an optional drawn curve. configure picks the target and fills the values from the zone;
 * after that, changed values come back through update and curve edits through valueChanged, and
 * both write to the sampler. The zone and its curve are looked up again for each action, but the
 * target is kept, so configure must run before a view is built or a value is used. A curve is
 * active while the zone has a table in the target's slot, and it then overrides the stored
 * function.
 */
#include "sampler/editor/VsModAdjustController.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UValueProxy.h"
#include "framework/ui/views/UPanel.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/VsMidiControllerDef.h"
#include "sampler/editor/views/XFadeEditor.h"
#include "sampler/model/VstSample.h"
#include "sampler/plugin/VSTParameterProxy.h"
#include "sampler/plugin/VstSampler.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Modifier bit that turns a preset click from loading a curve into storing one.
constexpr int32 kOption = 2;
// The editor numbers the zone parameters from 128 on.
constexpr int32 kZoneParameterBase = 128;

UTranslatableString crossfadeTitle{"Crossfade", false};

// The index is the function number: 0 to 9 are stored in the parameter as index / 9, so Sine is 3
// / 9. Index 10 is not stored; it stands for an active crossfade table. The null ends the list.
const char* const kFunctionTitles[] = {
    "Linear",    "Logarithmic Positive", "Logarithmic Negative", "Sine",         "Triangle",     "Pulse",
    "Saw Pulse", "Pulse 15/85",          "Pulse 30/70",          "Sine Complex", "User Defined", nullptr};

// The adjustable sources other than the MIDI controllers: their offset parameter (range and
// function follow it) and crossfade slot.
struct NoteSourceRow {
    int32 source;
    int32 offsetParameter;
    int32 crossfadeSlot;
};
// Each row covers three parameters in sequence, so source 14 has offset 170, range 171 and
// function 172. Slots 0 to 3 belong to the controller sources, hence the start at 4.
constexpr NoteSourceRow kNoteSources[] = {{14, 170, 4}, {18, 173, 5}, {3, 176, 6},   {19, 179, 7}, {4, 182, 8},
                                          {20, 185, 9}, {5, 188, 10}, {21, 191, 11}, {15, 235, 12}};
constexpr int32 kFirstControllerSource = 7;
constexpr int32 kControllerSources = 4;

} // namespace

VsModAdjustController::VsModAdjustController(KorvelEditor* owner) : VsEditorController(owner) {
    // The presets start from shape numbers 0 to 11; update can overwrite them, in memory only.
    for (int32 i = 0; i < kPresetCurves; i++)
        presetCurves[i].setShape(i);
    addAliasValue(nullptr, kMidiControllerTag, "midiCC");
    addIntDefValue(-100, 100, 0, this, kOffsetTag, "amountOffset");
    addIntDefValue(0, 100, 100, this, kRangeTag, "amountRange");
    addValue(new UStringListValue(kFunctionTitles), this, kFunctionTag, "function");
    addBoolValue(this, kCurveEditTag, "xfadeEdit");
    addBoolValue(nullptr, kCurveEnabledTag, "xfadeEnabled");
    char name[24];
    for (int32 i = 0; i < presetCurveCount; i++) {
        std::snprintf(name, sizeof name, "xfadePreset%d", int(i + 1));
        addBoolValue(this, kFirstPresetTag + i, name);
    }
}

VsModAdjustController::~VsModAdjustController() {
    // The views can outlive this object and would then report their end to a dead dependent.
    if (curveEditor) curveEditor->removeDependent(this);
    if (curvePreview) curvePreview->removeDependent(this);
}

bool VsModAdjustController::targetOf(int32 source, AdjustTarget& out) {
    out = AdjustTarget{};
    if (source >= kFirstControllerSource && source < kFirstControllerSource + kControllerSources) {
        // Source 9 gives k = 2: controller number in 70, offset 249, range 250, function 251, slot
        // 2.
        const int32 k = source - kFirstControllerSource;
        out = {source, 68 + k, 243 + 3 * k, 244 + 3 * k, 245 + 3 * k, k};
        return true;
    }
    for (const NoteSourceRow& row : kNoteSources)
        if (row.source == source) {
            out = {source, 0, row.offsetParameter, row.offsetParameter + 1, row.offsetParameter + 2, row.crossfadeSlot};
            return true;
        }
    return false;
}

VstSample* VsModAdjustController::currentZone() const {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    return sampler ? sampler->getCurrentSample() : nullptr;
}

XFadeEnvelope* VsModAdjustController::zoneCurve() const {
    VstSample* zone = currentZone();
    return zone ? zone->getCrossfadeEnvelope(target.crossfadeSlot, true) : nullptr;
}

bool VsModAdjustController::curveIsOn() const {
    VstSample* zone = currentZone();
    return zone && zone->hasCrossfadeTable(target.crossfadeSlot);
}

void VsModAdjustController::redrawCurves() {
    for (XFadeEditor* view : {curveEditor, curvePreview})
        if (view) {
            // The envelope belongs to one zone and slot, so the views are pointed at it again
            // whenever either may have changed.
            view->setEnvelope(zoneCurve());
            view->setDirty(true);
        }
}

void VsModAdjustController::configure(const AdjustTarget& shown) {
    // Stored first, because curveIsOn, zoneCurve and checkCondition all read it.
    target = shown;
    VstSample* zone = currentZone();
    // Must come before the enableTag below, which turns the curve button off again when no table
    // is active.
    enableAll(zone != nullptr);
    auto* controller = static_cast<UAliasValue*>(findValue(kMidiControllerTag));
    UValue* number = nullptr;
    if (target.controllerParameter > 0 && editor) {
        auto* proxy = dynamic_cast<VSTParameterProxy*>(
            editor->getParameterValue(kZoneParameterBase + target.controllerParameter));
        // The list is filled once; a value of another kind is bound as it is.
        if (proxy && proxy->countTexts() == 0) {
            for (int32 n = 0; n < VsMidiControllerDef::kControllerCount; n++)
                proxy->addText(VsMidiControllerDef::getAssignedControllerText(n, editor->getSampler()).c_str());
        }
        number = dynamic_cast<UValue*>(editor->getParameterValue(kZoneParameterBase + target.controllerParameter));
    }
    // A source without a controller number leaves number null, which detaches the alias from the
    // previous source's parameter.
    if (controller) controller->setTarget(number);
    setTagNormalized(kOffsetTag, zone ? zone->getParameter(uint32(target.offsetParameter)) : 0.0f);
    setTagNormalized(kRangeTag, zone ? zone->getParameter(uint32(target.rangeParameter)) : 0.0f);
    // Rounds to the nearest index: 0.333 * 9 + 0.5 is 3.497, which truncates to 3.
    int32 function = zone ? int32(zone->getParameter(uint32(target.functionParameter)) * 9.0f + 0.5f) : 0;
    const bool on = curveIsOn();
    if (on) function = kUserDefined;
    setTagValue(kFunctionTag, function);
    enableTag(kCurveEditTag, on);
    setTagValue(kCurveEnabledTag, on ? 1 : 0);
    redrawCurves();
}

// Does nothing without a sampler, zone or curve. The on state is read from the zone, so it is
// whatever the caller has set there last.
void VsModAdjustController::applyCurve() {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    VstSample* zone = currentZone();
    XFadeEnvelope* curve = zoneCurve();
    if (!sampler || !zone || !curve) return;
    const bool on = curveIsOn();
    // The selection's copy skips the curve's own zone: its table is rendered here.
    zone->enableCrossfadeTable(target.crossfadeSlot, on);
    sampler->copyCrossfadeToSelection(curve, target.crossfadeSlot, on ? 1 : 0);
}

void VsModAdjustController::update(CmObject* sender, int32 message) {
    // A view that goes away is forgotten here, which lets createView build the next one.
    if (message == kDestroyed) {
        if (sender && sender == static_cast<CmObject*>(curveEditor)) {
            curveEditor->removeDependent(this);
            curveEditor = nullptr;
        } else if (sender && sender == static_cast<CmObject*>(curvePreview)) {
            curvePreview->removeDependent(this);
            curvePreview = nullptr;
        }
        return;
    }
    // The kind check is what makes the static_cast below valid, since other objects may send
    // messages too.
    if (!sender || !sender->isKindOf("UValue")) return;
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    VstSample* zone = currentZone();
    if (!sampler || !zone) return;
    auto* value = static_cast<UValue*>(sender);
    const int32 tag = value->getTag();
    const int32 v = value->getValue();
    if (tag >= kFirstPresetTag && tag < kFirstPresetTag + presetCurveCount) {
        // Presets act as push buttons: the value goes straight back to 0, and a report of that 0
        // ends here.
        if (v == 0) return;
        value->setValue(0);
        XFadeEnvelope* curve = zoneCurve();
        if (!curve) return;
        XFadeEnvelope& preset = presetCurves[tag - kFirstPresetTag];
        // With the modifier held, the zone's curve is copied into the preset and the zone stays as
        // it is.
        if (UController::getCurrentModifiers() & kOption) {
            preset = *curve;
            return;
        }
        *curve = preset;
        // Has to precede applyCurve, which would otherwise pass the old off state to the
        // selection.
        zone->enableCrossfadeTable(target.crossfadeSlot, true);
        applyCurve();
        setTagValue(kFunctionTag, kUserDefined);
        enableTag(kCurveEditTag, true);
        setTagValue(kCurveEnabledTag, 1);
        redrawCurves();
        return;
    }
    switch (tag) {
    case kOffsetTag:
        sampler->setSampleParameter(target.offsetParameter, value->getNormalized(), false);
        break;
    case kRangeTag:
        sampler->setSampleParameter(target.rangeParameter, value->getNormalized(), false);
        break;
    case kFunctionTag: {
        XFadeEnvelope* curve = zoneCurve();
        if (!curve) return;
        // The function parameter is left alone here, so the last plain function is still stored
        // beneath the curve.
        if (v == kUserDefined) {
            zone->enableCrossfadeTable(target.crossfadeSlot, true);
            applyCurve();
            enableTag(kCurveEditTag, true);
            setTagValue(kCurveEnabledTag, 1);
        } else {
            // A plain function discards the drawn curve: it is reset to shape 0, its table goes
            // off for the zone and the selection, and then the index is stored, 6 as 6 / 9.
            curve->setShape(0);
            zone->enableCrossfadeTable(target.crossfadeSlot, false);
            applyCurve();
            enableTag(kCurveEditTag, false);
            setTagValue(kCurveEnabledTag, 0);
            sampler->setSampleParameter(target.functionParameter, float(v) / 9.0f, false);
        }
        redrawCurves();
        break;
    }
    case kCurveEditTag:
        if (v == 0) return;
        // Reset before the dialog runs, so the button is up again while it is open. The dialog
        // gets this controller, whose createView can supply the curve editor.
        value->setValue(0);
        runModalDialog("modulation:XFadeDialog", this, 0, crossfadeTitle.getText());
        break;
    default:
        break;
    }
}

// The preview draws the same envelope the editor changes, so a repaint is enough there; applyCurve
// then renders the table and spreads it. The preview was built without a listener and does not
// report here.
void VsModAdjustController::valueChanged(CControl* control) {
    if (!control || control->getTag() != kCurveEditorTag) return;
    if (curvePreview) curvePreview->setDirty(true);
    applyCurve();
}

bool VsModAdjustController::checkCondition(const char* name) {
    // True for sources 7 to 10, whose controller numbers sit in parameters 68 to 71.
    if (name && std::strcmp(name, "midiCC") == 0) return target.controllerParameter >= 1;
    return VsEditorController::checkCondition(name);
}

UView* VsModAdjustController::createView(FViewNode* description, UIDescription*) {
    if (!description || !currentZone()) return nullptr;
    const char* name = description->getName().str();
    if (!name) return nullptr;
    const CRect frame(description->getRect());
    if (std::strcmp(name, "XFadeEditor") == 0 && !curveEditor) {
        curveEditor = new XFadeEditor(frame, this, kCurveEditorTag, zoneCurve(), nullptr, 0);
        // This dependency delivers the kDestroyed that clears the pointer; without it the editor
        // could be built only once.
        curveEditor->addDependent(this);
        return curveEditor;
    }
    if (std::strcmp(name, "XFadePreview") == 0 && !curvePreview) {
        curvePreview = new XFadeEditor(frame, nullptr, 0, zoneCurve(), nullptr, XFadeEditor::kDisplayOnly);
        curvePreview->setMouseEnabled(false);
        curvePreview->addDependent(this);
        return curvePreview;
    }
    return nullptr;
}
