/*
 * Connects the values of an options page to the sampler, its voices, its sample pool and the
 * stored preferences. The constructor creates the tagged values and fills in those kept as
 * preferences, then refresh copies the plug-in's state into the others. A user's edit arrives in
 * update and goes on to valueEdited, which switches on the tag and writes to the sampler, voices,
 * editor or preferences. Three streaming settings are only scheduled there; idle, driven by the
 * "Idle" message, applies them once they have rested for kApplyDelay. The refreshing flag keeps
 * values set by refresh from being taken for edits.
 */
#include "sampler/editor/VsOptionsEditorController.h"

#include "framework/edit/GCommandManager.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UWaitCursor.h"
#include "framework/ui/menus/UKnob.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/USlider.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/values/UIntDefValue.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UWindow.h"
#include "sampler/editor/support/EditorDefaults.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/editor/VsMidiControllerDef.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VsMidiControllerMap.h"
#include "sampler/plugin/VstSampler.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// The lists end in nullptr because UStringListValue is handed the array without a count. A title's
// position is the number that is stored and cast into the mode, so reordering the titles would
// change what a stored 2 selects.
const char* const kKnobModes[] = {"Circular", "Relative Circular", "Linear", nullptr};
const char* const kSliderModes[] = {"Jump", "Touch", "Ramp", "Relative", nullptr};
const char* const kValueBoxModes[] = {"Textinput on Left-Click", "Increment/Decrement on Left/Right-Click",
                                      "Increment/Decrement on Left-Click and Drag", nullptr};
// The resampling menu's positions and the interpolation modes they stand for.
constexpr int32 kInterpolationModes[] = {0, 1, 2, 4};
// In kilobytes. Both ends are multiples of 6 (4 * 6 and 64 * 6), so rounding a size within the
// range to a multiple of 6 cannot leave the range.
constexpr int32 kVoiceBufferSizeMin = 24, kVoiceBufferSizeMax = 384;

// The value-box mode every value box reads.
int16 valueBoxMode = 2;

} // namespace

