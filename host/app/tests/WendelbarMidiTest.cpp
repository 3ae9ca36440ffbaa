/*
 * Feeds MIDI events to a collector and checks what each audio block takes out of it. Events enter
 * in two ways: receive stamps them with a time, which decides their order, while receiveFrames
 * gives them a frame within a numbered period. Both wait in bounded lists until collect or
 * collectAt hands them over, and whatever finds no room in a block waits for the next. The first
 * fixture uses the collector alone; the second puts a virtual keyboard and the system MIDI layer
 * in front of it, and the last test adds an audio engine behind.
 */
#include "host/app/WendelbarMidi.h"
#include "host/app/tests/MidiTestSupport.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "host/app/tests/AudioEngineTestSupport.h"
#include "host/devices/midi/PMidiPorts.h"
#include "host/devices/midi/POSXMidi.h"
#include "platform/PlatMidi.h"
#include "platform/tests/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The event ends with this call, so a block collected later rests on what receive took from it.
// The time sets the order among waiting events.
void send(WendelbarMidi& midi, double time, uint8 status, uint8 data1, uint8 data2) {
    PMidiEvent event(status, data1, data2);
    event.setStart(time);
    midi.receive(0, &event);
}

class WendelbarMidiCollect : public ::testing::Test {
protected:
    void TearDown() override { midi->release(); }
    WendelbarMidi* midi = new WendelbarMidi;
};

TEST_F(WendelbarMidiCollect, EventsComeInTimeOrderAndARepeatedNoteIsEndedFirst) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, MidiBytes>> received;
        std::vector<MidiBytes> handed;
    };
    // An inserted note-off takes the channel of the repeated strike and velocity 0, so 0x92 brings
    // 0x82. In the second case the event at 1.5 overtakes the two at 2.0, which stay in order of
    // arrival.
    const Case cases[] = {
        {"a note struck twice",
         {{1.0, {0x92, 60, 100}}, {1.1, {0x92, 60, 90}}},
         {{0x92, 60, 100}, {0x82, 60, 0}, {0x92, 60, 90}}},
        {"equal times keep their order, an earlier one goes first",
         {{2.0, {0xB0, 7, 1}}, {2.0, {0xB0, 7, 2}}, {1.5, {0xC0, 3, 0}}},
         {{0xC0, 3, 0}, {0xB0, 7, 1}, {0xB0, 7, 2}}},
        {"a velocity-0 note-on of a sounding note ends it and passes on",
         {{1.0, {0x90, 61, 80}}, {1.1, {0x90, 61, 0}}, {1.2, {0x90, 61, 70}}},
         {{0x90, 61, 80}, {0x90, 61, 0}, {0x90, 61, 70}}},
        {"a velocity-0 note-on of a silent note counts as struck",
         {{1.0, {0x91, 62, 0}}, {1.1, {0x91, 62, 50}}},
         {{0x91, 62, 0}, {0x81, 62, 0}, {0x91, 62, 50}}},
        {"a note-off lets the next note-on through alone",
         {{1.0, {0x93, 64, 80}}, {1.1, {0x83, 64, 10}}, {1.2, {0x93, 64, 70}}},
         {{0x93, 64, 80}, {0x83, 64, 10}, {0x93, 64, 70}}},
        {"system-exclusive has no record", {{1.0, {0xF0, 0, 0}}, {1.0, {0xF8, 0, 0}}}, {{0xF8, 0, 0}}},
    };
    for (const Case& c : cases) {
        // All cases share one collector, and several leave a note sounding. Without this, such a
        // note could bring an unexpected note-off into a later case.
        midi->clearNoteCounters();
        for (const auto& [time, bytes] : c.received)
            send(*midi, time, uint8(bytes[0]), uint8(bytes[1]), uint8(bytes[2]));
        EventBlock block(16);
        EXPECT_EQ(block.collect(*midi), c.handed) << c.what;
        // A second collect finds nothing, so events leave the list when they are handed over.
        EXPECT_TRUE(block.collect(*midi).empty()) << c.what;
    }
}

