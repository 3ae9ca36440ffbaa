/*
 * Checks the studio as the holder of devices: how it names, finds, activates, opens and removes
 * them, and how components and messages reach it. Devices come in through addDevice, or are made
 * from the component registry by class ID, by category and name, or by menu tag. Test devices and
 * detectors write what happens to them into static lists, because the order of calls is often what
 * is compared. The registry, default pool, messenger, alerts and translator are shared by the
 * whole process, so SetUp empties the logs, classes are registered once, and tests cancel or reset
 * what they changed.
 */
#include "host/devices/studio/PStudio.h"

#include "framework/files/tests/BaseFolders.h"
#include "framework/foundation/FComponentDescription.h"
#include "framework/foundation/FComponentRegistry.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/foundation/IComponentBase.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "host/devices/nodes/tests/DeviceTestSupport.h"
#include "host/devices/ports/PPortRegistry.h"
#include "host/devices/studio/PDeviceTree.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace devicetest;

namespace {

// The detectors are made through the registry while the studio handles a request, and the test
// holds no pointer to them. They log here instead, and SetUp empties the list.
std::vector<std::string> calls;

// A "Device Detection" component that reports what it is asked to do.
class Detector : public CmObject, public IComponentBase, public IDeviceDetector {
public:
    // Only the pointers are kept, so the texts must outlive the detector; the create functions
    // pass string literals.
    Detector(const char* category, const char* name) : category(category), name(name) {}
    int32 queryInterface(const TUID iid, void** obj) override {
        CM_QUERY_INTERFACE(iid, obj, IComponentBase)
        CM_QUERY_INTERFACE(iid, obj, IDeviceDetector)
        return CmObject::queryInterface(iid, obj);
    }
    CM_DELEGATE_REFCOUNT(CmObject)
    int32 initialize(FUnknown* context) override {
        calls.push_back(std::string("initialize ") + name);
        // The host context answers the studio's device list.
        void* list = nullptr;
        // Logged only when there is a context and it answers the query, so this line in the
        // expected calls proves that the detector could reach the device list while initializing.
        if (context && context->queryInterface(IDeviceList2::iid.getData(), &list) == kResultOk)
            calls.push_back("context is the device list");
        return kResultOk;
    }
    int32 terminate() override {
        calls.push_back(std::string("terminate ") + name);
        return kResultOk;
    }
    int32 getInfo(PDeviceDetectorInfo& info) override {
        // strncpy pads a shorter text with zeros but does not write the last byte here, so the
        // caller has to hand in info with that byte already zero.
        std::strncpy(info.category, category, sizeof info.category - 1);
        std::strncpy(info.name, name, sizeof info.name - 1);
        return kResultOk;
    }
    int32 detect() override {
        calls.push_back(std::string("detect ") + name);
        return kResultOk;
    }
    const char* category;
    const char* name;
};

// The three detectors differ in what getInfo reports: this one has the category and name asked for
// by default, the next has another category, and the third another name.
CmObject* createRemoteDetector(CmObject*, FComponentDescription*) {
    return new Detector("Remote Devices", "Plug and Play");
}
CmObject* createOtherDetector(CmObject*, FComponentDescription*) {
    return new Detector("Local Devices", "Plug and Play");
}
CmObject* createNamedDetector(CmObject*, FComponentDescription*) {
    return new Detector("Remote Devices", "Network");
}
CmObject* createDevice(CmObject*, FComponentDescription* description) {
    return new TestDevice(description->getName().str());
}

// The Keys class is registered under this ID, which lets a test create it without giving category
// and name.
const FUID kKeysID{0x0AAA0001, 0x0BBB0002, 0x0CCC0003, 0x0DDD0004};

class PStudioTest : public BaseFolders {
protected:
    void SetUp() override {
        BaseFolders::SetUp();
        folder("components");
        // Set before the studio is made, so that a search for components goes to this test's own
        // folder.
        setenv(FComponentRegistry::kFolderVariable, at("components").c_str(), 1);
        calls.clear();
        // Opened devices and shown alerts are static lists; without clearing them a test would see
        // entries of the one before.
        TestDevice::opened.clear();
        UAlert::clearShownMessages();
        studio = new PStudio;
    }
    void TearDown() override {
        // One test shuts the studio down itself and leaves a null pointer, so this call has to
        // accept null.
        PStudio::shutDown(studio);
        unsetenv(FComponentRegistry::kFolderVariable);
        BaseFolders::TearDown();
    }
    // The registry outlives each test, so only the first call registers. Mixer may exist once in a
    // studio, Keys any number of times, and only Keys gets an ID.
    static void registerDevices() {
        static bool registered = false;
        if (std::exchange(registered, true)) return;
        FComponentRegistry& registry = *FComponentRegistry::getGlobal();
        registry.registerComponent("Test Devices", "Mixer", FComponentDescription::kSingleInstance, createDevice,
                                   nullptr);
        registry.registerComponent("Test Devices", "Keys", FComponentDescription::kAnyNumber, createDevice, &kKeysID);
    }
    TestDevice* add(const char* name, const char* shownName, int32 flags = 0) {
        auto* device = new TestDevice(name, shownName);
        EXPECT_TRUE(studio->addDevice(device, flags));
        return device;
    }

