/*
 * Links an effect's parameters and presets to the values and views of its page. The constructor
 * makes a value and a name per parameter; a move of a control arrives in update and sets the
 * effect, while readParameters carries the effect's state the other way. Presets lie in one store
 * shared by the effects, and VsEffectPresetList shows just those of one effect, with its own
 * numbering. The page loads or stores them in handlePreset, and effectChanged brings it up to date
 * once a preset was applied.
 */
#include "sampler/editor/VsEffectParamController.h"

#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UScrollView.h"
#include "sampler/editor/CPresetObject.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/engine/VsEffect.h"
#include "sampler/engine/VsEffectPreset.h"
#include "sampler/engine/VsEffectRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

PresetStore* effectStore() {
    return effectRegistry.presetStore;
}

} // namespace

// --- VsEffectPresetList

int32 VsEffectPresetList::getCount() {
    VsEffectPresetIterator presets(effectName.c_str());
    return presets.count();
}

PresetEntry* VsEffectPresetList::at(int32 index) {
    VsEffectPresetIterator presets(effectName.c_str());
    return presets.at(index);
}

int32 VsEffectPresetList::indexOf(const char* name) {
    if (!name) return -1;
    VsEffectPresetIterator presets(effectName.c_str());
    int32 n = 0;
    while (PresetEntry* entry = presets.next()) {
        if (std::strcmp(entry->name, name) == 0) return n;
        n++;
    }
    return -1;
}

PresetEntry* VsEffectPresetList::add(const char* name, CPresetObject* object) {
    PresetStore* store = effectStore();
    if (!store) {
        // The caller has handed the object over, so without a store to take it, it has to be
        // deleted here.
        delete object;
        return nullptr;
    }
    return store->addPreset(effectRegistry.presetKind, name, object);
}

void VsEffectPresetList::removeAt(int32 index) {
    VsEffectPresetIterator presets(effectName.c_str());
    // The index counts this effect's presets, the store counts those of the whole kind: with
    // entries for effects A, B, A, index 1 of A is store index 2.
    const int32 storeIndex = presets.storeIndexOf(index);
    if (PresetStore* store = effectStore(); store && storeIndex >= 0)
        store->removePreset(effectRegistry.presetKind, storeIndex);
}

void VsEffectPresetList::setModified() {
    if (PresetStore* store = effectStore()) store->setModified(true);
}

// --- VsEffectValue

VsEffectValue::VsEffectValue(VsEffect* effect, int32 index)
    : UFloatDefValue(0.0f, 32767.0f, 0.0f), effect(effect), index(index) {}

void VsEffectValue::toString(FTypes::String& out) const {
    char text[VsEffect::kParameterNameSize] = {};
    if (effect) effect->getParameterDisplay(index, text);
    text[sizeof text - 1] = 0;
    out.assign(text);
}

void VsEffectValue::fromString(const char* text) {
    if (!text) return;
    if (effect) {
        // The effect takes a writable buffer, so it gets a copy of the text with its end mark.
        std::vector<char> copy(text, text + std::strlen(text) + 1);
        if (effect->string2parameter(index, copy.data())) {
            // The effect has set its parameter itself; the value just reads the result back.
            setNormalized(effect->getParameter(index));
            return;
        }
    }
    // Text the effect does not take is read as a percentage, held to 0..100: "50" gives 0.5 *
    // 32767 = 16383.5, "150" the maximum, and text that is no number 0.
    double percent = 0;
    if (!CPresetObject::parseDouble(text, percent)) percent = 0;
    percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    setFloatAndNotify(float(percent / 100.0 * double(getFloatMax())));
}

// --- VsEffectParamController

VsEffectParamController::VsEffectParamController(VsEffect* effect, CmObject* owner) : effect(effect), owner(owner) {
    // Without an effect the page has no values and no presets, which the other methods check for.
    if (!effect) return;
    effect->retain();
    effect->editor = this;
    presets = new CPresetController(new VsEffectPresetList(effect->getName()), this, 0);
    presets->select(findMatchingPreset(effect));
    const int32 count = effect->getNumParameters();
    for (int32 p = 0; p < count; p++) {
        auto* value = new VsEffectValue(effect, p);
        char name[32];
        // Names count from 1, tags from 0: parameter 0 is "paramValue1" with tag kFirstValueTag.
        std::snprintf(name, sizeof name, "paramValue%d", int(p + 1));
        addValue(value, this, kFirstValueTag + p, name);
        // The default is what the effect holds when the page opens, not a default of the effect's
        // own.
        value->setFloatDefault(value->getFloatMax() * effect->getParameter(p));
        char text[VsEffect::kParameterNameSize] = {};
        effect->getParameterName(p, text);
        text[sizeof text - 1] = 0;
        std::snprintf(name, sizeof name, "paramName%d", int(p + 1));
        addValue(new UStringValue(text), nullptr, 0, name);
    }
    readParameters();
}

VsEffectParamController::~VsEffectParamController() {
    if (FMessenger::instance) FMessenger::instance->cancelMessages(this, nullptr);
    if (effect) {
        // Another page may have taken the effect over since; its link must stay.
        if (effect->editor == this) effect->editor = nullptr;
        effect->release();
    }
    if (presets) presets->release();
}

