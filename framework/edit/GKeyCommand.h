#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"
#include "framework/ui/menus/UKeyCode.h"

// One binding of a key to a command. Bindings compare by category, then command name; the key
// plays no part, so the bindings of one command lie together in a sorted array.
class GKeyCommand : public CmObject {
    CM_DECLARE_CLASS(GKeyCommand, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GKeyCommand)
public:
    GKeyCommand() = default;
    // An upper-case letter is stored lower-case; the packed key is that of the normalised key.
    GKeyCommand(const char* category, const char* commandName, const UKeyCode& key);
    GKeyCommand(const GKeyCommand& other) = default;
    GKeyCommand& operator=(const GKeyCommand&) = delete;

    bool isEqual(const CmObject* other) const override;
    int32 compare(const CmObject* other) const override;
    // The record of the binary key-command list: category and command name as sized texts, then
    // character, virtual key and modifiers. Reading recomputes the packed key.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;

    const UKeyCode& getKey() const { return key; }
    uint32 getPackedKey() const { return packedKey; }
    const FString& getCategory() const { return category; }
    const FString& getCommandName() const { return commandName; }
    void setCommandName(const char* text) { commandName.assign(text); }

private:
    void setKey(const UKeyCode& newKey);

    UKeyCode key;
    uint32 packedKey = 0;
    FString category;
    FString commandName;
};
