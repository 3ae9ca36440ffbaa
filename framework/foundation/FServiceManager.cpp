#include "framework/foundation/FServiceManager.h"

#include "framework/foundation/FComponentDescription.h"
#include "framework/foundation/FComponentRegistry.h"
#include "framework/foundation/IComponentBase.h"
#include "framework/ui/application/UAlert.h"

CM_IMPLEMENT_CLASS(FServiceCategory, CmObject, 0)
CM_IMPLEMENT_CLASS(FServiceManager, CmObject, 0)

FServicePlug::~FServicePlug() {
    if (service) {
        if (!terminated) service->terminate();
        service->release();
    }
    if (instance) instance->release();
}

bool FServicePlug::terminate() {
    if (terminated) return true;
    if (!service || service->terminate() != kResultOk) return false;
    terminated = true;
    return true;
}

FServiceManager::FServiceManager() {
    categories.setOwnership(CmContainer::kOwning);
    running.setOwnership(CmContainer::kOwning);
    categories.add(new FServiceCategory(kServiceCategory, nullptr));
}

FServiceManager::~FServiceManager() {
    stopAll();
}

FServiceManager* FServiceManager::getInstance() {
    static FServiceManager manager;
    return &manager;
}

void FServiceManager::registerCategory(const char* name, FUnknown* context) {
    for (int32 i = 0; i < categories.getCount(); ++i) {
        auto* category = static_cast<FServiceCategory*>(categories.at(i));
        if (category->name.compare(name) != 0) continue;
        if (context) category->context = context;
        return;
    }
    categories.add(new FServiceCategory(name, context));
}

int32 FServiceManager::startAll() {
    FComponentRegistry* registry = FComponentRegistry::getGlobal();
    if (!registry) return 0;
    int32 started = 0;
    for (int32 c = 0; c < categories.getCount(); ++c) {
        auto* category = static_cast<FServiceCategory*>(categories.at(c));
        for (int32 i = 0; FComponentDescription* component = registry->findComponent(category->name.str(), i); ++i) {
            if (!component->isActive()) continue;
            if (startService(component, category->context))
                ++started;
            else
                component->setActive(false);
        }
    }
    return started;
}

bool FServiceManager::startService(FComponentDescription* component, FUnknown* context) {
    if (!component) return false;
    CmObject* instance = component->createInstance(nullptr);
    if (!instance) return false;
    void* asked = nullptr;
    if (instance->queryInterface(IComponentBase::iid.getData(), &asked) != kResultOk || !asked) {
        instance->release();
        return false;
    }
    auto* service = static_cast<IComponentBase*>(asked);
    if (service->initialize(context) == kResultOk) {
        running.add(new FServicePlug(service, instance, component->getClassId()));
        return true;
    }
    service->terminate();
    service->release();
    instance->release();
    return false;
}

FServicePlug* FServiceManager::findPlug(const FUID& classId) const {
    for (int32 i = 0; i < running.getCount(); ++i) {
        auto* plug = static_cast<FServicePlug*>(running.at(i));
        if (plug->getClassId() == classId) return plug;
    }
    return nullptr;
}

bool FServiceManager::startById(const FUID& classId) {
    if (findPlug(classId)) return false;
    FComponentRegistry* registry = FComponentRegistry::getGlobal();
    FComponentDescription* component = registry ? registry->findByClassId(classId) : nullptr;
    if (!component) return false;
    for (int32 c = 0; c < categories.getCount(); ++c) {
        auto* category = static_cast<FServiceCategory*>(categories.at(c));
        if (category->name.compare(component->getCategory()) == 0 && startService(component, category->context))
            return true;
    }
    return false;
}

bool FServiceManager::stopById(const FUID& classId) {
    FServicePlug* plug = findPlug(classId);
    // The plug alone releases the service and the instance, once.
    if (!plug || !plug->terminate()) return false;
    return running.remove(plug);
}

IComponentBase* FServiceManager::getService(const FUID& classId) const {
    FServicePlug* plug = findPlug(classId);
    return plug ? plug->getService() : nullptr;
}

bool FServiceManager::stopAll() {
    running.removeAll();
    return true;
}

void FServiceManager::collectServices(CmContainer* out) const {
    FComponentRegistry* registry = FComponentRegistry::getGlobal();
    if (!out || !registry) return;
    for (int32 c = 0; c < categories.getCount(); ++c) {
        auto* category = static_cast<FServiceCategory*>(categories.at(c));
        for (int32 i = 0; FComponentDescription* component = registry->findComponent(category->name.str(), i); ++i)
            out->add(component);
    }
}

void FServiceManager::storeAvailable() const {
    FComponentRegistry* registry = FComponentRegistry::getGlobal();
    if (!registry) return;
    for (int32 c = 0; c < categories.getCount(); ++c)
        registry->storeAvailable(static_cast<FServiceCategory*>(categories.at(c))->name.str());
}

bool FServiceManager::toggleService(FComponentDescription* component) {
    if (!component) return false;
    if (component->isActive()) {
        if (stopById(component->getClassId())) component->setActive(false);
    } else if (startById(component->getClassId())) {
        component->setActive(true);
    } else {
        // Making the instance marked it active.
        component->setActive(false);
        UAlert::inform(kFailedToInitialize);
    }
    storeAvailable();
    return component->isActive();
}
