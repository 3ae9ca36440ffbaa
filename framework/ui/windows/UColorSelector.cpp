/*
 * Holds one colour and lets the user change it through a modal dialog or the platform's picker.
 * Both ways report through setColor, so dependents can follow the colour while run is still busy.
 */
#include "framework/ui/windows/UColorSelector.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FInitializer.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/windows/UColorSelectorDialog.h"
#include "platform/PlatColorPicker.h"

namespace {

plat::PickerColor toPicker(const UColor& color) {
    return {color.red, color.green, color.blue};
}

UColor fromPicker(const plat::PickerColor& color) {
    return UColor(color.red, color.green, color.blue);
}

bool initializeColorSelector() {
    UColorSelector::initializeDefaults();
    return true;
}

FInitializer colorSelectorInitializer(initializeColorSelector, "UColorSelector", nullptr);

} // namespace

void UColorSelector::initializeDefaults() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    FDefaults* group = pool ? pool->getDefaults("UColorSelector", 0, true) : nullptr;
    // Only an empty group is filled, so a location stored earlier is kept.
    if (group && group->isEmpty()) group->setObject("Window Location", new UPoint(300, 300));
}

void UColorSelector::setColor(const UColor& value) {
    color = value;
    changed(kChanged);
}

bool UColorSelector::run() {
    if (mode == 0) {
        // Assumed until the dialog's OK clears it, so that closing the dialog in another way
        // counts as cancelled.
        cancelled = true;
        auto* dialog = new UColorSelectorDialog(URect(0, 0, 400, 310), this);
        // Released here, whether the dialog closes itself or the loop just ends.
        dialog->setReleasedOnClose(false);
        dialog->runModal();
        if (!dialog->isClosed()) dialog->close();
        dialog->release();
        return true;
    }
    // A copy is needed because the picker's callback overwrites the colour during the run.
    const UColor initial(color);
    bool moved = false;
    plat::PickerColor picked;
    const bool accepted = plat::runColorPicker(
        toPicker(initial),
        [this, &moved](const plat::PickerColor& c) {
            moved = true;
            setColor(fromPicker(c));
        },
        picked);
    if (accepted)
        setColor(fromPicker(picked));
    else if (moved)
        setColor(initial);
    return accepted;
}
