/*
 * These tests follow MIDI messages through inputs, out-sockets and in-sockets, and check the port
 * nodes an interface device builds for its sockets. Events with a start time wait in an
 * out-socket's queue until processQueue() reaches them, while events without one are sent during
 * the call. Frame messages take a separate path from an in-socket straight to the frame receivers
 * of the connected inputs. That path runs on another thread, so the rule for leaving it is tested
 * with a real one.
 */
#include "host/devices/midi/PMidiPorts.h"

#include "host/devices/midi/PMidiEvent.h"
#include "host/devices/midi/PMidiInterface.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"

#include "framework/foundation/FMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// The values of one event, copied because the event itself may be gone when the test compares. A
// start of -1.0 marks an event without a time.
struct Seen {
    uint8 status, data1, data2;
    double start;
    bool operator==(const Seen&) const = default;
};

Seen seenOf(const PMidiEvent& event) {
    return Seen{event.getRawStatus(), event.getData1(), event.getData2(), event.getStart()};
}

// The three lists grow together, so the same index in each describes one event.
class Recorder : public IMidiEventReceiver {
public:
    void receive(int32 tag, PMidiEvent* event) override {
        tags.push_back(tag);
        events.push_back(seenOf(*event));
        flags.push_back(event->flags);
    }
    std::vector<int32> tags;
    std::vector<Seen> events;
    std::vector<uint16> flags;
};

// An out-socket whose destination is a list.
class RecordingOutSocket : public PMidiOutSocket {
public:
    using PMidiOutSocket::PMidiOutSocket;
    // Stands where the system destination would be, so sent holds what would have left the studio,
    // in that order.
    void sendNow(PMidiEvent* event) override { sent.push_back(seenOf(*event)); }
    void flush() override { ++flushes; }
    std::vector<Seen> sent;
    int flushes = 0;
};

// An in-socket that counts how often its source is attached.
class CountingInSocket : public PMidiInSocket {
public:
    using PMidiInSocket::PMidiInSocket;
    bool open() override {
        ++opens;
        return PMidiInSocket::open();
    }
    int opens = 0;
};

// Empties the socket's queue but cuts sent back to its former length, so a test can look at what
// was waiting without changing its record of what was sent.
std::vector<Seen> queued(RecordingOutSocket& socket) {
    // Everything still queued, in order, sent once the queue runs to the end of time.
    const size_t before = socket.sent.size();
    socket.processQueue(1e12);
    std::vector<Seen> out(socket.sent.begin() + std::ptrdiff_t(before), socket.sent.end());
    socket.sent.resize(before);
    return out;
}

TEST(PMidiPortsTest, ResetMidiSendsTheTableOnOneChannelOrAllAndTheReducedPair) {
    Recorder recorder;
    PMidiInput input(nullptr, "In", nullptr, &recorder, 7);
    EXPECT_STREQ(input.getType(), "midi");
    FMessage one("Reset MIDI");
    // Channels in the message count from 1 and in the status byte from 0, so channel 3 gives 0xB2,
    // 0xD2 and 0xE2.
    one.setInt("Channel", 3);
    EXPECT_EQ(input.notify(&one), 1);
    const std::vector<Seen> channelThree = {{0xB2, 1, 0, -1.0},   {0xB2, 2, 0, -1.0},   {0xB2, 64, 0, -1.0},
                                            {0xB2, 121, 0, -1.0}, {0xB2, 123, 0, -1.0}, {0xD2, 0, 127, -1.0},
                                            {0xE2, 0, 64, -1.0}};
    EXPECT_EQ(recorder.events, channelThree);
    // Every event carries the tag given to the input, 7, which happens to be the number of events
    // too.
    EXPECT_EQ(recorder.tags, std::vector<int32>(7, 7));
    for (uint16 flags : recorder.flags)
        EXPECT_EQ(flags & (PMidiEvent::kResetFlag | PMidiEvent::kResetEventFlag | PMidiEvent::kMidiFlag),
                  PMidiEvent::kResetFlag | PMidiEvent::kResetEventFlag | PMidiEvent::kMidiFlag);
    recorder.events.clear();
    FMessage reduced("Reset MIDI");
    reduced.setInt("Channel", 3);
    reduced.setInt("Reduced", 1);
    input.notify(&reduced);
    EXPECT_EQ(recorder.events, (std::vector<Seen>{{0xB2, 121, 0, -1.0}, {0xB2, 123, 0, -1.0}}));
    recorder.events.clear();
    FMessage all("Reset MIDI");
    input.notify(&all);
    // Without a channel the seven events are sent for each of the 16 channels, 112 in all. Index 7
    // is therefore the first event of the second channel, with status 0xB1.
    ASSERT_EQ(recorder.events.size(), 7u * 16u);
    EXPECT_EQ(recorder.events[7].status, 0xB1) << "channel by channel";
}

