/*
 * Copies key-ordered dictionaries: construction takes the source's order, then its associations;
 * assignment is left to CmBTree.
 */
#include "framework/object/CmBTreeDictionary.h"

CM_IMPLEMENT_CLASS(CmBTreeDictionary, CmBTree, 0)

CmBTreeDictionary::CmBTreeDictionary(const CmBTreeDictionary& other) : CmDictionaryBase(other.getOrder()) {
    copyFrom(other);
}

CmBTreeDictionary& CmBTreeDictionary::operator=(const CmBTreeDictionary& other) {
    CmBTree::operator=(other);
    return *this;
}
