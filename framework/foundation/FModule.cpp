#include "framework/foundation/FModule.h"

CM_IMPLEMENT_CLASS(FModule, FModuleBase, 0)

FModule::FModule(FPath* modulePath) : FModuleBase(modulePath) {}

FModule::FModule(const FModule& other) : FModuleBase(other), factoryInfo(other.factoryInfo) {}

FModule::~FModule() {
    // While this is still a module with a factory to release.
    unload();
}

bool FModule::onLoaded() {
    // Loading again keeps the factory the bundle handed out, which it may name later.
    if (factory) return true;
    auto entry = reinterpret_cast<FGetPluginFactoryFunction>(getFunction(kFactoryEntryName));
    if (!entry) return false;
    factory = entry();
    return factory != nullptr;
}

void FModule::onUnload() {
    releaseAndClear(factory);
}

IModuleFactory* FModule::getFactory(bool loadIfNeeded) {
    if (!factory && loadIfNeeded) load();
    return factory;
}
