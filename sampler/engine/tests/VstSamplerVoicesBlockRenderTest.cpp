// Whole renders of the engine at the block sizes a live player and an offline render use: each
// program a user meets first (the default bank's tone) and the load programs of the voice
// benchmark (plain, modulated, multimode, shaped; mono and stereo), played by notes over the whole
// keyboard with a wheel, a controller and releases, hashed sample for sample. The block size may
// change the sound (controls refresh per block), so each size has its own hash; a change to the
// render code must leave every one of them as it is. SAMPLER_PRINT_RENDER_HASHES=1 prints the
// table of what the code renders now.

#include "framework/files/tests/TempFolder.h"
#include "platform/PlatVst2.h"
#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/engine/VstSamplerVoice.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstSampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32 kRate = 44100;
constexpr int32 kFrames = 32768;
constexpr int32 kNotes = 24;

enum class Program { Tone, Plain, Modulated, MultiMode, Shaped, CutoffFirst, Vibrato };

struct Case {
    const char* name;
    Program program;
    int32 channels;
};

constexpr Case kCases[] = {
    {"tone", Program::Tone, 1},
    {"plain", Program::Plain, 1},
    {"plain stereo", Program::Plain, 2},
    {"modulated", Program::Modulated, 1},
    {"modulated stereo", Program::Modulated, 2},
    {"multimode", Program::MultiMode, 1},
    {"multimode stereo", Program::MultiMode, 2},
    {"shaped", Program::Shaped, 1},
    {"shaped stereo", Program::Shaped, 2},
    {"cutoff first", Program::CutoffFirst, 1},
    {"vibrato", Program::Vibrato, 1},
};
constexpr int32 kBlocks[] = {32, 64, 128, 256};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

struct Expected {
    const char* name;
    int32 block;
    uint64_t hash;
};

// What the engine rendered when these were taken; see the file's comment.
constexpr Expected kExpected[] = {
    {"tone", 32, 0x6c1f1eba8778f3bdull},
    {"tone", 64, 0x44b3f5ac5ba3aa05ull},
    {"tone", 128, 0x9506c9a22dc53079ull},
    {"tone", 256, 0xfa4b4e17082c5a45ull},
    {"plain", 32, 0x670cd6c19113b45dull},
    {"plain", 64, 0x311787276acf14b1ull},
    {"plain", 128, 0xa1dba8a0a7157829ull},
    {"plain", 256, 0xfbc85731891a6405ull},
    {"plain stereo", 32, 0xb00e0cea7aa33615ull},
    {"plain stereo", 64, 0x1aa71d1c95c389f1ull},
    {"plain stereo", 128, 0x3536290f1821348full},
    {"plain stereo", 256, 0xb44b0ddf92708d4eull},
    {"modulated", 32, 0x45322524adf6ae41ull},
    {"modulated", 64, 0xd0fb1c5a044768bdull},
    {"modulated", 128, 0x3dd66b7ac8e92381ull},
    {"modulated", 256, 0x87546467da30ab75ull},
    {"modulated stereo", 32, 0x7d4cb97480fc3d0aull},
    {"modulated stereo", 64, 0xeee4f6f8badb8fc2ull},
    {"modulated stereo", 128, 0x996105ae585ff482ull},
    {"modulated stereo", 256, 0x153e4fe0402f9003ull},
    {"multimode", 32, 0xe8f96e88db0d5ccdull},
    {"multimode", 64, 0x15b2f058bd2bcea1ull},
    {"multimode", 128, 0x3171d2701ae613e1ull},
    {"multimode", 256, 0xf3ea05b8ab4343b5ull},
    {"multimode stereo", 32, 0x8892733033a674d1ull},
    {"multimode stereo", 64, 0x338e709146c8d521ull},
    {"multimode stereo", 128, 0x0ea164abd7d38b93ull},
    {"multimode stereo", 256, 0x16cf9d3031306f8dull},
    {"shaped", 32, 0x146c6d769ff16375ull},
    {"shaped", 64, 0xb7f1101504810eb9ull},
    {"shaped", 128, 0x934170c626fdc149ull},
    {"shaped", 256, 0xbe65ebda99baac89ull},
    {"shaped stereo", 32, 0x6388a34037195424ull},
    {"shaped stereo", 64, 0xacbf0af00a53f460ull},
    {"shaped stereo", 128, 0x9a774504d51de839ull},
    {"shaped stereo", 256, 0x01d96d3a3f19c0ceull},
    {"cutoff first", 32, 0xb3cebac359a27c85ull},
    {"cutoff first", 64, 0xdb72d67145229eadull},
    {"cutoff first", 128, 0xbbb4d883e5dcbfd5ull},
    {"cutoff first", 256, 0x6805660b50f0d56dull},
    {"vibrato", 32, 0x2e2a21bfcea655f9ull},
    {"vibrato", 64, 0x11a4be52b1b2fd75ull},
    {"vibrato", 128, 0x649c770b89d39eb9ull},
    {"vibrato", 256, 0x3e3347ce19afb2b9ull},
};

