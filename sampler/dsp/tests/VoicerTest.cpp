#include "sampler/dsp/Voicer.h"

#include "sampler/dsp/Voice.h"
#include "platform/PlatVst2.h"
#include "sampler/editor/VsRandomTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Allocation probe: counts the heap allocations of the calling thread while armed. Sanitizer
// builds count through the allocator's hooks, other builds through replaced global operators.
namespace {
thread_local int probeArmed = 0;
thread_local long probeCount = 0;
} // namespace

#if defined(__SANITIZE_ADDRESS__)
#define VOICER_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOICER_TEST_ASAN 1
#endif
#endif

#if defined(VOICER_TEST_ASAN)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
namespace {
void onMalloc(const volatile void*, size_t) {
    if (probeArmed) probeCount++;
}
void onFree(const volatile void*) {}
const int probeInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
} // namespace
#else
// Weak, so that another replacement in this program wins without a clash; the probe checks itself.
__attribute__((weak)) void* operator new(size_t size) {
    if (probeArmed) probeCount++;
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
__attribute__((weak)) void* operator new[](size_t size) {
    return ::operator new(size);
}
__attribute__((weak)) void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
__attribute__((weak)) void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return ::operator new(size, std::nothrow);
}
__attribute__((weak)) void operator delete(void* block) noexcept {
    std::free(block);
}
__attribute__((weak)) void operator delete[](void* block) noexcept {
    std::free(block);
}
__attribute__((weak)) void operator delete(void* block, size_t) noexcept {
    std::free(block);
}
__attribute__((weak)) void operator delete[](void* block, size_t) noexcept {
    std::free(block);
}
__attribute__((weak)) void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
__attribute__((weak)) void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
#endif

namespace {
void* volatile probeSink;

// Whether the probe sees allocations at all in this program.
bool probeWorks() {
    probeCount = 0;
    probeArmed = 1;
    probeSink = ::operator new(24);
    probeArmed = 0;
    ::operator delete(probeSink);
    return probeCount > 0;
}

constexpr int32 kBlock = 64;
constexpr int32 kBlocks = 4;
constexpr int32 kFrames = kBlock * kBlocks;
constexpr int32 kOutputs = 8;

// What the recording voices answer, and what they saw.
struct Probe {
    bool keepsReleasing = true;
    bool fadesWhenStolen = false;
    int badRenders = 0;
    int destroyed = 0;
};

// Renders a code into the output channel of its ordinal: the channel, key and whether the voice
// sounds, is released or is stolen, so a block's output shows every start, release and steal.
class RecordingVoice : public Voice {
public:
    explicit RecordingVoice(Probe& shared) : Voice(nullptr, 0), probe(shared) {}
    ~RecordingVoice() override { probe.destroyed++; }

    void noteOn(int32 noteKey, double value) override {
        Voice::noteOn(noteKey, value);
        // Louder notes are louder voices, so stealing by amplitude follows the velocities.
        amplitude = value;
    }
    bool noteOff() override {
        noteOffs++;
        return probe.keepsReleasing;
    }
    bool steal() override {
        steals++;
        return probe.fadesWhenStolen;
    }
    void reset() override { resets++; }
    void process(float** inputs, float** outputs, int32 frames, int32 offset) override {
        if (frames <= 0 || offset < 0 || offset + frames > kBlock) probe.badRenders++;
        if (!outputs || ordinal < 0 || ordinal >= kOutputs || !outputs[ordinal] || frames <= 0) return;
        float code = stolen ? 3.0f : released ? 2.0f : 1.0f;
        float value = static_cast<float>((channel * 128 + key) * 4) + code;
        for (int32 i = 0; i < frames; i++)
            outputs[ordinal][i] += value;
    }

    int noteOffs = 0;
    int steals = 0;
    int resets = 0;

private:
    Probe& probe;
};

// One MIDI message as a host event (at most three bytes), or with raw set a byte stream fed to the
// parser, the first byte with the frame offset.
struct Event {
    int32 delta;
    std::vector<int32> bytes;
    bool raw = false;
};
using Block = std::vector<Event>;

// A voicer with eight recording voices (four sound at once, four are the reserve for fading
// voices) rendering blocks of 64 frames into eight output channels.
struct Harness {
    explicit Harness(int32 voiceCount = kOutputs) : voicer(new Voicer(nullptr, 0)) {
        voicer->setChannelCounts(0, kOutputs);
        for (int32 i = 0; i < voiceCount; i++) {
            voices.push_back(new RecordingVoice(probe));
            voicer->addVoice(voices.back());
        }
        for (auto& buffer : buffers)
            buffer.assign(kFrames, 0.0f);
    }

