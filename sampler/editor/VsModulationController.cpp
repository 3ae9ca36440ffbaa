/*
 * Runs a matrix of modulation rows, each with a source, an amount and a destination, for the
 * sampler's current zone. Menu changes arrive in update, are written through the sampler and read
 * back from the zone, while a zone change or preset load refreshes the rows and panel together.
 * Picking a source also swaps the panel in the adjust container, which is served by a second
 * controller or, for Amount slots, by this one. Row views come from one template, with rowContext
 * telling getValue which row or slot a name belongs to. Presets are gathered from and written to
 * the same zone parameters.
 */
#include "sampler/editor/VsModulationController.h"

#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValueProxy.h"
#include "framework/ui/views/URowColumn.h"
#include "framework/ui/views/UScrollView.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/editor/VsModAdjustController.h"
#include "sampler/editor/VstSamplerParameter.h"
#include "sampler/editor/XFadeEnvelope.h"
#include "sampler/editor/support/MenuTitles.h"
#include "sampler/model/VstSample.h"
#include "sampler/plugin/VstPlugServices.h"
#include "sampler/plugin/VstSampler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Modifier bit that makes a preset load add to the zone instead of replacing its rows.
constexpr int32 kShift = 1;
constexpr int32 kRowLayout = 2;
// Code of Pitch in the destination list; amounts aimed at it are shown in semitones.
constexpr int32 kPitchDestination = 5;
// The editor numbers the zone parameters from 128 on; Amount slot s is "Mod Value%d" 32 + s.
constexpr int32 kZoneParameterBase = 128;
// Taking off 22 lets a source code be added directly: code 22, Amount 1, gives 128 + 32 - 22 + 22
// = 160, the value of slot 0.
constexpr int32 kModValueBase = kZoneParameterBase + 32 - 22; // + an Amount source code

// A source's code is its place in this list with the separators left out: OFF is 0, Pitch Wheel
// (1) is 4, Amount 1 is 22 and Step Envelope is 34. Zones and presets hold these codes, so a title
// put in the middle would shift the meaning of saved data and of the code lists below.
const char* const kSourceTitles[] = {" -- OFF -- ",
                                     UMenuItem::kSeparatorTitle,
                                     "LFO 1",
                                     "LFO 2",
                                     "NoteOn Velocity",
                                     "Pitch Wheel (1)",
                                     "Mod. Wheel (1)",
                                     "Aftertouch",
                                     "Midi Contr. 1",
                                     "Midi Contr. 2",
                                     "Midi Contr. 3",
                                     "Midi Contr. 4",
                                     "Output",
                                     "DCF Envelope",
                                     "DCA Envelope",
                                     "NoteOn (1)",
                                     "NoteOff Velocity",
                                     "Glide",
                                     "Noise",
                                     "NoteOn (2)",
                                     "NoteOn Velo.^2",
                                     "Pitch Wheel (2)",
                                     "Mod. Wheel (2)",
                                     UMenuItem::kSeparatorTitle,
                                     "Amount 1",
                                     "Amount 2",
                                     "Amount 3",
                                     "Amount 4",
                                     "Amount 5",
                                     "Amount 6",
                                     "Amount 7",
                                     "Amount 8",
                                     "Amount 9",
                                     "Amount 10",
                                     "Amount 11",
                                     "Amount 12",
                                     UMenuItem::kSeparatorTitle,
                                     "Step Envelope"};

// Counted the same way: Cutoff is 1, Pitch is 5, Amount 1 to 12 are 6 to 17 and Sample Start is
// 21. An Amount slot thus has one code as a source and another as a destination.
const char* const kDestinationTitles[] = {" -- NONE -- ",
                                          UMenuItem::kSeparatorTitle,
                                          "Cutoff",
                                          "Resonance",
                                          "Volume",
                                          "Pan",
                                          "Pitch",
                                          UMenuItem::kSeparatorTitle,
                                          "Amount 1",
                                          "Amount 2",
                                          "Amount 3",
                                          "Amount 4",
                                          "Amount 5",
                                          "Amount 6",
                                          "Amount 7",
                                          "Amount 8",
                                          "Amount 9",
                                          "Amount 10",
                                          "Amount 11",
                                          "Amount 12",
                                          UMenuItem::kSeparatorTitle,
                                          "Volume (2)",
                                          "Envelope Attack",
                                          "Envelope Release",
                                          "Sample Start"};

