/*
 * Keeps a device's ports in two lists and its channels in a child node that is made on first need.
 * The helpers at the top do the work on a port list, and the input and output methods differ only
 * in the list they pass in. Ports reach the global registry when they are added and must leave
 * both it and their peers before a list lets go of them. Connecting, state changes and broadcasts
 * run over these same lists, while everything about the tree goes through PDeviceNode.
 */
#include "host/devices/nodes/PDevice.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UTranslator.h"
#include "host/devices/ports/PPort.h"
#include "host/devices/ports/PPortRegistry.h"

#include <cstring>

CM_IMPLEMENT_CLASS(PDevice, PDeviceNode, 1)

namespace {
// Without a type the index is a plain list position; with one it counts matching ports from 0. For
// ports of types A, B, A, index 1 with type A gives the third port, and index 2 gives null.
PPort* portAt(CmArray& list, int32 index, const char* type) {
    if (!type) return static_cast<PPort*>(list.at(index));
    for (int32 i = 0, seen = 0; i < list.getCount(); ++i) {
        auto* port = static_cast<PPort*>(list.at(i));
        // The counter moves only when the type has matched, because && stops before it otherwise.
        if (port && port->isType(type) && seen++ == index) return port;
    }
    return nullptr;
}

int32 portCount(CmArray& list, const char* type) {
    if (!type) return list.getCount();
    int32 count = 0;
    for (int32 i = 0; i < list.getCount(); ++i)
        if (auto* port = static_cast<PPort*>(list.at(i)); port && port->isType(type)) ++count;
    return count;
}

PPort* portNamed(CmArray& list, const char* text) {
    for (int32 i = 0; i < list.getCount(); ++i)
        if (auto* port = static_cast<PPort*>(list.at(i)); port && port->getName().compare(text) == 0) return port;
    return nullptr;
}

// The port is registered only after the list has accepted it, so a false result leaves the
// registry untouched. Having no registry is not a failure.
bool addPort(CmArray& list, PPort* port, bool registerPort) {
    if (!port || !list.add(port)) return false;
    if (registerPort)
        if (PPortRegistry* registry = PPortRegistry::global()) registry->registerPort(port);
    return true;
}

// Cuts the port's ties but leaves it in its list, so the destructor can call this while looping by
// index.
void dropPort(PPort* port) {
    port->disconnectAll();
    if (port->isRegistered())
        if (PPortRegistry* registry = PPortRegistry::global()) registry->unregisterPortObject(port);
}

// The membership test comes first: a port that belongs to another list must keep its connections
// and its registry entry.
bool removePort(CmArray& list, PPort* port) {
    if (!port || list.indexOfPointer(port) < 0) return false;
    // The list releases the port: no peer may keep pointing at it.
    port->disconnectAll();
    // Unregistering needs a live port, so it has to happen before the list lets go of it.
    if (port->isRegistered())
        if (PPortRegistry* registry = PPortRegistry::global()) registry->unregisterPortObject(port);
    return list.remove(port);
}
} // namespace

PDevice::PDevice(const char* text, const char* shownName) : PDeviceNode(text, shownName), inputs(0, 5), outputs(0, 5) {
    inputs.setOwnership(CmContainer::kOwning);
    outputs.setOwnership(CmContainer::kOwning);
}

// The lists start empty and need their ownership set again here. A copy makes its own channel
// container when the first channel is added.
PDevice::PDevice(const PDevice& other)
    : PDeviceNode(other), IConnector(), deviceClass(other.deviceClass), inputs(0, 5), outputs(0, 5) {
    inputs.setOwnership(CmContainer::kOwning);
    outputs.setOwnership(CmContainer::kOwning);
}

PDevice::~PDevice() {
    for (int32 i = 0; i < inputs.getCount(); ++i)
        if (auto* port = static_cast<PPort*>(inputs.at(i))) dropPort(port);
    for (int32 i = 0; i < outputs.getCount(); ++i)
        if (auto* port = static_cast<PPort*>(outputs.at(i))) dropPort(port);
    // The qualified call goes straight to FNode, past both overrides, so no automation link is
    // told about this removal. The reference is released only if the node really was a child.
    if (channels && FNode::removeChild(channels)) channels->release();
    channels = nullptr;
    inputs.removeAll();
    outputs.removeAll();
}

