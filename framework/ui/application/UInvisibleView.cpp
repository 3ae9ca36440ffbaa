/*
 * Offers a view class to UIWizard under a control name, so that a skin node can create it; each
 * view starts hidden and refuses wheels.
 */
#include "framework/ui/application/UInvisibleView.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/foundation/FInitializer.h"
#include "framework/ui/skin/FViewNode.h"

UInvisibleView::UInvisibleView(const URect& frame) : UView(frame) {
    // show() and hide() change nothing here, so the flag cleared now is not touched through them.
    setFlag(kShown, false);
}

UView* UInvisibleView::createFromNode(FViewNode* node, IController*) {
    return node ? new UInvisibleView(node->getRect()) : nullptr;
}

int32 UInvisibleView::notify(FMessage* message) {
    if (message && message->hasName("WantsWheel")) return -1;
    return UView::notify(message);
}

namespace {

bool registerInvisibleView() {
    UIWizard::registerControlClass("UInvisibleView", UInvisibleView::createFromNode);
    return true;
}

FInitializer pluginEditorInitializer(registerInvisibleView, "UPluginEditor", nullptr);

} // namespace
