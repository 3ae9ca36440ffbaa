#pragma once

#include "framework/edit/GActionProcessorBase.h"
#include "framework/object/CmStack.h"

// The undo history: an undo and a redo stack of performed actions, bounded by the history
// limit, where an action that follows the previous one within 800 ms may be united into it.
class GActionProcessor : public GActionProcessorBase {
    CM_DECLARE_CLASS(GActionProcessor, GActionProcessorBase)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GActionProcessor)
public:
    enum : uint32 { kUniteWindow = 800 };

    // The process-wide processor used where no other is given; made by the module start-up.
    static GActionProcessor* defaultProcessor;
    // The largest number of undo entries; -1 for no limit.
    static int32 historyLimit;
    // While a macro runs: the action that collects every recorded action, and the first
    // processor that recorded into it.
    static GAction* macroAction;
    static GActionProcessorBase* macroProcessor;

    GActionProcessor();
    // Clones of the actions of both stacks, and the last add time.
    GActionProcessor(const GActionProcessor& other);
    GActionProcessor& operator=(const GActionProcessor&) = delete;
    ~GActionProcessor() override;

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

    // Top first; the stacks own their actions.
    CmStack& getUndoStack() { return undoStack; }
    CmStack& getRedoStack() { return redoStack; }
    uint32 getLastAddTime() const { return lastAddTime; }

private:
    // The entry of stack that is the action or from whose tree it could be removed, dropped
    // when nothing it targets is left; false when there is none.
    static bool removeFrom(CmStack& stack, GAction* action);

    CmStack undoStack;
    CmStack redoStack;
    uint32 lastAddTime = 0;
};