// The values have to exist before refresh runs, because it finds them by tag. Without an editor or
// a sampler the page can still be built; its values then hold preferences and defaults.
VsOptionsEditorController::VsOptionsEditorController(KorvelEditor* owner) : VsEditorController(owner) {
    if (editor) editor->addDependent(this);
    presets = new CPresetController(PresetStore::getGlobal(), 5, this, 0);
    VstSampler* sampler = plugIn();

    addBoolValue(this, kKeyActivatesSample, "keyActivatesSample");
    addBoolValue(this, kKeyzonePatternFill, "keyzonePatternFill");
    addBoolValue(this, kMoveOnlyWithShift, "moveOnlyWithShift");
    addBoolValue(this, kReceiveMidiController, "receiveMidiController");
    addBoolValue(this, kReceiveMidiProgramChange, "receiveMidiProgramChange");
    addBoolValue(this, kNoteOffVeloToNoteOn, "noteOffVeloToNoteOne");
    addBoolValue(this, kResetAlertMsg, "resetAlertMsg");
    addBoolValue(this, kShowSampleKeyboard, "showSampleKeyboard");
    UController* controller = UController::getController();
    // With no stored preference the tool-tip state now in force is shown, or off when there is no
    // application controller.
    addBoolValue(this, kShowToolTips, "showToolTips")
        ->setValue(readDefault("General", "ShowToolTips", controller && controller->getShowToolTips() ? 1 : 0));
    auto list = [this](const char* const* titles, int32 tag, const char* name, int32 initial) {
        auto* value = new UStringListValue(titles);
        addValue(value, this, tag, name);
        value->setValue(initial);
    };
    // With nothing stored, the modes the knobs and sliders use at this moment become the starting
    // choice.
    list(kKnobModes, kKnobMode, "knobMode", readDefault("General", "Knob Mode", UKnob::knobMode.load()));
    list(kSliderModes, kSliderMode, "sliderMode", readDefault("General", "Slider Mode", USlider::sliderMode.load()));
    valueBoxMode = 2;
    list(kValueBoxModes, kValueboxMode, "valueboxMode", readDefault("General", "ValueBox Mode", valueBoxMode));
    addIntDefValue(0, 127, 0, this, kResetKeySwitchKey, "resetKeySwitchKey");
    addBoolValue(this, kRouteToProgFx, "routeAutomaticallyToProgFX")
        ->setValue(readDefault("General", "Route automatically to Prog-FX", 1) > 0 ? 1 : 0);
    // The curve is kept as a number, 3 or 1, and not as a flag. A stored number other than 3 turns
    // the value off and gives the sampler 1.
    const bool cubic = readDefault("General", "Midi Volume Curve", 3) == 3;
    addBoolValue(this, kMidiVolumeCurve, "midiVolumeCurve")->setValue(cubic ? 1 : 0);
    auto* preload = new UFloatIncValue(0.1f, 60.0f, 0.1f);
    preload->setPrecision(2);
    addValue(preload, this, kRamPreload, "ramPreload");
    addIntDefValue(16, 512, 160, this, kVoiceBuffer, "voiceBuffer")->setUnitSteps(true);
    addIntDefValue(kVoiceBufferSizeMin, kVoiceBufferSizeMax, 96, this, kVoiceBufferSize, "voiceBufferSize")
        ->setUnitSteps(true);
    addStringValue(this, kTotalMemoryUsage, "totalMemoryUsage");
    addStringValue(this, kTotalMemoryFree, "totalMemoryFree");
    addStringValue(this, kTotalBufferUsage, "totalBufferUsage");
    addStringValue(this, kTotalBufferFree, "totalBufferFree");
    addFloatValue(0.0f, 100.0f, nullptr, kMemoryMeter, "memoryMeter");
    addBoolValue(this, kNotEnoughBuffers, "notEnoughBuffers");
    virtualMemory = readDefault("General", "displayVirtualMemory", 0) == 1;
    addBoolValue(this, kPhysVirtMemory, "physVirtMemory")->setValue(virtualMemory ? 1 : 0);
    addIntDefValue(10, 100, 100, this, kQuality, "quality")->setUnitSteps(true);
    addBoolValue(this, kFullQualityExport, "fullQualityExport");
    auto* resampling = new UMenu;
    for (const char* title : {"Fast", "Good", "Best"})
        resampling->addCommand(title, 0);
    auto* resamplingValue = new UMenuValue(resampling, false);
    // The page gives up its own reference here; from now on the menu lives with the value built
    // around it.
    resampling->release();
    resamplingValue->updateRange();
    addValue(resamplingValue, this, kResamplingQuality, "resamplingQuality");
    addIntDefValue(5, 200, 5, this, kSmoothVolume, "smoothVolume");
    addIntValue(0, 64, this, kOutputsMono, "outputsMono")->setUnitSteps(true);
    addIntValue(0, 64, this, kOutputsStereo, "outputsStereo")->setUnitSteps(true);
    addIntValue(0, 12, this, kOutputs51, "outputs51")->setUnitSteps(true);
    addBoolValue(this, kOutputsApply, "outputsApply");
    addBoolValue(this, kOutputsReset, "outputsReset");
    addBoolValue(this, kOutputsCancel, "outputsCancel");
    addBoolValue(this, kMixdown, "Mixdown");
    addBoolValue(this, kOpenKeyCommand, "openKeyCommand");
    addBoolValue(this, kResetMidiControllers, "resetMidiControllers");
    const bool learn = readDefault("Midi", "midiLearn", 0) > 0;
    addBoolValue(this, kMidiLearn, "midiLearn")->setValue(learn ? 1 : 0);
    addBoolValue(this, kUseGlobalTempo, "useGlobalTempo");
    auto* tempo = new UFloatValue(1.0f, 300.0f);
    tempo->setPrecision(1);
    tempo->setUnitSteps(true);
    addValue(tempo, this, kGlobalTempo, "globalTempo");
    addIntDefValue(21, 72, 60, this, kStealModeKeySplit, "stealModeKeySplit");
    addIntDefValue(0, 8, 3, this, kStealModeKeyCount, "stealModeKeyCount");

    // Both preferences are pushed into the sampler here, since refresh does not read these two
    // back from it.
    if (sampler) {
        sampler->midiVolumeCurve = cubic ? 3 : 1;
        sampler->midiLearn = learn;
    }
    // Starts with the output values disabled. refresh enables them if the host and the sampler
    // allow it, but returns early without a sampler, and then they stay disabled.
    enableOutputs(false);
    refresh();
    // A stored buffer size is applied at once, within the range the value allows.
    if (hasDefault("Disk Streaming", "Voice Buffer Size")) {
        int32 kilobytes = readDefault("Disk Streaming", "Voice Buffer Size", 96);
        if (kilobytes < kVoiceBufferSizeMin) kilobytes = kVoiceBufferSizeMin;
        if (kilobytes > kVoiceBufferSizeMax) kilobytes = kVoiceBufferSizeMax;
        // Has to follow refresh, which has just put the pool's own size into this value and would
        // overwrite the stored one if it ran later. A stored 500 is cut to 384 above and reaches
        // the pool as 393216 bytes.
        setTagValue(kVoiceBufferSize, kilobytes);
        if (sampler) {
            sampler->suspend();
            if (VstSamplesPool* pool = sampler->getSamplesPool()) pool->setVoiceBufferSize(kilobytes * 1024);
        }
    }
}

