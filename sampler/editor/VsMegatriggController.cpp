/*
 * Edits the trigger logic of the current zone and spells the resulting rule out as text. The
 * zone's parameters are the only lasting state: refresh() loads them into the page's values, and
 * update() writes a changed value back according to its tag. Changes that affect key switches or
 * voices are then passed on through keySwitchesChanged(), and changes to terms, operators or
 * grouping rebuild the formula. Presets take the same route, since handlePreset() reads and writes
 * those parameters and then refreshes the page. Reading and writing a parameter must use the same
 * maximum, or the normalized number turns into a different integer.
 */
#include "sampler/editor/VsMegatriggController.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/values/UIntDefValue.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/UStringValue.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/editor/VsKeyValue.h"
#include "sampler/editor/VsMegatriggPreset.h"
#include "sampler/editor/VsMidiControllerDef.h"
#include "sampler/editor/support/MenuTitles.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstPlugServices.h"
#include "sampler/plugin/VstSampler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The modifier bit with which changeWindow() lets one end of a window push the other.
constexpr int32 kOption = 2;

// The first term has no OFF entry, so its menu value is one less than the stored parameter; the
// other three terms are stored as they are.
const char* const kPlayIfATitles[] = {"Note On", "Note Off", "Pedal On"};
const char* const kPlayIfTitles[] = {" -- OFF -- ", UMenuItem::kSeparatorTitle,
                                     "Note On",     "Note Off",
                                     "Pedal On",    "Pedal Off",
                                     "Condition 1", "Condition 2",
                                     "Condition 3"};
const char* const kBoolTitles[] = {"AND", "OR", "AND NOT"};
const char* const kLogicTitles[] = {"((A %  B) %  C) % D", " (A % (B  %  C))% D", "  A %((B  %  C) % D)",
                                    "  A % (B  % (C  % D))", " (A %  B) % (C  % D)"};

// Takes over the caller's menu reference: after the release the menu lives on through the value.
// Starting at the minimum matters for the grouping menu, whose tags begin at 124 and not at 0.
UMenuValue* tagValue(UMenu* menu) {
    auto* value = new UMenuValue(menu, true);
    menu->release();
    value->updateRange();
    value->setValue(value->getMin());
    return value;
}

} // namespace

// Menu tags are chosen to equal the stored source numbers: 0 to 120 for controllers and 121 to 123
// for the three special sources. That is why sources are scaled with a maximum of 123 throughout.
// The condition, term and operator menus are each shared by several values, and the local
// reference is dropped once the last of them exists.
VsMegatriggController::VsMegatriggController(KorvelEditor* owner) : VsEditorController(owner) {
    if (editor) editor->addDependent(this);
    presets = new CPresetController(PresetStore::getGlobal(), kCategory, this, 0);

    auto* conditions = new UMenu;
    conditions->addCommand("Keyboard Range", kKeyboardRange);
    conditions->addCommand("Key Switch", kKeySwitch);
    conditions->addCommand("Second Strike", kSecondStrike);
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    for (int32 number = 0; number <= 120; number++)
        conditions->addCommand(VsMidiControllerDef::getAssignedControllerText(number, sampler).c_str(), number);
    char text[24];
    for (int32 i = 0; i < 3; i++) {
        std::snprintf(text, sizeof text, "condition%d", int(i + 1));
        auto* value = new UMenuValue(conditions, true);
        value->updateRange();
        value->setValue(0);
        addValue(value, this, kConditionTag + i, text);
    }
    conditions->release();
    addValue(tagValue(buildMenuFromTitles(kPlayIfATitles, 3)), this, kPlayIfTag, "playif1");
    UMenu* terms = buildMenuFromTitles(kPlayIfTitles, int32(std::size(kPlayIfTitles)));
    for (int32 i = 1; i < 4; i++) {
        std::snprintf(text, sizeof text, "playif%d", int(i + 1));
        auto* value = new UMenuValue(terms, true);
        value->updateRange();
        value->setValue(0);
        addValue(value, this, kPlayIfTag + i, text);
    }
    terms->release();
    UMenu* operators = buildMenuFromTitles(kBoolTitles, 3);
    for (int32 i = 0; i < 3; i++) {
        std::snprintf(text, sizeof text, "bool%d", int(i + 1));
        auto* value = new UMenuValue(operators, true);
        value->updateRange();
        value->setValue(0);
        addValue(value, this, kBoolTag + i, text);
    }
    operators->release();
    addValue(new UStringValue, this, kFormulaTag, "megaFormula");
    for (int32 i = 0; i < 3; i++) {
        std::snprintf(text, sizeof text, "minCond%d", int(i + 1));
        addValue(new VsKeyValue(0), this, kMinTag + i, text);
    }
    for (int32 i = 0; i < 3; i++) {
        std::snprintf(text, sizeof text, "maxCond%d", int(i + 1));
        UValue* value = addValue(new VsKeyValue(127), this, kMaxTag + i, text);
        value->setValue(127);
    }
    // The grouping items carry tags 124 to 128, the numbers updateRuleText() switches on, while
    // the zone stores 0 to 4.
    auto* logic = new UMenu;
    for (int32 i = 0; i < 5; i++)
        logic->addCommand(kLogicTitles[i], kFirstGrouping + i);
    addValue(tagValue(logic), this, kLogicTag, "logic");
}

