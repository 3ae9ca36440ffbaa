/*
 * Binds the eight slots to the program's user parameter set. buildSlot reads a slot's entry, makes
 * the value object that suits its target and puts it behind the slot's alias, so the knob keeps
 * one value while the object behind it is exchanged. Edits come back through update, which writes
 * the set first and then rebuilds the slot from it. A loaded preset, the defaults and a program
 * change touch the whole set and go through rebuildSlots. The effects page, when there is one,
 * supplies the values behind effect targets.
 */
#include "sampler/editor/VsQuickControlsEditor.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValueProxy.h"
#include "framework/ui/views/UPanel.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/ParamEditController.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/editor/VsCurveParamProxy.h"
#include "sampler/editor/VsEffectsController.h"
#include "sampler/editor/VsModControllerValue.h"
#include "sampler/editor/VsParamInformer.h"
#include "sampler/editor/VsQuickMenuValue.h"
#include "sampler/editor/VsUserParamValue.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/model/VsUserParamSet.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSampleParameters.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32 kNotAssigned = VsParamInformer::kNotAssignedTag;

// Plug-in parameters whose slots a zone's lock flags disable in the player edition.
struct LockRule {
    // Compared with the tag of the slot's value object, not with the slot's stored target.
    int32 index;
    // One matching bit is enough: under kFilterLocks a zone with 0x04 or 0x40 alone disables the
    // slot.
    uint32 flags;
};
constexpr uint32 kFilterLocks = 0x04 | 0x40;
constexpr uint32 kAmplifierLock = 0x80;
constexpr LockRule kLockRules[] = {
    {135, kFilterLocks}, {136, kFilterLocks},   {266, kFilterLocks},   {267, kFilterLocks},   {369, kFilterLocks},
    {370, kFilterLocks}, {282, kAmplifierLock}, {283, kAmplifierLock}, {367, kAmplifierLock}, {368, kAmplifierLock}};

bool isZoneTarget(int32 target) {
    // The unsigned cast folds both bounds into one comparison: -1 becomes 4294967295 and fails, 0
    // to 256 pass.
    return uint32(target) <= uint32(VsQuickControlsEditor::kLastZoneTarget);
}

} // namespace

VsQuickControlsEditor::VsQuickControlsEditor(KorvelEditor* owner) : VsEditorController(owner) {
    if (editor) editor->addDependent(this);
    PresetStore& store = PresetStore::getGlobal();
    presets = new CPresetController(store, store.findCategory("QuickControls"), this, 0);
    if (editor)
        effectsPage =
            static_cast<VsEffectsController*>(editor->getControllerObject("programFx", "VsEffectsController"));
    // Takes a reference that the destructor gives back. The one menu it hands out serves all eight
    // select values.
    informer = VsParamInformer::acquire();
    UMenu* menu = informer->getMenu();
    char name[32];
    // Names count from 1 and tags from 0: "param1" has tag 100 and "param8" tag 107.
    for (int32 n = 1; n <= kSlots; n++) {
        std::snprintf(name, sizeof name, "param%d", int(n));
        // The alias starts without a target; buildSlot supplies one when the slot is assigned.
        addAliasValue(nullptr, kParamTag + n - 1, name);
        std::snprintf(name, sizeof name, "paramType%d", int(n));
        addValue(new VsParamTypeValue, this, kParamTypeTag + n - 1, name);
        std::snprintf(name, sizeof name, "target%d", int(n));
        addStringValue(this, kTargetTag + n - 1, name);
        std::snprintf(name, sizeof name, "select%d", int(n));
        auto* select = new VsQuickMenuValue(menu, true);
        select->updateRange();
        addValue(select, this, kSelectTag + n - 1, name);
        std::snprintf(name, sizeof name, "edit%d", int(n));
        addBoolValue(this, kEditTag + n - 1, name);
    }
    addBoolValue(this, kBypassTag, "bypassFX");
    addBoolValue(this, kSetDefaultTag, "setDefault");
    // Has to follow the loop above, because buildSlot finds the slot's values by tag.
    rebuildSlots();
    // Runs the zone-change handler by hand, so the slots' enabled state fits the current zone from
    // the start. Without an editor the sender is null and the call does nothing.
    update(editor, VstSamplerEditor::kCurrentZoneChanged);
}

