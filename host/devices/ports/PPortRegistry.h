#pragma once

#include "framework/object/CmArray.h"
#include "framework/object/CmTArray.h"
#include "host/devices/ports/PPortID.h"

class IPort;
class PAliasPort;
class PPortDescriptor;
class FNode;
struct PPortReference;
class IStringResult;
class PPort;
class PPortDescriptorList;
class PPortIDMapping;

// The registry as components see it.
class IPortRegistry : public FUnknown {
public:
    virtual int32 countPorts() = 0;
    virtual IPort* getPort(int32 index) = 0;
    virtual IPort* findPort(const char* id) = 0;
    // 0 unregistered, 1 not registered (disconnected all the same), 2 not a port.
    virtual int32 unregisterPort(FUnknown* port) = 0;
    // 2 without a result object; else 0, with the empty text when a name is missing.
    virtual int32 makePortID(IStringResult* result, const char* deviceName, const char* portName, bool output) = 0;

    static constexpr FUID iid{0xB6C29A8E, 0x5476493E, 0xA8E99F1C, 0xB51AB756};

protected:
    ~IPortRegistry() = default;
};

// A listener of the registry's changes.
class IPortRegistryNotification {
public:
    virtual void portRegistryChanged(PPort* port, int32 code) = 0;

protected:
    ~IPortRegistryNotification() = default;
};

// The one list of the ports the program offers, with the user's settings per port ID kept in
// the settings file "Port Setup" across runs, the port ID mappings and the port descriptors of
// the current studio setup. Dependents and listeners hear of 100 (ports registered or
// unregistered), 101 (a user name changed) and 102 (visibility changed). Main thread only.
class PPortRegistry : public CmObject, public IPortRegistry {
    CM_DECLARE_CLASS(PPortRegistry, CmObject)
public:
    enum : int32 { kPortsChanged = 100, kUserNameChanged = 101, kVisibilityChanged = 102 };
    static constexpr const char* kSettingsFile = "Port Setup";
    static constexpr const char* kRootName = "PortSetup";

    PPortRegistry();
    ~PPortRegistry() override;
    PPortRegistry(const PPortRegistry&) = delete;
    PPortRegistry& operator=(const PPortRegistry&) = delete;
    CmObject* clone() const override { return nullptr; }

    // The program's registry; null once it is gone at exit.
    static PPortRegistry* global();

    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    uint32 incRef() override { return 1; }
    uint32 decRef() override { return 1; }

    int32 countPorts() override { return ports.getCount(); }
    virtual bool addListener(IPortRegistryNotification* listener);
    virtual bool removeListener(IPortRegistryNotification* listener);
    IPort* getPort(int32 index) override;
    IPort* findPort(const char* id) override;
    int32 unregisterPort(FUnknown* port) override;
    int32 makePortID(IStringResult* result, const char* deviceName, const char* portName, bool output) override;

    // False for a port already listed.
    bool registerPort(PPort* port);
    bool unregisterPortObject(PPort* port);
    void notifyChange(PPort* port, int32 code);
    PPort* getPortAt(int32 index) const;
    PPort* findPortByNumber(int32 number) const;
    // Registered ports the test accepts, in registration order; true when out holds any.
    bool collectPorts(bool (*accepts)(PPort* port, void* data), void* data, CmContainer& out) const;
    // With resolve, a missing port is answered by a mapping, a fitting present port or a new
    // alias port.
    PPort* findPortByID(const PPortID& id, bool resolve);
    PPort* resolveMissingPort(const PPortID& id, bool create);
    // Registered and listed at once; the caller keeps its reference on the descriptor.
    PAliasPort* createAliasPort(PPortDescriptor* descriptor);
    // False for a port that is not one of the alias ports or still has a connection.
    bool removeAliasPort(PPort* port);
    PAliasPort* findAliasPort(const PPortID& id) const;
    PAliasPort* aliasForPort(PPort* port, bool takeOver);
    void removeAliasPortsOfDevice(FNode* device);
    int32 countAliasPorts() const { return aliasPorts.getCount(); }
    PAliasPort* getAliasPort(int32 index) const;
    const CmArray& getAliasPorts() const { return aliasPorts; }
    // Posts "CheckAliasPort": the registry drops the alias port when it is still unconnected.
    bool postCheckAliasPort(PAliasPort* alias);
    // "CheckAliasPort" answers 1.
    int32 notify(FMessage* message) override;
    bool makePortReference(PPort* port, PPortReference& out);
    bool makeConnectionReference(PPort* port, PPortReference& out);
    bool connectToReference(PPort* port, const PPortReference& reference, bool create);
    // A list of ports kept in the defaults store under group and key, as their IDs.
    bool loadPortList(CmContainer& out, const char* group, const char* key);
    void storePortList(CmContainer& ports, const char* group, const char* key);
    // Maps the alias ports (of that type when given) to present ports: through the Missing Ports
    // dialog, or to the first fitting port.
    void mapMissingPorts(bool showDialog, const char* type);
    // The studio setup's part: "PortDescriptors".
    bool loadPortDescriptors(FAttributes* attributes);
    void clearPortDescriptors();
    bool storePortDescriptors(FAttributes* attributes);
    PPortDescriptorList* getPortDescriptors() const { return descriptors; }
    FAttributes* findSettings(const PPortID& id) const;
    void savePortSettings(PPort* port);
    // The settings file, read at start-up and written before every save of the defaults.
    bool loadPortSetup();
    bool savePortSetup();

    int32 countSettings() const { return settings.getCount(); }
    int32 countMappings() const { return mappings.getCount(); }
    // Takes over the reference.
    bool addMapping(PPortIDMapping* mapping);
    // Nothing when the pair is listed already, or for a port mapped to itself.
    void addMapping(const PPortID& sourceID, const PPortID& destID);
    const CmArray& getMappings() const { return mappings; }
    // Forgets alias ports, settings, mappings and descriptors (tests start from nothing).
    void forgetAll();

private:
    CmArray ports;
    CmArray mappings;
    CmArray settings;
    // Owning, in creation order; each is also registered while listed here.
    CmArray aliasPorts;
    CmTArray<IPortRegistryNotification*> listeners;
    PPortDescriptorList* descriptors = nullptr;
};
