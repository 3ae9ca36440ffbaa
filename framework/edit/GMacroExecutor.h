#pragma once

#include "framework/edit/GExecutor.h"
#include "framework/object/CmDLinkedList.h"

// An executor made of steps: done in order, undone in reverse, rolled back when one fails.
class GMacroExecutor : public GExecutor {
    CM_DECLARE_CLASS(GMacroExecutor, GExecutor)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int32 { kMaxDescribedSteps = 10 };

    GMacroExecutor();
    // Wraps the done executor of an already performed action: it becomes the first step, and the
    // macro executor takes its place as the action's "Executor" and target, the attribute holding
    // its only reference. Without a done executor the action is left as it was.
    explicit GMacroExecutor(GAction* action);
    // State, flags and a clone of every step that can be copied.
    GMacroExecutor(const GMacroExecutor& other);
    GMacroExecutor& operator=(const GMacroExecutor&) = delete;

    CmObject* clone() const override { return new GMacroExecutor(*this); }

    // Takes over the caller's reference.
    void add(GExecutor* step);
    // Once the macro is done: does the step and keeps it (taking over the reference) when it can
    // be undone, else releases it. Before that nothing happens and the caller keeps the step.
    void addAndDo(GExecutor* step);
    // Removes (releases) the step, also from nested macro executors.
    bool removeStep(GExecutor* step);
    bool containsStep(GExecutor* step) const;
    int32 countSteps() const { return steps.getCount(); }
    GExecutor* getStep(int32 index) const { return static_cast<GExecutor*>(steps.at(index)); }

    // The first ten step descriptions joined by ", ", then "..." when ten were given.
    bool getDescription(FString& out) override;
    bool hasExecutorOfKind(const char* className) const override;
    // The steps in order; a failed one undoes the earlier steps, nearest first, and leaves the
    // macro failed, not undoable and without steps. Steps with nothing to undo are dropped.
    void doIt() override;
    void undoIt() override;
    void redoIt() override;
    // Equal step counts, and each own step absorbs the other's step of exactly its class.
    bool unite(GExecutor* next) override;
    void setState(int16 newState) override;

private:
    CmDLinkedList steps;
};