// Unregisters from the editor and the map view, which would otherwise go on calling update on a
// destroyed object. The page holds one reference to its preset controller and gives it back here.
VsOptionsEditorController::~VsOptionsEditorController() {
    if (editor) editor->removeDependent(this);
    if (controllerView) controllerView->removeDependent(this);
    if (presets) presets->release();
}

// Null without an editor or when the editor has no sampler. A result that is not null also proves
// that editor is set, which is why refresh, valueEdited and idle use editor without a check of
// their own after testing it.
VstSampler* VsOptionsEditorController::plugIn() const {
    return editor ? editor->getSampler() : nullptr;
}

// Relies on the order of the Tag enum: the three counts and the apply, reset and cancel buttons
// stand side by side. A tag inserted between them would be switched along with them.
void VsOptionsEditorController::enableOutputs(bool state) {
    for (int32 tag = kOutputsMono; tag <= kOutputsCancel; tag++)
        if (UValue* value = findValue(tag)) value->setEnabled(state);
}

// Rounds away from the size in force, so that a step of one moves a whole notch: with 96 in force,
// 97 becomes 102 and 95 becomes 90. Multiples of 6 pass unchanged. A size equal to the current one
// that is no multiple goes up, as 100 does to 102.
int32 VsOptionsEditorController::roundBufferSize(int32 kilobytes, int32 currentKilobytes) {
    if (kilobytes % 6 == 0) return kilobytes;
    if (kilobytes < currentKilobytes) return kilobytes - kilobytes % 6;
    return kilobytes + 6 - kilobytes % 6;
}

// Each further edit moves the deadline, so a dragged value is applied once, after it rests. An
// edit at tick 5000 is due at 6000; another at 5400 moves that to 6400.
void VsOptionsEditorController::schedule(Pending& pending) {
    pending.set = true;
    pending.at = UController::getTicks() + kApplyDelay;
}

// The signed difference keeps the comparison right when the 32-bit tick counter wraps. With a
// deadline of 5 just past the wrap and now at 0xFFFFFFF0, the difference is -21, so the setting is
// not yet due; comparing the two numbers directly would call it due.
bool VsOptionsEditorController::due(Pending& pending, uint32 now) const {
    return pending.set && int32(now - pending.at) >= 0;
}

// The page's own values come first and hide an editor value of the same name. An editor object
// that is not a UValue gives null.
UValue* VsOptionsEditorController::getValue(const char* name) {
    if (UValue* own = UValueContainer::getValue(name)) return own;
    return editor ? dynamic_cast<UValue*>(editor->getValue(name)) : nullptr;
}

IController* VsOptionsEditorController::getController(const char* name) {
    return name && std::strcmp(name, "presets") == 0 ? presets : nullptr;
}

bool VsOptionsEditorController::checkCondition(const char* name) {
    return editor && editor->checkCondition(name);
}

// Makes only the view named "midiControllers", and only while the page has none: a second request
// gives null until the first view is destroyed and update has cleared the pointer. A sampler is
// needed because the table's receiver is built on it.
UView* VsOptionsEditorController::createView(FViewNode* description, UIDescription* skin) {
    if (!description || controllerView) return nullptr;
    const char* name = description->getName().str();
    if (!name || std::strcmp(name, "midiControllers") != 0) return nullptr;
    VstSampler* sampler = plugIn();
    if (!sampler) return nullptr;
    setControllerView(createMidiControllerTable(description->getRect(), new VsMidiControllerReceiver(sampler)));
    return controllerView;
}

