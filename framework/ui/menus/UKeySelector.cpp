/*
 * Collects typed characters in a lower-case prefix and selects an item of the target whose text
 * begins with it. keyDown does the matching, and the first match registers the selector for idle
 * messages, by which notify drops a prefix that has grown too old. lastTime doubles as the active
 * flag: it is -1 while no prefix is pending, and endPrefix resets it together with the text and
 * the registration.
 */
#include "framework/ui/menus/UKeySelector.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/IKeySelector.h"
#include "framework/ui/menus/UKeyCode.h"

#include <cctype>
#include <cstring>
#include <strings.h>

UKeySelector::~UKeySelector() {
    if (isActive())
        if (UController* controller = UController::getController()) controller->removeIdleReceiver(this);
}

void UKeySelector::endPrefix() {
    if (UController* controller = UController::getController()) controller->removeIdleReceiver(this);
    lastTime = -1;
    typed.clear();
}

bool UKeySelector::keyDown(const UKeyCode& key) {
    const auto byte = static_cast<unsigned char>(key.character);
    // Bytes above 127 are parts of UTF-8 sequences, not letters of their own.
    if (key.modifiers != 0 || byte == 0 || byte > 127 || !std::isprint(byte) || !target) {
        if (isActive()) endPrefix();
        return false;
    }
    // A late key starts afresh even when no idle step came in between.
    if (isActive() && uint32(UController::getTicks()) - uint32(lastTime) > uint32(kPrefixMilliseconds)) endPrefix();
    const char c = char(std::tolower(byte));
    int32 start = -1;
    const char* text = target->getFirstItem(start, nullptr);
    if (!text && start < 0) return false;
    int32 index = start;
    // A first letter starts the search behind the start item, so typing it again after a pause can
    // move on; a longer prefix tests the start item first, which may still fit.
    if (typed.empty()) text = target->getNextItem(index, nullptr);
    const size_t n = typed.size();
    // Every item once, the start item last; getNextItem wraps to the first item.
    for (int32 visited = 0;; ++visited) {
        // With "s" typed and 'a' arriving, n is 1: text[1] must be 'a' and the first character
        // must match "s" in either case.
        if (text && std::strlen(text) > n && std::tolower(static_cast<unsigned char>(text[n])) == c &&
            strncasecmp(text, typed.c_str(), n) == 0) {
            // Registration has to come before lastTime is set, since isActive reads lastTime.
            if (!isActive())
                if (UController* controller = UController::getController()) controller->addIdleReceiver(this);
            lastTime = int64(UController::getTicks());
            typed.push_back(c);
            target->selectItem(index == start ? -1 : index, nullptr);
            return true;
        }
        if (visited > 0 && index == start) break;
        const int32 before = index;
        text = target->getNextItem(index, nullptr);
        if (index == before) break;
    }
    target->selectItem(-1, nullptr);
    return false;
}

int32 UKeySelector::notify(FMessage* message) {
    if (!message || !message->hasName("Idle")) return 0;
    if (isActive() && uint32(UController::getTicks()) - uint32(lastTime) <= uint32(kPrefixMilliseconds)) return 1;
    endPrefix();
    return 1;
}
