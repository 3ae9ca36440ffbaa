/*
 * Exercises the one registry that PPortRegistry::global() returns: registering and unregistering
 * ports, the notices sent for it, the port setup file, the descriptors of connected ports and the
 * interface for components. Because that registry outlives each test, the fixture clears its
 * settings and mappings on both sides of a test and attaches one direct listener and one deferred
 * dependent. Settings go from a port to an entry keyed by the port's ID, from there to an XML
 * file, and back to whichever port registers under that ID. The ports are locals, so a test that
 * registers one also has to unregister it before it ends.
 */
#include "host/devices/ports/PPortRegistry.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlFile.h"
#include "framework/files/tests/BaseFolders.h"
#include "framework/foundation/FHostClasses.h"
#include "host/devices/nodes/tests/DeviceTestSupport.h"
#include "host/devices/ports/PPort.h"
#include "host/devices/ports/PPortDescriptor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace devicetest;

namespace {

// Keeps the notices in the order they arrive, as pairs of port and code, so that a test can
// compare the entire sequence and not just a count.
class Listener : public IPortRegistryNotification {
public:
    virtual ~Listener() = default;
    void portRegistryChanged(PPort* port, int32 code) override { heard.emplace_back(port, code); }
    std::vector<std::pair<PPort*, int32>> heard;
};

class PPortRegistryTest : public BaseFolders {
protected:
    void SetUp() override {
        BaseFolders::SetUp();
        folder("prefs");
        // Clearing comes before the observers are attached, so that nothing it might announce ends
        // up in their records.
        registry().forgetAll();
        registry().addListener(&listener);
        registry().addDependent(&dependent);
    }
    void TearDown() override {
        // Both observers are members of the fixture while the registry lives on. Left attached,
        // they would leave it with pointers to destroyed objects.
        registry().removeListener(&listener);
        registry().removeDependent(&dependent);
        registry().forgetAll();
        BaseFolders::TearDown();
    }
    static PPortRegistry& registry() { return *PPortRegistry::global(); }
    std::string settingsFile() { return at("prefs") + "/Port Setup.xml"; }

    Listener listener;
    ChangeRecorder dependent;
};

// Builds one entry of the "Settings" list. A null userName leaves the key out, which is not the
// same as storing an empty name. The new object goes straight into queueAttributes, and the tests
// do not release it themselves.
FAttributes* settingsFor(const char* id, const char* userName, int64 hidden) {
    auto* entry = new FAttributes;
    entry->setString("ID", id, true);
    if (userName) entry->setString("UserName", userName, true);
    entry->setInt("Hidden", hidden);
    return entry;
}

TEST_F(PPortRegistryTest, NoticesReachListenersAtOnceAndDependentsLater) {
    TestDevice device("MIDI");
    TestInput port(&device, "In", "other");
    // Counts are compared with the number found at the start, so ports that are already registered
    // do not matter.
    const int32 before = registry().countPorts();
    ASSERT_TRUE(registry().registerPort(&port));
    EXPECT_FALSE(registry().registerPort(&port));
    EXPECT_EQ(registry().countPorts(), before + 1);
    EXPECT_TRUE(port.isRegistered());
    EXPECT_GT(port.getNumber(), 0);
    EXPECT_EQ(registry().findPortByNumber(port.getNumber()), &port);
    port.setUserName("Keys");
    port.setUserName("Keys");
    port.setVisible(false);
    port.setVisible(false);
    EXPECT_TRUE(registry().unregisterPortObject(&port));
    EXPECT_FALSE(registry().unregisterPortObject(&port));
    EXPECT_EQ(registry().countPorts(), before);
    // One notice for each real change: 100 for registering, 101 for the user name, 102 for hiding
    // and 100 again for unregistering. The repeated calls change nothing and add nothing here.
    const std::vector<std::pair<PPort*, int32>> expected = {{&port, 100}, {&port, 101}, {&port, 102}, {&port, 100}};
    EXPECT_EQ(listener.heard, expected);
    EXPECT_TRUE(dependent.messages.empty());
    deliverChanges();
    // Deferred delivery merges equal codes: the four notices hold 100 twice, so the dependent gets
    // three messages.
    EXPECT_EQ(dependent.messages, (std::vector<int32>{100, 101, 102}));
}

TEST_F(PPortRegistryTest, SystemPortsTakeAndGiveBackTheirSettings) {
    TestDevice device("MIDI");
    TestInput port(&device, "Port 1");
    FAttributes file;
    // The key starts with "O" although the port is an input object, because IDs name the direction
    // as seen from outside the device.
    file.queueAttributes("Settings", settingsFor("O|MIDI|Port 1", "Piano", 1));
    ASSERT_TRUE(saveAttributesToXmlFile(PPortRegistry::kSettingsFile, PPortRegistry::kRootName, file, false));
    // The file has to be loaded before the port registers, since registering is the moment a port
    // picks up its entry.
    ASSERT_TRUE(registry().loadPortSetup());

    ASSERT_TRUE(registry().registerPort(&port));
    EXPECT_STREQ(port.getUserName().str(), "Piano");
    EXPECT_FALSE(port.isVisible());
    for (const auto& [changed, code] : listener.heard)
        EXPECT_EQ(code, 100) << "settings arrive without a user name or visibility notice";

    port.setUserName("Organ");
    port.setVisible(true);
    ASSERT_TRUE(registry().unregisterPortObject(&port));
    // Unregistering writes the port's present state back into the entry: "Organ" replaces "Piano",
    // and for a visible port the "Hidden" key is removed, not set to 0.
    FAttributes* entry = registry().findSettings(PPortID("O|MIDI|Port 1"));
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->getString("UserName"), "Organ");
    EXPECT_FALSE(entry->contains("Hidden"));

