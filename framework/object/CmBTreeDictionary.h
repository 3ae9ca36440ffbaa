#pragma once

#include "framework/object/CmBTree.h"
#include "framework/object/CmDictionaryBase.h"

// An ordered key/value dictionary: a B-tree of associations, ordered by key compare.
class CmBTreeDictionary : public CmDictionaryBase<CmBTree> {
    CM_DECLARE_CLASS(CmBTreeDictionary, CmBTree)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmBTreeDictionary)
public:
    explicit CmBTreeDictionary(int32 order = 3) : CmDictionaryBase(order) {}
    CmBTreeDictionary(const CmBTreeDictionary& other);
    CmBTreeDictionary& operator=(const CmBTreeDictionary& other);
};