void put(std::vector<uint8_t>& b, uint32_t v, int n) {
    for (int i = 0; i < n; i++)
        b.push_back(uint8_t(v >> (8 * i)));
}

void tag(std::vector<uint8_t>& b, const char* t) {
    b.insert(b.end(), t, t + 4);
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& b) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return bool(out);
}

// The default bank's tone: a settling tone with a loop of 57 whole cycles from 0.4 s, its root
// key 60 and the loop in "inst" and "smpl" chunks, mapped over all keys.
bool writeTone(const std::string& path) {
    constexpr int32 kLoopFrames = 9608, kLoopStart = 17640, kToneFrames = kLoopStart + 2 * kLoopFrames;
    std::vector<uint8_t> b;
    constexpr uint32_t kInstSize = 7, kSmplSize = 36 + 24;
    tag(b, "RIFF");
    put(b, 4 + (8 + 16) + (8 + kInstSize + 1) + (8 + kSmplSize) + 8 + kToneFrames * 2, 4);
    tag(b, "WAVE");
    tag(b, "fmt ");
    for (const auto& [v, n] :
         {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {uint32_t(kRate), 4}, {uint32_t(2 * kRate), 4}, {2u, 2}, {16u, 2}})
        put(b, v, n);
    tag(b, "inst");
    put(b, kInstSize, 4);
    for (const uint8_t v : {60, 0, 0, 0, 127, 1, 127, 0})
        b.push_back(v);
    tag(b, "smpl");
    put(b, kSmplSize, 4);
    for (const uint32_t v : {0u, 0u, uint32_t(1000000000 / kRate), 60u, 0u, 0u, 0u, 1u, 0u, 0u, 0u,
                             uint32_t(kLoopStart), uint32_t(kLoopStart + kLoopFrames - 1), 0u, 0u})
        put(b, v, 4);
    tag(b, "data");
    put(b, kToneFrames * 2, 4);
    for (int32 i = 0; i < kToneFrames; i++) {
        const double t = double(i) / kRate;
        const double rise = t < 0.01 ? 0.5 - 0.5 * std::cos(M_PI * t / 0.01) : 1.0;
        const double settle = t < 0.3 ? 0.6 + 0.4 * (0.5 + 0.5 * std::cos(M_PI * t / 0.3)) : 0.6;
        const double w = 2.0 * M_PI * 57 * double(i % kLoopFrames) / kLoopFrames;
        const double v = rise * settle * (0.6 * std::sin(w) + 0.25 * std::sin(2 * w) + 0.1 * std::sin(3 * w));
        put(b, uint16_t(int16_t(std::lround(v * 32767.0 * 0.8))), 2);
    }
    return writeBytes(path, b);
}

// The voice benchmark's sample: 441 periods of a sine with harmonics, the right channel a quarter
// period later.
bool writeWave(const std::string& path, int32 channels) {
    std::vector<uint8_t> b;
    const uint32_t bytes = uint32_t(kRate * 2 * channels);
    tag(b, "RIFF");
    put(b, 36 + bytes, 4);
    tag(b, "WAVE");
    tag(b, "fmt ");
    for (const auto& [v, n] : {std::pair{16u, 4},
                               {1u, 2},
                               {uint32_t(channels), 2},
                               {uint32_t(kRate), 4},
                               {uint32_t(kRate * 2 * channels), 4},
                               {uint32_t(2 * channels), 2},
                               {16u, 2}})
        put(b, v, n);
    tag(b, "data");
    put(b, bytes, 4);
    for (int32 i = 0; i < kRate; i++) {
        for (int32 c = 0; c < channels; c++) {
            const double x = 2.0 * M_PI * double((i + 25 * c) % 100) / 100.0;
            const double v = 0.6 * std::sin(x) + 0.2 * std::sin(2.0 * x) + 0.1 * std::sin(3.0 * x);
            put(b, uint32_t(int32(std::lround(v * 32767.0))) & 0xFFFF, 2);
        }
    }
    return writeBytes(path, b);
}

void setUpTone(VstSample* zone, const std::string& file) {
    const VstPath path(file.c_str());
    zone->setSampleFile(&path, VstZoneRanges{}, false, true);
    zone->setLoadWhole(true);
    zone->loadSample(false);
    zone->setRowDestination(0, VstSampleParameters::kDestinationPitch);
    MultiPointEnvelope* amplitude = zone->getEnvelope(VstSample::kEnvelopeDca);
    if (MpPoint* start = amplitude->getPointStorage(0)) start->duration = 0.0003;
    if (MpPoint* sustain = amplitude->getPointStorage(amplitude->getSustainPoint())) sustain->duration = 0.025;
    amplitude->update();
}

