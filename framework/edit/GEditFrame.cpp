/*
 * Ties a view to its edit unit through uncounted pointers, and activates the unit before passing
 * mouse clicks and context-menu messages on.
 */
#include "framework/edit/GEditFrame.h"

#include "framework/edit/GEditUnitController.h"
#include "framework/foundation/FMessage.h"

GEditFrame::GEditFrame(const URect& frame, GEditUnitController* unit) : UView(frame), unitController(unit) {
    if (unit) unit->setMainView(this);
}

GEditFrame::~GEditFrame() {
    // A copied frame carries the unit pointer without being its main view, so only a link that
    // names this frame is cleared.
    if (unitController && unitController->getMainView() == this) unitController->setMainView(nullptr);
}

GEditController* GEditFrame::getEditController() const {
    return unitController ? unitController->getEditController() : nullptr;
}

bool GEditFrame::mouseDown(const UPoint& where) {
    if (unitController) unitController->activate();
    return UView::mouseDown(where);
}

int32 GEditFrame::notify(FMessage* message) {
    if (message && message->hasName("ContextMenu") && unitController) unitController->activate();
    return CmObject::notify(message);
}
