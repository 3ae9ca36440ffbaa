/*
 * Keeps the list of registered ports and carries their settings, ID mappings and descriptors
 * across sessions. One static instance becomes the global registry; hooks read its settings file
 * at start-up and write it before the defaults are saved. Registering a port hands it the
 * connections of a matching alias port and, for a "system" port, its stored settings;
 * unregistering such a port puts its settings back into the same store. Both end in notifyChange,
 * after the list has changed. Descriptors belong to a studio setup and travel through its
 * attributes, not through the settings file.
 */
#include "host/devices/ports/PPortRegistry.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlFile.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FMessenger.h"
#include "framework/foundation/FPreInitializer.h"
#include "host/devices/ports/PAliasPort.h"
#include "host/devices/ports/PPort.h"
#include "host/devices/ports/PPortDescriptor.h"
#include "host/devices/ports/PPortValue.h"

namespace {
PPortRegistry* globalRegistry = nullptr;

FUnknown* createRegistryInterface() {
    PPortRegistry* registry = PPortRegistry::global();
    // The class has several bases, so the cast picks the interface part whose address the caller
    // needs.
    return registry ? static_cast<IPortRegistry*>(registry) : nullptr;
}

void registerHostClass() {
    FHostClasses::registerClass(IPortRegistry::iid.getData(), createRegistryInterface);
}

bool loadAtStartUp() {
    if (PPortRegistry* registry = PPortRegistry::global()) registry->loadPortSetup();
    return true;
}

void saveBeforeDefaults() {
    if (PPortRegistry* registry = PPortRegistry::global()) registry->savePortSetup();
}

struct Bindings {
    Bindings() {
        FHostClasses::addRegistrationHook(registerHostClass);
        FDefaultPool::addBeforeSaveHook(saveBeforeDefaults);
    }
};

// These three are built in this order and destroyed in reverse, so the registry exists before the
// hooks and the loader that reach it through global().
PPortRegistry registryInstance;
Bindings bindings;
FPreInitializer portSetupLoader(loadAtStartUp, "PPortRegistry", 0);
} // namespace

PPortRegistry::PPortRegistry()
    : ports(20, 20), mappings(0, 10), settings(0, 10), aliasPorts(10, 10), listeners(0, 10) {
    // These arrays own their entries. The ports array is not made owning, so a port has to be
    // unregistered before it is destroyed.
    mappings.setOwnership(CmContainer::kOwning);
    aliasPorts.setOwnership(CmContainer::kOwning);
    settings.setOwnership(CmContainer::kOwning);
    // The first instance stays the global one; a further registry works on its own without
    // replacing it.
    if (!globalRegistry) globalRegistry = this;
}

PPortRegistry::~PPortRegistry() {
    // A message still waiting for this object would otherwise be delivered after its destruction.
    if (FMessenger::instance) FMessenger::instance->cancelMessages(static_cast<CmObject*>(this), nullptr);
    releaseObject(descriptors);
    if (globalRegistry == this) globalRegistry = nullptr;
}

PPortRegistry* PPortRegistry::global() {
    return globalRegistry;
}

int32 PPortRegistry::queryInterface(const TUID iid, void** obj) {
    if (IPortRegistry::iid == iid) {
        *obj = static_cast<IPortRegistry*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, obj);
}

bool PPortRegistry::addListener(IPortRegistryNotification* listener) {
    return listener && listeners.add(listener);
}

bool PPortRegistry::removeListener(IPortRegistryNotification* listener) {
    return listeners.remove(listener);
}

bool PPortRegistry::addMapping(PPortIDMapping* mapping) {
    return mappings.add(mapping);
}

IPort* PPortRegistry::getPort(int32 index) {
    PPort* port = getPortAt(index);
    return port ? static_cast<IPort*>(port) : nullptr;
}

IPort* PPortRegistry::findPort(const char* id) {
    // Resolving is switched off, so a lookup by a component cannot create an alias port as a side
    // effect.
    PPort* port = findPortByID(PPortID(id), false);
    return port ? static_cast<IPort*>(port) : nullptr;
}

int32 PPortRegistry::unregisterPort(FUnknown* unknown) {
    PPort* port = PPort::fromUnknown(unknown);
    if (!port) return 2;
    port->disconnectAll();
    return unregisterPortObject(port) ? 0 : 1;
}

