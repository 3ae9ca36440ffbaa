/*
 * Shows the progress of a long operation that runs on the main thread and lets the user ask for
 * its end. The operation calls setText and setPosition; setText ends in refresh, which gives the
 * controller short turns for events or idle work. Button, keys and scripted abort all go through
 * the abort value to update, which sets the caller's flag; the operation has to read that flag and
 * stop itself. Shared static state lists the shown dialogs, paces the passes and keeps a record of
 * each dialog shown, which outlives it.
 */
#include "framework/ui/values/UProgressDialog.h"

#include "framework/foundation/FDependencies.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/controls/UTextView.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/skin/UProgressBar.h"
#include "framework/ui/values/UProgressIntValue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

enum : int32 { kMarginMetric = 0, kButtonHeightMetric = 1 };
constexpr int32 kProgressStyle = -2, kTextStyle = 8193, kTimeStyle = 1;
constexpr uint8 kEscKey = 6, kCommandBit = 4;

UTranslatableString progressText{"Progress", false};
UTranslatableString abortText{"Abort", false};
UTranslatableString remainingText{"Estimated Time Remaining:", false};
UTranslatableString hourText{"hour", false};
UTranslatableString minutesText{"minutes", false};
UTranslatableString secText{"sec", false};

// Dialogs and their windows belong to the main thread: no lock.
struct Headless {
    std::vector<UProgressDialog::Record> records;
    // Shown dialogs, oldest first.
    std::vector<UProgressDialog*> shown;
    // -1 means that no scripted abort is waiting.
    int32 abortAt = -1;
    uint32 lastFull = 0, lastIdle = 0;
    int32 fullPasses = 0, idlePasses = 0;
};

Headless& headless() {
    static Headless state;
    return state;
}

// Does nothing for a dialog that is not listed, so close and the destructor may both call it.
void forget(UProgressDialog* dialog) {
    auto& shown = headless().shown;
    shown.erase(std::remove(shown.begin(), shown.end(), dialog), shown.end());
}

} // namespace

// Makes no text, bar or abort button, which is why the other methods test these for null.
// setCancelFlag can add the button later.
UProgressDialog::UProgressDialog(const URect& frame, const char* title, bool* flag)
    : UModalDialog(frame, kProgressStyle, title ? title : progressText.getText()), cancelFlag(flag) {
    if (cancelFlag) *cancelFlag = false;
}

// The time line depends on kTimeLine in the flags, the abort button on a non-null cancel flag. The
// flag is cleared at once, so an old true does not count as an abort.
UProgressDialog::UProgressDialog(const char* title, bool* flag, int32 flagBits)
    : UModalDialog(URect(0, 0, kWidth, kHeight), kProgressStyle, title ? title : kDefaultTitle), flags(flagBits),
      barStyle(flagBits | 1), cancelFlag(flag) {
    if (cancelFlag) *cancelFlag = false;
    const int32 m = margin(), r = getWidth() - m;
    textView = makeText(URect(m, 30, r, 50), kTextStyle);
    bar = makeBar(URect(m, 50, r, 75));
    if (flags & kTimeLine) {
        timeText = makeText(URect(m, 85, r, 105), kTimeStyle);
        startTime = UController::getTicks();
    }
    if (cancelFlag) addAbortButton();
    center();
}

UProgressDialog::~UProgressDialog() {
    // A dialog deleted without close would otherwise leave a dangling pointer in the shared list.
    forget(this);
    if (abortButton) {
        // The button's control may still hold the value, so the value is detached first and cannot
        // report to a deleted dialog.
        abortButton->setController(nullptr, 0, false);
        abortButton->release();
    }
}

int32 UProgressDialog::margin() const {
    UScheme* scheme = getScheme();
    return scheme ? scheme->getMetric(kMarginMetric) : 8;
}

UTextView* UProgressDialog::makeText(const URect& rect, int32 style) {
    auto* view = new UTextView(rect, "", style);
    addView(view);
    return view;
}

UNativeProgressBar* UProgressDialog::makeBar(const URect& rect) {
    auto* made = new UProgressBar(rect, barStyle);
    made->getValue()->setMax(kBarMaximum);
    addView(made);
    return made;
}

