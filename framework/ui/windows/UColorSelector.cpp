#include "framework/ui/windows/UColorSelector.h"

#include "platform/PlatColorPicker.h"

namespace {

plat::PickerColor toPicker(const UColor& color) {
    return {color.red, color.green, color.blue};
}

UColor fromPicker(const plat::PickerColor& color) {
    return UColor(color.red, color.green, color.blue);
}

} // namespace

void UColorSelector::setColor(const UColor& value) {
    const bool differs =
        !(color == value) || color.red != value.red || color.green != value.green || color.blue != value.blue;
    color = value;
    if (differs) changed(kChanged);
}

bool UColorSelector::run() {
    const UColor initial(color);
    plat::PickerColor picked;
    const bool accepted = plat::runColorPicker(
        toPicker(initial), [this](const plat::PickerColor& c) { setColor(fromPicker(c)); }, picked);
    setColor(accepted ? fromPicker(picked) : initial);
    return accepted;
}
