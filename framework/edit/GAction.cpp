/*
 * Runs a tree of actions by sending messages to their targets: execute, undo and redo recurse
 * through the sub-actions first and then notify the action's own target through tellTarget. The
 * message carries the action itself, which lets a target mark it undoable, and execute uses that
 * flag to decide which sub-actions stay in the tree. The search, count and removal methods walk
 * the same owned list depth first, while the attribute getters fall back to null or zero for a
 * missing key.
 */
#include "framework/edit/GAction.h"

#include "framework/foundation/FMessage.h"
#include "framework/object/CmString.h"

#include <vector>

CM_IMPLEMENT_CLASS(GAction, CmObject, 0)

GAction::GAction(const char* categoryText, const char* nameText) : category(categoryText), name(nameText) {
    // Makes the list hold the references passed to addSubAction, so that removing an entry
    // releases it.
    subActions.setOwnership(CmContainer::kOwning);
}

// The target pointer is shared rather than cloned: copy and original notify the same object, which
// neither of them keeps alive.
GAction::GAction(const GAction& other)
    : CmObject(other), undoable(other.undoable), target(other.target), title(other.title), category(other.category),
      name(other.name), attributes(other.attributes), subActions(other.subActions) {}

GAction::~GAction() = default;

void GAction::addSubAction(GAction* action) {
    if (action) subActions.add(action);
}

// Returns whatever the target's notify returns. The message lives on the stack, so it is gone once
// this call ends.
int32 GAction::tellTarget(const char* messageName, const char* extraKey, CmObject* extra) {
    if (!target) return 0;
    FMessage message(messageName);
    message.setObject(kActionArgument, this, 0);
    if (extraKey) message.setObject(extraKey, extra, 0);
    return target->notify(&message);
}

bool GAction::execute() {
    for (CmLinkedListNode* node = subActions.getHead(); node; node = node->next)
        static_cast<GAction*>(node->element)->execute();
    // Idle sub-actions are gathered first and removed afterwards, so the list does not change
    // while it is being walked. Each one's flag is settled by then, because its own execute has
    // finished. With sub-actions A, B and C of which only B became undoable, A and C are released
    // and B stays.
    std::vector<GAction*> idle;
    for (CmLinkedListNode* node = subActions.getHead(); node; node = node->next)
        if (!static_cast<GAction*>(node->element)->isUndoable()) idle.push_back(static_cast<GAction*>(node->element));
    for (GAction* action : idle)
        subActions.remove(action);
    tellTarget(kExecute);
    // Tested after the target was notified. One remaining sub-action makes this action undoable
    // even if its own target did not; an empty list leaves the flag as it is.
    if (!subActions.isEmpty()) undoable = true;
    return true;
}

bool GAction::undo() {
    // The walk uses only the next links, so the pointers are copied to be visited backwards: A, B,
    // C are undone as C, B, A.
    std::vector<GAction*> below;
    for (CmLinkedListNode* node = subActions.getHead(); node; node = node->next)
        below.push_back(static_cast<GAction*>(node->element));
    for (auto it = below.rbegin(); it != below.rend(); ++it)
        (*it)->undo();
    tellTarget(kUndo);
    return true;
}

bool GAction::redo() {
    for (CmLinkedListNode* node = subActions.getHead(); node; node = node->next)
        static_cast<GAction*>(node->element)->redo();
    tellTarget(kRedo);
    return true;
}

bool GAction::hasTarget() const {
    if (target) return true;
    for (CmLinkedListNode* node = subActions.getHead(); node; node = node->next)
        if (static_cast<GAction*>(node->element)->hasTarget()) return true;
    return false;
}

// A null object matches an action that has no target.
bool GAction::involvesTarget(CmObject* object) const {
    if (target == object) return true;
    for (CmLinkedListNode* node = subActions.getHead(); node; node = node->next)
        if (static_cast<GAction*>(node->element)->involvesTarget(object)) return true;
    return false;
}

bool GAction::removeSubAction(GAction* action) {
    if (subActions.isEmpty() || !action) return false;
    // A direct sub-action is released here, so the caller's pointer may no longer be valid
    // afterwards unless it holds its own reference.
    if (subActions.remove(action)) return true;
    for (CmLinkedListNode* node = subActions.getHead(); node; node = node->next) {
        auto* sub = static_cast<GAction*>(node->element);
        if (!sub->removeSubAction(action)) continue;
        // Pruning happens at each level as the recursion returns. If a group without a target
        // loses its last sub-action that had one, the group goes too. The node must not be used
        // after this, hence the immediate return.
        if (!sub->hasTarget()) subActions.remove(sub);
        return true;
    }
    return false;
}

// With two direct sub-actions, one of which has three of its own, the result is 2, or 5 when
// recursive.
int32 GAction::countSubActions(bool recursive) const {
    int32 count = subActions.getCount();
    if (recursive)
        for (CmLinkedListNode* node = subActions.getHead(); node; node = node->next)
            count += static_cast<GAction*>(node->element)->countSubActions(true);
    return count;
}

bool GAction::collectSubActions(CmContainer* container) const {
    if (!container) return true;
    for (CmLinkedListNode* node = subActions.getHead(); node; node = node->next) {
        auto* sub = static_cast<GAction*>(node->element);
        container->add(sub);
        sub->collectSubActions(container);
    }
    return true;
}

GAction* GAction::findSubAction(GActionFilter& filter) const {
    for (CmLinkedListNode* node = subActions.getHead(); node; node = node->next) {
        auto* sub = static_cast<GAction*>(node->element);
        if (filter.accepts(sub)) return sub;
        if (GAction* found = sub->findSubAction(filter)) return found;
    }
    return nullptr;
}

bool GAction::getDescription(CmString* out) {
    // Only a reply of exactly 1 counts as an answer. The loop below does not stop at the first
    // answer, so each sub-action gets to add its text.
    bool described = tellTarget(kGetDescription, kStringArgument, out) == 1;
    for (CmLinkedListNode* node = subActions.getHead(); node; node = node->next)
        if (static_cast<GAction*>(node->element)->getDescription(out)) described = true;
    return described;
}

// Does not go through the copy constructor, so the new action starts without target and
// sub-actions and is not undoable.
GAction* GAction::duplicate() const {
    auto* copy = new GAction(category.str(), name.str());
    copy->title = title;
    copy->attributes = attributes;
    return copy;
}

const char* GAction::getString(const char* key) const {
    const FStringIDAttribute* entry = attributes.find(key);
    return entry ? entry->getString() : nullptr;
}

void* GAction::getPointer(const char* key) const {
    const FStringIDAttribute* entry = attributes.find(key);
    return entry ? entry->getPointer() : nullptr;
}

double GAction::getFloat(const char* key) const {
    const FStringIDAttribute* entry = attributes.find(key);
    return entry ? entry->getFloat() : 0.0;
}

// A missing key and a stored 0 give the same result.
int64 GAction::getInt(const char* key) const {
    const FStringIDAttribute* entry = attributes.find(key);
    return entry ? entry->getInt() : 0;
}

bool GAction::setObject(const char* key, CmObject* object, bool owned) {
    if (!owned) return attributes.setObject(key, object, 0);
    attributes.setObject(key, object, 2);
    // Success is judged by reading the key back. Only then is the caller's reference released; on
    // false the caller still has to release the object. Null returns false too, after the set has
    // been made.
    if (!object || attributes.getObject(key) != object) return false;
    object->release();
    return true;
}
