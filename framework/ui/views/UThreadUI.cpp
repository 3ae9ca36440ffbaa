#include "framework/ui/views/UThreadUI.h"

#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/views/UPanel.h"
#include "platform/PlatClock.h"
#include "platform/PlatEvents.h"

void UThreadUI::postAndWait(FMessage* message) {
    FMessenger* messenger = FMessenger::instance;
    UController* controller = UController::getController();
    // On the main thread (or before there is a messenger) nobody else would deliver it: waiting
    // would never end, so the request runs here.
    if (!messenger || !controller || controller->isMainThread()) {
        notify(message);
        message->release();
        return;
    }
    messenger->post(this, message, false);
    // A loop timer fires on the main thread, in its event loop and in every nested (modal) loop,
    // so the request is delivered even while a dialog runs there, in the order a pass delivers.
    plat::installTimer(0, 0, [](plat::TimerId) {
        if (UController* main = UController::getController())
            main->deliverPending();
        else if (FMessenger* alone = FMessenger::instance)
            alone->dispatch();
    });
    plat::currentClock().wake();
    done.wait();
}

int32 UThreadUI::postAlert(UAlertParams* params) {
    auto* message = new FMessage("alert");
    message->setObject("params", params, 1);
    postAndWait(message);
    return result;
}

int32 UThreadUI::alert(int32 kind, const char* message, const char* first, const char* second, const char* third,
                       bool* checkBox) {
    UThreadUI request;
    return request.postAlert(new UAlertParams(kind, message, first, second, third, kind == kAsk ? checkBox : nullptr));
}

int32 UThreadUI::ask(const char* message, const char* defaultText, const char* cancelText, const char* otherText,
                     bool* doNotShowAgain) {
    return alert(kAsk, message, defaultText, cancelText, otherText, doNotShowAgain);
}

int32 UThreadUI::inform(const char* message, const char* defaultText, const char* cancelText, const char* otherText,
                        bool* doNotShowAgain) {
    return alert(kInform, message, defaultText, cancelText, otherText, doNotShowAgain);
}

void UThreadUI::runModal(UModalDialog* dialog) {
    if (!dialog) return;
    auto* message = new FMessage("runModal");
    message->setObject("dlg", dialog, 0);
    UThreadUI request;
    request.postAndWait(message);
}

int32 UThreadUI::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("alert")) {
        if (auto* params = dynamic_cast<UAlertParams*>(message->getObject("params"))) {
            if (params->kind == kAsk)
                result = UAlert::ask(params->message, params->defaultText, params->cancelText, params->otherText,
                                     params->doNotShowAgain);
            else if (params->kind == kInform)
                result = UAlert::inform(params->message, params->defaultText, params->cancelText, params->otherText,
                                        nullptr);
        }
    } else if (message->hasName("runModal")) {
        if (auto* dialog = dynamic_cast<UModalDialog*>(message->getObject("dlg"))) dialog->runModal();
    } else {
        return 0;
    }
    done.signalAll();
    return 1;
}
