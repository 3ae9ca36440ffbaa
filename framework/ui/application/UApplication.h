#pragma once

#include "framework/object/CmObject.h"

#include <string>

class CmLinkedList;
class FPath;
class UKeyCode;

// The toolkit's application object: its name, how the controller runs it (on its own event loop
// or inside a host), and what the event loop asks of it: that it started, whether it may quit,
// and the documents to open.
class UApplication : public CmObject {
    CM_DECLARE_CLASS(UApplication, CmObject)
    CM_DECLARE_CLONE(UApplication)
public:
    enum : int32 { kControllerStandalone = 0, kControllerInHost = 3 };

    // The new object becomes the module's application object.
    UApplication();
    UApplication(int32 controllerMode, const char* name, int32 flags);
    // A copy is not the module's application object.
    UApplication(const UApplication& other)
        : CmObject(other), controllerMode(other.controllerMode), name(other.name), flags(other.flags) {}
    UApplication& operator=(const UApplication& other) = delete;
    ~UApplication() override;

    // The module's application object, null before it is made.
    static UApplication* getApplication() { return global; }

    const char* getName() const { return name.c_str(); }
    int32 getControllerMode() const { return controllerMode; }
    int32 getFlags() const { return flags; }

    // One plain scheme as the application, dialog, selector and current scheme.
    virtual void createSchemes();
    // createSchemes, then the theme's colours and fonts on each distinct scheme.
    void initSchemes();

    virtual void started() {}
    virtual bool canQuit() { return true; }
    // Paths (FNPath) of the documents the system asked to open.
    virtual void openDocuments(CmLinkedList* paths) {}
    virtual bool canOpenDocument(FPath* path) { return false; }
    virtual bool openDocument(FPath* path, bool flag) { return false; }
    // The application was activated or deactivated.
    virtual void setActive(bool state) { active = state; }
    bool isActive() const { return active; }
    // The menu bar's shortcuts; false when no item took the key.
    virtual bool handleKey(const UKeyCode& key);

private:
    static UApplication* global;

    int32 controllerMode = kControllerStandalone;
    std::string name;
    int32 flags = 0;
    bool active = true;
};
