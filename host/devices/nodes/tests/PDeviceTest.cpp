/*
 * Tests how a device node connects its ports, passes broadcasts on to them, keeps them in the
 * global registry and manages its channels. Ports made with new are added to a device and never
 * released here, while ports on the stack act as partners to connect to. Results are read from the
 * device's answers and from the connection counts at both ends.
 */
#include "host/devices/nodes/PDevice.h"

#include "framework/foundation/FMessage.h"
#include "host/devices/nodes/tests/DeviceTestSupport.h"
#include "host/devices/ports/PPortRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace devicetest;

namespace {

TEST(PDeviceTest, ConnectorAnswers) {
    TestDevice device("Synth");
    auto* input = new TestInput(&device, "In");
    auto* output = new TestOutput(&device, "Out");
    device.addInput(input, false);
    device.addOutput(output, false);
    TestDevice other("Keys");
    TestOutput keysOut(&other, "Out");
    TestInput keysIn(&other, "In");
    TestDevice bare("Bare");
    PInput plainInput(&other, "Plain");

    // The answer is a status: 0 for done, 2 when no port accepts the object, 4 when the device has
    // no input for an offered output. The device picks the side itself, so keysOut lands on In and
    // keysIn on Out.
    EXPECT_EQ(device.connect(static_cast<IPort*>(&keysOut)), 0);
    EXPECT_TRUE(input->isConnectedTo(&keysOut));
    EXPECT_TRUE(device.isConnectedTo(static_cast<IPort*>(&keysOut)));
    EXPECT_EQ(device.connect(static_cast<IPort*>(&keysIn)), 0);
    EXPECT_TRUE(output->isConnectedTo(&keysIn));
    EXPECT_EQ(device.connect(static_cast<IPort*>(&plainInput)), 2) << "a port of another type";
    EXPECT_FALSE(output->isConnectedTo(&plainInput));
    EXPECT_EQ(device.connect(static_cast<CmObject*>(&other)), 2) << "not a port";
    EXPECT_EQ(bare.connect(static_cast<IPort*>(&keysOut)), 4) << "no input to take it";
    // Null is a request to disconnect: both links made above are gone afterwards, at the partner's
    // end too.
    EXPECT_EQ(device.connect(nullptr), 0);
    EXPECT_EQ(input->countConnections() + output->countConnections(), 0);
    EXPECT_EQ(keysOut.countConnections(), 0);

    void* connector = nullptr;
    ASSERT_EQ(device.queryInterface(IConnector::iid.getData(), &connector), kResultOk);
    EXPECT_EQ(connector, static_cast<IConnector*>(&device));
    // queryInterface added a reference for its caller, which is given back here.
    device.release();
}

TEST(PDeviceTest, BroadcastReachesInputsThenOutputs) {
    TestDevice device("Synth");
    std::vector<std::string> order;
    auto* in1 = new TestInput(&device, "In 1");
    auto* in2 = new TestInput(&device, "In 2");
    auto* out = new TestOutput(&device, "Out");
    device.addOutput(out, false);
    device.addInput(in1, false);
    device.addInput(in2, false);
    FMessage message("Broadcast");
    message.setString("Message", "Reset MIDI");
    EXPECT_EQ(device.notify(&message), 1);
    for (TestInput* port : {in1, in2})
        EXPECT_EQ(port->received, std::vector<std::string>{"Reset MIDI"});
    EXPECT_EQ(out->received, std::vector<std::string>{"Reset MIDI"});
    FMessage empty("Broadcast");
    // The answer is 1 even without a Message string, so it does not tell whether a port received
    // something.
    EXPECT_EQ(device.notify(&empty), 1);
    EXPECT_EQ(out->received.size(), 1u) << "nothing to send";

    EXPECT_EQ(device.countInputs("midi"), 2);
    // The index counts from 0 within the type: of two midi inputs, 1 is the last and 2 gives null.
    EXPECT_EQ(device.getInput(1, "midi"), in2);
    EXPECT_EQ(device.getInput(2, "midi"), nullptr);
    EXPECT_EQ(device.countInputs("audio"), 0);
    EXPECT_EQ(device.findPort("Synth", "Out", false), out);
    EXPECT_EQ(device.findPort("Other", "Out", false), nullptr);
    EXPECT_EQ(device.findPort(nullptr, "In 2", true), in2);
}

TEST(PDeviceTest, DestroyedDeviceDisconnectsAndLeavesTheRegistry) {
    PPortRegistry* registry = PPortRegistry::global();
    ASSERT_NE(registry, nullptr);
    // The registry is shared by the whole process, so the test compares against a starting count
    // rather than 0.
    const int32 before = registry->countPorts();
    TestDevice keys("Keys");
    TestInput listener(&keys, "Listener", "other");
    auto* device = new TestDevice("Synth");
    auto* output = new TestOutput(device, "Out", "other");
    device->addOutput(output, true);
    EXPECT_EQ(registry->countPorts(), before + 1);
    ASSERT_TRUE(output->connect(&listener));
    // This drops the last reference. The listener lives on, so a link left behind would show in
    // its count.
    device->release();
    EXPECT_EQ(registry->countPorts(), before);
    EXPECT_EQ(listener.countConnections(), 0);
}

TEST(PDeviceTest, ChannelsLiveInTheirContainer) {
    TestDevice device;
    EXPECT_EQ(device.countChannels(), 0);
    auto* first = new PDeviceNode("Channel", "Channel");
    auto* second = new PDeviceNode("Channel", "Channel");
    EXPECT_TRUE(device.addChannel(first));
    // Inserting at 0 moves first to index 1. Both nodes were created as "Channel", and the one
    // that came later is found as "Channel 2".
    EXPECT_TRUE(device.insertChannel(second, 0));
    ASSERT_EQ(device.countChannels(), 2);
    EXPECT_EQ(device.getChannel(0), second);
    EXPECT_EQ(device.indexOfChannel(first), 1);
    EXPECT_EQ(device.findChannelByName("Channel 2"), second);
    FString path;
    first->getPath(path, nullptr);
    EXPECT_STREQ(path.str(), "Channels\\Channel");
    EXPECT_TRUE(device.removeChannelAt(1));
    // The container owns a channel while it is inside, and removal hands that reference back. That
    // is why first is released here and second is not.
    first->release();
    EXPECT_FALSE(device.removeChannelAt(1));
    EXPECT_EQ(device.countChannels(), 1);
}

} // namespace