    void feed(const Event& event) {
        if (event.raw) {
            for (size_t i = 0; i < event.bytes.size(); i++)
                voicer->parseMidiByte(event.bytes[i], i ? 0 : event.delta);
            return;
        }
        VstMidiEvent midi{};
        midi.type = kVstMidiType;
        midi.byteSize = sizeof(midi);
        midi.deltaFrames = event.delta;
        for (size_t i = 0; i < event.bytes.size() && i < 3; i++)
            midi.midiData[i] = static_cast<char>(event.bytes[i]);
        VstEvents block{};
        block.numEvents = 1;
        block.events[0] = reinterpret_cast<VstEvent*>(&midi);
        voicer->processEvents(&block);
    }

    void renderBlock(int32 index) {
        float* outputs[kOutputs];
        for (int32 c = 0; c < kOutputs; c++)
            outputs[c] = buffers[c].data() + index * kBlock;
        voicer->process(nullptr, outputs, kBlock);
    }

    void run(const std::vector<Block>& blocks) {
        for (int32 b = 0; b < kBlocks; b++) {
            if (b < static_cast<int32>(blocks.size()))
                for (const Event& event : blocks[b])
                    feed(event);
            renderBlock(b);
        }
    }

    // The runs of equal output, ordered by start: "<channel/>key<n|r|s>@start-end", where n is a
    // sounding note, r a released one and s a stolen one fading out.
    std::string summary() const {
        struct Run {
            int32 start;
            int32 end;
            float value;
        };
        std::vector<Run> runs;
        for (const auto& buffer : buffers) {
            for (int32 i = 0; i < kFrames; i++) {
                if (buffer[i] == 0.0f) continue;
                if (i > 0 && buffer[i - 1] == buffer[i])
                    runs.back().end = i + 1;
                else
                    runs.push_back({i, i + 1, buffer[i]});
            }
        }
        std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
            return a.start != b.start ? a.start < b.start : a.value < b.value;
        });
        std::string text;
        for (const Run& run : runs) {
            int32 value = static_cast<int32>(run.value);
            int32 code = value % 4;
            if (!text.empty()) text += " ";
            if (value != run.value || code == 0) {
                text += "?" + std::to_string(run.value);
                continue;
            }
            int32 channel = value / 512;
            if (channel) text += std::to_string(channel) + "/";
            text += std::to_string((value / 4) % 128) + "nrs"[code - 1] + "@" + std::to_string(run.start) + "-" +
                    std::to_string(run.end);
        }
        return text;
    }

    Probe probe;
    std::unique_ptr<Voicer> voicer;
    std::vector<RecordingVoice*> voices;
    std::vector<float> buffers[kOutputs];
};

Event on(int32 delta, int32 key, int32 velocity = 100, int32 channel = 0) {
    return {delta, {0x90 | channel, key, velocity}};
}
Event off(int32 delta, int32 key, int32 velocity = 64, int32 channel = 0) {
    return {delta, {0x80 | channel, key, velocity}};
}
Event cc(int32 delta, int32 controller, int32 value, int32 channel = 0) {
    return {delta, {0xB0 | channel, controller, value}};
}

struct StreamCase {
    const char* name;
    std::function<void(Harness&)> setup;
    std::vector<Block> blocks;
    const char* expected;
};

void noSetup(Harness&) {}
} // namespace

