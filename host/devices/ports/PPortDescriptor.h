#pragma once

#include "framework/object/CmArray.h"
#include "host/devices/ports/PPortID.h"

class PPort;

// The stored description of a connected port in a studio setup.
class PPortDescriptor : public CmObject {
    CM_DECLARE_CLASS(PPortDescriptor, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PPortDescriptor)
public:
    PPortDescriptor() = default;
    PPortDescriptor(const PPortDescriptor& other) = default;

    void fillFromPort(PPort* port);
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
