#include "framework/object/CmDictionary.h"

#include "framework/object/CmAssociation.h"

CM_IMPLEMENT_CLASS(CmDictionary, CmDLinkedList, 0)

namespace {

CmAssociation* asAssociation(CmObject* object) {
    return object && object->isKindOf("CmAssociation") ? static_cast<CmAssociation*>(object) : nullptr;
}

} // namespace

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
    CmAssociation* association = asAssociation(obj);
    if (!association || CmDLinkedList::find(obj) || !CmDLinkedList::add(obj)) return false;
    retainElement(association->getKey());
    retainElement(association->getValue());
    return true;
}

bool CmDictionary::insert(CmObject* key, CmObject* value) {
    auto* association = new CmAssociation(key, value);
    if (!add(association)) {
        delete association;
        return false;
    }
    // Under mode 2 the list took a reference of its own.
    if (ownership == kShared) association->release();
    return true;
}

void CmDictionary::releaseRemoved(CmAssociation* association, CmObject* key, CmObject* value) {
    releaseElement(key);
    releaseElement(value);
    // The list releases only under modes 1 and 2; the association is the dictionary's in all.
    if (ownership != kOwning && ownership != kShared) association->release();
}

bool CmDictionary::remove(CmObject* key) {
    CmAssociation* association = findAssociation(key);
    if (!association) return false;
    // Taken before the list's release may destroy the association.
    CmObject* storedKey = association->getKey();
    CmObject* value = association->getValue();
    if (!CmDLinkedList::remove(association)) return false;
    releaseRemoved(association, storedKey, value);
    return true;
}

bool CmDictionary::removeCurrent(CmIterator& iterator) {
    CmAssociation* association = asAssociation(iterator.current());
    if (!association) return false;
    CmObject* key = association->getKey();
    CmObject* value = association->getValue();
    if (!CmDLinkedList::removeCurrent(iterator)) return false;
    releaseRemoved(association, key, value);
    return true;
}

bool CmDictionary::removeAt(int32 index) {
    CmAssociation* association = asAssociation(at(index));
    if (!association) return false;
    CmObject* key = association->getKey();
    CmObject* value = association->getValue();
    if (!CmDLinkedList::remove(association)) return false;
    releaseRemoved(association, key, value);
    return true;
}

void CmDictionary::removeAll() {
    if (ownership == kOwning || ownership == kShared) {
        for (CmDLinkedListNode* node = getHead(); node; node = node->next) {
            auto* association = static_cast<CmAssociation*>(node->element);
            releaseElement(association->getKey());
            releaseElement(association->getValue());
        }
    }
    const int16 mode = ownership;
    ownership = kOwning;
    CmDLinkedList::removeAll();
    ownership = mode;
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
    CmAssociation* association = findAssociation(key);
    if (!association) return false;
    CmObject* old = association->getValue();
    retainElement(value);
    association->setValue(value);
    releaseElement(old);
    return true;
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