int32 PPortRegistry::makePortID(IStringResult* result, const char* deviceName, const char* portName, bool output) {
    if (!result) return 2;
    FString id;
    PPortID::makeID(id, deviceName, portName, output);
    result->setText(id.str());
    return 0;
}

PPort* PPortRegistry::getPortAt(int32 index) const {
    return static_cast<PPort*>(ports.at(index));
}

PPort* PPortRegistry::findPortByNumber(int32 number) const {
    for (int32 i = 0; i < ports.getCount(); ++i)
        if (getPortAt(i)->getNumber() == number) return getPortAt(i);
    return nullptr;
}

bool PPortRegistry::collectPorts(bool (*accepts)(PPort*, void*), void* data, CmContainer& out) const {
    for (int32 i = 0; i < ports.getCount(); ++i)
        if (!accepts || accepts(getPortAt(i), data)) out.add(getPortAt(i));
    // Looks at the whole container, so entries the caller had already put into it count as well.
    return out.getCount() > 0;
}

// Port values are refreshed before the listeners run. The listeners are called directly, in list
// order, before this method returns.
void PPortRegistry::notifyChange(PPort* port, int32 code) {
    refreshPortValues(port, code);
    deferChanged(code);
    for (int32 i = 0; i < listeners.getCount(); ++i)
        listeners.at(i)->portRegistryChanged(port, code);
}

bool PPortRegistry::registerPort(PPort* port) {
    // Listed twice, a port would stay listed after it unregisters and goes.
    if (!port || ports.indexOfPointer(port) >= 0) return false;
    port->setFlag(PPort::kRegistered, true);
    port->assignNumber();
    PPortID id;
    // Without an ID neither an alias port nor stored settings can be looked up, so an unnamed port
    // is merely listed.
    const bool named = port->getID(id);
    // A port that comes back takes the connections its stand-in kept.
    if (named)
        if (PAliasPort* alias = findAliasPort(id)) port->takeOverConnections(alias);
    if (named && port->isSubType("system"))
        if (FAttributes* entry = findSettings(id)) port->loadSettings(*entry);
    if (!ports.add(port)) return false;
    // Sent after the port is in the list, so a listener that searches the registry already finds
    // it.
    notifyChange(port, kPortsChanged);
    return true;
}

bool PPortRegistry::unregisterPortObject(PPort* port) {
    if (!port || !port->isRegistered()) return false;
    port->setFlag(PPort::kRegistered, false);
    ports.remove(port);
    // Saved under the port's ID, so that registerPort finds the settings again if a port with that
    // ID comes back.
    if (port->isSubType("system")) savePortSettings(port);
    notifyChange(port, kPortsChanged);
    return true;
}

// Compares the "ID" member stored inside each entry, so an entry without one is never found.
FAttributes* PPortRegistry::findSettings(const PPortID& id) const {
    for (int32 i = 0; i < settings.getCount(); ++i) {
        CmObject* entry = settings.at(i);
        if (!entry || !entry->isKindOf("FAttributes")) continue;
        auto* attributes = static_cast<FAttributes*>(entry);
        const char* stored = attributes->getString("ID");
        if (stored && id.compare(stored) == 0) return attributes;
    }
    return nullptr;
}

void PPortRegistry::savePortSettings(PPort* port) {
    PPortID id;
    if (!port || !port->getID(id)) return;
    FAttributes* entry = findSettings(id);
    if (!entry) {
        entry = new FAttributes;
        if (!settings.add(entry)) {
            // The array did not take the new entry, so the reference from new is given up here.
            entry->release();
            return;
        }
    }
    // Emptied first so that settings the port no longer stores do not linger. This drops "ID" as
    // well, which must be written again for findSettings to work.
    entry->removeAll();
    entry->setString("ID", id, true);
    port->storeSettings(*entry);
    entry->makeSelfContained();
}

