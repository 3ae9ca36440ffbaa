#pragma once

#include "framework/ui/values/UValue.h"
#include "host/devices/nodes/PDevice.h"

class PPort;

// A node of the MIDI interface's tree, its name both its identifier and its title.
class PMidiParameterNode : public PDeviceNode {
    CM_DECLARE_CLASS(PMidiParameterNode, PDeviceNode)
    CM_DECLARE_CLASS_RECORD()
public:
    PMidiParameterNode() = default;
    PMidiParameterNode(const char* name, FNode* parent);
    PMidiParameterNode(const PMidiParameterNode& other) = default;
};

// One MIDI channel of a port node, named "Channel 1" .. "Channel 16".
class PMidiChannelNode : public PMidiParameterNode {
    CM_DECLARE_CLASS(PMidiChannelNode, PMidiParameterNode)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PMidiChannelNode)
public:
    PMidiChannelNode() = default;
    PMidiChannelNode(int32 channel, FNode* parent);
    PMidiChannelNode(const PMidiChannelNode& other) = default;

    int32 getChannel() const { return channel; }
    bool isInput();
    // The translated "Channel " and the 1-based number; null outside 0 .. 15.
    static const char* channelName(int32 channel);

private:
    int32 channel = -1;
};

// A socket of the interface with its sixteen channels.
class PMidiPortNode : public PMidiParameterNode {
    CM_DECLARE_CLASS(PMidiPortNode, PMidiParameterNode)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PMidiPortNode)
public:
    PMidiPortNode() = default;
    PMidiPortNode(FNode* interface, PPort* socket);
    PMidiPortNode(const PMidiPortNode& other) = default;

    PPort* getSocket() const { return socket; }
    bool isInput();
    // The same name, owner and direction.
    bool matches(PPort* port);
    PMidiChannelNode* findChannelNode(int32 channel);
    // The channels are marked changed before the node itself.
    void onChanged() override;

private:
    PPort* socket = nullptr;
};

// The device that stands for a MIDI system: its inputs are out-sockets, its outputs in-sockets,
// each shown as a port node.
class PMidiInterface : public PDevice {
    CM_DECLARE_CLASS(PMidiInterface, PDevice)
    CM_DECLARE_CLASS_RECORD()
public:
    PMidiInterface() : PMidiInterface(nullptr) {}
    explicit PMidiInterface(const char* name);
    PMidiInterface(const PMidiInterface& other) = delete;
    PMidiInterface& operator=(const PMidiInterface&) = delete;
    CmObject* clone() const override { return nullptr; }

    CmObject* getValue(const char* name) override;
    // The ports' activation, then the one-time import of the old per-port settings.
    bool activate() override;
    const char* getCategory() override { return "MIDI"; }
    bool addInput(PPort* socket, bool registerPort) override;
    bool addOutput(PPort* socket, bool registerPort) override;
    bool removeInput(PPort* socket) override;
    bool removeOutput(PPort* socket) override;
    // The socket's port node; for a channel 0 .. 15 that channel's node.
    PMidiParameterNode* findPortNode(PPort* socket, int32 channel);
    int32 notify(FMessage* message) override;

private:
    bool removeSocket(PPort* socket, bool input);
    void importLegacySettings();

    UValue useSystemTimestamp;
};
