#pragma once

#include "host/devices/ports/PPort.h"

class PPortDescriptor;

// A registered stand-in for a port that is missing: made from the port's stored descriptor, it
// keeps the connections meant for the missing port, shows as "Missing: " and its name, and
// hands its connections over to a port that registers with its ID. Once it has no connection
// left it asks the registry (through a posted "CheckAliasPort") to drop it.
class PAliasPort : public PPort {
    CM_DECLARE_CLASS(PAliasPort, PPort)
public:
    static constexpr const char* kMissingPrefix = "Missing: ";

    // Holds a reference on the descriptor for its whole life.
    explicit PAliasPort(PPortDescriptor* descriptor);
    PAliasPort(const PAliasPort& other);
    PAliasPort& operator=(const PAliasPort&) = delete;
    ~PAliasPort() override;
    CmObject* clone() const override { return new PAliasPort(*this); }

    const char* getType() override;
    const char* getSubType() override { return "alias"; }
    bool getID(FTypes::String& out) override;
    bool getDeviceName(FTypes::String& out) override;
    FString& getSystemName() override;
    void getDisplayName(FTypes::String& out) override;
    // The display text of a plain port, without the prefix.
    void getPlainDisplayName(FTypes::String& out) { PPort::getDisplayName(out); }
    bool removeConnection(PPort* other) override;

    PPortDescriptor* getDescriptor() const { return descriptor; }

private:
    PPortDescriptor* descriptor = nullptr;
};

// How the device layer stores a connection: a port by device name (or node path) and port name.
struct PPortReference {
    enum : int16 { kPortReference = 3 };
    PPortReference() = default;
    PPortReference(const PPortReference& other);
    PPortReference& operator=(const PPortReference& other);
    ~PPortReference();
    // Drops the counted object.
    void clearObject();

    int16 kind = 0;
    FString deviceName;
    FString portName;
    int32 number = 0;
    int32 spare = 0;
    CmObject* object = nullptr;
};

// The ID a port reference names; false unless it is a port reference with both names.
bool makeIDFromReference(FTypes::String& out, const PPortReference& reference, bool output);