void UProgressDialog::addAbortButton() {
    if (abortButton) return;
    // The value is made before the scheme is asked for: without a scheme there is no visible
    // button, but keys and scripts can still abort.
    abortButton = new UValue;
    abortButton->setController(this, kAbortTag, false);
    if (Record* shown = getRecord()) shown->hadAbortButton = true;
    UScheme* scheme = getScheme();
    if (!scheme) return;
    const int32 m = margin(), r = getWidth() - m, h = getHeight();
    // Sits in the lower right corner, 100 wide. In a dialog of 300 by 140 with margin 8 and button
    // height 20 it spans 192 to 292 across and 112 to 132 down.
    const URect rect(r - 100, h - m - scheme->getMetric(kButtonHeightMetric), r, h - m);
    if (UView* button = scheme->createControl(0, rect, 1, abortButton, abortText.getText())) addView(button);
}

UValue* UProgressDialog::getProgressValue() const {
    return bar ? bar->getValue() : nullptr;
}

const char* UProgressDialog::getTimeText() const {
    return timeText ? timeText->getText() : "";
}

UProgressDialog::Record* UProgressDialog::getRecord() const {
    auto& records = headless().records;
    // Dialogs keep an index because the vector may move its records when it grows. For the same
    // reason the returned pointer must not be kept across a show or a clear.
    return record >= 0 && size_t(record) < records.size() ? &records[size_t(record)] : nullptr;
}

void UProgressDialog::setText(const char* newText) {
    if (!newText) newText = "";
    if (std::strcmp(text.str() ? text.str() : "", newText) != 0) {
        text.assign(newText);
        if (textView) textView->setText(newText);
        // Texts set before the first show are not recorded here; show records the latest of them.
        if (Record* shown = visible ? getRecord() : nullptr) shown->texts.emplace_back(newText);
    }
    // Runs for an unchanged text too, so repeating a text still keeps the user interface alive.
    refresh();
}

void UProgressDialog::setPosition(int32 position) {
    if (bar) bar->getValue()->setValue(position);
    updateTime();
}

void UProgressDialog::setMinimum(int32 minimum) {
    if (bar) bar->getValue()->setMin(minimum);
}

void UProgressDialog::setMaximum(int32 maximum) {
    if (bar) bar->getValue()->setMax(maximum);
}

void UProgressDialog::setBarStyle(int32 bits) {
    barStyle = bits;
    if (bar) bar->setStyle(bits);
}

void UProgressDialog::setCancelFlag(bool* flag) {
    // A null flag leaves an existing button in place, but update then ignores it. Unlike the
    // constructors, this does not clear the flag.
    if (flag && !abortButton) addAbortButton();
    cancelFlag = flag;
}

void UProgressDialog::updateTime() {
    showTime(bar ? bar->getValue()->getNormalized() : 0.0);
}

// Estimates the total as elapsed / fraction and shows what is left of it. At 25% after 30 seconds
// the total is 120, so 90 seconds remain and the line reads 1 minute 30.
void UProgressDialog::showTime(double fraction) {
    if (!timeText) return;
    const uint32 now = UController::getTicks();
    if (fraction == 0) {
        // Position 0 restarts the clock, so preparation before the first step does not count.
        startTime = now;
        return;
    }
    const double f = std::min(1.0, fraction);
    // The unsigned difference stays right when the tick counter wraps around.
    const double elapsed = double(now - startTime) / 1000.0;
    if (elapsed < 0.5 || f <= 0) return;
    uint32 remaining = uint32(std::max(0.0, elapsed / f + 0.5 - elapsed));
    // Early estimates are rough, so long ones are rounded down: 1237 becomes 1230 below 1%
    // progress and 1235 below 3%.
    if (remaining > 60) {
        if (f < 0.01)
            remaining -= remaining % 10;
        else if (f < 0.03)
            remaining -= remaining % 5;
    }
    if (lastShown != 0xFFFFFFFF) {
        if (remaining == lastShown) return;
        // Small rises are held back to keep the line from flickering, while a fall shows at once.
        // After 90, 95 is held and 96 shows; after 1000, 1010 is held and 1011 shows.
        if (remaining > lastShown && remaining - lastShown <= std::max<uint32>(5, remaining / 100)) return;
    }
    lastShown = remaining;
    // The two largest units are shown: 3725 seconds give 1 hour and 02 minutes, and the 5 seconds
    // are dropped.
    const uint32 hours = remaining / 3600, minutes = (remaining % 3600) / 60, seconds = remaining % 60;
    char line[256];
    if (hours > 0)
        std::snprintf(line, sizeof line, "%s %d%s %02d%s", remainingText.getText(), int(hours), hourText.getText(),
                      int(minutes), minutesText.getText());
    else if (minutes > 0)
        std::snprintf(line, sizeof line, "%s %d%s %02d%s", remainingText.getText(), int(minutes), minutesText.getText(),
                      int(seconds), secText.getText());
    else
        std::snprintf(line, sizeof line, "%s %d%s", remainingText.getText(), int(seconds), secText.getText());
    timeText->setText(line);
}