VsQuickControlsEditor::~VsQuickControlsEditor() {
    if (editor) editor->removeDependent(this);
    releaseObject(presets);
    for (CmObject*& object : slotObjects) {
        releaseObject(object);
        object = nullptr;
    }
    // The aliases still point at nothing the page owned.
    for (int32 slot = 0; slot < kSlots; slot++)
        if (auto* alias = dynamic_cast<UAliasValue*>(findValue(kParamTag + slot))) alias->setTarget(nullptr);
    if (informer) informer->release();
}

IController* VsQuickControlsEditor::getController(const char* name) {
    return name && std::strcmp(name, "presets") == 0 ? presets : nullptr;
}

int32 VsQuickControlsEditor::notify(FMessage* message) {
    if (message && message->getName() == "effectsChanged") {
        // False leaves the effects page's switches alone and brings only "bypassFX" up to date.
        refreshEffects(false);
        return 1;
    }
    return VsEditorController::notify(message);
}

void VsQuickControlsEditor::setPlayerFlag(bool state) {
    // Slots are judged afresh rather than just disabled, so clearing the flag also brings back
    // those a lock had switched off.
    playerFlag = state;
    for (int32 slot = 0; slot < kSlots; slot++)
        applyPlayerRule(slot);
}

VstSamplerPatch* VsQuickControlsEditor::getProgram() const {
    // A missing editor, sampler or current program ends the chain, and the result is null.
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    VstSamplerPatch* current = sampler ? sampler->getCurrentProgram() : nullptr;
    return current ? current->getProgram() : nullptr;
}

VsUserParamSet* VsQuickControlsEditor::getParamSet(bool create) const {
    // Showing a program passes false, so that a mere look does not ask for a set; storing and
    // editing pass true.
    VstSamplerPatch* program = getProgram();
    return program ? program->getUserParamSet(create) : nullptr;
}

void VsQuickControlsEditor::getTargetName(FTypes::String& out, int32 target) {
    // Cleared first, so a target outside the ranges below, such as -1 or 300, yields an empty
    // name.
    out.assign("");
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    if (target >= 0 && target <= kLastHostZoneTarget) {
        char text[256] = {};
        // The plug-in numbers its global parameters first, so target 10 is asked for as
        // kGlobalParameterCount + 10.
        if (sampler) sampler->getParameterName(target + VstSampler::kGlobalParameterCount, text);
        out.assign(text);
    } else if (target > kLastHostZoneTarget && target <= kLastZoneTarget) {
        char text[VstSampleParameters::kNameTextSize + 1] = {};
        // Targets 238 to 256 are named from the zone-parameter table, which takes the target
        // without the global offset.
        VstSampleParameters::getParameterName(uint32(target), text);
        out.assign(text);
    } else if (target >= kFirstEffectTarget && target <= kLastEffectTarget) {
        char text[VstSamplerPatch::kEffectNameSize] = {};
        // The name depends on the effects loaded in the program, so the same target can read
        // differently after a program change.
        VstSamplerPatch::getEffectAutomationParameterName(getProgram(), target, text, true);
        out.assign(text);
    } else if (target >= kFirstControllerTarget && target <= kLastControllerTarget) {
        // Controllers are shown counting from 1: target 413 reads "Midi Contr. 1" and 416 "Midi
        // Contr. 4".
        out.format("Midi Contr. %d", int(target - kFirstControllerTarget + 1));
    }
}

UValue* VsQuickControlsEditor::getTargetValue(int32 target) {
    // 403 lies inside the effect range but has no value behind it, so it is ruled out before the
    // arithmetic below.
    if (!effectsPage || target < kFirstEffectTarget || target > kLastEffectTarget || target == kUnusedTarget)
        return nullptr;
    if (target <= kLastEffectParameterTarget)
        return effectsPage->getSlotParameterValue((target - kFirstEffectTarget) / kEffectParameters,
                                                  (target - kFirstEffectTarget) % kEffectParameters);
    // 404 to 407 give send levels 0 to 3, and 408 to 411 the on switches 0 to 3.
    if (target < kFirstActiveTarget) return effectsPage->getSendLevelValue(target - kFirstSendTarget);
    return effectsPage->getActiveValue(target - kFirstActiveTarget);
}

