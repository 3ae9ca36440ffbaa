#include "framework/ui/application/UInvisibleView.h"

#include "framework/foundation/FMessage.h"

UInvisibleView::UInvisibleView(const URect& frame) : UView(frame) {
    setFlag(kShown, false);
}

int32 UInvisibleView::notify(FMessage* message) {
    if (message && message->hasName("WantsWheel")) return -1;
    return UView::notify(message);
}
