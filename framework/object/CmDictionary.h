#pragma once

#include "framework/object/CmDLinkedList.h"
#include "framework/object/CmDictionaryBase.h"

// A key/value dictionary kept as a doubly linked list of associations, searched linearly.
class CmDictionary : public CmDictionaryBase<CmDLinkedList> {
    CM_DECLARE_CLASS(CmDictionary, CmDLinkedList)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmDictionary)
public:
    CmDictionary() = default;
    explicit CmDictionary(const CmContainer& other);
    CmDictionary(const CmDictionary& other);
    CmDictionary& operator=(const CmDictionary& other);

    // The key of the first association whose value v has v->isEqual(value).
    CmObject* keyOf(CmObject* value) const;
};
