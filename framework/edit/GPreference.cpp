#include "framework/edit/GPreference.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"

CM_IMPLEMENT_CLASS(GPreference, GModel, 0)

GPreference::GPreference(const GPreference& other)
    : GModel(other), applyPending(other.applyPending), sortKey(other.sortKey), defaultsGroup(other.defaultsGroup),
      defaultsKey(other.defaultsKey) {}

GPreference::~GPreference() = default;

UView* GPreference::createView(const URect&) {
    return nullptr;
}

void GPreference::setDefaultsKey(const char* group, const char* key) {
    defaultsGroup.assign(group);
    defaultsKey.assign(key);
}

bool GPreference::getPresetKey(FString& out) {
    if (defaultsKey.isEmpty()) return false;
    out.assign(defaultsGroup);
    out.append(defaultsKey);
    return true;
}

void GPreference::setPresetKey(const char* key) {
    defaultsGroup.assign("");
    defaultsKey.assign(key);
}

FDefaults* GPreference::defaultsGroupObject() const {
    if (defaultsGroup.isEmpty() || defaultsKey.isEmpty()) return nullptr;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool ? pool->getDefaults(defaultsGroup.str(), 0, true) : nullptr;
}