float VsQuickControlsEditor::getSlotNormalized(int32 slot) {
    UValue* alias = findValue(kParamTag + slot);
    return alias ? alias->getNormalized() : 0.0f;
}

void VsQuickControlsEditor::setSlotNormalized(int32 slot, float value) {
    if (UValue* alias = findValue(kParamTag + slot)) alias->setNormalized(value);
}

bool VsQuickControlsEditor::hasSlotChanged(int32 slot) {
    auto* alias = dynamic_cast<UAliasValue*>(findValue(kParamTag + slot));
    // Asks the object behind the alias, not the alias itself. An empty slot, or a value without
    // the VsParamChanged interface, counts as unchanged.
    auto* marked = alias ? dynamic_cast<VsParamChanged*>(alias->getTarget()) : nullptr;
    return marked && marked->hasChanged();
}

void VsQuickControlsEditor::zoneParameterChanged(int32 zoneParameter) {
    // The search does not stop at the first match, since several slots may be assigned to the same
    // zone parameter. Empty slots and other kinds of value fail the cast.
    for (CmObject* object : slotObjects) {
        auto* value = dynamic_cast<VsUserParamValue*>(object);
        if (!value || value->getZoneParameter() != zoneParameter || value->isEditing()) continue;
        value->changed(kChanged);
        value->markChanged();
    }
}

void VsQuickControlsEditor::quickControlChanged(int32 target, float value) {
    UValue* shown = getTargetValue(target);
    // A value that is disabled or in the user's hand is left as it is, so the engine does not pull
    // against a running edit.
    if (shown && shown->isEnabled() && !shown->isEditing()) shown->setNormalized(value);
}

void VsQuickControlsEditor::prepareSelectMenu(UMenu* menu) {
    // The menu is shared between pages, so its titles may stem from another program and are
    // renewed before it is shown. The namer answers true for each target, which means no effect
    // item keeps its old title.
    VsQuickMenuValue::retitleEffectTargets(menu, [this](int32 target, FTypes::String& name) {
        getTargetName(name, target);
        return true;
    });
}

void VsQuickControlsEditor::applyPlayerRule(int32 slot) {
    auto* value = dynamic_cast<VsUserParamValue*>(getSlotObject(slot));
    // Effect and controller slots have other value classes and are left untouched.
    if (!value) return;
    const VstSample* zone = value->getZone();
    // Without a zone there is nothing to drive, so the slot is disabled whatever the player flag
    // says.
    bool enabled = zone != nullptr;
    if (enabled && playerFlag)
        for (const LockRule& rule : kLockRules)
            if (rule.index == value->getTag() && (zone->flags & rule.flags) != 0) enabled = false;
    value->setEnabled(enabled);
}

