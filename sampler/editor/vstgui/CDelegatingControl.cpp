/*
 * Passes a view's notifications on to a controller as messages that carry the sender.
 */
#include "sampler/editor/vstgui/CDelegatingControl.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/skin/FViewNode.h"

CDelegatingControl::CDelegatingControl(const CRect& size, IController* controller)
    : CView(size), delegate(controller) {}

UView* CDelegatingControl::createFromNode(FViewNode* node, IController* controller) {
    return node ? new CDelegatingControl(node->getRect(), controller) : nullptr;
}

int32 CDelegatingControl::notify(CView* sender, const char* message) {
    // Without a controller the answer is 0, and a null message is forwarded as an empty name.
    if (!delegate) return 0;
    FMessage forwarded(message ? message : "");
    forwarded.setObject("Sender", sender, 0);
    return delegate->notify(&forwarded);
}
