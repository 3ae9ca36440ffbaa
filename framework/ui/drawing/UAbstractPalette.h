#pragma once

#include "framework/object/CmObject.h"

class UColor;

// A table from colour indices to 24-bit colours 0x00RRGGBB, counting the users of each entry
// where colours are shared. Indices are unsigned: a negative one is out of range.
class UAbstractPalette : public CmObject {
    CM_DECLARE_CLASS(UAbstractPalette, CmObject)
public:
    // The object's own reference count keeps its names beside the entries' counts.
    using CmObject::decRef;
    using CmObject::incRef;

    // Brings a platform palette up to date after changes.
    virtual void realize() = 0;
    virtual void* getPlatformPalette() = 0;
    virtual int32 getCount() = 0;
    virtual int32 getUsedCount() = 0;
    // 0 outside the table.
    virtual int32 getEntry(int32 index) = 0;
    virtual bool getColor(int32 index, UColor& out) = 0;
    // The first entry of exactly that colour, -1 when none.
    virtual int32 findEntry(int32 color) = 0;
    // A reference on the entry holding the colour; its index.
    virtual int32 allocColor(int32 color) = 0;
    // Drops a reference on the entry holding the colour; the count left.
    virtual int32 releaseColor(int32 color) = 0;
    virtual int32 setEntryAndRef(int32 color, int32 index) = 0;
    virtual void setEntry(int32 color, int32 index, int32 count) = 0;
    virtual int32 getRefCount(int32 index) = 0;
    virtual int32 incRef(int32 index) = 0;
    virtual int32 decRef(int32 index) = 0;
};
