#pragma once

#include "framework/attributes/FXmlObject.h"
#include "framework/object/FString.h"

// An object recorded by its class name and stored attributes. The object is made from them on
// the first getObject (recorded -> made), or never when the class is unknown or loading fails
// (recorded -> failed); the attributes are given up either way.
class FXmlInstance : public FXmlObject {
    CM_DECLARE_CLASS(FXmlInstance, FXmlObject)
    CM_DECLARE_CLONE(FXmlInstance)
public:
    // Takes over the caller's reference of attributes (may be null).
    explicit FXmlInstance(uint64 identifier = 0, const char* className = nullptr, FAttributes* attributes = nullptr);
    // Shares the object and the attributes, with a reference of its own on each.
    FXmlInstance(const FXmlInstance& other);
    ~FXmlInstance() override;

    // Made on the first call (the object is known to the entry before it loads, so an object
    // graph that refers back to it while loading gets this same object).
    CmObject* getObject() override;
    FAttributes* getAttributes() override { return attributes; }

    // The object if it has been made; never makes it.
    CmObject* peekObject() const { return object; }
    const FString& getObjectClassName() const { return className; }
    void setObjectClassName(const char* name) { className.assign(name); }
    // Takes over the caller's reference, releasing the attributes held before.
    void setAttributes(FAttributes* stored);

private:
    CmObject* object = nullptr;
    FAttributes* attributes = nullptr;
    FString className;
};
