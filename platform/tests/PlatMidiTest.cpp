#include "platform/PlatMidi.h"
#include "platform/PlatMidiAlsa.h"
#include "platform/tests/ScopedEnvironment.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(PlatMidiAlsaTest, TheSequencerCoderCarriesNotesControllersBendAndLongSysexBothWays) {
    plat::midi::alsa::Coder coder;
    ASSERT_TRUE(coder.isValid());
    Bytes sysex(700, 0x22);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    struct Case {
        const char* what;
        Bytes in;
        std::vector<Bytes> out;
    };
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
    const std::int32_t next = std::int32_t((std::uint32_t(first) + 1) & 0x7FFFFFFFu);
    EXPECT_EQ(plat::midi::alsa::uniqueIDFor("Keys", "Port 1", {first}), next) << "a clash moves on by one";
}

TEST(PlatMidiAlsaTest, TheSequencerClientListsOtherClientsPortsWhereTheSequencerOpens) {
    if (!plat::midi::alsa::sequencerAvailable()) GTEST_SKIP() << "no ALSA sequencer here (alsa-seq)";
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
    if (!plat::midi::alsa::sequencerAvailable())
        GTEST_SKIP() << "no ALSA sequencer here: /dev/snd/seq is missing (modprobe snd-seq-dummy)";
    snd_seq_t* keyboard = nullptr;
    ASSERT_GE(snd_seq_open(&keyboard, "default", SND_SEQ_OPEN_DUPLEX, 0), 0);
    snd_seq_set_client_name(keyboard, "Test Keyboard");
    const int keys =
        snd_seq_create_simple_port(keyboard, "Test Keys", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                   SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_GE(keys, 0);
    ScopedEnvironment backend{"SAMPLER_MIDI", "alsa"};
    plat::midi::Ref client = 0, input = 0, source = 0;
    ASSERT_EQ(plat::midi::clientCreate("Wendelbar Standalone", nullptr, &client), plat::midi::kNoError);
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
        if (bytes[0] == 0xE9) snd_seq_ev_set_pitchbend(&event, 9, ((bytes[2] << 7) | bytes[1]) - 8192);
        snd_seq_ev_set_source(&event, keys);
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        ASSERT_GE(snd_seq_event_output_direct(keyboard, &event), 0);
    }
    {
        std::unique_lock<std::mutex> hold(lock);
        arrived.wait_for(hold, std::chrono::seconds(5), [&] { return heard.size() >= played.size(); });
        EXPECT_EQ(heard, played);
    }
    EXPECT_EQ(plat::midi::portDisconnectSource(input, source), plat::midi::kNoError);
    plat::midi::clientDispose(client);
    snd_seq_close(keyboard);
}

TEST(PlatMidiTest, AnExplicitSequencerThatIsMissingIsOutOfReach) {
    if (plat::midi::alsa::sequencerAvailable()) GTEST_SKIP() << "the sequencer is there";
    setenv("SAMPLER_MIDI", "alsa", 1);
    plat::midi::Ref client = 0;
    EXPECT_EQ(plat::midi::clientCreate("X", nullptr, &client), plat::midi::kUnavailable);
    EXPECT_EQ(client, 0u);
    setenv("SAMPLER_MIDI", "auto", 1);
    ASSERT_EQ(plat::midi::clientCreate("X", nullptr, &client), plat::midi::kNoError);
    EXPECT_STREQ(plat::midi::backendName(), "virtual");
    plat::midi::clientDispose(client);
    unsetenv("SAMPLER_MIDI");
}

} // namespace
