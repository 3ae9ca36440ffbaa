// The registry's missing-port part: alias ports, the resolving lookup, ID mappings, port
// references and stored port lists.
#include "host/devices/ports/PPortRegistry.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmString.h"
#include "host/devices/nodes/PDevice.h"
#include "host/devices/ports/PAliasPort.h"
#include "host/devices/ports/PPort.h"
#include "host/devices/ports/PPortDescriptor.h"
#include "host/devices/studio/PStudio.h"

#include <cstring>

namespace {

// The name ties postCheckAliasPort, which posts this message, to notify, which answers no other.
constexpr const char* kCheckAliasPort = "CheckAliasPort";

PAliasPort* asAlias(CmObject* object) {
    return object && object->isKindOf("PAliasPort") ? static_cast<PAliasPort*>(object) : nullptr;
}

} // namespace

// The first port with an equal ID wins, and a port that yields no ID is passed over. With resolve
// set, a miss goes on to resolveMissingPort with create on, so this lookup can add an alias to the
// registry; callers that only want to look must pass false.
PPort* PPortRegistry::findPortByID(const PPortID& id, bool resolve) {
    FString portID;
    for (int32 i = 0; i < ports.getCount(); ++i)
        if (getPortAt(i)->getID(portID) && portID.compare(id) == 0) return getPortAt(i);
    return resolve ? resolveMissingPort(id, true) : nullptr;
}

// Tries three sources in order: a mapped destination, a present port that fits the stored
// descriptor, and a new alias port. Without a descriptor for the ID the result is null, even with
// create set.
PPort* PPortRegistry::resolveMissingPort(const PPortID& id, bool create) {
    // Only the first mapping of an ID counts, and its destination is not resolved again: mapped
    // cycles end here.
    for (int32 i = 0; i < mappings.getCount(); ++i) {
        CmObject* each = mappings.at(i);
        if (!each || !each->isKindOf("PPortIDMapping")) continue;
        auto* mapping = static_cast<PPortIDMapping*>(each);
        if (mapping->sourceID.compare(id) != 0) continue;
        // If A is mapped to B and B is not registered, the search goes on with the descriptor of A
        // itself.
        if (PPort* destination = findPortByID(mapping->destID, false)) return destination;
        break;
    }
    PPortDescriptor* descriptor = descriptors ? descriptors->findDescriptor(id) : nullptr;
    if (!descriptor) return nullptr;
    PPort* best = nullptr;
    for (int32 i = 0; i < ports.getCount(); ++i) {
        PPort* candidate = getPortAt(i);
        if (!descriptor->matchesPort(candidate)) continue;
        // The least connected match wins, and the strict comparison keeps the earlier port on a
        // tie: with 2, 0 and 0 connections the second port is taken.
        if (!best || candidate->countConnections() < best->countConnections()) best = candidate;
    }
    if (best) return best;
    return create ? createAliasPort(descriptor) : nullptr;
}

// The flag and the number are set before the alias enters the lists, so whoever notifyChange
// reaches finds a numbered, registered port. Null comes back for a null descriptor or a failed
// add.
PAliasPort* PPortRegistry::createAliasPort(PPortDescriptor* descriptor) {
    if (!descriptor) return nullptr;
    auto* alias = new PAliasPort(descriptor);
    alias->setFlag(PPort::kRegistered, true);
    alias->assignNumber();
    if (!ports.add(alias)) {
        alias->release();
        return nullptr;
    }
    if (!aliasPorts.add(alias)) {
        // Undoes the first add, so that no alias stands in ports without standing in aliasPorts
        // too.
        ports.remove(alias);
        alias->release();
        return nullptr;
    }
    notifyChange(alias, kPortsChanged);
    return alias;
}

// Refuses null, a port that is not in aliasPorts and an alias that still has connections.
// Membership is tested by pointer before the port is dereferenced.
bool PPortRegistry::removeAliasPort(PPort* port) {
    if (!port || aliasPorts.indexOfPointer(port) < 0 || port->countConnections() > 0) return false;
    // The list's reference keeps the port alive through the notification.
    port->addRef();
    ports.remove(port);
    aliasPorts.remove(port);
    // Cleared before the notification, so that listeners asking isRegistered no longer take the
    // port for a listed one.
    port->setFlag(PPort::kRegistered, false);
    notifyChange(port, kPortsChanged);
    port->release();
    return true;
}