void VsEffectParamController::readParameters() {
    const int32 count = effect ? effect->getNumParameters() : 0;
    for (int32 p = 0; p < count; p++)
        if (UValue* value = findValue(kFirstValueTag + p)) value->setNormalized(effect->getParameter(p));
}

// The page's own values come first. Certain names are then looked up for this slot, so "fxName"
// with slotIndex 2 asks slotValues for "fxName3".
UValue* VsEffectParamController::getValue(const char* name) {
    if (UValue* own = UValueContainer::getValue(name)) return own;
    if (!name || !slotValues || slotIndex < 0) return nullptr;
    static const char* const kSlotNames[] = {"fxActive", "fxSelect", "fxName", "fxPreset", "fxOutput", "sendLevel"};
    for (const char* slotName : kSlotNames)
        if (std::strcmp(name, slotName) == 0) {
            char numbered[32];
            std::snprintf(numbered, sizeof numbered, "%s%d", slotName, int(slotIndex + 1));
            return slotValues->getValue(numbered);
        }
    return nullptr;
}

UView* VsEffectParamController::createView(FViewNode* description, UIDescription*) {
    if (!description || description->getName() != "paramContainer") return nullptr;
    UView* inner = UIWizard::getInstance()->createView("effectParameterViewInner", this);
    if (!inner) return nullptr;
    const URect frame = description->getRect();
    const URect built = inner->getFrame();
    // Parameters that need more height than the skin's frame scroll; otherwise the view is fitted
    // to the frame.
    if (built.getHeight() > frame.getHeight()) return new UScrollView(frame, 130, inner, 0);
    inner->setFrame(frame, false);
    return inner;
}

bool VsEffectParamController::checkCondition(const char* name) {
    static constexpr const char kPrefix[] = "hasParam";
    if (!name) return false;
    // The page's rack answers for its slot what the parameter page's template asks of it.
    auto* rack = dynamic_cast<IController*>(owner);
    // Without such an owner or a slot these names fall through to the prefix test and come out
    // false.
    if (rack && slotIndex >= 0) {
        if (std::strcmp(name, "hasOutput") == 0) {
            char numbered[32];
            std::snprintf(numbered, sizeof numbered, "hasOutput%d", int(slotIndex + 1));
            return rack->checkCondition(numbered);
        }
        for (const char* type : {"isSendFx", "isProgramFx", "isInsertFx"})
            if (std::strcmp(name, type) == 0) return rack->checkCondition(name);
    }
    if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) return false;
    const char* number = name + sizeof kPrefix - 1;
    char* end = nullptr;
    const long n = std::strtol(number, &end, 10);
    // "hasParam3" holds for an effect with three or more parameters; the prefix without a number
    // is false.
    return end != number && effect && n <= effect->getNumParameters();
}

IController* VsEffectParamController::getController(const char* name) {
    return name && presets && std::strcmp(name, "presets") == 0 ? presets : nullptr;
}

void VsEffectParamController::effectChanged(VsEffect* changed, int32 code) {
    // Other codes, and reports about another effect, leave the page as it is.
    if (code != kPresetApplied || changed != effect) return;
    readParameters();
    if (presets) presets->select(findMatchingPreset(effect));
}

bool VsEffectParamController::handlePreset(int32 operation, PresetEntry* entry, int32) {
    if (!effect || !entry) return false;
    switch (operation) {
    case kLoad:
        if (auto* preset = dynamic_cast<VsEffectPreset*>(entry->preset)) effect->applyPreset(*preset);
        // The settings now in the effect become the values' defaults, as they did at opening.
        for (int32 p = 0; p < effect->getNumParameters(); p++)
            if (UValue* value = findValue(kFirstValueTag + p))
                static_cast<UFloatValue*>(value)->setFloatDefault(static_cast<UFloatValue*>(value)->getFloatMax() *
                                                                  effect->getParameter(p));
        // Loading changes no stored preset, so the owner gets no message, unlike storing and
        // removing.
        return true;
    case kStore: {
        auto* preset = new VsEffectPreset;
        effect->getPreset(*preset);
        entry->setObject(preset);
        break;
    }
    case kRemove:
        break;
    default:
        return false;
    }
    if (owner && FMessenger::instance) FMessenger::instance->post(owner, new FMessage("presetChanged"));
    return true;
}

void VsEffectParamController::update(CmObject* sender, int32 message) {
    auto* value = sender && sender->isKindOf("UValue") ? static_cast<UValue*>(sender) : nullptr;
    if (!value || !effect) {
        CmObject::update(sender, message);
        return;
    }
    const int32 tag = value->getTag();
    // The tag less kFirstValueTag is the parameter index, so tags outside the range must stop
    // here.
    if (tag < kFirstValueTag || tag >= kFirstValueTag + kMaxValues) return;
    effect->setParameter(tag - kFirstValueTag, value->getNormalized());
    // The third parameter's text may depend on the second.
    if (tag == kFirstValueTag + 1)
        if (UValue* third = findValue(kFirstValueTag + 2)) third->changed(kChanged);
}
