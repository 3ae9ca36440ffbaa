/*
 * Copies a list-based dictionary and looks up a key by its value; the other keyed operations come
 * from the base template.
 */
#include "framework/object/CmDictionary.h"

CM_IMPLEMENT_CLASS(CmDictionary, CmDLinkedList, 0)

CmDictionary::CmDictionary(const CmContainer& other) {
    copyFrom(other);
}

CmDictionary::CmDictionary(const CmDictionary& other) : CmDictionaryBase() {
    copyFrom(other);
}

CmDictionary& CmDictionary::operator=(const CmDictionary& other) {
    // Without this test, self-assignment would empty the source before copying it.
    if (&other != this) {
        removeAll();
        copyFrom(other);
    }
    return *this;
}

CmObject* CmDictionary::keyOf(CmObject* value) const {
    for (CmDLinkedListNode* node = getHead(); node; node = node->next) {
        auto* association = static_cast<CmAssociation*>(node->element);
        CmObject* v = association->getValue();
        if (v && v->isEqual(value)) return association->getKey();
    }
    return nullptr;
}