TEST_F(WendelbarMidiCollect, ABatchOfTheReWireStyleEngineTakesTheSameEventsAtItsStart) {
    send(*midi, 1.0, 0x90, 60, 100);
    send(*midi, 1.1, 0x90, 60, 90);
    send(*midi, 1.2, 0xB0, 1, 64);
    // The records start with an offset that none of the events has, so the later check for 0 shows
    // that collect writes the field itself.
    std::array<VstMidiEvent, 2> records{};
    for (VstMidiEvent& record : records)
        record.deltaFrames = 77;
    // Two records: the repeated note's pair waits whole for the next batch.
    ASSERT_EQ(midi->collect(records.data(), 2), 1);
    EXPECT_EQ(uint8(records[0].midiData[0]), 0x90);
    EXPECT_EQ(records[0].deltaFrames, 0);
    // The controller at 1.2 would have fitted into the record left free in the first batch, yet it
    // does not overtake the waiting pair. The batches are therefore 1, 2 and 1 events.
    ASSERT_EQ(midi->collect(records.data(), 2), 2);
    EXPECT_EQ(uint8(records[0].midiData[0]), 0x80);
    EXPECT_EQ(uint8(records[1].midiData[2]), 90);
    ASSERT_EQ(midi->collect(records.data(), 2), 1);
    EXPECT_EQ(uint8(records[0].midiData[0]), 0xB0);
    EXPECT_EQ(midi->collect(records.data(), 0), 0);
    EXPECT_EQ(midi->collect(nullptr, 2), 0);
}

TEST_F(WendelbarMidiCollect, WhatDoesNotFitWaitsForTheNextBlockAndTheListIsBounded) {
    // The note-off of the last note stays with it, so no note hangs.
    for (int i = 0; i < 5; ++i)
        send(*midi, 1.0 + i, 0x90, uint8(60 + i), 100);
    send(*midi, 9.0, 0x90, 60, 100);
    // Six strikes make seven events, because the second strike of note 60 brings its note-off.
    // They go out as 3, 2 and 2: the second block leaves a place empty rather than split the pair.
    EventBlock three(3);
    EXPECT_EQ(three.collect(*midi), (std::vector<MidiBytes>{{0x90, 60, 100}, {0x90, 61, 100}, {0x90, 62, 100}}));
    EXPECT_EQ(three.collect(*midi), (std::vector<MidiBytes>{{0x90, 63, 100}, {0x90, 64, 100}}))
        << "a note-off and its note-on go in one block";
    EXPECT_EQ(three.collect(*midi), (std::vector<MidiBytes>{{0x80, 60, 0}, {0x90, 60, 100}}));

    // Far more than a block: every block is full up to the cap until the list is bounded.
    const int sent = 100000;
    for (int i = 0; i < sent; ++i)
        send(*midi, 20.0, 0xB0, 1, uint8(i & 0x7F));
    // The blocks above have emptied the list, so the flood fills it from zero and exactly the
    // excess over kMaxPending is counted as dropped.
    EXPECT_EQ(midi->countDropped(), std::size_t(sent) - WendelbarMidi::kMaxPending);
    EventBlock block(4096);
    std::size_t handed = 0;
    // Runs until a block comes back empty. The total then shows that what was not counted as
    // dropped was handed over.
    for (int n; (n = int(block.collect(*midi).size())) > 0;) {
        EXPECT_LE(n, 4096);
        handed += std::size_t(n);
    }
    EXPECT_EQ(handed, WendelbarMidi::kMaxPending);
}

// The size defaults to a three-byte message. A program change has two bytes and passes 2, which
// leaves its third value as filler.
plat::midi::FrameEvent frameEvent(std::uint32_t frame, MidiBytes bytes, std::uint8_t size = 3) {
    return plat::midi::FrameEvent{frame, size, {uint8(bytes[0]), uint8(bytes[1]), uint8(bytes[2])}};
}

