#include "framework/ui/application/UController.h"

#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FException.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UAlert.h"

namespace {

void deliverDeferredChanges() {
    if (FDependencies* dependencies = FDependencies::instance) dependencies->deliverDeferredChanges(nullptr);
}

void dispatchMessages() {
    if (FMessenger* messenger = FMessenger::instance) messenger->dispatch();
}

} // namespace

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
    runGuarded([] {
        dispatchMessages();
        deliverDeferredChanges();
    });
}
