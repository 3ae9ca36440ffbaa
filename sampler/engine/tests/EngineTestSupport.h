#pragma once

// A sampler engine for the voice engine's tests: the model's fixture (tree, pool, loaded ramp
// zones) with the voicer it builds, and a way to start a voice on a given zone.

#include "platform/PlatVst2.h"
#include "sampler/engine/VstSamplerChannel.h"
#include "sampler/engine/VstSamplerVoice.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/model/tests/ModelTestSupport.h"
#include "sampler/plugin/IVsEditor.h"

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

class EngineTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        voices = sampler.getVoices();
        ASSERT_NE(voices, nullptr);
    }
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

    VstSamplerVoices* voices = nullptr;
    VsKeyMapNode node;
};
