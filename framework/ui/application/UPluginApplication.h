#pragma once

#include "framework/ui/application/UApplication.h"

// The application object of a plug-in: the host owns the event loop and the menu bar, so this
// one runs inside the host's.
class UPluginApplication : public UApplication {
    CM_DECLARE_CLASS(UPluginApplication, UApplication)
    CM_DECLARE_CLONE(UPluginApplication)
public:
    explicit UPluginApplication(const char* name = nullptr) : UApplication(kControllerInHost, name, 0) {}
    UPluginApplication(const UPluginApplication& other) = default;
    UPluginApplication& operator=(const UPluginApplication& other) = default;
    ~UPluginApplication() override = default;

    // Called after each event the controller pumps while inside a host.
    virtual void eventPumped() {}
};
