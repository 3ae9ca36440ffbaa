/*
 * Provides floating panels and modal dialogs, with helpers that run a dialog and answer whether it
 * was accepted. A modal dialog makes the dialog scheme current for its lifetime and gets its loop
 * from the controller. Its buttons carry values; a push reaches UStandardDialog::update, which
 * goes by the tag: 1 applies and accepts, -1 asks to close. The helpers keep the dialog on the
 * stack and read its cancelled flag once the loop has ended.
 */
#include "framework/ui/views/UPanel.h"

#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UHelpButton.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UViewSupport.h"
#include "platform/PlatWindows.h"

#include <string>

UPanel::UPanel(const URect& frame, int32 style, const char* title)
    : UWindow(frame, style | kCollapseBox, title && *title ? title : "Panel") {
    setZoomRectToScreen();
}

bool UPanel::activate() {
    UDesktop* desktop = UDesktop::getDesktop();
    // A panel already in front is not raised again and its focus is left alone, but it is still
    // marked active.
    if (desktop && desktop->getFrontPanel() != this) {
        desktop->getPanelPlane()->bringToFront(this);
        if (UController* controller = UController::getController()) controller->activateFocus(this);
    }
    setActive(true);
    return true;
}

bool UPanel::deactivate() {
    setActive(false);
    return true;
}

namespace {

constexpr int32 kMarginMetric = 0, kButtonHeightMetric = 1, kButtonWidthMetric = 2, kScrollBarMetric = 6;
constexpr uint8 kReturnKey = 4, kEscapeKey = 6, kEnterKey = 19;

UTranslatableString okButtonText{"OK", false};
UTranslatableString cancelButtonText{"Cancel", false};

} // namespace

int32 UModalDialog::normalizedStyle(int32 style) {
    // -2 is a marker and not a set of bits; read as bits it would have all but the lowest set, so
    // it is caught before the others are added.
    if (style == -2) return 0x40040;
    int32 s = style | kDialogStyle;
    // Done after kDialogStyle is added, so that bits 4 to 7 are cleared whichever side they came
    // from.
    if (style & kFrameless) s &= ~0xF0;
    return s;
}

UModalDialog::UModalDialog(const URect& frame, int32 style, const char* name)
    : UWindow(frame, normalizedStyle(style), name) {
    // The previous scheme may be null, so schemeSaved and not the pointer tells the destructor to
    // restore it. Nested dialogs must end in reverse order for the right scheme to come back.
    savedScheme = UScheme::peekCurrentScheme();
    schemeSaved = true;
    UScheme::setCurrentScheme(UScheme::getDialogScheme());
}

UModalDialog::~UModalDialog() {
    setDefaultButton(nullptr);
    // Messages still queued for this dialog would otherwise reach a destroyed object.
    if (FMessenger* messenger = FMessenger::instance) messenger->cancelMessages(static_cast<CmObject*>(this), nullptr);
    if (schemeSaved) UScheme::setCurrentScheme(savedScheme);
}

UScheme* UModalDialog::getScheme() const {
    if (UScheme* scheme = UScheme::getDialogScheme()) return scheme;
    if (UScheme* scheme = UWindow::getScheme()) return scheme;
    return UScheme::getSystemScheme();
}

int32 UModalDialog::runModal() {
    createNativeWindow();
    // Centred first, so that the stored position restored as the dialog shows wins.
    if (!(getState() & kStateRestored)) center();
    UController* controller = UController::getController();
    // Without a controller no loop runs and the answer is 1.
    return controller ? controller->runModal(this) : 1;
}

void UModalDialog::close() {
    // A second call does nothing, so the loop is stopped and the window closed once.
    if (isClosed()) return;
    if (UController* controller = UController::getController()) controller->stopModal(this);
    UWindow::close();
}

// Holds a reference to the button and moves the default mark from the old one to the new. A view
// that is not a UControl can be held too, but gets no mark.
void UModalDialog::setDefaultButton(UView* button) {
    if (button == defaultButton) return;
    if (defaultButton) {
        if (auto* control = dynamic_cast<UControl*>(defaultButton)) control->setDefault(false);
        defaultButton->release();
    }
    defaultButton = button;
    if (defaultButton) {
        defaultButton->addRef();
        if (auto* control = dynamic_cast<UControl*>(defaultButton)) control->setDefault(true);
    }
}

UControl* UModalDialog::makeButton(const URect& rect, const char* valueName, const char* text, int32 tag) {
    UScheme* scheme = getScheme();
    if (!scheme) return nullptr;
    IController* controller = getController();
    // A value the controller has under this name is used as it is, without the tag. Otherwise the
    // button gets a value of its own that reports to this dialog with the tag.
    auto* value = controller ? dynamic_cast<UValue*>(controller->getValue(valueName)) : nullptr;
    UValue* own = nullptr;
    if (!value) {
        own = new UValue;
        own->setController(this, tag, false);
        value = own;
    }
    UView* made = scheme->createControl(0, rect, 1, value, text);
    if (own) own->release();
    // A scheme may make a view that is not a UControl; it is released and the caller gets null.
    auto* button = dynamic_cast<UControl*>(made);
    if (!button) {
        if (made) made->release();
        return nullptr;
    }
    button->setAttachment(int16(kAttachRight | kAttachBottom));
    return button;
}

