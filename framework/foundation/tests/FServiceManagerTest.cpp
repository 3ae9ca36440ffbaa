/*
 * Checks how services are started, stopped and toggled, and how a registry finds views for an
 * object. A fake service is registered once as a component; the manager creates it, and it notes
 * each start, stop and destruction in a global log. Flags in the same log make it fail to start or
 * refuse to stop. The tests share that log and the registered component, so they reset the log
 * first and put the component's active state back when they change it.
 */
#include "framework/foundation/FServiceManager.h"

#include "framework/foundation/FComponentDescription.h"
#include "framework/foundation/FComponentRegistry.h"
#include "framework/foundation/FViewComponent.h"
#include "framework/foundation/IComponentBase.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UAlert.h"

#include <gtest/gtest.h>

namespace {

struct ServiceLog {
    int started = 0;
    int terminated = 0;
    int released = 0;
    bool failStart = false;
    bool refuseStop = false;
};
ServiceLog serviceLog;

class FakeService : public CmObject, public IComponentBase {
public:
    // Counting here shows when the last reference has gone, not merely that a stop was requested.
    ~FakeService() override { ++serviceLog.released; }
    int32 queryInterface(const TUID iid, void** obj) override {
        CM_QUERY_INTERFACE(iid, obj, IComponentBase)
        return CmObject::queryInterface(iid, obj);
    }
    CM_DELEGATE_REFCOUNT(CmObject)
    CmObject* clone() const override { return nullptr; }
    int32 initialize(FUnknown*) override {
        // Counted before the result is chosen, so failed starts are included.
        ++serviceLog.started;
        return serviceLog.failStart ? kResultFalse : kResultOk;
    }
    int32 terminate() override {
        ++serviceLog.terminated;
        return serviceLog.refuseStop ? kResultFalse : kResultOk;
    }
};

CmObject* makeService(CmObject*, FComponentDescription*) {
    return new FakeService;
}

const FUID kServiceId{0x11111111, 0x22222222, 0x33333333, 0x44444444};

FComponentDescription* serviceComponent() {
    static FComponentDescription* component = [] {
        auto* description = new FComponentDescription("Service", "Fake Service", FComponentDescription::kAnyNumber,
                                                      makeService, &kServiceId);
        FComponentRegistry::getGlobal()->addComponent(description);
        // Returns what the registry finds under the class ID instead of the pointer just created,
        // so callers work with the registered entry.
        return FComponentRegistry::getGlobal()->findByClassId(kServiceId);
    }();
    return component;
}

CmObject* firstView(CmObject*, CmObject*) {
    return new CmString("first");
}
CmObject* secondView(CmObject*, CmObject*) {
    return new CmString("second");
}
CmObject* kindView(CmObject*, CmObject*) {
    return new CmString("kind");
}
CmObject* noView(CmObject*, CmObject*) {
    return nullptr;
}

// Takes over the caller's reference. The text is copied into a string before the release, since
// the view may be destroyed by it. The view must be a CmString or null, because the cast is
// unchecked.
std::string textOf(CmObject* view) {
    std::string text = view ? static_cast<CmString*>(view)->str() : "(none)";
    if (view) view->release();
    return text;
}

} // namespace

TEST(FServiceManagerTest, StartingAndStopping) {
    ASSERT_TRUE(serviceComponent());
    serviceLog = ServiceLog();
    FServiceManager manager;
    EXPECT_TRUE(manager.startById(kServiceId));
    EXPECT_FALSE(manager.startById(kServiceId)) << "runs already";
    // The refused second start must not have reached initialize.
    EXPECT_EQ(serviceLog.started, 1);
    EXPECT_TRUE(manager.getService(kServiceId));

    serviceLog.refuseStop = true;
    EXPECT_FALSE(manager.stopById(kServiceId));
    EXPECT_EQ(manager.countRunning(), 1) << "a refusing service keeps running";
    serviceLog.refuseStop = false;
    // The refused stop has already called terminate, so the count goes back to zero to measure the
    // successful stop alone.
    serviceLog.terminated = 0;
    EXPECT_TRUE(manager.stopById(kServiceId));
    EXPECT_EQ(serviceLog.terminated, 1) << "terminated once";
    EXPECT_EQ(serviceLog.released, 1);
    EXPECT_FALSE(manager.stopById(kServiceId));
    // An ID that belongs to no service gives null.
    EXPECT_EQ(manager.getService(FUID()), nullptr);

    CmLinkedList services;
    manager.collectServices(&services);
    // The service is stopped at this point and is still listed: the list holds what can run, not
    // what is running.
    EXPECT_EQ(services.getCount(), 1);
    EXPECT_EQ(manager.startAll(), 1);
    EXPECT_TRUE(manager.stopAll());
    EXPECT_EQ(manager.countRunning(), 0);
}

TEST(FServiceManagerTest, AFailingActiveClickTellsTheUser) {
    FComponentDescription* component = serviceComponent();
    serviceLog = ServiceLog();
    FServiceManager manager;
    component->setActive(false);
    serviceLog.failStart = true;
    UAlert::clearShownMessages();
    // toggleService answers whether the service runs afterwards: false for a failed start, true
    // once started, false again after the stop.
    EXPECT_FALSE(manager.toggleService(component));
    EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>{"The Component failed to initialize!"});
    EXPECT_EQ(serviceLog.released, 1) << "a failed start is released at once";
    serviceLog.failStart = false;
    EXPECT_TRUE(manager.toggleService(component));
    EXPECT_EQ(manager.countRunning(), 1);
    EXPECT_FALSE(manager.toggleService(component));
    EXPECT_EQ(manager.countRunning(), 0);
    component->setActive(true);

    serviceLog.failStart = true;
    EXPECT_EQ(manager.startAll(), 0);
    // When all services are started together, one that fails is switched off.
    EXPECT_FALSE(component->isActive()) << "marked inactive";
    // The component outlives this test, so it must be active again for the others.
    component->setActive(true);
}

TEST(FServiceManagerTest, ViewsForObjects) {
    // A registry of its own keeps these views out of the global one.
    FComponentRegistry registry("ViewTest");
    CmString object("x");
    EXPECT_EQ(registry.createView(&object, nullptr, "Editor", 0), nullptr);
    registry.registerView("CmString", "Editor", "First", firstView);
    registry.registerView("CmString", "Editor", "Second", secondView);
    // Registered for the base class, so it matches the CmString as well. It comes after the two
    // exact entries, which gives the order First 0, Second 1, Kind 2.
    registry.registerView("CmObject", "Editor", "Kind", kindView);
    registry.registerView("CmString", "Other", "Elsewhere", noView);
    EXPECT_EQ(registry.countViews(&object, "Editor"), 3);
    EXPECT_STREQ(registry.getViewTitle(&object, "Editor", 1), "Second");
    // Three views match, so index 3 is just past the end and gives null.
    EXPECT_EQ(registry.getViewTitle(&object, "Editor", 3), nullptr);
    EXPECT_EQ(textOf(registry.createView(&object, nullptr, "Editor", 1)), "second");
    EXPECT_EQ(textOf(registry.createView(&object, nullptr, "Editor", 2)), "kind");
    // The view is found, but its function returns null, and that reaches the caller just as a
    // missing view does.
    EXPECT_EQ(textOf(registry.createView(&object, nullptr, "Other", 0)), "(none)");
    EXPECT_EQ(textOf(registry.createView(&object, nullptr, "Editor", 5)), "(none)");
}
