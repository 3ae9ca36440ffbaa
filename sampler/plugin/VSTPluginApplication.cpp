/*
 * Keeps a list of plug-in instance pointers and uses the first one to pass idle time to the host,
 * which happens on each pumped event.
 */
#include "sampler/plugin/VSTPluginApplication.h"

VSTPluginApplication::VSTPluginApplication(const VSTPluginApplication& other)
    : UPluginApplication(other), instances(0, 10) {
    for (int32 i = 0; i < other.instances.getCount(); ++i)
        instances.add(const_cast<VSTPluginApplication&>(other).instances.at(i));
}

void VSTPluginApplication::addPlugIn(PlugInHostBase* plugIn) {
    instances.add(plugIn);
}

void VSTPluginApplication::removePlugIn(PlugInHostBase* plugIn) {
    instances.remove(plugIn);
}

void VSTPluginApplication::idleHost() {
    // An empty list or a null first entry makes this a no-op.
    if (instances.getCount() > 0 && instances.at(0)) instances.at(0)->masterIdle();
}
