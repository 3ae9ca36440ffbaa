#include "framework/ui/application/UCommonDialog.h"

#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UFrame.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/menus/UValueBox.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/windows/UComboBox.h"
#include "platform/PlatOpen.h"

#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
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

struct Metrics {
    int32 m = 0, f = 0, h = 0;
};

Metrics dialogMetrics() {
    Metrics metrics;
    UScheme* scheme = UScheme::getDialogScheme() ? UScheme::getDialogScheme() : UScheme::getSystemScheme();
    if (!scheme) return metrics;
    metrics.m = scheme->getMetric(UScheme::findMetricIndex("margin"));
    metrics.f = scheme->getMetric(UScheme::findMetricIndex("datafieldheight"));
    metrics.h = scheme->getMetric(UScheme::findMetricIndex("buttonheight"));
    return metrics;
}

// A row f high, m from the frame's left, as wide as the frame less 2m, centred vertically.
URect centredRow(const UView* frame, const Metrics& metrics) {
    const int32 top = (frame->getHeight() - metrics.f) / 2;
    return URect(metrics.m, top, frame->getWidth() - metrics.m, top + metrics.f);
}

UTranslatableString nameText{"Name", false};
UTranslatableString passwordText{"Password", false};

} // namespace

UCommonDialog::UCommonDialog(const URect& frame, const char* title, int32 style)
    : UModalDialog(frame, style | kStyle, title) {}

UCommonDialog::UCommonDialog(const UCommonDialog& other)
    : UModalDialog(other.getFrame(), other.getStyle(), other.getName().str()), accepted(other.accepted) {}

void UCommonDialog::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return;
    if (value->getTag() == kOkTag) {
        accepted = true;
        close();
    } else if (value->getTag() == kCancelTag) {
        close();
    }
}

UCommonDialog* UCommonDialog::make(int32 width, int32 height, const char* title, int32 style, bool innerFrame) {
    auto* dialog = new UCommonDialog(URect(150, 150, 150 + width, 150 + height), title, style);
    const Metrics metrics = dialogMetrics();
    if (innerFrame) {
        URect rect(0, 0, dialog->getWidth(), dialog->getHeight() - metrics.h - metrics.m);
        rect.inset(metrics.m);
        dialog->inner = new UFrame(rect, 3);
        dialog->addView(dialog->inner);
    }
    dialog->addOkCancelButtons(kOkTag, kCancelTag);
    return dialog;
}

bool UCommonDialog::run(UCommonDialog* dialog, UView* focus, const Question& question,
                        const std::function<void(const std::string&)>& apply) {
    Script& record = script();
    std::optional<std::optional<std::string>> scripted;
    {
        std::lock_guard<std::mutex> hold(record.mutex);
        record.questions.push_back(question);
        // Scripted answers stand for the user only in a headless test run.
        if (!record.answers.empty() && plat::isHeadlessSession()) {
            scripted = record.answers.front();
            record.answers.pop_front();
        }
    }
    dialog->setFocusView(focus);
    bool ok = false;
    if (scripted) {
        if (*scripted) apply(**scripted);
        ok = scripted->has_value();
        // Never shown: no modal loop to end.
        dialog->UWindow::close();
        return ok;
    }
    // Closing drops the window's own reference; this one keeps the dialog readable.
    dialog->addRef();
    dialog->runModal();
    if (!dialog->isClosed()) dialog->close();
    ok = dialog->accepted;
    dialog->release();
    return ok;
}

int32 UCommonDialog::askInteger(const char* title, const char* label, int32 value, int32 minimum, int32 maximum) {
    if (minimum > maximum) std::swap(minimum, maximum);
    UCommonDialog* dialog = make(250, 100, title, 0, true);
    auto* number = new UIntValue(minimum, maximum);
    number->setValue(value);
    auto* box = new UValueBox(centredRow(dialog->inner, dialogMetrics()), 0, number, label, 45);
    dialog->inner->addView(box);
    const bool ok = run(dialog, box, {title ? title : "", label ? label : "", std::to_string(value), false},
                        [number](const std::string& text) { number->setValue(std::atoi(text.c_str())); });
    const int32 answer = ok ? number->getValue() : 0;
    number->release();
    return answer;
}

