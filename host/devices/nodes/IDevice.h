#pragma once

#include "framework/foundation/FUnknown.h"

class CmObject;
class IDevice2;
class IValue;
class PDeviceNode;

// A device node as components see it. The texts of the title and path operations stay valid
// until the next call of the same operation on the same thread.
class IDevice : public FUnknown {
public:
    virtual const char* getClassNameText() = 0;
    virtual const char* getDeviceNameText() = 0;
    virtual int32 countParameters() = 0;
    virtual int32 getParameterTag(int32 index) = 0;
    virtual const char* getParameterTitleText(int32 tag) = 0;
    virtual IValue* getValueInterface(const char* name) = 0;
    virtual IValue* getParameterInterface(int32 tag) = 0;
    virtual int32 countChildNodes() = 0;
    virtual IDevice2* getChildDevice(int32 index) = 0;
    virtual const char* getPathText() = 0;

    static constexpr FUID iid{0x004E46C3, 0x9AD74FFA, 0xA5ED7DF0, 0xD8ED206B};

protected:
    ~IDevice() = default;
};

class IDevice2 : public IDevice {
public:
    virtual const char* getParameterShortTitleText(int32 tag, int32 unused) = 0;

    static constexpr FUID iid{0x57DC0DFC, 0xA5C54FFF, 0x81328927, 0x63391A93};

protected:
    ~IDevice2() = default;
};

// What records and plays automation for a node and its sub-nodes.
class IAutomationLink : public FUnknown {
public:
    virtual int32 reserved1() { return 0; }
    virtual int32 reserved2() { return 0; }
    virtual bool handleEvent(int64 time, PDeviceNode* node, CmObject* event) = 0;
    virtual void nodeRemoved(PDeviceNode* node) = 0;
    virtual void nodeAdded(PDeviceNode* node) = 0;
    virtual void writeEnableChanged(bool state) = 0;
    virtual void readEnableChanged(bool state) = 0;

    static constexpr FUID iid{0xCD39E83C, 0xE1FB41FB, 0x90520CD2, 0x349B6D01};

protected:
    ~IAutomationLink() = default;
};
