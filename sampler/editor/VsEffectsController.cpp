/*
 * Runs the effect page of a sampler editor for one chain of effect slots: the global sends, the
 * current program's effects or its inserts, chosen by type. Edits arrive in update as tagged
 * values and go on to the chain; syncWithEngine and refreshSlot carry the chain's state back into
 * those values. showSlot decides whose parameter page fills the one parameter view. The effect and
 * preset menus live in a counted holder shared by the controllers, so a rebuild reaches all pages.
 * Whenever the chain or an effect is replaced, the shown page has to come down first and the
 * slot's parameter controller is then made anew.
 */
#include "sampler/editor/VsEffectsController.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValueProxy.h"
#include "framework/ui/views/UView.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/editor/VsEffectParamController.h"
#include "sampler/editor/VsMenuValue.h"
#include "sampler/engine/VsEffect.h"
#include "sampler/engine/VsEffectPreset.h"
#include "sampler/engine/VsEffectRegistry.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kNoEffect = "No Effect";
constexpr const char* kDefault = "(Default)";

// The zone parameter that sends a zone into the program effects at its lowest value.
constexpr int32 kOutputParameter = 5;

// Empties the menu from its end. A refused removal ends the loop, which would otherwise never
// finish because the count no longer falls.
void removeItems(UMenu* menu) {
    while (menu->countItems() > 0)
        if (!menu->removeItem(menu->getItem(menu->countItems() - 1))) break;
}

// A slot's effect menu value: it shows the chosen effect's name rather than the preset item's.
class EffectMenuValue : public UMenuValue {
public:
    explicit EffectMenuValue(UMenu* menu) : UMenuValue(menu, true) {}
    EffectMenuValue(const EffectMenuValue& other) = default;
    EffectMenuValue& operator=(const EffectMenuValue&) = delete;
    CmObject* clone() const override { return new EffectMenuValue(*this); }
    // The tag holds the registry index in its low 16 bits and the preset position above them, so
    // the mask gives the same effect name for each of its presets. The "none" tag is tested first
    // because it is no registry index. Without a name the menu's own text is used.
    void toString(FTypes::String& out) const override {
        const int32 tag = getValue();
        const char* name = tag == EffectMenuHolder::kNoEffectTag ? kNoEffect : effectRegistry.getName(tag & 0xFFFF);
        if (name && *name)
            out.assign(name);
        else
            UMenuValue::toString(out);
    }
};

} // namespace

// --- EffectMenuHolder

EffectMenuHolder* EffectMenuHolder::holder = nullptr;
// Counts the acquire calls not yet released; the holder exists while this is above zero.
int32 EffectMenuHolder::references = 0;

// The first caller builds the menus and later callers share them. Each call needs one matching
// release.
EffectMenuHolder* EffectMenuHolder::acquire() {
    if (references++ == 0) holder = new EffectMenuHolder;
    return holder;
}

// Only the last release deletes the holder. A call with the count already at zero does nothing, so
// the count never turns negative.
void EffectMenuHolder::release() {
    if (references <= 0 || --references > 0) return;
    delete holder;
    holder = nullptr;
}

EffectMenuHolder::EffectMenuHolder() : effectMenu(new UMenu) {
    rebuild();
}

// Drops the references the holder has kept since it created the menus; getPresetMenu hands out
// pointers without adding one.
EffectMenuHolder::~EffectMenuHolder() {
    for (UMenu* menu : presetMenus)
        menu->release();
    effectMenu->release();
}

// Compares the number of registered effects only. A stored or removed preset leaves that number
// alone, which is why notify calls rebuild directly.
void EffectMenuHolder::refresh() {
    if (builtWith != effectRegistry.entryCount) rebuild();
}

