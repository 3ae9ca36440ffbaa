/*
 * Tests the MIDI code at three levels: the ALSA backend over a fake sequencer, its event coder and
 * ID hash alone, and the public calls with or without a real sequencer. In the fake tests a
 * factory gives the backend a FakeSequencer, while the test keeps the Record both share. Events
 * the test queues there come out at the read procedure; port calls and sent events collect there
 * for checking. Another thread fetches the events, so a mutex and a condition variable guard the
 * exchange, and a delivery waits until its event has been handled.
 */
#include "platform/PlatMidi.h"
#include "platform/PlatMidiAlsa.h"
#include "platform/tests/ScopedEnvironment.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The tests against the real device run only on a machine with the sequencer module loaded;
// the backend's own logic is tested everywhere against FakeSequencer below.
constexpr const char* kNoSequencer =
    "no ALSA sequencer: /dev/snd/seq is missing (load snd-seq, e.g. modprobe snd-seq-dummy); this machine tests "
    "the backend against a fake sequencer only";

// A sequencer of the test's own: it lists the ports it is given, records what the backend does
// and hands over the events the test queues.
class FakeSequencer : public plat::midi::alsa::Sequencer {
public:
    // Kept apart from the sequencer object, which the backend owns and may destroy while the test
    // still has to read what it did. changed serves both directions: an event was queued, or an
    // event was handled.
    struct Record {
        std::mutex lock;
        std::condition_variable changed;
        // False makes open fail, which plays a machine without a sequencer.
        bool opens = true;
        std::string clientName;
        std::vector<Port> ports;
        std::vector<std::string> calls;
        std::vector<snd_seq_event_t> sent;
        std::deque<snd_seq_event_t> incoming;
        // Events the backend has finished with, not merely fetched; deliver waits on this count.
        std::size_t taken = 0;
        int nextPort = 0;
    };
    explicit FakeSequencer(std::shared_ptr<Record> record) : record(std::move(record)) {}
    // Ports made by createPort carry this client number, by which the backend can tell its own
    // ports from others.
    static constexpr int kOwnClient = 128;

    bool open(const char* clientName) override {
        std::lock_guard<std::mutex> hold(record->lock);
        record->clientName = clientName;
        return record->opens;
    }
    int clientId() override { return kOwnClient; }
    int createPort(const char* name, unsigned capability) override {
        std::lock_guard<std::mutex> hold(record->lock);
        // Numbers start at 0 in a new Record, so the first port a test creates is 0, as the
        // connect and disconnect texts expect.
        const int number = record->nextPort++;
        record->calls.push_back("create " + std::string(name) + " " + std::to_string(number));
        // The new port joins the list that ports() reports, so a test can see whether the
        // program's own ports are left out.
        record->ports.push_back(Port{kOwnClient, number, capability, record->clientName, name});
        return number;
    }
    void deletePort(int port) override { call("delete " + std::to_string(port)); }
    bool connectFrom(int port, int client, int sourcePort) override {
        call("connect " + std::to_string(client) + ":" + std::to_string(sourcePort) + " to " + std::to_string(port));
        return true;
    }
    void disconnectFrom(int port, int client, int sourcePort) override {
        call("disconnect " + std::to_string(client) + ":" + std::to_string(sourcePort) + " from " +
             std::to_string(port));
    }
    // An arbitrary number that the test of scheduled sends looks for in the event's queue field.
    int startQueue() override { return 3; }
    std::vector<Port> ports() override {
        std::lock_guard<std::mutex> hold(record->lock);
        return record->ports;
    }
    void output(snd_seq_event_t& event) override {
        std::lock_guard<std::mutex> hold(record->lock);
        record->sent.push_back(event);
    }
    // Returns a pointer to current, which the next fetched event overwrites, so the caller must be
    // done with one event before it asks for another. The result is null when timeoutMs passes
    // without an event.
    snd_seq_event_t* input(int timeoutMs) override {
        std::unique_lock<std::mutex> hold(record->lock);
        // The previous event is handled once the backend asks again.
        if (inHand) {
            inHand = false;
            ++record->taken;
            record->changed.notify_all();
        }
        // Waiting releases the lock, so the test can queue an event meanwhile. The predicate is
        // needed because the same condition variable also signals handled events.
        record->changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return !record->incoming.empty(); });
        if (record->incoming.empty()) return nullptr;
        current = record->incoming.front();
        record->incoming.pop_front();
        inHand = true;
        return &current;
    }

