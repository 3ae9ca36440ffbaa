/*
 * Checks how alias ports stand in for ports that are described but not present, and how the
 * registry resolves IDs, references and stored port lists to ports. A lookup tries the registered
 * port, then the first mapping of the ID, then the fitting port with the fewest connections, and
 * last makes an alias port if a descriptor exists. The tests share one global registry, so each
 * starts and ends with it forgotten, and they unregister their local ports themselves. Alias ports
 * without connections go only when posted messages are dispatched.
 */
#include "host/devices/ports/PAliasPort.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/tests/BaseFolders.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmArray.h"
#include "framework/object/CmString.h"
#include "host/devices/nodes/tests/DeviceTestSupport.h"
#include "host/devices/ports/PPortDescriptor.h"
#include "host/devices/ports/PPortRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace devicetest;

namespace {

class Listener : public IPortRegistryNotification {
public:
    virtual ~Listener() = default;
    void portRegistryChanged(PPort* port, int32 code) override { heard.push_back(port); }
    std::vector<PPort*> heard;
};

// Gives each test its own folders and a registry without descriptors, mappings or alias ports.
// Registered ports are not covered by forgetAll, so a test has to unregister its own before they
// go out of scope.
class AliasPortTest : public BaseFolders {
protected:
    void SetUp() override {
        BaseFolders::SetUp();
        folder("prefs");
        registry().forgetAll();
    }
    // The port lists of the last test are kept in the global default pool under "AliasTest" and
    // would otherwise outlive it. The base class cleans up last, as it was set up first.
    void TearDown() override {
        registry().forgetAll();
        FDefaultPool::getGlobal()->removeDefaults("AliasTest", 0);
        BaseFolders::TearDown();
    }
    static PPortRegistry& registry() { return *PPortRegistry::global(); }
    static void deliver() { FMessenger::instance->dispatch(); }
    // The studio setup's descriptors: one per (ID, type, subtype, system name, user name).
    static void describe(std::initializer_list<std::vector<const char*>> rows) {
        FAttributes setup;
        for (const auto& row : rows) {
            PPortDescriptor descriptor;
            descriptor.id.assign(row[0]);
            descriptor.type.assign(row.size() > 1 ? row[1] : "midi");
            if (row.size() > 2) descriptor.subType.assign(row[2]);
            if (row.size() > 3) descriptor.sysName.assign(row[3]);
            if (row.size() > 4) descriptor.userName.assign(row[4]);
            setup.queueStoredObject("PortDescriptors", &descriptor, true);
        }
        registry().loadPortDescriptors(&setup);
    }
    // The caller owns the result and releases it after making the alias port.
    static PPortDescriptor* descriptorOf(const char* id, const char* type = "midi") {
        auto* descriptor = new PPortDescriptor;
        descriptor->id.assign(id);
        descriptor->type.assign(type);
        return descriptor;
    }
};

TEST_F(AliasPortTest, AnAliasStandsForTheDescribedPort) {
    struct Case {
        const char* id;
        bool output;
        const char* name;
        const char* device;
    };
    // An ID reads direction, device and port name, split by "|". "I|MIDI|Port 1" is therefore an
    // output called "Port 1" of the device "MIDI".
    for (const Case& c : {Case{"I|MIDI|Port 1", true, "Port 1", "MIDI"}, Case{"O|Synth|In", false, "In", "Synth"},
                          Case{"O||In", false, "In", ""}}) {
        PPortDescriptor* descriptor = descriptorOf(c.id);
        PAliasPort alias(descriptor);
        // The alias port is used after this release, so it must not depend on the caller's
        // reference.
        descriptor->release();
        EXPECT_EQ(alias.isOutput(), c.output) << c.id;
        EXPECT_STREQ(alias.getName().str(), c.name);
        FString text;
        // "O||In" has an empty device field and still answers true; only an ID without both
        // separators, as in the loop below, answers false.
        EXPECT_TRUE(alias.getDeviceName(text));
        // An empty text may hold a null pointer, which the string comparison would not treat as
        // equal to "".
        EXPECT_STREQ(text.str() ? text.str() : "", c.device);
        EXPECT_STREQ(alias.getType(), "midi");
        EXPECT_STREQ(alias.getSubType(), "alias");
        alias.getDisplayName(text);
        EXPECT_EQ(std::string(text.str()), std::string("Missing: ") + c.name);
        EXPECT_TRUE(alias.getID(text));
        EXPECT_STREQ(text.str(), c.id);
        EXPECT_TRUE(alias.isKindOf("PPort"));
        EXPECT_STREQ(alias.getClassName(), "PAliasPort");
    }
    // IDs without the separators name no port and no device.
    for (const char* odd : {"I|NoPort", "plain", ""}) {
        PPortDescriptor* descriptor = descriptorOf(odd);
        PAliasPort alias(descriptor);
        descriptor->release();
        FString text;
        EXPECT_TRUE(alias.getName().isEmpty()) << odd;
        EXPECT_FALSE(alias.getDeviceName(text)) << odd;
        alias.getDisplayName(text);
        // Only the prefix is left when the ID gives no port name.
        EXPECT_STREQ(text.str(), "Missing: ");
    }
}

TEST_F(AliasPortTest, AMappingWinsThenTheLeastConnectedFittingPortThenANewAlias) {
    TestDevice midi("MIDI"), other("Other"), keys("Keys");
    // "Elsewhere" does not fit the descriptor by name, so this port can be found only through a
    // mapping. The other two both fit and differ in their device.
    TestOutput first(&midi, "Port 1"), second(&other, "Port 1"), mapped(&midi, "Elsewhere");
    TestInput user(&keys, "In");
    // The order matters: first is registered before second and wins when their connection counts
    // are equal.
    for (PPort* port : {static_cast<PPort*>(&first), static_cast<PPort*>(&second), static_cast<PPort*>(&mapped)})
        registry().registerPort(port);
    describe({{"I|Gone|Port 1"}});

    // Equal counts: the first registered; one connection more loses to a later port.
    EXPECT_EQ(registry().findPortByID(PPortID("I|Gone|Port 1"), true), &first);
    // The counts are now 1 for first and 0 for second, so second wins; the disconnect below makes
    // them equal again.
    first.connect(&user);
    EXPECT_EQ(registry().findPortByID(PPortID("I|Gone|Port 1"), true), &second);
    first.disconnect(&user);

    // The first mapping of the ID decides; an unregistered destination ends the walk.
    registry().addMapping(PPortID("I|Gone|Port 1"), PPortID("I|Nowhere|X"));
    registry().addMapping(PPortID("I|Gone|Port 1"), PPortID("I|MIDI|Elsewhere"));
    EXPECT_EQ(registry().countMappings(), 2);
    EXPECT_EQ(registry().findPortByID(PPortID("I|Gone|Port 1"), true), &first) << "the second mapping is never tried";
    // Clears the descriptors together with the mappings, hence the second describe. The registered
    // ports stay, as the lookup of mapped shows.
    registry().forgetAll();
    describe({{"I|Gone|Port 1"}});
    registry().addMapping(PPortID("I|Gone|Port 1"), PPortID("I|MIDI|Elsewhere"));
    registry().addMapping(PPortID("I|Gone|Port 1"), PPortID("I|MIDI|Elsewhere"));
    EXPECT_EQ(registry().countMappings(), 1) << "a pair is listed once";
    EXPECT_EQ(registry().findPortByID(PPortID("I|Gone|Port 1"), true), &mapped);

    // Mapped cycles and self mappings end: the destination is not resolved again.
    registry().addMapping(PPortID("I|A|X"), PPortID("I|A|X"));
    // Y leads to Z, which is not registered, and the lookup stops there without following Z back
    // to Y.
    registry().addMapping(PPortID("I|A|Y"), PPortID("I|A|Z"));
    registry().addMapping(PPortID("I|A|Z"), PPortID("I|A|Y"));
    EXPECT_EQ(registry().findPortByID(PPortID("I|A|Y"), true), nullptr);
    EXPECT_EQ(registry().findPortByID(PPortID("I|A|X"), true), nullptr);
    EXPECT_EQ(registry().countAliasPorts(), 0) << "no descriptor, no alias";

    // Nothing fits: an alias, found again by the next lookup.
    describe({{"I|Gone|Unknown"}});
    PPort* alias = registry().findPortByID(PPortID("I|Gone|Unknown"), true);
    ASSERT_TRUE(alias);
    EXPECT_TRUE(alias->isSubType("alias"));
    EXPECT_EQ(registry().findPortByID(PPortID("I|Gone|Unknown"), true), alias);
    EXPECT_EQ(registry().countAliasPorts(), 1);
    EXPECT_EQ(registry().resolveMissingPort(PPortID("I|Gone|Missing"), false), nullptr);
    // These ports are locals and the registry outlives them, so they must leave it before the test
    // returns. The alias port is left to TearDown.
    for (PPort* port : {static_cast<PPort*>(&first), static_cast<PPort*>(&second), static_cast<PPort*>(&mapped)})
        registry().unregisterPortObject(port);
}

// Each case changes one property of a fitting descriptor, so a failure points to the rule that
// broke.
TEST_F(AliasPortTest, DescriptorsFitByDirectionTypeSubtypeAndName) {
    TestDevice device("Dev");
    TestOutput out(&device, "Out"), merged(&device, "Merged", "merged");
    // Has the same name as the output, so only the direction can tell the two apart.
    TestInput in(&device, "Out");
    out.setUserName("Front");
    struct Case {
        std::vector<const char*> row;
        PPort* port;
        bool fits;
    };
    // One matching name is enough. "I|X|Other" alone does not fit the port Out, but does with
    // "Front" as the user name or "Out" as the system name. The subtype "system" is accepted for
    // Out and refused for the port whose subtype is "merged". An ID without separators fits
    // nothing.
    for (const Case& c :
         {Case{{"I|X|Out"}, &out, true}, Case{{"I|X|Out"}, &in, false}, Case{{"I|X|Out", "audio"}, &out, false},
          Case{{"I|X|Out", "midi", "system"}, &out, true}, Case{{"I|X|Merged", "midi", "system"}, &merged, false},
          Case{{"I|X|Other", "midi", "", "", "Front"}, &out, true}, Case{{"I|X|Other", "midi", "", "Out"}, &out, true},
          Case{{"I|X|Other"}, &out, false}, Case{{"bad"}, &out, false}}) {
        PPortDescriptor descriptor;
        descriptor.id.assign(c.row[0]);
        descriptor.type.assign(c.row.size() > 1 ? c.row[1] : "midi");
        if (c.row.size() > 2) descriptor.subType.assign(c.row[2]);
        if (c.row.size() > 3) descriptor.sysName.assign(c.row[3]);
        if (c.row.size() > 4) descriptor.userName.assign(c.row[4]);
        EXPECT_EQ(descriptor.matchesPort(c.port), c.fits) << c.row[0] << " " << descriptor.type.str();
    }
    PPortDescriptor audio;
    audio.id.assign("I|X|Nothing");
    audio.type.assign("audio");
    audio.role.assign("Left");
    EXPECT_FALSE(audio.matchesPort(&out)) << "no port answers a role";
}

TEST_F(AliasPortTest, AnAliasStaysUntilItsCheckArrivesAndHandsOverToTheRealPort) {
    TestDevice keys("Keys");
    TestInput user(&keys, "In"), late(&keys, "Late");
    PPortDescriptor* descriptor = descriptorOf("I|MIDI|Port 1");
    PAliasPort* alias = registry().createAliasPort(descriptor);
    descriptor->release();
    ASSERT_TRUE(alias);
    // The registry registers the alias port itself and gives it a run-time number, so it can be
    // chosen like other ports.
    EXPECT_TRUE(alias->isRegistered());
    EXPECT_GT(alias->getNumber(), 0);
    user.connect(alias);
    EXPECT_FALSE(registry().removeAliasPort(alias)) << "still connected";

    // Unconnected, it waits for its posted check; a connection made meanwhile keeps it.
    user.disconnect(alias);
    EXPECT_EQ(registry().findAliasPort(PPortID("I|MIDI|Port 1")), alias);
    // Connected before the posted check is delivered: the check then finds a connection and leaves
    // the alias port in place.
    late.connect(alias);
    deliver();
    EXPECT_EQ(registry().countAliasPorts(), 1);

    // The real port takes the connections before anybody hears of it.
    TestDevice midi("MIDI");
    TestOutput real(&midi, "Port 1");
    // Notes whether the connection had already moved at the moment the registration was announced;
    // looking after registerPort returned could not show the order.
    struct Check : IPortRegistryNotification {
        virtual ~Check() = default;
        void portRegistryChanged(PPort* port, int32 code) override {
            // Code 100 is the notice sent for the newly registered port; others are ignored so
            // that they cannot overwrite the result.
            if (port == watched && code == 100) connectedAtNotice = watched->isConnectedTo(peer);
        }
        PPort* watched = nullptr;
        PPort* peer = nullptr;
        bool connectedAtNotice = false;
    } check;
    // Both pointers are set before the listener is added, since a notice may arrive as soon as it
    // is.
    check.watched = &real;
    check.peer = &late;
    registry().addListener(&check);
    // The listener is removed right after this call, so the notice has to come from inside it.
    ASSERT_TRUE(registry().registerPort(&real));
    registry().removeListener(&check);
    EXPECT_TRUE(check.connectedAtNotice);
    // The pointer is still good here, because the alias port goes only with the next dispatch.
    EXPECT_EQ(alias->countConnections(), 0);
    EXPECT_EQ(registry().countAliasPorts(), 1) << "gone only when the check arrives";
    deliver();
    EXPECT_EQ(registry().countAliasPorts(), 0);
    EXPECT_EQ(registry().findPortByID(PPortID("I|MIDI|Port 1"), false), &real);
    registry().unregisterPortObject(&real);
    late.disconnectAll();
}

TEST_F(AliasPortTest, ReferencesStoreAndRestoreConnections) {
    TestDevice keys("Keys"), midi("MIDI");
    TestInput user(&keys, "In");
    TestOutput source(&midi, "Port 1");
    registry().registerPort(&source);
    user.connect(&source);

    PPortReference reference;
    // Describes the port at the other end of user's connection, not user itself: "MIDI" and "Port
    // 1", not "Keys" and "In".
    EXPECT_TRUE(registry().makeConnectionReference(&user, reference));
    EXPECT_EQ(reference.kind, PPortReference::kPortReference);
    EXPECT_STREQ(reference.deviceName.str(), "MIDI");
    EXPECT_STREQ(reference.portName.str(), "Port 1");
    user.disconnectAll();
    // The last argument says whether an alias port may be made. It is not needed while the named
    // port is registered.
    EXPECT_TRUE(registry().connectToReference(&user, reference, false));
    EXPECT_TRUE(user.isConnectedTo(&source));

    PPortReference empty;
    EXPECT_TRUE(registry().connectToReference(&user, empty, true)) << "names no port: nothing to connect";
    EXPECT_FALSE(registry().connectToReference(nullptr, reference, true));
    TestOutput ownerless(nullptr, "Loose");
    // A reference holds a device name, and a port without an owner has none to give.
    EXPECT_FALSE(registry().makePortReference(&ownerless, empty));

    PPortReference missing = reference;
    // The device still exists, but has no such port. With false the call fails and makes nothing;
    // with true it makes an alias port and connects it.
    missing.portName.assign("Port 9");
    EXPECT_FALSE(registry().connectToReference(&user, missing, false));
    EXPECT_TRUE(registry().connectToReference(&user, missing, true));
    ASSERT_EQ(registry().countAliasPorts(), 1);
    EXPECT_TRUE(user.isConnectedTo(registry().getAliasPort(0)));
    // The alias port takes its direction from the port it is connected to: user is an input, so an
    // output is needed.
    EXPECT_TRUE(registry().getAliasPort(0)->isOutput());

    // The alias ports of a device go at once.
    registry().removeAliasPortsOfDevice(&midi);
    EXPECT_EQ(registry().countAliasPorts(), 0);
    user.disconnectAll();
    registry().unregisterPortObject(&source);
}

TEST_F(AliasPortTest, PortListsKeepVisiblePortsInStoredOrder) {
    TestDevice midi("MIDI");
    TestInput a(&midi, "Port 1"), b(&midi, "Port 2"), hidden(&midi, "Port 3");
    for (PPort* port : {static_cast<PPort*>(&a), static_cast<PPort*>(&b), static_cast<PPort*>(&hidden)})
        registry().registerPort(port);

    // The older form: device and port names in pairs, looked up as inputs.
    auto* pairs = new CmArray(0, 4);
    // The array owns the strings made below and deletes them with itself.
    pairs->setOwnership(CmContainer::kOwning);
    pairs->add(new CmString("MIDI"));
    pairs->add(new CmString("Port 1"));
    pairs->add(new CmString("MIDI"));
    pairs->add(new CmString("Port 3"));
    // A name without a partner is ignored; it must not spoil the pairs before it.
    pairs->add(new CmString("Unpaired"));
    ASSERT_TRUE(FDefaultPool::getGlobal()->setObject("AliasTest", "Old", pairs, 0));
    // Hidden only after the list was stored, so the port is left out on loading. The load still
    // answers true, with one port instead of two.
    hidden.setVisible(false);
    CmArray found(0, 4);
    EXPECT_TRUE(registry().loadPortList(found, "AliasTest", "Old"));
    ASSERT_EQ(found.getCount(), 1);
    EXPECT_EQ(found.at(0), &a);
    // Emptied between loads so that the next counts cover one list only.
    found.removeAll();

    CmArray list(0, 4);
    // The order differs from the order of registration, with the hidden port in the middle.
    // Loading gives Port 2, then Port 1, so the stored order is kept across the gap.
    list.add(&b);
    list.add(&hidden);
    list.add(&a);
    registry().storePortList(list, "AliasTest", "New");
    list.removeAll();
    EXPECT_TRUE(registry().loadPortList(found, "AliasTest", "New"));
    ASSERT_EQ(found.getCount(), 2);
    EXPECT_EQ(found.at(0), &b);
    EXPECT_EQ(found.at(1), &a);
    found.removeAll();
    // A list that was never stored answers false, which tells it from a stored list.
    EXPECT_FALSE(registry().loadPortList(found, "AliasTest", "Nothing"));
    for (PPort* port : {static_cast<PPort*>(&a), static_cast<PPort*>(&b), static_cast<PPort*>(&hidden)})
        registry().unregisterPortObject(port);
}

} // namespace