    PStudio* studio = nullptr;
};

// Two numberings run side by side. Device names are unique over the whole studio, so three devices
// called N become N, N 2 and N 3. Node names are numbered apart from them, so the third stays
// Other.
TEST_F(PStudioTest, DevicesAreNumberedByDeviceName) {
    ChangeRecorder watcher;
    studio->addDependent(&watcher);
    TestDevice* first = add("Synth", "N");
    TestDevice* second = add("Synth", "N");
    TestDevice* third = add("Other", "N");
    EXPECT_STREQ(first->getDeviceName().str(), "N");
    EXPECT_STREQ(second->getDeviceName().str(), "N 2");
    EXPECT_STREQ(third->getDeviceName().str(), "N 3");
    EXPECT_STREQ(second->getName().str(), "Synth 2") << "the tree numbers node names on its own";
    EXPECT_STREQ(third->getName().str(), "Other");
    EXPECT_FALSE(studio->addDevice(first, 0)) << "already in the studio";
    EXPECT_FALSE(studio->addDevice(nullptr, 0));
    // Notices are deferred until here. Three additions give one message, and the two refused ones
    // add none.
    deliverChanges();
    studio->removeDependent(&watcher);
    EXPECT_EQ(watcher.messages, std::vector<int32>{PStudio::kDevicesChanged});

    EXPECT_EQ(studio->findDevice("Synth 2"), second);
    EXPECT_EQ(studio->findDevice("N 3"), third) << "by device name as well";
    EXPECT_EQ(studio->findDeviceByName("N 2"), second);
    EXPECT_EQ(studio->findDeviceOfKind("PDevice"), first);
    EXPECT_EQ(studio->countDevicesOfClass("Synth"), 2) << "the class name stays when the node name is numbered";

    // The device is still called N 3 when the new name is looked for. N, N 2 and N 3 all count as
    // taken, so it gets N 4.
    studio->renameDevice(third, "N");
    EXPECT_STREQ(third->getDeviceName().str(), "N 4") << "a name the device answers to itself is taken too";
    studio->renameDevice(third, "Fresh");
    EXPECT_STREQ(third->getDeviceName().str(), "Fresh");

    auto* numbered = new TestDevice("Drum", "Kit");
    // The number counts from zero, so 1 gives the suffix 2 on both names. The last argument
    // decides on removal: true sets only kAddedByList, false adds kSystem.
    ASSERT_TRUE(studio->addNumberedDevice(numbered, 1, true));
    EXPECT_STREQ(numbered->getName().str(), "Drum 2");
    EXPECT_STREQ(numbered->getDeviceName().str(), "Kit 2");
    EXPECT_EQ(numbered->getNodeFlags(), uint32(PDeviceNode::kAddedByList));
    auto* clash = new TestDevice("Drum", "Kit");
    // Number 1 is taken by the first Drum. The refused device keeps its name and still belongs to
    // the test, which can therefore add it again with number 0.
    EXPECT_FALSE(studio->addNumberedDevice(clash, 1, false));
    EXPECT_STREQ(clash->getName().str(), "Drum") << "nothing changes";
    ASSERT_TRUE(studio->addNumberedDevice(clash, 0, false));
    EXPECT_EQ(clash->getNodeFlags(), uint32(PDeviceNode::kAddedByList | PDeviceNode::kSystem));

    auto* child = new TestNode("Inner", kRedID);
    first->addChild(child);
    // A path starts at the device and separates names with a backslash. findDeviceChild takes only
    // the child's own name, so the same path finds nothing there.
    EXPECT_EQ(studio->findNodeByPath("Synth\\Inner"), child);
    EXPECT_EQ(studio->findDeviceChild("Inner"), child);
    EXPECT_EQ(studio->findDeviceChild("Synth\\Inner"), nullptr);
}

TEST_F(PStudioTest, UnremovableDevicesStayWithAnAlert) {
    TestDevice* setup = add("Port Setup", "Port Setup", PDeviceNode::kNotRemovable);
    TestDevice* plain = add("Plain", "Plain");
    EXPECT_FALSE(studio->removeDevice(setup));
    EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>{"This device \"Port Setup\" can not be removed."});
    EXPECT_EQ(studio->countDevices(), 2);
    // The cast picks the overload. The one for PDevice returns a bool and shows an alert; the one
    // for the interface returns 2 for a refusal and 0 for success, without an alert.
    EXPECT_EQ(studio->removeDevice(static_cast<IDevice2*>(setup)), 2) << "through the interface without alert";
    EXPECT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_EQ(studio->removeDevice(static_cast<CmObject*>(studio)), 2);
    EXPECT_EQ(studio->removeDevice(static_cast<IDevice2*>(plain)), 0);
    EXPECT_EQ(studio->countDevices(), 1);
}

