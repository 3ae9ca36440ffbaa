/*
 * Offers undo and redo over another processor's history, limited to the actions that a filter
 * accepts. It keeps no stacks of its own: the underlying processor's stacks are searched and
 * changed directly, and the remaining calls are mostly forwarded to it. As a dependent of that
 * processor it also passes its change notices on to its own dependents.
 */
#include "framework/edit/GFilteredActionProcessor.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GActionProcessor.h"

CM_IMPLEMENT_CLASS(GFilteredActionProcessor, GActionProcessorBase, 0)

GFilteredActionProcessor::GFilteredActionProcessor(GActionProcessor* processor, GActionFilter* actionFilter)
    : filter(actionFilter) {
    attach(processor);
}

GFilteredActionProcessor::GFilteredActionProcessor(const GFilteredActionProcessor& other)
    : GActionProcessorBase(other), filter(other.filter), ownChange(other.ownChange) {
    // The copy works on the same history, with its own reference and its own registration as a
    // dependent.
    attach(other.underlying);
}

GFilteredActionProcessor::~GFilteredActionProcessor() {
    if (!underlying) return;
    // Unregistering comes before the release, which may destroy the processor.
    underlying->removeDependent(this);
    underlying->release();
}

void GFilteredActionProcessor::attach(GActionProcessor* processor) {
    underlying = processor;
    if (!underlying) return;
    underlying->addRef();
    underlying->addDependent(this);
}

void GFilteredActionProcessor::addToHistory(GAction* action) {
    if (!underlying) return;
    // Remembered only while a macro collects, so that a later macro is not recorded here by
    // mistake.
    if (GActionProcessor::macroAction && !GActionProcessor::macroProcessor)
        GActionProcessor::macroProcessor = underlying;
    // The filter is not asked here, so an action it rejects still enters the shared history.
    underlying->addToHistory(action);
    postUpdateEditMenus();
}

// Searches from the head, where push puts the newest action. Without a filter, the first one is
// taken.
GAction* GFilteredActionProcessor::newestAccepted(CmStack& stack) const {
    for (CmLinkedListNode* node = stack.getHead(); node; node = node->next) {
        auto* action = static_cast<GAction*>(node->element);
        if (!filter || filter->accepts(action)) return action;
    }
    return nullptr;
}

// Takes the action out of the middle of a stack if need be. With C, B, A on the undo stack, newest
// first, and a filter that rejects C, undo reverts B, leaving C, A there and B on the redo stack.
void GFilteredActionProcessor::move(bool undoing) {
    if (!underlying || isLocked()) return;
    CmStack& from = undoing ? underlying->getUndoStack() : underlying->getRedoStack();
    CmStack& to = undoing ? underlying->getRedoStack() : underlying->getUndoStack();
    GAction* action = newestAccepted(from);
    if (!action) return;
    action->addRef(); // the stack's reference goes with it
    if (!from.remove(action)) {
        action->release();
        return;
    }
    if (undoing)
        action->undo();
    else
        action->redo();
    // No release follows, because the stack takes over the reference added above.
    to.push(action);
    postUpdateEditMenus();
    const int32 code = undoing ? kActionUndone : kActionRedone;
    // Must be set before the underlying processor reports the change: that report comes back to
    // update, which swallows it, so dependents here hear of the move once, from the last line.
    ownChange = true;
    underlying->changed(code);
    changed(code);
}

void GFilteredActionProcessor::undo() {
    move(true);
}

void GFilteredActionProcessor::redo() {
    move(false);
}

void GFilteredActionProcessor::clearHistory() {
    // Clears the entire shared history, including actions the filter rejects.
    if (underlying) underlying->clearHistory();
}

bool GFilteredActionProcessor::removeActionsFor(CmObject* target) {
    return underlying && underlying->removeActionsFor(target);
}

bool GFilteredActionProcessor::removeAction(GAction* action) {
    return underlying && underlying->removeAction(action);
}

GAction* GFilteredActionProcessor::findAction(GActionFilter& actionFilter) {
    return underlying ? underlying->findAction(actionFilter) : nullptr;
}

GAction* GFilteredActionProcessor::findHistoryEntry(GActionFilter& actionFilter) {
    return underlying ? underlying->findHistoryEntry(actionFilter) : nullptr;
}

GAction* GFilteredActionProcessor::getUndoAction() {
    // Uses the same search as move, so the action reported here is the one undo would take.
    return underlying ? newestAccepted(underlying->getUndoStack()) : nullptr;
}

GAction* GFilteredActionProcessor::getRedoAction() {
    return underlying ? newestAccepted(underlying->getRedoStack()) : nullptr;
}

void GFilteredActionProcessor::lock(bool open) {
    // The lock belongs to the underlying processor, so it also holds for others who use it.
    if (underlying) underlying->lock(open);
}

bool GFilteredActionProcessor::isLocked() const {
    return underlying && underlying->isLocked();
}

void GFilteredActionProcessor::setActive(bool active, bool notify) {
    if (underlying) underlying->setActive(active, notify);
    GActionProcessorBase::setActive(active, notify);
}

void GFilteredActionProcessor::update(CmObject* sender, int32 message) {
    if (!underlying || sender != underlying) return;
    // Tested before the active state, so the mark is used up even while this processor is inactive
    // and cannot hide a later, foreign change.
    if (ownChange) {
        ownChange = false;
        return;
    }
    if (message == -1 || !isActive()) return;
    postUpdateEditMenus();
    changed(message);
}