// Each stream runs four blocks of 64 frames; the summary gives every voice's start, release and
// steal as absolute frames.
TEST(VoicerTest, StreamsStartReleaseAndStealAtTheirFrames) {
    const StreamCase cases[] = {
        {"note on and off in one block", noSetup, {{on(10, 60), off(40, 60)}}, "60n@10-40 60r@40-256"},
        {"a release that ends at once frees the voice",
         [](Harness& h) { h.probe.keepsReleasing = false; },
         {{on(10, 60), off(40, 60)}},
         "60n@10-40"},
        {"velocity 0 is a note-off", noSetup, {{on(10, 60), on(40, 60, 0)}}, "60n@10-40 60r@40-256"},
        {"a note-on beyond the block starts in the next one", noSetup, {{on(100, 60)}}, "60n@100-256"},
        {"a note-off two blocks ahead", noSetup, {{on(10, 60), off(150, 60)}}, "60n@10-150 60r@150-256"},
        {"a note-off at the end of the block applies at the next start",
         noSetup,
         {{on(10, 60), off(64, 60)}},
         "60n@10-64 60r@64-256"},
        {"a note-off in a later block at frame 0", noSetup, {{on(10, 60)}, {}, {off(0, 60)}}, "60n@10-128 60r@128-256"},
        {"a note-off due before its note starts releases it at its start",
         noSetup,
         {{on(100, 60), off(20, 60)}},
         "60r@100-256"},
        {"a note-off earlier in the block than its note-on", noSetup, {{on(40, 60), off(20, 60)}}, "60r@40-256"},
        {"running status: note-offs of two keys",
         noSetup,
         {{on(0, 60), on(0, 64)}, {{16, {0x80, 60, 64, 64, 64}, true}}},
         "60n@0-80 64n@0-80 60r@80-256 64r@80-256"},
        {"running status: the second velocity 0 ends its own note",
         noSetup,
         {{{8, {0x90, 60, 100, 64, 100, 64, 0}, true}}},
         "60n@8-256 64r@8-256"},
        {"a repeated status byte: note-on 60 and note-off 64",
         noSetup,
         {{on(0, 64)}, {{0, {0x90, 60, 100, 0x90, 64, 0}, true}}},
         "64n@0-64 60n@64-256 64r@64-256"},
        {"channels enabled", noSetup, {{on(0, 60, 100, 1)}}, "1/60n@0-256"},
        {"channels disabled: everything is channel 0",
         [](Harness& h) { h.voicer->setChannelsEnabled(false); },
         {{on(0, 60, 100, 1), off(30, 60, 64, 2)}},
         "60n@0-30 60r@30-256"},
        {"sustain holds until the pedal goes up, at the start of its block",
         noSetup,
         {{cc(0, 64, 127), on(10, 60), off(20, 60)}, {cc(30, 64, 0)}},
         "60n@10-64 60r@64-256"},
        {"a sustain value of 63 is up", noSetup, {{cc(0, 64, 63), on(10, 60), off(40, 60)}}, "60n@10-40 60r@40-256"},
        {"a sustain value of 64 is down", noSetup, {{cc(0, 64, 64), on(10, 60), off(40, 60)}}, "60n@10-256"},
        {"sostenuto holds the keys down when pressed",
         [](Harness& h) { h.voicer->setSostenutoEnabled(0, true); },
         {{on(0, 60), on(5, 64), cc(10, 66, 127), off(20, 60), on(30, 67), off(40, 67)}, {off(0, 64)}, {cc(0, 66, 0)}},
         "60n@0-128 64n@5-128 67n@30-40 67r@40-256 60r@128-256 64r@128-256"},
        {"mono stack: the note below returns when the top ends",
         [](Harness& h) {
             h.voicer->setMonoMode(0, true);
             h.voicer->setAllowRepeatedKey(true);
         },
         {{on(0, 60), on(10, 64, 50), on(20, 67, 30), off(30, 67), off(40, 60)}},
         "60n@0-40 64n@10-256 67n@20-30 64n@30-256 67r@30-256 60r@40-256"},
        {"stealing the oldest frees it",
         noSetup,
         {{on(0, 60), on(1, 62), on(2, 64), on(3, 65)}, {on(10, 67)}},
         "60n@0-64 62n@1-256 64n@2-256 65n@3-256 67n@74-256"},
        {"a stolen voice that fades",
         [](Harness& h) { h.probe.fadesWhenStolen = true; },
         {{on(0, 60), on(1, 62), on(2, 64), on(3, 65)}, {on(10, 67)}},
         "60n@0-64 62n@1-256 64n@2-256 65n@3-256 60s@64-256 67n@74-256"},
        {"stealing the quietest",
         [](Harness& h) { h.voicer->setStealMode(1); },
         {{on(0, 60, 100), on(1, 62, 30), on(2, 64, 80), on(3, 65, 90)}, {on(10, 67)}},
         "60n@0-256 62n@1-64 64n@2-256 65n@3-256 67n@74-256"},
        {"of equally quiet voices the newest is stolen",
         [](Harness& h) { h.voicer->setStealMode(1); },
         {{on(0, 60, 100), on(1, 62, 30), on(2, 64, 30), on(3, 65, 90)}, {on(10, 67)}},
         "60n@0-256 62n@1-256 64n@2-64 65n@3-256 67n@74-256"},
        {"key split keeps three low voices",
         [](Harness& h) { h.voicer->setStealMode(2); },
         {{on(0, 48, 20), on(1, 50, 30), on(2, 52, 40), on(3, 72, 90)}, {on(10, 74)}},
         "48n@0-256 50n@1-256 52n@2-256 72n@3-64 74n@74-256"},
        {"key split with four low voices takes the quietest of them",
         [](Harness& h) { h.voicer->setStealMode(2); },
         {{on(0, 48, 50), on(1, 50, 20), on(2, 52, 40), on(3, 53, 30)}, {on(10, 55)}},
         "48n@0-256 50n@1-64 52n@2-256 53n@3-256 55n@74-256"},
        {"a maximum below the set",
         [](Harness& h) { h.voicer->setMaxVoices(2); },
         {{on(0, 60), on(1, 62)}, {on(10, 64)}},
         "60n@0-64 62n@1-256 64n@74-256"},
        {"bytes that are no usable MIDI are dropped",
         noSetup,
         {{{0, {0xF8, 60, 100}}, {0, {0xA0, 60, 64}}, {0, {60, 100}, true}, {0, {0xF0, 0x90, 60}, true}}},
         ""},
    };
    for (const StreamCase& test : cases) {
        SCOPED_TRACE(test.name);
        Harness harness;
        test.setup(harness);
        harness.run(test.blocks);
        EXPECT_EQ(harness.summary(), test.expected);
        EXPECT_EQ(harness.probe.badRenders, 0);
    }
}

