/*
 * Keeps one process-wide table from an event's class and id to a handler function, and sends
 * events through it. An event goes to sendCoreEvent directly, or makeAppleEvent wraps it in an
 * Event from which processAppleEvent later unpacks and sends it.
 */
#include "platform/PlatCoreEvents.h"

#include <map>
#include <unistd.h>
#include <utility>

namespace plat {

namespace {

std::map<std::pair<std::uint32_t, std::uint32_t>, CoreEventHandler>& handlers() {
    static std::map<std::pair<std::uint32_t, std::uint32_t>, CoreEventHandler> table;
    return table;
}

} // namespace

std::int32_t installCoreEventHandler(std::uint32_t eventClass, std::uint32_t eventID, CoreEventHandler handler) {
    if (!handler) return kErrHandlerTable;
    // A second handler for the same class and id replaces the first.
    handlers()[{eventClass, eventID}] = std::move(handler);
    return 0;
}

void removeCoreEventHandlers() {
    handlers().clear();
}

std::int32_t sendCoreEvent(const CoreEvent& event) {
    const auto found = handlers().find({event.eventClass, event.eventID});
    return found == handlers().end() ? kErrEventNotHandled : found->second(event);
}

bool documentsEventFromArguments(int argc, const char* const* argv, CoreEvent& out) {
    out = CoreEvent();
    out.eventClass = fourCharCode("aevt");
    out.eventID = fourCharCode("odoc");
    // A null argv stops the loop before it starts, so the answer is false with an empty list.
    for (int i = 1; i < argc && argv; i++) {
        if (!argv[i] || argv[i][0] == '-') continue;
        out.items.emplace_back(::access(argv[i], R_OK) == 0 ? argv[i] : "");
    }
    return !out.items.empty();
}

EventRef makeAppleEvent(const CoreEvent& event) {
    auto carrier = std::make_shared<Event>(kClassAppleEvent, kAppleEventReceived);
    // The carrier holds its own copy, so the caller's event may go away before the carrier is
    // handled.
    carrier->set(kParamDirectObject, std::make_shared<const CoreEvent>(event));
    return carrier;
}

bool processAppleEvent(const Event& event) {
    CoreEventRef carried;
    if (!event.get(kParamDirectObject, carried) || !carried) return false;
    sendCoreEvent(*carried);
    return true;
}

} // namespace plat
