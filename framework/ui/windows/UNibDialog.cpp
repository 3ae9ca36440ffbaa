/*
 * Shows a nib window as a modal dialog with a labelled pop-up menu for each entry and a row of
 * buttons. The constructor copies the entries' choices into menu values, OK writes them back
 * before the handler is called, and Cancel calls the handler without writing. The values and shown
 * lists run parallel to the nib's pop-ups, and that shared index is what ties a menu to its entry.
 * run() drives the whole life of the dialog.
 */
#include "framework/ui/windows/UNibDialog.h"

#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UOptionMenu.h"
#include "framework/ui/values/UMenuValue.h"

#include <algorithm>

namespace {

constexpr int32 kMarginMetric = 0, kRowMetric = 3;
constexpr int32 kLabelWidth = 110, kPopupWidth = 120, kOkTag = 1, kCancelTag = -1;

// Installed with the framework: a user's nib window is this dialog.
const bool runnerInstalled = [] {
    // Runs during static initialization; the constant exists just to make the call happen.
    plat::setNibWindowRunner(&UNibDialog::run);
    return true;
}();

UScheme* dialogScheme() {
    return UScheme::getDialogScheme() ? UScheme::getDialogScheme() : UScheme::getSystemScheme();
}

// A row for each pop-up, then the buttons' row.
URect dialogFrame(const plat::NibWindow& window) {
    // Without a scheme the margin is 8 and the row 20, so two pop-ups give a width of 24 + 110 +
    // 120 = 254 and a height of 8 + 2 * 28 + 40 + 16 = 120.
    UScheme* scheme = dialogScheme();
    const int32 m = scheme ? scheme->getMetric(kMarginMetric) : 8, row = scheme ? scheme->getMetric(kRowMetric) : 20;
    return URect(0, 0, 3 * m + kLabelWidth + kPopupWidth,
                 m + int32(window.popups.size()) * (row + m) + 2 * row + 2 * m);
}

} // namespace

UNibDialog::UNibDialog(plat::NibWindow& window, const plat::NibCommandHandler& commandHandler)
    : UModalDialog(dialogFrame(window), kDialogStyle,
                   window.title.empty() ? window.name.c_str() : window.title.c_str()),
      nib(window), handler(commandHandler) {
    UScheme* scheme = getScheme();
    const int32 m = scheme->getMetric(kMarginMetric), row = scheme->getMetric(kRowMetric);
    int32 top = m;
    for (const plat::NibPopup& popup : window.popups) {
        addView(new ULabel(URect(m, top, m + kLabelWidth, top + row), popup.label.c_str(), ULabel::kLeft));
        auto* menu = new UMenu(popup.label.c_str());
        for (const plat::NibMenuItem& entry : popup.items)
            if (UMenuItem* item = menu->addCommand(entry.text.c_str(), int32(entry.command)))
                item->setEnabled(entry.enabled);
        auto* value = new UMenuValue(menu, false);
        menu->release();
        value->updateRange();
        // The nib counts from 1, the menu from 0: with five items, 3 becomes position 2, while 0
        // or 6 becomes -1, no choice.
        const int32 position = popup.value >= 1 && popup.value <= int32(popup.items.size()) ? popup.value - 1 : -1;
        // The menu value gets 0 in place of -1, so shown has to remember that nothing was chosen.
        value->setValue(std::max(position, int32(0)));
        shown.push_back(position);
        values.push_back(value);
        const int32 left = m + kLabelWidth + m;
        addView(new UOptionMenu(URect(left, top, left + kPopupWidth, top + row), 0, value, nullptr));
        top += row + m;
    }
    addOkCancelButtons(kOkTag, kCancelTag);
}

UNibDialog::~UNibDialog() {
    // Returns the references the constructor kept for reading the choices.
    for (UMenuValue* value : values)
        value->release();
}

UMenuValue* UNibDialog::getPopupValue(int32 index) const {
    return index >= 0 && index < countPopups() ? values[size_t(index)] : nullptr;
}

void UNibDialog::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    // Only a value above 0 counts as a press, so a button's return to 0 does nothing.
    if (!value || value->getValue() <= 0) return;
    if (value->getTag() == kOkTag) {
        for (size_t i = 0; i < values.size() && i < nib.popups.size(); ++i) {
            const int32 chosen = values[i]->getValue();
            // Position 2 goes back as 3. A pop-up that began without a choice and still stands at
            // 0 is written as 0, not as the first item.
            nib.popups[i].value = shown[i] < 0 && chosen == 0 ? 0 : chosen + 1;
        }
        command(plat::kNibCommandOK);
    } else if (value->getTag() == kCancelTag) {
        command(plat::kNibCommandCancel);
    }
}

void UNibDialog::command(std::uint32_t id) {
    if (handler) handler(nib, id);
    // The modal flag is read after the handler has run: once it is clear, or on Cancel, the dialog
    // closes; OK with the flag still set leaves it open.
    if (!nib.modal || id == plat::kNibCommandCancel) close();
}

void UNibDialog::run(plat::NibWindow& window, const plat::NibCommandHandler& handler) {
    auto* dialog = new UNibDialog(window, handler);
    // The dialog is still used after runModal(), so closing must not release it; the release at
    // the end does.
    dialog->setReleasedOnClose(false);
    dialog->runModal();
    // Closed without a command (Esc, the close box): the nib hears Cancel.
    if (window.modal && handler) handler(window, plat::kNibCommandCancel);
    if (!dialog->isClosed()) dialog->close();
    dialog->release();
}
