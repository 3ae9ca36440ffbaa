#include "framework/foundation/FModuleBase.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/IModuleFactory.h"
#include "platform/PlatLibrary.h"

CM_IMPLEMENT_CLASS(FModuleBase, CmObject, 0)

namespace {

FPath* clonePath(const FPath* path) {
    CmObject* copy = path ? path->clone() : nullptr;
    if (copy && !copy->isKindOf("FPath")) {
        copy->release();
        copy = nullptr;
    }
    return static_cast<FPath*>(copy);
}

} // namespace

FModuleBase::FModuleBase(FPath* modulePath) : path(clonePath(modulePath)) {}

FModuleBase::FModuleBase(const FModuleBase& other) : CmObject(other), path(clonePath(other.path)) {}

FModuleBase::~FModuleBase() {
    // A subclass has unloaded already where its own onUnload matters.
    unload();
    releaseObject(path);
}

bool FModuleBase::isEqual(const CmObject* other) const {
    if (!other || !other->isKindOf("FModuleBase")) return CmObject::isEqual(other);
    const FPath* otherPath = static_cast<const FModuleBase*>(other)->path;
    if (!path || !otherPath) return other == this;
    return path->isEqual(otherPath);
}

int32 FModuleBase::addUse() {
    return ++useCount;
}

int32 FModuleBase::releaseUse() {
    --useCount;
    return useCount > 0 ? useCount : 0;
}

void FModuleBase::getName(FTypes::String& out) const {
    if (path)
        path->getBaseName(out, false);
    else
        out.assign(nullptr);
}

bool FModuleBase::load() {
    if (!path || !path->isKindOf("FNPath")) {
        unload();
        return false;
    }
    if (!bundle) {
        FString native;
        void* code = static_cast<FNPath*>(path)->getNativeText(native) ? plat::openBundle(native.str()) : nullptr;
        if (code) {
            auto entry = reinterpret_cast<FBundleEntryFunction>(plat::findOwnSymbol(code, kEntryName));
            if (entry) {
                bundle = code;
                entry(bundle);
            } else {
                plat::closeLibrary(code);
            }
        }
    }
    if (!bundle) {
        unload();
        return false;
    }
    if (onLoaded()) return true;
    unload();
    return false;
}

void FModuleBase::unload() {
    if (!bundle) return;
    onUnload();
    if (auto exit = reinterpret_cast<FBundleExitFunction>(getFunction(kExitName))) exit();
    closeBundle();
    useCount = 0;
}

void FModuleBase::closeBundle() {
    plat::closeLibrary(bundle);
    bundle = nullptr;
}

void* FModuleBase::getFunction(const char* name) const {
    if (!bundle || !name) return nullptr;
    return plat::findOwnSymbol(bundle, name);
}
