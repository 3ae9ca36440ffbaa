/*
 * Keeps a text value in step with the tooltip under the mouse. viewHovered makes the reported view
 * the followed one, registers as its dependent and joins the idle receivers; notify then re-reads
 * the text whenever the mouse has moved. clearView undoes both registrations and empties the text,
 * and it runs before a new view is taken and when the followed one sends message 2.
 */
#include "framework/ui/views/UToolTipDisplay.h"

#include "framework/foundation/FMessage.h"
#include "framework/object/FString.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UView.h"

#include <cstring>

UToolTipDisplay::UToolTipDisplay() : tipValue(new UStringValue) {
    UToolTipCollection::getInstance().addDisplay(this);
}

UToolTipDisplay::~UToolTipDisplay() {
    UToolTipCollection::getInstance().removeDisplay(this);
    setIdleEnabled(false);
    if (view) view->removeDependent(this);
    view = nullptr;
    tipValue->release();
}

CmObject* UToolTipDisplay::getValue(const char* name) {
    return name && std::strcmp(name, "tipValue") == 0 ? tipValue : nullptr;
}

void UToolTipDisplay::setIdleEnabled(bool state) {
    if (state == idleRegistered) return;
    if (UController* controller = UController::getController()) {
        if (state)
            controller->addIdleReceiver(this);
        else
            controller->removeIdleReceiver(this);
    }
    idleRegistered = state;
}

void UToolTipDisplay::viewHovered(UView* root, const UPoint& where, UView* hovered) {
    clearView();
    if (!hovered) return;
    view = hovered;
    view->addDependent(this);
    setIdleEnabled(true);
    // Kept in global coordinates, as notify compares it with the controller's mouse position; left
    // in root's coordinates, the first idle tick would look like a move.
    position = where;
    if (root) root->localToGlobal(position);
    UPoint inView(where);
    updateToolTip(view->windowToLocal(inView));
}

void UToolTipDisplay::updateToolTip(const UPoint& inView) {
    FString text;
    if (view) view->getToolTip(text, inView);
    tipValue->fromString(text.str() ? text.str() : "");
}

void UToolTipDisplay::clearView() {
    if (!view) return;
    view->removeDependent(this);
    view = nullptr;
    setIdleEnabled(false);
    tipValue->fromString("");
}

int32 UToolTipDisplay::notify(FMessage* message) {
    if (!message || !message->hasName("Idle")) return 0;
    UPoint mouse;
    if (UController* controller = UController::getController()) controller->getMousePosition(mouse);
    if (mouse == position) return 1;
    position = mouse;
    if (view) updateToolTip(view->globalToLocal(mouse));
    return 1;
}

void UToolTipDisplay::update(CmObject* sender, int32 message) {
    // UView's destructor sends 2, so the pointer is dropped before it dangles.
    if (sender && sender == view && message == 2) clearView();
}
