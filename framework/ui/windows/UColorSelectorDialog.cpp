/*
 * Builds a modal dialog in which a colour can be set by palette, brightness, red, green and blue,
 * or a text field, and keeps these views of it in step. The controls' values have the dialog as
 * controller, and their tags lead update to the matching case. Brightness scales a remembered base
 * colour, which is kept apart from the shown components so that repeated scaling does not wear
 * down their proportions. The selector hears of a colour only through apply.
 */
#include "framework/ui/windows/UColorSelectorDialog.h"

#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/controls/UFrame.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/menus/USlider.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/menus/UValueBox.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/USpecialValues.h"
#include "framework/ui/windows/UColorCell.h"
#include "framework/ui/windows/UColorCellArray.h"
#include "framework/ui/windows/UColorSelector.h"

#include <algorithm>

namespace {

UTranslatableString titleText{"Color Selector", false};
UTranslatableString standardColorsText{"Standard Colors", false};
UTranslatableString valueText{"Value", false};
UTranslatableString redText{"Red", false};
UTranslatableString greenText{"Green", false};
UTranslatableString blueText{"Blue", false};
UTranslatableString okText{"OK", false};
UTranslatableString applyText{"Apply", false};
UTranslatableString cancelText{"Cancel", false};

// Set while a brightness change rewrites red, green and blue; the dialog is modal, so one guard
// serves every dialog.
bool componentsGuarded = false;

// The red component of white.
constexpr float kWhite = float(0xFF00);

// The factor comes to 1/256, rounded: 0x8000 gives 128 and 0xFF00 gives 255. to16 leads both back
// to the same components.
int32 to255(uint16 component) {
    return int32(float(component) * 255.f / kWhite + 0.5f);
}

uint16 to16(int32 value) {
    return uint16(int32(float(value) * kWhite / 255.f + 0.5f));
}

uint16 largestOf(const UColor& c) {
    return std::max({c.red, c.green, c.blue});
}

// The largest component decides. For 0x80C0 the scaled value is 128.75, so the result is 128 cut
// off or 129 rounded.
int32 brightnessOf(const UColor& c, bool rounded) {
    const float b = float(largestOf(c)) * 255.f / kWhite;
    return int32(rounded ? b + 0.5f : b);
}

bool isBlack(const UColor& c) {
    return c.red == 0 && c.green == 0 && c.blue == 0;
}

// The starting number is set before the controller is attached, so it cannot reach update while
// the dialog is still being built. The dialog keeps the returned reference until its destructor.
UIntValue* newRangeValue(int32 initial, CmObject* controller, int32 tag) {
    auto* value = new UIntValue(0, 255);
    value->setValue(initial);
    value->setController(controller, tag, false);
    return value;
}

ULabel* addLabel(UView* parent, const URect& rect, const char* text) {
    auto* label = new ULabel(rect, text, 1, ULabel::kAutoWidth);
    parent->addView(label);
    return label;
}

} // namespace

