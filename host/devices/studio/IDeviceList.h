#pragma once

#include "framework/foundation/FUnknown.h"

class IDevice2;

// The studio's devices as components see them.
class IDeviceList : public FUnknown {
public:
    virtual int32 countDevices() = 0;
    virtual IDevice2* getDevice(int32 index) = 0;
    virtual int32 countDevicesOfClass(const char* className) = 0;
    virtual IDevice2* getDeviceOfClass(const char* className, int32 n) = 0;

    static constexpr FUID iid{0xA2370BD2, 0xDF0D4030, 0x90A65AA5, 0x7A3F3172};

protected:
    ~IDeviceList() = default;
};

class IDeviceList2 : public IDeviceList {
public:
    // A new device of the class, added with a number (count) and the list's flags.
    virtual IDevice2* createDevice(const TUID classID, int32 count, bool flag) = 0;
    virtual IDevice2* createDevice(const char* category, const char* className, int32 count, bool flag) = 0;
    // 0 removed, 1 refused, 2 not a device or not removable.
    virtual int32 removeDevice(FUnknown* device) = 0;

    static constexpr FUID iid{0x7F60CB8A, 0xB7784BB5, 0x9465FBB7, 0xF9CCC827};

protected:
    ~IDeviceList2() = default;
};

// What a "Device Detection" component tells about itself.
struct PDeviceDetectorInfo {
    char category[128];
    int32 version;
    char name[128];
};

// A component that finds devices outside the program and installs them into the studio.
class IDeviceDetector : public FUnknown {
public:
    // 0 when the record was filled.
    virtual int32 getInfo(PDeviceDetectorInfo& info) = 0;
    virtual int32 detect() = 0;

    static constexpr FUID iid{0xCD115F16, 0xAD8243A5, 0xA355A7CB, 0xAFBD5D0C};

protected:
    ~IDeviceDetector() = default;
};
