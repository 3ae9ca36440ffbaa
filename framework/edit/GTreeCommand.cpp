#include "framework/edit/GTreeCommand.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GActionProcessor.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmIDLinkedList.h"

#include <vector>

CM_IMPLEMENT_ABSTRACT_CLASS(GTreeCommand, CmObject, 0)
CM_IMPLEMENT_CLASS(GTreeMacroCommand, GTreeCommand, 0)
CM_IMPLEMENT_CLASS(GTreeInsertCommand, GTreeCommand, 0)
CM_IMPLEMENT_CLASS(GTreeRemoveCommand, GTreeCommand, 0)
CM_IMPLEMENT_CLASS(GTreeMoveCommand, GTreeCommand, 0)

namespace {

// The entry stands in its parent's list.
bool isLinkedUnder(const GTreeEntry* entry, const GTreeEntry* parent) {
    return entry && parent && parent->subEntries && entry->getList() == parent->subEntries;
}

} // namespace

// --- base ---

GTreeCommand::GTreeCommand(GTree* changed, GActionProcessorBase* performer)
    : tree(changed), processor(performer ? performer : GActionProcessor::defaultProcessor) {}

GTreeCommand::~GTreeCommand() = default;

int32 GTreeCommand::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName(GAction::kExecute)) {
        execute();
        if (flags & kCommandUndoable)
            if (auto* action = dynamic_cast<GAction*>(message->getObject(GAction::kActionArgument)))
                action->setUndoable(true);
        state = kDone;
        return 1;
    }
    if (message->hasName(GAction::kUndo)) {
        undo();
        state = kUndone;
        return 1;
    }
    if (message->hasName(GAction::kRedo)) {
        redo();
        state = kDone;
        return 1;
    }
    if (message->hasName("TestAffected")) return isAffected(message->getObject("Object")) ? 1 : 0;
    return 0;
}

GAction* GTreeCommand::makeAction(const char* title, GAction* action) {
    if (!action) action = new GAction("Edit", "Command");
    addRef();
    if (!action->setObject("TreeCommand", this, true)) release();
    action->setTitle(title);
    action->setTarget(this);
    return action;
}

void GTreeCommand::perform(const char* title, GActionProcessorBase* newProcessor) {
    if (newProcessor) processor = newProcessor;
    if (!processor) return;
    GAction* action = makeAction(title, nullptr);
    processor->perform(action);
    action->release();
}

void GTreeCommand::performIn(GAction* action, const char* title, GActionProcessorBase* newProcessor) {
    if (newProcessor) processor = newProcessor;
    if (!processor || !action) return;
    makeAction(title, action);
    processor->perform(action);
}

void GTreeCommand::applyUndoabilityRule(const GTreeEntry* changedParent) {
    if (changedParent && (changedParent->flags & GTreeEntry::kEntryFilled) && !(flags & kCommandKeepUndoable))
        flags &= ~kCommandUndoable;
}

void GTreeCommand::announce() {
    if (tree) tree->deferChanged(kChanged);
}

// --- insert ---

GTreeInsertCommand::GTreeInsertCommand(GTree* tree, GTreeEntry* parent, CmObject* object, const char* name,
                                       bool keepUndoable)
    : GTreeCommand(tree), parent(parent), object(object), name(name) {
    if (keepUndoable) flags |= kCommandKeepUndoable;
}

GTreeInsertCommand::GTreeInsertCommand(const GTreeInsertCommand& other)
    : GTreeCommand(other), parent(other.parent), inserted(other.inserted), object(other.object), name(other.name),
      holdsEntry(other.holdsEntry) {
    if (holdsEntry) inserted->addRef();
}

GTreeInsertCommand::~GTreeInsertCommand() {
    if (holdsEntry) inserted->release();
}

void GTreeInsertCommand::execute() {
    if (!tree || !parent || inserted) return;
    applyUndoabilityRule(parent);
    if (auto* entry = dynamic_cast<GTreeEntry*>(object)) {
        // The entry came with one reference, which the parent's list adopts; an entry that
        // cannot be inserted (one that stands in a list already) stays with the caller.
        if (tree->insertEntry(parent, entry, -1)) inserted = entry;
    } else {
        inserted = parent->createSubEntry(tree, name.isEmpty() ? nullptr : name.str(), object, -1);
    }
    tree->setExpanded(parent, true);
    announce();
}

void GTreeInsertCommand::undo() {
    if (!tree || !inserted || holdsEntry) return;
    // Only a removal that took the entry out of its list counts; otherwise redo has nothing to
    // put back.
    const bool linked = isLinkedUnder(inserted, inserted->getParentEntry());
    inserted->addRef();
    if (linked && tree->removeEntry(inserted) && !inserted->getList())
        holdsEntry = true;
    else
        inserted->release();
    announce();
}

