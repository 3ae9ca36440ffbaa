/*
 * Tests the port classes by themselves: connecting, IDs, archive and attribute storage, numbering,
 * forwarding through devices and handing connections over. A connection is recorded at both ends,
 * so the tests look at both ports after a change. No port is registered here. Most ports and
 * devices are locals, and tests that leave links standing among them cut these before the objects
 * go.
 */
#include "host/devices/ports/PPort.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FMemoryStream.h"
#include "framework/foundation/FTypesString.h"
#include "host/devices/nodes/tests/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace devicetest;

namespace {

// An archive that only carries its stream.
class StreamArchive : public FArchive {
public:
    StreamArchive(FStream* stream, bool writing) : FArchive(stream, writing) {}
    using FArchive::readObject;
    using FArchive::writeObject;
    // Overriding one overload hides the others of that name, hence the using lines above. Refusing
    // objects in both directions means that whatever a port stores must pass through the stream
    // itself.
    bool writeObject(CmObject*, bool) override { return false; }
    CmObject* readObject(const char*, bool) override { return nullptr; }
};

TEST(PPortTest, SinglePortsKeepOneConnectionMultiPortsMany) {
    TestDevice device("MIDI");
    for (bool multi : {false, true}) {
        POutput first(&device, "A");
        POutput second(&device, "B");
        PInput single(&device, "In");
        PMultiInput many(&device, "Many");
        // The cast gives both branches the type PPort&, so input refers to the chosen port itself.
        PPort& input = multi ? static_cast<PPort&>(many) : single;
        EXPECT_TRUE(input.connect(&first));
        // This link is started from the output and the one before from the input; either end may
        // begin. With the single input the count stays at 1 because the new link replaces the old,
        // with the multi input it becomes 2.
        EXPECT_TRUE(second.connect(&input));
        EXPECT_EQ(input.countConnections(), multi ? 2 : 1);
        EXPECT_EQ(first.isConnectedTo(&input), multi) << "a single input drops the first on both sides";
        EXPECT_TRUE(second.isConnectedTo(&input));

        EXPECT_FALSE(input.connect(&second)) << "already connected";
        EXPECT_EQ(input.countConnections(), multi ? 2 : 1);
        EXPECT_EQ(second.countConnections(), 1);
        EXPECT_FALSE(input.connect(nullptr));
        EXPECT_FALSE(input.connect(&input));
        EXPECT_TRUE(input.disconnect(&second));
        EXPECT_FALSE(input.disconnect(&second));
        EXPECT_EQ(second.countConnections(), 0);
        // In the multi round the first output is still linked at this point. The ports are
        // destroyed at the end of each round, so nothing may stay connected.
        input.disconnectAll();
        first.disconnectAll();
    }
}

TEST(PPortTest, IDsNameTheOutsideDirection) {
    TestDevice midi("MIDI");
    TestDevice unnamed("");
    // A null device name has to count as a missing one, and a port without a device name has no
    // ID.
    unnamed.setName(nullptr);
    CmObject notANode;
    struct Case {
        PPort* port;
        bool ok;
        const char* id;
    };
    POutput output(&midi, "Port 1");
    PInput input(&midi, "Port 1");
    PMultiInput multi(&midi, "Port 1");
    POutput noName(&midi, "");
    POutput noOwner(nullptr, "Port 1");
    // The owner may be any CmObject, so getID has to cope with one that has no device name to
    // offer.
    POutput foreignOwner(&notANode, "Port 1");
    POutput emptyDevice(&unnamed, "Port 1");
    const std::vector<Case> cases = {
        {&output, true, "I|MIDI|Port 1"},
        {&input, true, "O|MIDI|Port 1"},
        {&multi, true, "O|MIDI|Port 1"},
        {&noName, false, ""},
        {&noOwner, false, ""},
        {&foreignOwner, false, ""},
        {&emptyDevice, false, ""},
    };
    for (const Case& c : cases) {
        // The two calls fail differently: getID empties the string it is given, while getIDResult
        // leaves its result as it was. The texts "stale" and "untouched" make that difference
        // visible.
        FString id("stale");
        EXPECT_EQ(c.port->getID(id), c.ok) << c.id;
        EXPECT_STREQ(id.str(), c.id);
        FTypes::StringResult* result = new FTypes::StringResult;
        result->setText("untouched");
        EXPECT_EQ(c.port->getIDResult(result), c.ok);
        EXPECT_STREQ(result->getText().str(), c.ok ? c.id : "untouched");
        result->release();
    }
    EXPECT_TRUE(multi.isKindOf("PInput"));
    EXPECT_TRUE(multi.isKindOf("PPort"));
    EXPECT_FALSE(multi.isKindOf("POutput"));
}

TEST(PPortTest, ArchiveFormCarriesNameAndConnectionCount) {
    TestDevice device("MIDI");
    POutput port(&device, "Out");
    PMultiInput a(&device, "A");
    PMultiInput b(&device, "B");
    // A POutput keeps a single connection by default. With this flag it holds a and b together,
    // which the archive then has to reflect.
    port.setFlag(PPort::kMulti, true);
    ASSERT_TRUE(port.connect(&a));
    ASSERT_TRUE(port.connect(&b));
    FMemoryStream stream;
    StreamArchive writing(&stream, true);
    ASSERT_TRUE(port.write(writing));
    const std::vector<uint8> expected = {4, 0, 0, 0, 'O', 'u', 't', 0, 0, 0, 0, 0, 2, 0, 0, 0,
                                         0, 0, 0, 0, 0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The comparison covers the total size as well as each byte, so any change to the stored
    // layout shows up here.
    EXPECT_EQ(std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize()), expected);

    // Writing left the position at the end of the stream, and reading has to start at the front.
    stream.rewind();
    POutput copy;
    StreamArchive reading(&stream, false);
    EXPECT_TRUE(copy.read(reading));
    EXPECT_STREQ(copy.getName().str(), "Out");
    // The links themselves are not restored: the source had two connections, the copy has none.
    EXPECT_EQ(copy.countConnections(), 0);

    // A count larger than what follows ends at the end of the bytes.
    const std::vector<uint8> cut = {4, 0, 0, 0, 'O', 'u', 't', 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    // The constructor wants a pointer to writable bytes, but this stream is only read from.
    FMemoryStream short_(const_cast<uint8*>(cut.data()), int32(cut.size()));
    StreamArchive readingCut(&short_, false);
    EXPECT_FALSE(copy.read(readingCut));
    port.disconnectAll();
}

TEST(PPortTest, SettingsKeepUserNameAndVisibility) {
    TestDevice device("MIDI");
    PInput port(&device, "In");
    FAttributes plain;
    ASSERT_TRUE(port.storeSettings(plain));
    // A port in its default state stores nothing at all, so an entry exists only where something
    // differs.
    EXPECT_EQ(plain.getMemberCount(), 0);
    port.setUserName("In");
    FAttributes same;
    port.storeSettings(same);
    EXPECT_FALSE(same.contains("UserName")) << "the user name equals the name";
    port.setUserName("Keyboard");
    port.setVisible(false);
    FAttributes stored;
    port.storeSettings(stored);
    EXPECT_STREQ(stored.getString("UserName"), "Keyboard");
    EXPECT_EQ(stored.getInt("Hidden"), 1);
    FString display;
    port.getDisplayName(display);
    EXPECT_STREQ(display.str(), "Keyboard");

    FAttributes empty;
    // Loading an empty set is not a no-op. A missing key means the default, so "Keyboard" is
    // dropped and the port is visible again.
    port.loadSettings(empty);
    EXPECT_TRUE(port.getUserName().isEmpty());
    EXPECT_TRUE(port.isVisible());
}

TEST(PPortTest, NumbersComeFromOneCounter) {
    POutput a;
    POutput b;
    a.assignNumber();
    b.assignNumber();
    EXPECT_GT(a.getNumber(), 0);
    EXPECT_EQ(b.getNumber(), a.getNumber() + 1);
    const int32 number = a.getNumber();
    // A second call keeps the number already given. A copy shares the number of its source, and a
    // port that was never given one reports -1.
    a.assignNumber();
    EXPECT_EQ(a.getNumber(), number);
    POutput copy(a);
    EXPECT_EQ(copy.getNumber(), number);
    EXPECT_EQ(POutput().getNumber(), -1);
}

TEST(PPortTest, ForwardingEndsOnDevicesWiredInALoop) {
    // A's output feeds B's input, B's output feeds A's input, and B also feeds C.
    TestDevice a("A"), b("B"), c("C");
    // These ports are handed to their devices below and are not released by the test.
    auto* aIn = new TestInput(&a, "In");
    auto* aOut = new TestOutput(&a, "Out");
    auto* bIn = new TestInput(&b, "In");
    auto* bOut = new TestMultiOutput(&b, "Out");
    auto* cIn = new TestInput(&c, "In");
    a.addInput(aIn, false);
    a.addOutput(aOut, false);
    b.addInput(bIn, false);
    b.addOutput(bOut, false);
    c.addInput(cIn, false);
    ASSERT_TRUE(aOut->connect(bIn));
    ASSERT_TRUE(bOut->connect(aIn));
    ASSERT_TRUE(bOut->connect(cIn));

    // The walk goes from aOut to bIn, through B to aIn and cIn, and through A back to aOut.
    // Without a stop at ports already visited it would never return.
    aOut->forwardToConnections(1);
    EXPECT_EQ(bIn->forwarded, 1);
    EXPECT_EQ(aIn->forwarded, 1);
    EXPECT_EQ(cIn->forwarded, 1);

    // A walk begun at a device's input goes round once as well.
    aIn->forwardThroughDevice(2);
    EXPECT_EQ(bIn->forwarded, 2);
    EXPECT_EQ(cIn->forwarded, 2);
}

TEST(PPortTest, TakingOverConnectionsMovesThemAll) {
    TestDevice device("MIDI");
    PMultiOutput from(&device, "Old");
    PMultiOutput to(&device, "New");
    PInput x(&device, "X");
    PInput y(&device, "Y");
    ASSERT_TRUE(from.connect(&x));
    ASSERT_TRUE(from.connect(&y));
    // Both ends have to be rewritten: the peers must name the new port, and the order of the links
    // is kept, with x first.
    to.takeOverConnections(&from);
    EXPECT_EQ(from.countConnections(), 0);
    EXPECT_EQ(to.countConnections(), 2);
    EXPECT_EQ(to.getConnection(0), &x);
    EXPECT_TRUE(y.isConnectedTo(&to));
    // Neither x nor y is registered, so there is nothing to find in spite of two connections.
    EXPECT_EQ(to.findRegisteredConnection(), nullptr);
    to.disconnectAll();
}

} // namespace
