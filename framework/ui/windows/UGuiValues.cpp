/*
 * Turns text paths such as "ctrl|int|0|10|5" into values and shares them by path. lookup filters
 * the scope and findValue searches the entries, creating one when none matches. Controller values
 * are shared per controller and only observed, their entries going when update hears of their end;
 * global values are held by a reference until the registry is destroyed.
 */
#include "framework/ui/windows/UGuiValues.h"

#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UValue.h"
#include "platform/PlatModuleEnd.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool hasScope(const char* path, const char* scope) {
    // Both scopes are five characters long with their bar, which is what the fixed length relies
    // on.
    return path && std::strncmp(path, scope, 5) == 0;
}

std::vector<std::string> splitPath(const char* path) {
    std::vector<std::string> parts;
    const std::string text(path);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('|', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        const auto first = part.find_first_not_of(" \t\r\n");
        const auto last = part.find_last_not_of(" \t\r\n");
        // Parts are trimmed and empty ones dropped, so later parts move up: "ctrl|int||5" makes 5
        // the minimum.
        if (first != std::string::npos) parts.push_back(part.substr(first, last - first + 1));
        start = end + 1;
    }
    return parts;
}

// A decimal integer held to 32 bits; what is no number counts 0.
int32 toInteger(const std::string& text) {
    errno = 0;
    // strtoll stops at its own limits, so the clamp still picks the right end: 99999999999 becomes
    // 2147483647.
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    return int32(std::clamp<long long>(parsed, INT32_MIN, INT32_MAX));
}

} // namespace

GuiValueEntry::GuiValueEntry(const char* path, IController* owner) : owner(owner), value(createValue(path)) {
    *static_cast<FString*>(this) = path ? path : "";
}

UValue* GuiValueEntry::createValue(const char* path) {
    // Also keeps a null path from reaching splitPath, which builds a string from it.
    if (!hasScope(path, "ctrl|") && !hasScope(path, "glob|")) return nullptr;
    const std::vector<std::string> parts = splitPath(path);
    if (parts.size() < 2 || (parts[0] != "ctrl" && parts[0] != "glob")) return nullptr;
    if (parts[1] == "bool") {
        auto* made = new UValue;
        made->setValue(parts.size() > 2 && parts[2] == "true" ? 1 : 0);
        return made;
    }
    if (parts[1] != "int") return nullptr;
    // The range starts as 0 to 0, so the limits are set before the value. Parts left out keep 0.
    auto* made = new UIntValue(0, 0);
    if (parts.size() > 2) made->setMin(toInteger(parts[2]));
    if (parts.size() > 3) made->setMax(toInteger(parts[3]));
    if (parts.size() > 4) made->setValue(toInteger(parts[4]));
    return made;
}

UGuiValues::~UGuiValues() {
    // A controller value that outlives the registry must not tell it of its end.
    for (GuiValueEntry* entry : controllerEntries) {
        // The registry holds no reference of its own to a controller value, so it only stops
        // observing; the global values below are released.
        if (entry->value) entry->value->removeDependent(this);
        delete entry;
    }
    controllerEntries.clear();
    for (GuiValueEntry* entry : globalEntries) {
        if (entry->value) entry->value->release();
        delete entry;
    }
    globalEntries.clear();
}

UGuiValues& UGuiValues::getInstance() {
    // Lives as long as the module: views going in static destruction may still ask.
    static std::atomic<UGuiValues*> registry{nullptr};
    return plat::moduleSingleton(registry);
}

UValue* UGuiValues::lookup(const char* path, IController* controller) {
    if (!hasScope(path, "ctrl|") && !hasScope(path, "glob|")) return nullptr;
    return getInstance().findValue(path, controller);
}

UValue* UGuiValues::findValue(const char* path, IController* controller) {
    if (hasScope(path, "ctrl|")) {
        // The same path under another controller gets its own value. The value is returned without
        // an added reference, unlike a global one.
        for (GuiValueEntry* entry : controllerEntries)
            if (entry->owner == controller && entry->compare(path) == 0) return entry->value;
        auto* entry = new GuiValueEntry(path, controller);
        if (!entry->value) {
            // Nothing to share: the same path gives nothing again.
            delete entry;
            return nullptr;
        }
        controllerEntries.push_back(entry);
        entry->value->addDependent(this);
        return entry->value;
    }
    if (hasScope(path, "glob|")) {
        GuiValueEntry* found = nullptr;
        for (GuiValueEntry* entry : globalEntries)
            if (entry->compare(path) == 0) found = entry;
        if (!found) {
            found = new GuiValueEntry(path, nullptr);
            // An entry without a value is kept too, so a malformed global path is parsed only
            // once.
            globalEntries.push_back(found);
        }
        if (!found->value) return nullptr;
        // Each lookup adds a reference for the caller, besides the one the registry keeps from
        // creation.
        found->value->addRef();
        return found->value;
    }
    return nullptr;
}

void UGuiValues::update(CmObject* sender, int32 message) {
    if (message != kDestroyed) return;
    const auto found = std::find_if(controllerEntries.begin(), controllerEntries.end(),
                                    [sender](const GuiValueEntry* entry) { return entry->value == sender; });
    if (found == controllerEntries.end()) return;
    GuiValueEntry* entry = *found;
    // The entry leaves the list, so the next lookup of its path makes a new value from the text
    // instead of returning the dead one. Its pointer was copied first because erasing invalidates
    // the iterator.
    controllerEntries.erase(found);
    if (entry->value) entry->value->removeDependent(this);
    delete entry;
}
