#pragma once

#include "framework/edit/GActionProcessorBase.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmStack.h"

class GActionProcessor;

// Several processors joined into one undo order: it remembers which member recorded each
// action, so that one undo reverts the newest action of all members and one redo repeats the
// most recently undone one.
class GCombinedActionProcessor : public GActionProcessorBase {
    CM_DECLARE_CLASS(GCombinedActionProcessor, GActionProcessorBase)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GCombinedActionProcessor)
public:
    GCombinedActionProcessor();
    // The same members (references of its own), copies of both orders and the same main
    // processor; the copy does not observe the members.
    GCombinedActionProcessor(const GCombinedActionProcessor& other);
    GCombinedActionProcessor& operator=(const GCombinedActionProcessor&) = delete;
    ~GCombinedActionProcessor() override;

    // Observes the member and holds a reference to it.
    void addProcessor(GActionProcessorBase* processor);
    // The member that records new actions; not counted.
    void setMainProcessor(GActionProcessor* processor) { mainProcessor = processor; }
    GActionProcessor* getMainProcessor() const { return mainProcessor; }
    const CmLinkedList& getMembers() const { return members; }
    // Top first: the member holding each undoable (redoable) action.
    const CmStack& getUndoOrder() const { return undoOrder; }
    const CmStack& getRedoOrder() const { return redoOrder; }

    void addToHistory(GAction* action) override;
    // The top member's undo; a top member with nothing left to undo is a stale entry, dropped
    // on the way to the next one.
    void undo() override;
    void redo() override;
    void clearHistory() override;
    bool removeActionsFor(CmObject* target) override;
    bool removeAction(GAction* action) override;
    GAction* findAction(GActionFilter& filter) override;
    GAction* findHistoryEntry(GActionFilter& filter) override;
    GAction* getUndoAction() override;
    GAction* getRedoAction() override;
    void lock(bool open) override;
    bool isLocked() const override;
    void setActive(bool active, bool notify) override;
    // Follows the members' change codes in the two orders.
    void update(CmObject* sender, int32 message) override;

private:
    template <class Operation> void forEachMember(Operation operation) const;
    // Removes the newest entry of member from order (all of them with all).
    static void removeEntries(CmStack& order, CmObject* member, bool all);
    void step(bool undoing);

    CmLinkedList members;
    CmStack undoOrder;
    CmStack redoOrder;
    GActionProcessor* mainProcessor = nullptr;
};
