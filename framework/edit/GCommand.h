#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"
#include "framework/ui/menus/UKeyCode.h"

#include <vector>

// A named operation of the application ("File"/"Save", "Edit"/"Undo", a user's macro). Firing
// runs no code of the command: it makes an action of the command's category and name and offers
// it through the command manager to the windows, the handlers and the application.
class GCommand : public CmObject {
    CM_DECLARE_CLASS(GCommand, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GCommand)
public:
    enum : uint32 { kEnabled = 0x1, kStatic = 0x2 };
    static constexpr const char* kKeyCommandAttribute = "KeyCommand";
    static constexpr const char* kCommandMenuItemAttribute = "CommandMenuItem";

    GCommand() = default;
    // Titled with the translated name; the key becomes a default key unless all three bytes are 0.
    GCommand(const char* category, const char* name, const UKeyCode& key);
    // A null title becomes the translated name.
    GCommand(const char* category, const char* name, const char* title);
    GCommand(const GCommand& other);
    GCommand& operator=(const GCommand& other);

    // Performs the command (see the rules in the source); packedKey is the key that fired it, or
    // 0. Answers the first handler's non-zero answer (1 done, -1 refused), 0 when nobody took it,
    // -1 for a disabled command.
    virtual int32 fire(uint32 packedKey);
    // Whether a handler would interpret it now; the enabled flag plays no part.
    virtual bool canFire(FMessage* message);
    // Static commands decide their availability by their enabled flag; the standard commands
    // never are.
    virtual bool isStatic() const;

    // "MenuSelect" fires, "MenuCanSelect" answers 1 or -1.
    int32 notify(FMessage* message) override;
    // A value it depends on that turns non-zero fires it.
    void update(CmObject* sender, int32 message) override;

    bool isEnabled() const { return (flags & kEnabled) != 0; }
    // Only a static command takes the state; the others stay enabled.
    void setEnabled(bool state);
    uint32 getFlags() const { return flags; }
    void setFlags(uint32 value) { flags = value; }

    // False for an all-zero key.
    bool addKey(const UKeyCode& key);
    int32 countKeys() const { return int32(keys.size()); }
    UKeyCode getKey(int32 index) const;

    const FString& getCategory() const { return category; }
    const FString& getName() const { return name; }
    const FString& getTitle() const { return title; }
    void setName(const char* text) { name.assign(text); }
    void setTitle(const char* text) { title.assign(text); }

    // "File"/"Save" and the other fifteen commands whose availability comes from the handlers.
    static bool isStandardCommand(const char* category, const char* name);
    // The last command fired (or chosen in a key-command editor), empty at start.
    static GCommand& lastCommand();

protected:
    FString category;
    FString name;
    FString title;
    std::vector<UKeyCode> keys;
    uint32 flags = kEnabled | kStatic;
};

// Every command may be a macro step except "Edit"/"Undo" and "Edit"/"Redo".
bool isAllowedInMacro(const char* category, const char* name);
