#include "framework/ui/application/UAlert.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/views/UThreadUI.h"
#include "framework/ui/views/UTimer.h"
#include "platform/PlatAlerts.h"

#include <cstring>
#include <mutex>

bool UAlert::dialogFlag = false;

namespace UStandardTexts {
UTranslatableString yes{"Yes", false}, no{"No", false}, cancel{"Cancel", false}, ok{"OK", false},
    continueText{"Continue", false}, save{"Save", false}, apply{"Apply", false}, reset{"Reset", false},
    replace{"Replace", false}, deleteText{"Delete", false}, remove{"Remove", false}, selectAll{"Select All", false},
    selectNone{"Select None", false};
} // namespace UStandardTexts

namespace {

// The texts the alerts themselves compare with; apart from the standard button texts.
UTranslatableString okText{"OK", false};
UTranslatableString cancelText{"Cancel", false};
UTranslatableString dontSaveText{"Don't Save", false};

struct Shown {
    std::mutex mutex;
    std::vector<std::string> messages;
};

Shown& shown() {
    static Shown record;
    return record;
}

void record(const char* message) {
    Shown& list = shown();
    std::lock_guard<std::mutex> hold(list.mutex);
    list.messages.emplace_back(message ? message : "");
}

bool sameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// The wait cursor is off while an alert is up, and back on every way out.
class WaitCursorPause {
public:
    WaitCursorPause() : controller(UController::getController()) {
        paused = controller && controller->isWaitCursor();
        if (paused) controller->setWaitCursor(false);
    }
    WaitCursorPause(const WaitCursorPause&) = delete;
    WaitCursorPause& operator=(const WaitCursorPause&) = delete;
    ~WaitCursorPause() {
        if (paused) controller->setWaitCursor(true);
    }

private:
    UController* controller;
    bool paused = false;
};

// The system alert runs a loop of its own: the idle timer keeps the idle step going meanwhile.
class IdleTimerUse {
public:
    IdleTimerUse() { UCarbonEventHandler::startIdleTimer(); }
    IdleTimerUse(const IdleTimerUse&) = delete;
    IdleTimerUse& operator=(const IdleTimerUse&) = delete;
    ~IdleTimerUse() { UCarbonEventHandler::stopIdleTimer(); }
};

int32 showStandardAlert(plat::AlertKind kind, const char* message, const char* first, const char* second,
                        const char* third) {
    plat::AlertParams params;
    params.kind = kind;
    params.message = message ? message : "";
    if (first) params.defaultText = first;
    if (second) params.cancelText = second;
    if (third) params.otherText = third;
    params.defaultButton = first ? 1 : 0;
    if (second) params.cancelButton = sameText(third, cancelText.getText()) ? 3 : 2;
    UAlert::notifyUser();
    IdleTimerUse idle;
    return plat::runStandardAlert(params);
}

int32 show(plat::AlertKind kind, const char* message, const char* first, const char* second, const char* third,
           bool* checkBox) {
    record(message);
    WaitCursorPause cursor;
    if (checkBox) *checkBox = false;
    if (kind == plat::kAlertCaution && sameText(second, dontSaveText.getText())) {
        UAlert::notifyUser();
        return plat::runAskSaveDialog(message ? message : "");
    }
    return showStandardAlert(kind, message, first, second, third);
}

bool onWorkerThread() {
    UController* controller = UController::getController();
    return controller && !controller->isMainThread();
}

FUnknown* createAlert() { return &UAlertImp::getInstance(); }

struct HostClassRegistration {
    HostClassRegistration() {
        FHostClasses::addRegistrationHook([] { FHostClasses::registerClass(IAlert::iid.getData(), createAlert); });
    }
} hostClassRegistration;

} // namespace

int32 UAlert::ask(const char* message, const char* firstButton, const char* secondButton, const char* thirdButton,
                  bool* checkBox) {
    if (onWorkerThread())
        return UThreadUI::alert(UThreadUI::kAsk, message, firstButton, secondButton, thirdButton, checkBox);
    return show(plat::kAlertCaution, message, firstButton, secondButton, thirdButton, checkBox);
}

int32 UAlert::inform(const char* message, const char* firstButton, const char* secondButton, const char* thirdButton,
                     bool* checkBox) {
    if (onWorkerThread())
        return UThreadUI::alert(UThreadUI::kInform, message, firstButton, secondButton, thirdButton, nullptr);
    return show(plat::kAlertNote, message, firstButton ? firstButton : okText.getText(), secondButton, thirdButton,
                checkBox);
}

void UAlert::notifyUser() {
    if (plat::isFrontProcess()) return;
    plat::requestAttention();
    if (UController* controller = UController::getController())
        controller->createTimer(&StopNotification::getInstance(), 0, 1000);
}

std::vector<std::string> UAlert::getShownMessages() {
    Shown& list = shown();
    std::lock_guard<std::mutex> hold(list.mutex);
    return list.messages;
}

void UAlert::clearShownMessages() {
    Shown& list = shown();
    std::lock_guard<std::mutex> hold(list.mutex);
    list.messages.clear();
}

StopNotification& StopNotification::getInstance() {
    static StopNotification instance;
    return instance;
}

int32 StopNotification::notify(FMessage* message) {
    if (!message || !message->hasName("Timer")) return 0;
    plat::cancelAttention();
    auto* timer = static_cast<UTimer*>(message->getObject("Timer"));
    UController* controller = UController::getController();
    if (controller && timer) controller->destroyTimer(timer);
    return 1;
}

UAlertImp& UAlertImp::getInstance() {
    static UAlertImp instance;
    return instance;
}

int32 UAlertImp::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (IAlert::iid == iid) {
        *obj = static_cast<IAlert*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

void UAlert::scriptAnswers(const std::vector<int32>& buttons) {
    for (int32 button : buttons)
        plat::pushAlertAnswer(plat::AlertAnswer{plat::AlertAnswer::kButton, button});
}

void UAlert::clearScriptedAnswers() {
    plat::clearAlertAnswers();
}