// Builds one submenu per registered effect with its presets as items. An item's tag is preset
// position times kPresetTagStep plus effect index: the third preset of effect 5 gets 2 *
// kPresetTagStep + 5, which chooseEffect takes apart again.
void EffectMenuHolder::buildEffectMenu(UMenu* menu) {
    if (!menu) return;
    removeItems(menu);
    menu->addCommand(kNoEffect, kNoEffectTag);
    menu->addCommand(UMenuItem::kSeparatorTitle, 0);
    for (int32 index = 0; index < effectRegistry.entryCount; index++) {
        // Separators mark a change between neighbours, so the grouping relies on the registry
        // keeping the effects of a category together.
        if (index > 0 && effectRegistry.getCategory(index) != effectRegistry.getCategory(index - 1))
            menu->addCommand(UMenuItem::kSeparatorTitle, 0);
        const char* name = effectRegistry.getName(index);
        auto* sub = new UMenu(name);
        VsEffectPresetIterator presets(name);
        int32 k = 0;
        while (PresetEntry* entry = presets.next()) {
            // An unnamed preset still gets an item and a position. Skipping it would shift the
            // tags of those after it away from the iterator's order, which chooseEffect uses.
            sub->addCommand(entry->name[0] ? entry->name : " ", k * kPresetTagStep + index);
            k++;
        }
        // With no presets the tag is the bare index, that is position 0. chooseEffect finds no
        // preset there and leaves the effect as it was created.
        if (k == 0) sub->addCommand(kDefault, index);
        // When the menu refuses the submenu, the reference from new is still held here and has to
        // be dropped.
        if (!menu->addItem(sub)) sub->release();
    }
    // Sent once, after all items are in, so dependents don't react to a half-built menu.
    menu->changed(kChanged);
}

// Lists one effect's presets. The items all carry tag 0, so they differ by position only: update
// passes the chosen value to presetAt, and the items must stay in the iterator's order.
void EffectMenuHolder::fillPresetMenu(UMenu* menu, const char* effectName) {
    if (!menu) return;
    removeItems(menu);
    VsEffectPresetIterator presets(effectName);
    int32 count = 0;
    while (PresetEntry* entry = presets.next()) {
        menu->addCommand(entry->name[0] ? entry->name : " ", 0);
        count++;
    }
    if (count == 0) menu->addCommand(kDefault, 0);
    menu->changed(kChanged);
}

// Returns the menu for an effect, made on first request and found by its title afterwards. Slots
// with the same effect share one menu. The title is both the search key and the name rebuild fills
// from, so it must remain the effect's name. The holder keeps the reference.
UMenu* EffectMenuHolder::getPresetMenu(const char* effectName) {
    const char* name = effectName ? effectName : "";
    for (UMenu* menu : presetMenus) {
        const char* title = menu->getTitle();
        if (title && std::strcmp(title, name) == 0) return menu;
    }
    auto* menu = new UMenu(name);
    fillPresetMenu(menu, name);
    presetMenus.push_back(menu);
    return menu;
}

// Refills the existing menu objects instead of replacing them, so values already pointing at them
// stay valid.
void EffectMenuHolder::rebuild() {
    buildEffectMenu(effectMenu);
    builtWith = effectRegistry.entryCount;
    // Every slot's preset menu follows, not only the one of the effect shown.
    for (UMenu* menu : presetMenus)
        fillPresetMenu(menu, menu->getTitle());
}

// --- VsEffectsController

