#pragma once

#include "framework/edit/GCommand.h"
#include "framework/object/CmLinkedList.h"

// A command of category "Macro" that fires a list of other commands in order, all of whose
// undoable actions become one undo step. Steps are held by reference; the manager drops a
// command from every macro when it removes it, so a macro never fires a removed command.
class GMacroCommand : public GCommand {
    CM_DECLARE_CLASS(GMacroCommand, GCommand)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GMacroCommand)
public:
    static constexpr const char* kCategory = "Macro";

    GMacroCommand() : GMacroCommand(nullptr, static_cast<const char*>(nullptr)) {}
    GMacroCommand(const char* name, const UKeyCode& key);
    GMacroCommand(const char* name, const char* title);
    // Shares the steps.
    GMacroCommand(const GMacroCommand& other);
    GMacroCommand& operator=(const GMacroCommand&) = delete;

    // Fires the steps with one idle step between them, stopping at a step that answers -1. A
    // macro reached again through its own steps answers -1.
    int32 fire(uint32 packedKey) override;
    // Whether the first step can fire.
    bool canFire(FMessage* message) override;

    // Each answers whether the list changed.
    bool appendStep(GCommand* command);
    // Index equal to the count appends.
    bool insertStep(GCommand* command, int32 index);
    bool removeStep(GCommand* command);
    bool removeStepAt(int32 index);
    bool removeStepByName(const char* category, const char* name);
    // The registered command (created with that title when missing), appended; null when it
    // cannot be created.
    GCommand* appendStepByName(const char* category, const char* name, const char* title);
    int32 countSteps() const { return steps.getCount(); }
    GCommand* getStep(int32 index) const { return static_cast<GCommand*>(steps.at(index)); }

private:
    CmLinkedList steps;
};
