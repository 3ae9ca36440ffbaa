#include "framework/ui/views/UTimer.h"

#include "framework/ui/application/UController.h"
#include "platform/PlatEvents.h"

UTimer::UTimer(CmObject* target, int32 id, int32 interval) : target(target), id(id), interval(interval) {
    loopTimer = plat::installTimer(interval, interval, [this](plat::TimerId) {
        if (UController* controller = UController::getController()) controller->timerFired(this);
    });
}

UTimer::~UTimer() {
    plat::removeTimer(loopTimer);
}
