/*
 * Exercises what a studio keeps besides its device tree: the state of stored devices, the list of
 * devices to make again, and the device windows with their menu and panel strip. State travels in
 * two forms, as attributes or through an archive, and comes back matched by device name; a record
 * whose device is absent waits in the studio until a device of that name is added. The fixture
 * owns one studio, and tests that need a separate writer build a second one beside it. The device
 * list and the strip's place live in the global default pool, which outlasts a studio, so the
 * fixture clears them around each test.
 */
#include "host/devices/studio/PStudioSetup.h"

#include "framework/foundation/tests/DependencyCheckTestSupport.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNewArchive.h"
#include "framework/foundation/FComponentDescription.h"
#include "framework/foundation/FComponentRegistry.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/menus/UTextButton.h"
#include "framework/ui/values/UValue.h"
#include "host/devices/nodes/tests/DeviceTestSupport.h"
#include "host/devices/studio/PPanelStrip.h"
#include "host/devices/studio/PStudio.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

using namespace devicetest;

namespace {

// A device the studio stores: its level goes into both stored forms.
class StoredDevice : public PDevice {
public:
    // The kStored flag makes the studio include the device in its state; a plain TestDevice
    // without it is left out. One text serves as both node name and device name.
    explicit StoredDevice(const char* name) : PDevice(name, name) { addNodeFlags(kStored); }
    bool storeAttributes(FAttributes& attributes) override {
        // The level is set before the failure is reported, so a failing device has already filled
        // in part of its attributes. The studio has to leave out the whole record, not just stop
        // there.
        attributes.setInt("Level", level);
        return !failStore && PDevice::storeAttributes(attributes);
    }
    bool loadAttributes(FAttributes& attributes) override {
        level = int32(attributes.getInt("Level"));
        return PDevice::loadAttributes(attributes);
    }
    // The base part goes first and the level after it. read() has to take them in the same order,
    // and the && stops at the first part that fails.
    bool write(FArchive& archive) override { return PDevice::write(archive) && archive.getStream()->writeInt32(level); }
    bool read(FArchive& archive) override { return PDevice::read(archive) && archive.getStream()->readInt32(&level); }
    int32 level = 0;
    bool failStore = false;
};

CmObject* createKeys(CmObject*, FComponentDescription* description) {
    return new TestDevice(description->getName().str());
}

// Owns the studio through one pointer. Tests that replace the studio halfway put the new one into
// the same pointer, because the destructor shuts down whatever it finds there.
class PStudioSetupTest : public ControlFixture {
protected:
    // The strip remembers where it was when it closed: each test starts with no such place, so that
    // the strip is placed at the desktop's edge.
    PStudioSetupTest() {
        forget();
        studio = new PStudio;
    }
    ~PStudioSetupTest() override {
        // The studio goes first: its strip closes with it and may leave its place in the defaults,
        // which forget() then removes. In the other order that place would reach the next test.
        PStudio::shutDown(studio);
        forget();
    }
    static void forget() {
        FDefaultPool::getGlobal()->removeDefaults(PStudio::kSetupGroup, 0);
        FDefaultPool::getGlobal()->removeDefaults("PPanelStrip", 0);
    }
    // The studio owns the device once it is added; the returned pointer is only for looking at it.
    // The level is set before the add, since adding to an active studio may replace it with a
    // waiting record's level.
    StoredDevice* stored(const char* name, int32 level) {
        auto* device = new StoredDevice(name);
        device->level = level;
        EXPECT_TRUE(studio->addDevice(device, 0));
        return device;
    }
    static std::vector<std::string> storedNames(FAttributes& attributes) {
        std::vector<std::string> out;
        // Reading moves through the list, so it is rewound first and the result does not depend on
        // what was read before.
        attributes.rewindList(PStudio::kStoredDevices);
        FTypes::String name;
        while (attributes.unqueueString(PStudio::kStoredDevices, name))
            out.push_back(name.str());
        return out;
    }
    // A state written by a studio of A = 1 and B = 2.
    static void writeTwo(FMemoryStream& out) {
        PStudio other;
        auto* a = new StoredDevice("A");
        a->level = 1;
        auto* b = new StoredDevice("B");
        b->level = 2;
        other.addDevice(a, 0);
        other.addDevice(b, 0);
        // The second argument selects writing; the tests pass false to read. The stream is left at
        // its end, so a caller that reads from it has to rewind it first.
        FNewArchive archive(&out, true);
        EXPECT_TRUE(other.writeState(archive));
        other.removeAllDevices();
    }

