/*
 * Compares entries by their ID and finds the class name under which an object is recorded.
 */
#include "framework/attributes/FXmlObject.h"

#include "framework/foundation/FClass.h"

FXmlObject::~FXmlObject() = default;

const char* FXmlObject::persistentNameOf(const CmObject* object) {
    if (!object) return nullptr;
    FClass* record = object->getClassInfo();
    // A record inherited from a base would name the wrong class.
    return record && record->hasName(object->getClassName()) ? record->getPersistentName() : object->getClassName();
}

bool FXmlObject::isEqual(const CmObject* other) const {
    if (other == this) return true;
    return other && other->isKindOf("FXmlObject") && static_cast<const FXmlObject*>(other)->id == id;
}

int32 FXmlObject::compare(const CmObject* other) const {
    if (!other || !other->isKindOf("FXmlObject")) return CmObject::compare(other);
    // The unsigned subtraction wraps before the cast: low words 5 and 7 give 0xFFFFFFFE, which
    // becomes -2.
    return int32(getLowWord() - static_cast<const FXmlObject*>(other)->getLowWord());
}
