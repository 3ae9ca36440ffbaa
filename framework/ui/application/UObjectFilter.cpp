/*
 * Holds a pair of class names and refuses every conversion by default, so a derived filter has to
 * override both canConvert and convert to produce anything.
 */
#include "framework/ui/application/UObjectFilter.h"

CM_IMPLEMENT_CLASS(UObjectFilter, CmObject, 0)

UObjectFilter::UObjectFilter(const char* source, const char* target) : sourceClass(source), targetClass(target) {}

UObjectFilter::~UObjectFilter() = default;

const char* UObjectFilter::getSourceClass() const {
    return sourceClass.str();
}

const char* UObjectFilter::getTargetClass() const {
    return targetClass.str();
}

bool UObjectFilter::canConvert(CmObject*) {
    return false;
}

CmObject* UObjectFilter::convert(CmObject*) {
    return nullptr;
}