TEST(VoicerTest, ControllersAndCurvesGiveTheirValues) {
    Harness harness;
    Voicer& voicer = *harness.voicer;
    // Pitch bend: centre, top and bottom, in the channel and in its voices.
    const struct {
        int32 lsb, msb;
        double value;
    } bends[] = {{0x00, 0x40, 0.0}, {0x7F, 0x7F, 16383.0 / 8192.0 - 1.0}, {0x00, 0x00, -1.0}};
    harness.feed(on(0, 60));
    Voice* voice = voicer.getLastStartedVoice();
    ASSERT_NE(voice, nullptr);
    for (const auto& bend : bends) {
        harness.feed({0, {0xE0, bend.lsb, bend.msb}});
        EXPECT_DOUBLE_EQ(voicer.getChannelPitchBend(0), bend.value);
        EXPECT_DOUBLE_EQ(voice->getPitchBend(), bend.value);
    }
    EXPECT_NEAR(bends[1].value, 0.99988, 1e-5);

    // Pan 64 is exactly the centre.
    voice->setPanOptions(true, false, false);
    harness.feed(cc(0, 10, 64));
    EXPECT_EQ(voicer.getChannelPan(0), 0.5);
    EXPECT_EQ(voice->getLeftGain(), voice->getRightGain());

    // Volume: 99/127 after construction, and each curve keeps the fader position.
    EXPECT_DOUBLE_EQ(voicer.getChannelVolume(3), 99.0 / 127.0);
    voicer.setVolumeCurve(2);
    EXPECT_DOUBLE_EQ(voicer.getChannelVolume(3), std::pow(99.0 / 127.0, 2));
    voicer.setVolumeCurve(3);
    EXPECT_DOUBLE_EQ(voicer.getChannelVolume(3), std::pow(99.0 / 127.0, 3));
    voicer.setVolumeCurve(1);
    EXPECT_DOUBLE_EQ(voicer.getChannelVolume(3), 99.0 / 127.0);
    harness.feed(cc(0, 7, 127));
    EXPECT_EQ(voice->getGain(), 1.0);
    EXPECT_TRUE(voicer.hasProgramChanged());
    EXPECT_FALSE(voicer.hasProgramChanged());

    // Velocity curves.
    const struct {
        int32 type;
        int32 at64;
    } curves[] = {{0, 64}, {1, 90}, {2, 32}, {3, 127}};
    for (const auto& curve : curves) {
        voicer.setVelocityCurve(5, curve.type, nullptr);
        EXPECT_EQ(voicer.mapVelocity(5, 64), curve.at64) << curve.type;
    }
    uint8 table[128];
    for (int32 i = 0; i < 128; i++)
        table[i] = static_cast<uint8>(127 - i);
    voicer.setVelocityCurve(5, -1, table);
    EXPECT_EQ(voicer.mapVelocity(5, 10), 117);
    voicer.setVelocityCurve(5, 7, nullptr);
    EXPECT_EQ(voicer.mapVelocity(5, 10), 117);
    EXPECT_EQ(voicer.getVelocityCurveType(5), 7);

    // The map and the soft pedal shape note velocities; note-offs set the release velocity.
    voicer.setSoftPedalEnabled(5, true);
    harness.feed(cc(0, 67, 127, 5));
    harness.feed(on(0, 70, 27, 5));
    ASSERT_NE(voicer.getLastStartedVoice(), nullptr);
    EXPECT_EQ(voicer.getLastStartedVoice()->getVelocity(), 85);
    voicer.setVelocityCurve(5, 0, nullptr);
    harness.feed(cc(0, 67, 0, 5));
    harness.feed(off(0, 70, 64, 5));
    EXPECT_EQ(voicer.getLastStartedVoice()->getReleaseVelocity(), 0.5);

    // Program, detune, controllers.
    harness.feed({0, {0xC2, 17}});
    EXPECT_EQ(voicer.getProgram(2), 17);
    VstMidiEvent detuned{};
    detuned.type = kVstMidiType;
    detuned.byteSize = sizeof(detuned);
    detuned.midiData[0] = static_cast<char>(0x92);
    detuned.midiData[1] = 40;
    detuned.midiData[2] = 90;
    detuned.detune = -25;
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&detuned);
    voicer.processEvents(&events);
    ASSERT_NE(voicer.getLastStartedVoice(), nullptr);
    EXPECT_DOUBLE_EQ(voicer.getLastStartedVoice()->getDetune(), -0.25);
    EXPECT_EQ(voicer.getLastStartedVoice()->getProgram(), 17);
    harness.feed(cc(0, 74, 33, 2));
    EXPECT_EQ(voicer.getControllerValue(2, 74), 33);
}

