/*
 * Repaints dirty views from the application controller's idle messages. Views enter and leave the
 * frame's list through their own attached and removed calls, and each idle step invalidates the
 * dirty ones and then updates the window once. The rest passes cursor, focus and window requests
 * on, and registers two control classes for skins.
 */
#include "sampler/editor/vstgui/CFrame.h"

#include "framework/foundation/FMessage.h"
#include "sampler/editor/vstgui/CDelegatingControl.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/foundation/FInitializer.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/views/UWindow.h"

CFrame::CFrame(const URect& rect) : CView(rect) {
    // Paired with the removal in the destructor, without which the controller would go on sending
    // idle messages to a frame that is gone.
    if (UController* controller = UController::getController()) controller->addIdleReceiver(this);
}

CFrame::~CFrame() {
    if (UController* controller = UController::getController()) controller->removeIdleReceiver(this);
    // The list only points at the views, so ownership is off before it is emptied.
    views.setOwnership(CmContainer::kNone);
    views.removeAll();
}

UView* CFrame::createFromNode(FViewNode* node, IController*) {
    return node ? new CFrame(node->getRect()) : nullptr;
}

CView* CFrame::getEditView() const {
    UController* controller = UController::getController();
    CmObject* focus = controller ? controller->getTextEditFocus() : nullptr;
    // The kind check makes the cast valid: the focus may be an object that is no CView, and then
    // the answer is null.
    return focus && focus->isKindOf(CView::kClassName) ? static_cast<CView*>(focus) : nullptr;
}

void CFrame::addCView(CView* view) {
    // A view is listed once however often it is attached, so one removal is enough.
    if (view && !views.containsPointer(view)) views.add(view);
}

void CFrame::removeCView(CView* view) {
    if (view) views.remove(view);
}

int32 CFrame::notify(FMessage* message) {
    if (message && message->hasName("Idle")) {
        bool invalidated = false;
        // A dirty frame invalidates its whole area, so the views need no look of their own in this
        // step.
        if (isDirty()) {
            invalidated = invalidateAll();
        } else {
            for (CmLinkedListNode* node = views.getHead(); node; node = node->next) {
                auto* view = static_cast<CView*>(node->element);
                // A hidden view keeps its dirty flag and is repainted by the first idle step after
                // it is shown. The flag falls in CView::draw, not here.
                if (view->isDirty() && view->isVisible()) invalidated |= view->invalidateAll();
            }
        }
        UWindow* window = getWindow();
        // One update serves all views invalidated above; with drawing suspended the invalidated
        // areas wait.
        if (invalidated && window && !window->isDrawingSuspended()) window->update(true);
    }
    return CView::notify(message);
}

void CFrame::doIdleStuff() {
    if (UController* controller = UController::getController()) controller->pumpEvents();
}

void CFrame::setCursor(int32 cursorIndex) {
    if (UController* controller = UController::getController())
        controller->setCursor(UCursor::createThemeCursor(cursorIndex), this);
}

void CFrame::updateNow(UView* other) {
    if (other) other->invalidateAll();
    if (UWindow* window = getWindow()) window->update(true);
}

void* CFrame::getSystemWindow() {
    UWindow* window = getWindow();
    return window ? window->getNativeWindow() : nullptr;
}

uint32 currentTicks() {
    return UController::getTicks();
}

namespace {

// Skins name the layer's frame and delegating control as control classes.
bool registerStubs() {
    // Skins refer to these classes by the quoted names, so a changed name here breaks the skins
    // that use it.
    UIWizard::registerControlClass("CFrame", CFrame::createFromNode);
    UIWizard::registerControlClass("delegate", CDelegatingControl::createFromNode);
    return true;
}

FInitializer stubsInitializer(registerStubs, "VSTGUIStubs", nullptr);

} // namespace