UColorSelectorDialog::UColorSelectorDialog(const URect& frame, UColorSelector* selector)
    : UModalDialog(frame, 210, titleText.getText()), selector(selector), baseColor(1) {
    UScheme* scheme = getScheme();
    // The fallback metrics serve a dialog without a scheme. With them the brightness row starts at
    // 82 and the colour rows at 110, 138 and 166, each m0 + m3 = 28 below the one before.
    const int32 m0 = scheme ? scheme->getMetric(0) : 8, m1 = scheme ? scheme->getMetric(1) : 20,
                m2 = scheme ? scheme->getMetric(2) : 80, m3 = scheme ? scheme->getMetric(3) : 20;
    const int32 wd = getWidth(), hd = getHeight();
    const UColor start = selector ? selector->getColor() : UColor(0);

    auto* area = new UFrame(URect(m0, m0, wd - m0, hd - m1 - 2 * m0), 3);
    addView(area);
    const int32 fw = area->getWidth(), fh = area->getHeight();

    addLabel(area, URect(m0, m0, wd - 3 * m0, m3), standardColorsText.getText());
    standardIndex = new UIntValue(0, 32);
    standardIndex->setController(this, kTagStandardColor, false);
    standardColors = new UColorCellArray(URect(m0, m0 + m3, wd - 3 * m0, m0 + 3 * m3), standardIndex);
    area->addView(standardColors);

    // The rows: the brightness, then red, green and blue, one row height apart.
    const int32 t = m0 + m3;
    const int32 rowTop = 2 * m0 + 3 * m3 + 6;
    brightness = newRangeValue(brightnessOf(start, false), this, kTagBrightness);
    addLabel(area, URect(m0, 3 * m0 + 3 * m3, wd - 3 * m0, 3 * m0 + 4 * m3), valueText.getText());
    brightnessBox = new UValueBox(URect(55, rowTop, 110, rowTop + m3), 1, brightness, nullptr);
    area->addView(brightnessBox);
    // This slider is made from a number and so has a value apart from the box's, with its own tag;
    // update copies between the two. The component sliders below share one value with their box
    // instead.
    brightnessSlider =
        new USlider(URect(110, rowTop, fw - m0, rowTop + m3), 0x400, brightness->getValue(), 0, 255, 255);
    brightnessSlider->getValue()->setController(this, kTagBrightnessSlider, false);
    brightnessSlider->setAttachment(int16(kAttachLeft | kAttachRight));
    area->addView(brightnessSlider);

    // The table holds the addresses of the members, so the loop fills in red, green and blue
    // themselves. They share one tag because update composes the colour from all three anyway.
    const struct {
        UTranslatableString* text;
        UIntValue** value;
        uint16 component;
    } rows[] = {{&redText, &red, start.red}, {&greenText, &green, start.green}, {&blueText, &blue, start.blue}};
    for (int32 i = 0; i < 3; ++i) {
        const int32 top = 3 * m0 + 4 * m3 + 6 + i * t;
        const int32 labelTop = 4 * m0 + 4 * m3 + i * t;
        *rows[i].value = newRangeValue(to255(rows[i].component), this, kTagComponent);
        addLabel(area, URect(m0, labelTop, m0 + 50, labelTop + m3), rows[i].text->getText());
        area->addView(new UValueBox(URect(55, top, 110, top + m3), 1, *rows[i].value, nullptr));
        auto* slider = new USlider(URect(110, top, fw - m0, top + m3), 0x400, *rows[i].value);
        slider->setAttachment(int16(kAttachLeft | kAttachRight));
        area->addView(slider);
    }

    auto* previewFrame =
        new UFrame(URect(m0 + (fw - 100) / 2, 7 * m0 + 7 * m3, m0 + (fw - 100) / 2 + 100, 7 * m0 + 7 * m3 + 50), 3);
    area->addView(previewFrame);
    preview = new UColorCell(URect(0, 0, 94, 44), start, 0);
    previewFrame->addView(preview);

    colorValue = new UColorValue;
    colorValue->setColor(start);
    colorValue->setController(this, kTagColorField, false);
    addView(new UTextEdit(URect(fw - m2 - m0, fh - m1 - m0, fw - m0, fh - m0), 3, colorValue, nullptr));

    const struct {
        UTranslatableString* text;
        int32 tag;
    } buttons[] = {{&okText, kTagOK}, {&applyText, kTagApply}, {&cancelText, kTagCancel}};
    // The first button is the rightmost, and each next one moves left by its width plus the
    // margin: OK, Apply, Cancel from right to left.
    URect button(wd - m2 - m0, hd - m1 - m0, wd - m0, hd - m0);
    for (const auto& b : buttons) {
        UControl* made = makeButton(button, nullptr, b.text->getText(), b.tag);
        if (made) addView(made);
        if (made && b.tag == kTagOK) setDefaultButton(made);
        button.offsetBy(-(m2 + m0), 0);
    }
}

UColorSelectorDialog::~UColorSelectorDialog() {
    for (UIntValue* value : {brightness, red, green, blue, standardIndex, static_cast<UIntValue*>(colorValue)})
        if (value) {
            // Views may still hold the value after this release, so the dialog is taken out as
            // controller first; otherwise a later change could call a dialog that is gone.
            if (value->getController() == this) value->setController(nullptr, value->getTag(), false);
            value->release();
        }
    // The slider's value belongs to the slider, so it is only detached here and not released.
    if (brightnessSlider && brightnessSlider->getValue() && brightnessSlider->getValue()->getController() == this)
        brightnessSlider->getValue()->setController(nullptr, kTagBrightnessSlider, false);
}

