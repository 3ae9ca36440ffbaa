/*
 * Keeps objects by name in two collections, root members and an object table. Restoring a root
 * passes its stored attribute tree to the given object's loadAttributes, while a table lookup
 * unwraps the entry and returns the object it holds.
 */
#include "framework/attributes/FAttributeArchiveBase.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlObject.h"

FAttributeArchiveBase::~FAttributeArchiveBase() = default;

void FAttributeArchiveBase::setRootObject(const char* name, CmObject* object) {
    rootMembers.setObject(name, object, 0);
}

void FAttributeArchiveBase::setTableObject(const char* name, CmObject* object) {
    objectTable.setObject(name, object, 0);
}

bool FAttributeArchiveBase::restoreRootObject(const char* name, CmObject* object) {
    auto* tree = static_cast<FAttributes*>(rootMembers.getObject(name, "FAttributes"));
    return tree && object && object->loadAttributes(*tree);
}

CmObject* FAttributeArchiveBase::getTableObject(const char* name, const char* kind) {
    auto* entry = static_cast<FXmlObject*>(objectTable.getObject(name, "FXmlObject"));
    CmObject* object = entry ? entry->getObject() : nullptr;
    // A null kind accepts an object of any class.
    if (!object || (kind && !object->isKindOf(kind))) return nullptr;
    // The caller gets a reference of its own to release.
    object->incRef();
    return object;
}
