#pragma once

#include "framework/object/CmAssociation.h"

// The keyed interface of a dictionary over the container Table that holds its associations. Keys
// are unique (isEqual, or compare for the ordered tables); lookups search Table with a probe
// association (key, null). Table supplies find, add, occurrencesOf, removeCurrent and removeAll
// as containers do, and removePointer (identity removal).
//
// The dictionary holds one reference on each of its associations in every mode. Keys and values
// follow the mode: 0, they stay the caller's; 1, the dictionary takes over the caller's references
// and releases them; 2, it retains them while they are stored and releases them when they leave.
template <class Table> class CmDictionaryBase : public Table {
public:
    using Table::Table;
    ~CmDictionaryBase() override { removeAll(); }

    // Refuses null, anything but an association, and a key already stored.
    bool add(CmObject* obj) override {
        return CmAssociation::addToDictionary(
            *this, obj, [this](CmObject* association) { return !Table::find(association) && Table::add(association); });
    }
    // A new association of key and value; false, with key and value still the caller's, when the
    // key is already stored.
    bool insert(CmObject* key, CmObject* value) { return CmAssociation::insertIntoDictionary(*this, key, value); }
    // Removes the association of key and releases it, its key and its value.
    bool remove(CmObject* key) override { return removeAssociation(findAssociation(key)); }
    // Identity removals of an association, releasing as remove does; an iterator of this
    // dictionary moves on as Table's removeCurrent moves it.
    bool removeCurrent(CmIterator& iterator) override {
        return CmAssociation::removeFromDictionary(*this, iterator.current(),
                                                   [&](CmObject*) { return Table::removeCurrent(iterator); });
    }
    bool removeAt(int32 index) override { return removeAssociation(this->at(index)); }
    void removeAll() override {
        CmAssociation::clearDictionary(*this, [this] { Table::removeAll(); });
    }
    // The stored key equal to key (not the value).
    CmObject* find(CmObject* key) const override {
        CmAssociation* association = findAssociation(key);
        return association ? association->getKey() : nullptr;
    }
    bool contains(CmObject* key) const override { return findAssociation(key) != nullptr; }
    int32 occurrencesOf(CmObject* key) const override {
        if (!key) return 0;
        CmAssociation probe(key, nullptr);
        return Table::occurrencesOf(&probe);
    }
    void copyFrom(const CmContainer& source) override { CmAssociation::copyDictionary(*this, source); }
    bool read(FArchive& archive) override { return CmAssociation::readDictionary(*this, archive); }
    // The container base's attribute form. The set keeps the associations alive, but not their
    // keys and values, which stay the dictionary's: use the set only while they are stored. Loading
    // copies each stored association in under the stored mode (CmAssociation::loadDictionary), so
    // the loaded dictionary shares no association with the one that stored them.
    bool loadAttributes(FAttributes& attributes) override { return CmAssociation::loadDictionary(*this, attributes); }

    CmAssociation* findAssociation(CmObject* key) const {
        if (!key) return nullptr;
        CmAssociation probe(key, nullptr);
        return static_cast<CmAssociation*>(Table::find(&probe));
    }
    CmObject* getValue(CmObject* key) const {
        CmAssociation* association = findAssociation(key);
        return association ? association->getValue() : nullptr;
    }
    // Replaces the value of a stored key, releasing the old one by the mode.
    bool setValue(CmObject* key, CmObject* value) {
        return CmAssociation::replaceValue(*this, findAssociation(key), value);
    }

private:
    bool removeAssociation(CmObject* obj) {
        return CmAssociation::removeFromDictionary(
            *this, obj, [this](CmObject* association) { return this->removePointer(association); });
    }
};
