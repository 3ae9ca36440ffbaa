#include "host/app/WendelbarSetupDialog.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/skin/UIWizard.h"

WendelbarSetupDialog::WendelbarSetupDialog() : WendelbarSetupDialog(WendelbarSetup::currentServices()) {}

WendelbarSetupDialog::WendelbarSetupDialog(const WendelbarSetup::Services& services)
    : UPanel(URect(40, 60, 380, 400), kPanelStyle, UTranslator::translate(kName)) {
    setup = new WendelbarSetup(services);
    UIWizard* wizard = UIWizard::getInstance();
    if (wizard && !wizard->getDescription().findTemplate(WendelbarSetup::kTemplateName)) WendelbarSetup::loadTemplate();
    UView* view = wizard ? wizard->createView(WendelbarSetup::kTemplateName, setup) : nullptr;
    setup->setPanel(this);
    // The built views keep no reference of the controller: the panel keeps it while it lives.
    if (view) {
        addView(view);
        // Fitted to the content before the native window is made, which takes the size.
        view->sizeToFit(0, 0);
        const int32 width = view->getFrame().right, height = view->getFrame().bottom;
        setSizeLimits(URect(1, 1, 0, 0));
        setSize(UPoint(width, height));
        view->setAttachment(0xF00);
        setSizeLimits(URect(width, height, width + 50, height + 150));
    }
    setDialogFlag(true);
    createNativeWindow();
    if (UController* controller = UController::getController()) controller->showPanel(this);
}

WendelbarSetupDialog::~WendelbarSetupDialog() {
    if (setup) {
        setup->setPanel(nullptr);
        setup->release();
    }
    // Its dependents (the application) forget it.
    changed(kDestroyed);
}
