/*
 * Mirrors the sockets of a MIDI device as a tree: one port node for each socket added, with
 * sixteen channel nodes below it. Adding goes through PDevice first and then creates the node,
 * while removing takes the node away first. Nodes find their socket by comparing name, owner and
 * direction. On activation, settings stored under older keys are moved to the ports, and messages
 * to connect or disconnect MIDI thru are handed to the sockets they name.
 */
#include "host/devices/midi/PMidiInterface.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FTerminator.h"
#include "framework/ui/application/UTranslator.h"
#include "host/devices/midi/PMidiPorts.h"
#include "host/devices/ports/PPort.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

CM_IMPLEMENT_ABSTRACT_CLASS(PMidiParameterNode, PDeviceNode, 1)
CM_IMPLEMENT_CLASS(PMidiChannelNode, PMidiParameterNode, 1)
CM_IMPLEMENT_CLASS(PMidiPortNode, PMidiParameterNode, 1)

static CmObject* makeInterface() {
    return new PMidiInterface;
}
static FClass PMidiInterface_classRecord("PMidiInterface", PDevice::getStaticClassInfo(), makeInterface,
                                         CM_CLASS_SIZE(PMidiInterface), 1);
FClass* PMidiInterface::getStaticClassInfo() {
    return &PMidiInterface_classRecord;
}

namespace {

// Stands in for work where the interface has none to do at start or shut-down; it just reports
// success.
bool nothing() {
    return true;
}
FInitializer interfaceInitializer(nothing, "PMidiInterface", nullptr);
FTerminator interfaceTerminator(nothing, "PMidiInterface");

// Made on first use, freed at shut-down.
std::unique_ptr<std::array<std::string, 16>>& channelNames() {
    static std::unique_ptr<std::array<std::string, 16>> names;
    return names;
}
// Pointers handed out by channelName() end here. A later call to it would build the names again.
bool freeChannelNames() {
    channelNames().reset();
    return true;
}
FTerminator channelNamesTerminator(freeChannelNames, "PMidiChannelNode");

} // namespace

// --- nodes ---

PMidiParameterNode::PMidiParameterNode(const char* name, FNode* parent) : PDeviceNode(name, name, parent) {}

// The returned text belongs to the shared table and stays valid until freeChannelNames() runs. The
// prefix is translated once, when the table is first built, so a later change of language doesn't
// alter the names. Channel 9 gives "Channel 10" when the prefix is untranslated.
const char* PMidiChannelNode::channelName(int32 channel) {
    if (channel < 0 || channel > 15) return nullptr;
    auto& names = channelNames();
    if (!names) {
        names = std::make_unique<std::array<std::string, 16>>();
        const char* prefix = UTranslator::translate("Channel ");
        for (int32 i = 0; i < 16; ++i) {
            // Twelve characters hold any 32-bit integer with its sign and the closing zero.
            char number[12];
            std::snprintf(number, sizeof number, "%d", i + 1);
            (*names)[size_t(i)] = std::string(prefix ? prefix : "Channel ") + number;
        }
    }
    return (*names)[size_t(channel)].c_str();
}

PMidiChannelNode::PMidiChannelNode(int32 number, FNode* parent)
    : PMidiParameterNode(channelName(number), parent), channel(number) {}

// The direction comes from the parent, so a channel node that isn't below a port node answers
// false.
bool PMidiChannelNode::isInput() {
    auto* port = dynamic_cast<PMidiPortNode*>(getParent());
    return port && port->isInput();
}

// The port is kept as a plain pointer without a reference, so it must remain alive as long as the
// node may be asked about it.
PMidiPortNode::PMidiPortNode(FNode* interface, PPort* port)
    : PMidiParameterNode(port ? port->getName().str() : nullptr, interface), socket(port) {
    for (int32 channel = 0; channel < 16; ++channel)
        addChild(new PMidiChannelNode(channel, this));
}

// Follows the socket's own direction, not the list of the interface it was added to. Without a
// socket the answer is false as well, so false alone doesn't prove an output.
bool PMidiPortNode::isInput() {
    return socket && !socket->isOutput();
}

// Compares by value, so a different PPort object with the same name, owner and direction matches
// too. A missing name counts as an empty one.
bool PMidiPortNode::matches(PPort* port) {
    if (!socket || !port) return false;
    const char* mine = socket->getName().str();
    const char* theirs = port->getName().str();
    return std::strcmp(mine ? mine : "", theirs ? theirs : "") == 0 && socket->getOwner() == port->getOwner() &&
           socket->isOutput() == port->isOutput();
}

PMidiChannelNode* PMidiPortNode::findChannelNode(int32 channel) {
    for (int32 i = 0; i < countChildren(); ++i)
        if (auto* node = dynamic_cast<PMidiChannelNode*>(getChild(i)); node && node->getChannel() == channel)
            return node;
    return nullptr;
}

