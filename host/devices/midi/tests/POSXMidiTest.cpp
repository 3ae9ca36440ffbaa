/*
 * Checks a MIDI device against virtual endpoints in both directions: packets injected at a source
 * must reach a recorder as events, and events sent to a socket must come out as timed packets. The
 * fixture adds one source and one destination, activates the device, finds a socket for each and
 * connects an intake, so its tests start with an open input. The virtual endpoints and the
 * SAMPLER_MIDI variable are shared by the whole process, so they are set before a device is made.
 */
#include "host/devices/midi/POSXMidi.h"

#include "host/devices/midi/PMidiEvent.h"

#include "framework/foundation/FUID.h"
#include "framework/ui/application/UAlert.h"
#include "platform/PlatAlerts.h"
#include "platform/PlatMidi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using plat::midi::Packet;

// A plain copy of an event's values, so whole lists can be compared after the events are gone.
// Start times are compared exactly, which is why the cases use whole seconds.
struct Seen {
    uint8 status, data1, data2;
    double start;
    std::vector<uint8> sysex;
    bool operator==(const Seen&) const = default;
};

class Recorder : public IMidiEventReceiver {
public:
    void receive(int32, PMidiEvent* event) override {
        Seen seen{event->getRawStatus(), event->getData1(), event->getData2(), event->getStart(), {}};
        for (int32 i = 0; i < event->getSysexSize(); ++i)
            seen.sysex.push_back(event->getSysexByte(i));
        EXPECT_TRUE(event->flags & PMidiEvent::kHardwareFlag);
        events.push_back(seen);
    }
    std::vector<Seen> events;
};

class POSXMidiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable comes before the device: with "alsa" in its place, activate() is expected
        // to fail.
        setenv("SAMPLER_MIDI", "virtual", 1);
        plat::midi::resetVirtual();
        plat::clearShownAlerts();
        keyboard = plat::midi::addVirtualSource("Keyboard", 42);
        synth = plat::midi::addVirtualDestination("Synth", -7);
        midi = new POSXMidi;
        ASSERT_TRUE(midi->activate());
        in = dynamic_cast<POSXMidiInSocket*>(midi->findSocket(keyboard, "Keyboard", 42));
        out = dynamic_cast<POSXMidiOutSocket*>(midi->findSocket(synth, "Synth", -7));
        ASSERT_NE(in, nullptr);
        ASSERT_NE(out, nullptr);
        intake = new PMidiInput(nullptr, "Intake", nullptr, &recorder, 0);
        ASSERT_TRUE(in->connect(intake));
        ASSERT_TRUE(in->isOpen());
    }
    void TearDown() override {
        // The socket lets go of the intake before the fixture gives up its reference, so no packet
        // can be passed to a released receiver.
        in->disconnect(intake);
        intake->release();
        midi->deactivate();
        midi->release();
        plat::midi::resetVirtual();
        unsetenv("SAMPLER_MIDI");
    }
    // Packet times are whole nanoseconds: 2.5 seconds gives 2500000000, and the cast drops any
    // smaller fraction.
    static Packet at(double seconds, std::vector<uint8> bytes) {
        return Packet{uint64_t(seconds * 1e9), std::move(bytes)};
    }

    plat::midi::Ref keyboard = 0, synth = 0;
    POSXMidi* midi = nullptr;
    POSXMidiInSocket* in = nullptr;
    POSXMidiOutSocket* out = nullptr;
    PMidiInput* intake = nullptr;
    Recorder recorder;
};

TEST_F(POSXMidiTest, PacketsBecomeEventsAndOnlyDataBytesAreTakenAsData) {
    struct Case {
        const char* what;
        std::vector<Packet> packets;
        std::vector<Seen> events;
    };
    // A sysex is reported once its 0xF7 arrives, so the clock inside it comes out first and its
    // byte is left out of the sysex data. A sysex over two packets keeps the time of the first,
    // 2.0. There is no running status: after 0x90 0x3C 0x64 the pair 0x3E 0x50 is dropped. A
    // missing data byte reads as 0.
    const Case cases[] = {
        {"a clock inside a sysex",
         {at(1.0, {0xF0, 0x43, 0x10, 0xF8, 0x4C, 0x00, 0xF7})},
         {{0xF8, 0, 0, 1.0, {}}, {0xF0, 0, 0, 1.0, {0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7}}}},
        {"a sysex over two packets",
         {at(2.0, {0xF0, 0x01, 0x02}), at(3.0, {0x03, 0xF7})},
         {{0xF0, 0, 0, 2.0, {0xF0, 0x01, 0x02, 0x03, 0xF7}}}},
        {"data without status dropped", {at(1.0, {0x90, 0x3C, 0x64, 0x3E, 0x50})}, {{0x90, 0x3C, 0x64, 1.0, {}}}},
        {"a short note-on", {at(1.0, {0x90, 0x3C})}, {{0x90, 0x3C, 0, 1.0, {}}}},
        {"a program change", {at(1.0, {0xC5, 0x07})}, {{0xC5, 0x07, 0, 1.0, {}}}},
        {"a status byte is never data",
         {at(1.0, {0x90, 0x3C, 0x80, 0x3C, 0x40})},
         {{0x90, 0x3C, 0, 1.0, {}}, {0x80, 0x3C, 0x40, 1.0, {}}}},
        {"undefined statuses dropped", {at(1.0, {0xF4, 0xF9, 0xFD, 0xFF, 0xF7})}, {}},
    };
    for (const Case& c : cases) {
        recorder.events.clear();
        // The recorder is read right after this call, so the test relies on delivery being
        // finished when it returns.
        ASSERT_TRUE(plat::midi::injectPackets(keyboard, c.packets));
        EXPECT_EQ(recorder.events, c.events) << c.what;
    }
}