private:
    // Takes the lock itself. std::mutex is not recursive, so a method that already holds it, such
    // as createPort, has to write to calls directly.
    void call(const std::string& text) {
        std::lock_guard<std::mutex> hold(record->lock);
        record->calls.push_back(text);
    }
    std::shared_ptr<Record> record;
    snd_seq_event_t current{};
    bool inHand = false;
};

class PlatMidiFakeSequencerTest : public ::testing::Test {
protected:
    using Port = plat::midi::alsa::Sequencer::Port;
    // The first bit allows reading, the second lets other clients subscribe; kWritable pairs them
    // the same way for the other direction.
    static constexpr unsigned kReadable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    static constexpr unsigned kWritable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

    void SetUp() override {
        // The entries cover the rules of the listing: the system client's port, ports for one
        // direction and for both, one that can be read but not subscribed to, and one marked as
        // not for export. The Keys ports and Synth Port are the ones that should be listed.
        record->ports = {
            {SND_SEQ_CLIENT_SYSTEM, 0, kReadable | kWritable, "System", "Timer"},
            {20, 0, kReadable, "Keys", "Keys Out"},
            {20, 1, kWritable, "Keys", "Keys In"},
            {24, 0, kReadable | kWritable, "Synth", "Synth Port"},
            {24, 1, SND_SEQ_PORT_CAP_READ, "Synth", "Unsubscribable"},
            {30, 0, kReadable | SND_SEQ_PORT_CAP_NO_EXPORT, "Hidden", "Hidden Port"},
        };
        // The factory has to be in place before the client is created, or the backend would not
        // get the fake. The lambda holds its own shared pointer, so the Record lives at least as
        // long as the factory.
        plat::midi::alsa::setSequencerFactory([record = record] { return std::make_unique<FakeSequencer>(record); });
        ASSERT_EQ(plat::midi::alsa::clientCreate("Wendelbar Standalone", notify, &client), plat::midi::kNoError);
    }
    void TearDown() override {
        // A test that disposes of the client itself sets client to 0 so that this does not happen
        // twice.
        if (client) {
            EXPECT_EQ(plat::midi::alsa::clientDispose(client), plat::midi::kNoError);
        }
        // Takes the fake away again, so the tests that follow do not get it.
        plat::midi::alsa::setSequencerFactory(nullptr);
    }
    // Gives 0 when no entry has the name. An entry has a ref for either direction, and source
    // picks which of them to return.
    plat::midi::Ref refNamed(const std::vector<plat::midi::EndpointEntry>& entries, const std::string& name,
                             bool source) {
        for (const plat::midi::EndpointEntry& entry : entries)
            if (entry.name == name) return source ? entry.source : entry.destination;
        return 0;
    }
    // Queues the event as coming from the client's port and waits until the backend handled it.
    void deliver(snd_seq_event_t event, int fromClient, int fromPort) {
        event.source.client = static_cast<unsigned char>(fromClient);
        event.source.port = static_cast<unsigned char>(fromPort);
        std::unique_lock<std::mutex> hold(record->lock);
        record->incoming.push_back(event);
        // Reckoned under the lock, before the backend can fetch the event. With 4 events handled
        // and this one queued it is 5, and taken reaches 5 when the backend comes back for the
        // event after it.
        const std::size_t until = record->taken + record->incoming.size();
        record->changed.notify_all();
        // The limit turns a backend that has stopped reading into a failure instead of a hang.
        ASSERT_TRUE(record->changed.wait_for(hold, std::chrono::seconds(5), [&] { return record->taken >= until; }));
    }
    std::vector<std::string> calls() {
        std::lock_guard<std::mutex> hold(record->lock);
        return record->calls;
    }

