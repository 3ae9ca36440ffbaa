#pragma once

#include "framework/ui/views/UPanel.h"
#include "platform/PlatNib.h"

#include <vector>

class UMenuValue;

// A nib's window as a modal dialog of the framework: each pop-up of the description becomes a
// labelled pop-up menu of its items (those the description disables shown disabled), with OK and
// Cancel below. OK writes the pop-ups' choices back into the description and hands the nib's OK
// command to its handler; Cancel, Esc and closing hand it the Cancel command. The framework runs
// every nib window the user sees this way.
class UNibDialog : public UModalDialog {
    CM_DECLARE_CLASS(UNibDialog, UModalDialog)
public:
    UNibDialog(plat::NibWindow& window, const plat::NibCommandHandler& handler);
    ~UNibDialog() override;
    CmObject* clone() const override { return nullptr; }

    // The pop-up menu values, in the description's order.
    int32 countPopups() const { return int32(values.size()); }
    UMenuValue* getPopupValue(int32 index) const;

    // The OK (tag 1) and Cancel (tag -1) buttons.
    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;

    // The platform's runner: shows the window as this dialog and returns when it has ended.
    static void run(plat::NibWindow& window, const plat::NibCommandHandler& handler);

private:
    // Hands the command to the handler; the dialog ends once the handler has ended the loop, and
    // after Cancel in any case.
    void command(std::uint32_t id);

    plat::NibWindow& nib;
    plat::NibCommandHandler handler;
    std::vector<UMenuValue*> values;
    // The pop-ups' positions as shown at the start: an untouched pop-up that showed no item
    // keeps none.
    std::vector<int32> shown;
};