float UCommonDialog::askFloat(const char* title, const char* label, float value, float minimum, float maximum) {
    if (std::isnan(minimum) || std::isnan(maximum)) minimum = maximum = 0.f;
    if (minimum > maximum) std::swap(minimum, maximum);
    if (std::isnan(value)) value = minimum;
    value = std::min(std::max(value, minimum), maximum);
    UCommonDialog* dialog = make(250, 100, title, 0, true);
    const Metrics metrics = dialogMetrics();
    auto* number = new UFloatValue(minimum, maximum);
    number->setFloatValue(value, false);
    const int32 top = (dialog->inner->getHeight() - metrics.f) / 2;
    auto* box = new UValueBox(URect(metrics.m, top, metrics.m + 60, top + metrics.f), 0, number, label, 60);
    dialog->inner->addView(box);
    const bool ok = run(dialog, box, {title ? title : "", label ? label : "", std::to_string(value), false},
                        [number](const std::string& text) {
                            const float typed = std::strtof(text.c_str(), nullptr);
                            number->setFloatValue(std::isnan(typed) ? number->getFloatMin() : typed, false);
                        });
    float answer = ok ? number->getFloatValue() : 0.f;
    if (std::isnan(answer)) answer = 0.f;
    number->release();
    return answer;
}

bool UCommonDialog::askString(const char* title, const char* label, const char* initial, FTypes::String& result,
                              bool password) {
    UCommonDialog* dialog = make(350, 90, title, 0x800430F3, true);
    dialog->setSizeLimits(URect(350, 90, 1000, 90));
    dialog->inner->setAttachment(kAttachMask);
    auto* text = new UStringValue(initial);
    const URect row = centredRow(dialog->inner, dialogMetrics());
    UTextEdit* field =
        password ? new UPasswordDisplay(row, 17, text, label, 150) : new UTextEdit(row, 17, text, label, 150);
    field->setAttachment(kAttachMask);
    dialog->inner->addView(field);
    const bool ok = run(dialog, field, {title ? title : "", label ? label : "", initial ? initial : "", password},
                        [text](const std::string& typed) { text->setText(typed.c_str()); });
    if (ok) result.assign(text->getText().str());
    text->release();
    return ok;
}

bool UCommonDialog::askChoice(const char* title, const char* label, const char* initial, FTypes::String& result,
                              UStringListValue* choices) {
    UCommonDialog* dialog = make(350, 90, title, 0, false);
    const Metrics metrics = dialogMetrics();
    auto* text = new UStringValue(initial);
    const int32 top = (90 - metrics.f - metrics.h - metrics.m) / 2;
    auto* combo = new UComboBox(URect(metrics.m, top, 350 - metrics.m, top + metrics.f), 1, text, choices, label, 0);
    dialog->addView(combo);
    const bool ok =
        run(dialog, combo->getEditView(), {title ? title : "", label ? label : "", initial ? initial : "", false},
            [text](const std::string& typed) { text->setText(typed.c_str()); });
    if (ok) result.assign(text->getText().str());
    text->release();
    return ok;
}

bool UCommonDialog::askLogin(const char* title, const char* message, const char* initialUser,
                             const char* initialPassword, FTypes::String& user, FTypes::String& password) {
    const Metrics metrics = dialogMetrics();
    UCommonDialog* dialog = make(350, 180, title, 0, false);
    URect frame = dialog->getFrame();
    frame.bottom = frame.top + 3 * metrics.f + 7 * metrics.m + metrics.h;
    dialog->setFrame(frame, false);
    dialog->removeAllViews();
    URect rect(0, 0, dialog->getWidth(), dialog->getHeight() - metrics.h - metrics.m);
    rect.inset(metrics.m);
    dialog->inner = new UFrame(rect, 3);
    dialog->addView(dialog->inner);
    dialog->setDefaultButton(nullptr);
    dialog->addOkCancelButtons(kOkTag, kCancelTag);
    const int32 right = dialog->inner->getWidth() - 2 * metrics.m;
    auto rowAt = [&](int32 index) {
        const int32 top = index * (metrics.m + metrics.f);
        return URect(metrics.m, top, right, top + metrics.f);
    };
    if (message && *message) dialog->inner->addView(new ULabel(rowAt(0), message, 1));
    auto* name = new UStringValue(initialUser);
    auto* secret = new UStringValue(initialPassword);
    auto* nameField = new UTextEdit(rowAt(1), 0, name, nameText.getText(), 150);
    auto* secretField = new UPasswordDisplay(rowAt(2), 0, secret, passwordText.getText(), 150);
    dialog->inner->addView(nameField);
    dialog->inner->addView(secretField);
    const bool ok =
        run(dialog, nameField, {title ? title : "", message ? message : "", initialUser ? initialUser : "", true},
            [name, secret](const std::string& typed) {
                const size_t split = typed.find('\n');
                name->setText(typed.substr(0, split).c_str());
                secret->setText(split == std::string::npos ? "" : typed.substr(split + 1).c_str());
            });
    if (ok) {
        user.assign(name->getText().str());
        password.assign(secret->getText().str());
    }
    name->release();
    secret->release();
    return ok;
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
