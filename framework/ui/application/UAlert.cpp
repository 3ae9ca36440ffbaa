#include "framework/ui/application/UAlert.h"

#include <deque>
#include <mutex>

namespace {

struct Shown {
    std::mutex mutex;
    std::vector<std::string> messages;
    std::deque<int32> answers;
};

Shown& shown() {
    static Shown record;
    return record;
}

} // namespace

int32 UAlert::inform(const char* message, const char*, const char*, const char*, const char*) {
    Shown& record = shown();
    std::lock_guard<std::mutex> hold(record.mutex);
    record.messages.emplace_back(message ? message : "");
    if (record.answers.empty()) return 1;
    const int32 answer = record.answers.front();
    record.answers.pop_front();
    return answer;
}

void UAlert::scriptAnswers(const std::vector<int32>& answers) {
    Shown& record = shown();
    std::lock_guard<std::mutex> hold(record.mutex);
    record.answers.insert(record.answers.end(), answers.begin(), answers.end());
}

void UAlert::clearScriptedAnswers() {
    Shown& record = shown();
    std::lock_guard<std::mutex> hold(record.mutex);
    record.answers.clear();
}

std::vector<std::string> UAlert::getShownMessages() {
    Shown& record = shown();
    std::lock_guard<std::mutex> hold(record.mutex);
    return record.messages;
}

void UAlert::clearShownMessages() {
    Shown& record = shown();
    std::lock_guard<std::mutex> hold(record.mutex);
    record.messages.clear();
}
