#include "framework/ui/application/UController.h"

#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FException.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UAlert.h"
#include "platform/PlatClock.h"

#include <mutex>

namespace {

void deliverDeferredChanges() {
    if (FDependencies* dependencies = FDependencies::instance) dependencies->deliverDeferredChanges(nullptr);
}

void dispatchMessages() {
    if (FMessenger* messenger = FMessenger::instance) messenger->dispatch();
}

} // namespace

UController* UController::instance = nullptr;

UController::UController() {
    instance = this;
}

UController::~UController() {
    if (instance == this) instance = nullptr;
}

uint32 UController::getTicks() {
    return plat::tickMilliseconds();
}

void UController::addIdleReceiver(CmObject* receiver) {
    if (!receiver) return;
    std::lock_guard<FLock> hold(idleLock);
    idleReceivers.add(receiver);
}

void UController::removeIdleReceiver(CmObject* receiver) {
    std::lock_guard<FLock> hold(idleLock);
    idleReceivers.remove(receiver);
}

void UController::deliverIdle() {
    FMessage message("Idle");
    message.setInt("CurrentTicks", getTicks());
    // Cleared also when a receiver throws.
    struct Delivering {
        bool& flag;
        explicit Delivering(bool& state) : flag(state) { flag = true; }
        ~Delivering() { flag = false; }
    } delivering(deliveringIdle);
    // The count is read again before each index: receivers may come and go while they are called.
    for (int32 index = 0;; index++) {
        CmObject* receiver = nullptr;
        {
            std::lock_guard<FLock> hold(idleLock);
            if (index >= idleReceivers.getCount()) break;
            receiver = idleReceivers.at(index);
        }
        if (receiver) receiver->notify(&message);
    }
}

template <class Step> void UController::runGuarded(Step step) {
    try {
        step();
    } catch (const FException& exception) {
        UAlert::inform(exception.getText(), nullptr, nullptr, nullptr, nullptr);
    } catch (...) {
        // A program in an unknown state: warn, but not without end.
        if (unknownExceptionAlerts < kMaxUnknownExceptionAlerts) {
            unknownExceptionAlerts++;
            UAlert::inform(kUnknownExceptionText, nullptr, nullptr, nullptr, nullptr);
        }
    }
}

void UController::processEvents(int32 passes) {
    for (int32 pass = 0; pass < passes; pass++)
        runGuarded([] {
            deliverDeferredChanges();
            dispatchMessages();
            deliverDeferredChanges();
        });
}

void UController::runIdle() {
    runGuarded([this] {
        deliverIdle();
        dispatchMessages();
        deliverDeferredChanges();
    });
}
