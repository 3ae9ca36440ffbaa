#pragma once

#include "framework/foundation/FModuleBase.h"
#include "framework/foundation/IModuleFactory.h"

// A component bundle: a module whose code hands out a class factory through its
// "GetPluginFactory" entry. The factory is held (one reference) while the code is loaded; the
// factory information is what the registry learnt about it, from the factory or from the cache.
class FModule : public FModuleBase {
    CM_DECLARE_CLASS(FModule, FModuleBase)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr const char* kFactoryEntryName = "GetPluginFactory";

    explicit FModule(FPath* path = nullptr);
    // A copy of the path and the factory information; not loaded.
    FModule(const FModule& other);
    FModule& operator=(const FModule&) = delete;
    ~FModule() override;
    CmObject* clone() const override { return new FModule(*this); }

    // Takes the factory from "GetPluginFactory" (once while loaded); false without one.
    bool onLoaded() override;
    // Releases the factory.
    void onUnload() override;

    // The factory, loading the code first when there is none and load is set; null when there is
    // still none. No reference is added.
    IModuleFactory* getFactory(bool load);
    void setFactoryInfo(const FFactoryInfo& info) { factoryInfo = info; }
    const FFactoryInfo& getFactoryInfo() const { return factoryInfo; }

private:
    FFactoryInfo factoryInfo{};
    IModuleFactory* factory = nullptr;
};