VsEffectsController::VsEffectsController(KorvelEditor* owner, int32 type) : VsEditorController(owner), type(type) {
    // As a dependent of the editor this object hears in update when the current program changes.
    if (editor) editor->addDependent(this);
    EffectMenuHolder* menus = EffectMenuHolder::acquire();
    char name[40];
    // Names count from 1 and tags from 0: slot 0 has "fxSelect1" under kSelectTag + 0.
    for (int32 slot = 0; slot < kSlots; slot++) {
        const int n = int(slot + 1);
        std::snprintf(name, sizeof name, "fxSelect%d", n);
        addBoolValue(this, kSelectTag + slot, name);
        std::snprintf(name, sizeof name, "fxActive%d", n);
        addBoolValue(this, kActiveTag + slot, name);
        std::snprintf(name, sizeof name, "fxName%d", n);
        addValue(new UStringValue(kNoEffect), this, kNameTag + slot, name);
        std::snprintf(name, sizeof name, "fxMenu%d", n);
        auto* menu = new EffectMenuValue(menus->getEffectMenu());
        menu->setValue(EffectMenuHolder::kNoEffectTag);
        addValue(menu, this, kMenuTag + slot, name);
        std::snprintf(name, sizeof name, "fxPreset%d", n);
        // The alias starts without a target. Views can bind to the name at once, while refreshSlot
        // points it at the preset menu of whichever effect the slot holds.
        addAliasValue(nullptr, kPresetTag + slot, name);
        for (int32 p = 0; p < kSlotParameters; p++) {
            // Each slot owns a block of kSlotParameters tags. For slot 1 and p 2 the name is
            // "fxSlot2Param3" and the tag kSlotParameterTag + kSlotParameters + 2.
            std::snprintf(name, sizeof name, "fxSlot%dParam%d", n, int(p + 1));
            addAliasValue(nullptr, kSlotParameterTag + kSlotParameters * slot + p, name);
        }
    }
    if (type == kSend || type == kProgram) {
        // A send page has an output per slot and a program page a single one under slot 0. Insert
        // pages skip this block.
        const int32 outputs = type == kSend ? kSlots : 1;
        for (int32 slot = 0; slot < outputs; slot++) {
            auto* outputMenu = new UMenu;
            if (editor) editor->buildOutputMenu(outputMenu, type == kSend ? 3 : 2, 0, nullptr);
            auto* output = new UMenuValue(outputMenu, true);
            outputMenu->release();
            output->updateRange();
            std::snprintf(name, sizeof name, "fxOutput%d", int(slot + 1));
            addValue(output, this, kOutputTag + slot, name);
        }
    }
    if (type == kProgram) {
        for (int32 send = 0; send < VsEffectSlots::kMaxSends; send++) {
            std::snprintf(name, sizeof name, "sendLevel%d", int(send + 1));
            addIntDefValue(0, 100, 0, this, kSendLevelTag + send, name);
        }
    }
    // Has to come last, since it writes to the values added above by their tags.
    syncWithEngine();
}

VsEffectsController::~VsEffectsController() {
    if (editor) editor->removeDependent(this);
    // The page is removed before its controller is released, because its views were created with
    // that controller. Leaving the dependents as well keeps a view that outlives this object from
    // calling back into it.
    if (parameterView) {
        parameterView->removeAllViews();
        parameterView->removeDependent(this);
        parameterView = nullptr;
    }
    // This is the extra reference showSlot took for the page; the loop below drops the slots' own
    // references.
    if (shownController) shownController->release();
    for (VsEffectParamController*& controller : parameterControllers) {
        if (controller) controller->release();
        controller = nullptr;
    }
    // A message still waiting for this object would otherwise be delivered after it is gone.
    if (FMessenger::instance) FMessenger::instance->cancelMessages(this, nullptr);
    EffectMenuHolder::release();
}

// Gives null without a chain, for a slot outside 0 to kSlots - 1 and for an empty slot, so callers
// need a single test.
VsEffect* VsEffectsController::effectAt(int32 slot) const {
    return slots && slot >= 0 && slot < kSlots ? slots->getEffect(slot) : nullptr;
}

// Looking up a value is the moment the menus catch up with effects registered since they were
// built.
UValue* VsEffectsController::getValue(const char* name) {
    if (EffectMenuHolder* menus = EffectMenuHolder::peek()) menus->refresh();
    return UValueContainer::getValue(name);
}

// Supplies the container for "paramView", one at a time: a further request gets null until update
// has seen the first view destroyed. The view is not referenced here, so that notice is what keeps
// the pointer valid.
UView* VsEffectsController::createView(FViewNode* description, UIDescription*) {
    if (!description || description->getName() != "paramView" || parameterView) return nullptr;
    parameterView = new UView(description->getRect());
    parameterView->addDependent(this);
    // Before the view exists, a slot's choice is kept only in its select value, so it is read back
    // from there to open the matching page.
    int32 first = -1;
    for (int32 slot = 0; slot < kSlots && first < 0; slot++)
        if (getTagValue(kSelectTag + slot)) first = slot;
    showSlot(first);
    return parameterView;
}

