#include "framework/foundation/FPlugDefaults.h"

#include "framework/attributes/FXmlFile.h"
#include "framework/foundation/FHostClasses.h"

namespace {

struct HostClassRegistration {
    HostClassRegistration() {
        FHostClasses::addRegistrationHook(
            [] { FHostClasses::registerClass(IPlugDefaults::iid.getData(), FPlugDefaults::create); });
    }
} hostClassRegistration;

} // namespace

FPlugDefaults::~FPlugDefaults() = default;

FUnknown* FPlugDefaults::create() {
    return static_cast<IPlugDefaults*>(new FPlugDefaults);
}

int32 FPlugDefaults::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IPlugDefaults)
    if (IDefaultPool2::iid == iid || IDefaultPool::iid == iid) {
        addRef();
        *obj = static_cast<IDefaultPool2*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, obj);
}

bool FPlugDefaults::loadFile(const char* fileName, const char* rootName) {
    return loadObjectFromXmlFile(fileName, rootName, this);
}

bool FPlugDefaults::saveFile(const char* fileName, const char* rootName) {
    return saveObjectToXmlFile(fileName, rootName, this, false);
}
