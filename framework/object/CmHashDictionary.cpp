/*
 * Builds dictionaries by passing the source's size field to the base constructor and filling them
 * through copyFrom; assignment is left to CmHashTable.
 */
#include "framework/object/CmHashDictionary.h"

CM_IMPLEMENT_CLASS(CmHashDictionary, CmHashTable, 0)

CmHashDictionary::CmHashDictionary(const CmContainer& other) : CmDictionaryBase(other.getSize()) {
    copyFrom(other);
}

CmHashDictionary::CmHashDictionary(const CmHashDictionary& other) : CmDictionaryBase(other.getSize()) {
    copyFrom(other);
}

CmHashDictionary& CmHashDictionary::operator=(const CmHashDictionary& other) {
    CmHashTable::operator=(other);
    return *this;
}
