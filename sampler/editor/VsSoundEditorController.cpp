/*
 * Carries the current zone's envelopes, filter, play mode, voice group, sends and legato settings
 * to the page's values and back. refreshSound reads the zone into the values; update goes by the
 * tag of a changed value, writes the zone and spreads the edit to the other edited zones.
 * selectedEnvelope decides which of two envelopes both directions and the presets work on. The
 * skin's view settings may appear only after the page is made, so registerViewSettings can be
 * called again until it finds them.
 */
#include "sampler/editor/VsSoundEditorController.h"

#include "sampler/editor/views/StepEnvelopeEditor.h"
#include "sampler/editor/views/WaveMultiMPEEditor.h"

#include "framework/ui/controls/UExtCustomViewSettings.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValueProxy.h"
#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/dsp/StepEnvelope.h"
#include "sampler/dsp/VsVoiceGroup.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/editor/support/MenuTitles.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstPlugServices.h"
#include "sampler/plugin/VstSampler.h"
#include "sampler/plugin/VstSamplerZones.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// A title's code is its place with separators left out: "Waldorf LP 12dB" is item 6 but code 5.
// filterKindOf, filterCodeOf and update rely on these codes, so a title added in the middle means
// changing all three.
const char* const kFilterTitles[] = {"LowPass 12dB",
                                     "LowPass 24dB",
                                     "HighPass",
                                     "BandPass",
                                     "Notch",
                                     "~-~",
                                     "Waldorf LP 12dB",
                                     "Waldorf LP 24dB",
                                     "Waldorf HP 12dB",
                                     "Waldorf HP 24dB",
                                     "Waldorf BandPass",
                                     "Waldorf Notch"};

// Item positions 0..9; the codes (tags) count the items that are not separators.
const char* const kPlayModeTitles[] = {"Normal",
                                       "Play Raw",
                                       "Drum Mode",
                                       "~-~",
                                       "Enable Controller in Release",
                                       "~-~",
                                       "Group: First In First Out",
                                       "Group: Steal Lowest Amplitude",
                                       "~-~",
                                       "Legato: From Range Start"};
// Positions count the separators and serve checkItem, while update receives codes: "Group: First
// In First Out" is item 6 and code 4.
enum PlayModeItem : int32 { kReleaseItem = 4, kFifoItem = 6, kStealItem = 7, kLegatoStartItem = 9 };
enum PlayModeCode : int32 { kNormal, kPlayRaw, kDrumMode, kReleaseController, kFifo, kSteal, kLegatoStart };

// Bits of the envelope's flags: 5, for example, means sync and loop without triplets.
constexpr int32 kEnvelopeSync = 1, kEnvelopeTriplet = 2, kEnvelopeLoop = 4;

// The skin's view settings of the page and the items its select values stand for.
constexpr const char* kSoundViewSettings = "soundEditorViewSettings";
constexpr const char* kModulationViewSettings = "modulationViewSettings";
constexpr const char* kEffectViewSettings = "effectViewSettings";
constexpr const char* kEnvelopeItem = "soundEditor:envelope";
constexpr const char* kStepEnvelopeItem = "soundEditor:stepEnvelope";
// Gives nine choices, 1/1 to 1/256, with indexes 0 to 8; update clamps the step denominator's
// index to the same range.
constexpr int32 kDivisions = 256;

// The filter kind (0 lowpass, 1 highpass, 2 bandpass, 3 notch) of a menu code.
int32 filterKindOf(int32 code) {
    // The lowpass codes 0, 1, 5 and 6 share the default, as does any unknown code.
    switch (code) {
    case 2:
    case 7:
    case 8:
        return 1;
    case 3:
    case 9:
        return 2;
    case 4:
    case 10:
        return 3;
    default:
        return 0;
    }
}

