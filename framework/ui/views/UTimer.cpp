#include "framework/ui/views/UTimer.h"

#include "framework/ui/application/UController.h"
#include "platform/PlatEvents.h"

#include <unordered_set>

namespace {

// Timers not yet deleted, so that a second release of a deleted one is recognised. Main thread
// only, as timers are.
std::unordered_set<const UTimer*>& aliveTimers() {
    static std::unordered_set<const UTimer*> timers;
    return timers;
}

} // namespace

UTimer::UTimer(CmObject* target, int32 id, uint32 intervalMs) : target(target), id(id), interval(intervalMs) {
    aliveTimers().insert(this);
    loopTimer = plat::installTimer(interval, interval, [this](plat::TimerId) {
        if (UController* controller = UController::getController()) controller->dispatchTimer(this);
    });
}

UTimer::~UTimer() {
    if (loopTimer) plat::removeTimer(loopTimer);
    aliveTimers().erase(this);
}

bool UTimer::isAlive(const UTimer* timer) {
    return timer && aliveTimers().count(timer) != 0;
}

void UTimer::releaseTimer(UTimer* timer) {
    if (!isAlive(timer)) return;
    if (UController* controller = UController::getController())
        controller->destroyTimer(timer);
    else
        timer->release();
}