    // A port of another subtype is not given settings.
    TestInput other(&device, "Port 1", "merged");
    // IDs carry no subtype, so the merged port has the very ID of this entry. The name "Kept"
    // would show up on it if the subtype were not checked.
    registry().findSettings(PPortID("O|MIDI|Port 1"))->setString("UserName", "Kept", true);
    registry().registerPort(&other);
    EXPECT_TRUE(other.getUserName().isEmpty());
    registry().unregisterPortObject(&other);
}

TEST_F(PPortRegistryTest, PortSetupSurvivesARestart) {
    TestDevice device("MIDI");
    TestOutput port(&device, "Port 1");
    registry().registerPort(&port);
    port.setUserName("Drums");
    registry().addMapping(new PPortIDMapping("I|Old|A", "I|MIDI|Port 1"));
    // The port is still registered here, so its user name has to reach the file without an
    // unregister coming first.
    ASSERT_TRUE(registry().savePortSetup());
    registry().unregisterPortObject(&port);
    ASSERT_TRUE(std::filesystem::exists(settingsFile()));

    // This plays the restart. Whatever is found after the load can only have come from the file.
    registry().forgetAll();
    ASSERT_TRUE(registry().loadPortSetup());
    EXPECT_EQ(registry().countSettings(), 1);
    ASSERT_EQ(registry().countMappings(), 1);
    auto* mapping = static_cast<PPortIDMapping*>(registry().getMappings().at(0));
    EXPECT_STREQ(mapping->sourceID.str(), "I|Old|A");
    EXPECT_STREQ(mapping->destID.str(), "I|MIDI|Port 1");
    // A different object, but the same device and port name give the same ID, "I|MIDI|Port 1", and
    // that is all the stored name is tied to.
    TestOutput again(&device, "Port 1");
    registry().registerPort(&again);
    EXPECT_STREQ(again.getUserName().str(), "Drums");
    registry().unregisterPortObject(&again);

    // With nothing to keep the file goes.
    registry().forgetAll();
    ASSERT_TRUE(registry().savePortSetup());
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

TEST_F(PPortRegistryTest, BadPortSetupFilesLeaveNothingBehind) {
    struct Case {
        const char* what;
        std::string text;
        bool loads;
    };
    // 50 << 20 is 52,428,800 characters inside an XML comment. The root is the right one and there
    // are no entries, so this file counts as readable and empty.
    std::string big = "<?xml version=\"1.0\"?>\n<PortSetup><!-- " + std::string(50 << 20, 'x') + " --></PortSetup>";
    const std::vector<Case> cases = {
        {"not XML", "\x01\x02 this is no archive", false},
        {"wrong root", "<?xml version=\"1.0\"?>\n<Other/>", false},
        {"50 MB of nothing to keep", big, true},
    };
    for (const Case& c : cases) {
        {
            // The enclosing block closes the stream, so the text is on disk before loadPortSetup
            // opens the file.
            std::ofstream out(settingsFile(), std::ios::binary);
            out << c.text;
        }
        // One mapping held beforehand tells the outcomes apart: a successful load replaces it,
        // giving 0, and a refused file leaves it, giving 1.
        registry().addMapping(new PPortIDMapping("I|A|B", "I|C|D"));
        const bool loaded = registry().loadPortSetup();
        EXPECT_EQ(loaded, c.loads) << c.what;
        EXPECT_EQ(registry().countMappings(), loaded ? 0 : 1) << c.what << ": a failed read changes nothing";
        registry().forgetAll();
    }
}

TEST_F(PPortRegistryTest, ManyEntriesLoad) {
    FAttributes file;
    for (int32 i = 0; i < 100000; ++i) {
        // The running number makes each ID different, so no entry can take the place of another
        // and the count must equal the number queued.
        const std::string id = "I|Device|Port " + std::to_string(i);
        file.queueAttributes("Settings", settingsFor(id.c_str(), nullptr, 1));
    }
    auto* broken = new FAttributes;
    broken->setString("SourceID", "I|A|B", true);
    file.queueAttributes("Mappings", broken);
    ASSERT_TRUE(saveAttributesToXmlFile(PPortRegistry::kSettingsFile, PPortRegistry::kRootName, file, false));
    ASSERT_TRUE(registry().loadPortSetup());
    EXPECT_EQ(registry().countSettings(), 100000);
    EXPECT_EQ(registry().countMappings(), 0) << "a mapping without its destination is dropped";
}

TEST_F(PPortRegistryTest, DescriptorsOfConnectedPorts) {
    TestDevice device("MIDI");
    TestOutput connected(&device, "Out");
    TestOutput unconnected(&device, "Idle");
    TestOutput merged(&device, "All", "merged");
    TestInput peer(&device, "In");
    for (PPort* port : std::vector<PPort*>{&connected, &unconnected, &merged})
        registry().registerPort(port);
    connected.setUserName("Main");
    ASSERT_TRUE(connected.connect(&peer));
    TestInput mergedPeer(&device, "In 2");
    ASSERT_TRUE(merged.connect(&mergedPeer));

    FAttributes setup;
    ASSERT_TRUE(registry().storePortDescriptors(&setup));
    // One of the three registered ports qualifies: "Idle" has no connection, and "All" is
    // connected but of subtype "merged". The peers were never registered.
    ASSERT_EQ(setup.getListCount("PortDescriptors"), 1);
    FAttributes* stored = setup.unqueueAttributes("PortDescriptors");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->getString("ID"), "I|MIDI|Out");
    EXPECT_STREQ(stored->getString("Type"), "midi");
    EXPECT_STREQ(stored->getString("Subtype"), "system");
    EXPECT_STREQ(stored->getString("UserName"), "Main");
    EXPECT_FALSE(stored->contains("SysName"));
    EXPECT_FALSE(stored->contains("Role"));
    stored->release();
    // The entry was read from the list above. Rewinding lets loadPortDescriptors begin with it
    // again.
    setup.rewindList("PortDescriptors");

    // An entry without "ID" ends the list; those before it stay.
    auto* noID = new FAttributes;
    noID->setString("Type", "midi", true);
    setup.queueAttributes("PortDescriptors", noID);
    auto* after = new FAttributes;
    after->setString("ID", "O|MIDI|Late", true);
    setup.queueAttributes("PortDescriptors", after);
    ASSERT_TRUE(registry().loadPortDescriptors(&setup));
    ASSERT_NE(registry().getPortDescriptors(), nullptr);
    // "I|MIDI|Out" is taken, the entry that has only a type stops the reading, and "O|MIDI|Late"
    // is never reached.
    EXPECT_EQ(registry().getPortDescriptors()->descriptors.getCount(), 1);
    registry().clearPortDescriptors();
    EXPECT_EQ(registry().getPortDescriptors(), nullptr);

    for (PPort* port : std::vector<PPort*>{&connected, &unconnected, &merged}) {
        // Links are cut while both ends still exist, so no port keeps a pointer to a local that
        // has been destroyed.
        port->disconnectAll();
        registry().unregisterPortObject(port);
    }
}

