#pragma once

#include "framework/object/CmObject.h"

class GAction;
class GActionFilter;

// What every action processor offers: performing actions and an undo history behind them, a
// nesting lock that refuses undo and redo, and an active flag that decides whether the
// application's Edit menu is told of changes. The base keeps no history.
class GActionProcessorBase : public CmObject {
    CM_DECLARE_CLASS(GActionProcessorBase, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GActionProcessorBase)
public:
    enum : int32 { kActive = 0x1 };
    // Change codes sent to the dependents, besides kChanged (entries removed, or activated).
    enum : int32 { kActionAdded = 1000, kActionUndone = 1001, kActionRedone = 1002, kHistoryCleared = 1003 };
    static constexpr const char* kUpdateEditMenus = "UpdateEditMenus";

    GActionProcessorBase() = default;
    GActionProcessorBase(const GActionProcessorBase& other)
        : CmObject(other), flags(other.flags), lockCount(other.lockCount) {}
    GActionProcessorBase& operator=(const GActionProcessorBase&) = delete;
    // Cancels the messages still queued for the processor; the application falls back from it
    // when it was its current one.
    ~GActionProcessorBase() override;

    // The action's execute, then addToHistory.
    virtual void perform(GAction* action);
    virtual void addToHistory(GAction* action) {}
    virtual void undo() {}
    virtual void redo() {}
    virtual void clearHistory() {}
    virtual bool removeActionsFor(CmObject* target) { return false; }
    virtual bool removeAction(GAction* action) { return false; }
    virtual GAction* findAction(GActionFilter& filter) { return nullptr; }
    virtual GAction* findHistoryEntry(GActionFilter& filter) { return nullptr; }
    // The action the next undo reverts, and the one the next redo repeats.
    virtual GAction* getUndoAction() { return nullptr; }
    virtual GAction* getRedoAction() { return nullptr; }
    // Opens or closes one nesting level; the Edit menu hears of the first opening and the last
    // closing.
    virtual void lock(bool open);
    virtual bool isLocked() const { return lockCount > 0; }
    // Activating tells the dependents (and, with notify, the Edit menu); deactivating tells
    // nobody.
    virtual void setActive(bool active, bool notify);

    bool isActive() const { return (flags & kActive) != 0; }
    int32 getLockCount() const { return lockCount; }

    // Posts "UpdateEditMenus" to the application, unless one is already queued for it.
    static void postUpdateEditMenus();

protected:
    void postUpdateEditMenusWhenActive() {
        if (isActive()) postUpdateEditMenus();
    }

    int32 flags = kActive;
    int32 lockCount = 0;
};
