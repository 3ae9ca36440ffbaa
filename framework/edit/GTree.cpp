#include "framework/edit/GTree.h"

CM_IMPLEMENT_CLASS(GTree, CmObject, 2)

GTree::GTree(const char* name, CmObject* object, uint32 treeFlags)
    : flags(treeFlags), rootName(name), rootObject(object) {
    if (!rootObject) return;
    if (flags & kTreeRetainObjects) {
        rootObject->addRef();
        ownsRootObject = true;
    } else if (flags & kTreeAdoptObjects) {
        ownsRootObject = true;
    }
}

GTree::~GTree() {
    if (ownsRootObject) rootObject->release();
}
