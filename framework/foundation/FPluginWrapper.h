#pragma once

#include "framework/foundation/FUID.h"
#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

class CmDelegatingUnknown;
class FComponentDescription;

// A function that gives instances of plug-in components the object the program hands out: for
// the components of one category (name) or for instances that answer an interface.
class FPluginWrapper : public CmObject {
    CM_DECLARE_CLASS(FPluginWrapper, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FPluginWrapper)
public:
    // Borrows the wrapped instance (and the component, null when there is none) and returns a new
    // object with one reference for the caller, or null; an object that keeps the instance adds a
    // reference of its own.
    using Function = CmObject* (*)(CmDelegatingUnknown* instance, FComponentDescription* component);

    FPluginWrapper() = default;
    FPluginWrapper(const char* categoryName, const FUID& interfaceId, Function wrapperFunction)
        : name(categoryName), iid(interfaceId), function(wrapperFunction) {}
    FPluginWrapper(const FPluginWrapper& other) = default;
    FPluginWrapper& operator=(const FPluginWrapper&) = delete;

    FString name;
    FUID iid;
    Function function = nullptr;
};
