#pragma once

#include "framework/ui/application/UApplication.h"

// The application object of a plug-in: the host owns the event loop and the menu bar, so this
// one runs inside the host's, and the paint pump gives it the host-idle call.
class UPluginApplication : public UApplication {
    CM_DECLARE_CLASS(UPluginApplication, UApplication)
    CM_DECLARE_CLONE(UPluginApplication)
public:
    explicit UPluginApplication(const char* name = nullptr) : UApplication(kControllerInHost, name, 0) {}
    UPluginApplication(const UPluginApplication& other) = default;
    UPluginApplication& operator=(const UPluginApplication& other) = delete;
    ~UPluginApplication() override = default;

    // The host-idle call, after each paint pump of the controller inside a host; empty here.
    virtual void eventPumped() {}
};
