#pragma once

#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/skin/ISkinDependent.h"

// The current skin's bitmap collection of a name. It stays empty until the first skin change
// after it was made (static collections are made before the skin loads) and follows every
// later one.
class USkinBitmapCollection : public UBitmapCollection, public ISkinDependent {
    CM_DECLARE_CLASS(USkinBitmapCollection, UBitmapCollection)
    CM_DECLARE_CLONE(USkinBitmapCollection)
public:
    // The name is kept as given, not copied.
    explicit USkinBitmapCollection(const char* name);
    // Its own reference to the resolved collection; a copy does not follow skin changes.
    USkinBitmapCollection(const USkinBitmapCollection& other);
    USkinBitmapCollection& operator=(const USkinBitmapCollection&) = delete;
    ~USkinBitmapCollection() override;

    bool isValid() override { return resolved != nullptr; }
    bool add(UBitmap* bitmap) override;
    bool addResource(int32 resourceId, int32 resourceFile) override;
    bool select(int32 index) override;
    int32 getCount() override;
    UBitmap* getCurrent() override;
    UBitmap* getAt(int32 index) override;

    // Takes the current skin description's collection of the name.
    virtual void resolve();
    void skinChanged() override { resolve(); }

    UBitmapCollection* getResolved() const { return resolved; }

private:
    UBitmapCollection* resolved = nullptr;
    const char* name;
};