// The menu code of a zone's filter; -1 for a kind outside 0..3.
int32 filterCodeOf(int32 kind, int32 vendor, bool db24) {
    const bool waldorf = vendor == 1;
    switch (kind) {
    case 0:
        // The Waldorf lowpass pair starts at code 5, so a Waldorf filter with 24 dB gives 1 + 5 =
        // 6.
        return (db24 ? 1 : 0) + (waldorf ? 5 : 0);
    case 1:
        // Only the Waldorf highpass comes in two slopes; for the plain one, and for bandpass and
        // notch below, db24 has no effect.
        return !waldorf ? 2 : db24 ? 8 : 7;
    case 2:
        return waldorf ? 9 : 3;
    case 3:
        return waldorf ? 10 : 4;
    default:
        return -1;
    }
}

// The first power-of-two exponent whose power is not below value.
int32 powerIndex(int32 value) {
    int32 index = 0;
    // A value between two powers goes up: 16 gives 4, and 6 gives 3. Values of 1 or less give 0,
    // and the limit of 30 keeps the shift within int32.
    while (index < 30 && (int32(1) << index) < value)
        index++;
    return index;
}

UMenuValue* menuValue(UMenu* menu) {
    auto* value = new UMenuValue(menu, true);
    // Gives up the reference that came with the menu's making; from here on it is the value that
    // keeps the menu, and callers must not release it again.
    menu->release();
    value->updateRange();
    value->setValue(0);
    return value;
}

void checkItem(UMenu* menu, int32 position, bool state) {
    // A missing menu or item is skipped silently, so callers need not test for either.
    if (UMenuItem* item = menu ? menu->getItem(position) : nullptr) item->setChecked(state);
}

} // namespace

VsSyncValue::VsSyncValue(int32 maximum) {
    char text[16];
    // The entry's index is the exponent of its denominator: "1/16" is entry 4, which update turns
    // back with 1 << 4.
    for (int32 d = 1; d > 0 && d <= maximum; d *= 2) {
        std::snprintf(text, sizeof text, "1/%d", int(d));
        addString(text);
    }
}

VsSoundEditorController::VsSoundEditorController(KorvelEditor* owner) : VsEditorController(owner) {
    // Matched by removeDependent in the destructor; the editor's zone changes arrive in update
    // through this.
    if (editor) editor->addDependent(this);
    presets = new CPresetController(PresetStore::getGlobal(), 0, this, 0);
    // Values passed through here can be switched on and off together, which refreshSound does as a
    // zone appears or goes.
    auto zoneValue = [this](UValue* value) {
        activator.add(value);
        return value;
    };
    zoneValue(addIntValue(2, 32, this, kStepPointsTag, "stepPoints"));
    zoneValue(addBoolValue(this, kStepSnapTag, "stepSnap"));
    zoneValue(addBoolValue(this, kStepAbsTag, "stepAbs"));
    zoneValue(addBoolValue(this, kStepSyncTag, "stepSync"));
    zoneValue(addBoolValue(this, kStepTripletTag, "stepTriplet"));
    zoneValue(addValue(new VsSyncValue(kDivisions), this, kStepDenomTag, "stepDenom"));
    UValue* frequency = zoneValue(addFloatDefValue(0.01f, 30.0f, 1.0f, this, kStepFreqTag, "stepFreq"));
    static_cast<UFloatValue*>(frequency)->setPrecision(2);
    zoneValue(addBoolValue(this, kMpeSyncTag, "mpeSync"));
    zoneValue(addValue(new VsSyncValue(kDivisions), this, kMpeGridDenomTag, "mpeGridDenom"));
    zoneValue(addBoolValue(this, kMpeTripletTag, "mpeTriplet"));
    zoneValue(addBoolValue(this, kMpeLoopTag, "mpeLoop"));
    zoneValue(addBoolValue(this, kMpeEditModeTag, "mpeEditMode"));
    zoneValue(addBoolValue(this, kMpeFillTag, "mpeFill"));
    static const char* const kFillPoints[] = {"2", "4", "8", "16", nullptr};
    zoneValue(addValue(new UStringListValue(kFillPoints), this, kMpeFillPointsTag, "mpeFillPoints"));
    // The two envelope switches stay out of the activator: they choose what the page edits and
    // remain usable without a zone.
    addBoolValue(this, kVcaSelectTag, "vcaSelect");
    addBoolValue(this, kVcfSelectTag, "vcfSelect");
    // Both aliases start empty. registerViewSettings gives the first its target and
    // updateEnvelopeSelection the second.
    addAliasValue(nullptr, 0, "stepSelect");
    addAliasValue(nullptr, 0, "envSelect");
    zoneValue(addValue(menuValue(buildMenuFromTitles(kFilterTitles, int32(std::size(kFilterTitles)))), this,
                       kFilterTypeTag, "filterType"));
    zoneValue(addIntDefValue(1, 16, 1, this, kVoiceGroupTag, "voiceGroup"));
    zoneValue(addValue(menuValue(buildMenuFromTitles(kPlayModeTitles, int32(std::size(kPlayModeTitles)))), this,
                       kPlayModeTag, "playMode"));
    char name[24];
    for (int32 send = 0; send < VstSample::kAuxSendCount; send++) {
        std::snprintf(name, sizeof name, "sendLevel%d", int(send + 1));
        zoneValue(addIntDefValue(0, 100, 0, this, kSendLevelTag + send, name));
    }
    zoneValue(addBoolValue(this, kLegatoTag, "legato"));
    zoneValue(addIntValue(0, 16, this, kOverlapTag, "overlapCounter"));
    // Does nothing while the skin is not loaded; getController and getValue then try again later.
    registerViewSettings();
    refreshSound();
    updateEnvelopeSelection();
}