TEST(PMidiPortsTest, ATimedNoteOnBringsItsNoteOffAndTheQueueSendsWhatHasStarted) {
    RecordingOutSocket socket(nullptr, "Out");
    PMidiEvent note(0x92, 60, 100);
    note.setStart(1.0);
    // The note-off is made when the note-on is received: start 1.0 plus length 0.5 gives 1.5. It
    // takes the note's channel and its release velocity of 40.
    note.setLength(0.5);
    note.setReleaseVelocity(40);
    EXPECT_TRUE(socket.receiveEvent(&note));
    EXPECT_EQ(socket.countQueued(), 2);
    // At 1.2 the note-on of 1.0 is due and the note-off of 1.5 is not, so one event is sent and
    // one stays.
    EXPECT_EQ(socket.processQueue(1.2), 1.0);
    EXPECT_EQ(socket.sent, (std::vector<Seen>{{0x92, 60, 100, 1.0}}));
    EXPECT_EQ(socket.processQueue(2.0), PMidiOutSocket::kNothingQueued);
    EXPECT_EQ(socket.sent.back(), (Seen{0x82, 60, 40, 1.5}));

    PMidiEvent own(0x92, 61, 100);
    own.setStart(1.0);
    // For a sender that delivers its own note-off; a second one from the socket could cut a later
    // note of the same pitch short.
    own.flags |= PMidiEvent::kNoNoteOffFlag;
    socket.receiveEvent(&own);
    EXPECT_EQ(socket.countQueued(), 1) << "no note-off of its own";
    socket.processQueue(1e12);
    PMidiEvent now(0x92, 62, 100);
    socket.sent.clear();
    socket.receiveEvent(&now);
    EXPECT_EQ(socket.countQueued(), 0);
    EXPECT_EQ(socket.sent, (std::vector<Seen>{{0x92, 62, 100, -1.0}})) << "sent at once";
    PEvent plain;
    EXPECT_FALSE(socket.receiveEvent(&plain)) << "not a MIDI event";
}

TEST(PMidiPortsTest, AllNotesOffEndsSoundingNotesAndDropsQueuedOnes) {
    RecordingOutSocket socket(nullptr, "Out");
    PMidiEvent sounding(0x90, 60, 100);
    sounding.setStart(1.0);
    // The note-off of this note is due at 11.0 and is still queued when all-notes-off arrives.
    sounding.setLength(10.0);
    socket.receiveEvent(&sounding);
    socket.processQueue(2.0);
    PMidiEvent waiting(0x90, 64, 100);
    waiting.setStart(5.0);
    waiting.setLength(1.0);
    socket.receiveEvent(&waiting);
    // Three events wait: the note-off of the sounding note and the on and off of the note at 5.0.
    ASSERT_EQ(socket.countQueued(), 3);
    socket.sent.clear();
    PMidiEvent off(0xB0, 123, 0);
    // The socket has to tell the two notes apart. The note already sent needs its note-off or it
    // would go on sounding, while the other has not started and both its events can go.
    socket.receiveEvent(&off);
    EXPECT_EQ(socket.sent, (std::vector<Seen>{{0x80, 60, 0, 1.1}, {0xB0, 123, 0, -1.0}}))
        << "the sounding note's note-off at once, then the all-notes-off itself";
    EXPECT_EQ(socket.countQueued(), 0) << "the waiting note and its note-off are dropped";
    EXPECT_TRUE(queued(socket).empty());
}

