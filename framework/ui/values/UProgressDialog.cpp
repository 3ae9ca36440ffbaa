#include "framework/ui/values/UProgressDialog.h"

#include "framework/ui/values/UProgressIntValue.h"

#include <algorithm>
#include <cstring>

namespace {

// Dialogs and their windows belong to the main thread: no lock.
struct Headless {
    std::vector<UProgressDialog::Record> records;
    // Shown dialogs, oldest first.
    std::vector<UProgressDialog*> shown;
    int32 abortAt = -1;
};

Headless& headless() {
    static Headless state;
    return state;
}

void forget(UProgressDialog* dialog) {
    auto& shown = headless().shown;
    shown.erase(std::remove(shown.begin(), shown.end(), dialog), shown.end());
}

} // namespace

UProgressDialog::UProgressDialog(const char* title, bool* cancelFlag, int32 flags)
    : title(title ? title : kDefaultTitle), flags(flags), barStyle(flags | 1),
      bar(new UProgressIntValue(0, kBarMaximum)), cancelFlag(cancelFlag) {
    if (cancelFlag) {
        *cancelFlag = false;
        setCancelFlag(cancelFlag);
    }
}

UProgressDialog::~UProgressDialog() {
    forget(this);
    if (abortButton) {
        abortButton->setController(nullptr, 0, false);
        abortButton->release();
    }
    bar->release();
}

UProgressDialog::Record* UProgressDialog::getRecord() const {
    auto& records = headless().records;
    return record >= 0 && size_t(record) < records.size() ? &records[size_t(record)] : nullptr;
}

void UProgressDialog::setText(const char* newText) {
    if (!newText) newText = "";
    if (std::strcmp(text.str(), newText) != 0) {
        text.assign(newText);
        if (Record* shown = visible ? getRecord() : nullptr) shown->texts.emplace_back(newText);
    }
    refresh();
}

void UProgressDialog::setPosition(int32 position) {
    bar->setValue(position);
}

void UProgressDialog::setMinimum(int32 minimum) {
    bar->setMin(minimum);
}

void UProgressDialog::setMaximum(int32 maximum) {
    bar->setMax(maximum);
}

void UProgressDialog::setCancelFlag(bool* flag) {
    if (flag && !abortButton) {
        abortButton = new UValue;
        abortButton->setController(this, kAbortTag, false);
        if (Record* shown = getRecord()) shown->hadAbortButton = true;
    }
    cancelFlag = flag;
}

void UProgressDialog::show() {
    if (visible) return;
    visible = true;
    Headless& state = headless();
    state.shown.push_back(this);
    if (record < 0) {
        Record shown;
        shown.title = title.str();
        shown.flags = flags;
        if (!text.isEmpty()) shown.texts.emplace_back(text.str());
        shown.hadAbortButton = abortButton != nullptr;
        state.records.push_back(shown);
        record = int32(state.records.size() - 1);
    }
    refresh();
}

void UProgressDialog::close() {
    if (visible) {
        visible = false;
        forget(this);
    }
    if (Record* shown = getRecord()) {
        shown->cancelled = cancelled;
        shown->closed = true;
    }
    release();
}

void UProgressDialog::update(CmObject* sender, int32 message) {
    if (!sender || sender != abortButton) return;
    if (static_cast<UValue*>(sender)->getTag() != kAbortTag || !cancelFlag) return;
    *cancelFlag = true;
    cancelled = true;
}

bool UProgressDialog::pressAbort() {
    if (!abortButton) return false;
    abortButton->notifyController();
    return true;
}

void UProgressDialog::refresh() {
    Headless& state = headless();
    if (state.abortAt < 0) return;
    for (auto it = state.shown.rbegin(); it != state.shown.rend(); ++it) {
        UProgressDialog* dialog = *it;
        if (!dialog->abortButton) continue;
        if (dialog->bar->getValue() < state.abortAt) return;
        state.abortAt = -1;
        dialog->pressAbort();
        return;
    }
}

void UProgressDialog::scriptAbortAt(int32 position) {
    headless().abortAt = position < 0 ? -1 : position;
}

std::vector<UProgressDialog::Record> UProgressDialog::getShownDialogs() {
    return headless().records;
}

void UProgressDialog::clearShownDialogs() {
    Headless& state = headless();
    state.records.clear();
    // Dialogs still shown write no more to records that are gone.
    for (UProgressDialog* dialog : state.shown)
        dialog->record = -1;
}