TEST_F(POSXMidiTest, EventsGoOutAsPacketsWithTheirTimeAndLongSysexInPieces) {
    PMidiEvent now(0x93, 60, 100);
    out->sendNow(&now);
    PMidiEvent later(0xC2, 5, 0);
    later.setStart(2.5);
    out->sendNow(&later);
    PMidiEvent dropped(0xF9, 0, 0);
    out->sendNow(&dropped);
    std::vector<uint8> bytes(500, 0x11);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    PSysexEvent sysex(bytes.data(), int32(bytes.size()), int32(bytes.size()));
    out->sendNow(&sysex);
    const std::vector<Packet> sent = plat::midi::takeSent(synth);
    // One packet each for the note and the program change, none for the undefined status 0xF9, and
    // three for the sysex: 500 bytes go out as 230 + 230 + 40.
    ASSERT_EQ(sent.size(), 5u);
    // An event without a start time goes out with time stamp 0.
    EXPECT_EQ(sent[0].timeStamp, 0u);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8>{0x93, 60, 100}));
    EXPECT_EQ(sent[1].timeStamp, 2500000000u);
    // A program change has one data byte, so the event's second one is not sent.
    EXPECT_EQ(sent[1].bytes, (std::vector<uint8>{0xC2, 5}));
    EXPECT_EQ(sent[2].bytes.size(), 230u);
    EXPECT_EQ(sent[3].bytes.size(), 230u);
    EXPECT_EQ(sent[4].bytes.size(), 40u);
    EXPECT_EQ(sent[4].bytes.back(), 0xF7);
}

TEST_F(POSXMidiTest, SocketsAreNamedByUniqueIDAndFollowTheSetup) {
    EXPECT_STREQ(in->getName().str(), "42");
    EXPECT_STREQ(in->getSystemName().str(), "Keyboard");
    FUID id;
    ASSERT_TRUE(in->getUniqueID(id));
    char text[64] = {};
    id.toString(text);
    // The decimal digits of the ID fill the end of a 32-character text: 30 zeros and "42".
    EXPECT_EQ(std::string(text), std::string(30, '0') + "42");
    EXPECT_FALSE(out->getUniqueID(id)) << "a negative ID gives no identifier";
    EXPECT_STREQ(out->getName().str(), "-7");

    plat::midi::renameVirtualEndpoint(keyboard, "Stage Piano");
    EXPECT_STREQ(in->getSystemName().str(), "Stage Piano");
    const plat::midi::Ref clock = plat::midi::addVirtualSource("Time Base", 9);
    auto* base = dynamic_cast<POSXMidiInSocket*>(midi->findSocket(clock, "Time Base", 9));
    ASSERT_NE(base, nullptr);
    EXPECT_FALSE(base->isRegistered()) << "the time base is not registered";
    // Counted after the clock source was added, so its removal must lower the number by exactly
    // one; a source counts among the device's outputs.
    const int32 before = midi->countOutputs();
    plat::midi::removeVirtualEndpoint(clock);
    EXPECT_EQ(midi->countOutputs(), before - 1);
    EXPECT_EQ(midi->findSocket(clock, "Time Base", 9), nullptr);
}

TEST_F(POSXMidiTest, EndpointsComeAndGoWhileNotesFlowFromAnotherThread) {
    std::thread player([this] {
        for (int i = 0; i < 2000; ++i)
            plat::midi::injectPackets(keyboard, {at(1.0, {0x90, 0x3C, 0x64})});
    });
    for (int i = 0; i < 50; ++i) {
        const plat::midi::Ref extra = plat::midi::addVirtualSource("Pads", 100 + i);
        plat::midi::removeVirtualEndpoint(extra);
    }
    // Disconnecting may happen while the player is still injecting, so it has to hold against a
    // delivery in progress.
    in->disconnect(intake);
    EXPECT_FALSE(in->isOpen());
    // The recorder's list has no lock, so it is read only once the other thread has ended.
    player.join();
    const size_t received = recorder.events.size();
    plat::midi::injectPackets(keyboard, {at(1.0, {0x90, 0x3C, 0x64})});
    EXPECT_EQ(recorder.events.size(), received) << "nothing after the source was let go";
    // TearDown disconnects the intake again, so the connection is restored for it.
    ASSERT_TRUE(in->connect(intake));
}

// Uses no fixture, because SetUp requires activate() to succeed. The failure must show exactly one
// message.
TEST(POSXMidiUnreachableTest, ASystemWithoutMidiSaysSoAndTheDeviceStaysClosed) {
    setenv("SAMPLER_MIDI", "alsa", 1);
    plat::midi::resetVirtual();
    plat::clearShownAlerts();
    UAlert::clearShownMessages();
    auto* midi = new POSXMidi;
    EXPECT_FALSE(midi->activate());
    EXPECT_FALSE(midi->isOpened());
    const std::vector<std::string> shown = UAlert::getShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Could not connect to CoreMIDI. You should restart your System.");
    midi->release();
    unsetenv("SAMPLER_MIDI");
}

} // namespace
