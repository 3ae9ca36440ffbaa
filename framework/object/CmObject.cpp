/*
 * Supplies the defaults that objects share: reference counting, interface queries, ordering and
 * hashing by address, and change messages. Messages go through the FDependencies instance when
 * there is one, and the object's own onChanged works without it. fromUnknown depends on
 * queryInterface answering a default-constructed id with the plain object pointer.
 */
#include "framework/object/CmObject.h"

#include "framework/foundation/FDependencies.h"

#include <cstdint>

static CmObject* CmObject_createInstance() { return new CmObject; }
static FClass CmObject_classRecord("CmObject", nullptr, CmObject_createInstance, CM_CLASS_SIZE(CmObject), 0);
FClass* CmObject::getStaticClassInfo() { return &CmObject_classRecord; }

CmObject::~CmObject() {
    if (FDependencies::checkingGoneDependents()) FDependencies::dependentGone(this);
}

int32 CmObject::queryInterface(const TUID iid, void** obj) {
    if (!obj)
        return kInvalidArgument;
    static constexpr FUID kNone;
    // This answer adds no reference, so fromUnknown has nothing to release. The pointer is stored
    // as a CmObject pointer, which is what makes the cast back from void valid there.
    if (kNone == iid) {
        *obj = this;
        return kResultOk;
    }
    CM_QUERY_INTERFACE(iid, obj, FUnknown)
    *obj = nullptr;
    return kNoInterface;
}

bool CmObject::isTypeOf(const char* name) const { return name && std::strcmp(name, "CmObject") == 0; }

// Orders by address, so only the same object compares as 0 and the order means nothing beyond one
// run.
int32 CmObject::compare(const CmObject* other) const {
    auto self = reinterpret_cast<std::uintptr_t>(this);
    auto that = reinterpret_cast<std::uintptr_t>(other);
    if (self == that)
        return 0;
    return that < self ? 1 : -1;
}

uint32 CmObject::hash(uint32 modulus) const {
    if (modulus == 0)
        return 0;
    // The low four bits vary little between aligned objects, so they are dropped: address 0x1050
    // with modulus 10 gives 261 % 10 = 1.
    return uint32((reinterpret_cast<std::uintptr_t>(this) >> 4) % modulus);
}

uint32 CmObject::incRef() { return uint32(refCount.fetch_add(1, std::memory_order_relaxed) + 1); }

uint32 CmObject::decRef() {
    // Acquire and release ordering makes writes by other threads that dropped their references
    // visible before the delete.
    int32 before = refCount.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 1) {
        delete this;
        return 0;
    }
    return uint32(before - 1);
}

void CmObject::addDependent(CmObject* dependent) {
    if (FDependencies* manager = FDependencies::instance)
        manager->addDependent(this, dependent);
}

void CmObject::removeDependent(CmObject* dependent) {
    if (FDependencies* manager = FDependencies::instance)
        manager->removeDependent(this, dependent);
}

void CmObject::changed(int32 message) {
    if (FDependencies* manager = FDependencies::instance)
        manager->changed(this, message);
    onChanged();
}

void CmObject::deferChanged(int32 message) {
    if (FDependencies* manager = FDependencies::instance)
        manager->deferChanged(this, message);
    else
        onChanged();
}

CmObject* CmObject::fromUnknown(FUnknown* unknown) {
    if (!unknown)
        return nullptr;
    static constexpr FUID kNone;
    void* object = nullptr;
    if (unknown->queryInterface(kNone.getData(), &object) != kResultOk || !object)
        return nullptr;
    auto* candidate = static_cast<CmObject*>(object);
    return candidate->isKindOf("CmObject") ? candidate : nullptr;
}