void VsSoundEditorController::registerViewSettings() {
    UIWizard* wizard = UIWizard::peekInstance();
    // Without a wizard there is no skin to ask, and the page goes on without view settings.
    if (!wizard) return;
    for (const char* name : {kSoundViewSettings, kModulationViewSettings, kEffectViewSettings}) {
        // A name found earlier is skipped, so repeated calls add only what is still missing.
        if (settingsControllers.getController(name)) continue;
        if (UCustomViewSettings* settings = wizard->getCustomSettings(name)) {
            // Made for the caller: the list keeps the one reference.
            settingsControllers.addController(name, settings);
            settings->release();
        }
    }
    // The pointer doubles as the mark that the lookup below has succeeded, so the aliases and the
    // dependency are set up once.
    if (envelopeSetting) return;
    IController* sound = settingsControllers.getController(kSoundViewSettings);
    auto* settings = sound ? dynamic_cast<UExtCustomViewSettings*>(sound->getObject()) : nullptr;
    if (!settings) return;
    // Calls the base class on purpose: this class's getValue would come back here while
    // envelopeSetting is still null and recurse without end.
    if (auto* steps = dynamic_cast<UAliasValue*>(UValueContainer::getValue("stepSelect")))
        steps->setTarget(settings->getItemValue(kStepEnvelopeItem));
    envelopeSetting = settings->getItemValue(kEnvelopeItem);
    // The page does not own the setting and must hear of its destruction, or the pointer would
    // dangle.
    if (envelopeSetting) envelopeSetting->addDependent(this);
    updateEnvelopeSelection();
}

VsSoundEditorController::~VsSoundEditorController() {
    if (editor) editor->removeDependent(this);
    // Needed only while the setting lives; update clears the pointer when it is destroyed.
    if (envelopeSetting) envelopeSetting->removeDependent(this);
    // The views may outlive the page: they keep neither the page nor its overview.
    if (envelopeEditor) {
        envelopeEditor->removeDependent(this);
        if (auto* waves = dynamic_cast<WaveMultiMPEEditor*>(envelopeEditor)) waves->setOverview(nullptr);
    }
    if (stepEditor) stepEditor->removeDependent(this);
    if (presets) presets->release();
}

UMenu* VsSoundEditorController::getFilterMenu() const {
    // findValue is not const, hence the cast; nothing is changed here.
    auto* value = dynamic_cast<UMenuValue*>(const_cast<VsSoundEditorController*>(this)->findValue(kFilterTypeTag));
    return value ? value->getUMenu() : nullptr;
}

UMenu* VsSoundEditorController::getPlayModeMenu() const {
    auto* value = dynamic_cast<UMenuValue*>(const_cast<VsSoundEditorController*>(this)->findValue(kPlayModeTag));
    return value ? value->getUMenu() : nullptr;
}

