/*
 * Draws the theme's check box and radio button and a plain cross box. Title, mouse and keys are
 * left to the base class; the classes here supply the box measures and drawBox. Both theme kinds
 * go through drawThemeBox, which turns flags and value into a theme state.
 */
#include "framework/ui/controls/UCheckBox.h"

#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UThemeDrawing.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UViewSupport.h"

namespace {

enum : int32 { kMetricCheckBoxHeight = 2, kMetricCheckBoxWidth = 50, kMetricRadioButtonWidth = 52 };
enum : int32 { kElementField = 7, kElementFieldDisabled = 8, kColorDataFore = 13 };
constexpr int32 kDefaultBox = 14;
constexpr int32 kCrossInset = 3;

} // namespace

int32 UCustomCheckBox::getBoxSize() {
    return getThemeMetric(kMetricCheckBoxWidth, kDefaultBox);
}

int32 UCustomCheckBox::getBoxHeight() {
    return getThemeMetric(kMetricCheckBoxHeight, kDefaultBox);
}

void UCustomCheckBox::drawThemeBox(UDrawPort& port, int32 kind) {
    plat::ThemeButtonDrawInfo info;
    // Tested first, so a highlighted box in an inactive window still looks inactive.
    if (isDisabled() || !value->isEnabled() || !(checkFlags & kActive))
        info.state = plat::kThemeStateInactive;
    else if (isHighlighted())
        info.state = plat::kThemeStatePressed;
    else
        info.state = plat::kThemeStateActive;
    // Compares with 0, while isOn compares with the minimum; the two agree when the minimum is 0.
    info.value = value->getValue() != 0 ? plat::kThemeButtonOn : plat::kThemeButtonOff;
    if (hasFocus()) info.adornment = plat::kThemeAdornmentFocus;
    drawThemeButton(port, boxRect(), kind, info);
}

void UCustomCheckBox::drawBox(UDrawPort& port) {
    drawThemeBox(port, plat::kThemeCheckBox);
}

UCheckBox::UCheckBox(const URect& frame, UValue* v, const char* title) : UCustomCheckBox(frame, v, title) {
    // Virtual calls already reach UCustomCheckBox here, so the width uses its theme metric.
    sizeToFit();
}

UCustomRadioButton::UCustomRadioButton(const URect& frame, UValue* v, const char* title)
    : UCustomCheckBox(frame, v, title) {
    // Makes a click or the space key leave a button that is already on as it is.
    checkFlags |= kRadio;
}

int32 UCustomRadioButton::getBoxSize() {
    return getThemeMetric(kMetricRadioButtonWidth, kDefaultBox);
}

void UCustomRadioButton::drawBox(UDrawPort& port) {
    drawThemeBox(port, plat::kThemeRadioButton);
}

void UCrossBox::drawBox(UDrawPort& port) {
    UScheme* scheme = schemeOrStandard(this);
    const URect box = boxRect();
    // A pressed box gets the same field element as a disabled one.
    const bool plain = !isDisabled() && value->isEnabled() && !isHighlighted();
    scheme->drawElement(port, box, plain ? kElementField : kElementFieldDisabled, nullptr);
    if (!isOn()) return;
    // 13 pixels less 3 at each side leave 7 for the cross.
    URect inner(box);
    inner.inset(kCrossInset);
    scheme->drawCross(port, inner, scheme->getColor(kColorDataFore));
}
