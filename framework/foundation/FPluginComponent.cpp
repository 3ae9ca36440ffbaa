/*
 * Turns one class record of a module's factory into a component description and makes its
 * instances. The constructor copies the record's fixed-size fields and takes a reference on the
 * module, which later answers for what the component lacks itself: vendor, address, e-mail and
 * path. createInstance builds on createPlugin: it gets a bare instance from the factory, wraps it,
 * and lets the registry's plug-in wrappers replace the result.
 */
#include "framework/foundation/FPluginComponent.h"

#include "framework/files/FPath.h"
#include "framework/foundation/FComponentRegistry.h"
#include "framework/foundation/FModule.h"
#include "framework/foundation/FPluginWrapper.h"
#include "framework/object/CmDelegatingUnknown.h"

#include <cstring>

CM_IMPLEMENT_CLASS(FPluginComponent, FComponentDescription, 0)

namespace {

// A record field as a text; the field need not be terminated.
template <size_t N> FString fieldText(const char (&field)[N]) {
    // Reads at most N characters, so a field filled to its last byte without a terminator is not
    // overrun.
    return FString(field, int32(strnlen(field, N)));
}

// Asks only whether the interface is there: the reference the query handed out goes back at once.
// An answer of kResultOk with a null pointer counts as no.
bool answers(FUnknown* instance, const FUID& iid) {
    void* obj = nullptr;
    if (!instance || instance->queryInterface(iid.getData(), &obj) != kResultOk || !obj) return false;
    static_cast<FUnknown*>(obj)->release();
    return true;
}

} // namespace

FPluginComponent::FPluginComponent(FModule* owner, const FPluginClassInfo2& info) : module(owner) {
    if (module) module->addRef();
    cardinality = info.cardinality == FPluginClassInfo::kSingleInstance ? kSingleInstance : kAnyNumber;
    name = fieldText(info.name);
    category = fieldText(info.category);
    classId.assign(reinterpret_cast<const uint8*>(info.cid));
    classFlags = info.classFlags;
    subCategories = fieldText(info.subCategories);
    vendor = fieldText(info.vendor);
    version = fieldText(info.version);
    sdkVersion = fieldText(info.sdkVersion);
}

FPluginComponent::FPluginComponent(const FPluginComponent& other)
    : FComponentDescription(other), module(other.module), vendor(other.vendor) {
    if (module) module->addRef();
    // The path is cloned while the module is shared, so each component has a path of its own to
    // release in the destructor.
    CmObject* copy = other.path ? other.path->clone() : nullptr;
    path = static_cast<FPath*>(copy);
}

FPluginComponent::~FPluginComponent() {
    releaseObject(path);
    releaseObject(module);
}

void FPluginComponent::setOwnPath(FPath* ownPath) {
    releaseObject(path);
    path = ownPath;
}

void FPluginComponent::getVendor(FTypes::String& out) const {
    if (!vendor.isEmpty())
        out.assign(vendor);
    else if (module)
        out.assign(fieldText(module->getFactoryInfo().vendor));
    else
        out.assign("");
}

// The address belongs to the factory's vendor, so a class that names its own vendor gets an empty
// one here, as in getEmail.
void FPluginComponent::getUrl(FTypes::String& out) const {
    if (vendor.isEmpty() && module)
        out.assign(fieldText(module->getFactoryInfo().url));
    else
        out.assign("");
}

void FPluginComponent::getEmail(FTypes::String& out) const {
    if (vendor.isEmpty() && module)
        out.assign(fieldText(module->getFactoryInfo().email));
    else
        out.assign("");
}

const FPath* FPluginComponent::effectivePath() const {
    return path ? path : module ? module->getPath() : nullptr;
}

void FPluginComponent::getFileName(FTypes::String& out) const {
    const FPath* own = effectivePath();
    out.assign(own ? own->getName() : FString());
}

void FPluginComponent::getPath(FTypes::String& out) const {
    const FPath* own = effectivePath();
    if (own)
        own->getFullPath(out);
    else
        out.assign("");
}

FUnknown* FPluginComponent::createPlugin(bool wrap) {
    IModuleFactory* factory = module ? module->getFactory(true) : nullptr;
    if (!factory) return nullptr;
    void* obj = nullptr;
    if (factory->createInstance(reinterpret_cast<const char*>(classId.getData()),
                                reinterpret_cast<const char*>(FUnknown::iid.getData()), &obj) != kResultOk ||
        !obj)
        return nullptr;
    auto* instance = static_cast<FUnknown*>(obj);
    if (!wrap) return instance;
    return new CmDelegatingUnknown(instance, module);
}

CmObject* FPluginComponent::createInstance(CmObject*) {
    FUnknown* bare = createPlugin(false);
    if (!bare) return nullptr;
    auto* wrapped = new CmDelegatingUnknown(bare, module);
    bool applied = false;
    for (CmLinkedListNode* node = FComponentRegistry::getPluginWrappers().getHead(); node; node = node->next) {
        auto* wrapper = static_cast<FPluginWrapper*>(node->element);
        // The interface test goes to the bare instance, not to the wrapped one. A wrapper without
        // a function neither runs nor counts as applied.
        const bool applies = (!wrapper->name.isEmpty() && wrapper->name.compare(category, 0) == 0) ||
                             (wrapper->iid.isValid() && answers(bare, wrapper->iid));
        if (!applies || !wrapper->function) continue;
        applied = true;
        // The first object wins: if one wrapper returns null and the next an object, the second's
        // is handed out. Our reference on the wrapped instance goes, as a result that needs it
        // holds its own.
        if (CmObject* result = wrapper->function(wrapped, this)) {
            wrapped->release();
            active = true;
            return result;
        }
    }
    // Each wrapper that applied has refused, so the caller gets null and not the plain wrapped
    // instance.
    if (applied) {
        wrapped->release();
        return nullptr;
    }
    active = true;
    return wrapped;
}