TEST(PMidiPortsTest, SocketsOpenWhileActiveAndConnectedAndAnInSocketBuildsSysex) {
    CountingInSocket in(nullptr, "Source");
    RecordingOutSocket a(nullptr, "A"), b(nullptr, "B");
    EXPECT_STREQ(in.getSubType(), "system");
    // Opening takes both conditions, an active socket and at least one connection; the first
    // connection opens it here because it is already active.
    in.activate();
    EXPECT_FALSE(in.isOpen()) << "no studio connection yet";
    ASSERT_TRUE(in.connect(&a));
    EXPECT_TRUE(in.isOpen());
    ASSERT_TRUE(in.connect(&b));
    EXPECT_EQ(in.opens, 1) << "a second connection does not open it again";
    in.disconnect(&a);
    EXPECT_TRUE(in.isOpen());
    in.disconnect(&b);
    EXPECT_FALSE(in.isOpen()) << "the last connection closes it";
    ASSERT_TRUE(in.connect(&a));
    Recorder recorder;
    a.setReceiver(&recorder);
    // The message runs from F0 to the first F7 and becomes one event. The 0x90 inside does not
    // start a note, and the 0x3C and the second F7 behind the end produce nothing.
    const uint8 bytes[] = {0xF0, 0x43, 0x10, 0x90, 0x4C, 0x00, 0xF7, 0x3C, 0xF7};
    in.parseBytes(2.5, bytes, int32(sizeof bytes));
    ASSERT_EQ(a.sent.size(), 0u);
    ASSERT_EQ(a.countQueued(), 1) << "the sysex arrives timed";
    // The bytes were stamped 2.5, so the event is due once the queue runs to 3.0.
    a.processQueue(3.0);
    ASSERT_EQ(a.sent.size(), 1u);
    EXPECT_EQ(a.sent[0].status, 0xF0);
    // An unfinished message goes with the socket's close.
    const uint8 open[] = {0xF0, 0x01};
    in.parseBytes(3.0, open, 2);
    in.deactivate();
    EXPECT_FALSE(in.isOpen());
    in.activate();
    // These bytes would complete the earlier F0 0x01 if it had been kept. With the beginning
    // dropped they form no message, and nothing is queued.
    const uint8 rest[] = {0x02, 0xF7};
    in.parseBytes(3.5, rest, 2);
    EXPECT_EQ(a.countQueued(), 0);
    EXPECT_FALSE(in.connectThru(&a, 0, 0)) << "no MIDI thru";
}

// A frame receiver that counts what it gets and notes a call after it was told it is gone.
class FrameCounter : public IMidiFrameReceiver {
public:
    // Called on the sending thread while the test reads the values from its own, hence the
    // atomics. The flag is read first, so a call that starts after the receiver was told it is
    // gone is counted as late.
    void receiveFrames(const plat::midi::FrameEvent* events, std::size_t count, std::uint64_t period) override {
        if (gone.load()) lateCalls.fetch_add(1);
        received.fetch_add(count);
        lastPeriod.store(period);
        // The test for 0 keeps count - 1 from wrapping round when there are no events.
        lastFrame.store(count ? events[count - 1].frame : 0);
    }
    std::atomic<bool> gone{false};
    std::atomic<int> lateCalls{0};
    std::atomic<std::size_t> received{0};
    std::atomic<std::uint64_t> lastPeriod{0};
    std::atomic<std::uint32_t> lastFrame{0};
};

TEST(PMidiPortsTest, FrameMessagesReachTheFrameReceiversOfTheConnectedInputsOnce) {
    PMidiInSocket in(nullptr, "Source");
    FrameCounter first, second;
    PMidiInput x(nullptr, "X", "midi", nullptr, 0), y(nullptr, "Y", "midi", nullptr, 0),
        twin(nullptr, "Twin", "midi", nullptr, 0), plain(nullptr, "Plain", "midi", nullptr, 0);
    x.setFrameReceiver(&first);
    // x and twin lead to the same receiver. With y's receiver that makes two for four connected
    // inputs, as plain has none.
    twin.setFrameReceiver(&first);
    y.setFrameReceiver(&second);
    for (PPort* port :
         {static_cast<PPort*>(&x), static_cast<PPort*>(&twin), static_cast<PPort*>(&y), static_cast<PPort*>(&plain)})
        ASSERT_TRUE(in.connect(port));
    EXPECT_EQ(in.countFrameReceivers(), 2u) << "one receiver behind two inputs takes each message once";
    const plat::midi::FrameEvent events[2] = {{7, 3, {0x90, 60, 100}}, {100, 3, {0x80, 60, 0}}};
    in.sendFrames(events, 2, 5);
    EXPECT_EQ(first.received.load(), 2u);
    EXPECT_EQ(second.received.load(), 2u);
    EXPECT_EQ(second.lastPeriod.load(), 5u);
    EXPECT_EQ(second.lastFrame.load(), 100u);
    in.disconnect(&x);
    EXPECT_EQ(in.countFrameReceivers(), 2u) << "the twin still connects the first";
    // The last input leading to the first receiver goes here, so its count stays at 2 while the
    // second receives two more and reaches 4.
    in.disconnect(&twin);
    in.sendFrames(events, 2, 6);
    EXPECT_EQ(first.received.load(), 2u);
    EXPECT_EQ(second.received.load(), 4u);
    in.disconnectAll();
    EXPECT_EQ(in.countFrameReceivers(), 0u);
}