void PMidiPortNode::onChanged() {
    for (int32 i = 0; i < countChildren(); ++i)
        if (auto* node = dynamic_cast<PMidiChannelNode*>(getChild(i))) node->changed(kChanged);
    PMidiParameterNode::onChanged();
}

// --- the interface ---

PMidiInterface::PMidiInterface(const char* name) : PDevice(name, nullptr) {}

// Returns the member itself, so the value belongs to the device and lives as long as it does.
CmObject* PMidiInterface::getValue(const char* name) {
    if (name && std::strcmp(name, "useSystemTimestamp") == 0) return &useSystemTimestamp;
    return PDevice::getValue(name);
}

bool PMidiInterface::activate() {
    PDevice::activate();
    importLegacySettings();
    return true;
}

// Does its work once per port, because the old keys are removed after reading. An input named "A"
// is looked up under "In A" and "In Flags A", an output under "Out A" and "Out Flags A".
void PMidiInterface::importLegacySettings() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    FDefaults* group = pool ? pool->getDefaults(getName().str(), 0, false) : nullptr;
    if (!group) return;
    auto take = [group](PPort* port, const char* namePrefix, const char* flagsPrefix) {
        const std::string name = port->getName().str() ? port->getName().str() : "";
        const std::string nameKey = namePrefix + name, flagsKey = flagsPrefix + name;
        if (const char* text = group->getString(nameKey.c_str())) port->setUserName(text);
        int32 flags = 0;
        // Bit 0 of the flags means hidden: 1 hides the port, 2 or 0 shows it. Without a stored
        // value the visibility is left alone.
        if (group->getInt(flagsKey.c_str(), flags)) port->setVisible((flags & 1) == 0);
        // Were the keys to stay, the next activation would overwrite names and visibility the user
        // has changed since.
        group->remove(nameKey.c_str());
        group->remove(flagsKey.c_str());
    };
    for (int32 i = 0; i < countInputs(); ++i)
        if (PPort* port = getInput(i)) take(port, "In ", "In Flags ");
    for (int32 i = 0; i < countOutputs(); ++i)
        if (PPort* port = getOutput(i)) take(port, "Out ", "Out Flags ");
}

bool PMidiInterface::addInput(PPort* socket, bool registerPort) {
    // A socket that PDevice refuses must not get a node, or the tree would show a port the device
    // doesn't have.
    if (!PDevice::addInput(socket, registerPort)) return false;
    return addChild(new PMidiPortNode(this, socket));
}

bool PMidiInterface::addOutput(PPort* socket, bool registerPort) {
    if (!PDevice::addOutput(socket, registerPort)) return false;
    return addChild(new PMidiPortNode(this, socket));
}

// The node is looked up while the device still has the socket, because matching reads the socket's
// name, owner and direction. If no node is found or it can't be detached, PDevice's list is left
// unchanged and the result is false.
bool PMidiInterface::removeSocket(PPort* socket, bool input) {
    auto* node = dynamic_cast<PMidiPortNode*>(findPortNode(socket, -1));
    if (!node || !removeChild(node)) return false;
    // Gives back the reference the node was created with, now that the tree has let go of it.
    node->release();
    return input ? PDevice::removeInput(socket) : PDevice::removeOutput(socket);
}

bool PMidiInterface::removeInput(PPort* socket) {
    return removeSocket(socket, true);
}

bool PMidiInterface::removeOutput(PPort* socket) {
    return removeSocket(socket, false);
}

PMidiParameterNode* PMidiInterface::findPortNode(PPort* socket, int32 channel) {
    for (int32 i = 0; i < countChildren(); ++i) {
        auto* node = dynamic_cast<PMidiPortNode*>(getChild(i));
        if (!node || !node->matches(socket)) continue;
        // A channel outside 0 to 15, such as the -1 passed by removeSocket(), asks for the port
        // node itself.
        if (channel >= 0 && channel <= 15) return node->findChannelNode(channel);
        return node;
    }
    return nullptr;
}

// The message names its objects from the interface's side: "Input" has to be an out-socket and
// "Output" an in-socket. The in-socket makes or breaks the connection. A thru message with a
// missing or wrong object returns 0 and isn't passed on to PDevice, unlike messages with other
// names.
int32 PMidiInterface::notify(FMessage* message) {
    if (message && (message->hasName("ConnectMidiThru") || message->hasName("DisconnectMidiThru"))) {
        auto* out = dynamic_cast<PMidiOutSocket*>(message->getObject("Input"));
        auto* in = dynamic_cast<PMidiInSocket*>(message->getObject("Output"));
        if (!out || !in) return 0;
        const int32 source = int32(message->getInt("SourceChannel"));
        const int32 destination = int32(message->getInt("DestinationChannel"));
        const bool connect = message->hasName("ConnectMidiThru");
        return (connect ? in->connectThru(out, source, destination) : in->disconnectThru(out, source, destination)) ? 1
                                                                                                                    : 0;
    }
    return PDevice::notify(message);
}