TEST(VoicerTest, ResetControllersAndAllNotesOff) {
    Harness harness;
    Voicer& voicer = *harness.voicer;
    harness.feed(cc(0, 64, 127));
    harness.feed(on(0, 60));
    Voice* held = voicer.getLastStartedVoice();
    harness.feed(off(0, 60));
    harness.feed({0, {0xE0, 0, 0x60}});
    harness.feed(cc(0, 1, 127));
    harness.feed(on(0, 62, 100, 3));
    Voice* other = voicer.getLastStartedVoice();
    ASSERT_TRUE(held && other);
    EXPECT_TRUE(held->isSustained());
    EXPECT_FALSE(held->isReleased());

    // 121 clears bend and modulation and lifts the sustain pedal of its channel only.
    harness.feed(cc(0, 121, 0));
    EXPECT_EQ(voicer.getChannelPitchBend(0), 0.0);
    EXPECT_EQ(held->getModulation(), 0.0);
    EXPECT_EQ(held->getPitchBend(), 0.0);
    EXPECT_TRUE(held->isReleased());
    EXPECT_FALSE(other->isReleased());

    // 123 releases every voice of every channel.
    harness.feed(cc(0, 123, 0));
    EXPECT_TRUE(other->isReleased());
    EXPECT_EQ(voicer.getPlayingCount(), 2);
    EXPECT_FALSE(voicer.isKeyDown(3, 62));
}

TEST(VoicerTest, MonoStackKeepsFifteenNotes) {
    Voicer voicer(nullptr, 16);
    voicer.setMonoMode(0, true);
    for (int32 key = 40; key < 56; key++)
        EXPECT_NE(voicer.noteOn(0, key, key, 0), nullptr);
    // The sixteenth note plays but finds the stack full.
    EXPECT_EQ(voicer.getPlayingCount(), 16);
    EXPECT_EQ(voicer.getNoteStackCount(0), 15);
    voicer.noteOff(0, 55, 0, false);
    EXPECT_EQ(voicer.getNoteStackCount(0), 15);
    // The top note ends: the one below plays again with its own velocity.
    voicer.noteOff(0, 54, 0, false);
    EXPECT_EQ(voicer.getNoteStackCount(0), 14);
    ASSERT_NE(voicer.getLastStartedVoice(), nullptr);
    EXPECT_EQ(voicer.getLastStartedVoice()->getKey(), 53);
    EXPECT_EQ(voicer.getLastStartedVoice()->getVelocity(), 53);
    // A note lower down only leaves the stack.
    voicer.noteOff(0, 45, 0, false);
    EXPECT_EQ(voicer.getNoteStackCount(0), 13);
    EXPECT_EQ(voicer.getNoteStackEntry(0, 5).key, 46);
    EXPECT_EQ(voicer.getNoteStackEntry(0, 12).key, 53);
    // Changing the mode empties the stack.
    voicer.setMonoMode(0, false);
    EXPECT_EQ(voicer.getNoteStackCount(0), 0);
}

