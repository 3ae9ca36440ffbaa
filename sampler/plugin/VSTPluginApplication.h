#pragma once

#include "framework/object/CmTArray.h"
#include "framework/ui/application/UPluginApplication.h"
#include "sampler/plugin/PlugInHostBase.h"

// The module's application object while it runs as a plug-in; keeps the live plug-in instances
// so that idle time can be asked of the host.
class VSTPluginApplication : public UPluginApplication {
    CM_DECLARE_CLASS(VSTPluginApplication, UPluginApplication)
public:
    explicit VSTPluginApplication(const char* name = nullptr) : UPluginApplication(name), instances(0, 10) {}
    VSTPluginApplication(const VSTPluginApplication& other);
    VSTPluginApplication& operator=(const VSTPluginApplication&) = delete;
    ~VSTPluginApplication() override = default;
    CmObject* clone() const override { return new VSTPluginApplication(*this); }

    void addPlugIn(PlugInHostBase* plugIn);
    // Removes the first entry of that instance; an absent one is ignored.
    void removePlugIn(PlugInHostBase* plugIn);
    int32 getPlugInCount() const { return instances.getCount(); }
    PlugInHostBase* getPlugIn(int32 index) { return instances.at(index); }

    // Asks the host of the first instance for idle time.
    void idleHost();
    void eventPumped() override { idleHost(); }

private:
    CmTArray<PlugInHostBase*> instances;
};
