#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"

class GAction;
class GActionProcessorBase;
class GTree;
class GTreeEntry;

// One structural change of a GTree that can be reverted and performed again through the action
// history. Bound to an action, which keeps it alive; the processor executes the action and
// records it when the command stays undoable. A change of entries the informer supplied (their
// parent is filled) mirrors a data model the informer changes directly: it is performed, not
// recorded, unless the command was made to stay undoable. Commands keep plain links to the tree
// and its entries and rely on undo and redo running in strict reverse order.
class GTreeCommand : public CmObject {
    CM_DECLARE_CLASS(GTreeCommand, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int16 { kNew = 0, kDone = 1, kUndone = 2 };
    enum : uint16 { kCommandUndoable = 0x1, kCommandKeepUndoable = 0x2 };

    // A null processor is the application's default one.
    explicit GTreeCommand(GTree* tree = nullptr, GActionProcessorBase* processor = nullptr);
    GTreeCommand(const GTreeCommand& other) = default;
    GTreeCommand& operator=(const GTreeCommand&) = delete;
    ~GTreeCommand() override;

    // "Execute", "Undo", "Redo" and "TestAffected"; "UniteActions" is not handled, so every
    // command stays an undo step of its own.
    int32 notify(FMessage* message) override;

    virtual void execute() = 0;
    virtual void undo() = 0;
    // Whether the command refers to that entry or object.
    virtual bool isAffected(CmObject* object) = 0;
    virtual void redo() { execute(); }

    // Binds the command to the action (a new "Edit" / "Command" one when null), which keeps a
    // reference on it.
    GAction* makeAction(const char* title, GAction* action);
    // Has the processor (the given one, else the command's) perform a new action; without one
    // nothing is executed.
    void perform(const char* title, GActionProcessorBase* newProcessor);
    // The same with the caller's action, which the caller keeps.
    void performIn(GAction* action, const char* title, GActionProcessorBase* newProcessor);

    GTree* getTree() const { return tree; }
    GActionProcessorBase* getProcessor() const { return processor; }
    bool isUndoable() const { return (flags & kCommandUndoable) != 0; }

    GTree* tree;
    int16 state = kNew;
    uint16 flags = kCommandUndoable;
    GActionProcessorBase* processor;

protected:
    // A change below an informer-filled entry is not recorded, unless kept undoable.
    void applyUndoabilityRule(const GTreeEntry* changedParent);
    // Tells the tree's dependents, deferred.
    void announce();
};

// Inserts a new entry for a data object or a name, or an existing entry (handed over with one
// reference), under the parent.
class GTreeInsertCommand : public GTreeCommand {
    CM_DECLARE_CLASS(GTreeInsertCommand, GTreeCommand)
    CM_DECLARE_CLASS_RECORD()
public:
    GTreeInsertCommand() = default;
    GTreeInsertCommand(GTree* tree, GTreeEntry* parent, CmObject* object, const char* name, bool keepUndoable);
    // Holds a reference of its own on the entry where the source holds one.
    GTreeInsertCommand(const GTreeInsertCommand& other);
    GTreeInsertCommand& operator=(const GTreeInsertCommand&) = delete;
    ~GTreeInsertCommand() override;
    CmObject* clone() const override { return new GTreeInsertCommand(*this); }

    void execute() override;
    void undo() override;
    void redo() override;
    bool isAffected(CmObject* object) override;

    GTreeEntry* getInserted() const { return inserted; }

    GTreeEntry* parent = nullptr;
    // Null until executed, and when nothing could be inserted.
    GTreeEntry* inserted = nullptr;
    CmObject* object = nullptr;
    FString name;

private:
    // The command holds a reference on inserted (while undone, or when the entry it was handed
    // could not be inserted).
    bool holdsEntry = false;
};

// Removes an entry; undoing puts it back at its sorted place or at the end of its parent.
class GTreeRemoveCommand : public GTreeCommand {
    CM_DECLARE_CLASS(GTreeRemoveCommand, GTreeCommand)
    CM_DECLARE_CLASS_RECORD()
public:
    GTreeRemoveCommand() = default;
    GTreeRemoveCommand(GTree* tree, GTreeEntry* entry, bool keepUndoable);
    GTreeRemoveCommand(const GTreeRemoveCommand& other);
    GTreeRemoveCommand& operator=(const GTreeRemoveCommand&) = delete;
    ~GTreeRemoveCommand() override;
    CmObject* clone() const override { return new GTreeRemoveCommand(*this); }

    void execute() override;
    void undo() override;
    bool isAffected(CmObject* object) override;

    GTreeEntry* entry = nullptr;
    // Recorded when executed.
    GTreeEntry* parent = nullptr;

private:
    // The entry is out of the tree by this command, which holds a reference on it.
    bool removed = false;
};

// Moves an entry under a target; each execution moves it back where it came from.
class GTreeMoveCommand : public GTreeCommand {
    CM_DECLARE_CLASS(GTreeMoveCommand, GTreeCommand)
    CM_DECLARE_CLASS_RECORD()
public:
    GTreeMoveCommand() = default;
    GTreeMoveCommand(GTree* tree, GTreeEntry* entry, GTreeEntry* target, bool keepUndoable);
    GTreeMoveCommand(const GTreeMoveCommand& other) = default;
    GTreeMoveCommand& operator=(const GTreeMoveCommand&) = delete;
    ~GTreeMoveCommand() override;
    CmObject* clone() const override { return new GTreeMoveCommand(*this); }

    void execute() override;
    void undo() override;
    bool isAffected(CmObject* object) override;

    GTreeEntry* entry = nullptr;
    // Where the next execution moves the entry: after each move, where it came from.
    GTreeEntry* target = nullptr;

private:
    // Moves the entry to the target; true when it moved.
    bool move();

    // The last move took effect and has not been reverted.
    bool moved = false;
};

// A list of tree commands run as one step, in list order; undone from the last to the first.
class GTreeMacroCommand : public GTreeCommand {
    CM_DECLARE_CLASS(GTreeMacroCommand, GTreeCommand)
    CM_DECLARE_CLASS_RECORD()
public:
    explicit GTreeMacroCommand(GTree* tree = nullptr);
    // Clones of the sub-commands.
    GTreeMacroCommand(const GTreeMacroCommand& other) = default;
    GTreeMacroCommand& operator=(const GTreeMacroCommand&) = delete;
    ~GTreeMacroCommand() override;
    CmObject* clone() const override { return new GTreeMacroCommand(*this); }

    // Sub-commands left not undoable are dropped, so undo and redo skip them.
    void execute() override;
    void undo() override;
    void redo() override;
    bool isAffected(CmObject* object) override;

    // Owning: add takes over the caller's reference.
    CmLinkedList commands;
};