VstSample* VsSoundEditorController::currentZone() const {
    // The result is null without an editor, a sampler or a current zone.
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    return sampler ? sampler->getCurrentSample() : nullptr;
}

VstSamplerPatch* VsSoundEditorController::currentProgram() const {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    return sampler ? sampler->getCurrentProgram() : nullptr;
}

MultiPointEnvelope* VsSoundEditorController::targetEnvelope(VstSample* zone) const {
    if (!zone) return nullptr;
    // 1 stands for the kEnvelopeDca envelope and anything else for kEnvelopeDcf, matching what
    // update stores for the two select switches.
    return zone->getEnvelope(selectedEnvelope == 1 ? VstSampleParameters::kEnvelopeDca
                                                   : VstSampleParameters::kEnvelopeDcf);
}

template <class F> void VsSoundEditorController::forProgramZones(F&& f) {
    VstSamplerPatch* program = currentProgram();
    if (!program) return;
    auto* mode = editor ? dynamic_cast<UValue*>(editor->getValue("SelectEditMode")) : nullptr;
    // A missing "SelectEditMode" is treated like 1, the narrower scope, so an edit does not reach
    // the whole program by accident.
    const bool selectedOnly = !mode || mode->getValue() == 1;
    forEditedZones(program, currentZone(), selectedOnly, f);
}

void VsSoundEditorController::copyStepEnvelope(const StepEnvelope* source) {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    if (!sampler || !source) return;
    // The scope comes from the sampler's own setting, whereas forProgramZones takes it from
    // "SelectEditMode".
    forEditedZones(currentProgram(), currentZone(), sampler->editSelectedZonesOnly, [source](VstSample* zone) {
        // The visited zones may include the one the envelope comes from, which must not be copied
        // onto itself.
        StepEnvelope* target = zone->getStepEnvelope();
        if (target && target != source) target->copy(source);
    });
}

void VsSoundEditorController::setParameter(int32 index, float value) {
    if (VstSampler* sampler = editor ? editor->getSampler() : nullptr) sampler->setSampleParameter(index, value, false);
}

IController* VsSoundEditorController::getController(const char* name) {
    if (!name) return nullptr;
    // Answered before the lookup below, so asking for the presets does not start a search of the
    // skin.
    if (std::strcmp(name, "presets") == 0) return presets;
    // The skin is loaded when the window opens, after the page was made.
    if (!settingsControllers.getController(name)) registerViewSettings();
    return settingsControllers.getController(name);
}

bool VsSoundEditorController::checkCondition(const char* name) {
    return editor && editor->checkCondition(name);
}

UValue* VsSoundEditorController::getValue(const char* name) {
    // Only the two aliases depend on the skin, so other names do not trigger a new attempt.
    if (!envelopeSetting && name && (std::strcmp(name, "stepSelect") == 0 || std::strcmp(name, "envSelect") == 0))
        registerViewSettings();
    // The page's own values hide values of the same name in the editor, which is asked last.
    if (UValue* own = UValueContainer::getValue(name)) return own;
    return editor ? dynamic_cast<UValue*>(editor->getValue(name)) : nullptr;
}

