#pragma once

#include "platform/PlatEvents.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// The headless stand-in of the core high-level events between programs: a class and an id, and for the
// document events a direct parameter that is a list of file items. An item that cannot be read
// as a file is an empty text.
constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
    return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16 |
           std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint32_t(std::uint8_t(code[3]));
}

struct CoreEvent {
    std::uint32_t eventClass = 0;
    std::uint32_t eventID = 0;
    bool hasList = true;
    bool missingRequired = false;
    std::vector<std::string> items;
};

constexpr std::int32_t kErrEventNotHandled = -1708;
constexpr std::int32_t kErrUserCanceled = -128;
constexpr std::int32_t kErrHandlerTable = -1717;

using CoreEventHandler = std::function<std::int32_t(const CoreEvent&)>;
// 0, or kErrHandlerTable without a handler function.
std::int32_t installCoreEventHandler(std::uint32_t eventClass, std::uint32_t eventID, CoreEventHandler handler);
void removeCoreEventHandlers();
// The handler's answer; kErrEventNotHandled when none is installed.
std::int32_t sendCoreEvent(const CoreEvent& event);
// The open-documents event a program started with file arguments gets: every argument after the
// program's name that does not start with '-'; false when there is none. An argument naming no
// readable file becomes an empty item.
bool documentsEventFromArguments(int argc, const char* const* argv, CoreEvent& out);

// The "Apple event received" event that carries a high-level event to the application's event
// handlers; they give it to processAppleEvent.
EventRef makeAppleEvent(const CoreEvent& event);
// Sends the carried event through the handler table; false when the event carries none (it
// cannot be converted), whatever the handler answers otherwise.
bool processAppleEvent(const Event& event);

} // namespace plat