void VsQuickControlsEditor::buildSlot(int32 slot) {
    auto* alias = dynamic_cast<UAliasValue*>(findValue(kParamTag + slot));
    if (!alias) return;
    UValue* nameValue = findValue(kTargetTag + slot);
    // The alias lets go before the object is released; otherwise it would point at a deleted value
    // until the new target is set.
    alias->setTarget(nullptr);
    releaseObject(slotObjects[slot]);
    slotObjects[slot] = nullptr;

    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    VstSamplerPatch* program = getProgram();
    VsUserParamSet* set = getParamSet(false);
    const VsUserParamSet::Entry* entry = set ? set->getEntry(slot) : nullptr;
    FString text;
    int32 type = 1;
    bool assigned = false;
    // A target of -1 marks a free slot, which keeps the defaults above: no object, empty name,
    // type 1.
    if (entry && entry->target != -1) {
        const int32 target = entry->target;
        if (isZoneTarget(target)) {
            slotObjects[slot] =
                new VsUserParamValue(sampler, slot, program, target + VstSampler::kGlobalParameterCount);
        } else if (target >= kFirstControllerTarget && target <= kLastControllerTarget) {
            slotObjects[slot] = new VsModControllerValue(sampler, slot, program);
        } else if (UValue* shown = getTargetValue(target)) {
            // The proxy wraps the effects page's own value, so knob and page work on the same
            // thing. Without that page the slot gets a name but no object.
            slotObjects[slot] = new VsCurveParamProxy(sampler, slot, program, shown);
        }
        // A name given by the user wins over the one derived from the target.
        if (entry->name[0])
            text.assign(entry->name);
        else
            getTargetName(text, target);
        // Only the low byte tells knob from switch; the upper byte is masked off here and
        // preserved by update.
        type = uint16(entry->type) & 0xFF;
        assigned = true;
        applyPlayerRule(slot);
    }
    // The objects are kept as CmObject, and the cast holds because the three classes made above
    // are all values. A slot without object sets a null target.
    alias->setTarget(static_cast<UValue*>(slotObjects[slot]));
    if (auto* shownName = dynamic_cast<UStringValue*>(nameValue)) shownName->setText(text.str());
    setTagValue(kParamTypeTag + slot, type == VsUserParamSet::kControlSwitch ? 1 : 0);
    // The menu shows the slot's target.
    setTagValue(kSelectTag + slot, assigned ? entry->target : kNotAssigned);
    // A free slot can be neither renamed nor edited until a target is chosen.
    enableTag(kTargetTag + slot, assigned);
    enableTag(kEditTag + slot, assigned);
}

void VsQuickControlsEditor::rebuildSlots() {
    // Two passes: all old objects are gone before the first new one is made, so none made for the
    // previous program lives beside the new ones.
    for (int32 slot = 0; slot < kSlots; slot++) {
        if (auto* alias = dynamic_cast<UAliasValue*>(findValue(kParamTag + slot))) alias->setTarget(nullptr);
        releaseObject(slotObjects[slot]);
        slotObjects[slot] = nullptr;
    }
    for (int32 slot = 0; slot < kSlots; slot++)
        buildSlot(slot);
    refreshEffects(true);
}

void VsQuickControlsEditor::refreshEffects(bool withPage) {
    VstSamplerPatch* program = getProgram();
    VsEffectSlots* chain = program ? program->getProgramEffects(false, false) : nullptr;
    enableTag(kBypassTag, chain && chain->getEffectCount() > 0);
    // The value is 1 while any effect is active, and it is 0 and disabled when there is no chain
    // or no effect.
    setTagValue(kBypassTag, chain && chain->isAnyActive() ? 1 : 0);
    if (withPage && effectsPage) effectsPage->updateActiveValues();
}

bool VsQuickControlsEditor::handlePreset(int32 operation, PresetEntry* entry, int32) {
    if (operation == kStore) {
        VsUserParamSet* set = getParamSet(true);
        if (!entry || !set) return false;
        // The preset gets a copy, so later edits of the program's set do not reach into it.
        entry->setObject(new VsUserParamSet(*set));
        return true;
    }
    if (operation != kLoad) return false;
    auto* stored = entry ? dynamic_cast<VsUserParamSet*>(entry->preset) : nullptr;
    VsUserParamSet* set = getParamSet(true);
    if (!stored || !set) return false;
    // The program keeps its own set object and takes over only the contents. They are resolved
    // against this program before the slots are rebuilt from them.
    set->copyFrom(*stored);
    set->resolveAll(getProgram());
    rebuildSlots();
    return true;
}

void VsQuickControlsEditor::editSlot(int32 slot) {
    VsUserParamSet* set = getParamSet(true);
    if (!set) return;
    auto* dialog = new ParamEditController(editor, set, slot);
    if (UValue* type = findValue(kParamTypeTag + slot)) {
        // The dialog shares the page's type value. The extra reference is the dialog's, so that
        // releasing the dialog leaves the page's value alive.
        type->addRef();
        dialog->addValue(type, nullptr, type->getTag(), "paramType");
    }
    runModalDialog("quickParamEditDialog", dialog);
    // The dialog edits the set directly, so the knob's views are told to redraw although its value
    // may not have moved.
    if (UValue* alias = findValue(kParamTag + slot)) alias->changed(kChanged);
    dialog->release();
}

