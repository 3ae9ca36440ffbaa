#include "framework/ui/application/UHostList.h"

#include "framework/foundation/FHostClasses.h"

#include <algorithm>

CM_IMPLEMENT_CLASS(UHostList, CmObject, 0)

namespace {

const bool registered = [] {
    FHostClasses::addRegistrationHook(
        [] { FHostClasses::registerClass(IList::iid.getData(), UHostList::createInstance); });
    return true;
}();

} // namespace

UHostList::UHostList(const UHostList& other) : IList(), CmObject(other), entries(other.entries) {
    for (FUnknown* entry : entries)
        entry->addRef();
}

UHostList::~UHostList() {
    for (FUnknown* entry : entries)
        entry->release();
}

int32 UHostList::queryInterface(const TUID iid, void** obj) {
    CM_QUERY_INTERFACE(iid, obj, IList)
    return CmObject::queryInterface(iid, obj);
}

FUnknown* UHostList::getAt(int32 index) {
    return index >= 0 && index < getCount() ? entries[size_t(index)] : nullptr;
}

void UHostList::add(FUnknown* object) {
    if (!object) return;
    object->addRef();
    entries.push_back(object);
}

void UHostList::remove(FUnknown* object) {
    const auto it = std::find(entries.begin(), entries.end(), object);
    if (it == entries.end()) return;
    entries.erase(it);
    object->release();
}

FUnknown* UHostList::createInstance() {
    return static_cast<IList*>(new UHostList);
}
