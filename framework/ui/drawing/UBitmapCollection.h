#pragma once

#include "framework/object/CmArray.h"

class UBitmap;

// Bitmaps shown one at a time (the frames or states of a control), with a current one. The
// collection keeps the reference of every bitmap it was given and releases each when it goes.
class UBitmapCollection : public CmObject {
    CM_DECLARE_CLASS(UBitmapCollection, CmObject)
    CM_DECLARE_CLONE(UBitmapCollection)
public:
    UBitmapCollection();
    // Added and current.
    explicit UBitmapCollection(UBitmap* bitmap);
    // One resource bitmap per id of a list ended by 0; the first current.
    UBitmapCollection(const int32* resourceIds, int32 resourceFile);
    // Ids first .. first + count - 1; none when count <= 0.
    UBitmapCollection(int32 firstResourceId, int32 count, int32 resourceFile);
    // Its own references to the same bitmaps, and the same current one.
    UBitmapCollection(const UBitmapCollection& other);
    UBitmapCollection& operator=(const UBitmapCollection&) = delete;
    ~UBitmapCollection() override;

    virtual bool isValid() { return true; }
    // Takes over the caller's reference; false for null.
    virtual bool add(UBitmap* bitmap);
    virtual bool addResource(int32 resourceId, int32 resourceFile);
    // Outside 0..count-1 there is no current bitmap; always true.
    virtual bool select(int32 index);
    virtual int32 getCount();
    virtual UBitmap* getCurrent();
    virtual UBitmap* getAt(int32 index);
    UBitmap* getSelected() { return getCurrent(); }

private:
    void selectFirst();

    CmArray bitmaps{5, 5};
    UBitmap* current = nullptr;
};
