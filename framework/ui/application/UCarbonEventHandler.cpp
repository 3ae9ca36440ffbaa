#include "framework/ui/application/UCarbonEventHandler.h"

#include <mutex>

namespace {

struct HandlerState {
    std::mutex lock;
    bool handlersInstalled = false;
    int32 idleUsers = 0;
    bool timerRunning = false;
};

HandlerState& state() {
    static HandlerState handlers;
    return handlers;
}

} // namespace

void UCarbonEventHandler::installApplicationHandlers() {
    std::lock_guard guard(state().lock);
    state().handlersInstalled = true;
}

void UCarbonEventHandler::removeApplicationHandlers() {
    std::lock_guard guard(state().lock);
    state().handlersInstalled = false;
    if (state().idleUsers > 0) {
        state().idleUsers = 0;
        state().timerRunning = false;
    }
}

bool UCarbonEventHandler::areApplicationHandlersInstalled() {
    std::lock_guard guard(state().lock);
    return state().handlersInstalled;
}

void UCarbonEventHandler::startIdleTimer() {
    std::lock_guard guard(state().lock);
    if (state().idleUsers++ == 0) state().timerRunning = true;
}

void UCarbonEventHandler::stopIdleTimer() {
    std::lock_guard guard(state().lock);
    // Kept from going below 0: an unbalanced stop must not keep the next start from running it.
    if (state().idleUsers <= 0) return;
    if (--state().idleUsers == 0) state().timerRunning = false;
}

int32 UCarbonEventHandler::getIdleTimerUsers() {
    std::lock_guard guard(state().lock);
    return state().idleUsers;
}

bool UCarbonEventHandler::isIdleTimerRunning() {
    std::lock_guard guard(state().lock);
    return state().timerRunning;
}
