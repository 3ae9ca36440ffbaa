#include "framework/ui/application/UComparer.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/object/CmObject.h"

namespace {

FUnknown* comparerInstance() {
    return &UComparer::get();
}

const bool registered = [] {
    FHostClasses::addRegistrationHook(
        [] { FHostClasses::registerClass(IComparer::iid.getData(), comparerInstance); });
    return true;
}();

// The object's FUnknown part, with a reference the caller drops; null when it answers none.
FUnknown* unknownOf(FUnknown* object) {
    void* answer = nullptr;
    if (!object || object->queryInterface(FUnknown::iid.getData(), &answer) != kResultOk) return nullptr;
    return static_cast<FUnknown*>(answer);
}

} // namespace

UComparer& UComparer::get() {
    static UComparer* instance = new UComparer;
    return *instance;
}

int32 UComparer::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (FUnknown::iid == iid || IComparer::iid == iid) {
        *obj = static_cast<IComparer*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

int32 UComparer::isSameObject(FUnknown* a, FUnknown* b) {
    CmObject* objectA = CmObject::fromUnknown(a);
    CmObject* objectB = CmObject::fromUnknown(b);
    if (objectA && objectB) return objectA == objectB ? kResultOk : kResultFalse;
    FUnknown* unknownA = unknownOf(a);
    FUnknown* unknownB = unknownOf(b);
    const bool same = unknownA == unknownB;
    if (unknownA) unknownA->release();
    if (unknownB) unknownB->release();
    return same ? kResultOk : kResultFalse;
}

int32 UComparer::compare(FUnknown* a, FUnknown* b, int32* out) {
    CmObject* objectA = CmObject::fromUnknown(a);
    CmObject* objectB = CmObject::fromUnknown(b);
    if (!out || !objectA || !objectB) return kInvalidArgument;
    *out = objectA->compare(objectB);
    return kResultOk;
}