    std::shared_ptr<FakeSequencer::Record> record = std::make_shared<FakeSequencer::Record>();
    plat::midi::Ref client = 0;
    // Atomic, as a notice may come from the thread that handles the sequencer's events.
    std::atomic<int> notices{0};
    plat::midi::NotifyProc notify = [this](int message) {
        if (message == plat::midi::kSetupChanged) notices.fetch_add(1);
    };
};

TEST_F(PlatMidiFakeSequencerTest, OnlyOtherClientsSubscribablePortsAreListedWithStableRefsAndIDs) {
    plat::midi::Ref input = 0;
    // Made to put a port of the program's own into the fake's list, where the check of the
    // destinations would notice it.
    ASSERT_EQ(plat::midi::alsa::inputPortCreate(client, "Input", nullptr, &input), plat::midi::kNoError);
    const auto sources = plat::midi::alsa::sources();
    const auto destinations = plat::midi::alsa::destinations();
    std::vector<std::string> sourceNames, destinationNames;
    for (const auto& entry : sources)
        sourceNames.push_back(entry.name);
    for (const auto& entry : destinations)
        destinationNames.push_back(entry.name);
    EXPECT_EQ(sourceNames, (std::vector<std::string>{"Keys Out", "Synth Port"}));
    EXPECT_EQ(destinationNames, (std::vector<std::string>{"Keys In", "Synth Port"})) << "not the program's own Input";
    EXPECT_EQ(sources[0].uniqueID, plat::midi::alsa::uniqueIDFor("Keys", "Keys Out", {}));
    // Listing again must give the same ref, or one kept from an earlier list would no longer name
    // its port.
    EXPECT_EQ(refNamed(plat::midi::alsa::sources(), "Synth Port", true), refNamed(sources, "Synth Port", true));
    EXPECT_EQ(refNamed(destinations, "Synth Port", false), refNamed(sources, "Synth Port", true))
        << "one port, one ref, both ways";
    EXPECT_EQ(record->clientName, "Wendelbar Standalone");
}