// The voice benchmark's zone settings for its programs.
void setUpBenchZone(VstSample* zone, const std::string& file, Program program) {
    using SP = VstSampleParameters;
    const VstPath path(file.c_str());
    zone->setSampleFile(&path, VstZoneRanges{}, true, false);
    zone->setLoadWhole(true);
    zone->loadSample(false);
    zone->setLoopStart(0, 100);
    zone->setLoopEnd(0, kRate);
    zone->setLoopMode(0, VstSamplerVoice::kLoopUntilRelease);
    zone->rootKey = 60;
    zone->voiceGroup = -1;
    zone->overlapCounter = 9;
    zone->filterVendor = 0;
    zone->filterSlope = 0.0f;
    zone->filterType = 0;
    zone->cutoff = 0.9f;
    zone->resonance = 0.0f;
    zone->dcfAmount = 0.5f;
    if (program != Program::Plain) {
        zone->filterSlope = 1.0f;
        zone->cutoff = 0.7f;
        zone->resonance = 0.3f;
        zone->dcfAmount = 0.8f;
        zone->flags &= ~uint32(SP::kFlagEnv2Bypass | SP::kFlagDcfBypass);
        zone->lfo1Frequency = 0.3f;
        zone->lfo2Frequency = 0.4f;
        // The benchmark's rows (source, "Amount n", destination), and two other orders of them
        // that the held controls take their own ways: the rows into cutoff first, the first of
        // them setting it, and LFO 1 to pitch alone without the filter envelope.
        constexpr int32 kRows[4][3] = {{3, 22, SP::kDestinationVolume},
                                       {SP::kSourceDcfEnvelope, 23, 1},
                                       {SP::kSourceLfo1, 24, SP::kDestinationPitch},
                                       {SP::kSourceLfo2, 25, 1}};
        constexpr int32 kCutoffFirst[3] = {3, 1, 2};
        const int32 rows = program == Program::CutoffFirst ? 3 : program == Program::Vibrato ? 1 : 4;
        constexpr float kAmounts[4] = {0.75f, 0.7f, 0.52f, 0.6f};
        if (program == Program::Vibrato) zone->flags |= SP::kFlagEnv1Bypass;
        for (int32 r = 0; r < 4; r++) {
            zone->modHighs[r] = 1.0f;
            zone->modValues[r] = kAmounts[r];
        }
        for (int32 r = 0; r < rows; r++) {
            const int32 k = program == Program::CutoffFirst ? kCutoffFirst[r] : program == Program::Vibrato ? 2 : r;
            zone->rowSources[r] = uint8(kRows[k][0]);
            zone->rowAmounts[r] = uint8(kRows[k][1]);
            zone->rowDestinations[r] = uint8(kRows[k][2]);
        }
        zone->rebuildActiveRows();
        if (program == Program::MultiMode) zone->filterVendor = 1;
        if (program == Program::Shaped) zone->setFatness(0.5f);
    }
    zone->updatePlaybackFeatures();
}

struct Event {
    int32 frame;
    uint8 bytes[3];
};

// Notes over keys 21-108 on the sixteen parts, starting and ending inside blocks, with the pitch
// wheel, the modulation wheel and a volume change among them.
std::vector<Event> script() {
    std::vector<Event> events;
    for (int32 i = 0; i < kNotes; i++) {
        const uint8 channel = uint8(i % 16);
        const uint8 key = uint8(21 + (i * 37) % 88);
        const uint8 velocity = uint8(40 + (i * 13) % 87);
        const int32 on = (i * 1237) % 9000;
        events.push_back({on, {uint8(0x90 | channel), key, velocity}});
        events.push_back({on + 9000 + (i * 311) % 11000, {uint8(0x80 | channel), key, 64}});
    }
    events.push_back({12001, {0xE0, 0x11, 0x50}});
    events.push_back({15003, {0xB1, 1, 100}});
    events.push_back({17005, {0xB2, 7, 90}});
    events.push_back({21007, {0xE0, 0x00, 0x40}});
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return events;
}