bool VsEffectsController::checkCondition(const char* name) {
    if (!name) return false;
    static constexpr const char kHasOutput[] = "hasOutput";
    // The slot number follows the prefix. On a program page "hasOutput1" holds and "hasOutput2"
    // does not; a bare "hasOutput" parses as 0 and fails. A send page ignores the number.
    if (std::strncmp(name, kHasOutput, sizeof kHasOutput - 1) == 0) {
        if (type == kSend) return true;
        if (type != kProgram) return false;
        const char* number = name + sizeof kHasOutput - 1;
        char* end = nullptr;
        return std::strtol(number, &end, 10) == 1 && end != number;
    }
    if (std::strcmp(name, "isSendFx") == 0) return type == kSend;
    if (std::strcmp(name, "isProgramFx") == 0) return type == kProgram;
    if (std::strcmp(name, "isInsertFx") == 0) return type == kInsert;
    return editor && editor->checkCondition(name);
}

IController* VsEffectsController::getController(const char* name) {
    return editor ? editor->getController(name) : nullptr;
}

// Handles the message a parameter controller sends its owner after a preset was stored or removed.
// The item count may have changed, so the menu values need a new range after the rebuild. Returns
// 1 for a handled message, 0 otherwise.
int32 VsEffectsController::notify(FMessage* message) {
    if (message && message->isMessage("presetChanged")) {
        if (EffectMenuHolder* menus = EffectMenuHolder::peek()) menus->rebuild();
        for (int32 slot = 0; slot < kSlots; slot++)
            if (auto* menu = dynamic_cast<UMenuValue*>(findValue(kMenuTag + slot))) menu->updateRange();
        return 1;
    }
    return 0;
}

// Attaches the page to the chain that is current now and reloads each value from it. Without a
// sampler or program the chain stays null and the slots show as empty.
void VsEffectsController::syncWithEngine() {
    VsEffectSlots* chain = nullptr;
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    if (type == kSend) {
        chain = sampler ? sampler->getGlobalSendEffects() : nullptr;
    } else if (VstSamplerPatch* current = sampler ? sampler->getCurrentProgram() : nullptr) {
        VstSamplerPatch* program = current->getProgram();
        if (program)
            chain = type == kInsert ? program->getInsertEffects(true) : program->getProgramEffects(true, false);
    }
    // The old chain may be gone with its program: nothing of it is read again.
    slots = nullptr;
    // With slots null no effect is found, so this takes the old page down by comparing pointers
    // alone.
    showSlot(-1);
    slots = chain;
    for (int32 slot = 0; slot < kSlots; slot++)
        refreshSlot(slot);
    // Opens the first filled slot. This follows the refresh loop because showSlot needs the
    // parameter controllers made there.
    for (int32 slot = 0; slot < kSlots; slot++)
        if (effectAt(slot)) {
            showSlot(slot);
            break;
        }
    // Sends the chain does not have show a level of 0.
    if (type == kProgram)
        for (int32 send = 0; send < VsEffectSlots::kMaxSends; send++)
            setTagNormalized(kSendLevelTag + send,
                             chain && send < chain->getSendCount() ? chain->getBusSendLevel(send) : 0.0f);
}