// The edit button stays off for these codes. The list must stay in step with buildPanel: each code
// up to 34 that is not here is either an Amount slot or a source known to
// VsModAdjustController::targetOf.
constexpr int32 kSourcesWithoutPanel[] = {0, 1, 2, 6, 11, 12, 13, 16, 17, 34};

// The sources whose shaping a preset carries, in the order of its records, and the sources of
// the zone's crossfade slots 0..12.
constexpr int32 kNoteSourceCodes[VsModulationPreset::kSources] = {14, 18, 3, 19, 4, 20, 5, 21};
// Entry s must name the source whose targetOf record has crossfade slot s; source 14, for one, has
// slot 4. loadPreset uses this to tell whose curve a slot holds.
constexpr int32 kCrossfadeSourceCodes[VsModulationPreset::kCurves] = {7, 8, 9, 10, 14, 18, 3, 19, 4, 20, 5, 21, 15};

// The Amount slot (0..11) a source or amount code names, -1 for none.
int32 sourceSlot(int32 code) {
    return code >= 22 && code <= 33 ? code - 22 : -1;
}

// The Amount slot a destination code names, -1 for none.
int32 destinationSlot(int32 code) {
    return code >= 6 && code <= 17 ? code - 6 : -1;
}

// A stored normalized value: anything that is not a number reads as 0.
float unit(float x) {
    // NaN is the one value unequal to itself, and clamp alone would not catch it.
    return x == x ? std::clamp(x, 0.0f, 1.0f) : 0.0f;
}

// Each row needs a value of its own, while the menu behind them is shared.
UMenuValue* menuValue(UMenu* menu) {
    auto* value = new UMenuValue(menu, true);
    value->updateRange();
    value->setValue(0);
    return value;
}

} // namespace

// Zone changes arrive through the dependency on the editor taken here. Value names count rows from
// 1 and tags count from 0, so Source1 has tag kSourceTag. The aliases and flags are given no
// listener, as update has no case for them.
VsModulationController::VsModulationController(KorvelEditor* owner) : VsEditorController(owner) {
    if (editor) editor->addDependent(this);
    presetController = new CPresetController(PresetStore::getGlobal(), kCategory, this, 0);
    adjust = new VsModAdjustController(owner);
    sourceMenu = buildMenuFromTitles(kSourceTitles, int32(std::size(kSourceTitles)));
    destinationMenu = buildMenuFromTitles(kDestinationTitles, int32(std::size(kDestinationTitles)));
    char name[32];
    auto named = [&name](const char* format, int32 i) {
        // Writes into the one shared buffer, so a name is good until the next call.
        std::snprintf(name, sizeof name, format, int(i));
        return name;
    };
    for (int32 i = 1; i <= kRows; i++) {
        const int32 r = i - 1;
        addValue(new UStringValue(std::to_string(i).c_str()), nullptr, kIndexTag, named("Index%d", i));
        addValue(menuValue(sourceMenu), this, kSourceTag + r, named("Source%d", i));
        addAliasValue(nullptr, kSourceValueTag + r, named("Source Value%d", i));
        addBoolValue(this, kEditSourceTag + r, named("editSource%d", i));
        addValue(menuValue(sourceMenu), this, kAmountTag + r, named("Amount%d", i));
        addAliasValue(nullptr, kAmountValueTag + r, named("Amount Value%d", i));
        addBoolValue(this, kEditAmountTag + r, named("editAmount%d", i));
        addValue(menuValue(destinationMenu), this, kDestinationTag + r, named("Destination%d", i));
    }
    addValue(new UStringValue, nullptr, kAdjustTitleTag, "adjustTitle");
    addBoolValue(nullptr, kModWheelUsedTag, "modWheelUsed");
    addBoolValue(nullptr, kPitchWheelUsedTag, "pitchWheelUsed");
    // selectSource still reads sourceMenu later, so the values built on the menus must keep them
    // alive after this.
    sourceMenu->release();
    destinationMenu->release();
}

