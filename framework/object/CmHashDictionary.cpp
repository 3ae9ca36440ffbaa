#include "framework/object/CmHashDictionary.h"

#include "framework/object/CmAssociation.h"

#include <memory>

CM_IMPLEMENT_CLASS(CmHashDictionary, CmHashTable, 0)

CmHashDictionary::CmHashDictionary(const CmContainer& other) : CmHashTable(other.getSize()) {
    copyFrom(other);
}

CmHashDictionary::CmHashDictionary(const CmHashDictionary& other) : CmHashTable(other.getSize()) {
    copyFrom(other);
}

CmHashDictionary& CmHashDictionary::operator=(const CmHashDictionary& other) {
    CmHashTable::operator=(other);
    return *this;
}

CmHashDictionary::~CmHashDictionary() {
    removeAll();
}

bool CmHashDictionary::add(CmObject* obj) {
    if (!obj || !obj->isKindOf("CmAssociation") || findInBucket(obj)) return false;
    if (!CmHashTable::add(obj)) return false;
    auto* association = static_cast<CmAssociation*>(obj);
    retainElement(association->getKey());
    retainElement(association->getValue());
    return true;
}

bool CmHashDictionary::insert(CmObject* key, CmObject* value) {
    auto* association = new CmAssociation(key, value);
    if (!add(association)) {
        delete association;
        return false;
    }
    // Under mode 2 the table took a reference of its own.
    if (ownership == kShared) association->release();
    return true;
}

bool CmHashDictionary::removeAssociation(CmObject* obj) {
    if (!obj || !obj->isKindOf("CmAssociation")) return false;
    auto* association = static_cast<CmAssociation*>(obj);
    // Taken before the table's release may destroy the association.
    CmObject* key = association->getKey();
    CmObject* value = association->getValue();
    if (!removePointer(association)) return false;
    releaseElement(key);
    releaseElement(value);
    // The table releases only under modes 1 and 2; the association is the dictionary's in all.
    if (ownership != kOwning && ownership != kShared) association->release();
    return true;
}

bool CmHashDictionary::remove(CmObject* key) {
    return removeAssociation(findAssociation(key));
}

bool CmHashDictionary::removeCurrent(CmIterator& iterator) {
    return removeAssociation(iterator.current());
}

bool CmHashDictionary::removeAt(int32 index) {
    return removeAssociation(at(index));
}

void CmHashDictionary::removeAll() {
    if (ownership == kOwning || ownership == kShared) {
        std::unique_ptr<CmIterator> it(newIterator());
        while (!it->isDone()) {
            auto* association = static_cast<CmAssociation*>(it->next());
            releaseElement(association->getKey());
            releaseElement(association->getValue());
        }
    }
    const int16 mode = ownership;
    ownership = kOwning;
    CmHashTable::removeAll();
    ownership = mode;
}

CmAssociation* CmHashDictionary::findAssociation(CmObject* key) const {
    if (!key) return nullptr;
    CmAssociation probe(key, nullptr);
    return static_cast<CmAssociation*>(findInBucket(&probe));
}

CmObject* CmHashDictionary::find(CmObject* key) const {
    CmAssociation* association = findAssociation(key);
    return association ? association->getKey() : nullptr;
}

bool CmHashDictionary::contains(CmObject* key) const {
    return findAssociation(key) != nullptr;
}

int32 CmHashDictionary::occurrencesOf(CmObject* key) const {
    if (!key) return 0;
    CmAssociation probe(key, nullptr);
    return CmHashTable::occurrencesOf(&probe);
}

CmObject* CmHashDictionary::getValue(CmObject* key) const {
    CmAssociation* association = findAssociation(key);
    return association ? association->getValue() : nullptr;
}

bool CmHashDictionary::setValue(CmObject* key, CmObject* value) {
    CmAssociation* association = findAssociation(key);
    if (!association) return false;
    CmObject* old = association->getValue();
    retainElement(value);
    association->setValue(value);
    releaseElement(old);
    return true;
}

void CmHashDictionary::copyFrom(const CmContainer& source) {
    CmAssociation::copyDictionary(*this, source);
}

bool CmHashDictionary::read(FArchive& archive) {
    return CmAssociation::readDictionary(*this, archive);
}
