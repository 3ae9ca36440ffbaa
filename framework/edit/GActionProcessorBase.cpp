#include "framework/edit/GActionProcessorBase.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GActionProcessor.h"
#include "framework/edit/GEditContext.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"

CM_IMPLEMENT_CLASS(GActionProcessorBase, CmObject, 0)

GActionProcessorBase::~GActionProcessorBase() {
    if (FMessenger* messenger = FMessenger::instance) messenger->cancelMessages(this, nullptr);
    if (this != GActionProcessor::defaultProcessor) GEditContext::get().actionProcessorDestroyed(this);
}

void GActionProcessorBase::perform(GAction* action) {
    if (!action) return;
    action->execute();
    addToHistory(action);
}

void GActionProcessorBase::lock(bool open) {
    if (open) {
        if (lockCount++ == 0) postUpdateEditMenus();
    } else {
        if (lockCount-- == 1) postUpdateEditMenus();
    }
}

void GActionProcessorBase::setActive(bool active, bool notify) {
    if (isActive() == active) return;
    if (!active) {
        flags &= ~kActive;
        return;
    }
    flags |= kActive;
    if (notify) postUpdateEditMenus();
    changed(kChanged);
}

void GActionProcessorBase::postUpdateEditMenus() {
    CmObject* application = GEditContext::get().getApplication();
    FMessenger* messenger = FMessenger::instance;
    if (!application || !messenger) return;
    messenger->post(application, new FMessage(kUpdateEditMenus), true);
}
