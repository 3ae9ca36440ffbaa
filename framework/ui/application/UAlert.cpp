#include "framework/ui/application/UAlert.h"

#include <mutex>

namespace {

struct Shown {
    std::mutex mutex;
    std::vector<std::string> messages;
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
    return 1;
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
