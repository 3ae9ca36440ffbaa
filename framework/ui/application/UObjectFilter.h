#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

// Turns an object of one exact class into a new object of another class, both by name. Other
// subsystems derive filters and register them with the global converter.
class UObjectFilter : public CmObject {
    CM_DECLARE_CLASS(UObjectFilter, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UObjectFilter)
public:
    UObjectFilter() = default;
    UObjectFilter(const char* sourceClass, const char* targetClass);
    ~UObjectFilter() override;

    // "" when empty.
    virtual const char* getSourceClass() const;
    virtual const char* getTargetClass() const;
    virtual bool canConvert(CmObject* object);
    // A new object with one reference for the caller, or null.
    virtual CmObject* convert(CmObject* object);

private:
    FString sourceClass;
    FString targetClass;
};