PAliasPort* PPortRegistry::getAliasPort(int32 index) const {
    return asAlias(aliasPorts.at(index));
}

PAliasPort* PPortRegistry::findAliasPort(const PPortID& id) const {
    for (int32 i = 0; i < aliasPorts.getCount(); ++i) {
        PAliasPort* alias = getAliasPort(i);
        if (alias && alias->getDescriptor() && alias->getDescriptor()->id.compare(id) == 0) return alias;
    }
    return nullptr;
}

// Reuses the alias that already stands for this ID, so repeated calls for one port do not pile up
// aliases. The qualified getID call runs PPort's own version even if the port's class overrides
// it.
PAliasPort* PPortRegistry::aliasForPort(PPort* port, bool takeOver) {
    PPortID id;
    if (!port || !port->PPort::getID(id)) return nullptr;
    PAliasPort* alias = findAliasPort(id);
    if (!alias) {
        auto* descriptor = new PPortDescriptor;
        descriptor->fillFromPort(port);
        alias = createAliasPort(descriptor);
        // Drops this method's own reference whether or not an alias was made.
        descriptor->release();
        if (!alias) return nullptr;
    }
    if (takeOver) alias->takeOverConnections(port);
    return alias;
}

void PPortRegistry::removeAliasPortsOfDevice(FNode* device) {
    if (!device) return;
    // Runs backwards because removeAliasPort takes entries out of the list: after index 2 is
    // removed, 1 and 0 still name the same aliases.
    for (int32 i = aliasPorts.getCount() - 1; i >= 0; --i) {
        PAliasPort* alias = getAliasPort(i);
        PPortID id;
        FString part;
        if (!alias || !alias->getID(id) || !id.getDevicePart(part) || part.compare(device->getName()) != 0) continue;
        // Must come first, since removeAliasPort refuses a port that has connections.
        alias->disconnectAll();
        removeAliasPort(alias);
    }
}

// Puts the removal off until the message comes back to notify. An alias that has gained a
// connection by then stays. The result is true even when nothing was posted.
bool PPortRegistry::postCheckAliasPort(PAliasPort* alias) {
    if (!alias || !FMessenger::instance) return true;
    auto* message = new FMessage(kCheckAliasPort);
    message->setObject("Port", alias, 2);
    FMessenger::instance->post(static_cast<CmObject*>(this), message);
    return true;
}

// Returns 1 for its own message even if removeAliasPort refuses, and 0 for others. A second
// message for an alias already removed changes nothing, as it is no longer in the list.
int32 PPortRegistry::notify(FMessage* message) {
    if (!message || !message->hasName(kCheckAliasPort)) return 0;
    CmObject* port = message->getObject("Port");
    if (port && port->isKindOf("PPort")) removeAliasPort(static_cast<PPort*>(port));
    return 1;
}

// Empty IDs, a mapping onto itself and an exact repeat are ignored. A source may be stored with a
// second destination, but resolveMissingPort goes by the first.
void PPortRegistry::addMapping(const PPortID& sourceID, const PPortID& destID) {
    if (sourceID.isEmpty() || destID.isEmpty() || sourceID.compare(destID) == 0) return;
    for (int32 i = 0; i < mappings.getCount(); ++i) {
        CmObject* each = mappings.at(i);
        if (!each || !each->isKindOf("PPortIDMapping")) continue;
        auto* mapping = static_cast<PPortIDMapping*>(each);
        if (mapping->sourceID.compare(sourceID) == 0 && mapping->destID.compare(destID) == 0) return;
    }
    auto* mapping = new PPortIDMapping(sourceID.str(), destID.str());
    if (!mappings.add(mapping)) mapping->release();
}

// A null port is a valid input: it gives a cleared reference and true. False means that the port
// has no device name, and the reference is then left without names.
bool PPortRegistry::makePortReference(PPort* port, PPortReference& out) {
    out.kind = PPortReference::kPortReference;
    out.clearObject();
    out.deviceName.assign(nullptr);
    out.portName.assign(nullptr);
    if (!port) return true;
    if (!port->getDeviceName(out.deviceName) || out.deviceName.isEmpty()) {
        out.deviceName.assign(nullptr);
        return false;
    }
    out.portName.assign(port->getName());
    return true;
}

