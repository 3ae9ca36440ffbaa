#include "framework/foundation/FHostClasses.h"

#include "framework/object/CmTLinkedList.h"

#include <cstring>

namespace {

CmTLinkedList<FHostClasses::Hook>* hooks = nullptr;

// A list of entries that holds one reference on each and releases them at exit.
template <class Entry> class EntryList {
public:
    ~EntryList() {
        auto* it = list.newIterator();
        while (!it->isDone())
            (*it->next())->release();
        delete it;
    }
    void append(Entry* entry) { list.add(entry); }
    CmTLinkedList<Entry*> list;
};

EntryList<FHostClassEntry>& entries() {
    static EntryList<FHostClassEntry> list;
    return list;
}

EntryList<FWrapperEntry>& wrappers() {
    static EntryList<FWrapperEntry> list;
    return list;
}

} // namespace

bool FHostClassEntry::isEqual(const CmObject* other) const {
    if (other && other->isKindOf("FHostClassEntry"))
        return static_cast<const FHostClassEntry*>(other)->cid == cid;
    return other == this;
}

void FHostClasses::addRegistrationHook(Hook hook) {
    if (!hooks)
        hooks = new CmTLinkedList<Hook>;
    hooks->add(hook);
}

void FHostClasses::runRegistrationHooks() {
    // Detach first, so hooks that add hooks start a new list.
    CmTLinkedList<Hook>* list = hooks;
    hooks = nullptr;
    if (!list)
        return;
    auto* it = list->newIterator();
    while (!it->isDone())
        if (Hook hook = *it->next())
            hook();
    delete it;
    delete list;
}

void FHostClasses::discardRegistrationHooks() {
    delete hooks;
    hooks = nullptr;
}

void FHostClasses::registerClass(const TUID cid, CreateFunction create) {
    entries().append(new FHostClassEntry(cid, create));
}

FUnknown* FHostClasses::createInstance(const TUID cid) {
    if (!cid)
        return nullptr;
    auto* it = entries().list.newIterator();
    FUnknown* result = nullptr;
    while (!it->isDone()) {
        FHostClassEntry* entry = *it->next();
        if (entry->cid == cid) {
            result = entry->create ? entry->create() : nullptr;
            break;
        }
    }
    delete it;
    return result;
}

int32 FHostClasses::createInstance(const TUID cid, FUnknown** obj) {
    if (!obj)
        return kInvalidArgument;
    *obj = createInstance(cid);
    return *obj ? kResultOk : kResultFalse;
}

void FHostClasses::registerWrapper(const char* className, WrapperFunction wrapper) {
    wrappers().append(new FWrapperEntry(className, wrapper));
}

FUnknown* FHostClasses::createWrapper(CmObject* object) {
    if (!object || wrappers().list.isEmpty())
        return nullptr;
    for (FClass* record = object->getClassInfo(); record; record = record->getBase()) {
        auto* it = wrappers().list.newIterator();
        FWrapperEntry* match = nullptr;
        while (!it->isDone() && !match) {
            FWrapperEntry* entry = *it->next();
            if (entry->className && record->hasName(entry->className))
                match = entry;
        }
        delete it;
        if (match)
            return match->wrapper ? match->wrapper(object) : nullptr;
    }
    return nullptr;
}
