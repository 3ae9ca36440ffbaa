#pragma once

#include "framework/edit/GActionProcessorBase.h"

#include <memory>

class CmStack;
class GActionProcessor;

// A view of another processor's history restricted by a filter: it records into that history,
// but its undo and redo reach only the newest action the filter accepts, wherever it lies.
class GFilteredActionProcessor : public GActionProcessorBase {
    CM_DECLARE_CLASS(GFilteredActionProcessor, GActionProcessorBase)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GFilteredActionProcessor)
public:
    // Without a processor it does nothing; without a filter it accepts every action.
    GFilteredActionProcessor() = default;
    // Holds a reference to the processor, observes it and takes over the filter.
    GFilteredActionProcessor(GActionProcessor* underlying, GActionFilter* filter);
    // The same processor (a reference and an observer of its own) and the same filter, which
    // lives until its last holder goes.
    GFilteredActionProcessor(const GFilteredActionProcessor& other);
    GFilteredActionProcessor& operator=(const GFilteredActionProcessor&) = delete;
    ~GFilteredActionProcessor() override;

    void addToHistory(GAction* action) override;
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
    // Passes the underlying processor's changes on, except the echo of its own undo and redo.
    void update(CmObject* sender, int32 message) override;

    GActionProcessor* getUnderlying() const { return underlying; }

private:
    void attach(GActionProcessor* processor);
    // The newest accepted action of stack (top first), or null.
    GAction* newestAccepted(CmStack& stack) const;
    // Moves the newest accepted action from one stack to the other, undoing or redoing it.
    void move(bool undoing);

    GActionProcessor* underlying = nullptr;
    std::shared_ptr<GActionFilter> filter;
    bool ownChange = false;
};