    PStudio* studio;
};

TEST_F(PStudioSetupTest, AMissingDeviceIsKeptWrittenAgainAndGivenToItsDeviceLater) {
    FAttributes state;
    {
        PStudio other;
        auto* a = new StoredDevice("A");
        a->level = 11;
        auto* b = new StoredDevice("B");
        b->level = 22;
        other.addDevice(a, 0);
        other.addDevice(b, 0);
        ASSERT_TRUE(other.storeState(state));
        other.removeAllDevices();
    }
    EXPECT_EQ(storedNames(state), (std::vector<std::string>{"A", "B"}));
    // This studio has only A. Loading the two records gives A its 11 and leaves B's 22 waiting,
    // hence one missing device.
    StoredDevice* a = stored("A", 0);
    EXPECT_TRUE(studio->loadState(state));
    EXPECT_EQ(a->level, 11);
    EXPECT_EQ(studio->countMissingDevices(), 1);

    FAttributes again;
    ASSERT_TRUE(studio->storeState(again));
    EXPECT_EQ(storedNames(again), (std::vector<std::string>{"A", "B"}));
    // No device B exists in this studio, so the 22 can only come from the record that was kept at
    // loading.
    ASSERT_TRUE(again.getAttributes("B"));
    EXPECT_EQ(again.getAttributes("B")->getInt("Level"), 22);

    // A device of another name that comes first does not take B's state.
    studio->activate();
    StoredDevice* c = stored("C", 0);
    EXPECT_EQ(c->level, 0);
    EXPECT_EQ(studio->countMissingDevices(), 1);
    // B is added with level 0 and has 22 as soon as it is in the active studio. The record is used
    // up by this, so the count of missing devices falls from 1 to 0.
    StoredDevice* b = stored("B", 0);
    EXPECT_EQ(b->level, 22);
    EXPECT_EQ(studio->countMissingDevices(), 0);
    studio->deactivate();
}

// Four devices, one name stored: F fails while storing, X carries the failure flag and Plain lacks
// kStored. The studio is not activated here and A is stored all the same, so it is the failure
// flag that excludes a device, not the lack of an activation.
TEST_F(PStudioSetupTest, OnlyStoredDevicesThatActivatedAreStoredAndAFailingOneIsLeftOut) {
    stored("A", 1);
    StoredDevice* failing = stored("F", 2);
    failing->failStore = true;
    StoredDevice* broken = stored("X", 3);
    broken->addNodeFlags(PDeviceNode::kActivationFailed);
    studio->addDevice(new TestDevice("Plain"), 0);
    FAttributes state;
    ASSERT_TRUE(studio->storeState(state));
    EXPECT_EQ(storedNames(state), std::vector<std::string>{"A"});
}

TEST_F(PStudioSetupTest, ArchiveFormRoundTripsAndDropsRecordsOfTheAttributeForm) {
    FMemoryStream bytes;
    writeTwo(bytes);
    // A here, B missing.
    StoredDevice* a = stored("A", 0);
    bytes.rewind();
    {
        FNewArchive archive(&bytes, false);
        ASSERT_TRUE(studio->readState(archive));
    }
    EXPECT_EQ(a->level, 1);
    EXPECT_EQ(studio->countMissingDevices(), 1);

    // A record from the attribute form joins, and is neither written nor counted.
    FAttributes state;
    {
        PStudio other;
        auto* c = new StoredDevice("C");
        other.addDevice(c, 0);
        // C exists only in the other studio, so loading this state adds a second waiting record
        // next to that of B: 2 missing devices.
        other.storeState(state);
        other.removeAllDevices();
    }
    studio->loadState(state);
    EXPECT_EQ(studio->countMissingDevices(), 2);
    FMemoryStream out;
    {
        FNewArchive archive(&out, true);
        ASSERT_TRUE(studio->writeState(archive));
    }
    // Writing the archive dropped the record of C, which came in attribute form. The record of B
    // came from an archive and stays.
    EXPECT_EQ(studio->countMissingDevices(), 1);
    out.rewind();
    // The archive form begins with the number of records as an int32, so it can be read from the
    // raw stream without a studio.
    int32 count = 0;
    ASSERT_TRUE(out.readInt32(&count));
    EXPECT_EQ(count, 2) << "A and the record of B";

    // Read by a studio that has B: B gets its level.
    PStudio::shutDown(studio);
    // A new studio holds no waiting records, so what B gets below must come from the stream. Its
    // level 2 has then passed through a studio that had no device B.
    studio = new PStudio;
    StoredDevice* b = stored("B", 0);
    out.rewind();
    FNewArchive archive(&out, false);
    ASSERT_TRUE(studio->readState(archive));
    EXPECT_EQ(b->level, 2);
    EXPECT_EQ(studio->countMissingDevices(), 1) << "A is missing now";
}

TEST_F(PStudioSetupTest, DamagedArchivesAreRefusedWithoutReadingPastTheirEnd) {
    FMemoryStream good;
    writeTwo(good);
    const std::vector<uint8> whole(good.getData(), good.getData() + good.getSize());
    stored("A", 0);
    // Cuts at different depths: 0 leaves no count at all, 2 half of its four bytes, 4 a count of
    // two with no record behind it. The last one lacks just the final byte, so even damage at the
    // very end has to make readState fail.
    for (size_t cut : {size_t(0), size_t(2), size_t(4), size_t(9), whole.size() / 2, whole.size() - 1}) {
        FMemoryStream bytes;
        bytes.write(whole.data(), int64(cut));
        bytes.rewind();
        FNewArchive archive(&bytes, false);
        EXPECT_FALSE(studio->readState(archive)) << cut;
    }
    // A count of 2^31 - 1 records, and a stream count far beyond the data.
    for (std::pair<int32, int32> header : {std::pair<int32, int32>{INT_MAX, 4}, {1, INT_MAX}, {1, -5}}) {
        FMemoryStream bytes;
        bytes.writeInt32(header.first);
        bytes.writeSizedString("Z");
        bytes.writeInt32(header.second);
        bytes.writeInt32(0);
        bytes.rewind();
        FNewArchive archive(&bytes, false);
        EXPECT_FALSE(studio->readState(archive)) << header.first << " " << header.second;
    }
}

CmObject* createStored(CmObject*, FComponentDescription* description) {
    return new StoredDevice(description->getName().str());
}

TEST_F(PStudioSetupTest, DeviceListLeavesOutSystemAndListDevicesAndIsRestoredThroughTheRegistry) {
    static bool registered = false;
    // The registry is global and outlives the test. exchange returns the old value, so the classes
    // are registered on the first run only, even if the test is repeated in one process.
    if (!std::exchange(registered, true)) {
        FComponentRegistry& registry = *FComponentRegistry::getGlobal();
        registry.registerComponent("Setup Devices", "Keys", FComponentDescription::kAnyNumber, createKeys, nullptr);
        registry.registerComponent("Setup Devices", "Store", FComponentDescription::kAnyNumber, createStored, nullptr);
    }
    auto* keys = new TestDevice("Keys");
    keys->setDeviceClass("Setup Devices");
    studio->addDevice(keys, 0);
    studio->addDevice(new TestDevice("System"), PDeviceNode::kNotRemovable | PDeviceNode::kSystem);
    studio->addDevice(new TestDevice("Listed"), PDeviceNode::kAddedByList);
    // No class is registered under this category. The device is still written to the list, and the
    // failure shows only when the list is restored.
    auto* unknown = new TestDevice("Unknown");
    unknown->setDeviceClass("Nowhere");
    studio->addDevice(unknown, 0);
    studio->storeDeviceList();
    auto* setup = static_cast<PStudioSetup*>(
        FDefaultPool::getGlobal()->getObject(PStudio::kSetupGroup, PStudio::kDeviceListKey, "PStudioSetup", 0));
    ASSERT_TRUE(setup);
    std::vector<std::pair<std::string, std::string>> items;
    for (int32 i = 0; i < setup->countItems(); ++i)
        items.emplace_back(setup->getItem(i)->category.str(), setup->getItem(i)->name.str());
    EXPECT_EQ(items,
              (std::vector<std::pair<std::string, std::string>>{{"Setup Devices", "Keys"}, {"Nowhere", "Unknown"}}));
    // Its attribute form.
    FAttributes form;
    setup->storeAttributes(form);
    PStudioSetup loaded;
    loaded.loadAttributes(form);
    ASSERT_EQ(loaded.countItems(), 2);
    EXPECT_STREQ(loaded.getItem(1)->name.str(), "Unknown");

    PStudio::shutDown(studio);
    // The list is in the default pool and not in the studio, so a new studio can restore it. It is
    // activated first to show that restoring leaves an active studio active.
    studio = new PStudio;
    studio->activate();
    studio->restoreDeviceList();
    EXPECT_TRUE(studio->isActive());
    ASSERT_EQ(studio->countDevices(), 1) << "the class that cannot be made is passed over";
    EXPECT_STREQ(studio->getDeviceAt(0)->getName().str(), "Keys");
    EXPECT_STREQ(studio->getDeviceAt(0)->getDeviceClass(), "Setup Devices");
    studio->deactivate();
}

UView* makeWindowContent(int32 id) {
    // The id goes into the width so that a test can tell which one the maker passed on: id 1 gives
    // 120 + 1 = 121.
    auto* view = new UView(URect(0, 0, 120 + id, 80));
    view->setName("Content");
    return view;
}

TEST_F(PStudioSetupTest, DeviceWindowsListByNameAndToggleByMenuTag) {
    devicetest::ChangeRecorder watcher;
    // The watcher lives on the stack, so it has to be removed from the studio before the test
    // ends.
    studio->addDependent(&watcher);
    EXPECT_TRUE(studio->addDeviceWindow("Mixer", 1, makeWindowContent, false));
    EXPECT_TRUE(studio->addDeviceWindow("Arp", 2, makeWindowContent, true));
    deliverChanges();
    EXPECT_EQ(std::count(watcher.messages.begin(), watcher.messages.end(), PStudio::kDeviceWindowsChanged), 1)
        << "deferred changes of one kind come as one";
    auto* menu = new UMenu;
    studio->buildDeviceWindowMenu(menu);
    // Items are sorted by name, so Arp comes first although it was added second. The tag is
    // 0x12000 plus the place in that order: Arp 0, Mixer 1.
    ASSERT_EQ(menu->countItems(), 2);
    EXPECT_STREQ(menu->getItem(0)->getTitle(), "Arp");
    EXPECT_EQ(menu->getItem(0)->getTag(), 0x12000);
    EXPECT_STREQ(menu->getItem(1)->getTitle(), "Mixer");
    EXPECT_EQ(menu->getItem(1)->getTag(), 0x12001);
    menu->release();

    FMessage select("MenuSelect");
    // This tag lies outside the range for device windows, so notify returns 0 and leaves the
    // message to others.
    select.setInt("Tag", 0x13000);
    EXPECT_EQ(studio->notify(&select), 0);
    select.setInt("Tag", 0x12001);
    EXPECT_EQ(studio->notify(&select), 1);
    PPanelMaker* mixer = studio->getDeviceWindow(1);
    ASSERT_TRUE(mixer->getShownWindow());
    EXPECT_TRUE(mixer->getShownWindow()->isShown());
    EXPECT_EQ(mixer->getShownWindow()->getFrame().getWidth(), 121);
    EXPECT_TRUE(mixer->ownsWindow(mixer->getShownWindow()));
    // The active window closes on the next toggle and opens on the one after.
    ASSERT_TRUE(mixer->getShownWindow()->isActiveWindow());
    studio->toggleDeviceWindowByName("Mixer");
    EXPECT_EQ(mixer->getShownWindow(), nullptr);
    studio->toggleDeviceWindowByName("Mixer");
    UWindow* shown = mixer->getShownWindow();
    ASSERT_TRUE(shown);
    // Another window in front: the toggle brings it forward and keeps it open.
    studio->toggleDeviceWindow(0);
    ASSERT_TRUE(studio->getDeviceWindow(0)->getShownWindow());
    EXPECT_FALSE(shown->isActiveWindow());
    studio->toggleDeviceWindow(1);
    EXPECT_EQ(mixer->getShownWindow(), shown);
    // Closed by the user: the maker forgets it and makes a new one when the manager asks.
    shown->close();
    EXPECT_EQ(mixer->getShownWindow(), nullptr);
    ASSERT_TRUE(mixer->newWindow(0));
    EXPECT_FALSE(mixer->getShownWindow()->isShown()) << "made without showing";

    // Here the second argument is the window's id, not its place in the list. The name fits but id
    // 9 does not, so nothing is removed. With a null name the id alone decides, and 1 is Mixer.
    EXPECT_FALSE(studio->removeDeviceWindow("Mixer", 9));
    EXPECT_TRUE(studio->removeDeviceWindow(nullptr, 1));
    EXPECT_EQ(studio->countDeviceWindows(), 1);
    FTypes::String name;
    EXPECT_TRUE(studio->getDeviceWindowName(0, name));
    EXPECT_STREQ(name.str(), "Arp");
    EXPECT_FALSE(studio->getDeviceWindowName(1, name));
    studio->removeDependent(&watcher);
}

UView* makeButtonWindow(int32 id) {
    auto* view = new UView(URect(0, 0, 60, 40));
    view->setName(id == 3 ? "Third" : "Other");
    return view;
}

TEST_F(PStudioSetupTest, StripSitsAtTheRightEdgeWithEqualButtonsAndTogglesByTag) {
    UDesktop* desktop = UDesktop::getDesktop();
    UDesktop::setDesktop(nullptr);
    // Titles of about 60 and 110 pixels.
    studio->addDeviceWindow("Arp", 1, makeButtonWindow, false);
    studio->addDeviceWindow("Big Mixer Console", 2, makeButtonWindow, false);
    studio->addDeviceWindow("Keys", 3, makeButtonWindow, false);
    studio->showPanelStrip();
    auto* strip = static_cast<PPanelStrip*>(studio->getPanelStrip());
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->isShown());
    std::vector<UView*> buttons;
    // The buttons are not direct children of the strip: they sit in the one child that has
    // children of its own. The frame has none and is passed over.
    for (int32 i = 0; i < strip->countChildren(); ++i)
        if (UView* child = strip->getChild(i); child->countChildren() > 0)
            for (int32 k = 0; k < child->countChildren(); ++k)
                buttons.push_back(child->getChild(k));
    ASSERT_EQ(buttons.size(), 3u);
    for (UView* button : buttons)
        EXPECT_EQ(button->getFrame().getWidth(), buttons[1]->getFrame().getWidth());
    // Button 1 has the longest title, and the others take its width. More than 80 shows that the
    // width follows that title and not the short ones.
    EXPECT_GT(buttons[1]->getFrame().getWidth(), 80);
    const URect& bounds = UDesktop::getBounds();
    EXPECT_EQ(strip->getFrame().right, bounds.right);
    EXPECT_EQ(strip->getFrame().top, bounds.top + 100);
    EXPECT_TRUE(matchesGolden("panel-strip", strip));

