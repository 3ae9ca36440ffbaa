#include "sampler/editor/vstgui/CDelegatingControl.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/IController.h"

CDelegatingControl::CDelegatingControl(const CRect& size, IController* controller)
    : CView(size), delegate(controller) {}

int32 CDelegatingControl::notify(CView* sender, const char* message) {
    if (!delegate) return 0;
    FMessage forwarded(message ? message : "");
    forwarded.setObject("Sender", sender, 0);
    return delegate->notify(&forwarded);
}
