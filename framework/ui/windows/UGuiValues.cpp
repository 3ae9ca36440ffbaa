#include "framework/ui/windows/UGuiValues.h"

#include <cstring>

namespace {

bool isShared(const char* name) {
    return name && (std::strncmp(name, "ctrl|", 5) == 0 || std::strncmp(name, "glob|", 5) == 0);
}

} // namespace

std::map<std::string, CmObject*>& UGuiValues::table() {
    // Never destroyed: views going at exit may still ask.
    static auto* values = new std::map<std::string, CmObject*>;
    return *values;
}

CmObject* UGuiValues::lookup(const char* name) {
    if (!isShared(name)) return nullptr;
    const auto found = table().find(name);
    return found == table().end() ? nullptr : found->second;
}

bool UGuiValues::set(const char* name, CmObject* value) {
    if (!isShared(name)) return false;
    auto& values = table();
    const auto found = values.find(name);
    if (value) value->addRef();
    if (found != values.end()) {
        releaseObject(found->second);
        if (value)
            found->second = value;
        else
            values.erase(found);
    } else if (value) {
        values.emplace(name, value);
    }
    return true;
}

void UGuiValues::clear() {
    for (auto& [name, value] : table())
        releaseObject(value);
    table().clear();
}
