#include "framework/edit/GActionProcessor.h"

#include "framework/edit/GAction.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"

#include <vector>

CM_IMPLEMENT_CLASS(GActionProcessor, GActionProcessorBase, 0)

GActionProcessor* GActionProcessor::defaultProcessor = nullptr;
int32 GActionProcessor::historyLimit = -1;
GAction* GActionProcessor::macroAction = nullptr;
GActionProcessorBase* GActionProcessor::macroProcessor = nullptr;

namespace {

std::vector<GAction*> entriesOf(const CmStack& stack) {
    std::vector<GAction*> out;
    for (CmLinkedListNode* node = stack.getHead(); node; node = node->next)
        out.push_back(static_cast<GAction*>(node->element));
    return out;
}

// The entry itself or the first action of its tree that the filter accepts.
GAction* acceptedIn(GAction* entry, GActionFilter& filter) {
    return filter.accepts(entry) ? entry : entry->findSubAction(filter);
}

} // namespace

GActionProcessor::GActionProcessor() {
    undoStack.setOwnership(CmContainer::kOwning);
    redoStack.setOwnership(CmContainer::kOwning);
}

GActionProcessor::GActionProcessor(const GActionProcessor& other)
    : GActionProcessorBase(other), undoStack(other.undoStack), redoStack(other.redoStack),
      lastAddTime(other.lastAddTime) {}

GActionProcessor::~GActionProcessor() {
    if (macroProcessor == this) macroProcessor = nullptr;
}

void GActionProcessor::addToHistory(GAction* action) {
    if (!action || !action->isUndoable()) return;
    action->addRef();
    if (macroAction) {
        macroAction->addSubAction(action);
        if (!macroProcessor) macroProcessor = this;
        return;
    }
    const uint32 now = UController::getTicks();
    GAction* previous = getUndoAction();
    // Unsigned, so that a clock that wrapped between the two still measures the real distance.
    if (previous && now - lastAddTime < kUniteWindow && action->getTarget() && action->getSubActions().isEmpty()) {
        FMessage message(GAction::kUniteActions);
        message.setObject(GAction::kActionArgument, action, 0);
        message.setObject(GAction::kPrevActionArgument, previous, 0);
        if (action->getTarget()->notify(&message) == 1) {
            lastAddTime = now;
            action->release();
            return;
        }
    }
    lastAddTime = now;
    redoStack.removeAll();
    if (historyLimit != -1)
        while (!undoStack.isEmpty() && undoStack.getCount() >= historyLimit)
            releaseObject(undoStack.removeBottom());
    if (historyLimit != 0)
        undoStack.push(action);
    else
        action->release();
    postUpdateEditMenusWhenActive();
    changed(kActionAdded);
}

void GActionProcessor::undo() {
    if (isLocked() || undoStack.isEmpty()) return;
    auto* action = static_cast<GAction*>(undoStack.pop());
    action->undo();
    redoStack.push(action);
    postUpdateEditMenusWhenActive();
    changed(kActionUndone);
}

void GActionProcessor::redo() {
    if (isLocked() || redoStack.isEmpty()) return;
    auto* action = static_cast<GAction*>(redoStack.pop());
    action->redo();
    undoStack.push(action);
    postUpdateEditMenusWhenActive();
    changed(kActionRedone);
}

void GActionProcessor::clearHistory() {
    undoStack.removeAll();
    redoStack.removeAll();
    changed(kHistoryCleared);
}

bool GActionProcessor::removeActionsFor(CmObject* target) {
    bool removed = false;
    for (CmStack* stack : {&undoStack, &redoStack})
        for (GAction* entry : entriesOf(*stack))
            if (entry->involvesTarget(target)) removed = stack->remove(entry) || removed;
    if (removed && isActive()) {
        postUpdateEditMenus();
        changed(kChanged);
    }
    return true;
}

bool GActionProcessor::removeFrom(CmStack& stack, GAction* action) {
    for (GAction* entry : entriesOf(stack)) {
        if (entry == action) return stack.remove(entry);
        if (entry->removeSubAction(action)) {
            if (!entry->hasTarget()) stack.remove(entry);
            return true;
        }
    }
    return false;
}

bool GActionProcessor::removeAction(GAction* action) {
    if (!action) return false;
    if (macroAction && macroAction->removeSubAction(action)) return true;
    if (!removeFrom(undoStack, action) && !removeFrom(redoStack, action)) return false;
    if (isActive()) {
        postUpdateEditMenus();
        changed(kChanged);
    }
    return true;
}

GAction* GActionProcessor::findAction(GActionFilter& filter) {
    if (macroAction)
        if (GAction* found = macroAction->findSubAction(filter)) return found;
    for (CmStack* stack : {&undoStack, &redoStack})
        for (GAction* entry : entriesOf(*stack))
            if (GAction* found = acceptedIn(entry, filter)) return found;
    return nullptr;
}

GAction* GActionProcessor::findHistoryEntry(GActionFilter& filter) {
    for (CmStack* stack : {&undoStack, &redoStack})
        for (GAction* entry : entriesOf(*stack))
            if (acceptedIn(entry, filter)) return entry;
    return nullptr;
}

GAction* GActionProcessor::getUndoAction() {
    return static_cast<GAction*>(undoStack.top());
}

GAction* GActionProcessor::getRedoAction() {
    return static_cast<GAction*>(redoStack.top());
}
