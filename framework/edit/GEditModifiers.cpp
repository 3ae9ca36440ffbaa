#include "framework/edit/GEditModifiers.h"

#include <algorithm>
#include <cstring>

CM_IMPLEMENT_CLASS(GEditModifiers, CmObject, 0)
CM_IMPLEMENT_CLASS(GEditModifierPool, CmObject, 0)

const GEditModifiers::Action* GEditModifiers::findAction(const char* action) const {
    if (!action) return nullptr;
    for (const Action& each : actions)
        if (std::strcmp(each.name.str(), action) == 0) return &each;
    return nullptr;
}

bool GEditModifiers::setModifiers(const char* action, int32 combination) {
    if (!action) return false;
    if (const Action* found = findAction(action)) {
        const_cast<Action*>(found)->combination = combination;
        return true;
    }
    Action added;
    added.name = action;
    added.combination = combination;
    const auto place = std::lower_bound(actions.begin(), actions.end(), added, [](const Action& a, const Action& b) {
        return std::strcmp(a.name.str(), b.name.str()) < 0;
    });
    actions.insert(place, added);
    return true;
}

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

GEditModifierPool::GEditModifierPool(const GEditModifierPool& other) : CmObject(other), sets(0, 10) {
    sets.setOwnership(CmContainer::kOwning);
    for (int32 i = 0; i < other.getCount(); ++i)
        sets.add(other.at(i)->clone());
}

GEditModifierPool& GEditModifierPool::getModifierPool() {
    // Counted like any object, never released: the sets outlive every gesture of the program.
    static GEditModifierPool* pool = new GEditModifierPool;
    return *pool;
}

void GEditModifierPool::add(GEditModifiers* set) {
    if (set) sets.add(set);
}

GEditModifiers* GEditModifierPool::find(const char* setName) const {
    if (!setName) return nullptr;
    for (int32 i = 0; i < getCount(); ++i)
        if (at(i)->getName() == setName) return at(i);
    return nullptr;
}

int32 GEditModifierPool::lookUp(const char* setName, const char* action) const {
    GEditModifiers* set = find(setName);
    return set && set->hasAction(action) ? set->getModifiers(action) : -1;
}