TEST(VoicerTest, VoiceLimitIsHalfTheVoiceCounter) {
    // Own voices: all of them sound.
    Voicer own(nullptr, 8);
    for (int32 key = 60; key < 69; key++)
        own.noteOn(0, key, 100, 0);
    EXPECT_EQ(own.getPlayingCount(), 8);
    EXPECT_EQ(own.getPlayingTail()->getKey(), 61);

    // Added voices: half sound, half serve the stolen voices while they fade.
    Harness harness(16);
    harness.probe.fadesWhenStolen = true;
    for (int32 key = 60; key < 69; key++)
        harness.voicer->noteOn(0, key, 100, 0);
    EXPECT_EQ(harness.voicer->getPlayingCount(), 9);
    EXPECT_TRUE(harness.voicer->getPlayingTail()->isStolen());

    // With every voice busy the oldest is taken over as it is.
    for (int32 key = 70; key < 80; key++)
        harness.voicer->noteOn(0, key, 100, 0);
    EXPECT_EQ(harness.voicer->getPlayingCount(), 16);
    EXPECT_EQ(harness.voicer->getFreeCount(), 0);
    EXPECT_EQ(harness.voicer->getPlayingHead()->getKey(), 79);

    harness.voicer->stopAllVoices();
    EXPECT_EQ(harness.voicer->getPlayingCount(), 0);
    EXPECT_EQ(harness.voicer->getFreeCount(), 16);
    for (RecordingVoice* voice : harness.voices)
        EXPECT_EQ(voice->getState(), Voice::kFree);
}

TEST(VoicerTest, FinishedVoicesAreFreedAndIterationSkipsThem) {
    Harness harness;
    Voicer& voicer = *harness.voicer;
    Voice* first = voicer.noteOn(0, 60, 100, 0);
    Voice* second = voicer.noteOn(0, 62, 100, 0);
    Voice* third = voicer.noteOn(0, 64, 100, 0);
    second->setState(Voice::kFinished);
    voicer.beginVoiceIteration();
    EXPECT_EQ(voicer.nextPlayingVoice(), third);
    EXPECT_EQ(voicer.nextPlayingVoice(), first);
    EXPECT_EQ(voicer.nextPlayingVoice(), nullptr);
    harness.renderBlock(0);
    EXPECT_EQ(voicer.getPlayingCount(), 2);
    EXPECT_EQ(static_cast<RecordingVoice*>(second)->resets, 1);
    // Freeing twice changes nothing.
    voicer.freeVoice(second);
    EXPECT_EQ(voicer.getPlayingCount(), 2);
    EXPECT_EQ(voicer.getFreeCount(), 6);
}

// A note's voices are found through its channel and key alone: repeated notes of a key are
// released oldest first, a voice taken over for another key answers to the new one only, and a
// voice that finished between blocks is freed by the next note as before.
TEST(VoicerTest, NotesFindTheirOwnVoices) {
    {
        Harness harness;
        Voicer& voicer = *harness.voicer;
        voicer.setAllowRepeatedKey(true);
        Voice* older = voicer.noteOn(0, 60, 100, 0);
        Voice* newer = voicer.noteOn(0, 60, 100, 0);
        Voice* other = voicer.noteOn(1, 60, 100, 0);
        voicer.noteOff(0, 60, 0, false);
        EXPECT_TRUE(older->isReleased());
        EXPECT_FALSE(newer->isReleased());
        voicer.noteOff(0, 60, 0, true);
        EXPECT_TRUE(newer->isReleased());
        EXPECT_FALSE(other->isReleased());
        // Striking a held key again releases its voice.
        voicer.setAllowRepeatedKey(false);
        Voice* again = voicer.noteOn(1, 60, 100, 0);
        EXPECT_TRUE(other->isReleased());
        EXPECT_FALSE(again->isReleased());
    }
    {
        // Every voice busy: the oldest, key 60, is taken over for key 70.
        Harness harness;
        harness.probe.fadesWhenStolen = true;
        Voicer& voicer = *harness.voicer;
        Voice* oldest = voicer.noteOn(0, 60, 100, 0);
        for (int32 key = 61; key < 68; key++)
            voicer.noteOn(0, key, 100, 0);
        ASSERT_EQ(voicer.getFreeCount(), 0);
        Voice* taken = voicer.noteOn(0, 70, 100, 0);
        ASSERT_EQ(taken, oldest);
        voicer.noteOff(0, 60, 0, true);
        EXPECT_FALSE(taken->isReleased());
        voicer.noteOff(0, 70, 0, true);
        EXPECT_TRUE(taken->isReleased());
    }
    {
        Harness harness;
        Voicer& voicer = *harness.voicer;
        voicer.noteOn(0, 60, 100, 0);
        Voice* finished = voicer.noteOn(0, 62, 100, 0);
        finished->setState(Voice::kFinished);
        // Freed first, the finished voice is the next one handed out.
        EXPECT_EQ(voicer.noteOn(0, 64, 100, 0), finished);
        EXPECT_EQ(voicer.getPlayingCount(), 2);
        EXPECT_EQ(finished->getKey(), 64);
        EXPECT_EQ(static_cast<RecordingVoice*>(finished)->resets, 1);
    }
}