VsModulationController::~VsModulationController() {
    if (slotsView) slotsView->removeDependent(this);
    if (adjustContainer) adjustContainer->removeDependent(this);
    if (presetController) presetController->release();
    if (adjust) adjust->release();
    if (editor) editor->removeDependent(this);
}

VstSample* VsModulationController::currentZone() const {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    return sampler ? sampler->getCurrentSample() : nullptr;
}

// Without a zone the result is 0, which reads as OFF or NONE.
int32 VsModulationController::zoneCode(VstSample* zone, int32 parameter, int32 maximum) const {
    return zone ? normalizedToRange(zone->getParameter(uint32(parameter)), 0, maximum) : 0;
}

// Reads come from the current zone but writes go through the sampler. Callers read the zone back
// straight afterwards, so a write has to take effect at once.
void VsModulationController::writeParameter(int32 parameter, float x) {
    if (VstSampler* sampler = editor ? editor->getSampler() : nullptr) sampler->setSampleParameter(parameter, x, false);
}

bool VsModulationController::hasPanel(int32 code) {
    return code >= 0 && code <= kMaxSource &&
           std::find(std::begin(kSourcesWithoutPanel), std::end(kSourcesWithoutPanel), code) ==
               std::end(kSourcesWithoutPanel);
}

// With activeOnly, a row without a destination does not count. Destinations themselves are not
// searched, since they use other codes.
bool VsModulationController::isModulationSourceUsed(VstSample* zone, int32 code, bool activeOnly) {
    if (!zone) return false;
    for (int32 r = 0; r < kRows; r++) {
        if (activeOnly &&
            normalizedToRange(zone->getParameter(uint32(kDestinationParameter + r)), 0, kMaxDestination) == 0)
            continue;
        if (normalizedToRange(zone->getParameter(uint32(kSourceParameter + r)), 0, kMaxSource) == code ||
            normalizedToRange(zone->getParameter(uint32(kAmountParameter + r)), 0, kMaxSource) == code)
            return true;
    }
    return false;
}

UValue* VsModulationController::getValue(const char* name) {
    if (!name || !*name) return nullptr;
    // While row 3 is being built, Source%d becomes Source3. The replacement comes first so that a
    // param: name may hold a %d too, before it goes to the editor instead of the values here. Just
    // the first %d is replaced.
    std::string resolved = name;
    if (rowContext != 0) {
        const size_t at = resolved.find("%d");
        if (at != std::string::npos) resolved.replace(at, 2, std::to_string(rowContext));
    }
    if (resolved.rfind("param:", 0) == 0)
        return editor ? dynamic_cast<UValue*>(editor->getValue(resolved.c_str())) : nullptr;
    return UValueContainer::getValue(resolved.c_str());
}

IController* VsModulationController::getController(const char* name) {
    if (!name) return nullptr;
    if (std::strcmp(name, "presets") == 0) return presetController;
    if (std::strcmp(name, "adjust") == 0) return adjust;
    return nullptr;
}

URowColumn* VsModulationController::buildRows() {
    auto* column = new URowColumn(URect(), kRowLayout);
    UIWizard* wizard = UIWizard::getInstance();
    for (int32 i = 1; i <= kRows; i++) {
        // The template is the same for each row; getValue reads this number while the wizard looks
        // up the names in it.
        rowContext = i;
        if (UView* row = wizard->createView("modulation:slot", this)) column->addView(row);
    }
    // Back to 0, so that later lookups leave their names unchanged.
    rowContext = 0;
    column->sizeToFit(0, 0);
    return column;
}