// Moves the registration along with the pointer, so that update hears of the current view's
// destruction and no longer of the former one's. Null is allowed and leaves the page without a
// view.
void VsOptionsEditorController::setControllerView(UMatrixView* view) {
    if (controllerView) controllerView->removeDependent(this);
    controllerView = view;
    if (controllerView) controllerView->addDependent(this);
}

// Loading copies the entry's preset into the global controller map and redraws the table; storing
// fills a new preset from the map and puts it into the entry. An entry whose preset is of another
// type leaves the map as it is.
bool VsOptionsEditorController::handlePreset(int32 operation, PresetEntry* entry, int32 kind) {
    VsMidiControllerMap& map = VsMidiControllerMap::getGlobal();
    if (operation == kLoad) {
        if (auto* preset = entry ? dynamic_cast<VsMidiControllerPreset*>(entry->preset) : nullptr) {
            map.recallPreset(*preset);
            redrawControllerMap();
        }
    } else if (operation == kStore && entry) {
        auto* preset = new VsMidiControllerPreset;
        map.storePreset(*preset);
        entry->setObject(preset);
    }
    return true;
}

void VsOptionsEditorController::resetControllerMap(VsMidiControllerMap& map) {
    map.setDefaults();
}

// Follows a loaded preset, a reset and a new assignment, as the table shows the global map. The
// rectangle starts at 0, 0 and takes only the size from the frame, not its position, so it covers
// the whole view wherever that lies.
void VsOptionsEditorController::redrawControllerMap() {
    if (!controllerView) return;
    controllerView->invalidate(
        URect(0, 0, controllerView->getFrame().getWidth(), controllerView->getFrame().getHeight()));
    if (UWindow* window = controllerView->getWindow()) window->update(true);
}

// Rows 0 to 7 stand for the targets 10000 to 10007, so row 3 assigns to 10003. With no current
// row, or one past the quick controls, the learned controller is ignored. A number outside 0 to
// 127 is passed to the map as -1.
void VsOptionsEditorController::assignLearnedController(int32 controller) {
    if (!controllerView || !controllerView->isKindOf("UMatrixView")) return;
    const int32 row = controllerView->getCurrentRow();
    if (row < 0) return;
    const int32 target = row < kQuickControlCount ? kFirstQuickControl + row : -1;
    if (target < 0) return;
    VsMidiControllerMap& map = VsMidiControllerMap::getGlobal();
    // Moving the controller that is already assigned ends here, which spares a redraw for each
    // repeat.
    if (map.findController(target) == controller) return;
    map.assign(target, controller >= 0 && controller < 128 ? controller : -1);
    redrawControllerMap();
}

// Sets up the statistics on the first read only. The virtualMemory choice picks the byte count and
// the fraction together, so the text and the meter describe the same kind of memory.
void VsOptionsEditorController::refreshMemory() {
    lastMemoryRead = UController::getTicks();
    if (!memoryInitialised) {
        memory.init();
        memoryInitialised = true;
    }
    memory.update();
    const uint64_t freeBytes = virtualMemory ? memory.availableBytes : memory.freeBytes;
    const float fraction = virtualMemory ? memory.activeFraction : memory.usedFraction;
    char text[kByteSizeTextSize];
    formatByteSize(text, double(freeBytes));
    setTagText(kTotalMemoryFree, text);
    if (UValue* meter = findValue(kMemoryMeter)) meter->setNormalized(fraction);
}

