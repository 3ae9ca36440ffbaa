/*
 * Wraps a component pointer together with a hold on the module its code lives in, and saves or
 * restores the component through its own persistence interface. Both saving methods ask the
 * component for its class identifier and state; both loading methods pass the stored identifier to
 * replaceComponent and then give the state to the new component. Wherever both are dropped, the
 * component goes before the module, because releasing it may still run the module's code.
 */
#include "framework/object/CmDelegatingUnknown.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/IObjectPersistence.h"
#include "framework/foundation/FComponentRegistry.h"
#include "framework/foundation/FModule.h"
#include "framework/foundation/FPluginComponent.h"
#include "framework/object/CmUID.h"

CM_IMPLEMENT_CLASS(CmDelegatingUnknown, CmObject, 0)

namespace {

// The attribute tree's mode for a member it takes over.
constexpr int32 kOwned = 1;

} // namespace

CmDelegatingUnknown::CmDelegatingUnknown(FUnknown* wrapped, FModuleBase* codeModule) : component(wrapped) {
    setModule(codeModule);
}

CmDelegatingUnknown::CmDelegatingUnknown(const CmDelegatingUnknown& other)
    : CmObject(other), component(other.component) {
    // The copy needs its own reference, as each wrapper releases the component in its destructor.
    if (component) component->addRef();
}

CmDelegatingUnknown::~CmDelegatingUnknown() {
    releaseAndClear(component);
    setModule(nullptr);
}

void CmDelegatingUnknown::setModule(FModuleBase* newModule) {
    // The new module is taken before the old one is let go, so setting the same module again never
    // drops its last hold. On the way out releaseUse precedes release, after which the module may
    // be gone.
    if (newModule) {
        newModule->addUse();
        newModule->addRef();
    }
    if (module) {
        module->releaseUse();
        module->release();
    }
    module = newModule;
}

int32 CmDelegatingUnknown::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (!component) {
        *obj = nullptr;
        return kNoInterface;
    }
    return component->queryInterface(iid, obj);
}

bool CmDelegatingUnknown::isEqual(const CmObject* other) const {
    if (other == this) return true;
    // Two wrappers without a component are not equal to each other; an empty wrapper equals only
    // itself.
    if (!component || !other || !other->isKindOf("CmDelegatingUnknown")) return false;
    return static_cast<const CmDelegatingUnknown*>(other)->component == component;
}

// The query adds a reference, so every caller releases a non-null result when done.
IObjectPersistence* CmDelegatingUnknown::getPersistence() const {
    void* persistence = nullptr;
    if (!component || component->queryInterface(IObjectPersistence::iid.getData(), &persistence) != kResultOk)
        return nullptr;
    return static_cast<IObjectPersistence*>(persistence);
}

void CmDelegatingUnknown::replaceComponent(const FUID& classId) {
    releaseAndClear(component);
    setModule(nullptr);
    FComponentRegistry* registry = FComponentRegistry::getGlobal();
    if (!registry) return;
    component = registry->createPluginByClassId(classId, false);
    // The registry entry is looked up only to find the module; for an entry of another kind the
    // component is kept with no module held.
    FComponentDescription* description = component ? registry->findByClassId(classId) : nullptr;
    if (description && description->isKindOf("FPluginComponent"))
        setModule(static_cast<FPluginComponent*>(description)->getModule());
}

bool CmDelegatingUnknown::write(FArchive& archive) {
    IObjectPersistence* persistence = getPersistence();
    if (!persistence) return false;
    auto* state = new FAttributes;
    char classId[16] = {};
    // Both answers are gathered before the archive is touched, so a component that refuses either
    // leaves nothing written.
    bool done = persistence->saveState(state) == kResultOk && persistence->getClassID(classId) == kResultOk;
    if (done) {
        CmUID id(reinterpret_cast<const uint8*>(classId));
        id.write(archive);
        done = state->write(archive);
    }
    state->release();
    persistence->release();
    return done;
}

bool CmDelegatingUnknown::read(FArchive& archive) {
    CmUID id;
    id.read(archive);
    replaceComponent(id);
    // The state is read even without a component to take it, so that what follows in the
    // archive is read from its own place.
    auto* state = new FAttributes;
    const bool stateRead = state->read(archive);
    IObjectPersistence* persistence = getPersistence();
    const bool done = persistence && stateRead && persistence->loadState(state) == kResultOk;
    if (persistence) persistence->release();
    state->release();
    return done;
}

bool CmDelegatingUnknown::storeAttributes(FAttributes& attributes) {
    IObjectPersistence* persistence = getPersistence();
    if (!persistence) return false;
    char classId[16] = {};
    bool done = persistence->getClassID(classId) == kResultOk;
    if (done) {
        char digits[33];
        FUID(reinterpret_cast<const uint8*>(classId)).toString(digits);
        attributes.setString(kGuidAttribute, digits, true);
        auto* state = new FAttributes;
        done = persistence->saveState(state) == kResultOk;
        // On success the attribute tree takes over the state, so only the failing branch releases
        // it here.
        if (done)
            attributes.setAttributes(kStateAttribute, state, kOwned);
        else
            state->release();
    }
    persistence->release();
    return done;
}

bool CmDelegatingUnknown::loadAttributes(FAttributes& attributes) {
    const char* digits = attributes.getString(kGuidAttribute);
    FUID id;
    // Checked before replaceComponent, so a missing or malformed identifier keeps the present
    // component. A missing state is noticed only after the replacement.
    if (!digits || !id.fromString(digits)) return false;
    replaceComponent(id);
    IObjectPersistence* persistence = getPersistence();
    FAttributes* state = attributes.getAttributes(kStateAttribute);
    const bool done = persistence && state && persistence->loadState(state) == kResultOk;
    if (persistence) persistence->release();
    return done;
}