class VstSamplerVoicesBlockRender : public TempFolder, public ::testing::WithParamInterface<Case> {
protected:
    // The case rendered in blocks of the given frames, every output channel hashed (FNV-1a over
    // the floats' bits), and the largest magnitude seen.
    uint64_t render(const Case& c, int32 block, float& peak) {
        AFileStreamer::setPreloadBudget(0);
        std::optional<VstSampler> sampler;
        sampler.emplace();
        sampler->setSampleRate(float(kRate));
        sampler->setBlockSize(block);
        sampler->createEngine();
        VstSamplesPool* pool = sampler->getSamplesPool();
        pool->setSettlePause(0);
        VstSamplerVoices* voices = sampler->getVoices();
        voices->setSampleRateAndBlockSize(kRate, block);
        voices->processLevel = 4;
        const std::string file =
            at(std::string(c.program == Program::Tone ? "tone" : "wave") + std::to_string(c.channels) + ".wav");
        if (c.program == Program::Tone) {
            EXPECT_TRUE(writeTone(file));
        } else {
            EXPECT_TRUE(writeWave(file, c.channels));
            voices->setInterpolation(2);
        }
        for (int32 p = 0; p < VstSamplerVoices::kParts; p++) {
            // The default bank gives each part a program of its own; the benchmark one for all.
            VstSamplerPatch* program = sampler->getProgram(c.program == Program::Tone ? p : 0);
            if (c.program == Program::Tone || p == 0) {
                VstSample* zone = pool->createSample(program);
                zone->position = 0;
                program->addZone(zone);
                if (c.program == Program::Tone) {
                    program->setAlwaysInRam(true);
                    setUpTone(zone, file);
                } else {
                    setUpBenchZone(zone, file, c.program);
                }
            }
            voices->setChannelProgram(p, program, true);
            voices->setChannelMidiChannel(p, p);
        }
        const int32 n = voices->outputChannels;
        std::vector<std::vector<float>> buffers(static_cast<size_t>(n), std::vector<float>(static_cast<size_t>(block)));
        std::vector<float*> outs;
        for (std::vector<float>& b : buffers)
            outs.push_back(b.data());
        const std::vector<Event> events = script();
        std::vector<VstMidiEvent> midi(events.size());
        // Room for every event of a block in the host's record, whose array holds two.
        auto* list = reinterpret_cast<VstEvents*>(std::aligned_alloc(
            alignof(VstEvents), (sizeof(VstEvents) + sizeof(VstEvent*) * events.size() + 63) / 64 * 64));
        uint64_t hash = 0xcbf29ce484222325ull;
        peak = 0.0f;
        size_t next = 0;
        for (int32 start = 0; start < kFrames; start += block) {
            list->numEvents = 0;
            list->reserved = 0;
            for (; next < events.size() && events[next].frame < start + block; next++) {
                VstMidiEvent& e = midi[next];
                e = VstMidiEvent{};
                e.type = kVstMidiType;
                e.byteSize = sizeof e;
                e.deltaFrames = events[next].frame - start;
                for (int32 k = 0; k < 3; k++)
                    e.midiData[k] = char(events[next].bytes[k]);
                list->events[list->numEvents++] = reinterpret_cast<VstEvent*>(&e);
            }
            voices->processEvents(list);
            voices->processReplacing(nullptr, outs.data(), block);
            for (const std::vector<float>& b : buffers) {
                for (const float x : b) {
                    uint32_t bits;
                    std::memcpy(&bits, &x, 4);
                    for (int32 k = 0; k < 4; k++) {
                        hash ^= (bits >> (8 * k)) & 0xFF;
                        hash *= 0x100000001b3ull;
                    }
                    peak = std::max(peak, std::fabs(x));
                }
            }
        }
        std::free(list);
        sampler->destroyEngine();
        return hash;
    }
};

TEST_P(VstSamplerVoicesBlockRender, RendersAtEachBlockSizeAsItDidBefore) {
    const bool print = std::getenv("SAMPLER_PRINT_RENDER_HASHES") != nullptr;
    const Case& c = GetParam();
    // Every block that takes a kept group's record checks it.
    VstSamplerVoice::checkKeptLanes(true);
    for (const int32 block : kBlocks) {
        SCOPED_TRACE(::testing::Message() << c.name << " in " << block << "-frame blocks");
        float peak = 0.0f;
        const int64 differing = VstSamplerVoice::keptLanesDiffering();
        const uint64_t hash = render(c, block, peak);
        EXPECT_EQ(VstSamplerVoice::keptLanesDiffering(), differing);
        // A silent render would hash the same whatever the code did.
        EXPECT_GT(peak, 0.01f);
        EXPECT_LT(peak, 100.0f);
        if (print) std::printf("    {\"%s\", %d, 0x%016llxull},\n", c.name, block, (unsigned long long)hash);
        const Expected* expected = std::find_if(std::begin(kExpected), std::end(kExpected), [&](const Expected& e) {
            return std::string(e.name) == c.name && e.block == block;
        });
        EXPECT_TRUE(expected != std::end(kExpected) && hash == expected->hash) << std::hex << hash;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, VstSamplerVoicesBlockRender, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             std::string name;
                             for (const char* p = param.param.name; *p; p++)
                                 if (*p != ' ') name += *p;
                             return name;
                         });

} // namespace
