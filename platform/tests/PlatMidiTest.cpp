#include "platform/PlatMidi.h"
#include "platform/PlatMidiAlsa.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