// Nothing may return between setting and clearing the refreshing flag: update would then ignore
// the user's edits until a later refresh ran to its end. Voices and pool may be null, and their
// values then keep what they show.
void VsOptionsEditorController::refresh() {
    VstSampler* sampler = plugIn();
    if (!sampler) return;
    refreshing = true;
    VstSamplerVoices* voices = sampler->getVoices();
    VstSamplesPool* pool = sampler->getSamplesPool();
    setTagValue(kKeyActivatesSample, sampler->keyActivatesSample ? 1 : 0);
    setTagValue(kMoveOnlyWithShift, sampler->moveOnlyWithShift ? 1 : 0);
    setTagValue(kReceiveMidiController, sampler->receiveMidiController ? 1 : 0);
    setTagValue(kNoteOffVeloToNoteOn, sampler->noteOffVelocityFromNoteOn ? 1 : 0);
    if (voices) {
        // The voices keep the opposite flag, so it is turned round here and again in valueEdited.
        setTagValue(kReceiveMidiProgramChange, voices->ignoreProgramChange ? 0 : 1);
        setTagValue(kResetKeySwitchKey, voices->resetKeySwitchKey);
    }
    setTagValue(kShowSampleKeyboard, editor->getShowSampleRange() ? 1 : 0);
    setTagValue(kKeyzonePatternFill, editor->getPatternFill() ? 1 : 0);
    if (pool) {
        if (auto* preload = dynamic_cast<UFloatValue*>(findValue(kRamPreload)))
            preload->setFloat(float(pool->getPreloadTime()));
        setTagValue(kVoiceBuffer, pool->getVoiceBufferCount());
        setTagValue(kVoiceBufferSize, pool->getVoiceBufferSize() / 1024);
        char text[kByteSizeTextSize];
        formatByteSize(text, double(pool->getStartBufferBytes() + pool->getStreamBufferBytes()));
        setTagText(kTotalMemoryUsage, text);
        char buffers[48];
        std::snprintf(buffers, sizeof buffers, "%d Buffers", int(pool->getStartBufferCount()));
        setTagText(kTotalBufferUsage, buffers);
        setTagValue(kNotEnoughBuffers, pool->takeBufferShortage() ? 1 : 0);
    }
    refreshMemory();
    // The small addend makes up for rounding before the cast cuts the fraction off: 0.29 times 100
    // gives 28.999999999999996 in double, which would show as 28 instead of 29.
    setTagValue(kQuality, int32(100.0 * sampler->getRenderRateFactor() + 1e-6));
    setTagValue(kFullQualityExport, sampler->fullQualityExport ? 1 : 0);
    const int32 mode = sampler->getInterpolation();
    // Looks the mode up backwards, from the engine's number to the menu position. A mode that is
    // not in the table leaves the value unchanged.
    for (int32 i = 0; i < int32(std::size(kInterpolationModes)); i++)
        if (kInterpolationModes[i] == mode) setTagValue(kResamplingQuality, i);
    // The voices hold a thousandth of the number shown, so 0.005 there is 5 here.
    if (voices) setTagValue(kSmoothVolume, int32(1000.0f * voices->smoothVolumeTime + 1e-4f));
    setTagValue(kUseGlobalTempo, sampler->tempoOverride ? 1 : 0);
    if (auto* tempo = dynamic_cast<UFloatValue*>(findValue(kGlobalTempo))) tempo->setFloat(sampler->ownTempo);
    // Outputs are configured where the build can: never inside an Audio Unit host.
    enableOutputs(editor->getHostMode() != VstSamplerEditor::kHostModeAudioUnit && sampler->hasConfigurableOutputs());
    // The counts are asked for by channels per output: 1 for mono, 2 for stereo and 6 for 5.1.
    setTagValue(kOutputsMono, sampler->getOutputCount(1));
    setTagValue(kOutputsStereo, sampler->getOutputCount(2));
    setTagValue(kOutputs51, sampler->getOutputCount(6));
    setTagValue(kStealModeKeySplit, sampler->stealModeKeySplit);
    setTagValue(kStealModeKeyCount, sampler->stealModeKeyCount);
    refreshing = false;
}

// The view's destruction is handled first, even during a refresh, because the pointer must be
// dropped before redrawControllerMap or the destructor could use it again.
void VsOptionsEditorController::update(CmObject* sender, int32 message) {
    if (message == kDestroyed && sender && sender == controllerView) {
        controllerView->removeDependent(this);
        controllerView = nullptr;
        return;
    }
    if (message == VstSamplerEditor::kCurrentProgramChanged && sender == editor) {
        refresh();
        return;
    }
    // Values set by refresh must not count as edits. A buffer count set there could otherwise be
    // scheduled as a change, and applying it calls refresh again, which would start the round
    // anew.
    if (refreshing || !sender || sender == editor) return;
    if (auto* value = dynamic_cast<UValue*>(sender)) valueEdited(value);
}