bool PPortRegistry::makeConnectionReference(PPort* port, PPortReference& out) {
    return makePortReference(port ? port->findRegisteredConnection() : nullptr, out);
}

// Looks in the registry, then in the studio's devices, and last makes an alias from the reference.
// A reference that yields no ID names nothing to connect to and counts as success.
bool PPortRegistry::connectToReference(PPort* port, const PPortReference& reference, bool create) {
    if (!port) return false;
    const bool lookingForOutput = (port->getFlags() & PPort::kInput) != 0;
    PPortID id;
    if (!makeIDFromReference(id, reference, lookingForOutput)) return true;
    PPort* peer = findPortByID(id, true);
    if (!peer)
        if (PStudio* studio = PStudio::getStudio()) {
            const char* device = reference.deviceName.str();
            // A backslash marks the device name as a node path. If there is none, or it does not
            // lead to a PDevice, the devices are asked in turn until one has the port.
            PDeviceNode* node = std::strchr(device, '\\') ? studio->findNodeByPath(device) : nullptr;
            if (node && node->isKindOf("PDevice")) {
                peer = static_cast<PDevice*>(node)->findPort(nullptr, reference.portName.str(), port->isOutput());
            } else {
                for (int32 i = 0; i < studio->countDevices() && !peer; ++i)
                    if (PDevice* each = studio->getDeviceAt(i))
                        peer = each->findPort(device, reference.portName.str(), port->isOutput());
            }
        }
    if (!peer) {
        if (!create) return false;
        auto* descriptor = new PPortDescriptor;
        descriptor->fillFromReference(reference, port->getType(), lookingForOutput);
        peer = createAliasPort(descriptor);
        descriptor->release();
        if (!peer) return false;
    }
    port->connect(peer);
    return true;
}

// Ports that are absent or hidden are dropped, and no alias is made for them. The result tells
// whether out holds anything at the end, including what it held before the call.
bool PPortRegistry::loadPortList(CmContainer& out, const char* group, const char* key) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool) return false;
    auto addVisible = [this, &out](const PPortID& id) {
        if (PPort* port = findPortByID(id, false))
            if (port->isVisible()) out.add(port);
    };
    if (CmObject* stored = pool->getObject(group, key, "FAttributes", 0)) {
        auto* list = static_cast<FAttributes*>(stored);
        list->rewindLists();
        FString text;
        while (list->unqueueString("Ports", text))
            addVisible(PPortID(text));
    } else if (CmObject* old = pool->getObject(group, key, "CmContainer", 0)) {
        // The older form: pairs of device name and port name, always inputs.
        auto* pairs = static_cast<CmContainer*>(old);
        // A last entry without a partner is ignored: of five entries, 0-1 and 2-3 are read and 4
        // is not.
        for (int32 i = 0; i + 1 < pairs->getCount(); i += 2) {
            CmObject* device = pairs->at(i);
            CmObject* name = pairs->at(i + 1);
            if (!device || !name || !device->isKindOf("CmString") || !name->isKindOf("CmString")) continue;
            PPortID id;
            if (PPortID::makeID(id, static_cast<CmString*>(device)->str(), static_cast<CmString*>(name)->str(), false))
                addVisible(id);
        }
    }
    return out.getCount() > 0;
}

// Stores IDs in list order, hidden ports included, since loadPortList tests visibility when it
// reads. An empty list is stored as well and replaces nothing with a null.
void PPortRegistry::storePortList(CmContainer& list, const char* group, const char* key) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool) return;
    auto* stored = new FAttributes;
    for (int32 i = 0; i < list.getCount(); ++i) {
        CmObject* each = list.at(i);
        PPortID id;
        if (each && each->isKindOf("PPort") && static_cast<PPort*>(each)->getID(id))
            stored->queueString("Ports", id.str(), true);
    }
    if (!pool->setObject(group, key, stored, 0)) stored->release();
}