TEST_F(PStudioTest, TranslatedAlertsAreFormatsOnlyWithOneText) {
    struct Case {
        const char* translation;
        const char* shown;
    };
    // The translation is used as a printf format with the device name as its one argument. %n
    // would write to memory, a second %s would read an argument that is not there, and a text
    // without %s would lose the name; these three fall back to the English text. %% is accepted
    // and prints one percent sign.
    const std::vector<Case> cases = {
        {"Das Gerät \"%s\" bleibt.", "Das Gerät \"Setup\" bleibt."},
        {"%s ist 100%% fest", "Setup ist 100% fest"},
        {"%n%s", "This device \"Setup\" can not be removed."},
        {"%s %s", "This device \"Setup\" can not be removed."},
        {"kein Name", "This device \"Setup\" can not be removed."},
    };
    TestDevice* setup = add("Setup", "Setup", PDeviceNode::kNotRemovable);
    for (const Case& c : cases) {
        UTranslator& translator = UTranslator::get();
        // Reset in each round, so that a translation from the round before cannot answer for this
        // one.
        translator.reset();
        translator.addTranslation("This device \"%s\" can not be removed.", translator.getLanguageCode(),
                                  c.translation);
        UAlert::clearShownMessages();
        EXPECT_FALSE(studio->removeDevice(setup));
        EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>{c.shown}) << c.translation;
    }
    UTranslator::get().reset();
}

TEST_F(PStudioTest, ActivationHappensOnce) {
    // Put there so that the check after activation has something to miss: activating removes this
    // group.
    FDefaultPool::getGlobal()->getDefaults("MIDIPortReassign", 0, true)->setInt("Port", 3);
    TestDevice* first = add("A", "A");
    TestDevice* failing = add("B", "B");
    failing->failActivation = true;
    studio->activate();
    studio->activate();
    EXPECT_TRUE(studio->isActive());
    EXPECT_EQ(first->activations, 1);
    EXPECT_TRUE(failing->hasNodeFlag(PDeviceNode::kActivationFailed));
    EXPECT_EQ(FDefaultPool::getGlobal()->getDefaults("MIDIPortReassign", 0, false), nullptr);
    EXPECT_TRUE(FMessenger::instance->hasPendingMessages(static_cast<CmObject*>(studio)));

    TestDevice* late = add("C", "C");
    EXPECT_EQ(late->activations, 1) << "a device added to an active studio is activated";
    studio->deactivate();
    studio->deactivate();
    EXPECT_EQ(first->deactivations, 1);
    EXPECT_EQ(failing->deactivations, 0) << "its activation failed";
    EXPECT_FALSE(studio->isActive());
    // Activation left a message addressed to the studio. It is cancelled because TearDown takes
    // the studio away.
    FMessenger::instance->cancelMessages(static_cast<CmObject*>(studio), nullptr);
}

