/*
 * Forwards collection calls to the collection that the current skin lists under a name. The
 * constructor looks nothing up, so until a resolve finds a collection the count is 0, the getters
 * give null and changes return false. One reference is held on the resolved collection.
 */
#include "framework/ui/drawing/USkinBitmapCollection.h"

#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/skin/UIWizard.h"

USkinBitmapCollection::USkinBitmapCollection(const char* collectionName) : name(collectionName) {}

USkinBitmapCollection::USkinBitmapCollection(const USkinBitmapCollection& other)
    : UBitmapCollection(other), ISkinDependent(Unregistered{}), resolved(other.resolved), name(other.name) {
    if (resolved) resolved->addRef();
}

USkinBitmapCollection::~USkinBitmapCollection() {
    releaseObject(resolved);
}

void USkinBitmapCollection::resolve() {
    UIWizard* wizard = UIWizard::peekInstance();
    UIDescription* description = wizard ? wizard->peekDescription() : nullptr;
    // Without a description, the collection resolved before stays in use.
    if (!description) return;
    UBitmapCollection* old = resolved;
    resolved = description->getBitmapCollection(name);
    // The new reference is taken before the old one is released: if the lookup returns the same
    // collection, it cannot go away in between.
    if (resolved) resolved->addRef();
    releaseObject(old);
}

bool USkinBitmapCollection::add(UBitmap* bitmap) {
    if (resolved) return resolved->add(bitmap);
    // The caller's reference is not taken.
    return false;
}

bool USkinBitmapCollection::addResource(int32 resourceId, int32 resourceFile) {
    return resolved && resolved->addResource(resourceId, resourceFile);
}

bool USkinBitmapCollection::select(int32 index) {
    return resolved && resolved->select(index);
}

int32 USkinBitmapCollection::getCount() {
    return resolved ? resolved->getCount() : 0;
}

UBitmap* USkinBitmapCollection::getCurrent() {
    return resolved ? resolved->getCurrent() : nullptr;
}

UBitmap* USkinBitmapCollection::getAt(int32 index) {
    return resolved ? resolved->getAt(index) : nullptr;
}