TEST_F(PlatMidiFakeSequencerTest, AConnectedSourcesNotesReachTheReadProcedureAndOthersDoNot) {
    std::mutex lock;
    std::vector<std::pair<Bytes, void*>> heard;
    // Runs while the test's thread waits in deliver, hence the lock around heard. The connection
    // pointer is stored with the bytes to show that the one given on connecting comes back.
    auto read = [&](const std::vector<plat::midi::Packet>& packets, void* connection) {
        std::lock_guard<std::mutex> guard(lock);
        for (const plat::midi::Packet& packet : packets)
            heard.emplace_back(packet.bytes, connection);
    };
    plat::midi::Ref input = 0;
    ASSERT_EQ(plat::midi::alsa::inputPortCreate(client, "Input", read, &input), plat::midi::kNoError);
    const auto sources = plat::midi::alsa::sources();
    const plat::midi::Ref keys = refNamed(sources, "Keys Out", true);
    ASSERT_NE(keys, 0u);
    int tag = 0;
    ASSERT_EQ(plat::midi::alsa::portConnectSource(input, keys, &tag), plat::midi::kNoError);
    EXPECT_EQ(calls().back(), "connect 20:0 to 0");
    EXPECT_EQ(plat::midi::alsa::portConnectSource(input, 0x7FFFFFFF, &tag), plat::midi::kInvalidObject);

    snd_seq_event_t on, bend, off, announce;
    snd_seq_ev_clear(&on);
    snd_seq_ev_set_noteon(&on, 9, 60, 100);
    snd_seq_ev_clear(&bend);
    // ALSA bends run from -8192 to 8191, MIDI bends from 0 to 16383. High byte 0x20 and low byte 0
    // make 4096, less 8192 is -4096, and the backend has to turn that back into 0xE9, 0x00, 0x20.
    snd_seq_ev_set_pitchbend(&bend, 9, (0x20 << 7) - 8192);
    snd_seq_ev_clear(&off);
    snd_seq_ev_set_noteoff(&off, 9, 60, 0);
    snd_seq_ev_clear(&announce);
    // An announcement, not music: it must raise the notice and add nothing to heard.
    announce.type = SND_SEQ_EVENT_PORT_START;
    deliver(on, 20, 0);
    // The fake hands over events of unconnected ports too, so the backend itself has to tell
    // sources apart by their address.
    deliver(on, 24, 0);
    deliver(bend, 20, 0);
    deliver(announce, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    // The deliveries above have been handled by now, so the disconnection cannot overtake them.
    ASSERT_EQ(plat::midi::alsa::portDisconnectSource(input, keys), plat::midi::kNoError);
    EXPECT_EQ(calls().back(), "disconnect 20:0 from 0");
    deliver(off, 20, 0);
    // Taken after the last delivery: held during one, it would block read, and deliver would run
    // into its time limit.
    std::lock_guard<std::mutex> guard(lock);
    const std::vector<std::pair<Bytes, void*>> expected = {{{0x99, 60, 100}, &tag}, {{0xE9, 0x00, 0x20}, &tag}};
    EXPECT_EQ(heard, expected) << "the unconnected source and the note after the disconnection are not heard";
    EXPECT_EQ(notices.load(), 1) << "a port that came is a setup change";
}

TEST_F(PlatMidiFakeSequencerTest, SentBytesGoToTheDestinationNowOrOnTheQueue) {
    plat::midi::Ref output = 0;
    ASSERT_EQ(plat::midi::alsa::outputPortCreate(client, "Output", &output), plat::midi::kNoError);
    const plat::midi::Ref synth = refNamed(plat::midi::alsa::destinations(), "Synth Port", false);
    ASSERT_NE(synth, 0u);
    plat::midi::Packet now;
    // Two messages in one packet, which must become two events in the same order.
    now.bytes = {0x90, 64, 90, 0x80, 64, 0};
    ASSERT_EQ(plat::midi::alsa::send(output, synth, now), plat::midi::kNoError);
    plat::midi::Packet later;
    later.bytes = {0xB0, 7, 100};
    later.timeStamp = plat::midi::currentHostTime() + 2000000000ull;
    ASSERT_EQ(plat::midi::alsa::send(output, synth, later), plat::midi::kNoError);
    EXPECT_EQ(plat::midi::alsa::send(output, 0x7FFFFFFF, now), plat::midi::kInvalidObject);
    EXPECT_EQ(plat::midi::alsa::send(output + 1, synth, now), plat::midi::kInvalidObject);

    std::lock_guard<std::mutex> hold(record->lock);
    // Two events from the first packet and one from the second; the refused sends add none.
    ASSERT_EQ(record->sent.size(), 3u);
    EXPECT_EQ(record->sent[0].type, SND_SEQ_EVENT_NOTEON);
    EXPECT_EQ(record->sent[0].data.note.note, 64);
    EXPECT_EQ(record->sent[1].type, SND_SEQ_EVENT_NOTEOFF);
    for (const snd_seq_event_t& event : record->sent) {
        EXPECT_EQ(event.dest.client, 24);
        EXPECT_EQ(event.dest.port, 0);
        EXPECT_EQ(event.source.port, 0) << "from the output port";
    }
    EXPECT_EQ(record->sent[0].queue, SND_SEQ_QUEUE_DIRECT);
    EXPECT_EQ(record->sent[2].type, SND_SEQ_EVENT_CONTROLLER);
    EXPECT_EQ(record->sent[2].queue, 3) << "a future stamp is scheduled on the client's queue";
    // A lower bound instead of an exact time, since the clock moves on between taking the stamp
    // and sending.
    EXPECT_GE(record->sent[2].time.time.tv_sec, 1u);
}

TEST_F(PlatMidiFakeSequencerTest, ASecondClientOrAMissingSequencerIsRefused) {
    plat::midi::Ref second = 0;
    // The fixture's client still exists, and the backend takes one at a time. The refused call
    // leaves the ref at 0.
    EXPECT_EQ(plat::midi::alsa::clientCreate("Again", nullptr, &second), plat::midi::kInvalidObject);
    EXPECT_EQ(second, 0u);
    plat::midi::Ref port = 0;
    EXPECT_EQ(plat::midi::alsa::inputPortCreate(client + 1000, "Input", nullptr, &port), plat::midi::kInvalidObject);
    ASSERT_EQ(plat::midi::alsa::clientDispose(client), plat::midi::kNoError);
    client = 0;
    // The next open fails, which gives kUnavailable, so a caller can tell it from the
    // kInvalidObject of a second client.
    record->opens = false;
    EXPECT_EQ(plat::midi::alsa::clientCreate("Wendelbar Standalone", nullptr, &second), plat::midi::kUnavailable);
    EXPECT_EQ(second, 0u);
    // Asking without a client is allowed and gives an empty list.
    EXPECT_TRUE(plat::midi::alsa::sources().empty());
}

TEST(PlatMidiAlsaTest, TheSequencerCoderCarriesNotesControllersBendAndLongSysexBothWays) {
    plat::midi::alsa::Coder coder;
    ASSERT_TRUE(coder.isValid());
    // Shows that a long message comes back in one piece. 0xF0 and 0xF7 frame it, and the filler is
    // below 0x80, as data bytes have to be.
    Bytes sysex(700, 0x22);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    struct Case {
        const char* what;
        Bytes in;
        std::vector<Bytes> out;
    };
    // The channel in the low four bits of the status byte and the note-off's velocity of 40 must
    // survive. Two messages in one input come back as two.
    const Case cases[] = {
        {"note on and off", {0x93, 60, 100, 0x83, 60, 40}, {{0x93, 60, 100}, {0x83, 60, 40}}},
        {"controller", {0xB0, 7, 99}, {{0xB0, 7, 99}}},
        {"pitch bend", {0xE2, 0x00, 0x40}, {{0xE2, 0x00, 0x40}}},
        {"program change", {0xC5, 7}, {{0xC5, 7}}},
        {"a long system-exclusive message", sysex, {sysex}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(coder.roundTrip(c.in), c.out) << c.what;
}

TEST(PlatMidiAlsaTest, UniqueIDsHashTheNamesInThirtyOneBitsAndMoveOnWhenTaken) {
    const std::int32_t first = plat::midi::alsa::uniqueIDFor("Keys", "Port 1", {});
    EXPECT_GE(first, 0);
    EXPECT_EQ(plat::midi::alsa::uniqueIDFor("Keys", "Port 1", {}), first) << "stable";
    EXPECT_NE(plat::midi::alsa::uniqueIDFor("Keys", "Port 2", {}), first);
    // Added as unsigned and masked to 31 bits, so 0x7FFFFFFF is followed by 0 and not by a
    // negative ID.
    const std::int32_t next = std::int32_t((std::uint32_t(first) + 1) & 0x7FFFFFFFu);
    EXPECT_EQ(plat::midi::alsa::uniqueIDFor("Keys", "Port 1", {first}), next) << "a clash moves on by one";
}

TEST(PlatMidiAlsaTest, TheSequencerClientListsOtherClientsPortsWhereTheSequencerOpens) {
    if (!plat::midi::alsa::sequencerAvailable()) GTEST_SKIP() << kNoSequencer;
    // Chooses the backend, so it has to be set before clientCreate.
    setenv("SAMPLER_MIDI", "alsa", 1);
    plat::midi::Ref client = 0;
    ASSERT_EQ(plat::midi::clientCreate("Wendelbar Standalone", nullptr, &client), plat::midi::kNoError);
    plat::midi::Ref input = 0, output = 0;
    EXPECT_EQ(plat::midi::inputPortCreate(client, "Input", nullptr, &input), plat::midi::kNoError);
    EXPECT_EQ(plat::midi::outputPortCreate(client, "Output", &output), plat::midi::kNoError);
    for (const plat::midi::EndpointEntry& entry : plat::midi::sources())
        EXPECT_NE(entry.name, "Input") << "the program's own ports are not listed";
    plat::midi::clientDispose(client);
    unsetenv("SAMPLER_MIDI");
}

// A keyboard of the test's own on the sequencer: its notes reach a connected input port's read
// procedure as whole messages, a chord's second note-on with its status byte too.
TEST(PlatMidiAlsaTest, NotesOfAnotherSequencerClientReachTheReadProcedure) {
    if (!plat::midi::alsa::sequencerAvailable()) GTEST_SKIP() << kNoSequencer;
    snd_seq_t* keyboard = nullptr;
    ASSERT_GE(snd_seq_open(&keyboard, "default", SND_SEQ_OPEN_DUPLEX, 0), 0);
    snd_seq_set_client_name(keyboard, "Test Keyboard");
    // Both capability bits are needed for the port to be listed as a source that can be connected.
    const int keys =
        snd_seq_create_simple_port(keyboard, "Test Keys", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                   SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_GE(keys, 0);
    ScopedEnvironment backend{"SAMPLER_MIDI", "alsa"};
    plat::midi::Ref client = 0, input = 0, source = 0;
    ASSERT_EQ(plat::midi::clientCreate("Wendelbar Standalone", nullptr, &client), plat::midi::kNoError);
    // read uses these locals by reference, so the client has to be disposed of before they go out
    // of scope.
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<Bytes> heard;
    auto read = [&](const std::vector<plat::midi::Packet>& packets, void*) {
        std::lock_guard<std::mutex> guard(lock);
        for (const plat::midi::Packet& packet : packets)
            heard.push_back(packet.bytes);
        arrived.notify_all();
    };
    ASSERT_EQ(plat::midi::inputPortCreate(client, "Input", read, &input), plat::midi::kNoError);
    for (const plat::midi::EndpointEntry& entry : plat::midi::sources())
        if (entry.name == "Test Keys") source = entry.source;
    ASSERT_NE(source, 0u) << "the keyboard is listed";
    ASSERT_EQ(plat::midi::portConnectSource(input, source, nullptr), plat::midi::kNoError);
    const std::vector<Bytes> played = {{0x99, 60, 100}, {0x99, 64, 90}, {0xE9, 0x00, 0x60}, {0x89, 60, 0}};
    for (const Bytes& bytes : played) {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        if (bytes[0] == 0x99) snd_seq_ev_set_noteon(&event, 9, bytes[1], bytes[2]);
        if (bytes[0] == 0x89) snd_seq_ev_set_noteoff(&event, 9, bytes[1], bytes[2]);
        // 0x60 << 7 is 12288, less 8192 gives 4096; the reader should get 0xE9, 0x00, 0x60 again.
        if (bytes[0] == 0xE9) snd_seq_ev_set_pitchbend(&event, 9, ((bytes[2] << 7) | bytes[1]) - 8192);
        snd_seq_ev_set_source(&event, keys);
        // Addressed to the port's subscribers, so the event arrives because portConnectSource has
        // subscribed to it. The direct setting below sends it without a queue.
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        ASSERT_GE(snd_seq_event_output_direct(keyboard, &event), 0);
    }
    {
        // Waits for the number of messages and then compares their content, so a lost one shows as
        // a difference after five seconds at the latest. The block gives the lock back before the
        // client goes, as a read call still running may need it.
        std::unique_lock<std::mutex> hold(lock);
        arrived.wait_for(hold, std::chrono::seconds(5), [&] { return heard.size() >= played.size(); });
        EXPECT_EQ(heard, played);
    }
    EXPECT_EQ(plat::midi::portDisconnectSource(input, source), plat::midi::kNoError);
    plat::midi::clientDispose(client);
    snd_seq_close(keyboard);
}

TEST(PlatMidiTest, AnExplicitSequencerThatIsMissingIsOutOfReach) {
    // Runs just where the two sequencer tests above are skipped, so a machine covers one side or
    // the other.
    if (plat::midi::alsa::sequencerAvailable()) GTEST_SKIP() << "the sequencer is there";
    setenv("SAMPLER_MIDI", "alsa", 1);
    plat::midi::Ref client = 0;
    // Asking for alsa by name fails when it is missing, while auto below goes on to the virtual
    // backend.
    EXPECT_EQ(plat::midi::clientCreate("X", nullptr, &client), plat::midi::kUnavailable);
    EXPECT_EQ(client, 0u);
    setenv("SAMPLER_MIDI", "auto", 1);
    ASSERT_EQ(plat::midi::clientCreate("X", nullptr, &client), plat::midi::kNoError);
    EXPECT_STREQ(plat::midi::backendName(), "virtual");
    plat::midi::clientDispose(client);
    unsetenv("SAMPLER_MIDI");
}

} // namespace