bool UProgressDialog::show() {
    if (visible) return true;
    visible = true;
    Headless& state = headless();
    // The dialog has to be listed before the refresh below, which gives the controller no turn
    // while the list is empty.
    state.shown.push_back(this);
    // A dialog that already has a record keeps it when shown again.
    if (record < 0) {
        Record shown;
        shown.title = getName().str() ? getName().str() : "";
        shown.flags = flags;
        if (!text.isEmpty()) shown.texts.emplace_back(text.str());
        shown.hadAbortButton = abortButton != nullptr;
        state.records.push_back(shown);
        record = int32(state.records.size() - 1);
    }
    if (!getNativeWindow()) createNativeWindow();
    UModalDialog::show();
    if (UController* controller = UController::getController()) controller->beginProgressModal(this);
    refresh();
    return true;
}

void UProgressDialog::close() {
    if (isClosed()) return;
    if (visible) {
        // Leaves the list and ends the modal state before the window goes, so a later refresh
        // cannot reach this dialog.
        visible = false;
        forget(this);
        if (UController* controller = UController::getController()) controller->endProgressModal(this);
    }
    if (Record* shown = getRecord()) {
        shown->cancelled = cancelled;
        shown->closed = true;
    }
    UWindow::close();
}

bool UProgressDialog::keyDown(const UKeyCode& key) {
    const bool commandDot = key.character == '.' && key.modifiers == kCommandBit;
    if (cancelFlag && (commandDot || key.virtualKey == kEscKey)) pressAbort();
    // Every key counts as handled, whether it aborts or not.
    return true;
}

void UProgressDialog::update(CmObject* sender, int32 message) {
    if (!sender || sender != abortButton) return;
    if (static_cast<UValue*>(sender)->getTag() != kAbortTag || !cancelFlag) return;
    *cancelFlag = true;
    cancelled = true;
}

bool UProgressDialog::pressAbort() {
    if (!abortButton) return false;
    // Goes through the value's controller, which is this dialog, so a key or script takes the same
    // path through update as the button.
    abortButton->notifyController();
    return true;
}

void UProgressDialog::refresh() {
    Headless& state = headless();
    // Only a long operation that shows its progress keeps the user interface alive this way.
    UController* controller = state.shown.empty() ? nullptr : UController::getController();
    if (controller) {
        const uint32 now = UController::getTicks();
        // blockIdle hands back the earlier state, which is restored below, so a nested refresh
        // does not lift the block of the outer one.
        const bool held = controller->blockIdle(true);
        // A held mouse button forces the full pass, so a click on the abort button need not wait
        // for the interval. One call runs at most one of the two passes.
        if (now - state.lastFull > kFullPassInterval || controller->getMouseButtons() != 0) {
            ++state.fullPasses;
            controller->processPendingEvents();
            // The time is read again after the pass, so a slow pass does not make the next one due
            // at once.
            state.lastFull = UController::getTicks();
        } else if (now - state.lastIdle > kIdlePassInterval) {
            ++state.idlePasses;
            if (FDependencies::instance) FDependencies::instance->deliverDeferredChanges(nullptr);
            idleStep();
            state.lastIdle = UController::getTicks();
        }
        controller->blockIdle(held);
    }
    if (state.abortAt < 0) return;
    for (auto it = state.shown.rbegin(); it != state.shown.rend(); ++it) {
        UProgressDialog* dialog = *it;
        if (!dialog->abortButton) continue;
        // Only the newest dialog with an abort button is tested. With a scripted position of 50, a
        // bar at 49 waits and one at 50 is aborted.
        if (!dialog->bar || dialog->bar->getValue()->getValue() < state.abortAt) return;
        // Cleared before the press, so that one script aborts once even if the press leads to
        // another refresh.
        state.abortAt = -1;
        dialog->pressAbort();
        return;
    }
}

void UProgressDialog::idleStep() {
    if (UController* controller = UController::getController()) controller->runIdle();
}

void UProgressDialog::resetRefreshTimes() {
    Headless& state = headless();
    // Both intervals start anew from now, so the next pass waits its full time unless a mouse
    // button is down.
    state.lastFull = state.lastIdle = UController::getTicks();
    state.fullPasses = state.idlePasses = 0;
}

int32 UProgressDialog::countFullPasses() {
    return headless().fullPasses;
}

int32 UProgressDialog::countIdlePasses() {
    return headless().idlePasses;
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