    // Tag 1002: the third window; tags up to 999 do nothing.
    auto* third = static_cast<UControl*>(buttons[2])->getValue();
    // The tag is 1000 plus the place of the window, so place 2 gives 1002. The strip is the
    // value's controller, and setting the value to 1 opens the window.
    EXPECT_EQ(third->getTag(), 1002);
    third->setAndNotify(1);
    ASSERT_TRUE(studio->getDeviceWindow(2)->getShownWindow());
    UIntValue other(0, 1);
    other.setController(strip, 999, false);
    other.setAndNotify(1);
    EXPECT_EQ(studio->getDeviceWindow(0)->getShownWindow(), nullptr);
    // A panel window closes on a second click.
    studio->getDeviceWindow(2)->getShownWindow()->activate();
    third->setAndNotify(1);

    // The strip shows again with a fourth window; closed, the studio forgets it.
    const int32 threeHigh = strip->getFrame().getHeight();
    studio->addDeviceWindow("Zoo", 4, makeButtonWindow, false);
    ASSERT_TRUE(studio->getPanelStrip());
    EXPECT_GT(studio->getPanelStrip()->getFrame().getHeight(), threeHigh);
    studio->getPanelStrip()->close();
    EXPECT_EQ(studio->getPanelStrip(), nullptr);
    UDesktop::setDesktop(desktop);
}

