#pragma once

#include "framework/object/CmObject.h"

class FAttributes;
class IWindowFactory;
class UWindow;

// The maker of one kind of window, through which that kind takes part in layouts and workspaces.
// It enters the window manager's factories when made and leaves them when it goes away, so a
// factory on the stack or released by its maker is never called afterwards.
class UWindowFactory : public CmObject {
    CM_DECLARE_CLASS(UWindowFactory, CmObject)
public:
    UWindowFactory();
    UWindowFactory(const UWindowFactory&) = delete;
    UWindowFactory& operator=(const UWindowFactory&) = delete;
    ~UWindowFactory() override;

    virtual const char* getID() = 0;
    virtual bool ownsWindow(UWindow* window) = 0;
    virtual bool isManaged(UWindow* window, int32 context) = 0;
    // A new window, not yet shown; null for none.
    virtual UWindow* newWindow(int32 context) { return nullptr; }
    // A new window that loaded the stored state, marked restored and shown; null for none.
    virtual UWindow* createWindow(FAttributes* state, int32 context);
    virtual bool storeWindowState(UWindow* window, FAttributes* into, int32 context);

protected:
    // For factories that are not to be registered (clones).
    struct Unregistered {};
    explicit UWindowFactory(Unregistered) {}

private:
    bool registered = false;
};

// A plug-in component's window factory as one of the manager's.
class UPlugWindowFactory : public UWindowFactory {
    CM_DECLARE_CLASS(UPlugWindowFactory, UWindowFactory)
public:
    explicit UPlugWindowFactory(IWindowFactory* factory);
    ~UPlugWindowFactory() override;

    IWindowFactory* getPlugFactory() const { return plugFactory; }
    const char* getID() override;
    bool ownsWindow(UWindow* window) override;
    bool isManaged(UWindow* window, int32 context) override;
    UWindow* newWindow(int32 context) override;
    bool storeWindowState(UWindow* window, FAttributes* into, int32 context) override;

private:
    IWindowFactory* plugFactory = nullptr;
};
