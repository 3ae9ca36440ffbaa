#include "framework/foundation/FClassRegistry.h"

#include "framework/object/CmObject.h"

FClassRegistry* FClassRegistry::instance = nullptr;

FClassRegistry::FClassRegistry() : tree(3) {}

FClassRegistry* FClassRegistry::getOrCreate() {
    if (!instance) {
        instance = new FClassRegistry;
        for (FClass* record = FClass::firstRecord; record; record = record->nextRecord)
            instance->tree.add(FClassWrapper{record});
    }
    return instance;
}

void FClassRegistry::destroy() {
    delete instance;
    instance = nullptr;
}

void FClassRegistry::addClass(FClass* record) {
    if (!record || !record->name)
        return;
    for (FClass* r = FClass::firstRecord; r; r = r->nextRecord)
        if (r == record)
            return;
    record->nextRecord = FClass::firstRecord;
    FClass::firstRecord = record;
    if (instance)
        instance->tree.add(FClassWrapper{record});
    else
        getOrCreate();
}

void FClassRegistry::removeClass(FClass* record) {
    if (!record)
        return;
    for (FClass** link = &FClass::firstRecord; *link; link = &(*link)->nextRecord) {
        if (*link == record) {
            *link = record->nextRecord;
            record->nextRecord = nullptr;
            if (instance)
                instance->tree.removeIdentical(FClassWrapper{record},
                                               [record](const FClassWrapper& w) { return w.record == record; });
            return;
        }
    }
}

FClass* FClassRegistry::findClass(const char* name) {
    if (!name || !FClass::firstRecord)
        return nullptr;
    FClass probe;
    probe.name = name;
    // A miss answers the tree's default element, whose record is null.
    return getOrCreate()->tree.find(FClassWrapper{&probe})->record;
}

CmObject* FClassRegistry::createInstance(const char* name) {
    FClass* record = findClass(name);
    return record ? record->createInstance() : nullptr;
}
