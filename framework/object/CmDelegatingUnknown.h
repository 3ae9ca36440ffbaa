#pragma once

#include "framework/object/CmObject.h"

class FModuleBase;
class FUID;
class IObjectPersistence;

// Holds a component that the framework knows only as an interface pointer, so that containers,
// attribute trees, archives and scripts can keep it like an object. Interface requests go to the
// component; the persistent forms are the component's class identifier and its own state
// (through IObjectPersistence), and reading them makes the component anew through the component
// registry. The module the component's code comes from is kept in use (and alive) meanwhile.
class CmDelegatingUnknown : public CmObject {
    CM_DECLARE_CLASS(CmDelegatingUnknown, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(CmDelegatingUnknown)
public:
    static constexpr const char* kGuidAttribute = "GUID";
    static constexpr const char* kStateAttribute = "ObjData";

    // Takes over the caller's reference to the component.
    explicit CmDelegatingUnknown(FUnknown* component = nullptr, FModuleBase* module = nullptr);
    // Shares the component; no module.
    CmDelegatingUnknown(const CmDelegatingUnknown& other);
    CmDelegatingUnknown& operator=(const CmDelegatingUnknown&) = delete;
    ~CmDelegatingUnknown() override;

    // Forwarded unchanged; without a component nothing is answered (kNoInterface), not even the
    // all-zero identifier.
    int32 queryInterface(const TUID iid, void** obj) override;
    // Wrappers of the same component are equal.
    bool isEqual(const CmObject* other) const override;

    // The class identifier (CmUID binary form), then the state as a binary attribute archive.
    bool write(FArchive& archive) override;
    // Replaces the component by a new one of the stored class, then restores its state; false
    // (perhaps without a component) when either fails.
    bool read(FArchive& archive) override;
    // "GUID" and the nested state "ObjData".
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    FUnknown* getComponent() const { return component; }
    FModuleBase* getModule() const { return module; }

private:
    // The component's persistence interface with a reference, or null.
    IObjectPersistence* getPersistence() const;
    // Drops the component and its module and makes a new one of that class, if the registry
    // knows it.
    void replaceComponent(const FUID& classId);
    void setModule(FModuleBase* newModule);

    FUnknown* component = nullptr;
    FModuleBase* module = nullptr;
};