VsMegatriggController::~VsMegatriggController() {
    if (presets) presets->release();
    if (editor) editor->removeDependent(this);
}

// All three condition values share one menu, so the first one can answer for them. The cast is
// needed because findValue() is not const.
UMenu* VsMegatriggController::getConditionMenu() const {
    auto* value = dynamic_cast<UMenuValue*>(const_cast<VsMegatriggController*>(this)->findValue(kConditionTag));
    return value ? value->getUMenu() : nullptr;
}

VstSample* VsMegatriggController::currentZone() const {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    return sampler ? sampler->getCurrentSample() : nullptr;
}

// Without a zone the result is 0, the same as a stored 0; callers that must tell them apart check
// currentZone() first, as handlePreset() does.
int32 VsMegatriggController::zoneValue(int32 parameter, int32 maximum) const {
    VstSample* zone = currentZone();
    return zone ? normalizedToRange(zone->getParameter(parameter), 0, maximum) : 0;
}

// The maximum has to be the one zoneValue() uses for the same parameter: 123 for sources, 127 for
// window ends, 7 for terms, 2 for operators and 4 for the grouping.
void VsMegatriggController::writeParameter(int32 parameter, int32 value, int32 maximum) {
    if (VstSampler* sampler = editor ? editor->getSampler() : nullptr)
        sampler->setSampleParameter(parameter, rangeToNormalized(value, 0, maximum), false);
}

IController* VsMegatriggController::getController(const char* name) {
    return name && std::strcmp(name, "presets") == 0 ? presets : nullptr;
}

// Begin and end messages of a value become a sampler edit and count as handled even without a
// sampler. Everything else goes to the base class.
int32 VsMegatriggController::notify(FMessage* message) {
    if (message && message->getObject("Value")) {
        VstSampler* sampler = editor ? editor->getSampler() : nullptr;
        if (message->getName() == "BeginEdit") {
            if (sampler) sampler->beginEdit(0);
            return 1;
        }
        if (message->getName() == "EndEdit") {
            if (sampler) sampler->endEdit(0);
            return 1;
        }
    }
    return VsEditorController::notify(message);
}

// Window ends are shown as keys for Keyboard Range and Key Switch, and as plain numbers for
// controllers and Second Strike.
void VsMegatriggController::setNumberMode(int32 condition, int32 source) {
    const bool numbers = source != kKeyboardRange && source != kKeySwitch;
    for (int32 tag : {kMinTag + condition, kMaxTag + condition})
        if (auto* value = dynamic_cast<VsKeyValue*>(findValue(tag))) {
            value->showAsNumber = numbers;
            // The number itself stays the same, so the new way of showing it has to be announced
            // explicitly.
            value->changed(kChanged);
        }
}

// Has an attached editor update its zone display and hands the current program to the voices
// again. Either half is skipped when its receiver is missing.
void VsMegatriggController::keySwitchesChanged() {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    if (!sampler) return;
    if (IVsEditor* attached = sampler->getSamplerEditor()) attached->samplerChanged(IVsEditor::kZoneDisplayChanged);
    if (VstSamplerVoices* voices = sampler->getVoices())
        if (VstSamplerPatch* program = sampler->getCurrentProgram()) voices->programChanged(program);
}

void VsMegatriggController::refresh() {
    for (int32 i = 0; i < 3; i++) {
        const int32 source = zoneValue(kSourceParameter + i, 123);
        setTagValue(kConditionTag + i, source);
        setTagValue(kMinTag + i, zoneValue(kMinParameter + i, 127));
        setTagValue(kMaxTag + i, zoneValue(kMaxParameter + i, 127));
        setNumberMode(i, source);
    }
    // Undoes the offset of the first term: a stored 3 becomes menu value 2.
    setTagValue(kPlayIfTag, zoneValue(kPlayIfParameter, 7) - 1);
    for (int32 i = 1; i < 4; i++)
        setTagValue(kPlayIfTag + i, zoneValue(kPlayIfParameter + i, 7));
    for (int32 i = 0; i < 3; i++)
        setTagValue(kBoolTag + i, zoneValue(operatorParameter(i), 2));
    setTagValue(kLogicTag, zoneValue(kGroupingParameter, 4) + kFirstGrouping);
    // Has to come last, because the text is built from the values set above and not from the zone.
    updateRuleText();
}

