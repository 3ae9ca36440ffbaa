#pragma once

#include "framework/foundation/FUnknown.h"

// The component registry as components see it: components counted and named by category, plug-in
// instances made by category and name, and classes a loaded bundle announces at run time.
class IComponentFactory : public FUnknown {
public:
    // The number of components of the category; the module folder is scanned first, once.
    virtual int32 countComponents(const char* category) = 0;
    // "" for a component without name, null when there is no such component.
    virtual const char* getComponentName(const char* category, int32 index) = 0;
    // The bare instance of the plug-in component of that name (ignoring case), with one
    // reference; null when there is none or it is built in.
    virtual FUnknown* createPluginInstance(const char* category, const char* name) = 0;
    virtual int32 releaseInstance(FUnknown* instance) = 0;
    // Registers the classes of a loaded module's factory not registered yet; kResultOk, or
    // kInvalidArgument when no module has this factory. The provider may offer
    // IClassLocationProvider.
    virtual int32 registerFactoryClasses(FUnknown* factory, FUnknown* provider) = 0;

    static constexpr FUID iid{0x7EA3DDA1, 0x07904977, 0x97A48588, 0xC1B71185};

protected:
    ~IComponentFactory() = default;
};
