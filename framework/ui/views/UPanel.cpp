#include "framework/ui/views/UPanel.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/application/UHelpButton.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/UValue.h"
#include "platform/PlatWindows.h"

bool UPopupWindow::createNativeWindow() {
    const bool resizable = (getStyle() & kResizable) != 0;
    return createNativeWindowOfClass(resizable ? plat::kWindowFloating : plat::kWindowSimple, attributesFromStyle());
}

int32 UModalDialog::runModal() {
    createNativeWindow();
    UController* controller = UController::getController();
    return controller ? controller->runModal(this) : 1;
}

void UModalDialog::close() {
    if (isClosed()) return;
    if (UController* controller = UController::getController()) controller->stopModal(this);
    UWindow::close();
}

UModalDialog::~UModalDialog() {
    if (defaultButton) defaultButton->release();
}

UScheme* UModalDialog::getScheme() const {
    if (UScheme* scheme = UScheme::getDialogScheme()) return scheme;
    if (UScheme* scheme = UWindow::getScheme()) return scheme;
    return UScheme::getSystemScheme();
}

void UModalDialog::setDefaultButton(UView* button) {
    if (button == defaultButton) return;
    if (defaultButton) defaultButton->release();
    defaultButton = button;
    if (defaultButton) defaultButton->addRef();
}

namespace {

// The button's value is the controller's of that name; without one a value of its own reports to
// the dialog with the tag.
UView* makeDialogButton(UModalDialog* dialog, const URect& rect, const char* valueName, int32 tag, const char* text) {
    UScheme* scheme = dialog->getScheme();
    if (!scheme) return nullptr;
    IController* controller = dialog->getController();
    auto* value = controller ? dynamic_cast<UValue*>(controller->getValue(valueName)) : nullptr;
    UValue* own = nullptr;
    if (!value) {
        own = new UValue;
        own->setController(dialog, tag, false);
        value = own;
    }
    UView* button = scheme->createControl(0, rect, 1, value, text);
    if (own) own->release();
    if (button) button->setAttachment(UView::kAttachRight | UView::kAttachBottom);
    return button;
}

UTranslatableString okButtonText{"OK", false};
UTranslatableString cancelButtonText{"Cancel", false};

} // namespace

void UModalDialog::addOkCancelButtons(int32 okTag, int32 cancelTag, URect* buttonArea) {
    UScheme* scheme = getScheme();
    if (!scheme) return;
    const int32 m = scheme->getMetric(0), h = scheme->getMetric(1), w = scheme->getMetric(2);
    const int32 width = getWidth(), height = getHeight();
    URect rect(width - m - w, height - m - h, width - m, height - m);
    if (getStyle() & 0x800) rect.offsetBy(-scheme->getMetric(6), 0);
    if (getStyle() & 0x10008200) rect.offsetBy(-m, -m);
    if (UView* ok = makeDialogButton(this, rect, "ok", okTag, okButtonText.getText())) {
        setDefaultButton(ok);
        addView(ok);
    }
    if (cancelTag != -2) {
        rect.offsetBy(-(w + m), 0);
        if (UView* cancel = makeDialogButton(this, rect, "cancel", cancelTag, cancelButtonText.getText()))
            addView(cancel);
    }
    if (buttonArea) {
        buttonArea->left = rect.left;
        buttonArea->top = rect.top;
    }
}

void UModalDialog::addHelpButton(const char* helpTopic) {
    UScheme* scheme = getScheme();
    if (!scheme || !helpTopic) return;
    const int32 m = scheme->getMetric(0), h = scheme->getMetric(1), w = scheme->getMetric(2);
    auto* button = new UHelpButton(URect(m, getHeight() - m - h, m + w, getHeight() - m), 1, nullptr, helpTopic);
    button->setAttachment(UView::kAttachBottom);
    addView(button);
}

void UModalDialog::update(CmObject* sender, int32 message) {
    if (IController* owner = getController())
        if (CmObject* object = owner->getObject(); object && object != this) object->update(sender, message);
}

bool UModalDialog::keyDown(const UKeyCode& key) {
    constexpr uint8 kReturnKey = 4, kEnterKey = 19;
    if (defaultButton && (key.virtualKey == kReturnKey || key.virtualKey == kEnterKey)) {
        if (auto* control = dynamic_cast<UControl*>(defaultButton))
            if (UValue* value = control->getValue()) value->setAndNotify(value->getMax());
        return true;
    }
    if (UWindow::keyDown(key)) return true;
    constexpr uint8 kEscapeKey = 6;
    if (key.virtualKey == kEscapeKey) {
        close();
        return true;
    }
    return false;
}