int32 PDevice::queryInterface(const TUID iid, void** obj) {
    CM_QUERY_INTERFACE(iid, obj, IConnector)
    return PDeviceNode::queryInterface(iid, obj);
}

bool PDevice::activate() {
    for (int32 i = 0; i < outputs.getCount(); ++i)
        if (auto* port = static_cast<PPort*>(outputs.at(i))) port->activate();
    for (int32 i = 0; i < inputs.getCount(); ++i)
        if (auto* port = static_cast<PPort*>(inputs.at(i))) port->activate();
    return true;
}

bool PDevice::deactivate() {
    for (int32 i = 0; i < outputs.getCount(); ++i)
        if (auto* port = static_cast<PPort*>(outputs.at(i))) port->deactivate();
    for (int32 i = 0; i < inputs.getCount(); ++i)
        if (auto* port = static_cast<PPort*>(inputs.at(i))) port->deactivate();
    return true;
}

// The calls are virtual, so a derived device's own versions run in this order. The results of the
// first two are not looked at.
bool PDevice::reset() {
    deactivate();
    activate();
    start();
    return true;
}

// If the new container cannot be added to the tree it is given up again and null comes back, so
// callers can test the result and a later call can try anew.
PDeviceNode* PDevice::makeChannels() {
    if (!channels) {
        channels = new PDeviceNode(kChannelsName, UTranslator::translate(kChannelsName));
        if (!addChild(channels)) {
            channels->release();
            channels = nullptr;
        }
    }
    return channels;
}

int32 PDevice::countChannels() {
    return channels && countChildren() > 0 ? channels->countChildren() : 0;
}

PDeviceNode* PDevice::getChannel(int32 index) {
    return channels ? channels->getChildNode(index) : nullptr;
}

// Gives -1 while there is no container. PDeviceNode::getDisplayName adds 1 to this index to number
// a channel.
int32 PDevice::indexOfChannel(PDeviceNode* node) {
    return channels ? channels->indexOfChild(node) : -1;
}

// A null node is turned away before makeChannels, so a refused call does not leave an empty
// container behind.
bool PDevice::addChannel(PDeviceNode* node) {
    return node && makeChannels() && channels->addChild(node);
}

bool PDevice::insertChannel(PDeviceNode* node, int32 index) {
    return node && makeChannels() && channels->insertChild(node, index);
}

bool PDevice::removeChannel(PDeviceNode* node) {
    return channels && channels->removeChild(node);
}

bool PDevice::removeChannelAt(int32 index) {
    PDeviceNode* node = getChannel(index);
    return node && removeChannel(node);
}

// The container is an ordinary child and can be removed through this general path as well. Without
// the reset, channels would go on naming a node that has left the tree; the next addChannel makes
// a new container.
bool PDevice::removeChild(FNode* child) {
    if (!PDeviceNode::removeChild(child)) return false;
    if (child == channels) channels = nullptr;
    return true;
}

PPort* PDevice::findPort(const char* deviceID, const char* portName, bool input) {
    if (deviceID && getName().compare(deviceID) != 0) return nullptr;
    return input ? findInputByName(portName) : findOutputByName(portName);
}

void PDevice::disconnectAll() {
    for (int32 i = 0; i < inputs.getCount(); ++i)
        if (auto* port = static_cast<PPort*>(inputs.at(i))) port->disconnectAll();
    for (int32 i = 0; i < outputs.getCount(); ++i)
        if (auto* port = static_cast<PPort*>(outputs.at(i))) port->disconnectAll();
}

bool PDevice::addInput(PPort* port, bool registerPort) {
    return addPort(inputs, port, registerPort);
}