UView* VsModulationController::createView(FViewNode* description, UIDescription*) {
    if (!description) return nullptr;
    const char* name = description->getName().str();
    if (!name) return nullptr;
    const URect frame = description->getRect();
    if (std::strcmp(name, "modulationSlots") == 0 && !slotsView) {
        slotsView = new UScrollView(frame, UScrollView::kVerticalBar, buildRows(), 0);
        slotsView->addDependent(this);
        refreshAll();
        return slotsView;
    }
    if (std::strcmp(name, "modulationAdjust") == 0 && !adjustContainer) {
        adjustContainer = new UView(frame);
        // It may go before the slots do.
        adjustContainer->addDependent(this);
        // The new container has no child yet, so the source is not taken as already shown and its
        // panel is built.
        selectSource(selectedSource, false);
        return adjustContainer;
    }
    if (std::strcmp(name, "modulationFullView") == 0) {
        // This view is not tracked, so it can be requested more than once; its rows use the same
        // named values as the scrolling ones.
        auto* full = new UView(frame);
        full->addView(buildRows());
        refreshAll();
        return full;
    }
    return nullptr;
}

void VsModulationController::refreshRow(int32 r) {
    if (r < 0 || r >= kRows) return;
    VstSample* zone = currentZone();
    const int32 source = zoneCode(zone, kSourceParameter + r, kMaxSource);
    const int32 amount = zoneCode(zone, kAmountParameter + r, kMaxSource);
    const int32 destination = zoneCode(zone, kDestinationParameter + r, kMaxDestination);
    // Gives the value of the Amount slot a code names, or null for a plain source, which leaves
    // the alias empty.
    auto slotValue = [this, zone](int32 code) -> UValue* {
        if (!zone || !editor || sourceSlot(code) < 0) return nullptr;
        return dynamic_cast<UValue*>(editor->getParameterValue(kModValueBase + code));
    };
    if (auto* alias = static_cast<UAliasValue*>(findValue(kSourceValueTag + r))) alias->setTarget(slotValue(source));
    if (auto* alias = static_cast<UAliasValue*>(findValue(kAmountValueTag + r))) {
        UValue* target = slotValue(amount);
        alias->setTarget(target);
        if (auto* shown = dynamic_cast<VstAmountParameter*>(target)) {
            // The unit depends on this row's destination but is kept in the slot's parameter
            // object, so its dependents must be told to redraw although the number is the same.
            shown->setShowsSemitones(destination == kPitchDestination);
            shown->changed(kChanged);
        }
    }
    enableTag(kEditSourceTag + r, zone && hasPanel(source));
    enableTag(kEditAmountTag + r, zone && hasPanel(amount));
}

// Covers the three menus; the edit buttons depend on the chosen code too and are set in
// refreshRow.
void VsModulationController::enableRow(int32 r) {
    const bool zone = currentZone() != nullptr;
    for (int32 tag : {kSourceTag, kAmountTag, kDestinationTag})
        enableTag(tag + r, zone);
}

void VsModulationController::updateWheelFlags() {
    VstSample* zone = currentZone();
    // Codes 5 and 21 are the two Mod. Wheel sources, 4 and 20 the two Pitch Wheel ones. Rows
    // without a destination do not light the flags.
    setTagValue(kModWheelUsedTag,
                isModulationSourceUsed(zone, 5, true) || isModulationSourceUsed(zone, 21, true) ? 1 : 0);
    setTagValue(kPitchWheelUsedTag,
                isModulationSourceUsed(zone, 4, true) || isModulationSourceUsed(zone, 20, true) ? 1 : 0);
}

void VsModulationController::selectSource(int32 code, bool force) {
    // The same source is built again when forced or when the container is still empty. A source
    // without a panel leaves it empty, so it passes here each time and again yields nothing.
    if (!force && code == selectedSource && (!adjustContainer || adjustContainer->getFirstChild())) return;
    selectedSource = code;
    UMenuItem* item = sourceMenu ? sourceMenu->findItemByTag(code) : nullptr;
    if (auto* title = dynamic_cast<UStringValue*>(findValue(kAdjustTitleTag)))
        title->setText(item && code >= 0 ? item->getTitle() : "");
    if (!adjustContainer) return;
    // The old panel goes first, because adjust builds one XFadePreview at a time and would return
    // null while the old one is registered.
    adjustContainer->removeAllViews();
    if (UView* panel = buildPanel(code)) adjustContainer->addView(panel);
}

