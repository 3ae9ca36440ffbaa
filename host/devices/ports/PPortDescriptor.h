#pragma once

#include "framework/object/CmArray.h"
#include "host/devices/ports/PPortID.h"

class PPort;
struct PPortReference;

// The role of a port, which an audio descriptor may be matched by. No port of the program answers
// it; a component's port may.
class IPortRole : public FUnknown {
public:
    virtual int32 countRoles() = 0;
    virtual const char* getRoleAt(int32 index) = 0;
    virtual bool setRoleText(const char* text) = 0;
    virtual bool hasRole(const char* text) = 0;
    virtual const char* getRoleText() = 0;

    static constexpr FUID iid{0x23F43234, 0x6E324B0A, 0x818AB5AB, 0x31907A5E};

protected:
    ~IPortRole() = default;
};

// The stored description of a connected port in a studio setup.
class PPortDescriptor : public CmObject {
    CM_DECLARE_CLASS(PPortDescriptor, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PPortDescriptor)
public:
    PPortDescriptor() = default;
    PPortDescriptor(const PPortDescriptor& other) = default;

    void fillFromPort(PPort* port);
    // False unless the reference names a port; then the ID, the type and empty names.
    bool fillFromReference(const PPortReference& reference, const char* portType, bool output);
    // Whether a present port can stand for the port described: same direction and type, the
    // subtype when one is given, then an equal name, user name or system name, or for audio
    // the role.
    bool matchesPort(PPort* port);
    // Refuses (writes nothing) without a valid ID; empty texts other than the ID are left out.
    bool storeAttributes(FAttributes& attributes) override;
    // False without "ID"; missing members leave their fields as they were.
    bool loadAttributes(FAttributes& attributes) override;

    PPortID id;
    FString type;
    FString subType;
    FString sysName;
    FString userName;
    FString role;
};

// The descriptors of a setup, owned.
class PPortDescriptorList : public CmObject {
    CM_DECLARE_CLASS(PPortDescriptorList, CmObject)
    CM_DECLARE_CLONE(PPortDescriptorList)
public:
    PPortDescriptorList() : descriptors(0, 10) { descriptors.setOwnership(CmContainer::kOwning); }
    PPortDescriptorList(const PPortDescriptorList& other) = default;

    PPortDescriptor* findDescriptor(const PPortID& id) const;

    CmArray descriptors;
};

// A user's choice to take one port ID for another.
class PPortIDMapping : public CmObject {
    CM_DECLARE_CLASS(PPortIDMapping, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PPortIDMapping)
public:
    PPortIDMapping() = default;
    PPortIDMapping(const char* source, const char* dest) : sourceID(source), destID(dest) {}
    PPortIDMapping(const PPortIDMapping& other) = default;

    bool storeAttributes(FAttributes& attributes) override;
    // True only when both texts are there.
    bool loadAttributes(FAttributes& attributes) override;

    PPortID sourceID;
    PPortID destID;
};
