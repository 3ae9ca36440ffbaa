#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"

class GCommand;

// A category of commands ("File", "Edit", "Macro"), owning its commands in registration order.
class GCommandCategory : public CmObject {
    CM_DECLARE_CLASS(GCommandCategory, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GCommandCategory)
public:
    GCommandCategory() : GCommandCategory(nullptr) {}
    // Titled with the translated name.
    explicit GCommandCategory(const char* name);
    // Name, title and a clone of every command.
    GCommandCategory(const GCommandCategory& other);
    GCommandCategory& operator=(const GCommandCategory&) = delete;

    // Takes over the caller's reference.
    void addCommand(GCommand* command);
    // Removes and releases it; false when it is not here.
    bool removeCommand(GCommand* command);
    GCommand* getCommand(int32 index) const;
    int32 countCommands() const { return commands.getCount(); }
    // The first command of that name, or null.
    GCommand* findCommand(const char* name) const;
    const CmLinkedList& getCommands() const { return commands; }

    const FString& getName() const { return name; }
    const FString& getTitle() const { return title; }

private:
    FString name;
    FString title;
    CmLinkedList commands;
};
