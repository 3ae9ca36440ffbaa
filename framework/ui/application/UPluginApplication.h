#pragma once

#include "framework/ui/application/UApplication.h"

// The application object of a plug-in: the host owns the event loop and the menu bar, so this
// one runs inside the host's, and the paint pump gives it the host-idle call. The defaults store
// is loaded with its start and written at its end.
class UPluginApplication : public UApplication {
    CM_DECLARE_CLASS(UPluginApplication, UApplication)
    CM_DECLARE_CLONE(UPluginApplication)
public:
    explicit UPluginApplication(const char* name = nullptr) : UApplication(kControllerInHost, name, 0) {}
    UPluginApplication(const UPluginApplication& other) = default;
    UPluginApplication& operator=(const UPluginApplication& other) = delete;
    // Saves the defaults store (its before-save hooks run) and closes it.
    ~UPluginApplication() override;

    // The host runs the loop.
    void run() override {}
    // Then the defaults store gives its auto-saved objects their state back.
    void started() override;
    // Then the defaults store is read.
    bool preInitialize() override;
    // Schemes installed before stay: a plain scheme only where the window scheme is missing, and
    // the window scheme for a missing dialog or selector scheme.
    bool createSchemes() override;

    // The start inside a host, once per module: schemes, pre-initializers, initializers, then this
    // application is the controller's and started. False when the controller is quitting (every
    // start-up list is dropped) or an initializer fails.
    virtual bool initialize();
    // The host-idle call, after each paint pump of the controller inside a host; empty here.
    virtual void eventPumped() {}
};
