#include "framework/edit/GEditModifiers.h"

void GEditModifiers::addEntry(const char* entry, int32 defaultModifiers) {
    if (!entry || setModifiers(entry, defaultModifiers)) return;
    entries.push_back({entry, defaultModifiers});
}

bool GEditModifiers::getModifiers(const char* entry, int32& out) const {
    for (const Entry& each : entries)
        if (entry && each.name == entry) {
            out = each.modifiers;
            return true;
        }
    return false;
}

bool GEditModifiers::setModifiers(const char* entry, int32 modifiers) {
    for (Entry& each : entries)
        if (entry && each.name == entry) {
            each.modifiers = modifiers;
            return true;
        }
    return false;
}

GEditModifierPool& GEditModifierPool::get() {
    static GEditModifierPool pool;
    return pool;
}

void GEditModifierPool::addGroup(std::unique_ptr<GEditModifiers> group) {
    if (!group) return;
    for (auto& each : groups)
        if (each->getName() == group->getName()) {
            each = std::move(group);
            return;
        }
    groups.push_back(std::move(group));
}

GEditModifiers* GEditModifierPool::findGroup(const char* groupName) const {
    for (const auto& each : groups)
        if (groupName && each->getName() == groupName) return each.get();
    return nullptr;
}

int32 GEditModifierPool::getModifiers(const char* groupName, const char* entry) const {
    int32 modifiers = -1;
    if (GEditModifiers* group = findGroup(groupName)) group->getModifiers(entry, modifiers);
    return modifiers;
}
