/*
 * Fires a list of commands as if they were one and gathers what they do under a single action. The
 * outermost macro creates that action in GActionProcessor::macroAction, the steps run while it is
 * set, and the same macro closes it and hands it to the history. A macro fired as a step finds the
 * action already there and leaves it alone. The list of running macros, shared by all macros,
 * stops one from entering itself again.
 */
#include "framework/edit/GMacroCommand.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GActionProcessor.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GEditContext.h"
#include "framework/ui/application/UController.h"

#include <algorithm>
#include <vector>

CM_IMPLEMENT_CLASS(GMacroCommand, GCommand, 0)

namespace {

// The macros firing at the moment, outermost first.
std::vector<const GMacroCommand*>& runningMacros() {
    static std::vector<const GMacroCommand*> running;
    return running;
}

} // namespace

GMacroCommand::GMacroCommand(const char* nameText, const UKeyCode& key) : GCommand(kCategory, nameText, key) {
    // The list takes a reference to each step but does not own it alone, as the same command may
    // stand in several macros.
    steps.setOwnership(CmContainer::kShared);
}

GMacroCommand::GMacroCommand(const char* nameText, const char* titleText) : GCommand(kCategory, nameText, titleText) {
    steps.setOwnership(CmContainer::kShared);
}

GMacroCommand::GMacroCommand(const GMacroCommand& other) : GCommand(other), steps(other.steps) {}

int32 GMacroCommand::fire(uint32 packedKey) {
    // Both refusals come before any shared state is touched, so nothing has to be undone here.
    if (GEditContext::get().getFrontModalWindow() || steps.isEmpty()) return 0;
    std::vector<const GMacroCommand*>& running = runningMacros();
    if (std::find(running.begin(), running.end(), this) != running.end()) return -1; // a cycle
    addRef();                                                                        // a step may remove this macro
    running.push_back(this);

    // With macro A holding macro B, A finds no action and creates it; B finds A's, so ownsAction
    // is false and B neither closes nor records it.
    const bool ownsAction = GActionProcessor::macroAction == nullptr;
    if (ownsAction) {
        auto* action = new GAction(kCategory, name.str());
        action->setTitle(title.isEmpty() ? name.str() : title.str());
        GActionProcessor::macroAction = action;
    }
    UController* controller = UController::instance;
    // The former setting is kept and put back at the end, so an inner macro does not switch mouse
    // moves on again for the outer one.
    const bool mouseMovesWereSuspended = controller && controller->suspendMouseMoves(true);

    // The steps as they are now, held, so that a step that edits the list cannot pull one away
    // under the loop; one that was removed meanwhile is not fired.
    std::vector<GCommand*> current;
    for (CmLinkedListNode* node = steps.getHead(); node; node = node->next) {
        node->element->addRef();
        current.push_back(static_cast<GCommand*>(node->element));
    }
    int32 result = 0;
    bool first = true;
    for (GCommand* step : current) {
        if (!steps.containsPointer(step)) continue;
        if (!first && controller) controller->runIdle();
        first = false;
        result = step->fire(packedKey);
        if (result == -1) break;
    }
    // Goes over every held step, also after an early stop, so that each addRef above is matched.
    for (GCommand* step : current)
        step->release();

    if (controller) controller->suspendMouseMoves(mouseMovesWereSuspended);
    if (ownsAction) {
        // Both shared pointers are cleared before the history is called, so the macro no longer
        // counts as being recorded by then.
        GActionProcessorBase* processor = GActionProcessor::macroProcessor;
        GActionProcessor::macroProcessor = nullptr;
        GAction* action = GActionProcessor::macroAction;
        GActionProcessor::macroAction = nullptr;
        // A macro whose steps added no sub-action leaves no entry in the history, and its answer
        // stays that of the last step fired.
        if (action->countSubActions(false) > 0) {
            action->setUndoable(true);
            if (processor) processor->addToHistory(action);
            result = 1;
        }
        action->release();
    }
    running.erase(std::find(running.begin(), running.end(), this));
    // This may destroy the macro, so it comes after the last use of a member; only the local
    // result is read afterwards.
    release();
    return result;
}

bool GMacroCommand::canFire(FMessage* message) {
    GCommand* first = getStep(0);
    // The qualified call skips the override: a first step that is itself a macro is not asked for
    // its own first step, so a cycle cannot recurse here.
    return first && first->GCommand::canFire(nullptr);
}

bool GMacroCommand::appendStep(GCommand* command) {
    return command && steps.add(command);
}

bool GMacroCommand::insertStep(GCommand* command, int32 index) {
    // With 3 steps, index 3 appends and index 4 is refused.
    if (!command || index < 0 || index > steps.getCount()) return false;
    return index == steps.getCount() ? steps.add(command) : steps.insertAt(index, command);
}

bool GMacroCommand::removeStep(GCommand* command) {
    return command && steps.remove(command);
}

bool GMacroCommand::removeStepAt(int32 index) {
    return index >= 0 && index < steps.getCount() && steps.removeAt(index);
}

bool GMacroCommand::removeStepByName(const char* category, const char* commandName) {
    return removeStep(GCommandManager::global().findCommand(category, commandName));
}

GCommand* GMacroCommand::appendStepByName(const char* category, const char* commandName, const char* titleText) {
    GCommand* command = GCommandManager::global().findOrCreateCommand(category, commandName, titleText);
    if (command) appendStep(command);
    return command;
}