TEST_F(WendelbarMidiCollect, FrameMessagesStartAtTheirFrameInTheirPeriodsBlock) {
    using Timed = std::vector<std::pair<int, MidiBytes>>;
    // Two sources in one period, and a message of the period before that was never collected.
    const plat::midi::FrameEvent late[] = {frameEvent(200, {0x90, 50, 90})};
    // Nothing collects period 6, so this message is late when period 7 is taken. It then goes to
    // frame 0, its own frame 200 having passed.
    midi->receiveFrames(late, 1, 6);
    // The frames are out of order on purpose: 300 comes before 120. As the block has 256 frames,
    // 300 is moved to the last one, 255.
    const plat::midi::FrameEvent first[] = {frameEvent(10, {0x90, 60, 100}), frameEvent(100, {0xE0, 0x7F, 0x7F}),
                                            frameEvent(300, {0x80, 60, 0}), frameEvent(120, {0xC1, 5, 0}, 2),
                                            frameEvent(0, {0xF0, 1, 2})};
    const plat::midi::FrameEvent second[] = {frameEvent(50, {0x99, 36, 127})};
    midi->receiveFrames(first, 5, 7);
    midi->receiveFrames(second, 1, 7);
    // Received after all the frame messages, yet first in the block: events that come through
    // receive go to frame 0, ahead even of the late note.
    send(*midi, 0.0, 0xB0, 7, 100);
    EventBlock block(16);
    EXPECT_EQ(block.collectAt(*midi, 256, 7), (Timed{{0, {0xB0, 7, 100}},
                                                     {0, {0x90, 50, 90}},
                                                     {10, {0x90, 60, 100}},
                                                     {50, {0x99, 36, 127}},
                                                     {100, {0xE0, 0x7F, 0x7F}},
                                                     {120, {0xC1, 5, 0}},
                                                     {255, {0x80, 60, 0}}}))
        << "the sequencer's events and late ones first, then by frame; a frame past the block at its end; no sysex";
    EXPECT_TRUE(block.collectAt(*midi, 256, 8).empty());

    // What does not fit goes at the next block's start, and a struck note is ended first there too.
    const plat::midi::FrameEvent many[] = {frameEvent(1, {0x90, 70, 100}), frameEvent(2, {0x90, 71, 100}),
                                           frameEvent(3, {0x90, 70, 80})};
    midi->receiveFrames(many, 3, 9);
    EventBlock two(2);
    EXPECT_EQ(two.collectAt(*midi, 256, 9), (Timed{{1, {0x90, 70, 100}}, {2, {0x90, 71, 100}}}));
    EXPECT_EQ(two.collectAt(*midi, 256, 10), (Timed{{0, {0x80, 70, 0}}, {0, {0x90, 70, 80}}}));
    // Waiting for a later block does not count as a loss.
    EXPECT_EQ(midi->countDropped(), 0u);
}

TEST_F(WendelbarMidiCollect, ABurstOfFrameMessagesInOnePeriodIsHandedWholeInOrder) {
    std::vector<plat::midi::FrameEvent> burst;
    // Four messages share each frame, so message 7 falls on frame 1 and the last on frame 249,
    // inside the block of 256. The controller value carries the low seven bits of the number,
    // which shows the order within a frame.
    for (int i = 0; i < 1000; ++i)
        burst.push_back(frameEvent(std::uint32_t(i / 4), {0xB0, 1, i & 0x7F}));
    // Handed over in pieces, as the reader does.
    for (std::size_t at = 0; at < burst.size(); at += 300)
        midi->receiveFrames(burst.data() + at, std::min<std::size_t>(300, burst.size() - at), 3);
    EventBlock block(4096);
    const auto handed = block.collectAt(*midi, 256, 3);
    ASSERT_EQ(handed.size(), 1000u);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(handed[std::size_t(i)].first, i / 4);
        EXPECT_EQ(handed[std::size_t(i)].second[2], i & 0x7F);
    }
    // Beyond what the list holds, the rest is dropped and counted.
    std::vector<plat::midi::FrameEvent> flood(WendelbarMidi::kMaxFramed + 10, frameEvent(0, {0xB0, 1, 0}));
    // The block above took the whole burst, so the list is empty and the flood exceeds it by
    // exactly 10.
    midi->receiveFrames(flood.data(), flood.size(), 4);
    EXPECT_EQ(midi->countDropped(), 10u);
    // The main thread says so once, at its next idle pass.
    FMessage idle("Idle");
    // Both idle passes fall within the capture. A single line of output shows that the second one
    // is silent while the count stays at 10.
    testing::internal::CaptureStderr();
    midi->notify(&idle);
    midi->notify(&idle);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "wendelbar: 10 MIDI events lost so far (too many at once)\n");
}