TEST(PMidiPortsTest, AFrameReceiverThatLeftIsNotCalledOnceTheDisconnectAnswers) {
    PMidiInSocket in(nullptr, "Source");
    std::atomic<bool> stop{false};
    const plat::midi::FrameEvent event{0, 3, {0x90, 60, 100}};
    // Sends without a pause, so that a disconnect is likely to meet a call in progress; the 200
    // rounds give the two threads many chances to collide.
    std::thread audio([&] {
        for (std::uint64_t period = 1; !stop.load(); ++period)
            in.sendFrames(&event, 1, period);
    });
    for (int round = 0; round < 200; ++round) {
        FrameCounter counter;
        PMidiInput input(nullptr, "In", "midi", nullptr, 0);
        input.setFrameReceiver(&counter);
        ASSERT_TRUE(in.connect(&input));
        // Waits for a first message, which proves that the other thread has taken up the new
        // receiver before it is disconnected.
        while (counter.received.load() == 0)
            std::this_thread::yield();
        // disconnect() must not return while a call to the receiver is still running, because
        // counter and input are destroyed at the end of the round.
        in.disconnect(&input);
        counter.gone.store(true);
        std::this_thread::yield();
        EXPECT_EQ(counter.lateCalls.load(), 0) << round;
    }
    // The thread leaves its loop when it sees this flag, so it has to be set before the join.
    stop.store(true);
    audio.join();
}

} // namespace

namespace {

TEST(PMidiInterfaceTest, SocketsGetPortNodesWithSixteenChannelsAndTheOldSettingsAreReadOnce) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    ASSERT_NE(pool, nullptr);
    // The settings sit under the device's name, with keys made of the direction, for the flags the
    // word Flags, and the port's name.
    FDefaults* old = pool->getDefaults("Test MIDI", 0, true);
    old->setString("In Keys", "My Keys");
    old->setInt("Out Flags Pads", 1);
    auto* midi = new PMidiInterface("Test MIDI");
    EXPECT_STREQ(midi->getCategory(), "MIDI");
    // Directions are seen from the device: an out-socket receives events from the studio and is
    // added as an input, an in-socket is added as an output.
    auto* keys = new PMidiOutSocket(midi, "Keys");
    auto* pads = new PMidiInSocket(midi, "Pads");
    ASSERT_TRUE(midi->addInput(keys, false));
    ASSERT_TRUE(midi->addOutput(pads, false));
    ASSERT_EQ(midi->countChildren(), 2);
    // A channel of -1 asks for the port's own node. Channels run from 0 to 15, so 2 gives the node
    // called "Channel 3" and 16 falls back to the port node.
    auto* keysNode = dynamic_cast<PMidiPortNode*>(midi->findPortNode(keys, -1));
    ASSERT_NE(keysNode, nullptr);
    EXPECT_TRUE(keysNode->isInput());
    EXPECT_EQ(midi->findPortNode(keys, 16), keysNode) << "not a channel: the port node";
    auto* third = dynamic_cast<PMidiChannelNode*>(midi->findPortNode(keys, 2));
    ASSERT_NE(third, nullptr);
    EXPECT_STREQ(third->getName().str(), "Channel 3");
    EXPECT_STREQ(keysNode->findChannelNode(15)->getName().str(), "Channel 16");
    EXPECT_TRUE(third->isInput());
    EXPECT_NE(midi->getValue("useSystemTimestamp"), nullptr);

    // The old values are taken over on activation. The user name is then removed from the old
    // group, so a later start cannot put it back over a newer one.
    midi->activate();
    EXPECT_STREQ(keys->getUserName().str(), "My Keys");
    EXPECT_FALSE(pads->isVisible()) << "flags bit 0 hides the port";
    EXPECT_EQ(old->getString("In Keys"), nullptr) << "read once";

    FMessage thru("ConnectMidiThru");
    thru.setObject("Input", keys, 0);
    thru.setObject("Output", pads, 0);
    EXPECT_EQ(midi->notify(&thru), 0) << "no MIDI thru";
    // Sockets are matched by identity and not by name, so this one is refused although the device
    // has a "Keys" of its own.
    RecordingOutSocket stranger(nullptr, "Keys");
    EXPECT_FALSE(midi->removeInput(&stranger)) << "another owner's socket of the same name";
    EXPECT_TRUE(midi->removeInput(keys));
    // The node of the removed socket went with it, and the one for Pads is left.
    EXPECT_EQ(midi->countChildren(), 1);
    midi->deactivate();
    midi->release();
    pool->removeDefaults("Test MIDI", 0);
}

} // namespace
