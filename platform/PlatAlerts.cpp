#include "platform/PlatAlerts.h"

#include <deque>
#include <mutex>

namespace plat {

namespace {

struct AlertState {
    std::mutex mutex;
    std::deque<AlertAnswer> answers;
    std::vector<AlertParams> shown;
    std::function<void(const AlertParams&)> hook;
    bool available = true;
    bool front = true;
    bool attention = false;
    std::int32_t attentionCount = 0;
};

AlertState& state() {
    static AlertState alerts;
    return alerts;
}

// Records the alert and takes the next answer of the script.
AlertAnswer present(const AlertParams& params) {
    AlertState& alerts = state();
    std::function<void(const AlertParams&)> hook;
    {
        std::lock_guard<std::mutex> guard(alerts.mutex);
        alerts.shown.push_back(params);
        hook = alerts.hook;
    }
    if (hook) hook(params);
    std::lock_guard<std::mutex> guard(alerts.mutex);
    if (alerts.answers.empty()) return AlertAnswer{};
    AlertAnswer answer = alerts.answers.front();
    alerts.answers.pop_front();
    return answer;
}

bool hasButton(const AlertParams& params, std::int32_t button) {
    switch (button) {
    case 1: return !params.defaultText.empty();
    case 2: return !params.cancelText.empty();
    case 3: return !params.otherText.empty();
    default: return false;
    }
}

} // namespace

std::int32_t runStandardAlert(const AlertParams& params) {
    if (!state().available) return 0;
    const AlertAnswer answer = present(params);
    switch (answer.kind) {
    case AlertAnswer::kButton: return hasButton(params, answer.button) ? answer.button : 0;
    case AlertAnswer::kReturn: return hasButton(params, params.defaultButton) ? params.defaultButton : 0;
    case AlertAnswer::kEscape: return hasButton(params, params.cancelButton) ? params.cancelButton : 0;
    }
    return 0;
}

std::int32_t runAskSaveDialog(const std::string& message) {
    if (!state().available) return 0;
    AlertParams params;
    params.kind = AlertKind(0);
    params.message = message;
    params.defaultText = "Save";
    params.cancelText = "Cancel";
    params.otherText = "Don't Save";
    const AlertAnswer answer = present(params);
    switch (answer.kind) {
    case AlertAnswer::kButton:
        return answer.button >= kAskSave && answer.button <= kAskCancel ? answer.button : 0;
    case AlertAnswer::kReturn: return kAskSave;
    case AlertAnswer::kEscape: return kAskCancel;
    }
    return 0;
}

void pushAlertAnswer(AlertAnswer answer) {
    std::lock_guard<std::mutex> guard(state().mutex);
    state().answers.push_back(answer);
}

void clearAlertAnswers() {
    std::lock_guard<std::mutex> guard(state().mutex);
    state().answers.clear();
}

const std::vector<AlertParams>& shownAlerts() { return state().shown; }

void clearShownAlerts() {
    std::lock_guard<std::mutex> guard(state().mutex);
    state().shown.clear();
}

void setAlertsAvailable(bool available) { state().available = available; }

void setAlertHook(std::function<void(const AlertParams&)> hook) {
    std::lock_guard<std::mutex> guard(state().mutex);
    state().hook = std::move(hook);
}

bool isFrontProcess() { return state().front; }
void setFrontProcess(bool front) { state().front = front; }

void requestAttention() {
    state().attention = true;
    ++state().attentionCount;
}

void cancelAttention() { state().attention = false; }
bool isAttentionRequested() { return state().attention; }
std::int32_t countAttentionRequests() { return state().attentionCount; }

} // namespace plat
