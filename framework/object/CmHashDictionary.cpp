#include "framework/object/CmHashDictionary.h"

#include "framework/object/CmAssociation.h"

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
    return CmAssociation::addToDictionary(*this, obj, [this](CmObject* association) {
        return !findInBucket(association) && CmHashTable::add(association);
    });
}

bool CmHashDictionary::insert(CmObject* key, CmObject* value) {
    return CmAssociation::insertIntoDictionary(*this, key, value);
}

bool CmHashDictionary::removeAssociation(CmObject* obj) {
    return CmAssociation::removeFromDictionary(*this, obj,
                                               [this](CmObject* association) { return removePointer(association); });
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
    CmAssociation::clearDictionary(*this, [this] { CmHashTable::removeAll(); });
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
    return CmAssociation::replaceValue(*this, findAssociation(key), value);
}

void CmHashDictionary::copyFrom(const CmContainer& source) {
    CmAssociation::copyDictionary(*this, source);
}

bool CmHashDictionary::read(FArchive& archive) {
    return CmAssociation::readDictionary(*this, archive);
}

bool CmHashDictionary::loadAttributes(FAttributes& attributes) {
    return CmAssociation::loadDictionary(*this, attributes);
}
