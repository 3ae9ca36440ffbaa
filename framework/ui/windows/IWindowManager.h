#pragma once

#include "framework/foundation/FUnknown.h"

class IWindow;

// What a plug-in component supplies to make one kind of its windows part of layouts and
// workspaces.
class IWindowFactory : public FUnknown {
public:
    // The identifier stored as "Factory ID" in window states.
    virtual const char* getName() = 0;
    // 0 when the window is one of this factory's windows that takes part in the layouts of the
    // context; anything else means no.
    virtual int32 checkWindow(IWindow* window, int32 context) = 0;
    // A new window for the context (an object whose CmObject is a "UWindow"); null for none.
    virtual FUnknown* createWindow(int32 context) = 0;

protected:
    ~IWindowFactory() = default;
};

// The host's window manager as plug-in components reach it through the host classes.
class IWindowManager : public FUnknown {
public:
    // 0.
    virtual int32 registerWindowFactory(IWindowFactory* factory) = 0;
    // 0 when a factory of that identifier was removed, 1 when none was registered.
    virtual int32 unregisterWindowFactory(IWindowFactory* factory) = 0;

    static constexpr FUID iid{0x23F569F3, 0x6EBE44D6, 0x9C0364CE, 0x6908C3E8};

protected:
    ~IWindowManager() = default;
};
