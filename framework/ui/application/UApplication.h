#pragma once

#include "framework/object/CmObject.h"

#include <string>

// The toolkit's application object: its name and how the controller runs it (on its own event
// loop or inside a host). Headless for now: there is no event loop or menu bar to own.
class UApplication : public CmObject {
    CM_DECLARE_CLASS(UApplication, CmObject)
    CM_DECLARE_CLONE(UApplication)
public:
    enum : int32 { kControllerStandalone = 0, kControllerInHost = 3 };

    UApplication() = default;
    UApplication(int32 controllerMode, const char* name, int32 flags);
    UApplication(const UApplication& other) = default;
    UApplication& operator=(const UApplication& other) = default;
    ~UApplication() override = default;

    const char* getName() const { return name.c_str(); }
    int32 getControllerMode() const { return controllerMode; }
    int32 getFlags() const { return flags; }

private:
    int32 controllerMode = kControllerStandalone;
    std::string name;
    int32 flags = 0;
};
