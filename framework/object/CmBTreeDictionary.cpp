#include "framework/object/CmBTreeDictionary.h"

#include "framework/object/CmAssociation.h"

CM_IMPLEMENT_CLASS(CmBTreeDictionary, CmBTree, 0)

CmBTreeDictionary::CmBTreeDictionary(const CmBTreeDictionary& other) : CmBTree(other.getOrder()) {
    copyFrom(other);
}

CmBTreeDictionary& CmBTreeDictionary::operator=(const CmBTreeDictionary& other) {
    CmBTree::operator=(other);
    return *this;
}

CmBTreeDictionary::~CmBTreeDictionary() {
    removeAll();
}

bool CmBTreeDictionary::add(CmObject* obj) {
    return CmAssociation::addToDictionary(
        *this, obj, [this](CmObject* association) { return !CmBTree::find(association) && CmBTree::add(association); });
}

bool CmBTreeDictionary::insert(CmObject* key, CmObject* value) {
    return CmAssociation::insertIntoDictionary(*this, key, value);
}

bool CmBTreeDictionary::removeAssociation(CmObject* obj) {
    return CmAssociation::removeFromDictionary(*this, obj,
                                               [this](CmObject* association) { return removePointer(association); });
}

bool CmBTreeDictionary::remove(CmObject* key) {
    return removeAssociation(findAssociation(key));
}

bool CmBTreeDictionary::removeCurrent(CmIterator& iterator) {
    return removeAssociation(iterator.current());
}

bool CmBTreeDictionary::removeAt(int32 index) {
    return removeAssociation(at(index));
}

void CmBTreeDictionary::removeAll() {
    CmAssociation::clearDictionary(*this, [this] { CmBTree::removeAll(); });
}

CmAssociation* CmBTreeDictionary::findAssociation(CmObject* key) const {
    if (!key) return nullptr;
    CmAssociation probe(key, nullptr);
    return static_cast<CmAssociation*>(CmBTree::find(&probe));
}

CmObject* CmBTreeDictionary::find(CmObject* key) const {
    CmAssociation* association = findAssociation(key);
    return association ? association->getKey() : nullptr;
}

bool CmBTreeDictionary::contains(CmObject* key) const {
    return findAssociation(key) != nullptr;
}

int32 CmBTreeDictionary::occurrencesOf(CmObject* key) const {
    if (!key) return 0;
    CmAssociation probe(key, nullptr);
    return CmBTree::occurrencesOf(&probe);
}

CmObject* CmBTreeDictionary::getValue(CmObject* key) const {
    CmAssociation* association = findAssociation(key);
    return association ? association->getValue() : nullptr;
}

bool CmBTreeDictionary::setValue(CmObject* key, CmObject* value) {
    return CmAssociation::replaceValue(*this, findAssociation(key), value);
}

void CmBTreeDictionary::copyFrom(const CmContainer& source) {
    CmAssociation::copyDictionary(*this, source);
}

bool CmBTreeDictionary::read(FArchive& archive) {
    return CmAssociation::readDictionary(*this, archive);
}

bool CmBTreeDictionary::loadAttributes(FAttributes& attributes) {
    return CmAssociation::loadDictionary(*this, attributes);
}