TEST_F(PStudioTest, OpeningGoesOnAfterADeviceThatAddsAnother) {
    add("A", "A");
    TestDevice* b = add("B", "B");
    add("C", "C");
    // While B opens at place 1, a device is inserted at place 0 and B moves to place 2. A loop
    // that simply counted on would open B twice. The expected list has B once and C after it, and
    // the inserted device is not opened.
    b->onOpen = [](TestDevice*) {
        auto* added = new TestDevice("Added", "Added");
        PStudio::getStudio()->getDeviceTree()->getRootNode()->insertChild(added, 0);
    };
    studio->openDevices();
    // The second call finds the studio already open and opens nothing again.
    studio->openDevices();
    EXPECT_EQ(TestDevice::opened, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(studio->getState() & PStudio::kOpen);
}

TEST_F(PStudioTest, DetectionCallsTheMatchingComponents) {
    static bool registered = false;
    FComponentRegistry& registry = *FComponentRegistry::getGlobal();
    if (!std::exchange(registered, true)) {
        registry.registerComponent(PStudio::kDetectionCategory, "A remote", 1, createRemoteDetector, nullptr);
        registry.registerComponent(PStudio::kDetectionCategory, "B local", 1, createOtherDetector, nullptr);
        registry.registerComponent(PStudio::kDetectionCategory, "C network", 1, createNamedDetector, nullptr);
    }
    FMessage message(PStudio::kDetectDevices);
    EXPECT_EQ(studio->notify(&message), 1);
    // Each detector is initialized, asked for its info and terminated, but detect is called only
    // where both category and name fit. The second differs in category and the third in name, so
    // they go without it. The names they were registered under play no part.
    const std::vector<std::string> expected = {"initialize Plug and Play",   "context is the device list",
                                               "detect Plug and Play",       "terminate Plug and Play",
                                               "initialize Plug and Play",   "context is the device list",
                                               "terminate Plug and Play",    "initialize Network",
                                               "context is the device list", "terminate Network"};
    EXPECT_EQ(calls, expected);
    calls.clear();
    // A null name matches any name, so the category alone decides.
    studio->detectDevices("Remote Devices", nullptr);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "detect Network"), 1) << "no name: every one of the category";
}

TEST_F(PStudioTest, ComponentsReachTheDeviceList) {
    FHostClasses::runRegistrationHooks();
    for (const FUID* id : {&IDeviceList2::iid, &IDeviceList::iid}) {
        FUnknown* list = FHostClasses::createInstance(id->getData());
        // The studio has several bases, so its FUnknown address depends on the path of the cast.
        // Going through IDeviceList2 gives the one that is handed out for both IDs.
        EXPECT_EQ(list, static_cast<FUnknown*>(static_cast<IDeviceList2*>(studio)));
    }
    registerDevices();
    IDeviceList2& list = *studio;
    IDevice2* keys = list.createDevice(kKeysID.getData(), 0, true);
    ASSERT_NE(keys, nullptr);
    EXPECT_STREQ(keys->getDeviceNameText(), "Keys");
    // The number counts from zero here too: 1 makes the second Keys, named Keys 2.
    IDevice2* second = list.createDevice("Test Devices", "Keys", 1, false);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->getDeviceNameText(), "Keys 2");
    // Without a class name nothing is made or added, which is why the count below is still 2.
    EXPECT_EQ(list.createDevice("Test Devices", nullptr, 0, true), nullptr);
    EXPECT_EQ(list.createDevice(FUID().getData(), 0, true), nullptr);
    EXPECT_EQ(list.countDevices(), 2);
    EXPECT_EQ(list.getDevice(1), second);
    EXPECT_EQ(list.getDevice(2), nullptr);
    EXPECT_EQ(list.getDeviceOfClass("Keys", 1), second);
    EXPECT_EQ(list.getDeviceOfClass("Keys", 2), nullptr);
}