// Rebuilds what the page knows about one slot: its values, preset menu, parameter controller and
// knob aliases. If the slot's page is showing, showSlot must have closed it before.
void VsEffectsController::refreshSlot(int32 slot) {
    if (slot < 0 || slot >= kSlots) return;
    VsEffect* effect = effectAt(slot);
    for (int32 tag : {kSelectTag, kActiveTag, kNameTag})
        enableTag(tag + slot, effect != nullptr);
    // The controller is its effect's editor link while it lives, so the old one goes before a new
    // one is made, possibly for the same effect. A page still open would keep it alive through
    // shownController.
    if (parameterControllers[slot]) parameterControllers[slot]->release();
    parameterControllers[slot] = nullptr;
    auto* preset = dynamic_cast<UAliasValue*>(findValue(kPresetTag + slot));
    if (effect) {
        setTagValue(kActiveTag + slot, effect->isActive() ? 1 : 0);
        setTagString(kNameTag + slot, effect->getName());
        // The menu shows the slot's effect also when it came with the program.
        if (const VsEffectRegistry::Entry* entry = effectRegistry.findEntry(effect->getName()))
            setTagValue(kMenuTag + slot, int32(entry - effectRegistry.entries));
        if (EffectMenuHolder* menus = EffectMenuHolder::peek()) {
            auto* presetMenu = new VsMenuValue(menus->getPresetMenu(effect->getName()));
            // Gives the menu the slot's preset tag, under which update receives the choice.
            presetMenu->setController(this, kPresetTag + slot, false);
            if (preset) preset->setTarget(presetMenu);
            presetMenu->release();
        }
        parameterControllers[slot] = new VsEffectParamController(effect, this);
        parameterControllers[slot]->setSlotValues(this, slot);
    } else {
        setTagValue(kActiveTag + slot, 0);
        setTagString(kNameTag + slot, kNoEffect);
        if (preset) preset->setTarget(nullptr);
        setTagValue(kMenuTag + slot, EffectMenuHolder::kNoEffectTag);
    }
    // The same condition as in the constructor: other slots have no output value.
    if (type == kSend || (type == kProgram && slot == 0))
        setTagValue(kOutputTag + slot,
                    slots && slot < slots->getSlotCount() ? slots->getSlotOutput(slot) : VsEffectSlots::kNoOutput);
    // Points the slot's knobs at the controller's first values, p 2 at tag 102. An empty slot
    // clears the targets, so no knob keeps a value of a removed effect.
    for (int32 p = 0; p < kSlotParameters; p++) {
        auto* alias = dynamic_cast<UAliasValue*>(findValue(kSlotParameterTag + kSlotParameters * slot + p));
        if (!alias) continue;
        VsEffectParamController* controller = parameterControllers[slot];
        alias->setTarget(controller ? controller->findValue(VsEffectParamController::kFirstValueTag + p) : nullptr);
    }
}

// Swaps the page if the slot's effect differs from the one shown, then marks one slot as selected.
// A slot of -1 or an empty slot closes the page. Asking for the effect already shown keeps its
// page and views.
void VsEffectsController::showSlot(int32 slot) {
    VsEffect* effect = slot >= 0 ? effectAt(slot) : nullptr;
    if (parameterView && effect != shownEffect) {
        parameterView->removeAllViews();
        if (shownController) shownController->release();
        shownController = nullptr;
        shownEffect = nullptr;
        if (effect && parameterControllers[slot]) {
            shownController = parameterControllers[slot];
            // The page needs its own hold on the controller, as refreshSlot may release the slot's
            // reference while the views still exist.
            shownController->addRef();
            shownEffect = effect;
            if (UView* page = UIWizard::getInstance()->createView("effectParameterView", shownController))
                parameterView->addView(page);
        }
    }
    // Without a view the requested slot is marked. With one, the mark follows the effect actually
    // shown, or the first filled slot when none is: with slots 1 and 3 filled and no page, slot 1
    // is marked.
    int32 shown = -1;
    if (!parameterView) {
        shown = effect ? slot : -1;
    } else {
        for (int32 k = 0; k < kSlots && shownEffect && shown < 0; k++)
            if (effectAt(k) == shownEffect) shown = k;
        for (int32 k = 0; k < kSlots && shown < 0 && !shownEffect; k++)
            if (effectAt(k)) shown = k;
    }
    // Writing all the values keeps at most one of them at 1.
    for (int32 k = 0; k < kSlots; k++)
        setTagValue(kSelectTag + k, k == shown ? 1 : 0);
}

