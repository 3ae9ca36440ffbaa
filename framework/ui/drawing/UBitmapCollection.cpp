/*
 * Keeps an ordered set of bitmaps and a pointer to the current one. add() takes over the caller's
 * reference and the destructor releases it, while current is a plain pointer that relies on the
 * array to keep its bitmap alive.
 */
#include "framework/ui/drawing/UBitmapCollection.h"

#include "framework/ui/drawing/UBitmapResource.h"

UBitmapCollection::UBitmapCollection() = default;

// current is set only if the bitmap was accepted, so a null argument gives an empty collection.
UBitmapCollection::UBitmapCollection(UBitmap* bitmap) {
    if (add(bitmap)) current = bitmap;
}

UBitmapCollection::UBitmapCollection(const int32* resourceIds, int32 resourceFile) {
    // A null list counts as an empty one.
    for (const int32* id = resourceIds; id && *id != 0; ++id)
        addResource(*id, resourceFile);
    selectFirst();
}

UBitmapCollection::UBitmapCollection(int32 firstResourceId, int32 count, int32 resourceFile) {
    for (int32 i = 0; i < count; ++i)
        addResource(firstResourceId + i, resourceFile);
    selectFirst();
}

UBitmapCollection::UBitmapCollection(const UBitmapCollection& other) : CmObject(other) {
    for (int32 i = 0; i < other.bitmaps.getCount(); ++i) {
        CmObject* bitmap = other.bitmaps.at(i);
        // The array takes no reference of its own, so one is added here to balance the release in
        // the destructor.
        bitmap->addRef();
        bitmaps.add(bitmap);
    }
    current = other.current;
}

UBitmapCollection::~UBitmapCollection() {
    // Every bitmap came with a reference the collection kept.
    bitmaps.setOwnership(CmContainer::kOwning);
    bitmaps.removeAll();
}

void UBitmapCollection::selectFirst() {
    current = bitmaps.getCount() > 0 ? static_cast<UBitmap*>(bitmaps.at(0)) : nullptr;
}

bool UBitmapCollection::add(UBitmap* bitmap) {
    return bitmap && bitmaps.add(bitmap);
}

// The creating reference passes to the collection, or is released here when add() refuses.
bool UBitmapCollection::addResource(int32 resourceId, int32 resourceFile) {
    auto* bitmap = new UBitmapResource(resourceId, resourceFile);
    if (add(bitmap)) return true;
    bitmap->release();
    return false;
}

bool UBitmapCollection::select(int32 index) {
    current = getAt(index);
    return true;
}

int32 UBitmapCollection::getCount() {
    return bitmaps.getCount();
}

UBitmap* UBitmapCollection::getCurrent() {
    return current;
}

UBitmap* UBitmapCollection::getAt(int32 index) {
    return index >= 0 && index < bitmaps.getCount() ? static_cast<UBitmap*>(bitmaps.at(index)) : nullptr;
}
