#include "framework/object/CmDictionary.h"

#include "framework/object/CmAssociation.h"

CM_IMPLEMENT_CLASS(CmDictionary, CmDLinkedList, 0)

CmDictionary::CmDictionary(const CmContainer& other) : CmDLinkedList() {
    copyFrom(other);
}

CmDictionary::CmDictionary(const CmDictionary& other) : CmDLinkedList() {
    copyFrom(other);
}

CmDictionary& CmDictionary::operator=(const CmDictionary& other) {
    if (&other != this) {
        removeAll();
        copyFrom(other);
    }
    return *this;
}

CmDictionary::~CmDictionary() {
    removeAll();
}

bool CmDictionary::add(CmObject* obj) {
    return CmAssociation::addToDictionary(*this, obj, [this](CmObject* association) {
        return !CmDLinkedList::find(association) && CmDLinkedList::add(association);
    });
}

bool CmDictionary::insert(CmObject* key, CmObject* value) {
    return CmAssociation::insertIntoDictionary(*this, key, value);
}

bool CmDictionary::removeAssociation(CmObject* obj) {
    return CmAssociation::removeFromDictionary(
        *this, obj, [this](CmObject* association) { return CmDLinkedList::remove(association); });
}

bool CmDictionary::remove(CmObject* key) {
    return removeAssociation(findAssociation(key));
}

bool CmDictionary::removeCurrent(CmIterator& iterator) {
    return CmAssociation::removeFromDictionary(*this, iterator.current(),
                                               [&](CmObject*) { return CmDLinkedList::removeCurrent(iterator); });
}

bool CmDictionary::removeAt(int32 index) {
    return removeAssociation(at(index));
}

void CmDictionary::removeAll() {
    CmAssociation::clearDictionary(*this, [this] { CmDLinkedList::removeAll(); });
}

CmAssociation* CmDictionary::findAssociation(CmObject* key) const {
    if (!key) return nullptr;
    CmAssociation probe(key, nullptr);
    return static_cast<CmAssociation*>(CmDLinkedList::find(&probe));
}

CmObject* CmDictionary::find(CmObject* key) const {
    CmAssociation* association = findAssociation(key);
    return association ? association->getKey() : nullptr;
}

bool CmDictionary::contains(CmObject* key) const {
    return findAssociation(key) != nullptr;
}

int32 CmDictionary::occurrencesOf(CmObject* key) const {
    if (!key) return 0;
    CmAssociation probe(key, nullptr);
    return CmDLinkedList::occurrencesOf(&probe);
}

CmObject* CmDictionary::getValue(CmObject* key) const {
    CmAssociation* association = findAssociation(key);
    return association ? association->getValue() : nullptr;
}

bool CmDictionary::setValue(CmObject* key, CmObject* value) {
    return CmAssociation::replaceValue(*this, findAssociation(key), value);
}

CmObject* CmDictionary::keyOf(CmObject* value) const {
    for (CmDLinkedListNode* node = getHead(); node; node = node->next) {
        auto* association = static_cast<CmAssociation*>(node->element);
        CmObject* v = association->getValue();
        if (v && v->isEqual(value)) return association->getKey();
    }
    return nullptr;
}

void CmDictionary::copyFrom(const CmContainer& source) {
    CmAssociation::copyDictionary(*this, source);
}

bool CmDictionary::read(FArchive& archive) {
    return CmAssociation::readDictionary(*this, archive);
}

bool CmDictionary::loadAttributes(FAttributes& attributes) {
    return CmAssociation::loadDictionary(*this, attributes);
}
