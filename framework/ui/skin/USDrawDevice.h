#pragma once

#include "framework/foundation/FScriptObject.h"

class UDrawPort;

// "Port", the script global "port": draws on the view a script runs for, in its coordinates;
// every method fails while no port is bound.
class USDrawDevice : public FScriptObject {
    CM_DECLARE_CLASS(USDrawDevice, FScriptObject)
public:
    USDrawDevice() = default;
    USDrawDevice(const USDrawDevice&) = delete;
    USDrawDevice& operator=(const USDrawDevice&) = delete;
    ~USDrawDevice() override;
    CmObject* clone() const override { return nullptr; }
    const FScriptClass* getScriptClass() override;
    int32 invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue& result) override;

    // Takes the port over (null allowed); the previous one is released, which ends its drawing.
    void setPort(UDrawPort* value);
    // Hands the port to the caller without releasing it; the object is left without one.
    UDrawPort* detachPort();
    UDrawPort* getPort() const { return port; }

private:
    UDrawPort* port = nullptr;
};