void VsSoundEditorController::refreshSound() {
    refreshOverview();
    VstSample* zone = currentZone();
    // Without a zone the values are disabled but still set below, to fixed defaults, so nothing of
    // the last zone stays on show.
    activator.setAllEnabled(zone != nullptr);
    const MultiPointEnvelope* envelope = targetEnvelope(zone);
    const int32 flags = envelope ? envelope->getFlags() : 0;
    setTagValue(kMpeSyncTag, (flags & kEnvelopeSync) ? 1 : 0);
    // The grid and the edit mode are not read from the envelope; they start again at 0, which for
    // the grid means "1/1".
    setTagValue(kMpeGridDenomTag, 0);
    setTagValue(kMpeTripletTag, (flags & kEnvelopeTriplet) ? 1 : 0);
    setTagValue(kMpeLoopTag, (flags & kEnvelopeLoop) ? 1 : 0);
    setTagValue(kMpeEditModeTag, 0);

    const StepEnvelope* steps = zone ? zone->getStepEnvelope() : nullptr;
    // 16 steps are shown when there is no step envelope.
    setTagValue(kStepPointsTag, steps ? steps->getStepCount() : 16);
    const int32 stepFlags = steps ? steps->getFlags() : 0;
    setTagValue(kStepAbsTag, (stepFlags & StepEnvelope::kUnipolar) ? 1 : 0);
    setTagValue(kStepSyncTag, (stepFlags & StepEnvelope::kSync) ? 1 : 0);
    setTagValue(kStepTripletTag, (stepFlags & StepEnvelope::kTriplet) ? 1 : 0);
    // Maps the stored 0 to 1 onto 0.01 to 30, the range given to "stepFreq": 0.5 shows as 15.005.
    setTagFloat(kStepFreqTag, steps ? float(29.99 * steps->getFrequency() + 0.01) : 0.01f);
    // The list wants the exponent: a denominator of 16 selects entry 4, "1/16".
    setTagValue(kStepDenomTag, powerIndex(steps ? steps->getDenominator() : 1));

    if (zone) {
        // Groups are held as 0 to 15 and shown as 1 to 16, so group 3 appears as 4; update
        // subtracts the 1 again.
        setTagValue(kVoiceGroupTag, normalizedToRange(zone->getParameter(kVoiceGroupParameter), 0, 15) + 1);
        const int32 code =
            filterCodeOf(zone->filterType, zone->filterVendor, zone->getParameter(kFilterSlopeParameter) >= 0.5f);
        // An unknown filter kind gives -1 and leaves the menu's last choice standing.
        if (code >= 0) {
            setTagValue(kFilterTypeTag, code);
            if (UMenu* menu = getFilterMenu())
                if (UMenuItem* item = menu->findItemByTag(code)) item->checkExclusive();
        }
        setTagValue(kLegatoTag, zone->legatoMode > 0 ? 1 : 0);
        setTagValue(kOverlapTag, zone->overlapCounter);
    } else {
        if (UValue* filter = findValue(kFilterTypeTag)) filter->setAndNotify(0);
        setTagValue(kLegatoTag, 0);
        setTagValue(kOverlapTag, 0);
    }
    // Without a zone each send shows 0.
    for (int32 send = 0; send < VstSample::kAuxSendCount; send++)
        setTagNormalized(kSendLevelTag + send, zone ? zone->getAuxSend(send) : 0.0f);
    refreshPlayMode();
}

void VsSoundEditorController::refreshPlayMode() {
    UMenu* menu = getPlayModeMenu();
    VstSample* zone = currentZone();
    int32 choice = 0;
    // One shot is tested first because drum mode switches on raw play too; the other way round a
    // drum zone would show as "Play Raw".
    if (zone) choice = zone->isOneShot() ? kDrumMode : zone->getParameter(kRawPlayParameter) != 0 ? kPlayRaw : kNormal;
    // Position and code agree for these three items, as no separator comes before them. The
    // remaining ticks are independent of the choice.
    for (int32 item = 0; item <= kDrumMode; item++)
        checkItem(menu, item, item == choice);
    VsVoiceGroup* group = zone ? zone->getVoiceGroup() : nullptr;
    // A zone without a voice group counts as not stealing, so it shows the first-in-first-out
    // tick.
    const bool steal = group && group->getStealMode() == VsVoiceGroup::kStealQuietest;
    checkItem(menu, kReleaseItem, zone && zone->getParameter(kReleaseControllerParameter) != 0);
    checkItem(menu, kFifoItem, zone && !steal);
    checkItem(menu, kStealItem, zone && steal);
    checkItem(menu, kLegatoStartItem, zone && zone->legatoMode == 2);
    // Puts the value back to 0, 1 or 2 after a pick further down the menu, such as kSteal, which
    // flips a tick and is not a mode of its own.
    setTagValue(kPlayModeTag, choice);
    // Ticks can change while the choice stays the same, so the views are told in either case.
    if (UValue* value = findValue(kPlayModeTag)) value->changed(kChanged);
}

