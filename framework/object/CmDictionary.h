#pragma once

#include "framework/object/CmDLinkedList.h"

class CmAssociation;

// A key/value dictionary kept as a doubly linked list of associations, searched linearly. Keys
// are unique (isEqual).
//
// The dictionary holds one reference on each of its associations in every mode. Keys and
// values follow the mode: 0, they stay the caller's; 1, the dictionary takes over the caller's
// references and releases them; 2, it retains them while they are stored and releases them
// when they leave.
class CmDictionary : public CmDLinkedList {
    CM_DECLARE_CLASS(CmDictionary, CmDLinkedList)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmDictionary)
public:
    CmDictionary() = default;
    explicit CmDictionary(const CmContainer& other);
    CmDictionary(const CmDictionary& other);
    CmDictionary& operator=(const CmDictionary& other);
    ~CmDictionary() override;

    // Refuses null, anything but an association, and a key already stored.
    bool add(CmObject* obj) override;
    // A new association of key and value; false, with key and value still the caller's, when the
    // key is already stored.
    bool insert(CmObject* key, CmObject* value);
    // Removes the association of key and releases it, its key and its value.
    bool remove(CmObject* key) override;
    // Identity removals of an association, releasing as remove does.
    bool removeCurrent(CmIterator& iterator) override;
    bool removeAt(int32 index) override;
    void removeAll() override;
    // The stored key equal to key (not the value).
    CmObject* find(CmObject* key) const override;
    bool contains(CmObject* key) const override;
    int32 occurrencesOf(CmObject* key) const override;
    void copyFrom(const CmContainer& source) override;
    bool read(FArchive& archive) override;
    // The container base's attribute form. The set keeps the associations alive, but not their
    // keys and values, which stay the dictionary's: use the set only while they are stored. Loading
    // copies each stored association in under the stored mode (CmAssociation::loadDictionary), so
    // the loaded dictionary shares no association with the one that stored them.
    bool loadAttributes(FAttributes& attributes) override;

    CmAssociation* findAssociation(CmObject* key) const;
    CmObject* getValue(CmObject* key) const;
    // Replaces the value of a stored key, releasing the old one by the mode.
    bool setValue(CmObject* key, CmObject* value);
    // The key of the first association whose value v has v->isEqual(value).
    CmObject* keyOf(CmObject* value) const;

private:
    bool removeAssociation(CmObject* obj);
};
