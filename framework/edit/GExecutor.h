#pragma once

#include "framework/object/CmObject.h"

class FString;
class GAction;
class GActionProcessorBase;

// The ready-made target of actions: an object that does, undoes and redoes one change and
// answers the action messages itself. Subclasses that do real work belong to the editors.
class GExecutor : public CmObject {
    CM_DECLARE_CLASS(GExecutor, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int16 { kNew = 0, kDone = 1, kUndone = 2 };
    enum : uint16 { kUndoableFlag = 0x2, kFailedFlag = 0x4 };

    GExecutor() = default;
    GExecutor(const GExecutor& other) : CmObject(other), state(other.state), flags(other.flags) {}
    GExecutor& operator=(const GExecutor&) = delete;

    // An executor in general cannot be copied; subclasses that can say so.
    CmObject* clone() const override { return nullptr; }

    // "Execute", "Undo", "Redo", "UniteActions" and "Get Action Description" of the action in the
    // message's "Action".
    int32 notify(FMessage* message) override;

    // Appends a description of the change; false when there is none.
    virtual bool getDescription(FString& out) { return false; }
    virtual bool hasExecutorOfKind(const char* className) const { return isKindOf(className); }
    virtual void doIt() = 0;
    virtual void undoIt() = 0;
    virtual void redoIt() { doIt(); }
    // Absorbs the change of a following executor of the same class, so that one undo reverts
    // both.
    virtual bool unite(GExecutor* next) { return false; }
    virtual void setState(int16 newState) { state = newState; }

    int16 getState() const { return state; }
    uint16 getFlags() const { return flags; }
    bool isUndoable() const { return (flags & kUndoableFlag) != 0; }
    bool hasFailed() const { return (flags & kFailedFlag) != 0; }
    void setUndoableFlag(bool on) { setFlag(kUndoableFlag, on); }
    void setFailedFlag(bool on) { setFlag(kFailedFlag, on); }

    void doNow();
    // Undoes a done change; false when it was not done.
    bool undoIfDone();
    // Becomes the action's target and its "Executor" (with a reference of the action's own), and
    // titles it.
    void attach(GAction* action, const char* title);
    // The processor is the default processor when null.
    void perform(GAction* action, const char* title, GActionProcessorBase* processor);
    // Records a change already made.
    void record(GAction* action, const char* title, GActionProcessorBase* processor);
    void recordCommand(const char* title, GActionProcessorBase* processor);
    void performCommand(const char* title, GActionProcessorBase* processor);

private:
    void setFlag(uint16 bit, bool on) { flags = on ? uint16(flags | bit) : uint16(flags & ~bit); }

    int16 state = kNew;
    uint16 flags = 3;
};
