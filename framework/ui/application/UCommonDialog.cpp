#include "framework/ui/application/UCommonDialog.h"

#include <deque>
#include <mutex>

namespace {

struct Script {
    std::mutex mutex;
    std::deque<std::optional<std::string>> answers;
    std::vector<UCommonDialog::Question> questions;
};

Script& script() {
    static Script record;
    return record;
}

} // namespace

bool UCommonDialog::askString(const char* title, const char* label, const char* initial, FTypes::String& result,
                              bool password) {
    Script& record = script();
    std::optional<std::string> answer;
    {
        std::lock_guard<std::mutex> hold(record.mutex);
        record.questions.push_back({title ? title : "", label ? label : "", initial ? initial : "", password});
        if (!record.answers.empty()) {
            answer = record.answers.front();
            record.answers.pop_front();
        }
    }
    if (!answer) return false;
    result.assign(answer->c_str());
    return true;
}

void UCommonDialog::scriptAnswer(std::optional<std::string> text) {
    Script& record = script();
    std::lock_guard<std::mutex> hold(record.mutex);
    record.answers.push_back(std::move(text));
}

void UCommonDialog::clearScript() {
    Script& record = script();
    std::lock_guard<std::mutex> hold(record.mutex);
    record.answers.clear();
}

std::vector<UCommonDialog::Question> UCommonDialog::getQuestions() {
    Script& record = script();
    std::lock_guard<std::mutex> hold(record.mutex);
    return record.questions;
}

void UCommonDialog::clearQuestions() {
    Script& record = script();
    std::lock_guard<std::mutex> hold(record.mutex);
    record.questions.clear();
}
