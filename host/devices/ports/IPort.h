#pragma once

#include "framework/foundation/FUnknown.h"

class IStringResult;

// A port of the device graph as components see it.
class IPort : public FUnknown {
public:
    virtual bool getIDResult(IStringResult* result) = 0;
    virtual bool isType(const char* type) = 0;
    virtual bool isSubType(const char* subType) = 0;
    virtual bool isOutput() = 0;
    virtual const char* getSystemNameText() = 0;
    virtual const char* getDeviceNameText() = 0;
    virtual const char* getDisplayNameText() = 0;
    virtual bool setUserNameText(const char* text) = 0;
    virtual bool isVisible() = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isConnected() = 0;

    static constexpr FUID iid{0xC7241571, 0x2D484403, 0x865285D9, 0xE162758D};

protected:
    ~IPort() = default;
};

// The connecting side of a device: connect answers 0 done, 2 not a port or of another type,
// 4 no port of the needed direction.
class IConnector : public FUnknown {
public:
    virtual int32 connect(FUnknown* port) = 0;
    virtual bool isConnectedTo(FUnknown* port) = 0;

    static constexpr FUID iid{0x52F474D9, 0xA7284CA5, 0xA9CC0C30, 0x7B17127A};

protected:
    ~IConnector() = default;
};