TEST_F(PPortRegistryTest, InterfaceForComponents) {
    TestDevice device("MIDI");
    TestOutput port(&device, "Out", "other");
    registry().registerPort(&port);
    // The port registered last is expected at the end of the list, hence count minus one.
    const int32 index = registry().countPorts() - 1;
    IPortRegistry& face = registry();
    EXPECT_EQ(face.getPort(index), static_cast<IPort*>(&port));
    EXPECT_EQ(face.getPort(-1), nullptr);
    EXPECT_EQ(face.getPort(face.countPorts()), nullptr);
    EXPECT_EQ(face.findPort("I|MIDI|Out"), static_cast<IPort*>(&port));
    for (const char* id : {"I|MIDI|Missing", "I|", "IMIDIOut", "", "I|MIDI|Out|"})
        EXPECT_EQ(face.findPort(id), nullptr) << id;
    EXPECT_EQ(registry().countPorts(), index + 1) << "looking up creates nothing";

    auto* result = new FTypes::StringResult;
    // The last argument picks the direction letter, and false gives "O". An empty device name
    // still returns 0 but replaces the earlier text with an empty one, while a null result object
    // returns 2.
    EXPECT_EQ(face.makePortID(result, "MIDI", "Out", false), 0);
    EXPECT_STREQ(result->getText().str(), "O|MIDI|Out");
    EXPECT_EQ(face.makePortID(result, "", "Out", true), 0);
    EXPECT_TRUE(result->getText().isEmpty());
    EXPECT_EQ(face.makePortID(nullptr, "MIDI", "Out", true), 2);
    result->release();

    TestInput peer(&device, "In");
    ASSERT_TRUE(port.connect(&peer));
    // Return codes of unregisterPort: 0 for a port that was registered, 1 for one that was not, 2
    // for an object that is no port. The links are cut in the first two cases.
    EXPECT_EQ(face.unregisterPort(static_cast<IPort*>(&port)), 0);
    EXPECT_EQ(peer.countConnections(), 0);
    ASSERT_TRUE(port.connect(&peer));
    EXPECT_EQ(face.unregisterPort(static_cast<IPort*>(&port)), 1) << "not registered: disconnected all the same";
    EXPECT_EQ(peer.countConnections(), 0);
    EXPECT_EQ(face.unregisterPort(static_cast<CmObject*>(&device)), 2);

    FHostClasses::runRegistrationHooks();
    // Creating by interface ID must hand out the existing registry. A second instance would have
    // ports and settings of its own.
    FUnknown* made = FHostClasses::createInstance(IPortRegistry::iid.getData());
    EXPECT_EQ(made, static_cast<FUnknown*>(&face));

    struct IDCase {
        const char* text;
        bool valid;
    };
    for (const IDCase& c : {IDCase{"I|A|B", true},
                            {"O|", true},
                            {"I|", true},
                            {"I", false},
                            {"X|A|B", false},
                            {"", false},
                            {"IA|B", false}})
        EXPECT_EQ(PPortID(c.text).isValidPortID(), c.valid) << c.text;
}

} // namespace