UColor UColorSelectorDialog::composed() const {
    return UColor(to16(red->getValue()), to16(green->getValue()), to16(blue->getValue()));
}

// Black has no proportions that brightness could scale, so standard colour 1 stands in for it.
void UColorSelectorDialog::setBase(const UColor& color) {
    baseColor = isBlack(color) ? UColor(1) : color;
    baseColor.kind = -1;
}

// Uses setValue rather than setAndNotify and updates preview and base itself, so the component
// case of update does not run for half-changed components.
void UColorSelectorDialog::takeComponents(const UColor& c) {
    red->setValue(to255(c.red));
    green->setValue(to255(c.green));
    blue->setValue(to255(c.blue));
    preview->setColor(c);
    setBase(c);
}

void UColorSelectorDialog::apply() {
    if (!selector) return;
    selector->setColor(composed());
}

// Scales the base so that its largest component meets the brightness. Base red 0xFF00, green
// 0x8000 and blue 0 at brightness 100 give 100, 50 and 0.
void UColorSelectorDialog::brightnessStep() {
    const uint16 m = largestOf(baseColor);
    const float f = m == 0 ? 0.f : float(brightness->getValue()) / float(m);
    // Without the guard the notification from blue would make the rounded result the new base and
    // set the brightness again, which leads back here. At brightness 0 the base's proportions
    // would be lost.
    componentsGuarded = true;
    red->setValue(int32(float(baseColor.red) * f + 0.5f));
    green->setValue(int32(float(baseColor.green) * f + 0.5f));
    // Only the last component notifies, when all three are in place, so preview and colour field
    // are refreshed from a complete colour.
    blue->setAndNotify(int32(float(baseColor.blue) * f + 0.5f));
    componentsGuarded = false;
}

void UColorSelectorDialog::update(CmObject* sender, int32 message) {
    if (!sender || !sender->isKindOf("UValue")) return;
    auto* value = static_cast<UValue*>(sender);
    UValue* sliderValue = brightnessSlider ? brightnessSlider->getValue() : nullptr;
    switch (value->getTag()) {
    case kTagOK:
        apply();
        if (selector) selector->setCancelled(false);
        close();
        break;
    case kTagApply:
        apply();
        break;
    case kTagCancel:
        // Colours applied earlier stay in the selector; its cancelled flag, set before the run,
        // tells the caller to restore its own state.
        close();
        break;
    case kTagStandardColor: {
        UColor c(int(standardIndex->getValue()));
        // This notification moves the slider but also rescales the old base into the components.
        // takeComponents must therefore follow, to put in the exact colour and the new base.
        brightness->setAndNotify(brightnessOf(c, false));
        takeComponents(c);
        colorValue->setColor(c);
        break;
    }
    case kTagBrightnessSlider:
        if (sliderValue) brightness->setValue(sliderValue->getValue());
        brightnessStep();
        break;
    case kTagBrightness:
        if (sliderValue) sliderValue->setValue(brightness->getValue());
        brightnessStep();
        break;
    case kTagComponent: {
        const UColor c = composed();
        preview->setColor(c);
        colorValue->setColor(c);
        if (!componentsGuarded) {
            // The base must be set before the brightness notifies, because that scales it at once.
            // Components 200, 100, 0 give brightness 200, and the scaling returns the same 200,
            // 100, 0.
            setBase(c);
            brightness->setAndNotify(brightnessOf(c, true));
        }
        break;
    }
    case kTagColorField: {
        UColor c;
        colorValue->getColor(c);
        // Set without notifying, so no scaling of the old base takes place; the slider has to be
        // moved by hand for that reason.
        brightness->setValue(brightnessOf(c, false));
        if (sliderValue) sliderValue->setValue(brightness->getValue());
        takeComponents(c);
        break;
    }
    default:
        break;
    }
}
