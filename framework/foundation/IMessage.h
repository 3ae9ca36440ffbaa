#pragma once

#include "framework/foundation/FUnknown.h"

// A named message with typed arguments, as components see it.
class IMessage : public FUnknown {
public:
    // Whether the message has this name (the default comparison mode).
    virtual bool isMessage(const char* name) = 0;
    // Never null: the empty text when the message has no name.
    virtual const char* getMessageName() = 0;
    virtual int32 setMessageName(const char* name) = 0;
    virtual int32 setIntAttribute(const char* key, int64 value) = 0;
    // Stores the value (0 when missing); kResultOk when the key exists, else kResultFalse.
    virtual int32 getIntAttribute(const char* key, int64& value) = 0;
    virtual int32 setFloatAttribute(const char* key, double value) = 0;
    virtual int32 getFloatAttribute(const char* key, double& value) = 0;
    virtual int32 setStringAttribute(const char* key, const char* text) = 0;
    // The text, or null.
    virtual const char* getStringAttribute(const char* key) = 0;

    static constexpr FUID iid{0x9B3554AA, 0x04E94449, 0x9034D05B, 0x61F454F0};

protected:
    ~IMessage() = default;
};