// Lets the quick controls follow the program's effects; the send and insert pages tell them
// nothing.
void VsEffectsController::sendEffectsChanged() {
    if (type != kProgram || !editor) return;
    if (IController* quick = editor->getController("quickControls")) {
        FMessage message("effectsChanged");
        quick->notify(&message);
    }
}

// Empties the chain by setting the values as a user would, so each change passes through update
// and, for the menus, chooseEffect.
void VsEffectsController::clearAllEffects() {
    // Each value tells the page, which takes it to the chain: no send or output stays behind.
    auto notify = [this](int32 tag, int32 v) {
        if (UValue* value = findValue(tag)) value->setAndNotify(v);
    };
    for (int32 slot = 0; slot < kSlots; slot++)
        notify(kMenuTag + slot, EffectMenuHolder::kNoEffectTag);
    if (type == kProgram)
        for (int32 send = 0; send < VsEffectSlots::kMaxSends; send++)
            notify(kSendLevelTag + send, 0);
    // The output menus have no item for "none": the chain is told directly.
    const int32 outputs = type == kSend ? kSlots : type == kProgram ? 1 : 0;
    for (int32 slot = 0; slot < outputs; slot++) {
        if (slots && slot < slots->getSlotCount()) slots->setSlotOutput(slot, VsEffectSlots::kNoOutput);
        setTagValue(kOutputTag + slot, VsEffectSlots::kNoOutput);
    }
}

// Reads the on/off states back from the effects without touching pages or menus. An empty slot
// shows off and is disabled.
void VsEffectsController::updateActiveValues() {
    for (int32 slot = 0; slot < kSlots; slot++) {
        VsEffect* effect = effectAt(slot);
        enableTag(kActiveTag + slot, effect != nullptr);
        setTagValue(kActiveTag + slot, effect && effect->isActive() ? 1 : 0);
    }
}

void VsEffectsController::routeProgramToEffects() {
    // Routing is on unless the stored setting says otherwise, also when there is no settings pool.
    int32 route = 1;
    if (FDefaultPool* pool = FDefaultPool::getGlobal())
        pool->getInt("General", "Route automatically to Prog-FX", route);
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    VstSamplerPatch* current = sampler ? sampler->getCurrentProgram() : nullptr;
    if (route <= 0 || !current) return;
    // Writes to the enclosing program if there is one, else to the current patch itself.
    sampler->setPatchParameter(current->getProgram() ? current->getProgram() : current, kOutputParameter, 0.0f, false);
    editor->samplerChanged(VstSamplerEditor::kCurrentZoneChanged);
}

// Puts the effect and preset packed in the menu tag into a slot, or empties it. Needs a chain,
// which update checks before calling.
void VsEffectsController::chooseEffect(int32 slot, int32 tag) {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    // The page holds a controller tied to the effect about to be replaced, so it closes before the
    // chain changes.
    if (effectAt(slot) && effectAt(slot) == shownEffect) showSlot(-1);
    if (tag == EffectMenuHolder::kNoEffectTag) {
        slots->setEffect(slot, nullptr);
        refreshSlot(slot);
        sendEffectsChanged();
        if (sampler) {
            if (type == kSend)
                sampler->updateSendEffectsState();
            else
                sampler->updatePartEffectsState();
        }
        return;
    }
    VsEffect* effect = effectRegistry.createEffect(tag & 0xFFFF);
    if (!effect) return;
    VsEffectPresetIterator presets(effect->getName());
    // The preset goes in before the chain gets the effect. Dividing the tag undoes the menu's
    // packing: 2 * kPresetTagStep + 5 gives position 2.
    if (VsEffectPreset* preset = presets.presetAt(tag / EffectMenuHolder::kPresetTagStep)) effect->applyPreset(*preset);
    slots->setEffect(slot, effect);
    refreshSlot(slot);
    // Notifying sends this through update, which switches the slot on in the chain. refreshSlot
    // has to run first, because selecting the slot opens the new controller's page.
    if (UValue* active = findValue(kActiveTag + slot)) active->setAndNotify(1);
    if (UValue* select = findValue(kSelectTag + slot)) {
        // The 1 makes update show the slot. The 0 also reaches update, which sets it back to 1, so
        // the slot ends up selected.
        select->setAndNotify(1);
        select->setAndNotify(0);
    }
    if (type == kProgram && slot == 0) routeProgramToEffects();
    sendEffectsChanged();
    if (!sampler) return;
    // An effect was just added, so the flag is simply set. After a removal other slots may still
    // be in use, and the sampler is asked to update its state instead.
    if (type == kSend) {
        sampler->sendEffectsUsed = true;
    } else {
        sampler->partEffectsUsed = true;
        if (type == kInsert) sampler->setInsertEffectActive(true);
    }
}