// With repeated keys allowed, a key struck again while the pedal holds its first note must be
// let go by the pedal as well.
TEST(VoicerTest, SustainReleasesEveryNoteItHeld) {
    for (bool repeated : {true, false}) {
        SCOPED_TRACE(repeated ? "repeated keys" : "no repeated keys");
        Harness harness;
        Voicer& voicer = *harness.voicer;
        voicer.setAllowRepeatedKey(repeated);
        harness.feed(cc(0, 64, 127));
        Voice* first = voicer.noteOn(0, 60, 100, 0);
        voicer.noteOff(0, 60, 0, false);
        Voice* second = voicer.noteOn(0, 60, 100, 0);
        ASSERT_NE(first, second);
        EXPECT_EQ(first->isReleased(), !repeated);
        if (repeated) voicer.noteOff(0, 60, 0, false);
        harness.feed(cc(0, 64, 0));
        EXPECT_TRUE(first->isReleased());
        // Without repeated keys the second note is still held down and keeps sounding.
        EXPECT_EQ(second->isReleased(), repeated);
    }
}

// A note released before the sostenuto pedal went down must not make the pedal cut off a new
// note of its key.
TEST(VoicerTest, SostenutoLetsGoOnlyOfWhatItHolds) {
    Harness harness;
    Voicer& voicer = *harness.voicer;
    voicer.setSostenutoEnabled(0, true);
    Voice* early = voicer.noteOn(0, 60, 100, 0);
    voicer.noteOff(0, 60, 0, false);
    EXPECT_TRUE(early->isReleased());
    Voice* held = voicer.noteOn(0, 64, 100, 0);
    harness.feed(cc(0, 66, 127));
    EXPECT_TRUE(voicer.isSostenutoKey(0, 64));
    voicer.noteOff(0, 64, 0, false);
    EXPECT_FALSE(held->isReleased());
    Voice* again = voicer.noteOn(0, 60, 100, 0);
    EXPECT_FALSE(again->isHeldBySostenuto());
    harness.feed(cc(0, 66, 0));
    EXPECT_TRUE(held->isReleased());
    EXPECT_FALSE(again->isReleased());
}

TEST(VoicerTest, RandomPanReadsTheSharedTable) {
    Harness harness;
    Voicer& voicer = *harness.voicer;
    for (RecordingVoice* voice : harness.voices)
        voice->setPanOptions(true, true, true);
    voicer.setPanRandomness(0, 1.0);
    Voice* voice = voicer.noteOn(0, 60, 127, 0);
    double random = VsRandomTable::getTable()[VsRandomTable::kSize - 1];
    EXPECT_EQ(voice->getRandomPanValue(), random);
    double p = voicer.getChannelPan(0) + 0.5 * random;
    double gain = voicer.getChannelVolume(0) * 1.0;
    EXPECT_DOUBLE_EQ(voice->getLeftGain(), (1.0 - p) * gain);
    EXPECT_DOUBLE_EQ(voice->getRightGain(), p * gain);
}

