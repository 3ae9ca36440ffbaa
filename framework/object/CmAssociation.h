#pragma once

#include "framework/object/CmObject.h"

class CmContainer;

// A key paired with a value: the element of every dictionary. It compares, tests equality and
// hashes by its key, and neither retains nor releases key and value; the dictionaries keep
// their references.
class CmAssociation : public CmObject {
    CM_DECLARE_CLASS(CmAssociation, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmAssociation)
public:
    CmAssociation() = default;
    CmAssociation(CmObject* key, CmObject* value) : key(key), value(value) {}
    // Clones the other's key and value.
    CmAssociation(const CmAssociation& other);
    // Takes clones of the other's key and value; the previous ones are not released.
    CmAssociation& operator=(const CmAssociation& other);

    // By key; an association without a key equals nothing and sorts first.
    bool isEqual(const CmObject* other) const override;
    int32 compare(const CmObject* other) const override;
    uint32 hash(uint32 modulus) const override;

    // Key, then value, each as an archived object. A read that does not yield both gives back
    // what it got and answers false.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;

    CmObject* getKey() const { return key; }
    CmObject* getValue() const { return value; }
    void setKey(CmObject* object) { key = object; }
    void setValue(CmObject* object) { value = object; }

    // The container base's archive form for a dictionary. An association the dictionary refuses
    // (a duplicate key) gives back its key, value and itself instead of leaking them.
    static bool readDictionary(CmContainer& dictionary, FArchive& archive);
    // Copying for a dictionary, taking over source's mode: under mode 1 clones, under mode 2 the
    // same associations, otherwise new associations of the same key and value, so that no
    // association is shared by two dictionaries that would each destroy it. A copy the dictionary
    // refuses (its key is already there) is given back whole.
    static void copyDictionary(CmContainer& dictionary, const CmContainer& source);

private:
    CmObject* key = nullptr;
    CmObject* value = nullptr;
};
