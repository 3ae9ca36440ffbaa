#include "framework/object/CmBTreeDictionary.h"

#include "framework/object/CmAssociation.h"

#include <memory>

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
    if (!obj || !obj->isKindOf("CmAssociation") || CmBTree::find(obj)) return false;
    if (!CmBTree::add(obj)) return false;
    auto* association = static_cast<CmAssociation*>(obj);
    retainElement(association->getKey());
    retainElement(association->getValue());
    return true;
}

bool CmBTreeDictionary::insert(CmObject* key, CmObject* value) {
    auto* association = new CmAssociation(key, value);
    if (!add(association)) {
        delete association;
        return false;
    }
    // Under mode 2 the tree took a reference of its own.
    if (ownership == kShared) association->release();
    return true;
}

bool CmBTreeDictionary::removeAssociation(CmObject* obj) {
    if (!obj || !obj->isKindOf("CmAssociation")) return false;
    auto* association = static_cast<CmAssociation*>(obj);
    // Taken before the tree's release may destroy the association.
    CmObject* key = association->getKey();
    CmObject* value = association->getValue();
    if (!removePointer(association)) return false;
    releaseElement(key);
    releaseElement(value);
    // The tree releases only under modes 1 and 2; the association is the dictionary's in all.
    if (ownership != kOwning && ownership != kShared) association->release();
    return true;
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
    CmBTree::removeAll();
    ownership = mode;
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
    CmAssociation* association = findAssociation(key);
    if (!association) return false;
    CmObject* old = association->getValue();
    retainElement(value);
    association->setValue(value);
    releaseElement(old);
    return true;
}

void CmBTreeDictionary::copyFrom(const CmContainer& source) {
    CmAssociation::copyDictionary(*this, source);
}

bool CmBTreeDictionary::read(FArchive& archive) {
    return CmAssociation::readDictionary(*this, archive);
}