TEST_F(WendelbarMidiCollect, ManyEventsOutOfOrderComeInTimeOrderAcrossBlocks) {
    // Controller values number the events; times fall back and repeat, and more arrive while
    // earlier ones still wait for a block.
    std::vector<std::pair<double, MidiBytes>> sent;
    std::vector<MidiBytes> handed;
    EventBlock block(500);
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 4000; ++i) {
            const int number = round * 4000 + i;
            // Each round covers about ten seconds and starts five seconds earlier than the one
            // before, so new events land among those still waiting. The remainder scatters the
            // times: i = 1 gives 919, hence 9.19 s before the round's latest time. Each time comes
            // four times in a round, which tests the order of equal ones.
            const double time = 100.0 - round * 5.0 - double((i * 7919) % 1000) / 100.0;
            // The number is split over the two data bytes: 300 becomes 2 and 44. Below 16384 the
            // shift by 14 gives 0, so with 16000 events the status stays 0xB0. Controllers also
            // bring no inserted note-offs that would upset the comparison.
            const MidiBytes bytes{0xB0 | (number >> 14), (number >> 7) & 0x7F, number & 0x7F};
            sent.push_back({time, bytes});
            send(*midi, time, uint8(bytes[0]), uint8(bytes[1]), uint8(bytes[2]));
        }
        for (const MidiBytes& bytes : block.collect(*midi))
            handed.push_back(bytes);
    }
    // Each round sent 4000 events and took 500, so 14000 are still waiting here.
    for (std::vector<MidiBytes> got; !(got = block.collect(*midi)).empty();)
        handed.insert(handed.end(), got.begin(), got.end());

    // A block hands out the earliest events waiting when it is collected, equal times in their
    // order of arrival.
    std::vector<std::pair<double, MidiBytes>> waiting;
    std::vector<MidiBytes> expected;
    // A plain model of the collector. New events are appended behind the older ones, and a stable
    // sort keeps that order for equal times. The count is limited when erasing because the last
    // call may ask for no more than what is left.
    auto take = [&](std::size_t count) {
        std::stable_sort(waiting.begin(), waiting.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < count && i < waiting.size(); ++i)
            expected.push_back(waiting[i].second);
        waiting.erase(waiting.begin(), waiting.begin() + std::ptrdiff_t(std::min(count, waiting.size())));
    };
    for (int round = 0; round < 4; ++round) {
        waiting.insert(waiting.end(), sent.begin() + round * 4000, sent.begin() + (round + 1) * 4000);
        take(500);
    }
    take(waiting.size());
    EXPECT_EQ(handed, expected);
}

TEST_F(WendelbarMidiCollect, ResetMidiSendsTheResetEventsOfEveryChannelAhead) {
    send(*midi, 5.0, 0x90, 60, 100);
    midi->resetMidi();
    EventBlock block(200);
    const std::vector<MidiBytes> handed = block.collect(*midi);
    // Seven events for each of 16 channels make 112, and the note that was waiting is the 113th.
    // The block of 200 holds them all, so the order can be checked in one piece.
    ASSERT_EQ(handed.size(), 16u * 7 + 1);
    EXPECT_EQ(handed.front(), (MidiBytes{0xB0, 1, 0}));
    // Pitch bend on the sixteenth channel: data bytes 0 and 64 are the centre position.
    EXPECT_EQ(handed[16 * 7 - 1], (MidiBytes{0xEF, 0, 64}));
    EXPECT_EQ(handed.back(), (MidiBytes{0x90, 60, 100}));
}

