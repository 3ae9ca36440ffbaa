#pragma once

#include "framework/foundation/FUID.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"

class FComponentDescription;
class URect;
class UView;
class IComponentBase;

// A category of service components and the context its services start with (borrowed).
class FServiceCategory : public CmObject {
    CM_DECLARE_CLASS(FServiceCategory, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FServiceCategory)
public:
    explicit FServiceCategory(const char* categoryName = nullptr, FUnknown* serviceContext = nullptr)
        : name(categoryName), context(serviceContext) {}
    FServiceCategory(const FServiceCategory& other) = default;
    FServiceCategory& operator=(const FServiceCategory&) = delete;

    FString name;
    FUnknown* context;
};

// A running service: its interface and instance, both owned. Going, it terminates the service
// unless that was done already.
class FServicePlug : public CmObject {
public:
    FServicePlug(IComponentBase* service, CmObject* instance, const FUID& classId)
        : service(service), instance(instance), classId(classId) {}
    FServicePlug(const FServicePlug&) = delete;
    FServicePlug& operator=(const FServicePlug&) = delete;
    ~FServicePlug() override;

    const char* getClassName() const override { return "FServicePlug"; }
    CmObject* clone() const override { return nullptr; }

    IComponentBase* getService() const { return service; }
    const FUID& getClassId() const { return classId; }
    // Asks the service to stop; true when it did, and then it is not asked again.
    bool terminate();

private:
    IComponentBase* service;
    CmObject* instance;
    FUID classId;
    bool terminated = false;
};

// Starts, keeps and stops the background services among the registry's components.
class FServiceManager : public CmObject {
    CM_DECLARE_CLASS(FServiceManager, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr const char* kServiceCategory = "Service";
    static constexpr const char* kFailedToInitialize = "The Component failed to initialize!";

    // One category, "Service".
    FServiceManager();
    FServiceManager(const FServiceManager&) = delete;
    FServiceManager& operator=(const FServiceManager&) = delete;
    // Stops every running service.
    ~FServiceManager() override;
    CmObject* clone() const override { return nullptr; }

    static FServiceManager* getInstance();

    void registerCategory(const char* name, FUnknown* context);
    // Starts the active components of every category; those that fail become inactive.
    int32 startAll();
    bool startService(FComponentDescription* component, FUnknown* context);
    // False when it runs already or no component has that identifier.
    bool startById(const FUID& classId);
    // False when it does not run or refuses to stop.
    bool stopById(const FUID& classId);
    IComponentBase* getService(const FUID& classId) const;
    bool stopAll();
    // The descriptions stay the registry's: out must not own its elements.
    void collectServices(CmContainer* out) const;
    void storeAvailable() const;
    // The "Active" switch of the services list: stops an active component (which stays active
    // when it refuses or does not run), starts an inactive one (telling the user when it fails), then stores the
    // "Available" flags. Answers whether the component is active afterwards.
    bool toggleService(FComponentDescription* component);
    // The services list in a matrix view attached to its parent's edges; null without service
    // components. Made by the views layer, which holds the list.
    UView* createServicesView(const URect& frame);

    int32 countRunning() const { return running.getCount(); }

private:
    FServicePlug* findPlug(const FUID& classId) const;

    CmLinkedList categories;
    CmLinkedList running;
};