void VsSoundEditorController::updateEnvelopeSelection() {
    // Without the envelope editor an envelope counts as selected while its view is switched on;
    // without the skin's envelope setting the page still shows which envelope it edits.
    const int32 a = envelopeEditor ? envelopeEditor->activeEnvelope : selectedEnvelope;
    const bool selection = envelopeEditor || !envelopeSetting || envelopeSetting->getValue() != 0;
    // At most one switch is lit, and neither when no envelope counts as selected.
    setTagValue(kVcaSelectTag, selection && a == 1 ? 1 : 0);
    setTagValue(kVcfSelectTag, selection && a == 0 ? 1 : 0);
    if (auto* envelopes = dynamic_cast<UAliasValue*>(UValueContainer::getValue("envSelect"))) {
        UValue* wanted = envelopeSetting;
        // With a step editor present, "envSelect" follows whatever "stepSelect" points at instead
        // of the envelope setting.
        if (stepEditor)
            if (auto* steps = dynamic_cast<UAliasValue*>(UValueContainer::getValue("stepSelect")))
                wanted = steps->getTarget();
        // A target already in place is not set again, and a missing one leaves the alias as it
        // was.
        if (wanted && envelopes->getTarget() != wanted) envelopes->setTarget(wanted);
    }
}

void VsSoundEditorController::update(CmObject* sender, int32 message) {
    // forgetView runs only for a destroyed sender, since the message is tested first; other
    // messages from a view go on below.
    if (message == kDestroyed && forgetView(sender)) {
        updateEnvelopeSelection();
        return;
    }
    if (envelopeSetting && sender == static_cast<CmObject*>(envelopeSetting)) {
        // Only the pointer is dropped, as the setting is already going. Being null again, it also
        // lets registerViewSettings look for a new one.
        if (message == kDestroyed)
            envelopeSetting = nullptr;
        else
            updateEnvelopeSelection();
        return;
    }
    if (editor && sender == static_cast<CmObject*>(editor)) {
        if (message == VstSamplerEditor::kCurrentZoneChanged) {
            refreshSound();
            // The preset chosen for the last zone does not describe the new one.
            if (presets) presets->select(-1);
        }
        return;
    }
    auto* value = sender && sender->isKindOf("UValue") ? static_cast<UValue*>(sender) : nullptr;
    if (!value) return;
    const int32 tag = value->getTag();
    const int32 v = value->getValue();
    VstSample* zone = currentZone();
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    if (!zone && tag < 220) return;
    // This and the envelope are null without a zone, so the cases below test them before use.
    StepEnvelope* steps = zone ? zone->getStepEnvelope() : nullptr;
    MultiPointEnvelope* envelope = targetEnvelope(zone);
    switch (tag) {
    case kStepPointsTag:
        // Repeats the limits of "stepPoints", so a value from elsewhere cannot leave 2 to 32
        // either.
        if (steps) steps->setStepCount(std::clamp(v, 2, 32));
        break;
    case kStepAbsTag:
    case kStepSyncTag: {
        const int32 bit = tag == kStepAbsTag ? StepEnvelope::kUnipolar : StepEnvelope::kSync;
        // Sets or clears the one bit and keeps the others, so changing sync does not lose the
        // unipolar flag.
        if (steps) steps->setFlags(v ? (steps->getFlags() | bit) : (steps->getFlags() & ~bit));
        break;
    }
    case kStepTripletTag:
        if (!steps) break;
        // Triplets are note values: they imply sync.
        steps->setFlags(v ? (steps->getFlags() | StepEnvelope::kSync | StepEnvelope::kTriplet)
                          : (steps->getFlags() & ~StepEnvelope::kTriplet));
        // Turning triplets on may have switched sync on, so its button is brought in line. Turning
        // them off leaves sync as it was.
        setTagValue(kStepSyncTag, (steps->getFlags() & StepEnvelope::kSync) ? 1 : 0);
        break;
    case kStepFreqTag:
        if (steps) steps->setFrequency(value->getNormalized());
        // Stored as 0 to 1; refreshSound turns it back into the displayed frequency.
        break;
    case kStepDenomTag:
        // Entry 4 becomes 16, and the clamp at 8 limits the denominator to 256.
        if (steps) steps->setDenominator(std::max(1, 1 << std::clamp(v, 0, 8)));
        break;
    case kMpeSyncTag:
        if (envelope)
            envelope->setFlags(v ? (envelope->getFlags() | kEnvelopeSync) : (envelope->getFlags() & ~kEnvelopeSync));
        break;
    case kMpeTripletTag:
        if (envelope)
            envelope->setFlags(v ? (envelope->getFlags() | kEnvelopeSync | kEnvelopeTriplet)
                                 : (envelope->getFlags() & ~kEnvelopeTriplet));
        // As with the steps, triplets bring sync with them and the button has to show it.
        setTagValue(kMpeSyncTag, envelope && (envelope->getFlags() & kEnvelopeSync) ? 1 : 0);
        break;
    case kMpeLoopTag:
        if (!envelope) break;
        // A loop needs a sustain point past the first two.
        if (v && envelope->getSustainPoint() <= 1) {
            // The request is refused: the button goes back to 0, and returning here skips the
            // update and copy at the end, as nothing changed.
            value->setValue(0);
            return;
        }
        envelope->setFlags(v ? (envelope->getFlags() | kEnvelopeLoop) : (envelope->getFlags() & ~kEnvelopeLoop));
        break;
    case kMpeFillTag:
        // Filling belongs to the envelope editor; the button is set back.
        if (v) value->setValue(0);
        break;
    case kFilterTypeTag: {
        // Codes 5 to 10 are the Waldorf filters.
        const bool waldorf = v > 4;
        setParameter(kFilterKindParameter, rangeToNormalized(filterKindOf(v), 0, 3));
        // The 24 dB codes are 1, 6 and 8. Code 8 thus gives highpass, steep slope and Waldorf,
        // from which filterCodeOf makes 8 again.
        setParameter(kFilterSlopeParameter, (waldorf ? (v == 6 || v == 8) : v == 1) ? 1.0f : 0.0f);
        setParameter(kFilterVendorParameter, rangeToNormalized(waldorf ? 1 : 0, 0, 2));
        break;
    }
    case kPlayModeTag: {
        VstSamplerPatch* program = currentProgram();
        // The first three codes exclude one another; the later ones change a single setting and
        // leave the mode alone.
        switch (v) {
        case kNormal:
            setParameter(kRawPlayParameter, 0.0f);
            if (sampler && program) sampler->setOneShot(program, false);
            break;
        case kPlayRaw:
            if (sampler && program) sampler->setOneShot(program, false);
            setParameter(kRawPlayParameter, 1.0f);
            break;
        case kDrumMode:
            // Drum mode is raw play and one shot together, which is why refreshPlayMode has to
            // test one shot first.
            setParameter(kRawPlayParameter, 1.0f);
            if (sampler && program) sampler->setOneShot(program, true);
            break;
        case kReleaseController:
            // The item is a toggle, so the new state is the opposite of what the current zone
            // holds.
            setParameter(kReleaseControllerParameter,
                         zone->getParameter(kReleaseControllerParameter) != 0 ? 0.0f : 1.0f);
            break;
        case kFifo:
        case kSteal:
            // A zone without a voice group has no steal mode to set, and the choice has no effect.
            if (VsVoiceGroup* group = zone->getVoiceGroup())
                group->setStealMode(v == kSteal ? VsVoiceGroup::kStealQuietest : VsVoiceGroup::kStealOldest);
            break;
        case kLegatoStart:
            // Start from the range matters only with legato on, so a zone with mode 0 ignores the
            // item.
            if (zone->legatoMode > 0) {
                const int32 mode = zone->legatoMode == 2 ? 1 : 2;
                // The current zone decides between 1 and 2, and the zones in scope take that same
                // mode, so mixed zones end up alike.
                forProgramZones([mode](VstSample* each) { each->legatoMode = mode; });
            }
            break;
        default:
            break;
        }
        refreshPlayMode();
        break;
    }
    case kVoiceGroupTag:
        // The display counts from 1: group 4 is written as 3 out of 0 to 15.
        setParameter(kVoiceGroupParameter, rangeToNormalized(v - 1, 0, 15));
        // Another group can have another steal mode, so the ticks are read again, and the editor's
        // voices value is redrawn for the same reason.
        refreshPlayMode();
        if (editor)
            if (auto* voices = dynamic_cast<UValue*>(editor->getValue("param:Voices"))) voices->changed(kChanged);
        break;
    case kLegatoTag:
        // Switching legato on gives mode 1, even to a zone that was in mode 2; mode 2 is picked
        // from the play-mode menu.
        forProgramZones([v](VstSample* each) { each->legatoMode = v ? 1 : 0; });
        refreshPlayMode();
        break;
    case kOverlapTag:
        forProgramZones([v](VstSample* each) { each->overlapCounter = v; });
        break;
    case kSendLevelTag:
    case kSendLevelTag + 1:
    case kSendLevelTag + 2:
    case kSendLevelTag + 3: {
        if (!currentProgram()) break;
        const float level = value->getNormalized();
        // The distance from the first tag is the send's index: kSendLevelTag + 2 is send 2, named
        // "sendLevel3".
        forProgramZones([tag, level](VstSample* each) { each->setAuxSend(tag - kSendLevelTag, level); });
        if (!sampler) break;
        // One level above 0 proves that the sends are in use. A level of 0 proves nothing, since
        // another zone or send may still be up, so the sampler works it out again.
        if (level > 0)
            sampler->sendEffectsUsed = true;
        else
            sampler->updateSendEffectsState();
        break;
    }
    case kVcfSelectTag:
    case kVcaSelectTag:
        selectedEnvelope = tag == kVcaSelectTag ? 1 : 0;
        updateEnvelopeSelection();
        // The envelope values still show the other envelope and must be read again from the one
        // now selected.
        refreshSound();
        break;
    default:
        break;
    }
    if (tag >= kStepPointsTag && tag <= kStepDenomTag && steps) {
        // Points, flags, frequency or denominator may have changed, so the step length is
        // recomputed before the envelope is copied to the other zones.
        steps->updateStepLength();
        copyStepEnvelope(steps);
    }
    if (tag >= 200 && tag <= kMpeFillTag && envelope && sampler) {
        // The envelope is brought up to date before it goes to the selection. selectedEnvelope
        // tells the sampler which of the two it is.
        envelope->update();
        sampler->copyEnvelopeToSelection(envelope, selectedEnvelope);
    }
}

