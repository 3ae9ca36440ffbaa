/*
 * Passes editing requests on to its members and keeps two stacks that name, newest on top, the
 * member holding each undoable or redoable action. New actions go to the main processor. The
 * stacks are filled from the members' own change codes, which arrive in update() because
 * addProcessor() registers this object as their dependent. undo() and redo() therefore only pick
 * the member on top and let its report move the entry from one stack to the other.
 */
#include "framework/edit/GCombinedActionProcessor.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GActionProcessor.h"

#include <vector>

CM_IMPLEMENT_CLASS(GCombinedActionProcessor, GActionProcessorBase, 0)

GCombinedActionProcessor::GCombinedActionProcessor() {
    // A shared list keeps a reference to each member, which the destructor gives back with
    // removeAll().
    members.setOwnership(CmContainer::kShared);
}

GCombinedActionProcessor::GCombinedActionProcessor(const GCombinedActionProcessor& other)
    : GActionProcessorBase(other), members(other.members), undoOrder(other.undoOrder), redoOrder(other.redoOrder),
      mainProcessor(other.mainProcessor) {}

GCombinedActionProcessor::~GCombinedActionProcessor() {
    // Stops observing before the references go: a member may outlive this object and would
    // otherwise go on reporting to it.
    forEachMember([this](GActionProcessorBase* member) { member->removeDependent(this); });
    members.removeAll();
}

template <class Operation> void GCombinedActionProcessor::forEachMember(Operation operation) const {
    // The members are gathered first and called afterwards, so an operation that changes the list
    // cannot upset the walk along its nodes.
    std::vector<GActionProcessorBase*> all;
    for (CmLinkedListNode* node = members.getHead(); node; node = node->next)
        all.push_back(static_cast<GActionProcessorBase*>(node->element));
    for (GActionProcessorBase* member : all)
        operation(member);
}

void GCombinedActionProcessor::addProcessor(GActionProcessorBase* processor) {
    if (!processor) return;
    processor->addDependent(this);
    members.add(processor);
}

void GCombinedActionProcessor::addToHistory(GAction* action) {
    // Remembered only while a macro collects (see GFilteredActionProcessor::addToHistory).
    if (GActionProcessor::macroAction && !GActionProcessor::macroProcessor && mainProcessor)
        GActionProcessor::macroProcessor = mainProcessor;
    // Without a main processor the default one records; with neither, the action is not recorded
    // here.
    if (GActionProcessor* target = mainProcessor ? mainProcessor : GActionProcessor::defaultProcessor)
        target->addToHistory(action);
}

void GCombinedActionProcessor::step(bool undoing) {
    CmStack& order = undoing ? undoOrder : redoOrder;
    // Example: A, B and A again have recorded, so undoOrder reads A, B, A from the top. Undo calls
    // A, whose kActionUndone makes update() push A on redoOrder and take its newest entry from
    // undoOrder, leaving B, A. Nothing is popped here after the call, since that would lose a
    // second entry. An empty order ends the loop without effect.
    while (auto* member = static_cast<GActionProcessorBase*>(order.top())) {
        if (!(undoing ? member->getUndoAction() : member->getRedoAction())) {
            order.pop(); // its action is gone (dropped by the history limit, say)
            continue;
        }
        if (undoing)
            member->undo();
        else
            member->redo();
        return;
    }
}

void GCombinedActionProcessor::undo() {
    step(true);
}

void GCombinedActionProcessor::redo() {
    step(false);
}

void GCombinedActionProcessor::clearHistory() {
    forEachMember([](GActionProcessorBase* member) { member->clearHistory(); });
    // Emptied here as well, whatever the members report while they clear.
    undoOrder.removeAll();
    redoOrder.removeAll();
}

bool GCombinedActionProcessor::removeActionsFor(CmObject* target) {
    bool any = false;
    // The call stands before the || so that each member is asked, even after one has answered
    // true.
    forEachMember([&](GActionProcessorBase* member) { any = member->removeActionsFor(target) || any; });
    return any;
}

bool GCombinedActionProcessor::removeAction(GAction* action) {
    for (CmLinkedListNode* node = members.getHead(); node; node = node->next)
        if (static_cast<GActionProcessorBase*>(node->element)->removeAction(action)) return true;
    return false;
}

GAction* GCombinedActionProcessor::findAction(GActionFilter& filter) {
    for (CmLinkedListNode* node = members.getHead(); node; node = node->next)
        if (GAction* found = static_cast<GActionProcessorBase*>(node->element)->findAction(filter)) return found;
    return nullptr;
}

GAction* GCombinedActionProcessor::findHistoryEntry(GActionFilter& filter) {
    for (CmLinkedListNode* node = members.getHead(); node; node = node->next)
        if (GAction* found = static_cast<GActionProcessorBase*>(node->element)->findHistoryEntry(filter)) return found;
    return nullptr;
}

GAction* GCombinedActionProcessor::getUndoAction() {
    auto* member = static_cast<GActionProcessorBase*>(undoOrder.top());
    return member ? member->getUndoAction() : nullptr;
}

GAction* GCombinedActionProcessor::getRedoAction() {
    auto* member = static_cast<GActionProcessorBase*>(redoOrder.top());
    return member ? member->getRedoAction() : nullptr;
}

void GCombinedActionProcessor::lock(bool open) {
    forEachMember([open](GActionProcessorBase* member) { member->lock(open); });
}

bool GCombinedActionProcessor::isLocked() const {
    // One locked member is enough for the whole to count as locked.
    for (CmLinkedListNode* node = members.getHead(); node; node = node->next)
        if (static_cast<GActionProcessorBase*>(node->element)->isLocked()) return true;
    return false;
}

void GCombinedActionProcessor::setActive(bool active, bool notify) {
    forEachMember([=](GActionProcessorBase* member) { member->setActive(active, notify); });
    GActionProcessorBase::setActive(active, notify);
}

void GCombinedActionProcessor::removeEntries(CmStack& order, CmObject* member, bool all) {
    // Each successful remove() takes out one entry, so with all set the loop runs until the member
    // has none left.
    while (order.remove(member))
        if (!all) return;
}

void GCombinedActionProcessor::update(CmObject* sender, int32 message) {
    if (!sender || !sender->isKindOf(GActionProcessorBase::kClassName)) return;
    switch (message) {
    case kActionAdded:
        // A new action in one member ends redo for all of them, as in a single history.
        redoOrder.removeAll();
        undoOrder.push(sender);
        postUpdateEditMenus();
        break;
    case kActionUndone:
        redoOrder.push(sender);
        // The sender's newest entry goes even when it is not on top, as happens when a member is
        // undone directly and not through step().
        removeEntries(undoOrder, sender, false);
        postUpdateEditMenusWhenActive();
        break;
    case kActionRedone:
        undoOrder.push(sender);
        removeEntries(redoOrder, sender, false);
        postUpdateEditMenusWhenActive();
        break;
    case kHistoryCleared:
        removeEntries(undoOrder, sender, true);
        removeEntries(redoOrder, sender, true);
        postUpdateEditMenusWhenActive();
        break;
    default:
        break;
    }
}
