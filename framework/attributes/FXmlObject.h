#pragma once

#include "framework/object/CmObject.h"

#include <cstdint>

class FAttributes;

// An entry through which an attribute tree stands for an object by a 64-bit ID instead of
// holding it. Entries are equal, ordered and hashed by ID, so that a temporary entry finds the
// entry of its ID in a hash table of entries.
class FXmlObject : public CmObject {
    CM_DECLARE_CLASS(FXmlObject, CmObject)
public:
    explicit FXmlObject(uint64 identifier = 0) : id(identifier) {}
    FXmlObject(const FXmlObject& other) : CmObject(other), id(other.id) {}
    ~FXmlObject() override;

    CmObject* clone() const override = 0;
    // Same ID (both words); only other entries are equal to an entry.
    bool isEqual(const CmObject* other) const override;
    // The difference of the low words, as a 32-bit number.
    int32 compare(const CmObject* other) const override;
    uint32 hash(uint32 modulus) const override { return modulus ? uint32((id >> 4) % modulus) : 0; }

    // The object the entry stands for; no reference for the caller.
    virtual CmObject* getObject() = 0;
    // The entry's stored attributes; not retained.
    virtual FAttributes* getAttributes() = 0;

    uint64 getID() const { return id; }
    void setID(uint64 identifier) { id = identifier; }
    uint32 getLowWord() const { return uint32(id); }
    uint32 getHighWord() const { return uint32(id >> 32); }

    // The ID under which an object that is not an entry is recorded: its address.
    static uint64 identityOf(const CmObject* object) { return uint64(reinterpret_cast<std::uintptr_t>(object)); }
    // The class name under which an object is recorded: the stored name of its class record (the
    // class name or its alias), or its class name when it has no record of its own.
    static const char* persistentNameOf(const CmObject* object);

private:
    uint64 id;
};