// The studio follows its panel strip only while it has one: neither the strip going first nor the
// studio going with the strip still open leaves a pair that would reach a gone object. The strip
// closes when the studio is deactivated or goes.
TEST_F(PStudioSetupTest, NoPairOutlivesThePanelStripOrTheStudio) {
    FDependencies* manager = FDependencies::instance;
    studio->showPanelStrip();
    UWindow* strip = studio->getPanelStrip();
    ASSERT_TRUE(strip);
    // changed() returns true when somebody follows the object. The same call returning false
    // further down shows that no pair is left.
    ASSERT_TRUE(manager->changed(strip, kChanged)) << "followed";
    // What its destructor tells, with the strip still there to be asked again.
    strip->changed(kDestroyed);
    EXPECT_EQ(studio->getPanelStrip(), nullptr);
    EXPECT_FALSE(manager->changed(strip, kChanged));
    // The studio has forgotten this strip, so it will not close it any more; the test has to.
    strip->close();

    GoneDependents gone;
    studio->showPanelStrip();
    strip = studio->getPanelStrip();
    ASSERT_TRUE(strip);
    // The extra reference keeps the strip in memory after the studio has closed it, so that it can
    // still be asked for its native window. release() gives it back.
    strip->addRef();
    PStudio::shutDown(studio);
    studio = new PStudio;
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(gone.found().empty()) << gone.found().front();
    EXPECT_FALSE(manager->changed(strip, kChanged));
    EXPECT_EQ(strip->getNativeWindow(), nullptr) << "closed with its studio";
    strip->release();

    studio->activate();
    studio->showPanelStrip();
    strip = studio->getPanelStrip();
    ASSERT_TRUE(strip);
    strip->addRef();
    studio->deactivate();
    EXPECT_EQ(studio->getPanelStrip(), nullptr);
    EXPECT_EQ(strip->getNativeWindow(), nullptr) << "closed on deactivation";
    strip->release();
}

TEST_F(PStudioSetupTest, AnEmptyStripIsTheRowColumnsMinimalSize) {
    studio->showPanelStrip();
    UWindow* strip = studio->getPanelStrip();
    ASSERT_TRUE(strip);
    EXPECT_LE(strip->getFrame().getWidth(), 10);
    EXPECT_EQ(strip->countChildren(), 2) << "the frame and the empty row-column";
    studio->showPanelStrip();
    EXPECT_EQ(studio->getPanelStrip(), strip) << "activated, not made again";
    // Settings go into the global default pool under their group name, so the group is removed at
    // the end to keep it out of other tests.
    EXPECT_TRUE(studio->setSettingValue("Studio Test", "Value", 5));
    int32 value = 0;
    EXPECT_TRUE(studio->getSettingInt("Studio Test", "Value", value));
    EXPECT_EQ(value, 5);
    FDefaultPool::getGlobal()->removeDefaults("Studio Test", 0);
}

} // namespace