UView* VsModulationController::buildPanel(int32 code) {
    UIWizard* wizard = UIWizard::getInstance();
    AdjustTarget target;
    if (sourceSlot(code) >= 0) {
        // Code 22 gives 1, so a %d in the panel's names points at the first Amount slot.
        rowContext = code - 21;
        UView* view = wizard->createView("modulation:amountView", this);
        rowContext = 0;
        return view;
    }
    if (!VsModAdjustController::targetOf(code, target)) return nullptr;
    // Comes before createView, because the curve views and the midiCC condition read the target
    // set here.
    adjust->configure(target);
    return wizard->createView(target.controllerParameter > 0 ? "modulation:midiCtrlView" : "modulation:stdCtrlView",
                              this);
}

void VsModulationController::refreshAll() {
    VstSample* zone = currentZone();
    for (int32 r = 0; r < kRows; r++) {
        setTagValue(kSourceTag + r, zoneCode(zone, kSourceParameter + r, kMaxSource));
        setTagValue(kAmountTag + r, zoneCode(zone, kAmountParameter + r, kMaxSource));
        setTagValue(kDestinationTag + r, zoneCode(zone, kDestinationParameter + r, kMaxDestination));
        refreshRow(r);
        enableRow(r);
    }
    // Keeps the panel on the chosen source if the zone names it in some row, even one without a
    // destination; otherwise the first row's source is shown. The build is forced because the same
    // source has other settings in another zone.
    int32 shown = 0;
    if (zone)
        shown = selectedSource > 0 && isModulationSourceUsed(zone, selectedSource, false)
                    ? selectedSource
                    : zoneCode(zone, kSourceParameter, kMaxSource);
    selectSource(shown, true);
    updateWheelFlags();
}

void VsModulationController::update(CmObject* sender, int32 message) {
    if (editor && sender == static_cast<CmObject*>(editor)) {
        if (message == VstSamplerEditor::kCurrentZoneChanged) {
            refreshAll();
            // Clears the preset selection, which was made for the previous zone.
            if (presetController) presetController->select(-1);
        }
        return;
    }
    if (message == kDestroyed) {
        // The end of the slots view also lets go of the container, even if that still exists, and
        // -1 makes the next selection count as new.
        if (sender && sender == static_cast<CmObject*>(slotsView)) {
            slotsView->removeDependent(this);
            slotsView = nullptr;
            if (adjustContainer) adjustContainer->removeDependent(this);
            adjustContainer = nullptr;
            selectedSource = -1;
        } else if (sender && sender == static_cast<CmObject*>(adjustContainer)) {
            // The selected source is kept here, so a new container opens on the same panel.
            adjustContainer->removeDependent(this);
            adjustContainer = nullptr;
        }
        return;
    }
    if (!sender || !sender->isKindOf("UValue")) return;
    auto* value = static_cast<UValue*>(sender);
    const int32 tag = value->getTag();
    const int32 v = value->getValue();
    if (tag >= kSourceTag && tag < kSourceTag + kRows) {
        const int32 r = tag - kSourceTag;
        writeParameter(kSourceParameter + r, rangeToNormalized(v, 0, kMaxSource));
        // Reads the codes back from the zone, so it has to follow the write.
        refreshRow(r);
        selectSource(v, false);
        updateWheelFlags();
    } else if (tag >= kEditSourceTag && tag < kEditSourceTag + kRows) {
        // The edit buttons are push buttons: the reset to 0 below may be reported here and must do
        // nothing.
        if (!v) return;
        value->setValue(0);
        selectSource(zoneCode(currentZone(), kSourceParameter + tag - kEditSourceTag, kMaxSource), false);
    } else if (tag >= kAmountTag && tag < kAmountTag + kRows) {
        const int32 r = tag - kAmountTag;
        writeParameter(kAmountParameter + r, rangeToNormalized(v, 0, kMaxSource));
        refreshRow(r);
        selectSource(v, false);
        updateWheelFlags();
    } else if (tag >= kEditAmountTag && tag < kEditAmountTag + kRows) {
        if (!v) return;
        value->setValue(0);
        selectSource(zoneCode(currentZone(), kAmountParameter + tag - kEditAmountTag, kMaxSource), false);
    } else if (tag >= kDestinationTag && tag < kDestinationTag + kRows) {
        const int32 r = tag - kDestinationTag;
        writeParameter(kDestinationParameter + r, rangeToNormalized(v, 0, kMaxDestination));
        // The amount's unit changes when Pitch is chosen or left. The wheel flags below change
        // too, as a row gains or loses its destination.
        refreshRow(r);
        enableRow(r);
        updateWheelFlags();
    }
}