bool PDevice::removeInput(PPort* port) {
    return removePort(inputs, port);
}

bool PDevice::addOutput(PPort* port, bool registerPort) {
    return addPort(outputs, port, registerPort);
}

bool PDevice::removeOutput(PPort* port) {
    return removePort(outputs, port);
}

// Gives 0 for success, 2 for an object that is no port, has another type or refuses the
// connection, and 4 when this device has no port on the opposite side. Null means disconnect
// everything and succeeds.
int32 PDevice::connect(FUnknown* unknown) {
    if (!unknown) {
        disconnectAll();
        return 0;
    }
    PPort* other = PPort::fromUnknown(unknown);
    if (!other) return 2;
    PPort* mine = other->isOutput() ? getInput(0) : getOutput(0);
    if (!mine) return 4;
    if (!mine->isType(other->getType())) return 2;
    // Old connections are dropped only after the checks above, so an unsuitable port leaves them
    // as they were.
    mine->disconnectAll();
    return mine->connect(other) ? 0 : 2;
}

bool PDevice::isConnectedTo(FUnknown* unknown) {
    PPort* other = PPort::fromUnknown(unknown);
    if (!other) return false;
    PPort* mine = other->isOutput() ? getInput(0) : getOutput(0);
    return mine && mine->isConnectedTo(other);
}

// A broadcast counts as handled, with result 1, even if it carries no text. Other messages, null
// included, go on to the base class.
int32 PDevice::notify(FMessage* message) {
    if (message && message->hasName("Broadcast")) {
        const char* text = message->getString("Message");
        if (text) {
            // One message object serves all the ports; this method's reference is given back after
            // the last of them.
            auto* broadcast = new FMessage(text);
            for (int32 i = 0; i < inputs.getCount(); ++i)
                if (auto* port = static_cast<PPort*>(inputs.at(i))) port->notify(broadcast);
            for (int32 i = 0; i < outputs.getCount(); ++i)
                if (auto* port = static_cast<PPort*>(outputs.at(i))) port->notify(broadcast);
            broadcast->release();
        }
        return 1;
    }
    return PDeviceNode::notify(message);
}

PPort* PDevice::getInput(int32 index, const char* type) {
    return portAt(inputs, index, type);
}

int32 PDevice::countInputs(const char* type) {
    return portCount(inputs, type);
}

PPort* PDevice::getOutput(int32 index, const char* type) {
    return portAt(outputs, index, type);
}

int32 PDevice::countOutputs(const char* type) {
    return portCount(outputs, type);
}

// True means that the port exists, even if it has no connections. Entries are added to whatever
// out already holds.
bool PDevice::collectInputConnections(int32 index, CmContainer& out) {
    PPort* port = getInput(index);
    if (!port) return false;
    for (int32 i = 0; i < port->countConnections(); ++i)
        out.add(port->getConnection(i));
    return true;
}

bool PDevice::collectOutputConnections(int32 index, CmContainer& out) {
    PPort* port = getOutput(index);
    if (!port) return false;
    for (int32 i = 0; i < port->countConnections(); ++i)
        out.add(port->getConnection(i));
    return true;
}

PPort* PDevice::findInputByName(const char* text) {
    return portNamed(inputs, text);
}

PPort* PDevice::findOutputByName(const char* text) {
    return portNamed(outputs, text);
}

PDeviceNode* PDevice::findChannelByName(const char* text) {
    for (int32 i = 0; i < countChannels(); ++i)
        if (PDeviceNode* channel = getChannel(i); channel && channel->getName().compare(text) == 0) return channel;
    return nullptr;
}

const char* PDevice::getDeviceClass() const {
    return deviceClass.isEmpty() ? kDefaultDeviceClass : deviceClass.str();
}

// The default text is stored as no text at all, which getDeviceClass turns back into the default.
// Setting the default therefore equals never having set a class.
void PDevice::setDeviceClass(const char* text) {
    deviceClass.assign(text && std::strcmp(text, kDefaultDeviceClass) == 0 ? nullptr : text);
}