TEST(VoicerTest, BadInputNeverBreaksTheLists) {
    Harness harness;
    Voicer& voicer = *harness.voicer;
    // Channels, keys and values out of range.
    EXPECT_EQ(voicer.noteOn(16, 60, 100, 0), nullptr);
    EXPECT_EQ(voicer.noteOn(-1, 60, 100, 0), nullptr);
    EXPECT_EQ(voicer.noteOn(0, 128, 100, 0), nullptr);
    EXPECT_EQ(voicer.startVoice(0, -3, 100, 0, false), nullptr);
    voicer.noteOff(99, 60, 0, true);
    voicer.controlChange(0, 200, 5, 0);
    voicer.controlChange(17, 7, 5, 0);
    voicer.pitchBend(0, 1000, -5);
    voicer.setVelocityCurve(-2, 1, nullptr);
    voicer.setVelocityCurve(0, -1, nullptr);
    voicer.sustainPedal(40, 0, 0);
    Voice* loud = voicer.noteOn(0, 60, 1000, 0);
    ASSERT_NE(loud, nullptr);
    EXPECT_EQ(loud->getVelocity(), 127);
    EXPECT_EQ(voicer.getProgram(20), 0);
    // Bytes that are no MIDI bytes, and parts of events.
    for (int32 byte : {0x1234, -1, 0x7FFFFFFF, 0x91, 0x3C})
        voicer.parseMidiByte(byte, 5);
    voicer.processEvents(nullptr);
    VstEvents empty{};
    empty.numEvents = -4;
    voicer.processEvents(&empty);
    VstEvents holes{};
    holes.numEvents = 2;
    voicer.processEvents(&holes);
    VstEvent sysex{};
    sysex.type = kVstSysExType;
    holes.events[0] = &sysex;
    voicer.processEvents(&holes);
    voicer.handleMidiEvent(nullptr, 0x90);
    // Blocks without frames or outputs.
    voicer.process(nullptr, nullptr, 0);
    voicer.process(nullptr, nullptr, -64);
    voicer.processReplacing(nullptr, nullptr, 64);
    float* noChannels[kOutputs] = {};
    voicer.processReplacing(nullptr, noChannels, 64);
    EXPECT_EQ(voicer.getPlayingCount() + voicer.getFreeCount(), kOutputs);
    EXPECT_EQ(harness.probe.badRenders, 0);

    // A voicer without voices starts nothing.
    Voicer bare(nullptr, 0);
    EXPECT_EQ(bare.noteOn(0, 60, 100, 0), nullptr);
    bare.process(nullptr, nullptr, 64);
}

TEST(VoicerTest, ProcessReplacingClearsTheOwnersOutputs) {
    Harness harness;
    for (auto& buffer : harness.buffers)
        buffer.assign(kFrames, 9.0f);
    harness.voicer->noteOn(0, 60, 100, 10);
    float* outputs[kOutputs];
    for (int32 c = 0; c < kOutputs; c++)
        outputs[c] = harness.buffers[c].data();
    harness.voicer->processReplacing(nullptr, outputs, kBlock);
    harness.buffers[0].resize(kBlock);
    harness.buffers[7].resize(kBlock);
    EXPECT_EQ(harness.buffers[0], std::vector<float>(kBlock, 0.0f));
    EXPECT_EQ(harness.buffers[7][9], 0.0f);
    EXPECT_EQ(harness.buffers[7][10], 60 * 4 + 1.0f);
}

// Playing voices belong to the voicer too: destroying it mid-note frees them all.
TEST(VoicerTest, DestructionDeletesPlayingVoices) {
    Probe probe;
    {
        Voicer voicer(nullptr, 0);
        for (int32 i = 0; i < 6; i++)
            voicer.addVoice(new RecordingVoice(probe));
        voicer.noteOn(0, 60, 100, 0);
        voicer.noteOn(0, 62, 100, 200);
        EXPECT_EQ(voicer.getPlayingCount(), 2);
    }
    EXPECT_EQ(probe.destroyed, 6);
    // The voicer's own voices go the same way.
    auto own = std::make_unique<Voicer>(nullptr, 4);
    for (int32 key = 60; key < 64; key++)
        own->noteOn(0, key, 100, 0);
    own.reset();
}

// The block path allocates nothing, whatever the events do: starts, steals, pedals, the mono
// stack and releases.
TEST(VoicerTest, ProcessingAllocatesNothing) {
    if (!probeWorks()) GTEST_SKIP() << "another allocation hook replaces this test's probe";
    Harness harness;
    harness.probe.fadesWhenStolen = true;
    Voicer& voicer = *harness.voicer;
    voicer.setMonoMode(1, true);
    voicer.setSostenutoEnabled(0, true);
    voicer.setStealMode(2);
    std::vector<Block> script = {
        {on(0, 60), on(3, 48, 30), on(5, 50, 20), cc(6, 64, 127), on(7, 52, 10), on(9, 72), off(20, 60)},
        {cc(0, 66, 127), on(1, 40, 90, 1), on(2, 44, 80, 1), off(30, 44, 0, 1), {0, {0xE0, 3, 90}}},
        {cc(0, 64, 0), cc(1, 66, 0), {4, {0xC0, 5}}, {7, {0x90, 61, 90, 63, 80, 61, 0}, true}, off(300, 48)},
        {cc(0, 121, 0), cc(0, 123, 0), {0, {0xF8, 1, 2}}},
    };
    probeCount = 0;
    probeArmed = 1;
    for (int32 b = 0; b < kBlocks; b++) {
        for (const Event& event : script[b])
            harness.feed(event);
        harness.renderBlock(b);
    }
    probeArmed = 0;
    EXPECT_EQ(probeCount, 0);
    EXPECT_GT(harness.voices[0]->noteOffs + harness.voices[7]->noteOffs, 0);
}