// Gives an empty string instead of null when the value, menu or item is missing, so the result can
// go straight into a std::string.
const char* VsMegatriggController::itemTitle(int32 tag) {
    auto* value = dynamic_cast<UMenuValue*>(findValue(tag));
    UMenu* menu = value ? value->getUMenu() : nullptr;
    UMenuItem* item = menu ? menu->findItemByTag(value->getValue()) : nullptr;
    return item ? item->getTitle() : "";
}

// Terms set to 0 stay empty and drop out together with one operator, while the first term is
// always present. The term and grouping values are used without a null check, so the constructor
// must have added them.
void VsMegatriggController::updateRuleText() {
    const std::string A = itemTitle(kPlayIfTag);
    std::string B, C, D;
    if (findValue(kPlayIfTag + 1)->getValue()) B = itemTitle(kPlayIfTag + 1);
    if (findValue(kPlayIfTag + 2)->getValue()) C = itemTitle(kPlayIfTag + 2);
    if (findValue(kPlayIfTag + 3)->getValue()) D = itemTitle(kPlayIfTag + 3);
    const std::string op1 = std::string(" ") + itemTitle(kBoolTag) + " ";
    const std::string op2 = std::string(" ") + itemTitle(kBoolTag + 1) + " ";
    const std::string op3 = std::string(" ") + itemTitle(kBoolTag + 2) + " ";
    const bool b = !B.empty(), c = !C.empty(), d = !D.empty();
    auto either = [](const std::string& x, const std::string& y) { return !x.empty() ? x : y; };
    std::string t, u;
    switch (findValue(kLogicTag)->getValue()) {
    case 124:
        // Builds from the left, and the pair with C gets parentheses only if D follows. With C off
        // and AND throughout, Note On, Pedal On and Condition 1 give "(Note On AND Pedal On) AND
        // Condition 1".
        t = A;
        if (b) t = "(" + t + op1 + B + ")";
        if (c) t = d ? "(" + t + op2 + C + ")" : t + op2 + C;
        if (d) t = t + op3 + D;
        break;
    case 125:
        // If only one of B and C is set, it is joined to A by the first operator and the second is
        // not shown.
        u = b && c ? "(" + B + op2 + C + ")" : either(B, C);
        t = u.empty() ? A : A + op1 + u;
        if (d) t = "(" + t + ")" + op3 + D;
        break;
    case 126:
        if (b) {
            // With C off, B = Pedal On, D = Condition 1 and a third operator OR, this yields
            // "(Pedal On OR Condition 1)".
            u = c ? "(" + B + op2 + C + ")" : B + " ";
            // The bare B already ends in its space.
            if (d) u = "(" + u + (c ? op3 : op3.substr(1)) + D + ")";
            t = A + op1 + u;
        } else {
            u = c && d ? "(" + C + op3 + D + ")" : either(C, D);
            t = u.empty() ? A : A + op1 + u;
        }
        break;
    case 127:
        if (d) {
            // Nests from the right, starting with the innermost pair. With C off the second
            // operator joins B directly to D.
            u = c ? "(" + C + op3 + D + ")" : D;
            if (b) u = "(" + B + op2 + u + ")";
            t = A + op1 + u;
        } else {
            u = b && c ? "(" + B + op2 + C + ")" : either(B, C);
            t = u.empty() ? A : A + op1 + u;
        }
        break;
    case 128:
        t = b ? "(" + A + op1 + B + ")" : A;
        // The second operator links the two halves even when each holds a single term: with only A
        // and D set the text is A, the second operator, D.
        if (c || d) t = t + op2 + (c && d ? "(" + C + op3 + D + ")" : either(C, D));
        break;
    default:
        break;
    }
    if (auto* formula = dynamic_cast<UStringValue*>(findValue(kFormulaTag))) formula->setText(t.c_str());
}

// Keeps low <= high. With a window of 40 to 60 and the low end moved to 70, the low end falls back
// to 60; with the modifier held, the high end is raised to 70 instead.
void VsMegatriggController::changeWindow(int32 tag) {
    const bool low = tag < kMaxTag;
    const int32 condition = tag - (low ? kMinTag : kMaxTag);
    UValue* changedEnd = findValue(tag);
    UValue* otherEnd = findValue(low ? kMaxTag + condition : kMinTag + condition);
    const int32 v = changedEnd->getValue();
    if (low ? otherEnd->getValue() < v : otherEnd->getValue() > v) {
        // The notification brings the other end back through update() into this method, where the
        // ends are now equal and its own parameter is written.
        if (UController::getCurrentModifiers() & kOption)
            otherEnd->setAndNotify(v);
        else
            changedEnd->setValue(otherEnd->getValue());
    }
    const int32 parameter = (low ? kMinParameter : kMaxParameter) + condition;
    const int32 end = changedEnd->getValue();
    // Compares after the limiting, so an end that was pushed back to its stored value causes no
    // write.
    if (end == zoneValue(parameter, 127)) return;
    writeParameter(parameter, end, 127);
    // A window matters to the key switches only while its condition uses that source.
    if (zoneValue(kSourceParameter + condition, 123) == kKeySwitch) keySwitchesChanged();
}