void GTreeInsertCommand::redo() {
    if (!tree || !holdsEntry) return;
    if (tree->insertEntry(parent, inserted, -1)) holdsEntry = false;
    announce();
}

bool GTreeInsertCommand::isAffected(CmObject* x) {
    if (!x) return false;
    return x == inserted || (inserted && x == inserted->dataObject) || x == object || x == parent ||
           (parent && x == parent->dataObject);
}

// --- remove ---

GTreeRemoveCommand::GTreeRemoveCommand(GTree* tree, GTreeEntry* entry, bool keepUndoable)
    : GTreeCommand(tree), entry(entry) {
    if (keepUndoable) flags |= kCommandKeepUndoable;
}

GTreeRemoveCommand::GTreeRemoveCommand(const GTreeRemoveCommand& other)
    : GTreeCommand(other), entry(other.entry), parent(other.parent), removed(other.removed) {
    if (removed) entry->addRef();
}

GTreeRemoveCommand::~GTreeRemoveCommand() {
    if (removed) entry->release();
}

void GTreeRemoveCommand::execute() {
    if (!tree || !entry || removed) return;
    parent = entry->getParentEntry();
    applyUndoabilityRule(parent);
    const bool linked = isLinkedUnder(entry, parent);
    // From here on the command keeps the entry alive, as long as it stays out of the tree.
    entry->addRef();
    if (linked && tree->removeEntry(entry) && !entry->getList()) {
        removed = true;
        announce();
    } else {
        entry->release();
    }
}

void GTreeRemoveCommand::undo() {
    if (!tree || !removed || !parent) return;
    // The parent's list adopts the command's reference.
    if (tree->insertEntry(parent, entry, -1)) removed = false;
    announce();
}

bool GTreeRemoveCommand::isAffected(CmObject* x) {
    return x && entry && (x == entry || x == entry->dataObject);
}

// --- move ---

GTreeMoveCommand::GTreeMoveCommand(GTree* tree, GTreeEntry* entry, GTreeEntry* target, bool keepUndoable)
    : GTreeCommand(tree), entry(entry), target(target) {
    if (keepUndoable) flags |= kCommandKeepUndoable;
}

GTreeMoveCommand::~GTreeMoveCommand() = default;

bool GTreeMoveCommand::move() {
    if (!tree || !entry || !target) return false;
    GTreeEntry* oldParent = entry->getParentEntry();
    applyUndoabilityRule(oldParent);
    const bool done = tree->moveEntry(entry, target);
    if (done) {
        target = oldParent;
        if (!oldParent->hasSubEntries())
            oldParent->flags &= ~(GTreeEntry::kEntryExpanded | GTreeEntry::kEntryCurrentFolder);
    }
    announce();
    return done;
}

void GTreeMoveCommand::execute() {
    if (!moved) moved = move();
}

void GTreeMoveCommand::undo() {
    // A move that did not happen has nothing to revert.
    if (moved && move()) moved = false;
}

bool GTreeMoveCommand::isAffected(CmObject* x) {
    if (!x) return false;
    return (entry && (x == entry || x == entry->dataObject)) || (target && (x == target || x == target->dataObject));
}

// --- macro ---

GTreeMacroCommand::GTreeMacroCommand(GTree* tree) : GTreeCommand(tree) {
    commands.setOwnership(CmContainer::kOwning);
}

GTreeMacroCommand::~GTreeMacroCommand() = default;

namespace {

std::vector<GTreeCommand*> commandsOf(const CmLinkedList& list) {
    std::vector<GTreeCommand*> out;
    for (CmLinkedListNode* node = list.getHead(); node; node = node->next)
        if (auto* command = dynamic_cast<GTreeCommand*>(node->element)) out.push_back(command);
    return out;
}

} // namespace

void GTreeMacroCommand::execute() {
    for (GTreeCommand* command : commandsOf(commands)) {
        command->execute();
        command->state = kDone;
        if (!command->isUndoable()) commands.remove(command);
    }
    if (commands.isEmpty()) flags &= ~kCommandUndoable;
}

void GTreeMacroCommand::undo() {
    std::vector<GTreeCommand*> list = commandsOf(commands);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        (*it)->undo();
        (*it)->state = kUndone;
    }
}

void GTreeMacroCommand::redo() {
    for (GTreeCommand* command : commandsOf(commands)) {
        command->redo();
        command->state = kDone;
    }
}

bool GTreeMacroCommand::isAffected(CmObject* x) {
    for (GTreeCommand* command : commandsOf(commands))
        if (command->isAffected(x)) return true;
    return false;
}
