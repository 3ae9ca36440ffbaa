/*
 * Lets a sequence of executors act as one: doing, undoing, redoing, describing and uniting are
 * passed on to the steps. The step list owns its entries, so removing one releases it. A macro
 * executor starts empty and is filled with add() before doIt(), or wraps an executor already done
 * and grows through addAndDo(). Steps may be macro executors themselves, so searches and state
 * changes reach down into them.
 */
#include "framework/edit/GMacroExecutor.h"

#include "framework/edit/GAction.h"
#include "framework/object/FString.h"

#include <vector>

CM_IMPLEMENT_CLASS(GMacroExecutor, GExecutor, 0)

namespace {

// A snapshot of the list, so a loop can go on while steps are removed from it. It takes no
// references: a step removed from the list must not be used again through it.
std::vector<GExecutor*> stepsOf(const CmDLinkedList& list) {
    std::vector<GExecutor*> out;
    for (CmDLinkedListNode* node = list.getHead(); node; node = node->next)
        out.push_back(static_cast<GExecutor*>(node->element));
    return out;
}

} // namespace

GMacroExecutor::GMacroExecutor() {
    steps.setOwnership(CmContainer::kOwning);
}

GMacroExecutor::GMacroExecutor(GAction* action) : GMacroExecutor() {
    CmObject* object = action ? action->getObject(GAction::kExecutorAttribute) : nullptr;
    if (!object || !object->isKindOf(GExecutor::kClassName)) return;
    auto* executor = static_cast<GExecutor*>(object);
    if (executor->getState() != kDone) return;
    // The base version is enough, as there are no steps yet to pass the state on to.
    GExecutor::setState(kDone);
    setUndoableFlag(executor->isUndoable());
    // Must come before removeAttribute, which drops the action's hold on the executor; the list's
    // share keeps it alive.
    executor->addRef();
    steps.add(executor);
    action->removeAttribute(GAction::kExecutorAttribute);
    action->setObject(GAction::kExecutorAttribute, this, true);
    // The old executor would otherwise still be asked alone to undo what is now the whole macro.
    action->setTarget(this);
}

GMacroExecutor::GMacroExecutor(const GMacroExecutor& other) : GExecutor(other), steps(other.steps) {}

void GMacroExecutor::add(GExecutor* step) {
    if (step) steps.add(step);
}

void GMacroExecutor::addAndDo(GExecutor* step) {
    if (!step || getState() != kDone) return;
    step->doIt();
    step->setState(kDone);
    if (step->isUndoable())
        steps.add(step);
    else
        step->release();
}

bool GMacroExecutor::removeStep(GExecutor* step) {
    if (!step) return false;
    // The own level is searched first, then the nested macros in order; the search ends at the
    // first hit.
    if (steps.remove(step)) return true;
    for (GExecutor* own : stepsOf(steps))
        if (own->isKindOf(getClassName()) && static_cast<GMacroExecutor*>(own)->removeStep(step)) return true;
    return false;
}

bool GMacroExecutor::containsStep(GExecutor* step) const {
    for (GExecutor* own : stepsOf(steps)) {
        if (own == step) return true;
        if (own->isKindOf(getClassName()) && static_cast<GMacroExecutor*>(own)->containsStep(step)) return true;
    }
    return false;
}

bool GMacroExecutor::getDescription(FString& out) {
    int32 described = 0;
    for (GExecutor* step : stepsOf(steps)) {
        FString text;
        if (!step->getDescription(text)) continue;
        // Counts described steps, not all steps, so a step without a description leaves no stray
        // comma.
        if (described > 0) out.append(", ");
        out.append(text);
        if (++described == kMaxDescribedSteps) {
            out.append("...");
            return true;
        }
    }
    return described > 0;
}

bool GMacroExecutor::hasExecutorOfKind(const char* className) const {
    // The macro itself counts as well, before its steps are asked.
    if (isKindOf(className)) return true;
    for (GExecutor* step : stepsOf(steps))
        if (step->hasExecutorOfKind(className)) return true;
    return false;
}

void GMacroExecutor::doIt() {
    std::vector<GExecutor*> done;
    for (GExecutor* step : stepsOf(steps)) {
        step->doIt();
        step->setState(kDone);
        if (step->hasFailed()) {
            // If A and B are done and C fails, B is undone first and then A; C is not in the list
            // and is not undone here.
            for (auto it = done.rbegin(); it != done.rend(); ++it) {
                (*it)->undoIt();
                (*it)->setState(kUndone);
            }
            setFailedFlag(true);
            setUndoableFlag(false);
            // Comes after the rollback, because the owning list releases the steps that the
            // rollback still uses.
            steps.removeAll();
            return;
        }
        // Only undoable steps are remembered, so a later failure does not ask the others to undo.
        if (step->isUndoable())
            done.push_back(step);
        else
            steps.remove(step); // nothing to undo
    }
    // With every step dropped there is nothing left to take back, so the macro must not be offered
    // for undo.
    if (steps.isEmpty()) setUndoableFlag(false);
}

void GMacroExecutor::undoIt() {
    const std::vector<GExecutor*> own = stepsOf(steps);
    // Backwards, because a later step may build on what an earlier one did.
    for (auto it = own.rbegin(); it != own.rend(); ++it) {
        (*it)->undoIt();
        (*it)->setState(kUndone);
    }
}

void GMacroExecutor::redoIt() {
    for (GExecutor* step : stepsOf(steps)) {
        step->redoIt();
        step->setState(kDone);
    }
}

bool GMacroExecutor::unite(GExecutor* next) {
    if (!next || !next->isKindOf(getClassName())) return false;
    auto* other = static_cast<GMacroExecutor*>(next);
    // The steps are matched by position, so lists of different length cannot be paired.
    if (other->steps.getCount() != steps.getCount()) return false;
    CmDLinkedListNode* theirs = other->steps.getHead();
    for (CmDLinkedListNode* mine = steps.getHead(); mine && theirs; mine = mine->next, theirs = theirs->next) {
        auto* own = static_cast<GExecutor*>(mine->element);
        auto* step = static_cast<GExecutor*>(theirs->element);
        if (!step->isTypeOf(own->getClassName()) || !own->unite(step)) return false;
    }
    return true;
}

void GMacroExecutor::setState(int16 newState) {
    GExecutor::setState(newState);
    // Goes through the virtual method, so a nested macro executor passes the state on to its own
    // steps.
    for (GExecutor* step : stepsOf(steps))
        step->setState(newState);
}
