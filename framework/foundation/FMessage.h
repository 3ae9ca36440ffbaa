#pragma once

#include "framework/attributes/FAttributeList.h"
#include "framework/foundation/IMessage.h"
#include "framework/object/FString.h"

// A named bundle of typed arguments, handed to a receiver's notify at once or posted to the
// messenger for the main thread. Arguments are kept sorted by name; each holds an int64, a
// double, a text, an object (borrowed, owned or shared), an interface or a raw pointer.
class FMessage : public CmObject, public IMessage {
    CM_DECLARE_CLASS(FMessage, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FMessage)
public:
    FMessage() = default;
    explicit FMessage(const char* name) : name(name) {}
    // The name and a clone of every argument not marked as not to be copied.
    FMessage(const FMessage& other) : CmObject(other), IMessage(), name(other.name), arguments(other.arguments) {}
    FMessage& operator=(const FMessage&) = delete;
    ~FMessage() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    // The framework message behind an interface (no reference added), or null.
    static FMessage* fromInterface(FUnknown* message);

    const FString& getName() const { return name; }
    void setName(const char* text) { name.assign(text); }
    // The name equals text in the default comparison mode; a missing name is the empty text.
    bool hasName(const char* text) const { return name.compare(text, 0) == 0; }

    // ownership 0 borrowed, 1 owned (released by the message), 2 shared (a reference added now);
    // a null object removes the argument.
    bool setObject(const char* key, CmObject* object, int32 ownership);
    // An object argument as stored, or the CmObject behind an interface argument; else null.
    CmObject* getObject(const char* key) const { return arguments.getObject(key); }
    bool setString(const char* key, const char* text) { return arguments.setString(key, text); }
    // Valid until the argument changes; null when missing or no text.
    const char* getString(const char* key) const;
    bool setInt(const char* key, int64 value) { return arguments.setInt(key, value); }
    // 0 when missing; a text is parsed as decimal.
    int64 getInt(const char* key) const;
    bool setFloat(const char* key, double value) { return arguments.setFloat(key, value); }
    double getFloat(const char* key) const;
    // A raw pointer is never archived.
    bool setPointer(const char* key, void* pointer) { return arguments.setPointer(key, pointer); }
    void* getPointer(const char* key) const;
    bool hasAttribute(const char* key) const { return arguments.find(key) != nullptr; }
    bool removeAttribute(const char* key) { return arguments.remove(key); }

    const FNamedValueList& getArguments() const { return arguments; }
    FNamedValueList& getArguments() { return arguments; }

    // The name, an int32 count of the archived arguments (not raw pointers, not marked
    // transient), then each argument. Reading skips arguments whose object cannot be made or
    // read and fails on any other error, also on a missing count.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;

    // IMessage
    bool isMessage(const char* text) override { return hasName(text); }
    const char* getMessageName() override { return name.str(); }
    int32 setMessageName(const char* text) override;
    int32 setIntAttribute(const char* key, int64 value) override;
    int32 getIntAttribute(const char* key, int64& value) override;
    int32 setFloatAttribute(const char* key, double value) override;
    int32 getFloatAttribute(const char* key, double& value) override;
    int32 setStringAttribute(const char* key, const char* text) override;
    const char* getStringAttribute(const char* key) override { return getString(key); }

private:
    FString name;
    FNamedValueList arguments;
};
