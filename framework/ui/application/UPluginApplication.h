#pragma once

#include "framework/ui/application/UApplication.h"

// The application object inside a host: the host runs the event loop, and the paint pump gives
// the application its host-idle call.
class UPluginApplication : public UApplication {
    CM_DECLARE_CLASS(UPluginApplication, UApplication)
public:
    UPluginApplication() = default;

    // Empty here; a plug-in kind gives its first open editor the idle call.
    virtual void hostIdle() {}
};
