#pragma once

#include "framework/foundation/FComponentDescription.h"

class FModule;
class FPath;
struct FPluginClassInfo2;

// A component that one class of a bundle's factory provides. Its instances are made by the
// factory (the bundle is loaded for the first one) and handed out wrapped in a
// CmDelegatingUnknown, or in what a plug-in wrapper of the registry makes of that. The component
// holds a reference on its module, so the module outlives it even when taken out of the registry.
class FPluginComponent : public FComponentDescription {
    CM_DECLARE_CLASS(FPluginComponent, FComponentDescription)
    CM_DECLARE_CLASS_RECORD()
public:
    FPluginComponent() = default;
    // Everything the class record tells.
    FPluginComponent(FModule* module, const FPluginClassInfo2& info);
    FPluginComponent(const FPluginComponent& other);
    FPluginComponent& operator=(const FPluginComponent&) = delete;
    ~FPluginComponent() override;
    CmObject* clone() const override { return new FPluginComponent(*this); }

    // The class's own vendor, else the factory's; address and e-mail only with the factory's.
    void getVendor(FTypes::String& out) const override;
    void getUrl(FTypes::String& out) const override;
    void getEmail(FTypes::String& out) const override;
    // The own path, else the module's.
    void getFileName(FTypes::String& out) const override;
    void getPath(FTypes::String& out) const override;
    // The wrapped instance, or the first object a plug-in wrapper that applies makes of it; null
    // when the factory makes none or every wrapper that applies refuses it. The context is not
    // used.
    CmObject* createInstance(CmObject* context) override;

    // A new instance from the factory (loading the bundle when needed), bare or wrapped in a
    // CmDelegatingUnknown that keeps the module in use; null on failure.
    virtual FUnknown* createPlugin(bool wrap);

    FModule* getModule() const { return module; }
    FPath* getOwnPath() const { return path; }
    // Takes over the caller's reference.
    void setOwnPath(FPath* ownPath);
    const FString& getOwnVendor() const { return vendor; }

private:
    const FPath* effectivePath() const;

    FModule* module = nullptr;
    FPath* path = nullptr;
    FString vendor;
};
