#pragma once

#include "framework/object/CmArray.h"
#include "host/devices/nodes/PDeviceNode.h"
#include "host/devices/ports/IPort.h"

class PPort;
class UBitmap;

// A device of the studio: a device node with input and output ports it owns, an optional
// container of channels (a child named "Channels") and the connecting interface.
class PDevice : public PDeviceNode, public IConnector {
    CM_DECLARE_CLASS(PDevice, PDeviceNode)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr const char* kDefaultDeviceClass = "Device Class";
    static constexpr const char* kChannelsName = "Channels";

    PDevice() : PDevice(nullptr, nullptr) {}
    PDevice(const char* name, const char* deviceName);
    // The own values and the device class; no ports, channels or children.
    PDevice(const PDevice& other);
    PDevice& operator=(const PDevice&) = delete;
    // Every port drops its connections and leaves the registry before the ports go.
    ~PDevice() override;
    CmObject* clone() const override { return new PDevice(*this); }

    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return PDeviceNode::addRef(); }
    uint32 release() override { return PDeviceNode::release(); }

    PDevice* getDevice() override { return this; }
    UView* createView(int32 kind) override { return nullptr; }
    using PDeviceNode::createView;

    // Outputs, then inputs.
    virtual bool activate();
    virtual bool deactivate();
    virtual bool reset();
    virtual void open() {}
    virtual void close() {}
    virtual int32 countChannels();
    virtual PDeviceNode* getChannel(int32 index);
    virtual int32 indexOfChannel(PDeviceNode* node);
    virtual bool addChannel(PDeviceNode* node);
    virtual bool insertChannel(PDeviceNode* node, int32 index);
    // The reference goes back to the caller.
    virtual bool removeChannel(PDeviceNode* node);
    virtual bool removeChannelAt(int32 index);
    // Null when deviceID is given and is not this device's node name.
    virtual PPort* findPort(const char* deviceID, const char* portName, bool input);
    // Inputs, then outputs.
    virtual void disconnectAll();
    virtual UBitmap* getIcon() { return nullptr; }
    virtual void storeSettings() {}
    virtual const char* getCategory() { return nullptr; }
    // The device takes over the port; with registerPort the registry lists it.
    virtual bool addInput(PPort* port, bool registerPort);
    virtual bool removeInput(PPort* port);
    virtual bool addOutput(PPort* port, bool registerPort);
    virtual bool removeOutput(PPort* port);
    // IConnector: an output goes to the first input, an input to the first output.
    int32 connect(FUnknown* port) override;
    bool isConnectedTo(FUnknown* port) override;

    // "Broadcast": a message named by its "Message" text to every input, then every output.
    int32 notify(FMessage* message) override;
    bool removeChild(FNode* child) override;
    void start() override {}

    // With a type only the ports of that type count.
    PPort* getInput(int32 index, const char* type = nullptr);
    int32 countInputs(const char* type = nullptr);
    PPort* getOutput(int32 index, const char* type = nullptr);
    int32 countOutputs(const char* type = nullptr);
    bool collectInputConnections(int32 index, CmContainer& out);
    bool collectOutputConnections(int32 index, CmContainer& out);
    PPort* findInputByName(const char* text);
    PPort* findOutputByName(const char* text);
    PDeviceNode* findChannelByName(const char* text);
    // "Device Class" while none is set.
    const char* getDeviceClass() const;
    void setDeviceClass(const char* text);

protected:
    PDeviceNode* makeChannels();

    PDeviceNode* channels = nullptr;
    FString deviceClass;
    CmArray inputs;
    CmArray outputs;
};
