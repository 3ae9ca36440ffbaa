#pragma once

#include "framework/object/CmDictionaryBase.h"
#include "framework/object/CmHashTable.h"

// A key/value dictionary kept as a hash table of associations, searched in the bucket of the
// key's hash.
class CmHashDictionary : public CmDictionaryBase<CmHashTable> {
    CM_DECLARE_CLASS(CmHashDictionary, CmHashTable)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmHashDictionary)
public:
    explicit CmHashDictionary(int32 bucketCount = 10) : CmDictionaryBase(bucketCount) {}
    // Other's size field as bucket count, then copyFrom.
    explicit CmHashDictionary(const CmContainer& other);
    CmHashDictionary(const CmHashDictionary& other);
    CmHashDictionary& operator=(const CmHashDictionary& other);
};
