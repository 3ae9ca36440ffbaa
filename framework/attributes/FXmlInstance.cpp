#include "framework/attributes/FXmlInstance.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FClassRegistry.h"

FXmlInstance::FXmlInstance(uint64 identifier, const char* name, FAttributes* stored)
    : FXmlObject(identifier), attributes(stored), className(name) {}

FXmlInstance::FXmlInstance(const FXmlInstance& other)
    : FXmlObject(other), object(other.object), attributes(other.attributes), className(other.className) {
    if (object) object->incRef();
    if (attributes) attributes->incRef();
}

FXmlInstance::~FXmlInstance() {
    if (attributes) attributes->release();
    releaseObject(object);
}

void FXmlInstance::setAttributes(FAttributes* stored) {
    if (stored == attributes) return;
    if (attributes) attributes->release();
    attributes = stored;
}

CmObject* FXmlInstance::getObject() {
    if (object || !attributes) return object;
    // Taken out first: a graph that reaches this entry again while the object loads finds the
    // object already there instead of making another one.
    FAttributes* stored = attributes;
    attributes = nullptr;
    object = FClassRegistry::createObject(className.str());
    if (object && !object->loadAttributes(*stored)) {
        CmObject* failed = object;
        object = nullptr;
        failed->release();
    }
    stored->release();
    return object;
}