// The system MIDI layer on its in-process backend, with a keyboard and the collector.
class WendelbarMidiPorts : public ::testing::Test {
protected:
    // The virtual backend outlives a test, so it is emptied first. The keyboard is added before
    // the system is activated, which lets it be found at once.
    void SetUp() override {
        plat::midi::resetVirtual();
        keyboard = plat::midi::addVirtualSource("Keyboard", 42);
        system = new POSXMidi;
        ASSERT_TRUE(system->activate());
    }
    void TearDown() override {
        system->deactivate();
        system->release();
        plat::midi::resetVirtual();
    }
    // A failed assertion leaves this helper but not the test that called it.
    void inject(std::vector<uint8> bytes) { ASSERT_TRUE(plat::midi::injectPackets(keyboard, {{0, std::move(bytes)}})); }
    const char* storedPort() {
        return FDefaultPool::getGlobal()->getString(WendelbarMidi::kGroup, WendelbarMidi::kPortKey);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the virtual backend is
    // chosen for as long as the MIDI system exists.
    ScopedEnvironment backend{"SAMPLER_MIDI", "virtual"};
    plat::midi::Ref keyboard = 0;
    POSXMidi* system = nullptr;
};

TEST_F(WendelbarMidiPorts, AStoredPortConnectsOnlyByItsExactNameAndIsStoredAtShutDown) {
    struct Case {
        const char* stored;
        bool connects;
        const char* storedAfter;
    };
    // The port's name is the source's number, 42, and not its display name. A beginning of the
    // name or a trailing blank does not match either. When nothing connected, an empty name
    // replaces the stored one at shut-down.
    const Case cases[] = {{"42", true, "42"}, {"4", false, ""}, {"42 ", false, ""}, {"Keyboard", false, ""}};
    for (const Case& c : cases) {
        FDefaultPool::getGlobal()->setString(WendelbarMidi::kGroup, WendelbarMidi::kPortKey, c.stored);
        auto* midi = new WendelbarMidi;
        midi->connectStoredPort();
        EXPECT_EQ(midi->getInput()->countConnections(), c.connects ? 1 : 0) << c.stored;
        inject({0x90, 0x3C, 0x64});
        EventBlock block(8);
        EXPECT_EQ(block.collect(*midi).size(), c.connects ? 1u : 0u) << c.stored;
        midi->saveAndDisconnect();
        ASSERT_NE(storedPort(), nullptr);
        EXPECT_STREQ(storedPort(), c.storedAfter) << c.stored;
        EXPECT_EQ(midi->getInput()->countConnections(), 0);
        midi->release();
    }
}

TEST_F(WendelbarMidiPorts, NotesFromAnotherThreadArriveWhileBlocksAreCollected) {
    auto* midi = new WendelbarMidi;
    ASSERT_TRUE(midi->connectPort("42"));
    std::thread player([this] {
        // A note comes back 128 rounds later, long after its own note-off, so the collector has no
        // reason to insert one. The count must therefore be exactly 2 times 2000.
        for (int i = 0; i < 2000; ++i)
            plat::midi::injectPackets(keyboard, {{0, {0x90, uint8(i % 128), 0x64}}, {0, {0x80, uint8(i % 128), 0}}});
    });
    EventBlock block(4096);
    std::size_t handed = 0;
    for (int i = 0; i < 200; ++i) {
        for (const MidiBytes& bytes : block.collect(*midi)) {
            EXPECT_LT(bytes[1], 0x80);
            ++handed;
        }
    }
    // The thread has to end before the last collect, or events it sends afterwards would be
    // missing from the total. A block of 4096 has room for all 4000, should none have been taken
    // earlier.
    player.join();
    handed += block.collect(*midi).size();
    EXPECT_EQ(handed, 4000u);
    midi->saveAndDisconnect(false);
    midi->release();
}

// A note on a source reaches the plug-in in the engine's next block.
TEST_F(WendelbarMidiPorts, ANoteOnASourceSoundsInTheNextBlock) {
    TestModule module(false);
    ASSERT_NE(module.effect, nullptr);
    plat::clearAudioDevices();
    plat::AudioDeviceDescription device;
    device.name = "Desk";
    device.maker = "M";
    device.frames = 256;
    device.outputs.push_back(plat::streamOffering({48000}, {2}));
    const AudioDeviceID id = plat::addAudioDevice(device);
    plat::flushAudioNotices();
    auto* midi = new WendelbarMidi;
    ASSERT_TRUE(midi->connectPort("42"));
    WendelbarAudio* engine = WendelbarAudio::start(module.plug, midi);
    ASSERT_NE(engine, nullptr);
    // The device is stepped by hand, one block of 256 frames each time, so the test decides
    // between which blocks a message arrives. This first block shows silence without a note.
    ASSERT_TRUE(plat::stepAudioDevice(id));
    EXPECT_EQ(plat::lastAudioOutput(id, 0)[10], 0.0f);
    inject({0x90, 0x3C, 127});
    ASSERT_TRUE(plat::stepAudioDevice(id));
    const std::vector<float> out = plat::lastAudioOutput(id, 0);
    EXPECT_FLOAT_EQ(out[0], 1.0f) << "from the block's first frame";
    EXPECT_FLOAT_EQ(out[out.size() - 1], 1.0f);
    inject({0x80, 0x3C, 0});
    ASSERT_TRUE(plat::stepAudioDevice(id));
    // The note-off too takes effect from the first frame of its block.
    EXPECT_EQ(plat::lastAudioOutput(id, 0)[0], 0.0f);
    // The engine was started with the collector, so it is released while the collector still
    // exists.
    engine->release();
    midi->saveAndDisconnect(false);
    midi->release();
    plat::clearAudioDevices();
    plat::flushAudioNotices();
}

} // namespace