// Codes are clamped before scaling, so a preset with numbers outside the lists still gives
// parameters in 0..1. The two values travel with the row, unlike the low and high limits, which
// loadPreset writes by Amount slot.
void VsModulationController::applyRow(int32 r, const VsModulationPreset::ModulationEntry& entry) {
    if (r < 0 || r >= kRows) return;
    writeParameter(kSourceParameter + r, rangeToNormalized(std::clamp(entry.source, 0, kMaxSource), 0, kMaxSource));
    writeParameter(kAmountParameter + r, rangeToNormalized(std::clamp(entry.amount, 0, kMaxSource), 0, kMaxSource));
    writeParameter(kDestinationParameter + r,
                   rangeToNormalized(std::clamp(entry.destination, 0, kMaxDestination), 0, kMaxDestination));
    writeParameter(kSourceValueParameter + r, unit(entry.sourceValue));
    writeParameter(kAmountValueParameter + r, unit(entry.amountValue));
}

// Gives false without a zone or without an entry to store into. Loading an empty entry or another
// kind of preset is accepted and does nothing, as are operations other than store and load.
bool VsModulationController::handlePreset(int32 operation, PresetEntry* entry, int32) {
    VstSample* zone = currentZone();
    if (!zone) return false;
    if (operation == kStore) {
        if (!entry) return false;
        auto* preset = new VsModulationPreset;
        for (int32 r = 0; r < kRows; r++) {
            VsModulationPreset::ModulationEntry& row = preset->rows[r];
            row.source = zoneCode(zone, kSourceParameter + r, kMaxSource);
            row.amount = zoneCode(zone, kAmountParameter + r, kMaxSource);
            row.destination = zoneCode(zone, kDestinationParameter + r, kMaxDestination);
            row.sourceValue = zone->getParameter(uint32(kSourceValueParameter + r));
            row.amountValue = zone->getParameter(uint32(kAmountValueParameter + r));
            // These limits are those of Amount slot r, whatever slots row r itself names.
            row.rangeLo = zone->getParameter(uint32(kModLowParameter + r));
            row.rangeHi = zone->getParameter(uint32(kModHighParameter + r));
        }
        for (int32 k = 0; k < VsModulationPreset::kControllers; k++) {
            preset->controllerNumbers[k] = zoneCode(zone, kControllerNumberParameter + k, 127);
            VsModulationPreset::RangeOffsetFunction& shaping = preset->controllerShaping[k];
            // The same numbering as in targetOf: controller source 7 + k has its offset at 243 + 3
            // * k, so source 8 uses 246.
            shaping.offset = zone->getParameter(uint32(243 + 3 * k));
            shaping.range = zone->getParameter(uint32(244 + 3 * k));
            shaping.function = zoneCode(zone, 245 + 3 * k, 9);
        }
        for (int32 k = 0; k < VsModulationPreset::kSources; k++) {
            VsModulationPreset::RangeOffsetFunction& shaping = preset->sourceShaping[k];
            // The run ends with k = 7 at 191, the offset of source 21. Source 15 has its offset at
            // 235, outside this run.
            shaping.offset = zone->getParameter(uint32(170 + 3 * k));
            shaping.range = zone->getParameter(uint32(171 + 3 * k));
            shaping.function = zoneCode(zone, 172 + 3 * k, 9);
        }
        // A slot without a table gets no curve in the preset, which loadPreset takes as off. The
        // curve is copied, so later edits in the zone do not reach the preset.
        for (int32 s = 0; s < VsModulationPreset::kCurves; s++)
            if (zone->hasCrossfadeTable(s))
                if (XFadeEnvelope* curve = zone->getCrossfadeEnvelope(s, false))
                    preset->setCurve(s, new XFadeEnvelope(*curve));
        entry->setObject(preset);
        return true;
    }
    if (operation != kLoad) return true;
    auto* preset = entry ? dynamic_cast<VsModulationPreset*>(entry->preset) : nullptr;
    if (!preset) return true;
    return loadPreset(*preset, (UController::getCurrentModifiers() & kShift) != 0);
}

