#include "sampler/files/PlugSettings.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"

PlugSettings::PlugSettings(const char* groupName) : name(groupName ? groupName : "defaults") {}

FDefaults* PlugSettings::getGroup() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool ? pool->getDefaults(name.c_str(), 0, true) : nullptr;
}

bool PlugSettings::setInt(const char* key, int32 value) {
    FDefaults* group = getGroup();
    return group && key && group->setInt(key, value);
}

bool PlugSettings::getInt(const char* key, int32* out) {
    FDefaults* group = getGroup();
    return group && key && out && group->getInt(key, *out);
}

int64 PlugSettings::getInt64(const char* key) {
    FDefaults* group = getGroup();
    return group && key ? group->getInt64(key) : 0;
}

bool PlugSettings::setFloat(const char* key, double value) {
    FDefaults* group = getGroup();
    return group && key && group->setFloat(key, value);
}

bool PlugSettings::getFloat(const char* key, double* out) {
    FDefaults* group = getGroup();
    return group && key && out && group->getFloat(key, *out);
}

double PlugSettings::getFloatValue(const char* key) {
    FDefaults* group = getGroup();
    return group && key ? group->getFloat(key) : 0;
}

bool PlugSettings::setString(const char* key, const char* text) {
    FDefaults* group = getGroup();
    return group && key && group->setString(key, text);
}

const char* PlugSettings::getString(const char* key) {
    FDefaults* group = getGroup();
    return group && key ? group->getString(key) : nullptr;
}