void UModalDialog::addOkCancelButtons(int32 okTag, int32 cancelTag, URect* buttonArea) {
    UScheme* scheme = getScheme();
    if (!scheme) return;
    const int32 m = scheme->getMetric(kMarginMetric), h = scheme->getMetric(kButtonHeightMetric),
                w = scheme->getMetric(kButtonWidthMetric);
    const int32 width = getWidth(), height = getHeight();
    // Worked from the lower right corner: in 400 by 200 with margin 10 and buttons of 80 by 20, OK
    // lies at (310, 170, 390, 190) and Cancel, 90 further left, at (220, 170, 300, 190).
    URect rect(width - m - w, height - m - h, width - m, height - m);
    if (getStyle() & kSizeGrip) rect.offsetBy(-scheme->getMetric(kScrollBarMetric), 0);
    if (getStyle() & kSkinStyle) rect.offsetBy(-m, -m);
    if (UControl* ok = makeButton(rect, "ok", okButtonText.getText(), okTag)) {
        setDefaultButton(ok);
        addView(ok);
    }
    // A cancel tag of -2 means no Cancel button.
    if (cancelTag != -2) {
        rect.offsetBy(-(w + m), 0);
        if (UControl* cancel = makeButton(rect, "cancel", cancelButtonText.getText(), cancelTag)) addView(cancel);
    }
    // Just left and top are written, from the leftmost button placed: (220, 170) in the case
    // above.
    if (buttonArea) {
        buttonArea->left = rect.left;
        buttonArea->top = rect.top;
    }
}

void UModalDialog::addHelpButton(const char* helpTopic) {
    UScheme* scheme = getScheme();
    if (!scheme || !helpTopic) return;
    const int32 m = scheme->getMetric(kMarginMetric), h = scheme->getMetric(kButtonHeightMetric),
                w = scheme->getMetric(kButtonWidthMetric);
    auto* button = new UHelpButton(URect(m, getHeight() - m - h, m + w, getHeight() - m), 1, nullptr, helpTopic);
    button->setAttachment(UView::kAttachBottom);
    addView(button);
}

void UModalDialog::update(CmObject* sender, int32 message) {
    if (IController* owner = getController())
        if (CmObject* object = owner->getObject(); object && object != this) object->update(sender, message);
}

bool UModalDialog::keyDown(const UKeyCode& key) {
    if (defaultButton && (key.virtualKey == kReturnKey || key.virtualKey == kEnterKey)) {
        // Setting the value to its maximum and notifying has the effect of a push. The key is
        // taken even when the button has no value.
        if (auto* control = dynamic_cast<UControl*>(defaultButton))
            if (UValue* value = control->getValue()) value->setAndNotify(value->getMax());
        return true;
    }
    // The cancel keys close the dialog before its views see them.
    if (key.virtualKey == kEscapeKey ||
        ((key.character == '.' || key.character == 'w') && key.modifiers == UKeyCode::kCommand)) {
        requestClose();
        return true;
    }
    return UWindow::keyDown(key);
}

UStandardDialog::UStandardDialog(UView* content, int32 style, bool withCancel, const char* title, const char* helpTopic,
                                 IController* controller)
    : UModalDialog(content ? content->getFrame() : URect(0, 0, 100, 50), style,
                   title     ? title
                   : content ? content->getName().str()
                             : "") {
    // Comes before the buttons, because makeButton asks the controller for their values.
    if (controller) setController(controller);
    UScheme* scheme = schemeOrStandard(this);
    int32 m = scheme->getMetric(kMarginMetric), h = scheme->getMetric(kButtonHeightMetric);
    const int32 w = scheme->getMetric(kButtonWidthMetric);
    if (getStyle() & kSkinStyle) m = h = 0;
    if (content) {
        const URect& c = content->getFrame();
        content->setFrame(URect(m, m, m + c.getWidth(), m + c.getHeight()), false);
        addView(content);
        content->setAttachment(int16(kAttachMask));
        // The content is attached to all edges, so without the suspension it would be stretched
        // while the dialog is sized around it.
        setChildLayoutSuspended(true);
        // The bottom takes a button's height and a margin above and below it: 40 for a margin of
        // 10 and a height of 20.
        sizeToFit(m, h + 2 * m);
        setChildLayoutSuspended(false);
    }
    const int32 buttons = 1 + (withCancel ? 1 : 0) + (helpTopic ? 1 : 0);
    // Three buttons of 80 with margins of 10 need 3 * 80 + 4 * 10 = 280.
    const int32 needed = buttons * w + (buttons + 1) * m;
    if (getWidth() < needed) {
        setChildLayoutSuspended(true);
        setFrame(URect(frame.left, frame.top, frame.left + needed + (frame.getWidth() - getWidth()), frame.bottom),
                 false);
        setChildLayoutSuspended(false);
    }
    // The buttons are placed from the right and bottom edges, so the size must be final by now.
    addOkCancelButtons(1, withCancel ? -1 : -2, nullptr);
    if (helpTopic) addHelpButton(helpTopic);
    if (content) setStorageName(content->getClassName());
    // The size reached here becomes the smallest allowed.
    setSizeLimits(URect(getWidth(), getHeight(), 0x7FFFFFFF, 0x7FFFFFFF));
}

