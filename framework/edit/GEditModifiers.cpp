/*
 * Keeps named sets of actions, each action with a bit combination of modifier keys, and answers
 * which combination belongs to an action. A set holds its actions sorted by name, and the pool
 * finds sets by name, so lookUp goes through both levels. For storage a combination is written as
 * key names and read back by searching for known words. Loading only changes actions already
 * registered, so sets and actions must be added before stored assignments are loaded.
 */
#include "framework/edit/GEditModifiers.h"

#include "framework/attributes/FAttributes.h"
#include "framework/edit/GEditModifierPreference.h"
#include "framework/edit/GPreferenceManager.h"
#include "framework/ui/application/UTranslator.h"
#include "platform/PlatModuleEnd.h"

#include <algorithm>
#include <cstring>

CM_IMPLEMENT_CLASS(GEditModifiers, CmObject, 0)
CM_IMPLEMENT_CLASS(GEditModifierPool, CmObject, 0)

namespace {

// Has to be set before the first set enters the global pool, because add looks at it only while
// that pool is empty.
bool modifierPreferenceEnabled = false;

struct KeyName {
    int32 bit;
    const char* name;
};
// The written order of the keys.
constexpr KeyName kKeyNames[] = {{1, "Shift"}, {4, "Command"}, {2, "Option"}, {8, "Control"}};

struct KeyWord {
    int32 bit;
    const char* word;
};
// Reading accepts more spellings than writing produces: "Alt" and "Option" both give 2. "Ctrl"
// gives 4 but "Control" gives 8, so these two are not interchangeable.
constexpr KeyWord kKeyWords[] = {{1, "Shift"},   {2, "Alt"},  {2, "Option"}, {4, "Ctrl"},
                                 {4, "Command"}, {8, "Meta"}, {8, "Control"}};

} // namespace

void enableModifierPreference() {
    modifierPreferenceEnabled = true;
}

// Bits are joined in table order, not by value: 7 becomes "Shift+Command+Option". Zero, or a value
// with none of the four bits, becomes "none".
void GEditModifiers::combinationToText(int32 combination, FTypes::String& out) {
    out.assign("");
    for (const KeyName& key : kKeyNames) {
        if (!(combination & key.bit)) continue;
        if (!out.isEmpty()) out.append('+');
        out.append(key.name);
    }
    if (out.isEmpty()) out.assign("none");
}

// Searches for substrings with matching case, so order and separators do not matter:
// "Shift+Command" gives 1 | 4 = 5. Null, "none" and unknown words give 0.
int32 GEditModifiers::combinationFromText(const char* text) {
    int32 combination = 0;
    for (const KeyWord& key : kKeyWords)
        if (text && std::strstr(text, key.word)) combination |= key.bit;
    return combination;
}

bool GEditModifiers::storeAttributes(FAttributes& attributes) {
    for (const Action& each : actions) {
        FTypes::String text;
        combinationToText(each.combination, text);
        attributes.setString(each.name.str(), text, true);
    }
    return true;
}

// An action without a stored text keeps its combination, and stored names the set does not have
// are ignored.
bool GEditModifiers::loadAttributes(FAttributes& attributes) {
    for (Action& each : actions)
        if (const char* text = attributes.getString(each.name.str())) each.combination = combinationFromText(text);
    return true;
}

const GEditModifiers::Action* GEditModifiers::findAction(const char* action) const {
    if (!action) return nullptr;
    for (const Action& each : actions)
        if (std::strcmp(each.name.str(), action) == 0) return &each;
    return nullptr;
}

// Replaces the combination of a known action, or else adds the action.
bool GEditModifiers::setModifiers(const char* action, int32 combination) {
    if (!action) return false;
    if (const Action* found = findAction(action)) {
        const_cast<Action*>(found)->combination = combination;
        return true;
    }
    Action added;
    added.name = action;
    added.combination = combination;
    // Inserting at the lower bound keeps the names in strcmp order. Adding "Copy" between
    // "Constrain" and "Move" shifts "Move" from index 1 to 2, so indexes must not be kept across
    // additions.
    const auto place = std::lower_bound(actions.begin(), actions.end(), added, [](const Action& a, const Action& b) {
        return std::strcmp(a.name.str(), b.name.str()) < 0;
    });
    actions.insert(place, added);
    return true;
}

// Zero stands for an unknown action as well as for one without modifiers; lookUp tells them apart.
int32 GEditModifiers::getModifiers(const char* action) const {
    const Action* found = findAction(action);
    return found ? found->combination : 0;
}

const char* GEditModifiers::getActionName(int32 index) const {
    return index >= 0 && index < countActions() ? actions[size_t(index)].name.str() : nullptr;
}

int32 GEditModifiers::getModifiersAt(int32 index) const {
    return index >= 0 && index < countActions() ? actions[size_t(index)].combination : 0;
}

bool GEditModifiers::setModifiersAt(int32 index, int32 combination) {
    if (index < 0 || index >= countActions()) return false;
    actions[size_t(index)].combination = combination;
    return true;
}

// Each set is cloned, so edits in the copy leave the source alone. The clones bypass add and its
// page registration.
GEditModifierPool::GEditModifierPool(const GEditModifierPool& other) : CmObject(other), sets(0, 10) {
    sets.setOwnership(CmContainer::kOwning);
    for (int32 i = 0; i < other.getCount(); ++i)
        sets.add(other.at(i)->clone());
}

GEditModifierPool& GEditModifierPool::getModifierPool() {
    // The sets outlive every gesture of the module; a plug-in a host unloads frees them at its end.
    static std::atomic<GEditModifierPool*> pool{nullptr};
    return plat::moduleSingleton(pool);
}

void GEditModifierPool::add(GEditModifiers* set) {
    if (!set) return;
    // The preference page is added along with the global pool's first set. The count is tested
    // before the set goes in, so later sets do not add a second page.
    if (this == &getModifierPool() && getCount() == 0 && gPreferenceManager && modifierPreferenceEnabled) {
        const char* path[] = {UTranslator::translate("Editing"), nullptr};
        gPreferenceManager->addPreference(path, new GEditModifierPreference(UTranslator::translate("Tool Modifiers")));
    }
    sets.add(set);
}

bool GEditModifierPool::storeAttributes(FAttributes& attributes) {
    for (int32 i = 0; i < getCount(); ++i)
        attributes.storeObject(at(i)->getName().str(), at(i));
    return true;
}

bool GEditModifierPool::loadAttributes(FAttributes& attributes) {
    // A set without a stored entry is skipped and keeps its registered combinations.
    for (int32 i = 0; i < getCount(); ++i)
        if (attributes.getAttributes(at(i)->getName().str())) attributes.restoreObject(at(i)->getName().str(), at(i));
    return true;
}

// Names are not checked for duplicates when sets are added; the earliest match wins.
GEditModifiers* GEditModifierPool::find(const char* setName) const {
    if (!setName) return nullptr;
    for (int32 i = 0; i < getCount(); ++i)
        if (at(i)->getName() == setName) return at(i);
    return nullptr;
}

// Returns -1 for an unknown set or action, which leaves 0 to mean a known action without
// modifiers.
int32 GEditModifierPool::lookUp(const char* setName, const char* action) const {
    GEditModifiers* set = find(setName);
    return set && set->hasAction(action) ? set->getModifiers(action) : -1;
}
