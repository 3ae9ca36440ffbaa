/*
 * Translates the messages of an action into doIt, undoIt and redoIt and records the outcome in the
 * state. With perform, the processor runs the action, whose message then arrives in notify; with
 * record, the change has already been made and just enters the history. Both attach the executor
 * to the action first, since the action finds its target that way.
 */
#include "framework/edit/GExecutor.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GActionProcessor.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmString.h"

CM_IMPLEMENT_ABSTRACT_CLASS(GExecutor, CmObject, 0)

namespace {

// Gives null both for a missing entry and for an object of another class, so callers need one
// test.
GAction* actionOf(FMessage* message, const char* key) {
    CmObject* object = message->getObject(key);
    return object && object->isKindOf(GAction::kClassName) ? static_cast<GAction*>(object) : nullptr;
}

GActionProcessorBase* processorOr(GActionProcessorBase* processor) {
    return processor ? processor : GActionProcessor::defaultProcessor;
}

} // namespace

int32 GExecutor::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName(GAction::kExecute)) {
        doIt();
        // Checked after doIt, so a change can still decide while running whether it may be undone.
        // The initial flags, 3, include the undoable bit 0x2.
        if (GAction* action = actionOf(message, GAction::kActionArgument); action && isUndoable())
            action->setUndoable(true);
        setState(kDone);
        return 1;
    }
    if (message->hasName(GAction::kUndo)) {
        undoIt();
        setState(kUndone);
        return 1;
    }
    if (message->hasName(GAction::kRedo)) {
        redoIt();
        setState(kDone);
        return 1;
    }
    if (message->hasName(GAction::kUniteActions)) {
        // The earlier executor absorbs this one, not the reverse. The class test comes before the
        // cast, and an answer of 0 leaves the two actions separate.
        GAction* previous = actionOf(message, GAction::kPrevActionArgument);
        CmObject* executor = previous ? previous->getObject(GAction::kExecutorAttribute) : nullptr;
        if (!executor || !executor->isTypeOf(getClassName())) return 0;
        return static_cast<GExecutor*>(executor)->unite(this) ? 1 : 0;
    }
    if (message->hasName(GAction::kGetDescription)) {
        CmObject* text = message->getObject(GAction::kStringArgument);
        if (!text || !text->isKindOf(CmString::kClassName)) return -1;
        return getDescription(*static_cast<CmString*>(text)) ? 1 : -1;
    }
    return 0;
}

// Runs the change without an action or a processor, so nothing enters a history.
void GExecutor::doNow() {
    setState(kNew);
    doIt();
    setState(kDone);
}

bool GExecutor::undoIfDone() {
    // The state turns to undone afterwards, so a second call does nothing and returns false.
    if (state != kDone) return false;
    undoIt();
    setState(kUndone);
    return true;
}

void GExecutor::attach(GAction* action, const char* title) {
    if (!action) return;
    // This extra reference is the one handed over to the action by the true argument below; the
    // caller keeps its own.
    addRef();
    action->setObject(GAction::kExecutorAttribute, this, true);
    action->setTitle(title);
    action->setTarget(this);
}

void GExecutor::perform(GAction* action, const char* title, GActionProcessorBase* processor) {
    attach(action, title);
    // The target is still null when neither a processor nor a default one exists; the action is
    // then attached but not run.
    if (GActionProcessorBase* target = processorOr(processor); target && action) target->perform(action);
}

void GExecutor::record(GAction* action, const char* title, GActionProcessorBase* processor) {
    if (!action) return;
    attach(action, title);
    // Set directly because no execute message, which would otherwise carry the flag over, is sent
    // for a recorded change.
    action->setUndoable(true);
    setState(kDone);
    if (GActionProcessorBase* target = processorOr(processor)) target->addToHistory(action);
}

void GExecutor::recordCommand(const char* title, GActionProcessorBase* processor) {
    auto* action = new GAction("Edit", "Command");
    record(action, title, processor);
    // Gives up the creating reference; the action lives on only if something else, such as the
    // history, holds it.
    action->release();
}

void GExecutor::performCommand(const char* title, GActionProcessorBase* processor) {
    auto* action = new GAction("Edit", "Command");
    perform(action, title, processor);
    action->release();
}
