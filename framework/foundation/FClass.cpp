#include "framework/foundation/FClass.h"

#include "framework/foundation/FClassRegistry.h"

#include <cstring>

FClass* FClass::firstRecord = nullptr;

FClass::FClass(const char* name_, FClass* base_, FCreateFunction create_, int16 instanceSize_, int16 version_)
    : name(name_), archiveName(name_), base(base_), instanceSize(instanceSize_), version(version_), create(create_) {
    FClassRegistry::addClass(this);
}

void FClass::registerAlias(FClass* alias, FClass* target, const char* aliasName) {
    if (!alias || !target || !aliasName)
        return;
    alias->name = aliasName;
    alias->archiveName = aliasName;
    alias->base = nullptr;
    alias->instanceSize = 0;
    alias->version = 0;
    alias->create = target->create;
    target->archiveName = aliasName;
    FClassRegistry::addClass(alias);
}

bool FClass::hasName(const char* text) const { return text && name && std::strcmp(text, name) == 0; }

bool FClass::isKindOf(const char* text) const {
    for (const FClass* record = this; record; record = record->base)
        if (record->hasName(text))
            return true;
    return false;
}
