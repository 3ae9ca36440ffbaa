#include "framework/ui/windows/UGuiValues.h"
#include "platform/PlatModuleEnd.h"

#include <cstring>

namespace {

bool isShared(const char* name) {
    return name && (std::strncmp(name, "ctrl|", 5) == 0 || std::strncmp(name, "glob|", 5) == 0);
}

} // namespace

namespace {

// The shared values with the table's own references, released at the module's end.
struct ValueTable : std::map<std::string, CmObject*> {
    ValueTable() = default;
    ValueTable(const ValueTable&) = delete;
    ValueTable& operator=(const ValueTable&) = delete;
    ~ValueTable() {
        for (auto& [name, value] : *this)
            if (value) value->release();
    }
};

} // namespace

std::map<std::string, CmObject*>& UGuiValues::table() {
    // Lives as long as the module: views going in static destruction may still ask.
    static std::atomic<ValueTable*> values{nullptr};
    return plat::moduleSingleton(values);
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