void VsQuickControlsEditor::update(CmObject* sender, int32 message) {
    // The null test matters without an editor: a null sender would otherwise compare equal to it.
    if (sender && sender == editor) {
        if (message == VstSamplerEditor::kCurrentProgramChanged) {
            rebuildSlots();
            // The chosen preset says nothing about the new program, so the selection is cleared.
            if (presets) presets->select(-1);
        } else if (message == VstSamplerEditor::kCurrentZoneChanged) {
            for (int32 slot = 0; slot < kSlots; slot++)
                applyPlayerRule(slot);
        }
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    // Only values that belong to this page are handled, which keeps out those owned by another
    // controller.
    if (!value || value->getController() != this) return;
    const int32 tag = value->getTag();
    if (tag >= kSelectTag && tag < kSelectTag + kSlots) {
        const int32 slot = tag - kSelectTag;
        int32 target = value->getValue();
        // The menu's tag 10000 for "Not assigned" is stored as -1, the free mark buildSlot tests
        // for.
        if (target == kNotAssigned) target = -1;
        VsUserParamSet* set = getParamSet(true);
        if (!set) return;
        if (target == -1) set->resetEntry(slot);
        set->setTarget(slot, target);
        FString name;
        getTargetName(name, target);
        // A new target replaces the slot's name, including one the user typed; a freed slot gets
        // an empty name.
        set->setName(slot, name.str());
        buildSlot(slot);
    } else if (tag >= kTargetTag && tag < kTargetTag + kSlots) {
        const int32 slot = tag - kTargetTag;
        VsUserParamSet* set = getParamSet(true);
        VsUserParamSet::Entry* entry = set ? set->getEntry(slot) : nullptr;
        if (!entry) return;
        FString text;
        value->toString(text);
        // Clearing the name of an assigned slot brings back the target's default name, in the
        // field as well as in the set.
        if (text.isEmpty() && entry->target != -1) {
            getTargetName(text, entry->target);
            if (auto* shownName = dynamic_cast<UStringValue*>(value)) shownName->setText(text.str());
        }
        set->setName(slot, text.str());
    } else if (tag >= kEditTag && tag < kEditTag + kSlots) {
        // The value acts as a push button: it is set back to 0 before the dialog opens, and a
        // change to 0 ends here.
        if (value->getValue() == 0) return;
        value->setValue(0);
        editSlot(tag - kEditTag);
    } else if (tag >= kParamTypeTag && tag < kParamTypeTag + kSlots) {
        const int32 slot = tag - kParamTypeTag;
        VsUserParamSet* set = getParamSet(true);
        VsUserParamSet::Entry* entry = set ? set->getEntry(slot) : nullptr;
        if (!entry) return;
        const int32 low = value->getValue() == 0 ? 1 : VsUserParamSet::kControlSwitch;
        // Replaces the low byte only: type 0x0305 with the value 0 becomes 0x0301.
        set->setType(slot, int16((uint16(entry->type) & 0xFF00) | low));
    } else if (tag == kBypassTag) {
        VstSamplerPatch* program = getProgram();
        VsEffectSlots* chain = program ? program->getProgramEffects(false, false) : nullptr;
        if (!chain) return;
        for (int32 slot = 0; slot < chain->getSlotCount(); slot++)
            chain->setSlotActive(slot, value->getValue() != 0);
        // Comes after the loop, once each slot has its new state.
        chain->updateActiveFlag();
        // Passing true makes the effects page's own switches follow.
        refreshEffects(true);
    } else if (tag == kSetDefaultTag) {
        if (value->getValue() == 0) return;
        value->setValue(0);
        VsUserParamSet* set = getParamSet(true);
        if (!set) return;
        set->resetToDefaults();
        rebuildSlots();
    }
}
