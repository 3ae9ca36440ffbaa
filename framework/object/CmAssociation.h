#pragma once

#include "framework/object/CmContainer.h"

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

    // The association handling of the dictionaries, whatever container holds their associations.
    // The dictionary holds one reference on each association in every mode; keys and values
    // follow its mode.

    // Stores an association through store (the holding container's own add, which refuses a key
    // already there), then retains its key and value; false for anything but an association.
    template <class Store> static bool addToDictionary(CmContainer& dictionary, CmObject* obj, Store&& store) {
        CmAssociation* association = cast(obj);
        if (!association || !store(association)) return false;
        dictionary.retainElement(association->key);
        dictionary.retainElement(association->value);
        return true;
    }
    // A new association of key and value through the dictionary's add; false, with key and value
    // still the caller's, when the key is already stored.
    static bool insertIntoDictionary(CmContainer& dictionary, CmObject* key, CmObject* value);
    // Takes an association out through unlink (the holding container's removal of this very
    // association, releasing it by the mode), then releases its key, its value and, where the
    // container did not, the association itself.
    template <class Unlink>
    static bool removeFromDictionary(const CmContainer& dictionary, CmObject* obj, Unlink&& unlink) {
        CmAssociation* association = cast(obj);
        if (!association) return false;
        // Taken before the container's release may destroy the association.
        CmObject* storedKey = association->key;
        CmObject* storedValue = association->value;
        if (!unlink(association)) return false;
        releaseRemoved(dictionary, association, storedKey, storedValue);
        return true;
    }
    // Releases every key and value by the mode, then has clear (the holding container's own
    // removeAll) release every association.
    template <class Clear> static void clearDictionary(CmContainer& dictionary, Clear&& clear) {
        releaseAllParts(dictionary);
        const int16 mode = dictionary.getOwnership();
        dictionary.setOwnership(CmContainer::kOwning);
        clear();
        dictionary.setOwnership(mode);
    }
    // Replaces the value of a stored association, releasing the old one by the mode; false for
    // no association.
    static bool replaceValue(const CmContainer& dictionary, CmAssociation* association, CmObject* value);
    // The container base's archive form for a dictionary. An association the dictionary refuses
    // (a duplicate key) gives back its key, value and itself instead of leaking them.
    static bool readDictionary(CmContainer& dictionary, FArchive& archive);
    // Copying for a dictionary, taking over source's mode: under mode 1 clones, under mode 2 the
    // same associations, otherwise new associations of the same key and value, so that no
    // association is shared by two dictionaries that would each destroy it. A copy the dictionary
    // refuses (its key is already there) is given back whole.
    static void copyDictionary(CmContainer& dictionary, const CmContainer& source);
    // The container base's attribute form read into a dictionary, which takes the stored mode
    // first and then copies each stored association in as copyDictionary does under that mode: a
    // clone under mode 1, otherwise a new association of the same key and value, which mode 2
    // retains. The stored associations themselves stay with the set (they may be another
    // dictionary's), so keys and values are never released twice. Anything but an association,
    // and a key already there, is left out.
    static bool loadDictionary(CmContainer& dictionary, FAttributes& attributes);

private:
    // The object as an association, or null.
    static CmAssociation* cast(CmObject* object);
    static void releaseRemoved(const CmContainer& dictionary, CmAssociation* association, CmObject* storedKey,
                               CmObject* storedValue);
    static void releaseAllParts(const CmContainer& dictionary);

    CmObject* key = nullptr;
    CmObject* value = nullptr;
};
