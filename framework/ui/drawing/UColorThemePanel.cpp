/*
 * Lays out the theme list above a Close button from the scheme's metrics and turns a press into a
 * posted close request. The list is bound to the theme that is current at construction, so showing
 * another theme takes a new panel.
 */
#include "framework/ui/drawing/UColorThemePanel.h"

#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UColorThemeManager.h"
#include "framework/ui/drawing/UColorThemeView.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UViewSupport.h"

#include <limits>

namespace {

enum : int32 { kMarginMetric = 0, kButtonHeightMetric = 1, kButtonWidthMetric = 2 };
enum : int32 { kTextTitle = 0, kTextClose = 2 };

} // namespace

UColorThemePanel::UColorThemePanel()
    : UPanel(URect(0, 0, kWidth, kHeight), kStyle, UColorThemeManager::getEditorText(kTextTitle)) {
    UScheme* scheme = schemeOrStandard(this);
    const int32 m0 = scheme->getMetric(kMarginMetric);
    const int32 m1 = scheme->getMetric(kButtonHeightMetric);
    const int32 m2 = scheme->getMetric(kButtonWidthMetric);
    // With a margin of 10 and a button height of 20, the list runs from 10 to 260 down the panel
    // and the button from 270 to 290, which leaves a margin of 10 below.
    URect viewRect(0, 0, kWidth, kHeight - m1 - m0);
    viewRect.inset(m0);
    themeView = new UColorThemeView(viewRect, UColorThemeManager::get().getCurrentTheme());
    themeView->setAttachment(int16(kAttachMask));
    addView(themeView);

    URect buttonRect(0, 0, m2, m1);
    buttonRect.offsetBy(viewRect.right - m2, viewRect.bottom + m0);
    UView* made = scheme->createControl(0, buttonRect, 1, nullptr, UColorThemeManager::getEditorText(kTextClose));
    if (auto* button = dynamic_cast<UControl*>(made)) {
        button->setAttachment(int16(kAttachRight | kAttachBottom));
        button->setController(this, kCloseTag);
        addView(button);
    } else if (made) {
        // It was not added to the panel, so nothing else would release it.
        made->release();
    }
    constexpr int32 kLargest = std::numeric_limits<int32>::max();
    // The opening size is also the smallest one.
    setSizeLimits(URect(kWidth, kHeight, kLargest, kLargest));
}

void UColorThemePanel::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    // The button's return to 0 is not a press and goes on to the base class.
    if (value && value->getTag() == kCloseTag && value->getValue() != 0) {
        postCloseMessage();
        return;
    }
    UPanel::update(sender, message);
}

void UColorThemePanel::skinChanged() {
    postCloseMessage();
}