// Most cases take effect at once. The buttons for outputs and key commands act only at 1 or more,
// so their return to 0 does nothing. The three output counts have no case, since they wait for the
// apply button.
void VsOptionsEditorController::valueEdited(UValue* value) {
    VstSampler* sampler = plugIn();
    if (!sampler) return;
    VstSamplerVoices* voices = sampler->getVoices();
    const int32 v = value->getValue();
    switch (value->getTag()) {
    case kKeyActivatesSample:
        sampler->keyActivatesSample = v > 0;
        break;
    case kKeyzonePatternFill:
        editor->setPatternFill(v > 0);
        break;
    case kMoveOnlyWithShift:
        sampler->moveOnlyWithShift = v > 0;
        break;
    case kReceiveMidiController:
        sampler->receiveMidiController = v > 0;
        break;
    case kReceiveMidiProgramChange:
        if (voices) voices->ignoreProgramChange = v == 0;
        writeDefault("General", "Ignore Midi Program Change", v == 0 ? 1 : 0);
        break;
    case kNoteOffVeloToNoteOn:
        // The sampler's flag and the voices' setting change together or, without voices, not at
        // all, so the two cannot drift apart.
        if (voices) {
            sampler->noteOffVelocityFromNoteOn = v > 0;
            voices->setNoteOffVelocityFromNoteOn(v > 0);
        }
        break;
    case kResetAlertMsg:
        // Sets each "don't ask" preference back to 0, whatever value the button reports.
        writeDefault("import", "DontAskForSearch", 0);
        writeDefault("import", "DontAskForBankLoading", 0);
        writeDefault("browser", "DontAskForMove", 0);
        writeDefault("edit", "DontAskForDelete", 0);
        writeDefault("search", "DontAskForExtensionSwap", 0);
        break;
    case kResetKeySwitchKey:
        if (voices) voices->resetKeySwitchKey = v;
        break;
    case kShowSampleKeyboard:
        editor->setShowSampleRange(v > 0);
        break;
    case kRouteToProgFx:
        writeDefault("General", "Route automatically to Prog-FX", v);
        break;
    case kMidiVolumeCurve:
        writeDefault("General", "Midi Volume Curve", v > 0 ? 3 : 1);
        sampler->midiVolumeCurve = v > 0 ? 3 : 1;
        break;
    case kKnobMode:
        // The mode is a static member, so the change reaches beyond the knobs of this page.
        UKnob::knobMode = int16(v);
        writeDefault("General", "Knob Mode", v);
        break;
    case kSliderMode:
        USlider::sliderMode = int16(v);
        writeDefault("General", "Slider Mode", v);
        break;
    case kValueboxMode:
        valueBoxMode = int16(v);
        writeDefault("General", "ValueBox Mode", v);
        break;
    case kShowToolTips:
        writeDefault("General", "ShowToolTips", v);
        if (UController* controller = UController::getController()) controller->setShowToolTips(v > 0);
        break;
    case kRamPreload:
        // Nothing reaches the pool yet. idle reads the value again when the delay is over, so the
        // last setting is the one that counts.
        schedule(ramPreload);
        break;
    case kVoiceBuffer:
        schedule(voiceBuffer);
        break;
    case kVoiceBufferSize: {
        VstSamplesPool* pool = sampler->getSamplesPool();
        // The size in force decides which way to round; 96 takes its place when there is no pool.
        const int32 current = pool ? pool->getVoiceBufferSize() / 1024 : 96;
        int32 rounded = roundBufferSize(v, current);
        if (rounded > kVoiceBufferSizeMax) rounded = kVoiceBufferSizeMax;
        if (rounded < kVoiceBufferSizeMin) rounded = kVoiceBufferSizeMin;
        // The corrected size goes back into the value because idle takes the size from there, not
        // from this call. A multiple of 6 within the range passes unchanged, so a further pass
        // would alter nothing.
        if (rounded != v) value->setValue(rounded);
        schedule(voiceBufferSize);
        break;
    }
    case kPhysVirtMemory:
        // Set before the read-out is refreshed, which already uses the new choice.
        virtualMemory = v == 1;
        writeDefault("General", "displayVirtualMemory", v);
        refreshMemory();
        break;
    case kQuality:
        sampler->setRenderRateFactor(v * 0.01);
        break;
    case kFullQualityExport:
        sampler->fullQualityExport = v > 0;
        break;
    case kResamplingQuality:
        if (v >= 0 && v < int32(std::size(kInterpolationModes))) sampler->setInterpolation(kInterpolationModes[v]);
        break;
    case kSmoothVolume:
        if (voices) voices->smoothVolumeTime = float(v) / 1000.0f;
        break;
    case kOutputsApply:
    case kOutputsReset:
        // Apply takes the three counts from the page; reset asks for 4 mono, 4 stereo and one 5.1
        // output. If the editor does not accept them, refresh puts the sampler's own counts back
        // on the page.
        if (v >= 1) {
            const bool reset = value->getTag() == kOutputsReset;
            const bool taken =
                reset ? editor->applyOutputConfiguration(4, 4, 1)
                      : editor->applyOutputConfiguration(getTagValue(kOutputsMono), getTagValue(kOutputsStereo),
                                                         getTagValue(kOutputs51));
            if (!taken) refresh();
        }
        break;
    case kOutputsCancel:
        // Edited counts live only in the page's values until they are applied, so reading the
        // sampler again is all that cancelling takes.
        if (v >= 1) refresh();
        break;
    case kOpenKeyCommand:
        if (v >= 1) GCommandManager::global().openKeyCommandEditor(false);
        break;
    case kResetMidiControllers:
        if (v != 0) {
            resetControllerMap(VsMidiControllerMap::getGlobal());
            redrawControllerMap();
        }
        break;
    case kMidiLearn:
        writeDefault("Midi", "midiLearn", v);
        sampler->midiLearn = v > 0;
        break;
    case kGlobalTempo:
        // Reads the float from the value itself, since v is a whole number and would lose the
        // fraction of a tempo such as 120.5.
        if (auto* tempo = dynamic_cast<UFloatValue*>(value)) sampler->ownTempo = tempo->getFloat();
        break;
    case kUseGlobalTempo:
        sampler->tempoOverride = v > 0;
        break;
    case kMixdown:
        sampler->setProcessLevel(v > 0 ? 4 : 0);
        break;
    case kStealModeKeySplit:
        sampler->stealModeKeySplit = int16(v);
        break;
    case kStealModeKeyCount:
        sampler->stealModeKeyCount = int16(v);
        break;
    // Read-outs such as the memory meter and the shortage light end here. idle sets them without
    // the refreshing flag, so they may arrive like edits and must change nothing.
    default:
        break;
    }
}