// Entry point for three kinds of sender: the parameter view, the editor and the page's own values.
// The first two return early, so only values reach the tag ranges.
void VsEffectsController::update(CmObject* sender, int32 message) {
    if (sender && sender == parameterView) {
        // Forgetting the view lets createView make another one later; the page's hold on its
        // controller ends with it.
        if (message == kDestroyed) {
            parameterView->removeDependent(this);
            parameterView = nullptr;
            if (shownController) shownController->release();
            shownController = nullptr;
            shownEffect = nullptr;
        }
        return;
    }
    if (editor && sender == static_cast<CmObject*>(editor)) {
        if (message == VstSamplerEditor::kCurrentProgramChanged) syncWithEngine();
        return;
    }
    auto* value = sender && sender->isKindOf("UValue") ? static_cast<UValue*>(sender) : nullptr;
    // Without a chain an edit changes the value on the page and nothing else.
    if (!value || !slots) return;
    const int32 tag = value->getTag();
    const int32 v = value->getValue();
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    if (tag >= kSelectTag && tag < kSelectTag + kSlots) {
        // Select values work like radio buttons: switching one on shows its slot, and switching
        // one off is undone.
        if (v)
            showSlot(tag - kSelectTag);
        else
            value->setValue(1);
    } else if (tag >= kActiveTag && tag < kActiveTag + kSlots) {
        const int32 slot = tag - kActiveTag;
        // A refused change ends here, before the quick controls are told or a page opens.
        if (!slots->setSlotActive(slot, v != 0)) return;
        sendEffectsChanged();
        // Switching on a slot that is not selected also brings up its page, by the same 1 and 0
        // steps as in chooseEffect.
        if (v && getTagValue(kSelectTag + slot) == 0)
            if (UValue* select = findValue(kSelectTag + slot)) {
                select->setAndNotify(1);
                select->setAndNotify(0);
            }
    } else if (tag >= kMenuTag && tag < kMenuTag + kSlots) {
        chooseEffect(tag - kMenuTag, v);
    } else if (tag >= kPresetTag && tag < kPresetTag + kSlots) {
        if (VsEffect* effect = effectAt(tag - kPresetTag)) {
            VsEffectPresetIterator presets(effect->getName());
            if (VsEffectPreset* preset = presets.presetAt(v)) effect->applyPreset(*preset);
        }
    } else if (tag >= kOutputTag && tag < kOutputTag + kSlots) {
        if (tag - kOutputTag < slots->getSlotCount()) slots->setSlotOutput(tag - kOutputTag, v);
    } else if (tag >= kSendLevelTag && tag < kSendLevelTag + VsEffectSlots::kMaxSends) {
        const int32 send = tag - kSendLevelTag;
        // The page has kMaxSends levels, but the chain may have fewer sends.
        if (send >= slots->getSendCount()) return;
        // The knob counts 0 to 100 and the chain takes the normalized level, so 50 arrives as 0.5.
        const float level = value->getNormalized();
        slots->setBusSendLevel(send, level);
        slots->updateSendFlag();
        if (!sampler) return;
        // One level above zero is enough to mark the sends as used. A level of zero says nothing
        // about the other sends, so the sampler updates that state itself.
        if (level > 0)
            sampler->sendEffectsUsed = true;
        else
            sampler->updateSendEffectsState();
    }
}
