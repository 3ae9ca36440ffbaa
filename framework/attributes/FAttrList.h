#pragma once

#include "framework/object/CmObject.h"

// The base of the list members of an attribute tree. Each list keeps one read position, the
// index of the next element to hand out, shared by all its readers; the tree's unqueue
// operations advance it and reset it to 0 at the end, and the archive writers leave it at 0.
class FAttrList : public CmObject {
    CM_DECLARE_CLASS(FAttrList, CmObject)
public:
    FAttrList() = default;
    FAttrList(const FAttrList& other) : CmObject(other), readPosition(other.readPosition) {}
    ~FAttrList() override;

    CmObject* clone() const override = 0;
    virtual int32 getCount() const = 0;

    int32 getReadPosition() const { return readPosition; }
    void setReadPosition(int32 position) { readPosition = position; }
    void rewind() { readPosition = 0; }
    // The index to read now, advancing the position; -1 (and the position back at 0) at the end.
    int32 takeReadIndex();

private:
    int32 readPosition = 0;
};