// The message goes on to the base class as well, whether or not it was "Idle".
int32 VsOptionsEditorController::notify(FMessage* message) {
    if (message && message->hasName("Idle")) idle();
    return VsEditorController::notify(message);
}

// Applies each setting that is due, clears its mark and calls refresh, so the page shows what the
// pool now reports and not what was asked for.
void VsOptionsEditorController::idle() {
    VstSampler* sampler = plugIn();
    if (!sampler) return;
    VstSamplesPool* pool = sampler->getSamplesPool();
    VstSamplerVoices* voices = sampler->getVoices();
    const uint32 now = UController::getTicks();
    if (due(ramPreload, now)) {
        UWaitCursor wait;
        if (pool)
            if (auto* preload = dynamic_cast<UFloatValue*>(findValue(kRamPreload)))
                pool->setPreloadTime(preload->getFloat(), false);
        ramPreload.set = false;
        refresh();
    }
    if (due(voiceBuffer, now)) {
        UWaitCursor wait;
        // Voices are stopped before the stream buffers change under them; the same holds for the
        // buffer size below.
        if (voices) voices->stopAllVoices();
        if (pool) pool->setVoiceBufferCount(getTagValue(kVoiceBuffer), false);
        voiceBuffer.set = false;
        refresh();
    }
    if (due(voiceBufferSize, now)) {
        UWaitCursor wait;
        if (voices) voices->stopAllVoices();
        const int32 kilobytes = getTagValue(kVoiceBufferSize);
        if (pool) pool->setVoiceBufferSize(kilobytes * 1024);
        // Stored only once applied, so sizes passed through while dragging do not reach the
        // preferences.
        writeDefault("Disk Streaming", "Voice Buffer Size", kilobytes);
        voiceBufferSize.set = false;
        refresh();
    }
    // -1 means that no controller has been learned since the last call.
    const int32 learned = editor->takeLearnedController();
    if (learned != -1) assignLearnedController(learned);
    if (now - lastMemoryRead >= 1000) {
        refreshMemory();
        if (pool) setTagValue(kNotEnoughBuffers, pool->takeBufferShortage() ? 1 : 0);
    }
}
