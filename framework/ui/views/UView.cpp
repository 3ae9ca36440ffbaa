#include "framework/ui/views/UView.h"

#include "framework/ui/application/UController.h"

UView::~UView() {
    if (UController* controller = UController::getController()) controller->viewDestroyed(this);
}

void UView::setHighlighted(bool state) {
    flags = state ? (flags | kHighlighted) : (flags & ~kHighlighted);
}
