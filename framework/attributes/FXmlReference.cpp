/*
 * Forwards object and attribute lookups to a counted target instance, which each reference retains
 * for itself and gives back on destruction.
 */
#include "framework/attributes/FXmlReference.h"

#include "framework/attributes/FXmlInstance.h"

FXmlReference::FXmlReference(const FXmlReference& other) : FXmlObject(other), target(other.target) {
    if (target) target->incRef();
}

FXmlReference::~FXmlReference() {
    releaseObject(target);
}

void FXmlReference::setTarget(FXmlInstance* instance) {
    if (instance == target) return;
    // Retained before the release, so instance survives even when the old target held the last
    // other reference to it.
    if (instance) instance->incRef();
    releaseObject(target);
    target = instance;
}

CmObject* FXmlReference::getObject() {
    return target ? target->getObject() : nullptr;
}

FAttributes* FXmlReference::getAttributes() {
    return target ? target->getAttributes() : nullptr;
}
