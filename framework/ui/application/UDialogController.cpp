/*
 * Builds a skin template into a modal dialog, runs it and notes how it ended. runModal does the
 * whole sequence: view, dialog, size, buttons, run and cleanup. While it runs, the button values
 * report to update, which records an OK and closes the dialog through the running pointer. That
 * pointer is set for the length of the run, so closeDialog has no effect before or after it.
 */
#include "framework/ui/application/UDialogController.h"

#include "framework/ui/application/UBaseView.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UPanel.h"

#include <algorithm>

namespace {

// Serves findView as a match function; tag points to the int32 looked for, and a view that is not
// a control does not match.
bool hasTag(UView* view, void* tag) {
    auto* control = dynamic_cast<UControl*>(view);
    return control && control->getTag() == *static_cast<int32*>(tag);
}

} // namespace

UDialogController::UDialogController(const char* name, UScheme* rootScheme) : templateName(name), scheme(rootScheme) {}

// The accepted flag is not taken over, so a copy reports false until it has had a run of its own.
UDialogController::UDialogController(const UDialogController& other)
    : CmObject(other), IController(), templateName(other.templateName), running(other.running), scheme(other.scheme) {}

void UDialogController::closeDialog() {
    if (running && !running->isClosed()) running->close();
}

UView* UDialogController::createTemplateView() {
    if (!templateName) return nullptr;
    return UIWizard::getInstance()->createView(templateName, this);
}

const FTemplateNode* UDialogController::getTemplate() const {
    if (!templateName) return nullptr;
    return UIWizard::getInstance()->getDescription().findTemplate(templateName);
}

void UDialogController::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    // A value of 0 is ignored, so a button that falls back to 0 does not close the dialog; nor
    // does a sender that is not a UValue.
    if (!value || value->getValue() == 0) return;
    if (value->getTag() == kOkTag) {
        accepted = true;
        closeDialog();
    } else if (value->getTag() == kCancelTag) {
        closeDialog();
    }
}

void UDialogController::runModal(int32 style, const char* title) {
    if (!templateName) return;
    // The dialog scheme, when there is one, is current while the dialog is built and runs.
    UScheme* shared = UScheme::getDialogScheme();
    UCurrentSchemeScope schemeScope(shared ? shared : UScheme::peekCurrentScheme());
    // Cleared before each run, so that closing by Cancel or by the window itself leaves no OK from
    // an earlier run.
    accepted = false;
    UView* view = createTemplateView();
    if (auto* base = dynamic_cast<UBaseView*>(view)) base->setScheme(scheme);
    const char* dialogTitle = title ? title : UTranslator::translate(templateName);
    auto* dialog = new UModalDialog(URect(), style, dialogTitle);
    dialog->setTypeName(templateName);
    dialog->setController(this);
    // Set before the run starts, since update closes the dialog through this pointer.
    running = dialog;
    UScheme* dialogScheme = dialog->getScheme();
    const int32 m = dialogScheme ? dialogScheme->getMetric(UScheme::findMetricIndex("margin")) : 0;
    const int32 h = dialogScheme ? dialogScheme->getMetric(UScheme::findMetricIndex("buttonheight")) : 0;
    const int32 w = dialogScheme ? dialogScheme->getMetric(UScheme::findMetricIndex("buttonwidth")) : 0;
    if (view) {
        dialog->addView(view);
        // Child layout is held back while the dialog takes its size from the view, so the view
        // keeps its template size; the attachment is set after that.
        dialog->setChildLayoutSuspended(true);
        dialog->sizeToFit(m, m);
        dialog->setChildLayoutSuspended(false);
        view->setAttachment(UView::kAttachMask);
        if (style & 0x1) dialog->setSizeLimits(URect(view->getFrame().getWidth(), view->getFrame().getHeight(), 0, 0));
        const FTemplateNode* node = getTemplate();
        const int32 buttons = node ? node->getButtons() : 0;
        const std::string help = node ? node->getHelp() : std::string();
        const int32 n = ((buttons & FTemplateNode::kButtonOk) ? 1 : 0) +
                        ((buttons & FTemplateNode::kButtonCancel) ? 1 : 0) + (help.empty() ? 0 : 1);
        if (n > 0) {
            URect frame = dialog->getFrame();
            frame.bottom += h + 2 * m;
            // The frame must hold n buttons with a margin before, between and after them. With n =
            // 2, w = 80 and m = 10 that is 2 * 80 + 3 * 10 = 190, so a dialog 150 wide grows to
            // 190 and one 300 wide stays.
            frame.right = frame.left + std::max(frame.getWidth(), n * w + (n + 1) * m);
            dialog->setFrame(frame, false);
        }
        const bool okCancel = (buttons & FTemplateNode::kButtonOk) != 0;
        if (okCancel) dialog->addOkCancelButtons(kOkTag, (buttons & FTemplateNode::kButtonCancel) ? kCancelTag : -2);
        if (!help.empty()) dialog->addHelpButton(help.c_str());
        int32 tag = getDefaultButtonTag();
        // With an OK button present, tag 1 needs no search. Without one, a template control tagged
        // 1 can still become the default button.
        if (!(okCancel && tag == kOkTag) && tag >= 0)
            if (UView* button = dialog->findView(hasTag, &tag, true)) dialog->setDefaultButton(button);
    }
    // Closing drops the window's own reference; this one keeps it until the run is over.
    dialog->addRef();
    dialog->runModal();
    // The run can end with the dialog still open; close must come before release gives up the
    // reference taken above.
    if (!dialog->isClosed()) dialog->close();
    dialog->release();
    running = nullptr;
}