TEST_F(PStudioTest, AddDeviceMenuAndSingleInstances) {
    registerDevices();
    // A category without classes still takes a place, so Test Devices is number 2. Adding a
    // category twice has no effect, otherwise its classes would be in the menu twice.
    studio->addDeviceClass("Nothing Here");
    studio->addDeviceClass("Test Devices");
    studio->addDeviceClass("Test Devices");
    UMenu* menu = studio->buildAddDeviceMenu();
    std::vector<int32> tags;
    for (int32 i = 0; i < menu->getItems().getCount(); ++i)
        tags.push_back(static_cast<UMenuItem*>(menu->getItems().at(i))->getTag());
    // Categories: 0 "Device Class", 1 "Nothing Here", 2 "Test Devices"; classes by name: Keys, Mixer.
    EXPECT_EQ(tags, (std::vector<int32>{2 | (0 << 8), 2 | (1 << 8)}));
    menu->release();

    // The low byte of the tag is the category and the next byte the class within it: 2 | (1 << 8)
    // is 258, category 2 and class 1, the Mixer. A plain 2 means class 0, Keys.
    PDevice* mixer = studio->createDeviceFromMenu(2 | (1 << 8));
    ASSERT_NE(mixer, nullptr);
    EXPECT_STREQ(mixer->getDeviceClass(), "Test Devices");
    EXPECT_EQ(studio->createDeviceFromMenu(2 | (1 << 8)), nullptr);
    EXPECT_EQ(UAlert::getShownMessages(), std::vector<std::string>{"The Studio can only have one \"Mixer\"!"});
    EXPECT_NE(studio->createDeviceFromMenu(2), nullptr) << "keys, any number";
    EXPECT_NE(studio->createDeviceFromMenu(2), nullptr);
    EXPECT_EQ(studio->countDevices(), 3);
    // Category 7 does not exist, so a tag that was not taken from the menu makes nothing.
    EXPECT_EQ(studio->createDeviceFromMenu(7), nullptr);
}

TEST_F(PStudioTest, MessagesAndNoticesReachTheDevices) {
    TestDevice* device = add("Synth", "Synth");
    auto* input = new TestInput(device, "In", "other");
    device->addInput(input, false);
    FMessage broadcast("Broadcast");
    broadcast.setString("Message", "Reset MIDI");
    EXPECT_EQ(studio->notify(&broadcast), 1);
    EXPECT_EQ(input->received, std::vector<std::string>{"Reset MIDI"});
    FMessage menu("MenuSelect");
    // No device window exists here, yet the tag counts as handled: the range it lies in decides,
    // not whether there is a window for it. 0x13000 is outside that range.
    menu.setInt("Tag", 0x12003);
    EXPECT_EQ(studio->notify(&menu), 1);
    menu.setInt("Tag", 0x13000);
    EXPECT_EQ(studio->notify(&menu), 0);
    FMessage other("Other");
    EXPECT_EQ(studio->notify(&other), 0);

    // While active, a change of the registered ports asks for detection.
    studio->activate();
    // Activation posts a message of its own. It is cancelled first, so that one found pending
    // below can only come from the added port.
    FMessenger::instance->cancelMessages(static_cast<CmObject*>(studio), nullptr);
    auto* offered = new TestInput(device, "Offered", "other");
    // With true the input is registered as a port as well, and that change is what the active
    // studio reacts to. The notice is deferred, so deliverChanges has to run before the check.
    device->addInput(offered, true);
    deliverChanges();
    EXPECT_TRUE(FMessenger::instance->hasPendingMessages(static_cast<CmObject*>(studio)));
    studio->deactivate();
    FMessenger::instance->cancelMessages(static_cast<CmObject*>(studio), nullptr);
}

TEST_F(PStudioTest, ShutDownRemovesTheDevicesFromTheLast) {
    // Static because the destructor of a local struct cannot use ordinary local variables of the
    // function. It is emptied for repeated runs.
    static std::vector<std::string> gone;
    gone.clear();
    struct Leaving : TestDevice {
        using TestDevice::TestDevice;
        ~Leaving() override { gone.push_back(getName().str()); }
    };
    for (const char* name : {"A", "B", "C"})
        studio->addDevice(new Leaving(name), 0);
    // The modified device is given the kStored flag first, as the studio's own modified state is
    // about what it would store.
    studio->getDeviceAt(1)->addNodeFlags(PDeviceNode::kStored);
    studio->getDeviceAt(1)->setModified();
    EXPECT_TRUE(studio->isModified());
    studio->clearModified();
    EXPECT_FALSE(studio->isModified());
    PStudio::shutDown(studio);
    // Keeps TearDown from shutting down a studio that is already gone.
    studio = nullptr;
    EXPECT_EQ(gone, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(PStudio::getStudio(), nullptr);
}

} // namespace