bool PPortRegistry::loadPortSetup() {
    FAttributes file;
    // Leaves before anything is cleared, so a file that cannot be read keeps the present settings
    // and mappings.
    if (!loadAttributesFromXmlFile(kSettingsFile, kRootName, file)) return false;
    settings.removeAll();
    const int32 count = file.getListCount("Settings");
    for (int32 i = 0; i < count; ++i) {
        FAttributes* entry = file.unqueueAttributes("Settings");
        if (!entry) break;
        if (!settings.add(entry)) entry->release();
    }
    mappings.removeAll();
    const int32 mappingCount = file.getListCount("Mappings");
    for (int32 i = 0; i < mappingCount; ++i) {
        auto* mapping = new PPortIDMapping;
        // The mapping is released both when it cannot be read and when the array refuses it; if
        // either happens, the loop goes on with the next one.
        if (!file.unqueueStoredObject("Mappings", mapping) || !mappings.add(mapping)) mapping->release();
    }
    return true;
}

bool PPortRegistry::savePortSetup() {
    // Ports that have left saved their settings on unregistering; those still registered are
    // brought up to date here.
    for (int32 i = 0; i < ports.getCount(); ++i)
        if (getPortAt(i)->isSubType("system")) savePortSettings(getPortAt(i));
    FAttributes file;
    for (int32 i = 0; i < settings.getCount(); ++i) {
        CmObject* entry = settings.at(i);
        if (!entry || !entry->isKindOf("FAttributes") || static_cast<FAttributes*>(entry)->getMemberCount() == 0)
            continue;
        // The queue takes over one reference when it succeeds, and settings keeps its own. On
        // failure the extra one is given back.
        entry->addRef();
        if (!file.queueAttributes("Settings", static_cast<FAttributes*>(entry))) entry->release();
    }
    for (int32 i = 0; i < mappings.getCount(); ++i)
        if (mappings.at(i)->isKindOf("PPortIDMapping")) file.queueStoredObject("Mappings", mappings.at(i), true);
    if (file.getMemberCount() == 0) {
        // With nothing to keep, the old file has to go, or the next start would load its outdated
        // entries.
        removeXmlFile(kSettingsFile);
        return true;
    }
    return saveAttributesToXmlFile(kSettingsFile, kRootName, file, false);
}

bool PPortRegistry::loadPortDescriptors(FAttributes* attributes) {
    clearPortDescriptors();
    if (!attributes) return true;
    const int32 count = attributes->getListCount("PortDescriptors");
    for (int32 i = 0; i < count; ++i) {
        auto* descriptor = new PPortDescriptor;
        if (!attributes->unqueueStoredObject("PortDescriptors", descriptor)) {
            descriptor->release();
            break;
        }
        // Created with the first descriptor read, so getPortDescriptors answers null for a setup
        // that has none.
        if (!descriptors) descriptors = new PPortDescriptorList;
        if (!descriptors->descriptors.add(descriptor)) descriptor->release();
    }
    attributes->rewindList("PortDescriptors");
    return true;
}

void PPortRegistry::clearPortDescriptors() {
    releaseObject(descriptors);
    descriptors = nullptr;
}

bool PPortRegistry::storePortDescriptors(FAttributes* attributes) {
    if (!attributes) return false;
    // One descriptor serves all ports, which works because fillFromPort overwrites every field,
    // the role included.
    PPortDescriptor descriptor;
    for (int32 i = 0; i < ports.getCount(); ++i) {
        PPort* port = getPortAt(i);
        // Only connected ports are described, and "merged" ports are left out even when connected.
        if (port->countConnections() == 0 || port->isSubType("merged")) continue;
        descriptor.fillFromPort(port);
        attributes->queueStoredObject("PortDescriptors", &descriptor, true);
    }
    return true;
}

void PPortRegistry::forgetAll() {
    for (int32 i = 0; i < aliasPorts.getCount(); ++i) {
        auto* alias = static_cast<PPort*>(aliasPorts.at(i));
        alias->disconnectAll();
        alias->setFlag(PPort::kRegistered, false);
        // The alias must leave the ports array before aliasPorts releases it below, or ports would
        // keep a pointer to a destroyed object.
        ports.remove(alias);
    }
    aliasPorts.removeAll();
    // A "CheckAliasPort" message may still be waiting for an alias port that has just been
    // dropped.
    if (FMessenger::instance) FMessenger::instance->cancelMessages(static_cast<CmObject*>(this), nullptr);
    settings.removeAll();
    mappings.removeAll();
    clearPortDescriptors();
}