bool VsSoundEditorController::handlePreset(int32 operation, PresetEntry* entry, int32) {
    VstSample* zone = currentZone();
    if (!entry || !zone) return false;
    // The preset list's category chooses the kind: 2 means step envelopes, and anything else, or
    // no list, the selected breakpoint envelope.
    const bool stepKind = presets && presets->getList() && presets->getList()->getCategory() == 2;
    StepEnvelope* steps = zone->getStepEnvelope();
    MultiPointEnvelope* envelope = targetEnvelope(zone);
    switch (operation) {
    case kStore:
        if (stepKind) {
            if (!steps) return false;
            // The preset owns a copy, so later edits of the zone do not change it.
            entry->setObject(new StepEnvelope(*steps));
        } else {
            if (!envelope) return false;
            // Made with the largest number of points, so that whatever envelope is copied in finds
            // room.
            auto* copy = new MultiPointEnvelope(MultiPointEnvelope::kMaxPoints);
            copy->copy(*envelope);
            entry->setObject(copy);
        }
        return true;
    case kLoad:
        if (stepKind) {
            // A preset of the wrong kind gives null here, and the zone stays as it is.
            auto* preset = dynamic_cast<StepEnvelope*>(entry->preset);
            if (preset && steps) {
                // The same sequence as for an edit by hand: take the data, recompute the step
                // length, then spread the result.
                steps->copyData(*preset);
                steps->updateStepLength();
                copyStepEnvelope(steps);
            }
        } else if (auto* preset = dynamic_cast<MultiPointEnvelope*>(entry->preset); preset && envelope) {
            envelope->copy(*preset);
            envelope->update();
            if (VstSampler* sampler = editor ? editor->getSampler() : nullptr)
                sampler->copyEnvelopeToSelection(envelope, selectedEnvelope);
        }
        // Brings the page in line with what was loaded.
        refreshSound();
        return true;
    default:
        // Other operations do nothing and still report success, provided there is an entry and a
        // zone.
        return true;
    }
}