// The editor is handled first and its other messages are ignored; after that only values count,
// and the tag selects the parameter.
void VsMegatriggController::update(CmObject* sender, int32 message) {
    if (editor && sender == static_cast<CmObject*>(editor)) {
        if (message == VstSamplerEditor::kCurrentZoneChanged) {
            refresh();
            if (presets) presets->select(-1);
        }
        return;
    }
    if (!sender || !sender->isKindOf("UValue")) return;
    auto* value = static_cast<UValue*>(sender);
    const int32 tag = value->getTag();
    const int32 v = value->getValue();
    if (tag >= kConditionTag && tag < kConditionTag + 3) {
        // The tag doubles as the condition index here, which holds only as long as kConditionTag
        // is 0.
        writeParameter(kSourceParameter + tag, v, 123);
        setNumberMode(tag, v);
        // Runs for every new source, because the previous one may have been Key Switch and is
        // already overwritten.
        keySwitchesChanged();
    } else if (tag >= kMinTag && tag < kMaxTag + 3) {
        changeWindow(tag);
    } else if (tag == kPlayIfTag) {
        // Menu value 0 is stored as 1, the reverse of the subtraction in refresh().
        writeParameter(kPlayIfParameter, v + 1, 7);
        updateRuleText();
        VstSampler* sampler = editor ? editor->getSampler() : nullptr;
        if (v + 1 <= 5 && sampler && sampler->getVoices() && sampler->getCurrentProgram())
            sampler->getVoices()->programChanged(sampler->getCurrentProgram());
    } else if (tag > kPlayIfTag && tag < kPlayIfTag + 4) {
        writeParameter(kPlayIfParameter + tag - kPlayIfTag, v, 7);
        updateRuleText();
        keySwitchesChanged();
    } else if (tag >= kBoolTag && tag < kBoolTag + 3) {
        writeParameter(operatorParameter(tag - kBoolTag), v, 2);
        updateRuleText();
    } else if (tag == kLogicTag) {
        writeParameter(kGroupingParameter, v - kFirstGrouping, 4);
        updateRuleText();
    }
}

// Fails without a zone, and for storing also without an entry. Loading an entry that is empty or
// holds another kind of preset changes nothing and still returns true.
bool VsMegatriggController::handlePreset(int32 operation, PresetEntry* entry, int32) {
    if (!currentZone()) return false;
    if (operation == kStore) {
        if (!entry) return false;
        auto* preset = new VsMegatriggPreset;
        // The preset takes the numbers as the zone stores them, not the menu values: the first
        // term counts from 1 and the grouping from 0.
        for (int32 i = 0; i < 3; i++) {
            preset->conditionKind[i] = zoneValue(kSourceParameter + i, 123);
            preset->conditionMin[i] = zoneValue(kMinParameter + i, 127);
            preset->conditionMax[i] = zoneValue(kMaxParameter + i, 127);
        }
        for (int32 i = 0; i < 4; i++)
            preset->playIf[i] = zoneValue(kPlayIfParameter + i, 7);
        for (int32 i = 0; i < 3; i++)
            preset->boolValues[i] = zoneValue(operatorParameter(i), 2);
        preset->logic = zoneValue(kGroupingParameter, 4);
        entry->setObject(preset);
        return true;
    }
    if (operation != kLoad) return true;
    auto* preset = entry ? dynamic_cast<VsMegatriggPreset*>(entry->preset) : nullptr;
    if (preset) {
        for (int32 i = 0; i < 3; i++) {
            writeParameter(kSourceParameter + i, preset->conditionKind[i], 123);
            // The high end opens first, so a low end above the old high end is not cut.
            writeParameter(kMaxParameter + i, 127, 127);
            writeParameter(kMinParameter + i, preset->conditionMin[i], 127);
            writeParameter(kMaxParameter + i, preset->conditionMax[i], 127);
        }
        for (int32 i = 0; i < 4; i++)
            writeParameter(kPlayIfParameter + i, preset->playIf[i], 7);
        for (int32 i = 0; i < 3; i++)
            writeParameter(operatorParameter(i), preset->boolValues[i], 2);
        writeParameter(kGroupingParameter, preset->logic, 4);
        // The writes above bypass the page's values, so these are read back once, and key switches
        // and voices are told once after the last write instead of after each one.
        refresh();
        keySwitchesChanged();
    }
    return true;
}
