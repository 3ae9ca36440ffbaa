#pragma once

// A sampler engine for the voice engine's tests: the model's fixture (tree, pool, loaded ramp
// zones) with the voicer it builds, and a way to start a voice on a given zone.

#include "platform/PlatVst2.h"
#include "sampler/dsp/CountedMemory.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/engine/VstSamplerChannel.h"
#include "sampler/engine/VstSamplerVoice.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/model/tests/ModelTestSupport.h"
#include "sampler/plugin/IVsEditor.h"

#include <algorithm>
#include <string>
#include <vector>

// Records the display calls of the voice engine.
class RecordingEditor : public IVsEditor {
public:
    void setTrackballX(int32 channel, double value) override { calls.push_back("bend " + std::to_string(channel)); }
    void controllerStateChanged(int32 channel, int32 kind, int32 value) override {
        calls.push_back("pedal " + std::to_string(channel) + " " + std::to_string(kind) + " " + std::to_string(value));
    }
    void clearKeys() override { calls.push_back("clear"); }
    void setLearnedController(int32 channel, int32 controller, float value) override {
        calls.push_back("learned " + std::to_string(channel) + " " + std::to_string(controller));
    }
    std::vector<std::string> calls;
};

// An effect that is only switched on or off and leaves the sound as it is.
class SwitchEffect : public VsEffect {
public:
    explicit SwitchEffect(bool on) { active = on; }
    void process(float**, int32, double, double) override {}
};

class EngineTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Every block of every engine test that takes a kept group's record checks it.
        VstSamplerVoice::checkKeptLanes(true);
        keptDiffering = VstSamplerVoice::keptLanesDiffering();
        voices = sampler.getVoices();
        ASSERT_NE(voices, nullptr);
    }
    void TearDown() override {
        EXPECT_EQ(VstSamplerVoice::keptLanesDiffering(), keptDiffering) << "a kept group's record differed";
        ModelTest::TearDown();
    }
    int64 keptDiffering = 0;
    ~EngineTest() override { voiceRoom->release(); }
    // Room for the voices a test makes on its own stack; it outlives them.
    BulkBlock* voiceRoom = BulkBlock::create(4 * VstSamplerVoice::blockBytes());
    // Starts a voice of the part on the zone as a note on does once it found the zone.
    VstSamplerVoice* start(VstSamplerVoices* voicer, int32 part, int32 key, VstSample* zone, int32 velocity = 100) {
        node.zone = zone;
        voicer->currentTrigger = &node;
        Voice* voice = voicer->Voicer::noteOn(part, key, velocity, 0);
        voicer->currentTrigger = nullptr;
        return static_cast<VstSamplerVoice*>(voice);
    }
    VstSamplerVoice* start(int32 part, int32 key, VstSample* zone) { return start(voices, part, key, zone); }
    // Applies the queued part edits, as the start of a block does.
    void block(VstSamplerVoices* voicer = nullptr) { (voicer ? voicer : voices)->process(nullptr, nullptr, 0); }
    static VstMidiEvent midi(uint8 status, uint8 data1, uint8 data2) {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
        event.midiData[0] = char(status);
        event.midiData[1] = char(data1);
        event.midiData[2] = char(data2);
        return event;
    }
    int32 playingCount(VstSamplerVoices* voicer = nullptr) const {
        int32 count = 0;
        for (Voice* v = (voicer ? voicer : voices)->getPlayingHead(); v; v = v->getNext())
            count += v->getState() == Voice::kPlaying ? 1 : 0;
        return count;
    }

    // A loaded zone of program 0 over a mono 16-bit file whose every sample is level, played at
    // its own pitch on every key.
    VstSample* levelZone(int32 frames, int32 level = 16384) {
        audiotest::Builder fmt(false);
        fmt.u16(1).u16(1).u32(44100).u32(88200).u16(2).u16(16);
        audiotest::Builder data(false);
        for (int32 i = 0; i < frames; i++)
            data.u16(uint32(level) & 0xFFFF);
        audiotest::Builder chunks(false);
        chunks.chunk("fmt ", fmt.bytes).chunk("data", data.bytes);
        const std::string file = root + "/level" + std::to_string(level) + "-" + std::to_string(frames) + ".wav";
        audiotest::writeFile(
            file,
            audiotest::Builder(false).id("RIFF").u32(uint32(chunks.size() + 4)).id("WAVE").raw(chunks.bytes).bytes);
        VstSample* zone = addZone(program);
        VstPath path(file.c_str());
        zone->setSampleFile(&path, VstZoneRanges{}, true, false);
        zone->loadSample(false);
        zone->flags |= VstSampleParameters::kFlagNoTranspose;
        return zone;
    }
    // Binds program 0 to part 0 again, so its key map holds the zones added since.
    void rebind(int32 part = 0) { voices->setChannelProgram(part, program, true); }
    // Renders frames into two scratch outputs per output channel, in blocks of at most blockSize.
    void render(int32 frames) {
        const int32 n = voices->outputChannels;
        scratch.assign(size_t(n), std::vector<float>(size_t(voices->blockSize), 0.0f));
        std::vector<float*> outs(static_cast<size_t>(n));
        for (int32 j = 0; j < n; j++)
            outs[size_t(j)] = scratch[size_t(j)].data();
        for (int32 done = 0; done < frames; done += voices->blockSize)
            voices->process(nullptr, outs.data(), std::min(voices->blockSize, frames - done));
    }

    VstSamplerVoices* voices = nullptr;
    VsKeyMapNode node;
    std::vector<std::vector<float>> scratch;
};