// A plain load overwrites the rows and all the shaping a preset holds. An incremental one puts the
// preset's active rows into zone rows without a destination, moves its Amount slots to free
// numbers and leaves the shaping of sources already in use. The rows are then added last, since
// the steps before them depend on what the zone used at the start.
bool VsModulationController::loadPreset(const VsModulationPreset& preset, bool incremental) {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    VstSample* zone = currentZone();
    if (!sampler || !zone) return false;
    constexpr int32 kSlots = VsModulationPreset::kRows;
    // Entry s is the zone slot that receives the preset's Amount slot s, or -1 if an incremental
    // load does not need it; a plain load keeps the numbers.
    int32 newSlot[kSlots];
    for (int32 s = 0; s < kSlots; s++)
        newSlot[s] = s;
    if (incremental) {
        // The Amount slots the zone's active rows name, as source, amount or destination.
        bool zoneUses[kSlots] = {};
        for (int32 r = 0; r < kRows; r++) {
            const int32 destination = zoneCode(zone, kDestinationParameter + r, kMaxDestination);
            if (destination == 0) continue;
            for (int32 slot :
                 {sourceSlot(zoneCode(zone, kSourceParameter + r, kMaxSource)),
                  sourceSlot(zoneCode(zone, kAmountParameter + r, kMaxSource)), destinationSlot(destination)})
                if (slot >= 0) zoneUses[slot] = true;
        }
        bool presetUses[kSlots];
        const int32 wanted = preset.countUsedAmountSlots(presetUses);
        const int32 used = int32(std::count(std::begin(zoneUses), std::end(zoneUses), true));
        // Asked before the first write, so a cancel leaves the zone as it was. With twelve slots,
        // 7 used and 6 wanted make 13 and bring up the question.
        if (used + wanted > kSlots && UAlert::ask(kNotEnoughSlots, "Continue", "Cancel") != 1) return false;
        std::vector<int32> freeSlots;
        for (int32 s = 0; s < kSlots; s++)
            if (!zoneUses[s]) freeSlots.push_back(s);
        // A slot keeps its number if that is free and otherwise takes the lowest free one. If the
        // zone uses slot 0 and the preset 0 and 1, then 0 moves to 1, and 1, now taken, moves to
        // 2. With no slot left, the number stays and is shared with the zone.
        for (int32 s = 0; s < kSlots; s++) {
            if (!presetUses[s]) {
                newSlot[s] = -1;
                continue;
            }
            auto own = std::find(freeSlots.begin(), freeSlots.end(), s);
            if (own != freeSlots.end()) {
                freeSlots.erase(own);
            } else if (!freeSlots.empty()) {
                newSlot[s] = freeSlots.front();
                freeSlots.erase(freeSlots.begin());
            }
        }
    } else {
        for (int32 r = 0; r < kRows; r++)
            applyRow(r, preset.rows[r]);
    }
    for (int32 r = 0; r < kRows; r++) {
        const int32 d = newSlot[r];
        if (d < 0) continue;
        // The limits go to the slot's new number, to match the codes that renumber changes in the
        // rows below.
        writeParameter(kModLowParameter + d, unit(preset.rows[r].rangeLo));
        writeParameter(kModHighParameter + d, unit(preset.rows[r].rangeHi));
    }
    // Looks at the zone as it is at the call, so the loops using it must run before the preset's
    // rows are added; afterwards the preset's own sources would count as in use and lose their
    // shaping. In a plain load nothing is kept.
    auto keep = [&](int32 source) { return incremental && isModulationSourceUsed(zone, source, true); };
    for (int32 k = 0; k < VsModulationPreset::kControllers; k++) {
        // Skips the controller number as well, so the zone's existing rows keep their MIDI
        // controller.
        if (keep(7 + k)) continue;
        const VsModulationPreset::RangeOffsetFunction& shaping = preset.controllerShaping[k];
        writeParameter(kControllerNumberParameter + k,
                       rangeToNormalized(std::clamp(preset.controllerNumbers[k], 0, 127), 0, 127));
        writeParameter(243 + 3 * k, unit(shaping.offset));
        writeParameter(244 + 3 * k, unit(shaping.range));
        writeParameter(245 + 3 * k, rangeToNormalized(std::clamp(shaping.function, 0, 9), 0, 9));
    }
    for (int32 k = 0; k < VsModulationPreset::kSources; k++) {
        if (keep(kNoteSourceCodes[k])) continue;
        const VsModulationPreset::RangeOffsetFunction& shaping = preset.sourceShaping[k];
        writeParameter(170 + 3 * k, unit(shaping.offset));
        writeParameter(171 + 3 * k, unit(shaping.range));
        writeParameter(172 + 3 * k, rangeToNormalized(std::clamp(shaping.function, 0, 9), 0, 9));
    }
    for (int32 s = 0; s < VsModulationPreset::kCurves; s++) {
        if (keep(kCrossfadeSourceCodes[s])) continue;
        XFadeEnvelope* curve = zone->getCrossfadeEnvelope(s, true);
        if (!curve) continue;
        const XFadeEnvelope* stored = preset.getCurve(s);
        // Without a stored curve, shape 0 replaces whatever the zone had drawn and the table goes
        // off below.
        if (stored)
            *curve = *stored;
        else
            curve->setShape(0);
        // The selection's copy skips the curve's own zone.
        zone->enableCrossfadeTable(s, stored != nullptr);
        sampler->copyCrossfadeToSelection(curve, s, stored ? 1 : 0);
    }
    if (incremental) {
        VsModulationPreset::ModulationEntry active[VsModulationPreset::kRows];
        const int32 count = preset.copyActiveRows(active);
        // Follows the moves made above: with newSlot[0] = 1, Amount 1 becomes Amount 2 both as a
        // source and as a destination, so rows linked through a slot stay linked. Codes that name
        // no Amount slot pass unchanged.
        auto renumber = [&newSlot](int32 code, int32 first) {
            const int32 slot = code - first;
            return slot >= 0 && slot < kSlots && newSlot[slot] >= 0 ? first + newSlot[slot] : code;
        };
        int32 next = 0;
        for (int32 r = 0; r < kRows && next < count; r++) {
            // Zone rows with a destination are left alone. When the free rows run out, the
            // remaining preset rows are dropped.
            if (zoneCode(zone, kDestinationParameter + r, kMaxDestination) != 0) continue;
            VsModulationPreset::ModulationEntry row = active[next++];
            row.source = renumber(row.source, kFirstAmountSource);
            row.amount = renumber(row.amount, kFirstAmountSource);
            row.destination = renumber(row.destination, kFirstAmountDestination);
            applyRow(r, row);
        }
    }
    // Runs after all the writes, so the menus, panel and wheel flags show the loaded state.
    refreshAll();
    return true;
}