void UStandardDialog::update(CmObject* sender, int32 message) {
    if (!sender || !sender->isKindOf("UValue")) return;
    auto* value = static_cast<UValue*>(sender);
    // Values of 0 or less are ignored, so setting a button back to a minimum of 0 does not act
    // again.
    if (value->getValue() <= 0) return;
    // Closing may drop the last reference to the dialog and its buttons; both outlive this call.
    struct Hold {
        CmObject* dialog;
        CmObject* value;
        ~Hold() {
            value->release();
            dialog->release();
        }
    } hold{this, value};
    addRef();
    value->addRef();
    if (value->getTag() == 1) {
        IController* controller = getController();
        FMessage apply("modal apply");
        // The controller can refuse by answering -1; the dialog then stays open and counts as not
        // accepted. Without a controller OK is accepted at once.
        if (!controller || controller->notify(&apply) != -1) {
            cancelled = false;
            close();
        }
    } else if (value->getTag() == -1) {
        requestClose();
    }
    // The button can be pushed again.
    value->setValue(value->getMin());
}

int32 UStandardDialog::notify(FMessage* message) {
    if (message && message->hasName("modal ok")) {
        // Marks the dialog accepted but does not close it.
        cancelled = false;
        return 1;
    }
    // Taken, and the dialog stays cancelled: a cancel never accepts.
    if (message && message->hasName("modal cancel")) return 1;
    return UModalDialog::notify(message);
}

namespace {

// The runner owns a dialog on its stack: closing must not drop a reference nobody gave the
// window layer, and the loop may end without the dialog closing itself.
bool runOnStack(UStandardDialog& dialog, bool withCancel) {
    dialog.setReleasedOnClose(false);
    dialog.runModal();
    if (!dialog.isClosed()) dialog.close();
    // Without a Cancel button the answer is true however the dialog was closed, Escape included.
    return !(withCancel && dialog.isCancelled());
}

} // namespace

bool runStandardDialog(UView* content, int32 style, bool withCancel, const char* title) {
    UStandardDialog dialog(content, style, withCancel, title, nullptr, nullptr);
    return runOnStack(dialog, withCancel);
}

bool runModalDialog(const char* templateName, IController* controller, int32 style, const char* title, UIWizard* wizard,
                    const char* storageName, UScheme* scheme) {
    if (!templateName || !*templateName) return false;
    if (!wizard) wizard = UIWizard::getInstance();
    // Covers the creation of the content, which comes before the dialog. Being declared first, it
    // is destroyed after the dialog has put back the scheme it found.
    UCurrentSchemeScope hold(scheme ? scheme : UScheme::getDialogScheme());
    UView* content = wizard->createView(templateName, controller);
    if (!content) return false;
    bool withCancel = false;
    std::string help, text = title ? title : "";
    URect sizeLimit;
    if (UIDescription* description = wizard->peekDescription())
        if (const FTemplateNode* node = description->findTemplate(templateName)) {
            withCancel = (node->getButtons() & FTemplateNode::kButtonCancel) != 0;
            help = node->getHelp();
            // The title comes from the argument, then the template, then the content's name, then
            // the template's name. A style of 0 likewise takes the template's.
            if (text.empty()) text = node->getTitle();
            if (style == 0) style = node->getWindowStyle();
            sizeLimit = node->getSizeLimit();
        }
    if (text.empty()) text = content->getName().str();
    if (text.empty()) text = templateName;
    UStandardDialog dialog(content, style, withCancel, text.c_str(), help.empty() ? nullptr : help.c_str(), controller);
    // Replaces the storage name the constructor took from the content's class, so templates
    // sharing a class are kept apart.
    dialog.setStorageName(storageName && *storageName ? storageName : templateName);
    if (!dialog.getDefaultButton())
        if (UView* button = findControlByTag(content, 1)) dialog.setDefaultButton(button);
    // Must follow the constructor, which has set limits of its own.
    if (sizeLimit != URect()) dialog.setSizeLimits(sizeLimit);
    return runOnStack(dialog, withCancel);
}

// Searches depth first, testing a child before its own children, and answers the first match. The
// root itself is not tested.
UView* findControlByTag(UView* root, int32 tag) {
    if (!root) return nullptr;
    for (int32 i = 0; i < root->countChildren(); i++) {
        UView* child = root->getChild(i);
        if (child->isKindOf("UControl") && static_cast<UControl*>(child)->getTag() == tag) return child;
        if (UView* found = findControlByTag(child, tag)) return found;
    }
    return nullptr;
}
