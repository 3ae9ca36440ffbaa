#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"
#include "host/devices/ports/IPort.h"

#include <atomic>

class PEvent;

// A port of a device: a direction, a name, an optional user name, a visibility flag and the
// ports it is connected to. Connections are symmetric and held by plain pointer: a port is
// disconnected before it is destroyed. Ports are identified in settings by their ID,
// "I|device|port" for outputs (what comes in from outside) and "O|device|port" for inputs.
class PPort : public CmObject, public IPort {
    CM_DECLARE_CLASS(PPort, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : uint32 { kInput = 1, kMulti = 2, kRegistered = 4, kHidden = 8, kDisabled = 0x20 };
    // Change codes the port reports to the registry.
    enum : int32 { kUserNameChanged = 101, kVisibilityChanged = 102 };

    PPort() = default;
    PPort(CmObject* owner, const char* name);
    // Owner, connection pointers, flags, names and number.
    PPort(const PPort& other);
    PPort& operator=(const PPort&) = delete;
    ~PPort() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    bool isOutput() override { return (flags & kInput) == 0; }
    virtual const char* getType() { return nullptr; }
    bool isType(const char* type) override;
    virtual const char* getSubType() { return nullptr; }
    bool isSubType(const char* subType) override;
    // Direction letter, device name and name joined by "|"; false, out empty, when either name
    // is missing.
    virtual bool getID(FTypes::String& out);
    virtual bool getUniqueID(FUID& out) { return false; }
    // The owner node's name; false (out unchanged) without a named owner node.
    virtual bool getDeviceName(FTypes::String& out);
    virtual void setName(const char* text) { name.assign(text); }
    virtual FString& getName() { return name; }
    virtual FString& getSystemName() { return name; }
    virtual FString& getUserName() { return userName; }
    // Tells the registry (101) when the name changes.
    virtual void setUserName(const char* text);
    virtual void getDisplayName(FTypes::String& out);
    bool isVisible() override { return (flags & kHidden) == 0; }
    // Tells the registry (102) when the visibility changes.
    void setVisible(bool visible) override;
    virtual bool activate() { return true; }
    virtual bool deactivate() { return true; }
    virtual void setEnabled(bool enabled);
    virtual void peerEnabledChanged(PPort* peer) {}
    // Both sides; a port without kMulti first drops its old connection.
    virtual bool connect(PPort* other);
    virtual bool disconnect(PPort* other);
    virtual bool disconnectAll();
    virtual int32 countConnections() { return connections.getCount(); }
    virtual PPort* getConnection(int32 index) { return static_cast<PPort*>(connections.at(index)); }
    // forwardThroughDevice on every connected port. Each port takes part once per walk, so
    // devices wired in a loop end the walk instead of recursing for ever.
    virtual void forwardToConnections(int32 key);
    // An input forwards through its device's outputs, an output through the inputs.
    virtual void forwardThroughDevice(int32 key);
    virtual void sendMessage(FMessage* message);
    virtual void sendEvent(PEvent* event);
    virtual bool receiveEvent(PEvent* event) { return false; }
    // "UserName" when it differs from the name, "Hidden" = 1 for a hidden port; true.
    virtual bool storeSettings(FAttributes& attributes);
    // Without telling the registry; true.
    virtual bool loadSettings(FAttributes& attributes);
    // One side only.
    virtual bool addConnection(PPort* other);
    virtual bool removeConnection(PPort* other);
    bool getIDResult(IStringResult* result) override;
    const char* getDeviceNameText() override;
    const char* getSystemNameText() override { return getSystemName().str(); }
    const char* getDisplayNameText() override;
    bool setUserNameText(const char* text) override {
        setUserName(text);
        return true;
    }
    bool isConnected() override { return countConnections() > 0; }

    // Nothing: the stored state goes through the settings.
    bool storeAttributes(FAttributes& attributes) override { return true; }
    bool loadAttributes(FAttributes& attributes) override { return true; }
    // The name, 0, the connection count, and an empty pair of strings per connection.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;

    void assignNumber();
    int32 getNumber() const { return number; }
    void takeOverConnections(PPort* from);
    PPort* findRegisteredConnection();
    bool isConnectedTo(PPort* other) { return connections.containsPointer(other); }
    CmObject* getOwner() const { return owner; }
    void setOwner(CmObject* object) { owner = object; }
    uint32 getFlags() const { return flags; }
    void setFlag(uint32 mask, bool state) { flags = state ? (flags | mask) : (flags & ~mask); }
    bool isRegistered() const { return (flags & kRegistered) != 0; }

    // The port behind an interface, or null.
    static PPort* fromUnknown(FUnknown* unknown);

protected:
    CmObject* owner = nullptr;
    CmLinkedList connections;
    uint32 flags = 0;
    FString name;
    FString userName;
    int32 number = -1;

private:
    // The walk this port last took part in.
    std::atomic<uint32> visitedWalk{0};
    FString displayText;
    FString deviceText;
    friend struct PPortWalk;
};

class PInput : public PPort {
    CM_DECLARE_CLASS(PInput, PPort)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PInput)
public:
    PInput() { flags |= kInput; }
    PInput(CmObject* owner, const char* name) : PPort(owner, name) { flags |= kInput; }
    PInput(const PInput& other) = default;
};

class POutput : public PPort {
    CM_DECLARE_CLASS(POutput, PPort)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(POutput)
public:
    POutput() = default;
    POutput(CmObject* owner, const char* name) : PPort(owner, name) {}
    POutput(const POutput& other) = default;
};

class PMultiInput : public PInput {
    CM_DECLARE_CLASS(PMultiInput, PInput)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PMultiInput)
public:
    PMultiInput() { flags |= kMulti; }
    PMultiInput(CmObject* owner, const char* name) : PInput(owner, name) { flags |= kMulti; }
    PMultiInput(const PMultiInput& other) = default;
};

class PMultiOutput : public POutput {
    CM_DECLARE_CLASS(PMultiOutput, POutput)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PMultiOutput)
public:
    PMultiOutput() { flags |= kMulti; }
    PMultiOutput(CmObject* owner, const char* name) : POutput(owner, name) { flags |= kMulti; }
    PMultiOutput(const PMultiOutput& other) = default;
};
